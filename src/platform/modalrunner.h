#pragma once

#include <functional>

class QWidget;

// Shows one of the program's own windows modally (the Preferences dialog, the
// About box) and returns once the window is hidden or closed. The program runs
// a local event loop; tests install a runner that drives the window with
// QTest and returns, so no test waits on a window nobody will close.
namespace ModalRunner {

using Runner = std::function<void(QWidget *window)>;

// Runs the window through the installed runner, or the program's own.
void run(QWidget *window);

// Installs the runner (an empty one restores the program's own) and answers
// the one it replaces.
Runner install(Runner runner);

} // namespace ModalRunner
