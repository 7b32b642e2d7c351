#include "enhancedcheckbox.h"
#include "scripteddialogs.h"
#include "seeds.h"
#include "tabpanel.h"
#include "tst_editingfixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace EditingFixture;

// Random sequences of edits made through the window's own commands: after
// each edit an undo must give back the document's exact file text from
// before it, and a redo the text from after it. Between the two the user
// moves to another matrix, as users do, so the redo meets a window showing
// any matrix, also one the redo takes out of the document. Single cases miss
// the interplay of edits: ids handed out, rows renumbered, matrices restored
// into a hierarchy that other edits have reshaped. Every text written must
// read back as itself, and at the end the document is saved and opened in a
// new window, which must hold and export exactly what the first one did.
//
// The table runs a few seeds; BRV_RANDOM_EDIT_SEEDS runs others instead (see
// Seeds).
class TestZIVWindowRandomEdits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void undoAndRedoGiveBackExactText_data();
    void undoAndRedoGiveBackExactText();
};

namespace {

enum class Edit {
    AddRow,
    DeleteRow,
    SetJudgement,
    ClearJudgement,
    RenameRow,
    CreateSubmatrix,
    DeleteSubmatrices,
    ClearAll,
    MoveRow,
    AddAlternative,
    DeleteAlternative,
    RenameAlternative,
    MoveAlternative,
    Lock,
    Count
};

const char *editName(Edit edit)
{
    static const char *const names[] = {"add row",         "delete row",         "set judgement",
                                        "clear judgement", "rename row",         "create submatrix",
                                        "delete submatrices", "clear all",       "move row",
                                        "add alternative", "delete alternative", "rename alternative",
                                        "move alternative", "lock"};
    return names[int(edit)];
}

// The window shows a matrix its document holds.
bool showsHeldMatrix(const ZIVWindow &window)
{
    const ZIVMatrixPtr shown = window.currentMatrix();
    const auto doc = window.getDoc();
    return shown && doc->hasMatrix(shown->getId()) && doc->getMatrix(shown->getId()) == shown;
}

class Runner
{
public:
    Runner(ZIVWindow &window, quint32 seed) : m_window(window), m_random(seed) {}

    // Shows a random matrix now and then, so the edits reach submatrices and
    // alternatives matrices too.
    void wander()
    {
        if (m_random.bounded(3) != 0)
            return;
        const auto matrices = m_window.getDoc()->getMatrixList();
        m_window.moveToMatrix(matrices[m_random.bounded(int(matrices.size()))]->getId());
    }

    // Shows another matrix of the document than the one on show, if any.
    void moveElsewhere()
    {
        const qint64 shown = m_window.currentMatrix()->getId();
        std::vector<qint64> others;
        for (const ZIVMatrixPtr &matrix : m_window.getDoc()->getMatrixList())
            if (matrix->getId() != shown)
                others.push_back(matrix->getId());
        if (!others.empty())
            m_window.moveToMatrix(others[std::size_t(m_random.bounded(int(others.size())))]);
    }

    // Makes the edit if the matrix on show allows it; false when it does not.
    bool perform(Edit edit)
    {
        const ZIVMatrixPtr matrix = m_window.currentMatrix();
        const qint64 n = matrix->getRowCount();
        const bool criteria = !matrix->isAlternativeMatrix();
        const bool unlocked = !matrix->isLocked();
        ZIVGridListbox *grid = m_window.ZIVGrid();
        UnifiedListbox *list = m_window.AlternativesListbox();
        const int alternatives = list->rowCount();
        switch (edit) {
        case Edit::AddRow:
            if (!criteria || !unlocked || !matrix->canAddRow())
                return false;
            m_window.addButtonAction();
            return true;
        case Edit::DeleteRow:
            if (!criteria || !unlocked || n == 0)
                return false;
            m_dialogs.queueChoice(true);
            m_window.deleteButtonAction(m_random.bounded(int(n)), true);
            return true;
        case Edit::SetJudgement:
        case Edit::ClearJudgement: {
            if (!unlocked || n < 2)
                return false;
            const int r = m_random.bounded(int(n));
            int c = m_random.bounded(int(n) - 1);
            if (c >= r)
                ++c;
            if (edit == Edit::ClearJudgement && matrix->getValue(r, c) == 0.0)
                return false;
            const qint64 tag = edit == Edit::ClearJudgement ? 11 : 1 + m_random.bounded(9);
            grid->handleDataContextualMenu(tag, r + 1, c + 1);
            return true;
        }
        case Edit::RenameRow:
            if (!criteria || !unlocked || n == 0)
                return false;
            grid->editItem(1 + m_random.bounded(int(n)), 0);
            enterName(grid, QStringLiteral("Row"));
            grid->editItem(-1, -1);
            return true;
        case Edit::CreateSubmatrix: {
            if (!criteria || !unlocked || n == 0)
                return false;
            const int r = m_random.bounded(int(n));
            if (matrix->hasChild(r))
                return false;
            m_dialogs.queueChoice(true);
            m_window.createSubmatrix(matrix, r);
            return true;
        }
        case Edit::DeleteSubmatrices: {
            if (!criteria || !unlocked)
                return false;
            for (qint64 r = 0; r < n; ++r) {
                if (matrix->hasChild(r)) {
                    m_dialogs.queueChoice(true);
                    m_window.deleteButtonAction(r, false);
                    return true;
                }
            }
            return false;
        }
        case Edit::ClearAll:
            if (!unlocked || !matrix->hasData())
                return false;
            m_dialogs.queueChoice(true);
            m_window.clearAllValues();
            return true;
        case Edit::MoveRow: {
            if (!criteria || !unlocked || n < 2)
                return false;
            const int from = m_random.bounded(int(n));
            int to = m_random.bounded(int(n) + 1);
            if (to == from || to == from + 1)
                return false;
            m_window.selectRow(from + 1);
            grid->handleDrop(to + 1);
            return true;
        }
        case Edit::AddAlternative:
            if (alternatives >= 8)
                return false;
            m_window.AddAlternativeButton_Action(m_window.AddAlternativeButton());
            return true;
        case Edit::DeleteAlternative:
            if (alternatives == 0)
                return false;
            list->setListIndex(m_random.bounded(alternatives));
            m_dialogs.queueChoice(true);
            m_window.DeleteAlternativeButton_Action(m_window.DeleteAlternativeButton());
            return true;
        case Edit::RenameAlternative: {
            if (alternatives == 0)
                return false;
            const int row = m_random.bounded(alternatives);
            list->editCell(row, 0);
            enterName(list, QStringLiteral("Option"));
            list->closeCellEditor();
            return true;
        }
        case Edit::MoveAlternative: {
            if (alternatives < 2)
                return false;
            const int from = m_random.bounded(alternatives);
            int to = m_random.bounded(alternatives - 1);
            if (to >= from)
                ++to;
            dragAlternative(m_window, from, to);
            return true;
        }
        case Edit::Lock:
            // Every other edit fails on a locked matrix: locks stay rare.
            if (m_random.bounded(4) != 0)
                return false;
            QTest::mouseClick(m_window.LockedCheckbox(), Qt::LeftButton);
            return true;
        case Edit::Count:
            break;
        }
        return false;
    }

