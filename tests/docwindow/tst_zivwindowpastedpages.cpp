#include "childprocess.h"
#include "fieldheight.h"
#include "fieldlayout.h"
#include "fieldtext.h"
#include "pasteways.h"
#include "processorwatchdog.h"
#include "scripteddialogs.h"
#include "tabpanel.h"
#include "testfiles.h"
#include "textfield.h"
#include "tst_editingfixture.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMimeData>
#include <QProcess>
#include <QScopeGuard>
#include <QTextDocumentFragment>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>

#include <chrono>

using namespace EditingFixture;
using PasteWays::Data;
using PasteWays::Way;

namespace {

// Makes this executable run the one row named after it, in the process the
// test started for it, instead of starting one.
constexpr char RowSwitch[] = "--row";
bool inRowProcess = false;

// Far above what a step of a row costs in processor time, in the sanitizer
// build too: Qt's layout of the field that never ends spends it at once.
constexpr std::chrono::seconds StepBound(30);
// Far above what a whole row takes, a step that spins ending it at StepBound,
// on a loaded machine and in the sanitizer build too: a row that waits
// without end fails, and tells where it waited.
constexpr int RowBoundMs = 4 * 60 * 1000;
// A text as tall as Qt's bound takes Qt seconds to lay out, and more in the
// sanitizer build: pasting it, and showing it in part, which lays it out
// once or twice more, are steps of a few such layouts, and its rows take
// twice as long as the others.
constexpr std::chrono::seconds TallTextStepBound = 4 * StepBound;
constexpr int TallTextRowBoundMs = 2 * RowBoundMs;

// The page Qt lays a field's text out on, in pixels: a field whose text
// passes it freezes for good.
constexpr qreal QtPage = 8388607;

const QString Ellipsis(QChar(0x2026));

// The notes of the row without any, C, the ones pasted into.
constexpr int EmptyNotesRow = 3;

// A page of the test's data, as many times as asked in a row.
QString page(const QString &name, int copies)
{
    return QString::fromUtf8(TestFiles::fileBytes(QStringLiteral(BRV_TEST_DATA_DIR "/") + name)).repeated(copies);
}

// What is left of a text without its white space, its line breaks and the
// characters that stand for its pictures: the letters a paste brings, however
// its paragraphs, frames and tables come into the field.
QString lettersOf(QString text)
{
    text.removeIf([](QChar character) {
        return character.isSpace() || character == QChar::ObjectReplacementCharacter;
    });
    return text;
}

// One step of a row, from its making to its end: a step that keeps the
// window from answering ends the row's process, failing the row and naming
// the step.
class Step
{
public:
    explicit Step(const char *what, std::chrono::seconds bound = StepBound)
        : m_name(QByteArray(QTest::currentDataTag()) + ": " + what),
          m_watchdog(bound, m_name.constData(), "brevander-reader")
    {
    }

private:
    const QByteArray m_name;
    // Made last, when the name it reports is made.
    const ProcessorWatchdog m_watchdog;
};

// The field drawn and laid out to the end on one page, within Qt's page,
// every paragraph where positions do not wrap: once the window has heard
// what the field's layout told, nothing it draws is laid out past the bound.
void checkLaidOut(QTextEdit *field)
{
    QCoreApplication::processEvents();
    const FieldLayout *judged = FieldLayout::of(*field->document());
    QVERIFY(judged);
    QTRY_VERIFY(!judged->isPast());
    field->grab();
    QAbstractTextDocumentLayout *layout = field->document()->documentLayout();
    const qreal height = layout->documentSize().height();
    QVERIFY2(height > -QtPage && height < QtPage,
             qPrintable(QStringLiteral("laid out at %1 px").arg(height, 0, 'f', 0)));
    QCOMPARE(layout->pageCount(), 1);
    for (QTextBlock block = field->document()->begin(); block.isValid(); block = block.next()) {
        const QRectF rect = layout->blockBoundingRect(block);
        QVERIFY2(rect.top() > -QtPage && rect.bottom() < QtPage,
                 qPrintable(QStringLiteral("paragraph %1 laid out at %2 px")
                                .arg(block.blockNumber())
                                .arg(rect.top(), 0, 'f', 0)));
    }
}

// The field shows the letters the pastes brought whole and editable, or in
// part: read-only, the start of them, then an ellipsis.
void checkShown(const QTextEdit *field, const QString &letters)
{
    const QString text = field->toPlainText();
    if (field->isReadOnly()) {
        QVERIFY2(text.endsWith(Ellipsis), qPrintable(text.right(40)));
        QVERIFY(letters.startsWith(lettersOf(text.chopped(1))));
    } else {
        QCOMPARE(lettersOf(text), letters);
    }
}

// The window at its least width, or far wider.
void resizeWindow(ZIVWindow *window, bool narrowest)
{
    window->resize(narrowest ? window->minimumWidth() : 1900, window->height());
    QCoreApplication::processEvents();
}

// The window narrowed to its least width and widened again, the field laid
// out within Qt's page each time; `when` tells the steps of a row apart.
void narrowAndWiden(ZIVWindow *window, QTextEdit *field, const char *when)
{
    for (const bool narrowest : {true, false}) {
        const QByteArray what =
            QByteArray(narrowest ? "narrowing the window to its least width" : "widening the window") + ' ' + when;
        const Step step(what.constData());
        resizeWindow(window, narrowest);
        checkLaidOut(field);
        if (QTest::currentTestFailed())
            return;
    }
}

// The field as the user sees it: whether it takes keys, and its text.
struct Shown
{
    bool readOnly = false;
    QString text;

