#pragma once

#include "appmenu.h"
#include "basewindow.h"
#include "undowindow.h"
#include "zivgridowner.h"
#include "zivmatrix.h"

#include <QHash>
#include <QPointer>
#include <QSize>
#include <QString>

#include <limits>
#include <memory>
#include <vector>

class EnhancedCheckbox;
class IconBevelButton;
class LinkGrid;
class LinkGridNode;
class LinkGridScrollbar;
class QAction;
class ListBox;
class QComboBox;
class QLabel;
class QMenuBar;
class QPainter;
class QTextEdit;
class QTimer;
class Snapshot;
class SnapshotManager;
class TabPanel;
class UnifiedListbox;
class WindowSplitter;
class ZIVDocument;
class ZIVGridListbox;
class ZIVUndoManager;

// What the printing operations take and give.
class PrintData;
class QPaintDevice;
struct GlobalPriorityRow;
struct PageSetup;
struct PrintedMatrix;
struct ZIVPrintOffsets;
namespace PrintJob {
struct Result;
}

// The document window: one per open document, for as long as it is open. It
// owns its document, its undo manager (one step) and its snapshots, shows the
// current matrix in the comparison grid with the item panel (goal and
// alternatives, navigation trees, notes) below, and answers the document
// commands of the shared menus.
//
// Build it with BaseWindow::create<ZIVWindow>(document) so its Open runs once;
// a null document makes a new untitled one. Construction errors reach the
// caller as exceptions, and a window whose construction fails is destroyed
// without having been registered, started its timer or shown anything.
//
// The window's 29 controls stand on a content widget below the window's own
// menu bar; every position in the window's operations is in content
// coordinates, also for controls on the item panel's pages or inside a tree.
// Controls are reached only through the accessors named after them.
//
// The class's operations are defined in several sources, one per concern
// (zivwindow.cpp for the frame, zivwindowform.cpp, zivwindowlayout.cpp,
// zivwindowviews.cpp, zivwindowediting.cpp, ...); each section below lists one
// concern's declarations.
class ZIVWindow : public BaseWindow, public ZIVGridOwner, public UndoWindow
{
    Q_OBJECT

public:
    // ---- frame and construction ----

    // The window arrangements, as the configuration commands pass them.
    enum class WindowConfig : qint64 {
        Both = 0,   // comparison area with the item panel below it
        Matrix = 1, // comparison area only
        Info = 2,   // item panel only, in the comparison area's place
    };

    // Builds the window for the document (a new empty one when none is given),
    // loads it into the controls, titles the window, stores the first
    // snapshot, applies the preferred numeric display mode, starts the
    // snapshot timer and registers the window with the shell. Errors pass to
    // the caller; nothing of a failed construction stays registered or running.
    explicit ZIVWindow(std::shared_ptr<ZIVDocument> document = nullptr);
    ~ZIVWindow() override;

    // The window's document.
    std::shared_ptr<ZIVDocument> getDoc() const;
    // The window's snapshots, newest first.
    const SnapshotManager &snapshotManager() const;
    SnapshotManager &snapshotManager();
    // The window's title without decoration ("Untitled 1", "Plan", ...).
    QString documentTitle() const;
    // The table on show: ZIVGrid or AlternativesTableListbox (none before Open).
    ListBox *targetListbox() const;
    // The height of the item panel when the window opened.
    qint64 itemPanelHeight() const;
    // The sum of the comparison grid's column widths.
    qint64 gridTableWidth() const;
    bool numericDisplayNormal() const;
    bool numericDisplayPercentage() const;
    // A timed snapshot is due.
    bool saveSnapshot() const;
    // The window was opened from a snapshot and not saved since.
    bool isSnapshot() const;
    bool showGlobalPriorities() const;
    // The selected nodes of the two navigation trees, or none.
    LinkGridNode *currentNavigationNode() const;
    LinkGridNode *currentAlternativeNavigationNode() const;
    // While true, neither navigation tree redraws.
    bool inhibitGridDraw() const;
    void setInhibitGridDraw(bool inhibit);
    // The window's own menu bar, above the content widget.
    QMenuBar *windowMenuBar() const;
    // The widget the controls stand on, below the menu bar.
    QWidget *contentWidget() const;

    // ZIVGridOwner
    ZIVMatrixPtr currentMatrix() const override;
    ZIVUndoManager &undo() override;

    // ---- form ----

