#pragma once

#include "appmenu.h"
#include "contextmenupresenter.h"
#include "docwindowtestsupport.h"
#include "unifiedlistbox.h"
#include "zivdocument.h"
#include "zivgridlistbox.h"
#include "zivundomanager.h"
#include "zivutilitiesmodel.h"
#include "zivwindow.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <memory>
#include <optional>
#include <utility>

// Documents and window helpers for the tests of the document window's edits.
namespace EditingFixture {

using DocWindowTestSupport::addRow;
using DocWindowTestSupport::addSubmatrix;
using DocWindowTestSupport::cellCentre;
using DocWindowTestSupport::openWindow;

// Judges every pair of the matrix, differently for each seed.
inline void judge(ZIVMatrix &matrix, int seed)
{
    for (qint64 r = 0; r < matrix.getRowCount(); ++r)
        for (qint64 c = r + 1; c < matrix.getRowCount(); ++c)
            matrix.setValue(r, c, 1 + (r + 2 * c + seed) % 9);
    matrix.computeMatrix();
}

// Alternatives X, Y, Z. Main has the rows A, B, C; A has the submatrix SA
// with the rows A1 and A2; A1 has the submatrix SA1 with the row Z1. Every
// other row (A2, B, C, Z1) has an alternatives matrix. Every matrix is
// judged; A and B carry notes.
struct Plan
{
    std::shared_ptr<ZIVDocument> doc = std::make_shared<ZIVDocument>();
    ZIVMatrixPtr main;
    ZIVMatrixPtr sa;
    ZIVMatrixPtr sa1;
    ZIVMatrixPtr altA2;
    ZIVMatrixPtr altB;
    ZIVMatrixPtr altC;
    ZIVMatrixPtr altZ1;

    Plan()
    {
        doc->alternatives = {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")};
        main = doc->getMatrix(0);
        addRow(*doc, *main, QStringLiteral("A"), QStringLiteral("about A"));
        addRow(*doc, *main, QStringLiteral("B"), QStringLiteral("about B"));
        addRow(*doc, *main, QStringLiteral("C"));
        sa = addSubmatrix(*doc, *main, 0);
        altB = doc->addAlternativeMatrix(*main, 1);
        altC = doc->addAlternativeMatrix(*main, 2);
        addRow(*doc, *sa, QStringLiteral("A1"));
        addRow(*doc, *sa, QStringLiteral("A2"));
        sa1 = addSubmatrix(*doc, *sa, 0);
        altA2 = doc->addAlternativeMatrix(*sa, 1);
        addRow(*doc, *sa1, QStringLiteral("Z1"));
        altZ1 = doc->addAlternativeMatrix(*sa1, 0);
        int seed = 0;
        for (const ZIVMatrixPtr &matrix : doc->getMatrixList())
            judge(*matrix, seed++);
    }
};

// The document as its file would hold it.
inline QString fileText(const ZIVWindow &window)
{
    return window.getDoc()->getXMLData();
}

// The names the list of alternatives shows, top to bottom.
inline QStringList listNames(const ZIVWindow &window)
{
    QStringList names;
    const UnifiedListbox *list = window.AlternativesListbox();
    for (int row = 0; row < list->rowCount(); ++row)
        names << list->cellText(row, 0);
    return names;
}

// A click on a judgement cell of the grid row, which selects the row.
inline void clickGridRow(ZIVWindow &window, int row)
{
    ZIVGridListbox *grid = window.ZIVGrid();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(grid, row, 1));
}

// Types the text into the open editor of the list, as a user would.
inline void typeIntoEditor(ListBox *list, const QString &text)
{
    QLineEdit *editor = list->cellEditor();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, text);
}

// Names grid row `row` of the matrix on show through its in-place editor.
inline void renameGridRow(ZIVWindow &window, int row, const QString &name)
{
    ZIVGridListbox *grid = window.ZIVGrid();
    grid->editItem(row, 0);
    typeIntoEditor(grid, name);
    grid->editItem(-1, -1);
}

// Chooses the entry with the tag from the grid's next contextual menu, as a
// user would, without the platform's menu loop; dismisses a menu without it.
class MenuChoice : public ContextMenuPresenter
{
public:
    std::optional<qint64> tag;

    QAction *present(QMenu &menu, const QPoint &) override
    {
        const std::optional<qint64> wanted = std::exchange(tag, std::nullopt);
        for (QAction *action : menu.actions()) {
            if (!action->isSeparator() && wanted && action->data().toLongLong() == *wanted && action->isEnabled())
                return action;
        }
        return nullptr;
    }
};

// Runs the menu bar's command as a user's choice does: the enabling pass for
// the window in front, then the item; false while the item is disabled.
inline bool runCommand(const char *item)
{
    AppMenu::instance().enableMenuItems();
    QAction *action = AppMenu::instance().item(item);
    if (!action || !action->isEnabled())
        return false;
    action->trigger();
    return true;
}

// Drags alternative `from` of the list so that it ends at `to`.
inline void dragAlternative(ZIVWindow &window, int from, int to)
{
    UnifiedListbox *list = window.AlternativesListbox();
    QWidget *viewport = list->viewport();
    const int height = list->defaultRowHeight();
    const QPoint press(20, from * height + height / 2);
    // The drop gap before row `to`, or after it when moving down.
    const int gapRow = to > from ? to + 1 : to;
    const QPoint drop(20, gapRow * height + 2);
    QTest::mousePress(viewport, Qt::LeftButton, {}, press);
    QTest::mouseMove(viewport, QPoint(20, drop.y() < press.y() ? press.y() - 12 : press.y() + 12));
    QTest::mouseMove(viewport, drop);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, drop);
}

} // namespace EditingFixture
