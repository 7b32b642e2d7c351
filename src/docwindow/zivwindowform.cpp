/*
 * Builds the window's controls from the FormDesign table and registers each one by name, in
 * creation order. It also binds each control's signals to the window's handlers. The typed
 * accessors find controls by name at every call and throw when the name is missing or the type is
 * wrong. Each bound handler emits handlerCalled with its name and runs inside
 * UnhandledError::guard. The notes and goal fields are also given bounds past which their text is
 * shown in part. openControls must run after CreateControls0, because it reaches each control
 * through its accessor.
 */
#include "zivwindow.h"

#include "designrecord.h"
#include "edgelocks.h"
#include "enhancedcheckbox.h"
#include "errors.h"
#include "fieldlayout.h"
#include "fieldtext.h"
#include "formdesign.h"
#include "iconbevelbutton.h"
#include "linkgrid.h"
#include "linkgridscrollbar.h"
#include "namedpictures.h"
#include "tabpanel.h"
#include "textfield.h"
#include "unhandlederror.h"
#include "unifiedlistbox.h"
#include "windowsplitter.h"
#include "zivgridlistbox.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QTextEdit>
#include <QTimer>

namespace {

// Reads a numeric field of a design record. std::get throws when the field holds another type.
qint64 designNumber(const DesignRecord &design, const char *name)
{
    return std::get<qint64>(*design.find(name));
}

// The narrowest the goal or the notes is made, in a window at its least
// width: the notes follow the window's edges, and lose what it gives up; the
// goal takes half the item panel's width less the room between (see
// setItemPanelPositions), and the panel loses twice what the window gives up.
int narrowestFieldWidth(bool notes)
{
    // The room the window gives up is its design width less its minimum width.
    const DesignRecord &window = FormDesign::windowDesign();
    const qint64 givenUp = designNumber(window, "Width") - designNumber(window, "MinWidth");
    const auto widthOf = [](const char *name) {
        for (const FormDesign::Control &control : FormDesign::controls()) {
            if (qstrcmp(control.name, name) == 0)
                return designNumber(control.design, "Width");
        }
        // A control missing from the table counts as zero wide.
        return qint64(0);
    };
    if (notes)
        return int(widthOf("NotesField") - givenUp);
    // Example: for a window 800 wide with a minimum of 600, 200 is given up. Notes 500 wide give
    // 300. A panel 900 wide gives (900 - 400 - 42) / 2 = 229 for the goal.
    return int((widthOf("ItemTabPanel") - 2 * givenUp - 42) / 2);
}


// Reports a widget's loss of the keyboard focus to a handler.
class FocusLossWatcher final : public QObject
{
public:
    // The watcher is a child of the watched widget, so it is deleted along with that widget.
    FocusLossWatcher(QWidget *watched, std::function<void()> handler)
        : QObject(watched), m_handler(std::move(handler))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut)
            m_handler();
        // The event is never consumed, so the widget still gets its focus-out.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_handler;
};

} // namespace

// Returns the named control cast to Control and never returns null. It throws NilObjectException
// for an unknown name and IllegalCastException, naming both classes, for a control of another
// type.
template <typename Control>
Control *ZIVWindow::control(const char *name) const
{
    QObject *found = controlByName(QString::fromLatin1(name));
    if (!found)
        throw NilObjectException(QStringLiteral("The window has no control \"%1\".").arg(QLatin1String(name)));
    auto *typed = qobject_cast<Control *>(found);
    if (!typed)
        throw IllegalCastException(QStringLiteral("The control \"%1\" is a %2, not a %3.")
                                       .arg(QLatin1String(name), QLatin1String(found->metaObject()->className()),
                                            QLatin1String(Control::staticMetaObject.className())));
    return typed;
}

// Connects signal to handler with this window as the receiver, so the connection ends with the
// window. A handler that accepts the signal's arguments gets them, and any other handler is called
// with none. Each call first emits handlerCalled with handlerName, and everything runs under
// UnhandledError::guard.
template <typename Control, typename Signal, typename Handler>
void ZIVWindow::bindHandler(const char *handlerName, Control *source, Signal signal, Handler handler)
{
    const QString name = QString::fromLatin1(handlerName);
    connect(source, signal, this, [this, name, handler](auto... arguments) {
        UnhandledError::guard([&] {
            emit handlerCalled(name);
            if constexpr (std::is_invocable_v<Handler, decltype(arguments)...>)
                handler(arguments...);
            else
                handler();
        });
    });
}