    // The controls, looked up by name: a name the window does not hold raises
    // NilObjectException, a control of another kind IllegalCastException.
    QLabel *TitleLabel() const;
    TabPanel *ItemTabPanel() const;
    LinkGrid *MatricesGrid() const;
    LinkGridScrollbar *hNavigationScrollbar() const;
    LinkGridScrollbar *vNavigationScrollbar() const;
    QTextEdit *NotesField() const;
    QTextEdit *GoalField() const;
    LinkGrid *AlternativesLinkGrid() const;
    LinkGridScrollbar *VAlternativesLinkGridScrollbar() const;
    LinkGridScrollbar *HAlternativesLinkGridScrollbar() const;
    IconBevelButton *DeleteAlternativeButton() const;
    IconBevelButton *AddAlternativeButton() const;
    UnifiedListbox *AlternativesListbox() const;
    QLabel *GoalLabel() const;
    QLabel *AlternativesLabel() const;
    QLabel *MatricesLinkLabel() const;
    QLabel *AlternativesLinkLabel() const;
    WindowSplitter *NavigationSplitter() const;
    QLabel *TitleField() const;
    QLabel *DisplayField() const;
    QLabel *DisplayLabel() const;
    IconBevelButton *DeleteButton() const;
    IconBevelButton *AddButton() const;
    ZIVGridListbox *ZIVGrid() const;
    ListBox *AlternativesTableListbox() const;
    EnhancedCheckbox *LockedCheckbox() const;
    QComboBox *NumericDisplayPopup() const;
    QTimer *SnapshotTimer() const;
    QComboBox *PathPopupMenu() const;

    // The control registered under the name, or none.
    QObject *controlByName(const QString &name) const;
    // The names of the registered controls, in creation order.
    QStringList controlNames() const;

    // Handlers of the item panel, the navigation splitter and the timer.
    void ItemTabPanel_Change(TabPanel *panel);
    void ItemTabPanel_Open(TabPanel *panel);
    void NavigationSplitter_Open(WindowSplitter *splitter);
    void NavigationSplitter_SplitterMoved(WindowSplitter *splitter, qint64 x, qint64 y);
    void SnapshotTimer_Action(QTimer *timer);

    // ---- layout and configurations ----

    // Shows the table on show, the buttons and the description line with the
    // item panel below them (Both), without it (Matrix), or the item panel
    // alone in their place (Info); then lays both navigation trees out again.
    void configureWindow(WindowConfig config);
    // Places the title row, the grid's top and the button row for the present
    // width.
    void setMainControlPositions();
    // Places the controls of the item panel's pages for its present size.
    void setItemPanelPositions();
    // Fits the control to the page area of the item panel.
    void setTabPanelPosition(QWidget *control);
    // Re-places the navigation splitter, labels, scroll bars and trees for the
    // present size and keeps the grid's horizontal scrolling within its table.
    void resizeControls();
    // Sets the label's width to that of its text.
    void trimLabelLength(QLabel *label);
    // Keeps the navigation splitter at least 130 pixels from both sides.
    void adjustNavigationItems();

    // A control's place in content coordinates, wherever its parent is.
    QRect controlRect(const QWidget *control) const;
    void setControlRect(QWidget *control, const QRect &rect) const;

    // ---- views: grid filling and formatting, selection and description, navigation, path popup and colours, debug ----