    bool operator==(const Shown &other) const = default;
};

Shown shownIn(const QTextEdit *field)
{
    return {field->isReadOnly(), field->toPlainText()};
}

// The window shown at its widest, the notes of the row without any shown
// and focused.
QTextEdit *focusEmptyNotes(ZIVWindow &window)
{
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return nullptr;
    resizeWindow(&window, false);
    clickGridRow(window, EmptyNotesRow);
    window.ItemTabPanel()->setValue(2);
    QTextEdit *field = window.NotesField();
    field->setFocus();
    if (!QTest::qWaitFor([field] { return QApplication::focusWidget() == field; }))
        return nullptr;
    return field->document()->isEmpty() ? field : nullptr;
}

// The height of a paragraph of the text in the field's own style, at the
// field's width.
qreal paragraphHeight(const QTextEdit *field, const QString &text)
{
    QTextDocument document;
    document.setDefaultFont(field->document()->defaultFont());
    document.setDocumentMargin(0);
    document.setTextWidth(field->viewport()->width() - 2 * field->document()->documentMargin());
    document.setPlainText(text);
    return document.documentLayout()->blockBoundingRect(document.begin()).height();
}

// Runs the current row in a process of its own, its failures reported as
// its own; how the process ended.
QString runRowProcess(int boundMs = RowBoundMs)
{
    QProcess child;
    const QString row = QStringLiteral("%1:%2").arg(QLatin1String(QTest::currentTestFunction()),
                                                    QLatin1String(QTest::currentDataTag()));
    return ChildProcess::runSelf(child, {QString::fromLatin1(RowSwitch), QStringLiteral("-silent"), row},
                                 QProcessEnvironment::systemEnvironment(), boundMs);
}

} // namespace

// Pages whose layout Qt would take past its page, or never end, pasted into
// the notes once or twice, the window then narrowed to its least width and
// widened again, the second paste undone: the window answers at every step,
// the notes show the pasted text whole or in part, and Qt lays the field out
// within its page. Each row runs in a process of its own, so that a row whose
// layout never ends fails alone, in bounded time, and the rows after it run.
class TestZIVWindowPastedPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ZIVUtilities::initialize();
        // What the pages become in the window is the point here: however
        // loaded the machine, reading them is not to run out of time, and
        // they come in styled.
        TextField::setStyledReadingTime(std::chrono::minutes(1), std::chrono::minutes(1));
    }
    void pastedPagesLeaveTheWindowAnswering_data();
    void pastedPagesLeaveTheWindowAnswering();
    void pastedPagesKeepEveryCharacter_data();
    void pastedPagesKeepEveryCharacter();
    void textsTallerThanTheBoundAreShownInPartOnce_data();
    void textsTallerThanTheBoundAreShownInPartOnce();

private:
    ScriptedDialogs m_dialogs;
};