    Edit pick() { return Edit(m_random.bounded(int(Edit::Count))); }

private:
    // Gives the open editor of the list a new name as users do: typed,
    // emptied, or pasted from two lines.
    void enterName(ListBox *list, const QString &stem)
    {
        QLineEdit *editor = list->cellEditor();
        QVERIFY(editor);
        editor->selectAll();
        switch (m_random.bounded(4)) {
        case 0:
            QTest::keyClick(editor, Qt::Key_Backspace);
            break;
        case 1:
            QGuiApplication::clipboard()->setText(QStringLiteral("%1 %2\r\nnext line").arg(stem).arg(++m_names));
            QTest::keySequence(editor, QKeySequence::Paste);
            break;
        default:
            QTest::keyClicks(editor, QStringLiteral("%1 %2").arg(stem).arg(++m_names));
            break;
        }
    }

    ZIVWindow &m_window;
    QRandomGenerator m_random;
    ScriptedDialogs m_dialogs;
    int m_names = 0;
};

// The text read into a new document and written again; a reading that
// alerts gives the empty text.
QString readBack(const QString &text)
{
    ScriptedDialogs dialogs;
    ZIVDocument doc;
    const bool read = doc.parseData(text);
    return read && dialogs.calls().isEmpty() ? doc.getXMLData() : QString();
}

} // namespace

void TestZIVWindowRandomEdits::initTestCase()
{
    ZIVUtilities::initialize();
}

void TestZIVWindowRandomEdits::undoAndRedoGiveBackExactText_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("edits");
    const QList<quint32> seeds = Seeds::chosen("BRV_RANDOM_EDIT_SEEDS", {1u, 2u, 29u, 4711u});
    for (const quint32 seed : std::as_const(seeds))
        QTest::addRow("seed %u", seed) << seed << 300;
}

void TestZIVWindowRandomEdits::undoAndRedoGiveBackExactText()
{
    QFETCH(quint32, seed);
    QFETCH(int, edits);

    Plan plan;
    const auto window = openWindow(plan.doc);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->ItemTabPanel()->setValue(0);
    Runner runner(*window, seed);

    int made = 0;
    int tries = 0;
    while (made < edits && tries < edits * 20) {
        ++tries;
        runner.wander();
        const Edit edit = runner.pick();
        const QString before = fileText(*window);
        if (!runner.perform(edit))
            continue;
        const QString after = fileText(*window);
        if (after == before)
            continue;
        ++made;
        const QByteArray where = QByteArray("edit ") + QByteArray::number(made) + " (" + editName(edit) + ")";
        QVERIFY2(window->undo().isUndoable(), where.constData());
        QVERIFY2(window->undoEdit(), where.constData());
        QVERIFY2(fileText(*window) == before, where.constData());
        runner.moveElsewhere();
        QVERIFY2(fileText(*window) == before, where.constData());
        QVERIFY2(window->redoEdit(), where.constData());
        QVERIFY2(showsHeldMatrix(*window), where.constData());
        QVERIFY2(fileText(*window) == after, where.constData());
        QVERIFY2(readBack(after) == after, where.constData());
    }
    QCOMPARE(made, edits);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("edited.brvd"));
    window->getDoc()->setFile(path);
    QVERIFY(window->save());
    ScriptedDialogs dialogs;
    const auto reopened = openWindow(std::make_shared<ZIVDocument>(path));
    QCOMPARE(dialogs.calls().size(), 0);
    QCOMPARE(fileText(*reopened), fileText(*window));
    QCOMPARE(listNames(*reopened), listNames(*window));
    QCOMPARE(reopened->getAllExportData(QStringLiteral(",")), window->getAllExportData(QStringLiteral(",")));
    QCOMPARE(reopened->getGlobalPrioritiesExportData(QStringLiteral("\t")),
             window->getGlobalPrioritiesExportData(QStringLiteral("\t")));
}

QTEST_MAIN(TestZIVWindowRandomEdits)
#include "tst_zivwindowrandomedits.moc"