    // Puts the document into the controls and shows the main matrix.
    void loadDocument();
    // ZIVGridOwner
    void updateMatrix() override;
    void updateDisplay(qint64 x, qint64 y) override;
    void setupItemDraw(QPainter &painter, qint64 i) override;
    void processSelect() override;
    void processDeselect() override;
    void moveToMatrix(qint64 id) override;
    void resetNavigationGrids(qint64 id) override;
    // UndoWindow
    void selectMatrix(qint64 id, bool storeNotes) override;
    void focusGrid() override;
    void deselectGridRow() override;
    // Applies the numeric display mode 0 to 3, also to the popup when asked.
    void setNumericDisplay(qint64 mode, bool setPopup);
    // Rewrites every cell of the grid from the current matrix, keeping its
    // shape: names, judgements, priorities in the display mode, the ratio.
    void populateMatrix();
    // Rules the grid's parts off from each other.
    void adornMatrix();
    // The judgement text of the matrix's cell (zero-based indices).
    QString formatDataCell(const ZIVMatrix &matrix, qint64 row, qint64 column) const;
    // Holds back the grid's painting; answers whether the grid was shown.
    bool turnOffDrawing();
    // Shows or hides the grid as told and lets it paint again.
    void turnOnDrawing(bool visible);
    // The current matrix's priority of the row in the display mode: the
    // normal one or the idealized one.
    double getPriorityVector(qint64 row) const;
    // Whether the grid cell holds a judgement.
    bool isDataCell(qint64 row, qint64 column) const;
    // Names the pair of matrix rows in the description line; "---" outside.
    void updateDisplayWithRelationship(qint64 row, qint64 column);
    // Names the row of a name cell in the description line; "---" elsewhere.
    void updateDisplayWithContents(qint64 row, qint64 column);
    // "Alternatives" over an alternatives matrix, empty otherwise.
    void setMatrixTitle();
    // Rebuilds the matrices tree from the main matrix down.
    void populateNavigationGrid();
    // Adds the matrix's submatrices under its node, each with its own below
    // it, in row order; a matrix linked twice gets one node.
    void addMatrixToNavigationGrid(LinkGridNode *node, const ZIVMatrixPtr &matrix);
    // Rebuilds the alternatives tree for the criteria matrix on show; does
    // nothing while an alternatives matrix is on show.
    void populateAlternativeNavigationGrid();
    // Rebuilds the alternatives tree, selects its root and recolours.
    void resetAlternativesNavigationGrid();
    // The matrices tree's node of the matrix, or none.
    LinkGridNode *getNavigationNode(qint64 id) const;
    // Removes the matrix's node and its subtree from the matrices tree,
    // forgetting the selected node when it went with them. Use it instead of
    // the tree's own deleteNode.
    void deleteNavigationNode(qint64 id);
    // Lists the matrix on show and its ancestors up to the main matrix, each
    // tagged with its id; empty and disabled under the global priorities.
    void populatePathMenu();
    // Fills the node and every node below it by lock and completeness.
    void updateNavigationGridColors(LinkGridNode *node);
    // Colours both trees by lock and completeness and redraws them.
    void updateLinkGridColors();
    // Fills the node and every node below it as locked or unlocked alone.
    void updateAllGridLocks(LinkGridNode *node, bool locked);
    // Lays out and redraws both trees, unless inhibitGridDraw holds them,
    // and scrolls each to bring its selected node into view.
    void redrawGrids();
    // Writes the document and every matrix to the diagnostic log.
    void debug();

    // Control handlers.
    void MatricesGrid_nodeExpansion(LinkGrid *grid, LinkGridNode *node);
    void MatricesGrid_nodeSelected(LinkGrid *grid, LinkGridNode *node);
    LinkGridScrollbar *MatricesGrid_getHorizontalScrollbar(LinkGrid *grid);
    LinkGridScrollbar *MatricesGrid_getVerticalScrollbar(LinkGrid *grid);
    LinkGridScrollbar *AlternativesLinkGrid_getVerticalScrollbar(LinkGrid *grid);
    void AlternativesLinkGrid_nodeExpansion(LinkGrid *grid, LinkGridNode *node);
    void AlternativesLinkGrid_nodeSelected(LinkGrid *grid, LinkGridNode *node);
    LinkGridScrollbar *AlternativesLinkGrid_getHorizontalScrollbar(LinkGrid *grid);
    void NumericDisplayPopup_Change(QComboBox *popup);
    void PathPopupMenu_Change(QComboBox *popup);

    // ---- editing: structural edits, undo records, alternatives, goal and notes, document state and saving ----

    // Every edit below asks its question first where it has one; a cancelled
    // question changes nothing and records nothing. An edit that goes on ends
    // the open name and alternative edits, takes its before-copies through
    // takeBeforeCopies or getUndoAlternateMatrices, which store the notes
    // being typed first, changes the document, refreshes the views, marks the
    // document changed and pushes exactly one undo record. An edit that needs
    // more new ids than the document's counter has left refuses before its
    // question with the alert "The document has run out of ids." and changes
    // nothing.

    // ZIVGridOwner
    // Copies the notes field into that row of the matrix on show; a row
    // outside its rows changes nothing. Does not mark the document changed.
    void storeNotes(qint64 itemIndex) override;
    void updateRow(qint64 row, const QString &name) override;
    void updateAlternativeMatrices() override;
    void setDirtyState(bool dirty) override;
    BeforeCopies takeBeforeCopies() override;
    // A missing matrix on show raises NilObjectException before anything is
    // pushed.
    void undoPushMatrix(const QString &name, const BeforeCopies &before,
                        const std::vector<ZIVMatrixPtr> &submatrices) override;
    void updateButtonStates() override;
    // Refuses at once, asking nothing, unless the row is one of the unlocked
    // criteria matrix on show and has no submatrix yet.
    void createSubmatrix(const ZIVMatrixPtr &matrix, qint64 itemIndex) override;
    // Refuses at once, asking nothing, unless the row is one of the unlocked
    // criteria matrix on show and, to delete only its submatrices, has some.
    void deleteButtonAction(qint64 itemIndex, bool deleteRow) override;
    qint64 getSelectedGridRow() const override;
    ZIVMatrixPtr getMatrix(qint64 id) const override;
    // UndoWindow
    void updateAll() override;
    void replaceAlternativeMatrices(const std::vector<UndoMatrixProxy> &copies,
                                    const QStringList &alternatives) override;
    void focusAlternativesList() override;