void TestZIVWindowPastedPages::pastedPagesLeaveTheWindowAnswering_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<Way>("way");
    QTest::addColumn<int>("times");
    QTest::addColumn<qreal>("countedShare");

    const struct
    {
        const char *name;
        QString html;
        QList<std::pair<const char *, Way>> ways;
    } pages[] = {
        // Lines of a set height of 10,000 pixels, each picture wider than
        // the narrowest field on one of them and the letter after it on
        // another.
        {"pictures in tall lines", page(QStringLiteral("pictures-in-tall-lines.html"), 1),
         {{"Ctrl+V", Way::CtrlV}, {"middle click", Way::MiddleClick}}},
        // One tall line of pictures 9,000 pixels wide, carried in the page.
        {"carried pictures in a tall line", page(QStringLiteral("pictures-pasted-twice.html"), 1),
         {{"Ctrl+V", Way::CtrlV}, {"middle click", Way::MiddleClick}}},
        // Paragraphs with top margins of 10,000 pixels, then frames nested
        // one in another, each with such a margin.
        {"nested frames after wide margins", page(QStringLiteral("nested-frames-after-margins.html"), 1),
         {{"Ctrl+V", Way::CtrlV}}},
        // A frame with a top margin of 9,000 pixels holding a floating table.
        {"a floating table in a frame with a wide margin", page(QStringLiteral("frame-float-margin.html"), 1),
         {{"Ctrl+V", Way::CtrlV}}},
        {"480 floating tables in frames with wide margins", page(QStringLiteral("frame-float-margin.html"), 480),
         {{"Ctrl+V", Way::CtrlV}}},
        // Floating tables in the body rows of a table whose header rows are
        // tall: Qt moves each down by the whole header.
        {"floating tables under tall header rows", page(QStringLiteral("table-header-floats.html"), 1),
         {{"Ctrl+V", Way::CtrlV}, {"middle click", Way::MiddleClick}}},
        // Six such tables, which Qt lays out past where its positions wrap.
        {"six tables of floating tables under tall header rows", page(QStringLiteral("table-header-floats-six.html"), 1),
         {{"Ctrl+V", Way::CtrlV}}},
    };
    for (const auto &shown : pages) {
        for (const auto &[wayName, way] : shown.ways) {
            QTest::addRow("%s, %s, once", shown.name, wayName) << shown.html << way << 1 << 1.0;
            QTest::addRow("%s, %s, twice", shown.name, wayName) << shown.html << way << 2 << 1.0;
        }
    }
    // With the count made blind to nine tenths of what it counts, Qt's layout
    // alone keeps every page of the tests' data from freezing the window.
    const QDir data(QStringLiteral(BRV_TEST_DATA_DIR));
    const QStringList names = data.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        const QString html = page(name, 1);
        QTest::addRow("%s, the count blind, once", qPrintable(name)) << html << Way::CtrlV << 1 << 0.1;
        QTest::addRow("%s, the count blind, twice", qPrintable(name)) << html << Way::CtrlV << 2 << 0.1;
    }
}

