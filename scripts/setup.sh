#!/usr/bin/env bash
# Installs what building and testing Brevander needs on a Debian machine.
set -euo pipefail

# The fonts are those of the tests' font sets (tests/CMakeLists.txt): DejaVu,
# the fonts every test runs with, and families a desktop often has besides,
# which Qt's layout falls back on or takes for common names.
packages=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools qt6-base-private-dev
          libgl-dev libbenchmark-dev poppler-utils libhunspell-dev hunspell-en-us
          fonts-dejavu-core fonts-dejavu-extra fonts-freefont-ttf fonts-droid-fallback
          fonts-noto-core fonts-urw-base35)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