    // Structural edits.
    // Appends an empty row with its alternatives matrix to the matrix on show
    // and opens its name for editing ("Add Row"); nothing for a matrix that
    // cannot take a row or is locked.
    void addButtonAction();
    void addRowAction(const ZIVMatrixPtr &matrix, const QString &name, qint64 rowId, const QString &notes);
    // Takes the matrix and everything below it out of the document, depth
    // first, collecting each matrix before those below it when given a list.
    void deleteMatrix(qint64 id, std::vector<ZIVMatrixPtr> *removed);
    // For the selected row of the matrix on show.
    void createSubmatrix();
    // After the question, clears every judgement of the unlocked matrix on
    // show ("Clear All").
    void clearAllValues();
    // Selects that grid row (1 … n; any other value none) and redraws the grid.
    void selectRow(qint64 row);
    // Undoes or redoes the one step kept, marking the document changed;
    // false when there is nothing to undo or redo.
    bool undoEdit();
    bool redoEdit();

    // Undo records.
    void undoPushCreateSubmatrix(const QString &name, const BeforeCopies &before, const ZIVMatrixPtr &submatrix);
    // A copy of every alternatives matrix of the document, in registry order,
    // taken once the notes being typed are in their row.
    std::vector<UndoMatrixProxy> getUndoAlternateMatrices();
    void undoPushAlternativeMatrices(const QString &name, std::vector<UndoMatrixProxy> before,
                                     std::vector<UndoMatrixProxy> after, const QStringList &namesBefore,
                                     const QStringList &namesAfter);

    // Alternatives.
    // Refills the list of alternatives from the document.
    void loadAlternatives();
    // Appends a ruled row to the list only.
    void addAlternativeRow(const QString &name);
    // Row -1 appends an alternative to every alternatives matrix; otherwise
    // renames alternative `row` everywhere.
    void addAlternative(const QString &name, qint64 row);
    void deleteAlternativeRow(qint64 row);
    // Gives that row of the matrix on show a new alternatives matrix.
    void addAlternativeMatrix(qint64 row);

    // Goal and notes.
    // Shows the text in the notes field without marking the document changed.
    void setNotesField(const QString &text);

    // Document state, titles and saving.
    // Writes the document, with whatever is being typed, to its file; true
    // when written. A failure has been shown to the user and leaves the
    // window marked changed.
    bool save();
    // Asks for a file (cancelling changes nothing), then saves there and
    // moves the window's registry entry; a failed save keeps the old file,
    // title and entry. A file another open window shows is refused with an
    // error, and that window comes forward. True when written.
    bool saveFileAs();
    // The next number of the counter shared by all document windows (1 first).
    static qint64 getNextWindowNumber();
    // Stores the undecorated title and shows it as the window's title.
    void setDocumentTitle(const QString &title);
    void updateDocumentTitle();
    // Fills a window just built for no document from the snapshot; it starts
    // marked changed, titled "<parent title - date time>".
    void initializeSnapshot(const Snapshot &snapshot, const QString &parentTitle);
    // Replaces the document with a random sample hierarchy of at most `depth`
    // levels (at least 1) and shows it, marked changed, with no undo step.
    void createDemoData(qint64 depth);

    // Control handlers.
    void NotesField_LostFocus(QTextEdit *field);
    void NotesField_TextChange(QTextEdit *field);
    void GoalField_LostFocus(QTextEdit *field);
    void GoalField_TextChange(QTextEdit *field);
    void DeleteAlternativeButton_Action(IconBevelButton *button);
    void AddAlternativeButton_Action(IconBevelButton *button);
    void AlternativesListbox_Open(UnifiedListbox *list);
    void AlternativesListbox_CellLostFocus(UnifiedListbox *list, int row, int column);
    void AlternativesListbox_CellTextChange(UnifiedListbox *list, int row, int column);
    void AlternativesListbox_Change(UnifiedListbox *list);
    void AlternativesListbox_CellAction(UnifiedListbox *list, int row, int column);
    bool AlternativesListbox_DragReorderRows(UnifiedListbox *list, int newPosition, int parentRow);
    void AlternativesListbox_DragRow(UnifiedListbox *list, int row);
    void AlternativesListbox_DropObject(UnifiedListbox *list);
    void DeleteButton_Action(IconBevelButton *button);
    void AddButton_Action(IconBevelButton *button);
    void ZIVGrid_Open(ZIVGridListbox *grid);
    void ZIVGrid_MouseUp(ZIVGridListbox *grid, qint64 x, qint64 y);
    void LockedCheckbox_Action(EnhancedCheckbox *box);