// The page pasted into the notes at the window's widest, once or twice; the
// window narrowed to its least width and widened again; the second paste
// undone, and the window narrowed and widened again.
void TestZIVWindowPastedPages::pastedPagesLeaveTheWindowAnswering()
{
    QFETCH(QString, html);
    QFETCH(Way, way);
    QFETCH(int, times);
    QFETCH(qreal, countedShare);
    if (way == Way::MiddleClick && !QGuiApplication::clipboard()->supportsSelection())
        QSKIP("This platform has no selection to paste with a middle click.");
    if (!inRowProcess) {
        QCOMPARE(runRowProcess(), ChildProcess::exitedWith(0));
        return;
    }
    FieldHeight::setCountedShare(countedShare);
    // With the count blind, pages come in as the program takes them:
    // styled where reading and laying them out keeps within its time.
    if (countedShare < 1)
        TextField::setStyledReadingTime(TextField::StyledReadingTime, TextField::LeastReadingTime);

    const QString letters = lettersOf(QTextDocumentFragment::fromHtml(html).toPlainText());
    Plan plan;
    const auto window = openWindow(plan.doc);
    QTextEdit *field = focusEmptyNotes(*window);
    QVERIFY(field);
    const auto restore = qScopeGuard(&PasteWays::emptyClipboard);

    // What the field showed before each paste that changed it, the latest
    // last.
    QList<Shown> before;
    for (int paste = 1; paste <= times; ++paste) {
        const Shown was = shownIn(field);
        {
            const Step step(paste == 1 ? "the first paste" : "the second paste");
            QVERIFY(PasteWays::bringIn(field, way, Data::Markup, html));
            checkLaidOut(field);
        }
        if (QTest::currentTestFailed())
            return;
        checkShown(field, letters.repeated(paste));
        if (QTest::currentTestFailed())
            return;
        // Notes shown in part are read-only: a paste into them changes
        // nothing, and leaves nothing to undo.
        if (shownIn(field) != was)
            before.append(was);
    }
    narrowAndWiden(window.get(), field, "after the pastes");
    if (QTest::currentTestFailed())
        return;
    checkShown(field, letters.repeated(times));
    if (times < 2 || QTest::currentTestFailed())
        return;
    QVERIFY(!before.isEmpty());
    {
        const Step step("Undo after the second paste");
        QTest::keySequence(field, QKeySequence::Undo);
        checkLaidOut(field);
    }
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(field->isReadOnly(), before.last().readOnly);
    QCOMPARE(field->toPlainText(), before.last().text);
    narrowAndWiden(window.get(), field, "after the undo");
}

void TestZIVWindowPastedPages::pastedPagesKeepEveryCharacter_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<Way>("way");
    QTest::addColumn<int>("times");

    const struct
    {
        const char *name;
        const char *file;
        QList<std::pair<const char *, Way>> ways;
    } pages[] = {
        {"floating tables under tall header rows", "table-header-floats.html",
         {{"Ctrl+V", Way::CtrlV}, {"middle click", Way::MiddleClick}}},
        {"a table of floating tables under tall header rows", "table-header-floats-short.html",
         {{"Ctrl+V", Way::CtrlV}}},
        {"six tables of floating tables under tall header rows", "table-header-floats-six.html",
         {{"Ctrl+V", Way::CtrlV}}},
        {"tables of a cell spacing below none", "negative-cell-spacing.html", {{"Ctrl+V", Way::CtrlV}}},
        {"a cell spanning rows of wide spacing", "table-covered-rows.html", {{"Ctrl+V", Way::CtrlV}}},
    };
    for (const auto &shown : pages) {
        const QString html = page(QString::fromLatin1(shown.file), 1);
        for (const auto &[wayName, way] : shown.ways) {
            QTest::addRow("%s, %s, once", shown.name, wayName) << html << way << 1;
            QTest::addRow("%s, %s, twice", shown.name, wayName) << html << way << 2;
        }
    }
}

