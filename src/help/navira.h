#pragma once

#include <QString>
#include <QUrl>

class NaviraWindow;

// The help viewer: one window on the help pages compiled into the program,
// created on first use and kept until the application quits.
namespace Navira {

// Shows the help window, creating it on the start page of the language's pages
// on the first call. Later calls only show it again, on the page it was left
// on, whatever the language. Throws NilObjectException, before any window
// exists, when the program holds no pages for the language.
void openNavira(const QString &language);

// The help window, or nullptr before the first openNavira.
NaviraWindow *helpWindow();

// "index.html" in the language's folder of the help pages.
QUrl startPage(const QString &language);

// Set by the application shell as it quits, so the help window closes then
// instead of hiding.
void setApplicationQuitting(bool quitting);
bool isApplicationQuitting();

} // namespace Navira