    // ---- synthesis and global-priorities table ----

    // Gives the matrix with that id the weight as its global weight and every
    // matrix below it its share (the product of the local priorities on its
    // path).
    void propagateAverages(qint64 id, double weight);
    // One global priority per alternative, in list order: normal or idealized
    // after the numeric display mode. Sets every matrix's global weight.
    std::vector<double> calculateGlobalPriorities();
    // Refills the global-priorities table from the synthesis, in the number
    // format of the numeric display mode.
    void buildAlternativesTable();
    // Puts the global-priorities table (filled anew) or the comparison grid in
    // the comparison area, in the other's place, and sets the title, the lock
    // box, the path popup and the menu's check mark to match.
    void showAlternativesTable(bool show);
    // The Show Global Priorities command: hides the table for true, shows it
    // for false.
    void showHideGlobalPriorities(bool hide);
    // Refills the table while it is the table on show, so it never shows
    // figures older than the document; every rebuild of the views calls it.
    void refreshAlternativesTable();

    bool AlternativesTableListbox_CellBackgroundPaint(ListBox *list, QPainter &painter, int row, int column,
                                                      const QRect &cell);
    bool AlternativesTableListbox_CellClick(ListBox *list, int row, int column, int x, int y);

    // ---- export and footer text ----

    // Writes the export into the file, replacing it only once the whole text
    // is written: all matrices, or else what the table on show holds (the
    // current matrix for the grid, the global priorities for the table).
    // Answers false, after the alert "Unable to save the file.", when the
    // file cannot be written; the file is then as it was.
    bool exportData(const QString &file, const QString &separator, bool allMatrices);
    // The global priorities, an empty line, then every matrix and an empty
    // line, in registry order.
    QString getAllExportData(const QString &separator);
    QString getGlobalPrioritiesExportData(const QString &separator);

    // Menu commands: the footer text sheet, the CSV and Tabbed Text exports.
    bool _ModuleFooterText_Action();
    bool _ExportCSV_Action();
    bool _ExportTabbedText_Action();

    // ---- printing ----

    // File > Print: the page setup when there is none yet, the print dialog,
    // then the job on the chosen printer. A job that fails shows "The
    // document could not be printed." once; cancelling shows nothing.
    void printWithDialogs();
    // Prints the table on show on the device (a QPrinter, a QPdfWriter or any
    // other paint device) with the page setup, without dialogs, and answers
    // how the job ended.
    PrintJob::Result printOn(QPaintDevice *device, const PageSetup &setup);
    // The print job while one runs, else none.
    PrintData *pd() const;
    // The operations below draw on the running job: without one they raise
    // NilObjectException.
    // Prints the table on show: the current matrix, or the global priorities
    // when their table is on show.
    void printDocument(QPainter &g);
    // Prints the matrix from a new page whose header bears the title.
    void printMatrix(ZIVMatrix &matrix, const QString &title);
    void printMatrixColumns(ZIVMatrix &matrix, const ZIVPrintOffsets &geometry, qint64 firstRow,
                            qint64 lastRow);
    void printMatrixChunk(ZIVMatrix &matrix, qint64 firstRow, qint64 lastRow, qint64 firstColumn,
                          qint64 lastColumn, bool withPriority);
    void printPage(const QString &title, const ZIVPrintOffsets &geometry, ZIVMatrix &matrix, qint64 firstRow,
                   qint64 lastRow, qint64 firstColumn, qint64 lastColumn, bool withRatio, bool withPriority,
                   qint64 rowNumber, qint64 columnNumber);
    ZIVPrintOffsets calculatePrintOffsets(qint64 left, qint64 top, ZIVMatrix &matrix);
    void compareStringLength(const QString &text, qint64 &maximum) const;
    qint64 printFramework(const ZIVPrintOffsets &geometry, qint64 firstRow, qint64 lastRow, qint64 firstColumn,
                          qint64 lastColumn, bool withRatio, bool withPriority, bool measureOnly);
    void printCells(const ZIVPrintOffsets &geometry, ZIVMatrix &matrix, qint64 firstRow, qint64 lastRow,
                    qint64 firstColumn, qint64 lastColumn, bool withRatio, bool withPriority);
    // Prints the global-priorities table as the window shows it.
    void printGlobalPriorities();
    ZIVPrintOffsets calculateGlobalPrintOffsets(qint64 x, qint64 y);
    void printGlobalFramework(const ZIVPrintOffsets &offsets, qint64 first, qint64 last);
    void printGlobalRows(const ZIVPrintOffsets &offsets, qint64 first, qint64 last);
    // The matrix with the texts the comparison grid shows for it, computed
    // first when a change marked it.
    PrintedMatrix printedMatrix(ZIVMatrix &matrix) const;
    // The rows of the global-priorities table as it shows them.
    QList<GlobalPriorityRow> printedGlobalPriorities() const;

