#include "navira.h"

#include "errors.h"
#include "navirawindow.h"

#include <QFileInfo>
#include <QPointer>

#include <memory>

namespace Navira {

namespace {

QPointer<NaviraWindow> &heldWindow()
{
    static QPointer<NaviraWindow> window;
    return window;
}

bool &quittingFlag()
{
    static bool flag = false;
    return flag;
}

// The help pages are resources of this library, so the program finds them
// wherever it runs from, in the build tree or installed.
const QString HelpFolder = QStringLiteral(":/Help/");

} // namespace

void openNavira(const QString &language)
{
    if (NaviraWindow *window = heldWindow()) {
        window->show();
        window->raise();
        window->activateWindow();
        return;
    }

    // The start page comes first, so a failure leaves no half-made window behind.
    const QUrl home = startPage(language);
    auto window = std::make_unique<NaviraWindow>();
    window->setHomeURL(home);
    window->gotoHome();
    heldWindow() = window.get();
    window.release()->show();
}

NaviraWindow *helpWindow()
{
    return heldWindow();
}

QUrl startPage(const QString &language)
{
    const QString folder = HelpFolder + language;
    if (language.isEmpty() || !QFileInfo(folder).isDir())
        throw NilObjectException(QStringLiteral("There are no help pages for \"%1\".").arg(language));
    QUrl page;
    page.setScheme(QStringLiteral("qrc"));
    page.setPath(folder.mid(1) + QStringLiteral("/index.html"));
    return page;
}

void setApplicationQuitting(bool quitting)
{
    quittingFlag() = quitting;
}

bool isApplicationQuitting()
{
    return quittingFlag();
}

} // namespace Navira
