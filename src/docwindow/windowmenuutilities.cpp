#include "windowmenuutilities.h"

#include "errors.h"
#include "windowsmenuitem.h"
#include "windowstack.h"

#include <QMenu>
#include <QWidget>

#include <algorithm>

namespace {

struct Listed
{
    QString caption;
    qint64 index = -1;
    bool checked = false;
};

// The title as the title bar shows it: Qt's modified-mark placeholder "[*]"
// dropped, and "[*][*]", which stands for a typed "[*]", shown as typed.
QString shownTitle(const QWidget *window)
{
    const QString typed = QStringLiteral("\u0001");
    QString title = window->windowTitle();
    title.replace(QLatin1String("[*][*]"), typed);
    title.remove(QLatin1String("[*]"));
    title.replace(typed, QLatin1String("[*]"));
    return title;
}

// The rebuild would give exactly what the menu holds already.
bool holdsAlready(const QMenu *menu, const QList<Listed> &wanted)
{
    const QList<QAction *> actions = menu->actions();
    if (actions.size() != wanted.size())
        return false;
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const auto *entry = qobject_cast<const WindowsMenuItem *>(actions.at(i));
        const Listed &want = wanted.at(i);
        if (!entry || entry->caption() != want.caption || entry->wn() != want.index
            || entry->isChecked() != want.checked || entry->isEnabled() != (want.index >= 0))
            return false;
    }
    return true;
}

} // namespace

namespace WindowMenuUtilities {

void buildWindowsMenu(QMenu *menu)
{
    if (!menu)
        throw NilObjectException(QStringLiteral("There is no Window menu to build."));

    // Each text is the title, "." and the position; sorting the whole text puts
    // equal titles in the order of their positions compared as text.
    QStringList texts;
    qint64 front = -1;
    const QList<QWidget *> windows = WindowStack::instance().windows();
    for (qsizetype i = 0; i < windows.size(); ++i) {
        const QWidget *window = windows.at(i);
        if (!window->isVisible() || WindowStack::kind(window) != WindowStack::Document)
            continue;
        if (front < 0)
            front = i;
        texts.append(shownTitle(window) + QLatin1Char('.') + QString::number(i));
    }
    std::stable_sort(texts.begin(), texts.end(), [](const QString &a, const QString &b) {
        const int folded = QString::compare(a, b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
    });

    QList<Listed> wanted;
    for (const QString &text : std::as_const(texts)) {
        const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
        const qint64 index = text.mid(dot + 1).toLongLong();
        wanted.append({text.left(dot), index, index == front});
    }
    if (wanted.isEmpty())
        wanted.append({QStringLiteral("None"), -1, false});

    // Rebuilt at every enabling pass; an unchanged list is left as it stands so
    // an open menu does not flicker and a pass stays cheap.
    if (holdsAlready(menu, wanted))
        return;

    const QList<QAction *> old = menu->actions();
    for (qsizetype i = old.size() - 1; i >= 0; --i) {
        QAction *child = old.at(i);
        if (QMenu *submenu = child->menu())
            delete submenu;
        else if (child->parent() == menu)
            delete child;
        else
            menu->removeAction(child);
    }
    for (const Listed &want : std::as_const(wanted)) {
        auto *entry = new WindowsMenuItem(want.caption, want.index, menu);
        menu->addAction(entry);
        if (want.index >= 0)
            entry->setEnabled(true);
        entry->setChecked(want.checked);
    }
}

} // namespace WindowMenuUtilities