QObject *ZIVWindow::controlByName(const QString &name) const
{
    // Returns null for a name that was never registered.
    return m_controls.value(name).data();
}

QStringList ZIVWindow::controlNames() const
{
    return m_controlOrder;
}

// The name also becomes the object's objectName. m_controlOrder keeps the order of registration
// that controlNames reports.
void ZIVWindow::addControl(const QString &name, QObject *created)
{
    created->setObjectName(name);
    m_controls.insert(name, created);
    m_controlOrder.append(name);
}

// Each accessor looks its control up by name on every call, through control<>, and throws rather
// than return null.
QLabel *ZIVWindow::TitleLabel() const { return control<QLabel>("TitleLabel"); }
TabPanel *ZIVWindow::ItemTabPanel() const { return control<TabPanel>("ItemTabPanel"); }
LinkGrid *ZIVWindow::MatricesGrid() const { return control<LinkGrid>("MatricesGrid"); }
LinkGridScrollbar *ZIVWindow::hNavigationScrollbar() const { return control<LinkGridScrollbar>("hNavigationScrollbar"); }
LinkGridScrollbar *ZIVWindow::vNavigationScrollbar() const { return control<LinkGridScrollbar>("vNavigationScrollbar"); }
QTextEdit *ZIVWindow::NotesField() const { return control<QTextEdit>("NotesField"); }
QTextEdit *ZIVWindow::GoalField() const { return control<QTextEdit>("GoalField"); }
LinkGrid *ZIVWindow::AlternativesLinkGrid() const { return control<LinkGrid>("AlternativesLinkGrid"); }
LinkGridScrollbar *ZIVWindow::VAlternativesLinkGridScrollbar() const
{
    return control<LinkGridScrollbar>("VAlternativesLinkGridScrollbar");
}
LinkGridScrollbar *ZIVWindow::HAlternativesLinkGridScrollbar() const
{
    return control<LinkGridScrollbar>("HAlternativesLinkGridScrollbar");
}
IconBevelButton *ZIVWindow::DeleteAlternativeButton() const { return control<IconBevelButton>("DeleteAlternativeButton"); }
IconBevelButton *ZIVWindow::AddAlternativeButton() const { return control<IconBevelButton>("AddAlternativeButton"); }
UnifiedListbox *ZIVWindow::AlternativesListbox() const { return control<UnifiedListbox>("AlternativesListbox"); }
QLabel *ZIVWindow::GoalLabel() const { return control<QLabel>("GoalLabel"); }
QLabel *ZIVWindow::AlternativesLabel() const { return control<QLabel>("AlternativesLabel"); }
QLabel *ZIVWindow::MatricesLinkLabel() const { return control<QLabel>("MatricesLinkLabel"); }
QLabel *ZIVWindow::AlternativesLinkLabel() const { return control<QLabel>("AlternativesLinkLabel"); }
WindowSplitter *ZIVWindow::NavigationSplitter() const { return control<WindowSplitter>("NavigationSplitter"); }
QLabel *ZIVWindow::TitleField() const { return control<QLabel>("TitleField"); }
QLabel *ZIVWindow::DisplayField() const { return control<QLabel>("DisplayField"); }
QLabel *ZIVWindow::DisplayLabel() const { return control<QLabel>("DisplayLabel"); }
IconBevelButton *ZIVWindow::DeleteButton() const { return control<IconBevelButton>("DeleteButton"); }
IconBevelButton *ZIVWindow::AddButton() const { return control<IconBevelButton>("AddButton"); }
ZIVGridListbox *ZIVWindow::ZIVGrid() const { return control<ZIVGridListbox>("ZIVGrid"); }
ListBox *ZIVWindow::AlternativesTableListbox() const { return control<ListBox>("AlternativesTableListbox"); }
EnhancedCheckbox *ZIVWindow::LockedCheckbox() const { return control<EnhancedCheckbox>("LockedCheckbox"); }
QComboBox *ZIVWindow::NumericDisplayPopup() const { return control<QComboBox>("NumericDisplayPopup"); }
QTimer *ZIVWindow::SnapshotTimer() const { return control<QTimer>("SnapshotTimer"); }
QComboBox *ZIVWindow::PathPopupMenu() const { return control<QComboBox>("PathPopupMenu"); }