    // ---- menu items, events and commands ----

    // The window's Open and Close events.
    void handleOpen();
    void handleClose();

    // The items of the shared menus as the window's menu bar holds them, by
    // name. None when the bar holds no such item; NilObjectException for a
    // window without a menu bar; IllegalCastException when FilePreferences,
    // FileQuit or AppleAboutBrevander is not of its kind. A menu title or a
    // submenu title answers its menu's menuAction().
    QAction *FileMenu() const;
    QAction *FileNew() const;
    QAction *FileOpen() const;
    QAction *FileClose() const;
    QAction *FileSeperator1() const;
    QAction *FileSave() const;
    QAction *FileSaveAs() const;
    QAction *FileExport() const;
    QAction *ExportCSV() const;
    QAction *ExportTabbedText() const;
    QAction *FilePreferenceSeparator() const;
    QAction *FilePreferences() const;
    QAction *FileSeperator4() const;
    QAction *FilePageSetup() const;
    QAction *FilePrint() const;
    QAction *FileSeperator5() const;
    QAction *FileQuit() const;
    QAction *EditMenu() const;
    QAction *EditUndo() const;
    QAction *EditRedo() const;
    QAction *UntitledSeparator4() const;
    QAction *EditSnapshots() const;
    QAction *EditTakeSnapshotNow() const;
    QAction *EditSeperator1() const;
    QAction *EditCut() const;
    QAction *EditCopy() const;
    QAction *EditPaste() const;
    QAction *EditClear() const;
    QAction *EditSeperaor2() const;
    QAction *EditSelectAll() const;
    QAction *EditDeselectAll() const;
    QAction *ModuleMenu() const;
    QAction *ModuleConfigureWindow() const;
    QAction *ConfigureWindowBoth() const;
    QAction *UntitledSeparator2() const;
    QAction *ConfigureWindowMatrix() const;
    QAction *ConfigureWindowInfo() const;
    QAction *ModuleShowGlobalPriorities() const;
    QAction *ModuleShowMainMatrix() const;
    QAction *UntitledSeparator1() const;
    QAction *ModuleAddRow() const;
    QAction *ModuleDeleteRow() const;
    QAction *ModuleClearAllValues() const;
    QAction *UntitledSeparator3() const;
    QAction *ModuleCreateSubMatrix() const;
    QAction *ModuleDeleteMatrix() const;
    QAction *UntitledSeparator() const;
    QAction *ModuleLockMatrices() const;
    QAction *LockMatricesLockAll() const;
    QAction *LockMatricesUnlockAll() const;
    QAction *UntitledSeparator0() const;
    QAction *ModuleFooterText() const;
    QAction *WindowMenu() const;
    QAction *UntitledMenu3() const;
    QAction *HelpMenu() const;
    QAction *HelpInspect() const;
    QAction *HelpDump() const;
    QAction *HelpTest() const;
    QAction *HelpBrevanderHelp() const;
    QAction *AppleAboutBrevander() const;

    // Binds the window's 24 menu commands to their items by name; the
    // bindings end with the window.
    void AddMenuHandlers();

    // Closes the open name and alternative editors, committing them, and
    // stores the notes being typed into their row. Quitting runs it before it
    // asks about unsaved data, as closing does.
    void finishTextEdits();

    // Window events. CancelClose first takes what is being typed into the
    // document, then answers whether to keep the window open: never while
    // the application quits, else only when the user declines the question
    // about unsaved data.
    bool Event_CancelClose(bool appQuitting);
    void Event_Activate();
    void Event_ContentsChanged();
    void Event_Resized();
    void Event_Resizing();
    // The window's part of every enabling pass while it is in front.
    void Event_EnableMenuItems();

