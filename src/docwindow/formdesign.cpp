/*
 * Builds a fixed table of a document window's controls as design records, once, and applies such
 * records to live Qt objects. The helpers below assemble each control's entries from shared
 * pieces, in the order they are stored. typesByKind derives each kind's property types from that
 * same table, so storedRecord can decode what storedBytes encodes. makeControl creates a bare
 * widget or timer for a kind, through an installed factory when one is set. apply then walks a
 * record's entries: it sets simple properties at once and gathers parent, page, geometry, locks,
 * font, popup rows and focus to apply after the walk.
 */
#include "formdesign.h"

#include "edgelocks.h"
#include "enhancedcheckbox.h"
#include "errors.h"
#include "iconbevelbutton.h"
#include "linkgrid.h"
#include "linkgridscrollbar.h"
#include "popupmenu.h"
#include "spellchecker.h"
#include "spellhighlighter.h"
#include "tabpanel.h"
#include "textfield.h"
#include "unifiedlistbox.h"
#include "windowsplitter.h"
#include "zivgridlistbox.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QTextEdit>
#include <QTimer>

#include <map>
#include <optional>
#include <utility>

namespace FormDesign {

namespace {

using Entry = DesignRecord::Entry;
using Type = DesignRecord::Type;

// Each helper fixes which variant alternative an entry holds, and so which Type the kind's decoder
// expects. F("TextSize", 12) stores a float (Single) and I("Width", 12) an eight-byte integer, so
// using the wrong helper changes the stored bytes and the derived property types.
Entry B(const char *name, bool value) { return {name, value}; }
Entry I(const char *name, qint64 value) { return {name, value}; }
Entry S(const char *name, const char *value) { return {name, QString::fromUtf8(value)}; }
Entry F(const char *name, float value) { return {name, value}; }
Entry D(const char *name, double value) { return {name, value}; }
Entry C(const char *name, quint32 rgb) { return {name, DesignRecord::Color{rgb}}; }
Entry U(const char *name) { return {name, DesignRecord::Unit{0}}; }

constexpr quint32 Black = 0x000000;
constexpr quint32 White = 0xFFFFFF;
// Every placed control stores this value under "Index"; apply never reads it.
constexpr qint64 StandAlone = -2147483648LL;

// The geometry, locks and identity entries every visual control ends with.
std::vector<Entry> placed(const char *name, qint64 tabIndex, qint64 page, bool lockLeft, bool lockTop,
                          bool lockRight, bool lockBottom, qint64 left, qint64 top, qint64 width, qint64 height)
{
    // The entries run in the reverse order of the parameters. For example, the locks are stored
    // bottom, right, top, left, and the size and position as Height, Width, Top, Left. Keep this
    // order, since encode writes entries exactly in vector order.
    return {I("TabIndex", tabIndex), I("TabPanelIndex", page),  B("LockBottom", lockBottom),
            B("LockRight", lockRight), B("LockTop", lockTop),   B("LockLeft", lockLeft),
            I("Height", height),       I("Width", width),       I("Top", top),
            I("Left", left),           I("Index", StandAlone),  S("Name", name)};
}

// Concatenates the parts in the order given and keeps duplicates. DesignRecord::find returns the
// first entry with a name, so an earlier part wins over a later one.
std::vector<Entry> join(std::initializer_list<std::vector<Entry>> parts)
{
    std::vector<Entry> all;
    for (const auto &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The eight text-style entries shared by labels, popups, text areas and lists. A size of 0 leaves
// the widget's font size alone when applied (see TextSize in apply).
std::vector<Entry> textStyle(float size, const char *font)
{
    return {S("DataField", ""), S("DataSource", ""), B("Underline", false), B("Italic", false),
            B("Bold", false),   U("TextUnit"),       F("TextSize", size),   S("TextFont", font)};
}

// A plain label; the title row's labels store their entries in this order.
Control label(const char *name, const char *parent, qint64 page, const char *text, float size, qint64 align,
              qint64 tabIndex, bool lockLeft, bool lockTop, bool lockRight, bool lockBottom, qint64 left,
              qint64 top, qint64 width, qint64 height)
{
    // A label's font is always "System", so apply keeps the widget's font family and only sets the
    // pixel size when size is above 0.
    return {name, Kind::Label, nullptr,
            DesignRecord(join({{S("InitialParent", parent)},
                               textStyle(size, "System"),
                               {B("Transparent", false), B("AutoDeactivate", true), S("HelpTag", ""),
                                B("Selectable", false), B("Visible", true), B("Enabled", true),
                                B("Multiline", false), C("TextColor", Black), I("TextAlign", align),
                                S("Text", text), B("TabStop", true)},
                               placed(name, tabIndex, page, lockLeft, lockTop, lockRight, lockBottom, left, top,
                                      width, height)}))};
}

// Popups sit on the content area (parent ""), page 0, at top 11 and height 20. They are locked to
// the top and never to the bottom, so they stay in the title row when the window grows.
Control popup(const char *name, const char *rows, qint64 tabIndex, bool lockLeft, bool lockRight, qint64 left,
              qint64 width)
{
    return {name, Kind::PopupMenu, nullptr,
            DesignRecord(join({{S("InitialParent", "")},
                               textStyle(0, "System"),
                               {B("Transparent", true), B("AutoDeactivate", true), S("HelpTag", ""),
                                B("Visible", true), I("ListIndex", 0), S("InitialValue", rows),
                                B("Enabled", true), B("TabStop", true)},
                               placed(name, tabIndex, 0, lockLeft, true, lockRight, false, left, 11, width, 20)}))};
}

// Icon buttons are always 23 by 23 and locked to the bottom and never to the top, so they follow
// the lower edge of their container. They use "Arial" rather than "System", so apply does set
// their font family.
Control iconButton(const char *name, const char *picture, const char *parent, qint64 page, const char *helpTag,
                   bool enabled, float size, qint64 tabIndex, bool lockLeft, bool lockRight, qint64 left, qint64 top)
{
    return {name, Kind::IconBevelButton, picture,
            DesignRecord(join({{S("InitialParent", parent), B("Underline", false), B("Italic", false),
                                B("Bold", false), U("TextUnit"), F("TextSize", size), S("TextFont", "Arial"),
                                B("AutoDeactivate", true), S("HelpTag", helpTag), B("Visible", true),
                                B("Enabled", enabled), S("Caption", ""), I("ButtonType", 0), I("Bevel", 1),
                                I("HasMenu", 0), I("MenuValue", 0), B("Value", false), I("IconAlign", 1),
                                I("IconDX", 0), I("IconDY", 0), I("CaptionAlign", 2), I("CaptionPlacement", 0),
                                I("CaptionDelta", 0), B("HasBackColor", false), C("BackColor", Black),
                                C("TextColor", Black), B("AcceptFocus", false), B("TabStop", true),
                                B("Transparent", true)},
                               placed(name, tabIndex, page, lockLeft, false, lockRight, true, left, top, 23, 23)}))};
}

// Link grids always go on ItemTabPanel page 2, the second tab, at top 484 and height 169, locked
// to top and bottom so they stretch vertically with the panel.
Control linkGrid(const char *name, bool focusRing, qint64 tabIndex, bool lockLeft, bool lockRight, qint64 left,
                 qint64 width)
{
    return {name, Kind::LinkGrid, nullptr,
            DesignRecord(join({{S("InitialParent", "ItemTabPanel"), B("alwaysSelect", true),
                                B("multipleSelection", false), I("columnSpace", 180), I("rowHeight", 40),
                                I("nameWidth", 100), I("hItemIndent", 10), I("vItemIndent", 5),
                                B("UseFocusRing", focusRing), B("AcceptFocus", true), B("AcceptTabs", false),
                                B("EraseBackground", false), B("DoubleBuffer", false), B("Transparent", true),
                                B("AutoDeactivate", true), S("HelpTag", ""), B("Visible", true),
                                B("Enabled", true), B("TabStop", true)},
                               placed(name, tabIndex, 2, lockLeft, true, lockRight, true, left, 484, width, 169)}))};
}

// The parent is the grid's name, so widgetParent resolves the scroll bar onto that grid rather
// than onto a tab page. Right and bottom locks are always on.
Control scrollbar(const char *name, const char *grid, qint64 tabIndex, bool lockLeft, bool lockTop, qint64 left,
                  qint64 top, qint64 width, qint64 height)
{
    return {name, Kind::LinkGridScrollbar, nullptr,
            DesignRecord(join({{S("InitialParent", grid), I("Minimum", 0), I("Maximum", 100), I("Value", 0),
                                I("LineStep", 1), I("PageStep", 20), B("LiveScroll", true),
                                B("AcceptFocus", true), B("Transparent", true), B("AutoDeactivate", true),
                                S("HelpTag", ""), B("Visible", true), B("Enabled", true), B("TabStop", true)},
                               placed(name, tabIndex, 2, lockLeft, lockTop, true, true, left, top, width, height)}))};
}

// Text areas fill their page: tab index 0 and all four locks on, so EdgeLocks stretches them in
// both directions.
Control textArea(const char *name, qint64 page, bool styled, bool acceptTabs, bool focusRing, bool tabStop,
                 qint64 left, qint64 top, qint64 width, qint64 height)
{
    return {name, Kind::TextArea, nullptr,
            DesignRecord(join({{S("InitialParent", "ItemTabPanel")},
                               textStyle(0, "System"),
                               {B("Multiline", true), B("Styled", styled), B("AcceptTabs", acceptTabs),
                                B("AutomaticallyCheckSpelling", true), B("ScrollbarVertical", true),
                                B("ScrollbarHorizontal", false), B("Border", true), B("UseFocusRing", focusRing),
                                I("Alignment", 1), B("ReadOnly", false), I("LimitText", 0),
                                B("HideSelection", true), S("Text", ""), S("Mask", ""), S("Format", ""),
                                C("TextColor", Black), C("BackColor", White), D("LineSpacing", 1.0),
                                D("LineHeight", 0.0), B("Transparent", true), B("AutoDeactivate", true),
                                S("HelpTag", ""), B("Visible", true), B("Enabled", true), B("TabStop", tabStop)},
                               placed(name, 0, page, true, true, true, true, left, top, width, height)}))};
}

// The list entries without geometry; callers append placed(...) themselves. ZIVGrid puts its own
// entries before these.
std::vector<Entry> listValues(const char *parent, qint64 columns, bool heading, const char *initialValue,
                              qint64 rowHeight, float size, bool dragReorder, bool horizontalBar, bool visible,
                              bool tabStop)
{
    return join({{S("InitialParent", parent)},
                 textStyle(size, "System"),
                 {I("ColumnCount", columns), B("HasHeading", heading), S("InitialValue", initialValue),
                  I("DefaultRowHeight", rowHeight), I("SelectionType", 0), B("RequiresSelection", false),
                  B("ColumnsResizable", false), S("ColumnWidths", ""), I("HeadingIndex", -1),
                  I("GridLinesHorizontal", 1), I("GridLinesVertical", 1), B("ScrollBarVertical", true),
                  B("ScrollbarHorizontal", horizontalBar), B("AutoHideScrollbars", true), B("EnableDrag", false),
                  B("EnableDragReorder", dragReorder), B("ShowDropIndicator", false), B("Hierarchical", false),
                  B("Border", true), B("UseFocusRing", false), I("_ScrollOffset", 0), I("_ScrollWidth", -1),
                  C("TextColor", Black), B("Transparent", true), B("AutoDeactivate", true), S("HelpTag", ""),
                  B("Visible", visible), B("Enabled", true), B("TabStop", tabStop)}});
}

// The InitialParent values name ItemTabPanel or a grid, which apply resolves by name when the
// child is applied. A TabPanelIndex of n selects panel page n - 1: with "Goal\rNavigation\rNotes",
// GoalField (page 1) lands on Goal, MatricesGrid (page 2) on Navigation and NotesField (page 3) on
// Notes.
std::vector<Control> buildControls()
{
    std::vector<Control> all;
    all.push_back(label("TitleLabel", "", 0, "Matrix:", 12, 0, 3, true, true, false, false, 20, 11, 45, 21));
    // The tab bar text is a "\r"-separated list that apply splits into three tabs. Its Value 0 is
    // passed to TabPanel::setValue.
    all.push_back({"ItemTabPanel", Kind::TabPanel, nullptr,
                   DesignRecord(join({{S("InitialParent", ""), S("TabDefinition", "Goal\rNavigation\rNotes"),
                                       I("Value", 0), B("SmallTabs", false), B("Underline", false),
                                       B("Italic", false), B("Bold", false), U("TextUnit"), F("TextSize", 12),
                                       S("TextFont", "System"), B("Transparent", true), B("AutoDeactivate", true),
                                       S("HelpTag", ""), B("Visible", true), B("Enabled", true),
                                       B("TabStop", true)},
                                      placed("ItemTabPanel", 0, 0, true, false, true, true, 20, 432, 770, 243)}))});
    // The two grids and the splitter share a row. MatricesGrid spans x 40 to 397,
    // NavigationSplitter spans 400 to 408, and AlternativesLinkGrid starts at 409, width 361.
    all.push_back(linkGrid("MatricesGrid", false, 3, true, false, 40, 357));
    all.push_back(scrollbar("hNavigationScrollbar", "MatricesGrid", 0, true, false, 110, 627, 216, 16));
    all.push_back(scrollbar("vNavigationScrollbar", "MatricesGrid", 1, false, true, 367, 519, 16, 80));
    // NotesField accepts tabs and is a tab stop. GoalField below has neither, so Tab moves focus
    // out of it and apply gives it click focus only.
    all.push_back(textArea("NotesField", 3, true, true, true, true, 37, 466, 736, 199));
    all.push_back(textArea("GoalField", 1, false, false, false, false, 37, 486, 404, 180));
    all.push_back(linkGrid("AlternativesLinkGrid", true, 4, false, true, 409, 361));
    all.push_back(scrollbar("VAlternativesLinkGridScrollbar", "AlternativesLinkGrid", 0, false, true, 632, 519, 16,
                            100));
    all.push_back(scrollbar("HAlternativesLinkGridScrollbar", "AlternativesLinkGrid", 1, true, false, 526, 627, 41,
                            16));
    all.push_back(iconButton("DeleteAlternativeButton", "Minus", "ItemTabPanel", 1, "Delete Item", false, 28, 1,
                             false, true, 482, 643));
    all.push_back(iconButton("AddAlternativeButton", "Plus", "ItemTabPanel", 1, "Add Item", true, 20, 2, false, true,
                             453, 643));
    // InitialValue "" adds no column headings, and TabStop false makes apply turn any focus policy
    // into Qt::ClickFocus.
    all.push_back({"AlternativesListbox", Kind::UnifiedListbox, nullptr,
                   DesignRecord(join({listValues("ItemTabPanel", 1, false, "", 22, 0, true, false, true, false),
                                      placed("AlternativesListbox", 3, 1, false, true, true, true, 453, 486, 315,
                                             145)}))});
    all.push_back(label("GoalLabel", "ItemTabPanel", 1, "Goal:", 0, 0, 4, true, true, true, false, 37, 461, 404, 20));
    all.push_back(label("AlternativesLabel", "ItemTabPanel", 1, "Alternatives:", 0, 0, 5, false, true, true, false,
                        453, 461, 315, 20));
    all.push_back(label("MatricesLinkLabel", "ItemTabPanel", 2, "Matrices:", 0, 0, 5, true, true, false, false, 40,
                        463, 357, 20));
    all.push_back(label("AlternativesLinkLabel", "ItemTabPanel", 2, "Alternatives:", 0, 0, 6, false, true, true,
                        false, 409, 463, 361, 20));
    all.push_back({"NavigationSplitter", Kind::WindowSplitter, nullptr,
                   DesignRecord(join({{S("InitialParent", "ItemTabPanel"), I("MinBeforeArea", 35),
                                       I("MinAfterArea", 35), B("DockBefore", false), I("DockBeforeSize", 40),
                                       B("DockAfter", false), I("DockAfterSize", 40), B("CarbonLiveMove", true),
                                       B("WinLiveMove", true), B("CursorSmoothing", false),
                                       I("DoubleClickAction", 0), I("MacStyle", 3), I("MacFailStyle", 0),
                                       I("WinStyle", 1), I("LinuxStyle", 3), B("AutoDeactivate", true),
                                       S("HelpTag", ""), B("Visible", true), B("Enabled", true),
                                       B("TabStop", true)},
                                      placed("NavigationSplitter", 7, 2, false, true, true, true, 400, 484, 8,
                                             169)}))});
    all.push_back(label("TitleField", "", 0, "----", 0, 0, 12, true, true, true, false, 250, 11, 320, 20));
    // DisplayLabel's TextAlign 2 maps to right alignment in textAlignment, so its text ends next
    // to DisplayField, which starts at 164 = 84 + 74 + 6.
    all.push_back(label("DisplayField", "", 0, "---", 12, 0, 14, true, false, true, true, 164, 392, 624, 23));
    all.push_back(label("DisplayLabel", "", 0, "Description:", 12, 2, 15, true, false, false, true, 84, 392, 74, 23));
    all.push_back(iconButton("DeleteButton", "Minus", "", 0, "Delete Item", false, 28, 16, true, false, 49, 392));
    all.push_back(iconButton("AddButton", "Plus", "", 0, "Add Item", true, 20, 17, true, false, 20, 392));
    // ZIVGrid's own mouse and cell entries come first. Of these, apply only reads mouseMoveCellX
    // and mouseMoveCellY.
    all.push_back({"ZIVGrid", Kind::ZIVGridListbox, nullptr,
                   DesignRecord(join({{I("activeColumn", -1), I("activeRow", -1), B("allowDrag", false),
                                       I("targetDropRow", 0), I("mouseLastY", 0), I("mouseLastX", 0),
                                       B("closeZIVGridFlag", false), I("mouseMoveCellY", -1),
                                       I("mouseMoveCellX", -1), B("activeCellFlag", false)},
                                      listValues("", 1, false, "", 24, 12, false, true, true, true),
                                      placed("ZIVGrid", 18, 0, true, true, true, true, 20, 43, 770, 337)}))});
    // Its InitialValue is tab-separated, so apply sets two column headings, "Alternatives" and
    // "Global Priorities". Visible is false.
    all.push_back({"AlternativesTableListbox", Kind::Listbox, nullptr,
                   DesignRecord(join({listValues("", 2, true, "Alternatives\tGlobal Priorities", 24, 12, false, true,
                                                 false, false),
                                      placed("AlternativesTableListbox", 19, 0, true, true, true, true, 254, -131,
                                             303, 100)}))});
    // Unlike the other controls, Transparent is stored after the placement entries.
    all.push_back({"LockedCheckbox", Kind::EnhancedCheckbox, nullptr,
                   DesignRecord(join({{S("InitialParent", ""), S("DataField", ""), S("DataSource", ""),
                                       B("Value", false), I("State", 0), B("Underline", false), B("Italic", false),
                                       B("Bold", false), U("TextUnit"), F("TextSize", 0), S("TextFont", "System"),
                                       B("AutoDeactivate", true), S("HelpTag", ""), B("Visible", true),
                                       B("Enabled", true), S("Caption", "Locked"), B("TabStop", true)},
                                      placed("LockedCheckbox", 20, 0, false, true, true, false, 582, 11, 73, 20),
                                      {B("Transparent", true)}}))});
    // Four "\r"-separated rows. ListIndex 0 then selects "Normal" once apply has added them.
    all.push_back(popup("NumericDisplayPopup", "Normal\rNormal - %\rIdealized\rIdealized - %", 21, false, true, 667,
                        123));
    // A timer has no geometry or parent. applyTimer sets a 300000 ms interval, and Mode 0 leaves
    // the timer stopped.
    all.push_back({"SnapshotTimer", Kind::Timer, nullptr, DesignRecord({I("Period", 300000), I("Mode", 0)})});
    all.push_back(popup("PathPopupMenu", "", 22, true, false, 68, 174));
    return all;
}

// The properties each kind declares, with their types: those its controls'
// design values use.
const std::map<Kind, DesignRecord::PropertyTypes> &typesByKind()
{
    // Built once on first call, and C++ guarantees this static initializer runs only once even
    // across threads. If two controls of one kind stored the same name with different types,
    // QHash::insert would keep the later type.
    static const std::map<Kind, DesignRecord::PropertyTypes> types = [] {
        std::map<Kind, DesignRecord::PropertyTypes> map;
        for (const Control &control : controls())
            for (const Entry &entry : control.design.entries())
                map[control.kind].insert(entry.name, DesignRecord::typeOf(entry.value));
        return map;
    }();
    return types;
}

template <typename T>
T valueAs(const Entry &entry)
{
    // Throws with the property's name rather than converting. Reading "TextSize" with qint64 fails
    // because the table stores it as a float.
    if (const T *value = std::get_if<T>(&entry.value))
        return *value;
    throw TypeMismatchException(
        QStringLiteral("Design value \"%1\" has the wrong type.").arg(QString::fromLatin1(entry.name)));
}

QWidget *widgetParent(const QString &parentName, qint64 page, const Builder &builder)
{
    // An empty InitialParent means the content area, and the page number is then ignored.
    if (parentName.isEmpty())
        return builder.content;
    QObject *parent = builder.lookup(parentName);
    if (!parent)
        throw NilObjectException(QStringLiteral("The parent control \"%1\" does not exist.").arg(parentName));
    // A tab panel is never the parent itself. Children go onto one of its pages, numbered from 1
    // in the record and from 0 in TabPanel::page.
    if (auto *panel = qobject_cast<TabPanel *>(parent)) {
        // Page 2 asks for page(1). OutOfBoundsException is thrown whenever the panel returns no
        // widget for the number.
        QWidget *onPage = panel->page(page - 1);
        if (!onPage)
            throw OutOfBoundsException(QStringLiteral("\"%1\" has no page %2.").arg(parentName).arg(page));
        return onPage;
    }
    auto *widget = qobject_cast<QWidget *>(parent);
    if (!widget)
        throw IllegalCastException(QStringLiteral("The parent control \"%1\" is no visual control.").arg(parentName));
    return widget;
}

// The frame whose edges a control's locks keep to.
QWidget *lockContainer(QWidget *parent)
{
    // A widget whose parent widget is a TabPanel is one of its pages, so locks follow the panel's
    // edges instead of the page's.
    if (auto *panel = qobject_cast<TabPanel *>(parent->parentWidget()))
        return panel;
    return parent;
}

Qt::Alignment textAlignment(qint64 code)
{
    // Codes: 1 is centre, 2 is right, and 0 or any other value is left. All are vertically
    // centred.
    switch (code) {
    case 1:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case 2:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

void applyTimer(QTimer *timer, const DesignRecord &record)
{
    for (const Entry &entry : record.entries()) {
        // QTimer takes an int, so the stored 64-bit period is clamped to 0..INT_MAX first. A
        // negative period becomes 0.
        if (entry.name == "Period")
            timer->setInterval(int(qBound<qint64>(0, valueAs<qint64>(entry), qint64(INT_MAX))));
        else if (entry.name == "Mode") {
            // Mode 0 stops the timer, 1 starts it single-shot, and any other value starts it
            // repeating. Period should come before Mode so the start uses the new interval, as
            // SnapshotTimer's record has it.
            const qint64 mode = valueAs<qint64>(entry);
            timer->setSingleShot(mode == 1);
            if (mode == 0)
                timer->stop();
            else
                timer->start();
        }
    }
}

} // namespace

const std::vector<Control> &controls()
{
    // Built on first use and shared. typesByKind reads this same table.
    static const std::vector<Control> table = buildControls();
    return table;
}

const DesignRecord &windowDesign()
{
    // The window's own design record. Nothing in this file applies it.
    static const DesignRecord record({I("Width", 810), I("Height", 695), I("MinWidth", 646), I("MinHeight", 600),
                                      I("MaxWidth", 32000), I("MaxHeight", 32000), I("Frame", 0),
                                      S("Title", "Untitled"), B("CloseButton", true), B("Resizeable", true),
                                      B("MaximizeButton", true), B("MinimizeButton", true),
                                      B("FullScreenButton", false), B("Composite", false), I("MacProcID", 0),
                                      I("Placement", 0), B("Visible", true), B("LiveResize", true),
                                      B("FullScreen", false), B("HasBackColor", false), C("BackColor", White),
                                      B("MenuBarVisible", true)});
    return record;
}

const DesignRecord::PropertyTypes &propertyTypes(Kind kind)
{
    // Kinds with no control in the table get this empty set, so any name decoded for them is
    // undeclared.
    static const DesignRecord::PropertyTypes none;
    const auto &all = typesByKind();
    const auto found = all.find(kind);
    return found == all.end() ? none : found->second;
}

QString kindName(Kind kind)
{
    static const char *const names[] = {"Label",          "TabPanel",       "LinkGrid",       "LinkGridScrollbar",
                                        "TextArea",       "IconBevelButton", "UnifiedListbox", "WindowSplitter",
                                        "ZIVGridListbox", "Listbox",        "EnhancedCheckbox", "PopupMenu",
                                        "Timer"};
    // Indexed by the enum's integer value, so this order must follow the declaration order of
    // Kind.
    return QString::fromLatin1(names[int(kind)]);
}

QByteArray storedBytes(const Control &control)
{
    return control.design.encode();
}

DesignRecord storedRecord(const Control &control)
{
    // Encodes and then decodes with the kind's derived types. Because those types come from the
    // same table, each stored name is declared with the type it was written with.
    return DesignRecord::decode(storedBytes(control), propertyTypes(control.kind));
}

QObject *createControl(Kind kind, const Builder &builder)
{
    // Widgets are created as children of the content area, which owns them. apply later moves each
    // one to its named parent.
    switch (kind) {
    case Kind::Label:
        return new QLabel(builder.content);
    case Kind::TabPanel:
        return new TabPanel(builder.content);
    case Kind::LinkGrid:
        return new LinkGrid(builder.content);
    case Kind::LinkGridScrollbar:
        return new LinkGridScrollbar(builder.content);
    case Kind::TextArea:
        return new TextField(builder.content);
    case Kind::IconBevelButton:
        return new IconBevelButton(builder.content);
    case Kind::UnifiedListbox:
        return new UnifiedListbox(builder.content);
    case Kind::WindowSplitter:
        return new WindowSplitter(builder.content);
    case Kind::ZIVGridListbox:
        return new ZIVGridListbox(builder.content);
    case Kind::Listbox:
        return new ListBox(builder.content);
    case Kind::EnhancedCheckbox:
        return new EnhancedCheckbox(builder.content);
    case Kind::PopupMenu:
        return new PopupMenu(builder.content);
    case Kind::Timer:
        // The timer is owned by the window instead, since it has no place among the content's
        // children.
        return new QTimer(builder.window);
    }
    // Reached only for a Kind value none of the cases names.
    throw TypeMismatchException(QStringLiteral("Unknown control kind."));
}

namespace {
// Empty until setControlFactory installs one.
ControlFactory installedFactory;
} // namespace

QObject *makeControl(Kind kind, const Builder &builder)
{
    // An installed factory replaces createControl for every kind. It must return objects that
    // apply can handle: a QTimer, or a QWidget.
    return installedFactory ? installedFactory(kind, builder) : createControl(kind, builder);
}

ControlFactory setControlFactory(ControlFactory factory)
{
    // Returns the previous factory, so a caller can put it back. Installing one that tests false
    // restores createControl.
    return std::exchange(installedFactory, std::move(factory));
}

void apply(QObject *control, Kind kind, const DesignRecord &record, const Builder &builder)
{
    // Timers only take Period and Mode. Every other entry and all of the geometry handling below
    // are skipped for them.
    if (auto *timer = qobject_cast<QTimer *>(control)) {
        applyTimer(timer, record);
        return;
    }
    auto *widget = qobject_cast<QWidget *>(control);
    if (!widget)
        throw IllegalCastException(QStringLiteral("A design record for a control that is no widget."));

    QString parentName;
    qint64 page = 0;
    // Geometry defaults to the widget's current values, so a record without Left, Top, Width or
    // Height keeps that part of the geometry. The values stay in content-area coordinates until
    // the end.
    qint64 left = widget->x(), top = widget->y(), width = widget->width(), height = widget->height();
    EdgeLocks::Edges locks;
    bool visible = true;
    qint64 listIndex = -1;
    QFont font = widget->font();
    bool fontChanged = false;
    QStringList popupRows;
    bool hasPopupRows = false;
    // Left empty when the record has no AcceptFocus, which is a separate case from false in the
    // focus logic below.
    std::optional<bool> acceptFocus;
    bool tabStop = true;
    bool checkSpelling = false;

    // Each entry is matched by name. Its value is read with valueAs only when the widget has the
    // right type, so a "Value" entry on a widget without that branch is skipped rather than
    // type-checked.
    for (const Entry &entry : record.entries()) {
        const QByteArray &name = entry.name;
        if (name == "InitialParent")
            parentName = valueAs<QString>(entry);
        else if (name == "TabPanelIndex")
            page = valueAs<qint64>(entry);
        else if (name == "Left")
            left = valueAs<qint64>(entry);
        else if (name == "Top")
            top = valueAs<qint64>(entry);
        else if (name == "Width")
            width = valueAs<qint64>(entry);
        else if (name == "Height")
            height = valueAs<qint64>(entry);
        else if (name == "LockLeft" || name == "LockTop" || name == "LockRight" || name == "LockBottom") {
            // Each of the four lock entries sets or clears its own flag, so their order in the
            // record does not matter.
            const EdgeLocks::Edge edge = name == "LockLeft"  ? EdgeLocks::LockLeft
                                         : name == "LockTop" ? EdgeLocks::LockTop
                                         : name == "LockRight" ? EdgeLocks::LockRight
                                                               : EdgeLocks::LockBottom;
            locks.setFlag(edge, valueAs<bool>(entry));
        } else if (name == "Visible")
            visible = valueAs<bool>(entry);
        else if (name == "Enabled")
            widget->setEnabled(valueAs<bool>(entry));
        else if (name == "HelpTag")
            widget->setToolTip(valueAs<QString>(entry));
        else if (name == "AcceptFocus")
            acceptFocus = valueAs<bool>(entry);
        else if (name == "TabStop")
            tabStop = valueAs<bool>(entry);
        else if (name == "TextFont") {
            const QString family = valueAs<QString>(entry);
            // "System" keeps the widget's current family. The name is still stored as a dynamic
            // property for other code to read.
            if (family != QLatin1String("System"))
                font.setFamily(family);
            widget->setProperty("TextFont", family);
            fontChanged = true;
        } else if (name == "TextSize") {
            const float size = valueAs<float>(entry);
            // int() truncates: 12.7 becomes pixel size 12. A size of 0 or less keeps the current
            // size.
            if (size > 0)
                font.setPixelSize(int(size));
            widget->setProperty("TextSize", size);
            fontChanged = true;
        } else if (name == "Bold")
            font.setBold(valueAs<bool>(entry));
        else if (name == "Italic")
            font.setItalic(valueAs<bool>(entry));
        else if (name == "Underline")
            font.setUnderline(valueAs<bool>(entry));
        else if (name == "Text" || name == "Caption") {
            // "Text" and "Caption" are handled alike. The setter depends on the widget class, and
            // a text area gets plain text.
            if (auto *labelWidget = qobject_cast<QLabel *>(widget))
                labelWidget->setText(valueAs<QString>(entry));
            else if (auto *box = qobject_cast<QCheckBox *>(widget))
                box->setText(valueAs<QString>(entry));
            else if (auto *button = qobject_cast<QToolButton *>(widget))
                button->setText(valueAs<QString>(entry));
            else if (auto *area = qobject_cast<QTextEdit *>(widget))
                area->setPlainText(valueAs<QString>(entry));
        } else if (name == "TextAlign") {
            if (auto *labelWidget = qobject_cast<QLabel *>(widget))
                labelWidget->setAlignment(textAlignment(valueAs<qint64>(entry)));
        } else if (name == "Value") {
            // The value is read as bool for a check box, as qint64 for a tab panel and a scroll
            // bar. The scroll bar's Value comes after Minimum and Maximum in its record, so
            // QScrollBar clamps it into the new range.
            if (auto *box = qobject_cast<QCheckBox *>(widget))
                box->setChecked(valueAs<bool>(entry));
            else if (auto *panel = qobject_cast<TabPanel *>(widget))
                panel->setValue(valueAs<qint64>(entry));
            else if (auto *bar = qobject_cast<QScrollBar *>(widget))
                bar->setValue(int(valueAs<qint64>(entry)));
        } else if (name == "InitialValue") {
            const QString text = valueAs<QString>(entry);
            // Rows are only collected here because the popup's ListIndex entry comes before
            // InitialValue. Selecting it now would find no rows.
            if (qobject_cast<QComboBox *>(widget)) {
                // An empty string gives no rows, not one empty row, so PathPopupMenu ends up
                // empty.
                popupRows = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\r'));
                hasPopupRows = true;
            } else if (auto *list = qobject_cast<ListBox *>(widget)) {
                // An empty InitialValue leaves the headings unchanged.
                if (!text.isEmpty())
                    list->setHorizontalHeaderLabels(text.split(QLatin1Char('\t')));
            }
        } else if (name == "ListIndex")
            listIndex = valueAs<qint64>(entry);
        else if (name == "TabDefinition") {
            if (auto *panel = qobject_cast<TabPanel *>(widget))
                panel->setTabDefinition(valueAs<QString>(entry).split(QLatin1Char('\r')));
        } else if (name == "ColumnCount") {
            if (auto *list = qobject_cast<ListBox *>(widget))
                list->setColumnCount(int(valueAs<qint64>(entry)));
        } else if (name == "HasHeading") {
            if (auto *list = qobject_cast<ListBox *>(widget))
                list->setHasHeading(valueAs<bool>(entry));
        } else if (name == "DefaultRowHeight") {
            if (auto *list = qobject_cast<ListBox *>(widget))
                list->setDefaultRowHeight(int(valueAs<qint64>(entry)));
        } else if (name == "GridLinesHorizontal" || name == "GridLinesVertical") {
            if (auto *list = qobject_cast<ListBox *>(widget))
                list->setGridLines(false, false);
        } else if (name == "EnableDragReorder") {
            if (auto *list = qobject_cast<ListBox *>(widget))
                list->setDragReorderRows(valueAs<bool>(entry));
        } else if (name == "ScrollbarHorizontal" || name == "ScrollBarVertical" || name == "ScrollbarVertical") {
            // Three spellings occur in the table. Only "ScrollbarHorizontal" sets the horizontal
            // policy, and both vertical spellings set the vertical one.
            auto *area = qobject_cast<QAbstractScrollArea *>(widget);
            if (area) {
                // A text area keeps the bars it is given in sight; a list
                // shows them only while its rows need them.
                const Qt::ScrollBarPolicy shown =
                    qobject_cast<QTextEdit *>(widget) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded;
                // For NotesField, ScrollbarVertical true gives an always-on vertical bar, and
                // ScrollbarHorizontal false switches the horizontal bar off.
                const Qt::ScrollBarPolicy policy = valueAs<bool>(entry) ? shown : Qt::ScrollBarAlwaysOff;
                if (name == "ScrollbarHorizontal")
                    area->setHorizontalScrollBarPolicy(policy);
                else
                    area->setVerticalScrollBarPolicy(policy);
            }
        } else if (name == "Border") {
            // A border draws a styled panel frame; without one the frame is removed.
            if (auto *frame = qobject_cast<QFrame *>(widget))
                frame->setFrameShape(valueAs<bool>(entry) ? QFrame::StyledPanel : QFrame::NoFrame);
        } else if (name == "Styled") {
            if (auto *area = qobject_cast<QTextEdit *>(widget))
                area->setAcceptRichText(valueAs<bool>(entry));
        } else if (name == "AcceptTabs") {
            // Inverted: AcceptTabs true lets Tab insert a tab character instead of moving focus.
            if (auto *area = qobject_cast<QTextEdit *>(widget))
                area->setTabChangesFocus(!valueAs<bool>(entry));
        } else if (name == "ReadOnly") {
            if (auto *area = qobject_cast<QTextEdit *>(widget))
                area->setReadOnly(valueAs<bool>(entry));
        } else if (name == "AutomaticallyCheckSpelling") {
            checkSpelling = valueAs<bool>(entry);
        } else if (name == "UseFocusRing") {
            if (auto *grid = qobject_cast<LinkGrid *>(widget))
                grid->setUseFocusRing(valueAs<bool>(entry));
        } else if (name == "alwaysSelect") {
            if (auto *grid = qobject_cast<LinkGrid *>(widget))
                grid->setAlwaysSelect(valueAs<bool>(entry));
        } else if (name == "multipleSelection") {
            if (auto *grid = qobject_cast<LinkGrid *>(widget))
                grid->setMultipleSelectionMode(valueAs<bool>(entry));
        } else if (name == "columnSpace") {
            if (auto *grid = qobject_cast<LinkGrid *>(widget))
                grid->setColumnSpace(valueAs<qint64>(entry));
        } else if (name == "rowHeight") {
            if (auto *grid = qobject_cast<LinkGrid *>(widget))
                grid->setRowHeight(valueAs<qint64>(entry));
        } else if (name == "nameWidth") {
            if (auto *grid = qobject_cast<LinkGrid *>(widget))
                grid->setNameWidth(valueAs<qint64>(entry));
        } else if (name == "hItemIndent") {
            if (auto *grid = qobject_cast<LinkGrid *>(widget))
                grid->setHItemIndent(valueAs<qint64>(entry));
        } else if (name == "vItemIndent") {
            if (auto *grid = qobject_cast<LinkGrid *>(widget))
                grid->setVItemIndent(valueAs<qint64>(entry));
        } else if (name == "Minimum" || name == "Maximum" || name == "LineStep" || name == "PageStep") {
            // Values are truncated to int, since QScrollBar takes ints.
            if (auto *bar = qobject_cast<QScrollBar *>(widget)) {
                const int number = int(valueAs<qint64>(entry));
                if (name == "Minimum")
                    bar->setMinimum(number);
                else if (name == "Maximum")
                    bar->setMaximum(number);
                else if (name == "LineStep")
                    bar->setSingleStep(number);
                else
                    bar->setPageStep(number);
            }
        } else if (name == "LiveScroll") {
            // With tracking on, the bar reports its value while the thumb is dragged, not only on
            // release.
            if (auto *bar = qobject_cast<QScrollBar *>(widget))
                bar->setTracking(valueAs<bool>(entry));
        } else if (name == "MinBeforeArea") {
            if (auto *splitter = qobject_cast<WindowSplitter *>(widget))
                splitter->setMinBeforeArea(valueAs<qint64>(entry));
        } else if (name == "MinAfterArea") {
            if (auto *splitter = qobject_cast<WindowSplitter *>(widget))
                splitter->setMinAfterArea(valueAs<qint64>(entry));
        } else if (name == "mouseMoveCellX") {
            if (auto *grid = qobject_cast<ZIVGridListbox *>(widget))
                grid->setMouseMoveCellX(valueAs<qint64>(entry));
        } else if (name == "mouseMoveCellY") {
            if (auto *grid = qobject_cast<ZIVGridListbox *>(widget))
                grid->setMouseMoveCellY(valueAs<qint64>(entry));
        }
        // Every other value only tunes looks that Qt draws its own way, or
        // states what the control starts with anyway.
    }

    // Only TextFont and TextSize set fontChanged. Bold, Italic and Underline change this copy,
    // which reaches the widget only when one of those two entries was also seen.
    if (fontChanged)
        widget->setFont(font);
    // The rows are replaced first, and then ListIndex is applied. An index of -1, or one at or
    // past the row count, is ignored: in an empty popup, ListIndex 0 is skipped.
    if (auto *popupWidget = qobject_cast<QComboBox *>(widget)) {
        if (hasPopupRows) {
            popupWidget->clear();
            popupWidget->addItems(popupRows);
        }
        if (listIndex >= 0 && listIndex < popupWidget->count())
            popupWidget->setCurrentIndex(int(listIndex));
    }
    // AcceptFocus false wins over TabStop and takes focus away. The middle branch only changes
    // widgets that had no focus. The last branch keeps click focus but takes the widget out of the
    // Tab order.
    if (acceptFocus == false)
        widget->setFocusPolicy(Qt::NoFocus);
    else if (acceptFocus == true && widget->focusPolicy() == Qt::NoFocus)
        // Qt gives no focus to a plain widget (on which a tree draws itself)
        // nor to a scroll bar: a control whose design accepts the focus takes
        // it by a click and, as a tab stop, by the Tab key.
        widget->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    else if (!tabStop && widget->focusPolicy() != Qt::NoFocus)
        widget->setFocusPolicy(Qt::ClickFocus);
    // A highlighter is attached only when a shared checker exists, and only to text areas.
    if (checkSpelling) {
        if (auto *area = qobject_cast<QTextEdit *>(widget)) {
            if (std::shared_ptr<const SpellChecker> checker = SpellChecker::shared())
                new SpellHighlighter(area, std::move(checker));
        }
    }

    // The parent is resolved after the walk, because InitialParent and TabPanelIndex can appear
    // anywhere in the record.
    QWidget *parent = widgetParent(parentName, page, builder);
    // QWidget::setParent hides the widget. That is why setVisible comes last, after reparenting.
    if (widget->parentWidget() != parent)
        widget->setParent(parent);
    // Records place controls in content-area coordinates, so the parent's offset is subtracted.
    // For a parent whose origin maps to (20, 455), GoalField's (37, 486) becomes (17, 31) inside
    // it.
    const QPoint origin = parent == builder.content ? QPoint() : parent->mapTo(builder.content, QPoint());
    widget->setGeometry(QRect(int(left) - origin.x(), int(top) - origin.y(), int(width), int(height)));
    // Locks are registered with the panel for a page child, or with the parent otherwise, after
    // the geometry is final, since EdgeLocks keeps the distances set now.
    EdgeLocks::of(lockContainer(parent))->setLocks(widget, locks);
    widget->setVisible(visible);
}

} // namespace FormDesign
