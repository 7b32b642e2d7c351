#pragma once

#include <QImage>
#include <QString>

// The pictures shipped with the program ("Minus", "Plus", "LinkIndicator",
// "HomeButton", …), found by name in the program's resources.
namespace NamedPictures {

// The picture with that name, loaded on first use and kept for the rest of the
// run. A name with no picture answers a null image, and a later call tries the
// load again.
QImage get(const QString &name);

} // namespace NamedPictures