    // Menu commands; each answers whether it handled the command.
    bool _FileSave_Action();
    bool _FileSaveAs_Action();
    bool _FilePrint_Action();
    bool _EditUndo_Action();
    bool _EditRedo_Action();
    bool _EditSnapshots_Action();
    bool _EditTakeSnapshotNow_Action();
    bool _ConfigureWindowBoth_Action();
    bool _ConfigureWindowMatrix_Action();
    bool _ConfigureWindowInfo_Action();
    bool _HelpTest_Action();
    bool _HelpDump_Action();
    bool _LockMatricesLockAll_Action();
    bool _LockMatricesUnlockAll_Action();
    bool _ModuleShowGlobalPriorities_Action();
    bool _ModuleShowMainMatrix_Action();
    bool _ModuleAddRow_Action();
    bool _ModuleDeleteRow_Action();
    bool _ModuleClearAllValues_Action();
    bool _ModuleCreateSubMatrix_Action();
    bool _ModuleDeleteMatrix_Action();

signals:
    // A bound control event reached its handler, named "<control>_<event>".
    void handlerCalled(const QString &handler);

protected:
    // ---- frame and construction ----

    // ---- menu items, events and commands ----

    void resizeEvent(QResizeEvent *event) override;
    // Asks the close question first; a declined close keeps the window.
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // ---- frame and construction ----

    // Builds what the constructor needs; the constructor undoes it on failure.
    void construct();
    // Places the menu bar and the content widget for the window's size.
    void placeContent();

    // The document, undo manager and snapshots the window owns.
    std::shared_ptr<ZIVDocument> m_doc;
    std::unique_ptr<ZIVUndoManager> m_undo;
    std::unique_ptr<SnapshotManager> m_ssm;
    ZIVMatrixPtr m_currentMatrix;
    LinkGridNode *m_currentNavigationNode = nullptr;
    LinkGridNode *m_currentAlternativeNavigationNode = nullptr;
    qint64 m_itemPanelHeight = 0;
    QPointer<ListBox> m_targetListbox;
    bool m_numericDisplayPercentage = false;
    bool m_numericDisplayNormal = true;
    qint64 m_currentDragRow = 0;
    bool m_isSnapshot = false;
    bool m_saveSnapshot = false;
    bool m_inhibitGridDraw = false;
    bool m_inhibitNoteSet = false;
    // The goal field, or the notes field, shows only the start of a text with
    // a paragraph or a run too long to lay out quickly: it is read-only, and
    // its text is never copied back.
    bool m_goalShownInPart = false;
    bool m_notesShownInPart = false;
    // The field's undo is under way, which tells the field's state itself.
    bool m_undoingField = false;
    // The goal or notes field shows what the window put in it, in its own
    // style, and has not been edited since; the window is putting the goal
    // into its field.
    bool m_goalShownAsOpened = false;
    bool m_notesShownAsOpened = false;
    bool m_showingGoal = false;
    // The goal or notes field that shows its text in part is cut shorter:
    // the text the document holds is the same.
    bool m_cuttingShownPart = false;
    // The window's undo took back the last step: its redo comes before a
    // field's.
    bool m_windowRedoFirst = false;
    bool m_showGlobalPriorities = false;
    QString m_windowTitle;
    qint64 m_gridTableWidth = 0;
    // Shared by all document windows: the next number of "Snapshot " titles.
    static qint64 s_untitledWindowNumber;

    QMenuBar *m_menuBar = nullptr;
    QWidget *m_content = nullptr;
    int m_barHeight = 0;
    QSize m_contentMinimum;
    QSize m_contentMaximum;

    // ---- form ----

    void Layout();
    void CreateControls();
    void CreateControls0();
    // Registers the control under its name (also its objectName).
    void addControl(const QString &name, QObject *control);
    // The control under the name as the kind: NilObjectException when there
    // is none, IllegalCastException when it is of another kind.
    template <typename Control>
    Control *control(const char *name) const;
    // Connects the control's signal to the handler through the error guard.
    template <typename Control, typename Signal, typename Handler>
    void bindHandler(const char *handlerName, Control *control, Signal signal, Handler handler);
    // Binds the control's events to their handlers, in binding order.
    void bindControl(const char *name);
    // Runs the controls' Open events, in creation order.
    void openControls();

    QHash<QString, QPointer<QObject>> m_controls;
    QStringList m_controlOrder;
    // Watch the text fields for their loss of the focus; they live with the
    // fields, which outlive the window's own destructor.
    QList<QPointer<QObject>> m_focusWatchers;

    // ---- layout and configurations ----

    // ---- views: grid filling and formatting, selection and description, navigation, path popup and colours, debug ----

    // Builds the alternatives tree for that criteria matrix and selects its root.
    void buildAlternativesTree(const ZIVMatrix &criteria);
    // Shows the text in the description line as typed.
    void setDescription(const QString &text);
    // Scrolls each tree, when needed, to bring its selected node into view.
    void revealNavigationNodes();

    // ---- editing: structural edits, undo records, alternatives, goal and notes, document state and saving ----