// The page pasted into the notes once or twice, then 50,000 lines after it;
// the window narrowed and widened; every edit undone and done again: the
// window answers at every step, Undo takes the notes back to none and Redo
// brings back what the edits left, and the saved file holds every character.
void TestZIVWindowPastedPages::pastedPagesKeepEveryCharacter()
{
    QFETCH(QString, html);
    QFETCH(Way, way);
    QFETCH(int, times);
    if (way == Way::MiddleClick && !QGuiApplication::clipboard()->supportsSelection())
        QSKIP("This platform has no selection to paste with a middle click.");
    if (!inRowProcess) {
        QCOMPARE(runRowProcess(), ChildProcess::exitedWith(0));
        return;
    }

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("pasted.brvd"));
    Plan plan;
    plan.doc->setFile(file);
    const auto window = openWindow(plan.doc);
    QTextEdit *field = focusEmptyNotes(*window);
    QVERIFY(field);
    const auto restore = qScopeGuard(&PasteWays::emptyClipboard);

    QString lines;
    for (int line = 0; line < 50000; ++line)
        lines += QStringLiteral("line %1\n").arg(line, 6, 10, QLatin1Char('0'));
    // Notes shown in part are read-only, and take no more.
    int taken = 0;
    for (int paste = 1; paste <= times; ++paste) {
        const Step step(paste == 1 ? "the first paste" : "the second paste");
        taken += field->isReadOnly() ? 0 : 1;
        QVERIFY(PasteWays::bringIn(field, way, Data::Markup, html));
        checkLaidOut(field);
        if (QTest::currentTestFailed())
            return;
    }
    const QString pages = lettersOf(QTextDocumentFragment::fromHtml(html).toPlainText()).repeated(taken);
    const bool takesLines = !field->isReadOnly();
    if (takesLines) {
        const Step step("pasting 50,000 lines after the pages");
        field->moveCursor(QTextCursor::End);
        QVERIFY(PasteWays::bringIn(field, Way::CtrlV, Data::Text, lines));
        checkLaidOut(field);
    }
    if (QTest::currentTestFailed())
        return;
    const QString letters = takesLines ? pages + lettersOf(lines) : pages;
    checkShown(field, letters);
    narrowAndWiden(window.get(), field, "after the pastes");
    if (QTest::currentTestFailed())
        return;
    const Shown edited = shownIn(field);

    for (int undo = 0; field->document()->isUndoAvailable(); ++undo) {
        QVERIFY2(undo < 10, "more steps to undo than edits");
        const Step step("Undo");
        QTest::keySequence(field, QKeySequence::Undo);
        checkLaidOut(field);
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(shownIn(field), Shown{});
    for (int redo = 0; field->document()->isRedoAvailable(); ++redo) {
        QVERIFY2(redo < 10, "more steps to redo than edits");
        const Step step("Redo");
        QTest::keySequence(field, QKeySequence::Redo);
        checkLaidOut(field);
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(shownIn(field), edited);
    narrowAndWiden(window.get(), field, "after the redo");
    if (QTest::currentTestFailed())
        return;

    QVERIFY(window->save());
    const ZIVDocument saved(file);
    QCOMPARE(lettersOf(saved.getMatrix(0)->getNotes(EmptyNotesRow - 1)), letters);
}

void TestZIVWindowPastedPages::textsTallerThanTheBoundAreShownInPartOnce_data()
{
    QTest::addColumn<bool>("goal");
    QTest::addColumn<QString>("around");
    QTest::addColumn<bool>("markup");
    QTest::addColumn<bool>("opened");

    // Each ideograph costs Qt's layout a look through the fallback fonts:
    // they stand in the lines around the bound only.
    const QString ideographs = QString(QChar(0x6F22)).repeated(2) + QStringLiteral(" %1");
    for (const bool goal : {true, false}) {
        const char *field = goal ? "goal" : "notes";
        QTest::addRow("short lines in the %s", field) << goal << QStringLiteral("line %1") << false << false;
        QTest::addRow("lines of ideographs in the %s", field) << goal << ideographs << false << false;
        QTest::addRow("HTML paragraphs in the %s", field) << goal << QStringLiteral("paragraph %1") << true << false;
    }
    QTest::addRow("short lines in the goal of a document opened") << true << QStringLiteral("line %1") << false << true;
}

// With the count blind to nine tenths of what it counts, a text Qt lays out
// past the bound is pasted into the goal or the notes: Qt's layout alone
// has the field show it in part, and once that part lies within the bound
// the field is left alone; one Undo takes the paste back and one Redo brings
// the same part back, and the saved file holds the whole text.
void TestZIVWindowPastedPages::textsTallerThanTheBoundAreShownInPartOnce()
{
    QFETCH(bool, goal);
    QFETCH(QString, around);
    QFETCH(bool, markup);
    QFETCH(bool, opened);
    if (!inRowProcess) {
        QCOMPARE(runRowProcess(TallTextRowBoundMs), ChildProcess::exitedWith(0));
        return;
    }
    FieldHeight::setCountedShare(0.1);
    TextField::setStyledReadingTime(TextField::StyledReadingTime, TextField::LeastReadingTime);

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("tall.brvd"));
    Plan plan;
    plan.doc->setFile(file);
    auto window = openWindow(plan.doc);
    QTextEdit *notes = focusEmptyNotes(*window);
    QVERIFY(notes);
    QTextEdit *field = goal ? window->GoalField() : notes;
    const QString before = field->toPlainText();
    const auto restore = qScopeGuard(&PasteWays::emptyClipboard);

    // Short lines nine tenths as tall as the bound, then lines around the
    // bound to a fifth again as tall, in the field's own style at its width.
    QStringList lines;
    for (const auto &[line, share] : {std::pair(QStringLiteral("line %1"), 0.9), std::pair(around, 0.3)}) {
        const qreal each = paragraphHeight(field, line.arg(lines.size()));
        const int count = int(share * FieldHeight::Most / each) + 1;
        for (int number = 0; number < count; ++number)
            lines.append(line.arg(lines.size()));
    }
    const QString whole = lines.join(QLatin1Char('\n'));
    // The field laid out to the end and drawn, which has what Qt laid out
    // judged.
    const auto laidOutAndDrawn = [&field] {
        field->document()->documentLayout()->documentSize();
        field->grab();
    };
    int changes = 0;
    if (opened) {
        const Step step("opening the document", TallTextStepBound);
        plan.doc->goal = whole;
        window = openWindow(plan.doc);
        QVERIFY(focusEmptyNotes(*window));
        field = window->GoalField();
        connect(field->document(), &QTextDocument::contentsChange, this, [&changes] { ++changes; });
    } else {
        field->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), field);
        field->selectAll();
        connect(field->document(), &QTextDocument::contentsChange, this, [&changes] { ++changes; });
        const Step step("the paste", TallTextStepBound);
        // As a page copied from a browser: its HTML, and its text for a
        // field without styles.
        auto *data = new QMimeData;
        if (markup)
            data->setHtml(QStringLiteral("<p>") + lines.join(QStringLiteral("</p><p>")) + QStringLiteral("</p>"));
        data->setText(whole);
        QGuiApplication::clipboard()->setMimeData(data);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    }
    const FieldLayout *layout = FieldLayout::of(*field->document());
    QVERIFY(layout);
    {
        const Step step("showing the text in part", TallTextStepBound);
        QTRY_VERIFY_WITH_TIMEOUT((laidOutAndDrawn(), field->isReadOnly() && !layout->isPast()), TallTextRowBoundMs / 2);
    }
    const Shown shown = shownIn(field);
    const int settled = changes;
    {
        const Step step("the text shown in part, left alone");
        for (int round = 0; round < 5; ++round) {
            QTest::qWait(100);
            laidOutAndDrawn();
        }
    }
    QCOMPARE(changes, settled);
    QCOMPARE(shownIn(field), shown);
    QVERIFY(!layout->isPast());
    QVERIFY2(shown.text.endsWith(Ellipsis), qPrintable(shown.text.right(40)));
    QVERIFY(shown.text.size() > 1);
    QVERIFY(whole.startsWith(shown.text.chopped(1)));
    QAbstractTextDocumentLayout *laidOut = field->document()->documentLayout();
    const QRectF last = laidOut->blockBoundingRect(field->document()->lastBlock());
    QVERIFY2(last.bottom() <= FieldHeight::Most, qPrintable(QString::number(last.bottom(), 'f', 0)));

    // Shown so as opened, it leaves nothing to undo.
    if (opened) {
        QVERIFY(!field->document()->isUndoAvailable());
        return;
    }
    {
        const Step step("Undo", TallTextStepBound);
        QTest::keySequence(field, QKeySequence::Undo);
        checkLaidOut(field);
    }
    QCOMPARE(shownIn(field), (Shown{false, before}));
    {
        const Step step("Redo", TallTextStepBound);
        QTest::keySequence(field, QKeySequence::Redo);
        checkLaidOut(field);
    }
    QCOMPARE(shownIn(field), shown);

    QVERIFY(window->save());
    const ZIVDocument saved(file);
    const QString kept = goal ? saved.goal : saved.getMatrix(0)->getNotes(EmptyNotesRow - 1);
    if (markup)
        QCOMPARE(lettersOf(kept), lettersOf(whole));
    else
        QCOMPARE(kept, whole);
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // As every test of the window's is run (QTEST_MAIN).
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    TestZIVWindowPastedPages test;
    if (argc > 1 && qstrcmp(argv[1], RowSwitch) == 0) {
        inRowProcess = true;
        QStringList arguments = QCoreApplication::arguments();
        arguments.removeAt(1);
        return QTest::qExec(&test, arguments);
    }
    return QTest::qExec(&test, argc, argv);
}

#include "tst_zivwindowpastedpages.moc"
