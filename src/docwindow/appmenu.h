#pragma once

#include "menubarprovider.h"

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QKeyEvent;
class QMenu;
class QMenuBar;
class QWidget;

// The one menu bar of the run: the File, Edit, Module, Window and Help menus,
// built once and shared by the application and every window. Each window shows
// them in a QMenuBar of its own (createMenuBar), so an item enabled, relabelled,
// checked or hidden in one window is so in all of them. The shared bar is the
// installed MenuBarProvider, so the console and the help viewer show it too.
//
// Items are found by their exact name (QAction::objectName; a menu title or a
// submenu title is its QMenu's menuAction()). Commands are dispatched by name:
// the front window's handler, else the application's, else nothing. Before a
// menu opens, after every command and before every shortcut the enabling pass
// sets each command item enabled as its AutoEnable flag says and then lets the
// application and the front window enable what their state allows. A text
// field or area with the focus keeps the Select All and Copy keys for itself.
// Undo and Redo also answer the platform's other keys for them (Ctrl+Y, say);
// a text field with a step of its own to undo or redo takes their keys
// first (UndoKeys).
class AppMenu : public QObject, public MenuBarProvider
{
    Q_OBJECT

public:
    // The platform's kinds of menu item; the three special ones take Qt's menu
    // roles so a platform with an application menu shows them there.
    enum class ItemKind { Plain, Preferences, Quit, About };

    // One item as the builders make it. An empty parent appends a menu title to
    // the bar; otherwise the parent is a title, or a title and a submenu title
    // joined by "/" ("FileMenu/FileExport").
    struct ItemDesign
    {
        QString name;
        QString caption;
        QString parent;
        bool autoEnable = true;
        QString shortcut; // "Cmd+Shift+S"; empty for none
        // The platform's own keys for the command, which run the item too;
        // the menu shows the shortcut only.
        QKeySequence::StandardKey platformKeys = QKeySequence::UnknownKey;
        ItemKind kind = ItemKind::Plain;
        bool submenu = false;   // a title item that receives entries of its own
        bool checkable = false; // the program sets its check mark
    };

    // A menu handler: answers whether it handled the command.
    using Handler = std::function<bool()>;
    // An enabling event: enables items (through enable()), sets captions and checks.
    using Enabler = std::function<void()>;

    // The shared bar, built on first use and installed as the MenuBarProvider;
    // an error while building propagates and leaves no bar stored, so the next
    // call builds a whole new one. The bar holds widgets, so it is deleted as
    // the application object is destroyed, and never after.
    static AppMenu &instance();
    // The shared bar, or nullptr while none has been built or once it has
    // gone with the application.
    static AppMenu *existing();

    // Builds a bar from the items in order. A parent that is not there raises
    // NilObjectException; the error propagates out of the constructor.
    explicit AppMenu(const QList<ItemDesign> &items, QObject *parent = nullptr);
    ~AppMenu() override;

    // The five menus of the program, in order, with the 60 named items.
    static QList<ItemDesign> standardItems();
    // "Cmd+Shift+Z" as a key sequence, Cmd standing for Ctrl; empty for empty.
    static QKeySequence keySequence(const QString &shortcut);

    // A new menu bar in the window holding the shared menus; the window owns it.
    QMenuBar *createMenuBar(QWidget *window) override;
    // The menus of the bar (its titles), in order.
    QList<QMenu *> menus() const;

    // The item of that exact name anywhere in the bar, or nullptr. A title or
    // submenu title answers its menuAction().
    QAction *item(const QString &name) const;
    // The menu that the title or submenu title of that name opens, or nullptr.
    QMenu *menu(const QString &name) const;
    // Every item name, in the order of building.
    QStringList itemNames() const;
    // Of a named item (NilObjectException when the bar holds no such name):
    // whether the menu layer enables it by itself, its stored shortcut text and
    // its kind.
    bool autoEnable(const QString &name) const;
    QString shortcutText(const QString &name) const;
    ItemKind kind(const QString &name) const;
    // The name of a bar item, or empty for an action the bar does not name.
    QString nameOf(const QAction *action) const;

    // Binds the handler to the item name for the owner: a window, or a control
    // of a window (its window's binding). The binding ends with the owner; a
    // second binding of the name for the same owner replaces the first.
    void addMenuHandler(QObject *owner, const QString &name, Handler handler);
    // Binds an application-wide handler; it answers when the front window's
    // handler is missing or declines.
    void addApplicationHandler(const QString &name, Handler handler);
    // What the platform does with a command nobody handled (for the Quit item:
    // quitting). None by default.
    void setDefaultAction(const QString &name, std::function<void()> action);
    // The application's enabling event, run in every pass before the front
    // window's. The default enables About, Preferences, Page Setup, Quit and,
    // with a window of the document kind showing, Close, then rebuilds the
    // Window menu.
    void setApplicationEnabler(Enabler enabler);
    // The window's enabling event, run in every pass while it is in front; ends
    // with the window.
    void setWindowEnabler(QWidget *window, Enabler enabler);

    // Runs the command of that name as choosing the item does: the front
    // window's handler, then the application's, then the default action. Answers
    // whether a handler handled it. Errors go to UnhandledError; afterwards an
    // enabling pass is requested.
    bool dispatch(const QString &name);
    // The window whose handlers and enabling event count: the front-most visible
    // window of the document kind, or nullptr.
    static QWidget *frontWindow();

    // The enabling pass, at once.
    void enableMenuItems();
    // An enabling pass at the next turn of the event loop; several requests
    // before it make one pass.
    void requestEnableMenuItems();
    // Enables the item during a pass (or at once outside one). Raises
    // NilObjectException for a null item.
    void enable(QAction *item);
    void enable(const QString &name);
    // Whether a pass is running now.
    bool inEnablingPass() const { return m_passDepth > 0; }

signals:
    // After every enabling pass.
    void menuItemsEnabled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry
    {
        QPointer<QAction> action; // gone once a menu's entries are removed
        QPointer<QMenu> menu;     // for titles and submenu titles
        bool autoEnable = true;
        QString shortcut;
        ItemKind kind = ItemKind::Plain;
        bool command = true; // neither title, submenu title nor separator
    };
    struct Binding
    {
        QPointer<QObject> owner;
        Handler handler;
    };

    void build(const ItemDesign &design);
    const Entry &entry(const QString &name) const;
    bool runHandlers(const QString &name, QWidget *front);
    // Whether the key may run a shortcut of an item.
    bool mayHold(const QKeyEvent *key) const;
    void forgetOwner(QObject *owner);

    QList<QPointer<QMenu>> m_menus;
    QHash<QString, Entry> m_entries;
    QStringList m_order;
    QList<QString> m_commands;
    QHash<QString, QList<Binding>> m_bindings;
    QHash<QString, Handler> m_applicationHandlers;
    QHash<QString, std::function<void()>> m_defaultActions;
    Enabler m_applicationEnabler;
    QHash<QObject *, Enabler> m_windowEnablers;
    QSet<QAction *> m_enabledInPass;
    int m_passDepth = 0;
    bool m_passRequested = false;
};