    // finishTextEdits, then leaves no grid row selected.
    void finishPendingEdits();
    // Shows the alert and answers true when the document cannot hand out
    // that many new ids.
    bool refuseWithoutIds(qint64 count);
    // Shows the document's goal in the goal field: whole, or, when a paragraph
    // or a run of it is too long to lay out quickly, its start, read-only, the
    // document keeping the whole goal. After an edit of the user's, one undo
    // in the field takes back both. No more than `laidOut` characters are
    // shown: what Qt's layout of the field laid out within the bound, where
    // the field's text is the goal's start.
    void showGoal(bool afterEdit = false, qsizetype laidOut = std::numeric_limits<qsizetype>::max());
    // Shows a row's notes in the notes field as setNotesField does, cut short
    // as the goal is.
    void showNotes(const QString &text, bool afterEdit,
                   qsizetype laidOut = std::numeric_limits<qsizetype>::max());
    // Qt has laid the goal or notes field out past the bound that its text's
    // count keeps within: the field shows its text as it does when the count
    // passes the bound, no more of it than Qt laid out within the bound.
    void fieldLaidOutPastBound(QTextEdit *field);
    // The field shows its text in part, and Qt has laid that out past the
    // bound all the same: the field shows less of it.
    void cutShownPart(QTextEdit *field);
    // The most characters of the field's text to show, where Qt has laid it
    // out past the bound: what it laid out within the bound, where the field
    // shows its text in its own style as the window put it there; else no
    // limit, the text shown first as the count allows.
    qsizetype laidOutCap(const QTextEdit *field) const;
    // Makes the field's last edit, which left it showing `whole` in part,
    // one that the field's undo and redo take back and do again whole.
    void recordShownInPart(QTextEdit *field, const QString &whole);
    // Where the field's undo or redo leaves it showing its text whole, or in
    // part with `whole` kept.
    void shownWholeAgain(QTextEdit *field);
    void shownInPartAgain(QTextEdit *field, const QString &whole, qint64 row);
    // The goal or notes field with the focus when an edit there made its text
    // too long to edit, so that the field shows it in part, and that edit can
    // still be undone; else none.
    QTextEdit *fieldEditToUndo() const;
    // Undoes that edit, which leaves the field editable with the text from
    // before it, in the document too; false when there is none.
    bool undoFieldEdit();
    // The goal or notes field with the focus while it has an edit to redo,
    // one that showed its text in part among them; else none.
    QTextEdit *fieldEditToRedo() const;
    // Does that edit again: an edit that showed the text in part gives the
    // document the whole text back, and the field shows it in part as the
    // edit did; false when there is none.
    bool redoFieldEdit();
    // Takes a text that a paste, a drop or a redo leaves the goal or the
    // notes field too long to edit: the document gets the whole text, and the
    // field its first `shown` characters, read-only, as one edit of its own
    // that the field's undo takes back. False, the field left as it was,
    // where there is no row to hold the notes.
    bool takeTextPastBounds(QTextEdit *field, const QString &whole, qsizetype shown);
    // The notes of the selected row as the matrix holds them; "" without one.
    QString selectedRowNotes() const;

    // The most alternatives the list takes.
    static constexpr int MaxAlternatives = 50;

    // ---- synthesis and global-priorities table ----

    // Puts the table `to` in the place of `from`, hidden or shown as `from`
    // was, makes it the table on show and hands it the focus `from` had.
    void swapTables(ListBox *from, ListBox *to);

    // ---- export and footer text ----

    // Asks for the scope and the file, then exports.
    void exportCommand(const QString &formatName, const QString &fileType, const QString &proposedName,
                       const QString &separator);

    // ---- printing ----

    // The running job, for as long as printOn runs it.
    PrintData *m_pd = nullptr;
    // The running job, or NilObjectException.
    PrintData &job() const;

    // ---- menu items, events and commands ----

    // The item of that name in the window's menu bar, or none.
    QAction *menuItem(const QString &name) const;
    QAction *menuItemOfKind(const QString &name, AppMenu::ItemKind kind) const;
    // Puts the shared menus into the window's menu bar and joins the enabling.
    void installMenus();
    // The grid shows a criteria matrix that is not locked, so the row and
    // submatrix commands may act on it.
    bool canEditCurrentMatrix() const;
    // Checks the arrangement's item alone and remembers the arrangement.
    void checkConfiguration(WindowConfig config);
    // Lock All and Unlock All after their question.
    void lockAllMatrices(bool locked);

    WindowConfig m_windowConfig = WindowConfig::Both;
    // Fires once the size has held for a moment after a live resize.
    QTimer *m_resizeSettle = nullptr;
};