void ZIVWindow::CreateControls0()
{
    // The builder lets FormDesign register and look up controls by name while it makes and
    // configures them.
    FormDesign::Builder builder{
        m_content,
        this,
        [this](const QString &name, QObject *created) { addControl(name, created); },
        [this](const QString &name) { return controlByName(name); },
    };
    for (const FormDesign::Control &design : FormDesign::controls()) {
        QObject *created = FormDesign::makeControl(design.kind, builder);
        // Each control is registered before its design is applied, so apply and later controls can
        // find it by name.
        addControl(QString::fromLatin1(design.name), created);
        QObject *registered = controlByName(QString::fromLatin1(design.name));
        // A design with a picture must be an IconBevelButton, or control<> throws.
        if (design.picture) {
            auto *button = control<IconBevelButton>(design.name);
            button->setIcon(QIcon(QPixmap::fromImage(NamedPictures::get(QString::fromLatin1(design.picture)))));
        }
        FormDesign::apply(registered, design.kind, FormDesign::storedRecord(design), builder);
        // Handlers are bound right after each control is configured, in the order of the table.
        bindControl(design.name);
    }
}

// Binds the handlers of one control by name. A name without a branch here gets no handlers.
void ZIVWindow::bindControl(const char *name)
{
    const QByteArray control = name;
    if (control == "ItemTabPanel") {
        TabPanel *panel = ItemTabPanel();
        bindHandler("ItemTabPanel_Change", panel, &TabPanel::change, [this, panel] { ItemTabPanel_Change(panel); });
    } else if (control == "MatricesGrid" || control == "AlternativesLinkGrid") {
        const bool matrices = control == "MatricesGrid";
        LinkGrid *grid = matrices ? MatricesGrid() : AlternativesLinkGrid();
        auto expansion = [this, grid, matrices](LinkGridNode *node) {
            matrices ? MatricesGrid_nodeExpansion(grid, node) : AlternativesLinkGrid_nodeExpansion(grid, node);
        };
        auto selected = [this, grid, matrices](LinkGridNode *node) {
            matrices ? MatricesGrid_nodeSelected(grid, node) : AlternativesLinkGrid_nodeSelected(grid, node);
        };
        auto horizontal = [this, grid, matrices] {
            grid->onGetHorizontalScrollbar([this, grid, matrices] {
                // When the scrollbar lookup throws, the guard returns a null scrollbar.
                return UnhandledError::guard(
                    [&] {
                        emit handlerCalled(QLatin1String(matrices ? "MatricesGrid_getHorizontalScrollbar"
                                                                  : "AlternativesLinkGrid_getHorizontalScrollbar"));
                        return matrices ? MatricesGrid_getHorizontalScrollbar(grid)
                                        : AlternativesLinkGrid_getHorizontalScrollbar(grid);
                    },
                    static_cast<LinkGridScrollbar *>(nullptr));
            });
        };
        auto vertical = [this, grid, matrices] {
            grid->onGetVerticalScrollbar([this, grid, matrices] {
                return UnhandledError::guard(
                    [&] {
                        emit handlerCalled(QLatin1String(matrices ? "MatricesGrid_getVerticalScrollbar"
                                                                  : "AlternativesLinkGrid_getVerticalScrollbar"));
                        return matrices ? MatricesGrid_getVerticalScrollbar(grid)
                                        : AlternativesLinkGrid_getVerticalScrollbar(grid);
                    },
                    static_cast<LinkGridScrollbar *>(nullptr));
            });
        };
        const char *expansionName = matrices ? "MatricesGrid_nodeExpansion" : "AlternativesLinkGrid_nodeExpansion";
        const char *selectedName = matrices ? "MatricesGrid_nodeSelected" : "AlternativesLinkGrid_nodeSelected";
        // The two grids bind the same handlers in different orders, and the alternatives grid sets
        // up its vertical scrollbar lookup first.
        if (matrices) {
            bindHandler(expansionName, grid, &LinkGrid::nodeExpansion, expansion);
            bindHandler(selectedName, grid, &LinkGrid::nodeSelected, selected);
            horizontal();
            vertical();
        } else {
            vertical();
            bindHandler(expansionName, grid, &LinkGrid::nodeExpansion, expansion);
            bindHandler(selectedName, grid, &LinkGrid::nodeSelected, selected);
            horizontal();
        }
    } else if (control == "NotesField" || control == "GoalField") {
        const bool notes = control == "NotesField";
        QTextEdit *field = notes ? NotesField() : GoalField();
        const QString lostFocus = QLatin1String(notes ? "NotesField_LostFocus" : "GoalField_LostFocus");
        // The watcher calls the field's loss-of-focus handler, guarded and announced through
        // handlerCalled like the other handlers.
        m_focusWatchers << new FocusLossWatcher(field, [this, field, notes, lostFocus] {
            UnhandledError::guard([&] {
                emit handlerCalled(lostFocus);
                notes ? NotesField_LostFocus(field) : GoalField_LostFocus(field);
            });
        });
        bindHandler(notes ? "NotesField_TextChange" : "GoalField_TextChange", field, &QTextEdit::textChanged,
                    [this, field, notes] { notes ? NotesField_TextChange(field) : GoalField_TextChange(field); });
        // The handlers show a text too long to edit in part before the field
        // spends minutes laying it out.
        FieldText::holdLayoutPastBounds(field, narrowestFieldWidth(notes));
        // Qt's layout of the field has the last word: a text it lays out past
        // the bound is shown in part as one whose count passes it. Told once
        // the layout is done, never within it.
        if (FieldLayout *layout = FieldLayout::of(*field->document())) {
            connect(
                layout, &FieldLayout::pastBound, this,
                [this, field] { UnhandledError::guard([&] { fieldLaidOutPastBound(field); }); },
                Qt::QueuedConnection);
        }
        // A paste or a drop that would leave the text too long to edit is
        // shown in part without the field taking it in first.
        if (auto *textField = qobject_cast<TextField *>(field)) {
            textField->setPastBoundsTaker(
                [window = QPointer<ZIVWindow>(this), field](const QString &whole, qsizetype shown) {
                    return window && UnhandledError::guard(
                                         [&] { return window->takeTextPastBounds(field, whole, shown); }, true);
                });
        }
    } else if (control == "DeleteAlternativeButton") {
        IconBevelButton *button = DeleteAlternativeButton();
        bindHandler("DeleteAlternativeButton_Action", button, &QToolButton::clicked,
                    [this, button] { DeleteAlternativeButton_Action(button); });
    } else if (control == "AddAlternativeButton") {
        IconBevelButton *button = AddAlternativeButton();
        bindHandler("AddAlternativeButton_Action", button, &QToolButton::clicked,
                    [this, button] { AddAlternativeButton_Action(button); });
    } else if (control == "AlternativesListbox") {
        UnifiedListbox *list = AlternativesListbox();
        bindHandler("AlternativesListbox_CellLostFocus", list, &ListBox::cellLostFocus,
                    [this, list](int row, int column) { AlternativesListbox_CellLostFocus(list, row, column); });
        bindHandler("AlternativesListbox_CellTextChange", list, &ListBox::cellTextChange,
                    [this, list](int row, int column) { AlternativesListbox_CellTextChange(list, row, column); });
        bindHandler("AlternativesListbox_Change", list, &QTableWidget::itemSelectionChanged,
                    [this, list] { AlternativesListbox_Change(list); });
        bindHandler("AlternativesListbox_CellAction", list, &ListBox::cellAction,
                    [this, list](int row, int column) { AlternativesListbox_CellAction(list, row, column); });
        // A reorder whose handler throws is answered false.
        list->setDragReorderHandler([this, list](int newPosition, int parentRow) {
            return UnhandledError::guard(
                [&] {
                    emit handlerCalled(QStringLiteral("AlternativesListbox_DragReorderRows"));
                    return AlternativesListbox_DragReorderRows(list, newPosition, parentRow);
                },
                false);
        });
        bindHandler("AlternativesListbox_DragRow", list, &ListBox::dragRow,
                    [this, list](int row) { AlternativesListbox_DragRow(list, row); });
        bindHandler("AlternativesListbox_DropObject", list, &ListBox::dropObject,
                    [this, list] { AlternativesListbox_DropObject(list); });
    } else if (control == "NavigationSplitter") {
        WindowSplitter *splitter = NavigationSplitter();
        bindHandler("NavigationSplitter_SplitterMoved", splitter, &WindowSplitter::splitterMoved,
                    [this, splitter](qint64 x, qint64 y) { NavigationSplitter_SplitterMoved(splitter, x, y); });
    } else if (control == "DeleteButton") {
        IconBevelButton *button = DeleteButton();
        bindHandler("DeleteButton_Action", button, &QToolButton::clicked, [this, button] { DeleteButton_Action(button); });
    } else if (control == "AddButton") {
        IconBevelButton *button = AddButton();
        bindHandler("AddButton_Action", button, &QToolButton::clicked, [this, button] { AddButton_Action(button); });
    } else if (control == "ZIVGrid") {
        ZIVGridListbox *grid = ZIVGrid();
        bindHandler("ZIVGrid_MouseUp", grid, &ZIVGridListbox::mouseUp,
                    [this, grid](qint64 x, qint64 y) { ZIVGrid_MouseUp(grid, x, y); });
    } else if (control == "AlternativesTableListbox") {
        ListBox *list = AlternativesTableListbox();
        // When painting throws, it returns false; when a click handler throws, it returns true.
        list->setCellBackgroundPaintHandler([this, list](QPainter &painter, int row, int column, const QRect &cell) {
            return UnhandledError::guard(
                [&] {
                    emit handlerCalled(QStringLiteral("AlternativesTableListbox_CellBackgroundPaint"));
                    return AlternativesTableListbox_CellBackgroundPaint(list, painter, row, column, cell);
                },
                false);
        });
        list->setCellClickHandler([this, list](int row, int column, int x, int y) {
            return UnhandledError::guard(
                [&] {
                    emit handlerCalled(QStringLiteral("AlternativesTableListbox_CellClick"));
                    return AlternativesTableListbox_CellClick(list, row, column, x, y);
                },
                true);
        });
    } else if (control == "LockedCheckbox") {
        EnhancedCheckbox *box = LockedCheckbox();
        bindHandler("LockedCheckbox_Action", box, &EnhancedCheckbox::action, [this, box] { LockedCheckbox_Action(box); });
    } else if (control == "NumericDisplayPopup") {
        QComboBox *popup = NumericDisplayPopup();
        bindHandler("NumericDisplayPopup_Change", popup, &QComboBox::currentIndexChanged,
                    [this, popup](int) { NumericDisplayPopup_Change(popup); });
    } else if (control == "SnapshotTimer") {
        QTimer *timer = SnapshotTimer();
        bindHandler("SnapshotTimer_Action", timer, &QTimer::timeout, [this, timer] { SnapshotTimer_Action(timer); });
    } else if (control == "PathPopupMenu") {
        QComboBox *popup = PathPopupMenu();
        bindHandler("PathPopupMenu_Change", popup, &QComboBox::currentIndexChanged,
                    [this, popup](int) { PathPopupMenu_Change(popup); });
    }
}

// Runs the controls' open steps in creation order, without a guard, so an error in any of them
// propagates out of openControls.
void ZIVWindow::openControls()
{
    // The controls' own Open events, in creation order; the construction
    // relies on them (the grid learns its window here), so their errors end it.
    auto open = [this](const char *name, auto &&handler) {
        emit handlerCalled(QString::fromLatin1(name));
        handler();
    };
    open("ItemTabPanel_Open", [this] { ItemTabPanel_Open(ItemTabPanel()); });
    vNavigationScrollbar()->open();
    hNavigationScrollbar()->open();
    MatricesGrid()->open();
    VAlternativesLinkGridScrollbar()->open();
    HAlternativesLinkGridScrollbar()->open();
    AlternativesLinkGrid()->open();
    open("AlternativesListbox_Open", [this] { AlternativesListbox_Open(AlternativesListbox()); });
    open("NavigationSplitter_Open", [this] { NavigationSplitter_Open(NavigationSplitter()); });
    open("ZIVGrid_Open", [this] { ZIVGrid_Open(ZIVGrid()); });
}
