#include "fieldheight.h"
#include "fieldtext.h"
#include "generatedtext.h"
#include "linkgrid.h"
#include "onecolourpictures.h"
#include "scripteddialogs.h"
#include "spellchecker.h"
#include "spellhighlighter.h"
#include "spellmarks.h"
#include "tabpanel.h"
#include "tst_editingfixture.h"
#include "watchdog.h"
#include "wordlistspellchecker.h"
#include "zivdocument.h"
#include "zivgridlistbox.h"
#include "zivutilitiesmodel.h"
#include "zivwindow.h"
#include "zivwindowfixture.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QTextBlock>
#include <QTextFrame>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMimeData>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <chrono>
#include <memory>
#include <utility>

namespace {

// Far above what building and drawing the window takes, even on a loaded
// machine; laying out a text of millions of characters takes longer.
constexpr qint64 HangBoundMs = 20000;
// Far above what a whole case takes, in the sanitizer build on a loaded
// machine too: a field whose layout never ends fails the case.
constexpr std::chrono::minutes FreezeBound(3);
// More than any control has room for, less than the long texts.
constexpr qsizetype Shown = 100000;

const QString LongText(4 * 1024 * 1024, QLatin1Char('w'));
const QString Ellipsis(QChar(0x2026));

const QString TwoMegabytesOfProse = GeneratedText::prose(2 * 1024 * 1024);

// Main: Price (a submatrix, "Costs", below it) and Speed, each with its
// alternatives matrix; alternatives Red and Blue. One of the texts is long.
std::shared_ptr<ZIVDocument> document(const QString &where, const QString &longText = LongText)
{
    auto doc = std::make_shared<ZIVDocument>();
    doc->goal = where == QLatin1String("goal") ? longText : QStringLiteral("Choose a car");
    doc->alternatives = {QStringLiteral("Red"), QStringLiteral("Blue")};
    ZIVMatrix &main = *doc->getMatrix(0);
    const QString notes = where == QLatin1String("notes") ? longText : QStringLiteral("per unit");
    main.addItem(where == QLatin1String("row name") ? longText : QStringLiteral("Price"), doc->getNewID(), notes);
    main.addItem(QStringLiteral("Speed"), doc->getNewID(), QString());
    doc->addAlternativeMatrix(main, 1);
    const qint64 id = doc->getNewID();
    auto costs = std::make_shared<ZIVMatrix>(doc.get(), id, 0, 0,
                                             where == QLatin1String("submatrix name") ? longText : QStringLiteral("Costs"));
    doc->addMatrix(id, costs);
    main.setChild(id, 0);
    costs->addItem(QStringLiteral("Fuel"), doc->getNewID(), QString());
    doc->addAlternativeMatrix(*costs, 0);
    return doc;
}

// The page Qt lays a field's text out on, in pixels: a field whose text
// passes it freezes for good.
constexpr qreal QtPage = 8388607;

// The characters a field shows of a text too tall for it, as its count
// finds them in the field's font and at its narrowest width.
constexpr qsizetype AsCounted = -2;

// A row for the goal field and one for the notes field.
void addFieldRows()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("goal") << QStringLiteral("goal");
    QTest::newRow("notes") << QStringLiteral("notes");
}

// The window's goal field, or, for the notes, its notes field showing the
// notes of Price, on show.
QTextEdit *showField(ZIVWindow *window, const QString &where)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return nullptr;
    if (where == QLatin1String("goal"))
        return window->GoalField();
    window->selectRow(1);
    window->ItemTabPanel()->setValue(2);
    return window->NotesField();
}

// The window active and its field taking the keys, as once the user has
// clicked into it; false when the window never becomes active.
bool focusField(ZIVWindow *window, QTextEdit *field)
{
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return false;
    field->setFocus();
    return true;
}

// The goal or the notes of Price as the document holds them, once the user
// has moved on to another row.
QString storedText(ZIVWindow *window, const QString &where)
{
    if (where == QLatin1String("goal"))
        return window->getDoc()->goal;
    EditingFixture::clickGridRow(*window, 2);
    return window->getDoc()->getMatrix(0)->getNotes(0);
}

// The goal or the notes of Price, as a reopened document shows them.
struct FieldState
{
    bool readOnly = false;
    QString text;
};

FieldState stateOf(const QTextEdit *field)
{
    return {field->isReadOnly(), field->toPlainText()};
}

// Data dropped on the middle of the field, as a drag from elsewhere ends.
void dropData(QTextEdit *field, const QMimeData &data)
{
    QWidget *target = field->viewport();
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &dropped);
}

// The text dropped on the middle of the field, as a drag from elsewhere ends.
void drop(QTextEdit *field, const QString &text)
{
    QMimeData data;
    data.setText(text);
    dropData(field, data);
}

// The window at its least width, or far wider.
void resizeWindow(ZIVWindow *window, bool narrowest)
{
    window->resize(narrowest ? window->minimumWidth() : 1900, window->height());
    QCoreApplication::processEvents();
}

// A fixture's text, as the test's data holds it.
QString fixture(const QString &name)
{
    QFile file(QStringLiteral(BRV_TEST_DATA_DIR "/") + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Rows of one table whose cells are all covered by a cell spanning them,
// its spacing and borders of 10,000 pixels.
QString coveredRows(int rows)
{
    return QStringLiteral("<table cellspacing=10000 border=10000><tr><td rowspan=%1>x</td></tr>%2</table>")
        .arg(rows)
        .arg(QStringLiteral("<tr></tr>").repeated(rows - 1));
}

// Whether the field's text holds a picture floating beside it.
bool holdsFloatingPicture(const QTextEdit *field)
{
    for (QTextBlock block = field->document()->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            // Qt floats a picture by the position of the object it gives it.
            const QTextObject *object = format.isImageFormat() ? field->document()->objectForFormat(format) : nullptr;
            if (object && object->format().toFrameFormat().position() != QTextFrameFormat::InFlow)
                return true;
        }
    }
    return false;
}

// The field laid out whole, within Qt's page, and taking keys where it can.
void checkFieldGoesOn(QTextEdit *field)
{
    field->grab();
    QVERIFY(field->document()->documentLayout()->documentSize().height() < QtPage);
    QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
    field->grab();
    if (!field->isReadOnly()) {
        QTest::keyClicks(field, QStringLiteral("z"));
        QVERIFY(field->toPlainText().endsWith(u'z'));
        QVERIFY(field->document()->documentLayout()->documentSize().height() < QtPage);
    }
}

} // namespace

// Names, the goal and notes of millions of characters: the document keeps
// them whole, the window shows what fits and stays quick.
class TestZIVWindowLongTexts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ZIVUtilities::initialize(); }
    void windowShowsWhatFits_data();
    void windowShowsWhatFits();
    void longGoalIsKeptWhole();
    void longNotesAreKeptWhole();
    void longProseIsShownWholeAndEditable_data();
    void longProseIsShownWholeAndEditable();
    void longProseIsSpellCheckedWhole_data();
    void longProseIsSpellCheckedWhole();
    void textTooLongToLayOutIsShownInPart_data();
    void textTooLongToLayOutIsShownInPart();
    void editedTextIsShownAsWhenReopened_data();
    void editedTextIsShownAsWhenReopened();
    void linesAfterATallParagraphKeepTheFieldGoing_data();
    void linesAfterATallParagraphKeepTheFieldGoing();
    void pasteShownInPartIsRedone_data();
    void pasteShownInPartIsRedone();
    void pastesAreUndoneAndRedoneToTheStart_data();
    void pastesAreUndoneAndRedoneToTheStart();
    void narrowestFieldIsCounted_data() { addFieldRows(); }
    void narrowestFieldIsCounted();
    void tallTextsNeverFreezeTheWindow_data();
    void tallTextsNeverFreezeTheWindow();
    void floatAtTheEndOfLongNotesKeepsThemEditable();

private:
    // A window on the document with the text where given, saved to the file
    // where one is given, with its field there on show; no field when the
    // window never shows.
    std::pair<ZIVWindow *, QTextEdit *> openField(const QString &where, const QString &text,
                                                   const QString &file = QString());

    WindowFixture m_windows;
    ScriptedDialogs m_dialogs;
};

std::pair<ZIVWindow *, QTextEdit *> TestZIVWindowLongTexts::openField(const QString &where, const QString &text,
                                                                      const QString &file)
{
    auto doc = document(where, text);
    if (!file.isEmpty())
        doc->setFile(file);
    ZIVWindow *window = m_windows.open(doc);
    return {window, showField(window, where)};
}

void TestZIVWindowLongTexts::windowShowsWhatFits_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("row name") << QStringLiteral("row name");
    QTest::newRow("submatrix name") << QStringLiteral("submatrix name");
    QTest::newRow("goal") << QStringLiteral("goal");
    QTest::newRow("notes") << QStringLiteral("notes");
}

void TestZIVWindowLongTexts::windowShowsWhatFits()
{
    QFETCH(QString, where);
    QElapsedTimer clock;
    clock.start();
    ZIVWindow *window = m_windows.open(document(where));
    window->show();
    window->selectRow(1);
    window->grab();
    window->updateDisplayWithContents(1, 0);
    window->moveToMatrix(window->currentMatrix()->getChild(0));
    window->grab();
    QVERIFY2(clock.elapsed() < HangBoundMs, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));

    window->moveToMatrix(0);
    window->selectRow(1);
    window->updateDisplayWithContents(1, 0);
    const QLabel *line = window->DisplayField();
    QVERIFY(line->text().size() < Shown);
    QVERIFY(line->fontMetrics().horizontalAdvance(line->text()) <= line->contentsRect().width());
    if (where == QLatin1String("row name")) {
        QVERIFY(line->text().endsWith(Ellipsis));
        QVERIFY(LongText.startsWith(line->text().chopped(1)));
    }
    QVERIFY(window->GoalField()->toPlainText().size() <= Shown);
    QVERIFY(window->NotesField()->toPlainText().size() <= Shown);

    window->moveToMatrix(window->currentMatrix()->getChild(0));
    const QComboBox *path = window->PathPopupMenu();
    QCOMPARE(path->count(), 2);
    for (int i = 0; i < path->count(); ++i)
        QVERIFY(path->fontMetrics().horizontalAdvance(path->itemText(i)) <= window->width());
    QCOMPARE(path->itemText(0).endsWith(Ellipsis), where == QLatin1String("submatrix name"));
    QCOMPARE(path->itemData(0).toLongLong(), window->currentMatrix()->getId());

    // Nothing of the texts is lost to the controls.
    const ZIVMatrix &main = *window->getDoc()->getMatrix(0);
    const QString written = window->getDoc()->getXMLData();
    ZIVDocument again;
    QVERIFY(again.parseData(written));
    QCOMPARE(again.goal.size(), window->getDoc()->goal.size());
    QCOMPARE(again.getMatrix(0)->getName(0), main.getName(0));
    QCOMPARE(again.getMatrix(0)->getNotes(0), main.getNotes(0));
    QCOMPARE(again.getMatrix(main.getChild(0))->getMatrixName(),
             window->getDoc()->getMatrix(main.getChild(0))->getMatrixName());
    QCOMPARE(m_dialogs.count(ScriptedDialogs::Kind::Error), 0);
}

// The goal field shows the start of a goal too long to lay out, read-only;
// the document keeps the whole goal and saves it whole.
void TestZIVWindowLongTexts::longGoalIsKeptWhole()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("long goal.brvd"));
    auto doc = document(QStringLiteral("goal"));
    doc->setFile(file);
    ZIVWindow *window = m_windows.open(doc);
    QTextEdit *field = window->GoalField();
    QVERIFY(field->isReadOnly());
    QVERIFY(field->toPlainText().endsWith(Ellipsis));
    QVERIFY(LongText.startsWith(field->toPlainText().chopped(1)));

    field->setFocus();
    field->clearFocus();
    QVERIFY(window->save());
    QCOMPARE(ZIVDocument(file).goal, LongText);

    // A goal of ordinary length is edited as ever.
    window->getDoc()->goal = QStringLiteral("Choose a bike");
    window->loadDocument();
    QVERIFY(!field->isReadOnly());
    field->setPlainText(QStringLiteral("Choose a boat"));
    QCOMPARE(window->getDoc()->goal, QStringLiteral("Choose a boat"));
}

// The notes field shows the start of notes too long to lay out, read-only;
// moving on from the row leaves its notes whole.
void TestZIVWindowLongTexts::longNotesAreKeptWhole()
{
    ZIVWindow *window = m_windows.open(document(QStringLiteral("notes")));
    window->show();
    window->selectRow(1);
    QTextEdit *field = window->NotesField();
    QVERIFY(field->isReadOnly());
    QVERIFY(field->toPlainText().endsWith(Ellipsis));
    window->updateButtonStates();
    QVERIFY(field->isReadOnly());

    window->selectRow(2);
    QVERIFY(!field->isReadOnly());
    QCOMPARE(window->getDoc()->getMatrix(0)->getNotes(0), LongText);
    window->selectRow(1);
    window->storeNotes(0);
    QCOMPARE(window->getDoc()->getMatrix(0)->getNotes(0), LongText);
}

void TestZIVWindowLongTexts::longProseIsShownWholeAndEditable_data()
{
    addFieldRows();
}

// Prose as a person writes or pastes it, megabytes of it, is shown whole and
// takes what is typed anywhere in it.
void TestZIVWindowLongTexts::longProseIsShownWholeAndEditable()
{
    QFETCH(QString, where);
    const auto [window, field] = openField(where, TwoMegabytesOfProse);
    QVERIFY(field);
    QVERIFY(!field->isReadOnly());
    QCOMPARE(field->toPlainText(), TwoMegabytesOfProse);

    QString typed = TwoMegabytesOfProse;
    for (const qsizetype at : {typed.size(), typed.size() / 2, qsizetype(0)}) {
        QTextCursor cursor(field->document());
        cursor.setPosition(int(at));
        field->setTextCursor(cursor);
        QTest::keyClicks(field, QStringLiteral("Typed "));
        typed.insert(at, QStringLiteral("Typed "));
    }
    QTest::keyClick(field, Qt::Key_Delete);
    typed.remove(6, 1);
    QCOMPARE(field->toPlainText(), typed);
    QVERIFY(window->isWindowModified());
    QCOMPARE(storedText(window, where), typed);
}

void TestZIVWindowLongTexts::longProseIsSpellCheckedWhole_data()
{
    addFieldRows();
}

// Misspelt words are marked all through megabytes of prose: a piece at a time
// while the program waits for the user, and at once where the user types.
void TestZIVWindowLongTexts::longProseIsSpellCheckedWhole()
{
    QFETCH(QString, where);
    SpellChecker::setShared(std::make_shared<WordListSpellChecker>(GeneratedText::proseWords()));
    const auto forget = qScopeGuard([] { SpellChecker::setShared(nullptr); });
    QString text = TwoMegabytesOfProse;
    text.insert(text.indexOf(QLatin1Char('\n'), text.size() / 2) + 1, QStringLiteral("Nwe "));
    text = QStringLiteral("Gaol ") + text + QStringLiteral(" abuot");

    const auto [window, field] = openField(where, text);
    QVERIFY(field);
    const SpellHighlighter *spelling = SpellHighlighter::of(field);
    QVERIFY(spelling);
    // The user types in a turn of the event loop of their own.
    QCoreApplication::processEvents();
    QVERIFY(spelling->hasPendingParagraphs());
    QStringList marked = SpellMarks::markedWords(field->document());
    QCOMPARE(marked.value(0), QStringLiteral("Gaol"));
    QVERIFY(!marked.contains(QStringLiteral("abuot")));

    QTextCursor cursor(field->document());
    cursor.setPosition(field->document()->characterCount() - 1);
    field->setTextCursor(cursor);
    QTest::keyClicks(field, QStringLiteral(" tpyed"));
    QVERIFY(spelling->hasPendingParagraphs());
    marked = SpellMarks::markedWords(field->document());
    QCOMPARE(marked.mid(marked.size() - 2), (QStringList{"abuot", "tpyed"}));

    QTRY_VERIFY_WITH_TIMEOUT(!spelling->hasPendingParagraphs(), 120000);
    QCOMPARE(SpellMarks::markedWords(field->document()), (QStringList{"Gaol", "Nwe", "abuot", "tpyed"}));
}

void TestZIVWindowLongTexts::textTooLongToLayOutIsShownInPart_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("text");
    // The characters the field shows before its ellipsis.
    QTest::addColumn<qsizetype>("shown");

    const QString before = GeneratedText::prose(300000) + QLatin1Char('\n');
    const QString after = QLatin1Char(' ') + GeneratedText::prose(5000);
    const QString data = before + GeneratedText::unbroken(1024 * 1024) + after;
    const qsizetype dataShown = before.size() + FieldText::LongestUnbrokenRun;
    QString paragraph = GeneratedText::prose(2 * FieldText::LongestParagraph);
    paragraph.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const qsizetype paragraphShown = before.size() + FieldText::LongestParagraph;
    // Some 8.7 million pixels of lines, past the page Qt lays a field out on.
    const QString log = GeneratedText::manyLines();
    for (const char *where : {"goal", "notes"}) {
        QTest::addRow("%s, pasted data", where) << where << data << dataShown;
        QTest::addRow("%s, a log of 620,000 lines", where) << where << log << AsCounted;
        QTest::addRow("%s, endless paragraph", where) << where << before + paragraph + after << paragraphShown;
    }
}

// A text with a run that gives no place to break a line, a paragraph, or
// lines, more than a field can lay out quickly, or at all, is shown up to
// there, read-only; the document keeps it whole.
void TestZIVWindowLongTexts::textTooLongToLayOutIsShownInPart()
{
    QFETCH(QString, where);
    QFETCH(QString, text);
    QFETCH(qsizetype, shown);
    const Watchdog watchdog(FreezeBound, QTest::currentDataTag());
    const auto [window, field] = openField(where, text);
    QVERIFY(field);
    if (shown == AsCounted)
        shown = FieldText::showableLength(text, *field->document());
    QVERIFY(field->isReadOnly());
    QCOMPARE(field->toPlainText(), text.left(shown) + Ellipsis);
    QTest::keyClicks(field, QStringLiteral("Typed"));
    QCOMPARE(field->toPlainText().size(), shown + 1);
    QCOMPARE(storedText(window, where), text);
}

void TestZIVWindowLongTexts::editedTextIsShownAsWhenReopened_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("text");
    // The characters the field shows before its ellipsis; -1 when it shows
    // the whole text.
    QTest::addColumn<qsizetype>("shown");

    // Every text ends in a letter, typed last.
    const QString lead = GeneratedText::prose(3000) + QLatin1Char('\n');
    const auto paragraph = [](qsizetype length) {
        QString text = GeneratedText::prose(length - 1);
        return text.replace(QLatin1Char('\n'), QLatin1Char(' ')) + QLatin1Char('x');
    };
    const qsizetype run = FieldText::LongestUnbrokenRun;
    const qsizetype longest = FieldText::LongestParagraph;
    const struct
    {
        const char *name;
        QString text;
        qsizetype shown;
        // Whether the text but its last character can be edited, and so typed.
        bool typed;
    } texts[] = {
        {"paragraph at its bound", lead + paragraph(longest), -1, true},
        {"paragraph past its bound", lead + paragraph(longest + 1), lead.size() + longest, true},
        {"run at its bound", lead + GeneratedText::unbroken(run - 1) + QLatin1Char('x'), -1, true},
        {"run past its bound", lead + GeneratedText::unbroken(run) + QLatin1Char('x'), lead.size() + run, true},
        {"long prose", GeneratedText::prose(300000) + QLatin1Char('x'), -1, true},
        // Laid out whole, it would hold the test up for minutes.
        {"4 MB of data", lead + GeneratedText::unbroken(4 * 1024 * 1024) + QLatin1Char('x'), lead.size() + run,
         false},
    };
    // Lines past the page Qt lays a field out on: laid out after a paste,
    // they would freeze the window for good.
    const QString log = GeneratedText::manyLines();
    for (const char *way : {"pasted", "dropped", "pasted, undone"})
        QTest::addRow("notes, a log of 620,000 lines, %s", way)
            << QStringLiteral("notes") << way << log << AsCounted;
    for (const char *where : {"goal", "notes"}) {
        for (const auto &text : texts) {
            for (const char *way : {"typed", "pasted", "dropped", "typed, undone", "pasted, undone"}) {
                if (text.typed || !QByteArray(way).startsWith("typed"))
                    QTest::addRow("%s, %s, %s", where, text.name, way) << where << way << text.text << text.shown;
            }
        }
    }
}

// However the goal or notes come to be too long to edit in the field, by
// typing the last character, a paste or a drop, the field shows them in part
// and read-only at once, as after saving and reopening; the document keeps
// them whole. Undo brings back the editable text from before.
void TestZIVWindowLongTexts::editedTextIsShownAsWhenReopened()
{
    QFETCH(QString, where);
    QFETCH(QString, way);
    QFETCH(QString, text);
    QFETCH(qsizetype, shown);
    const Watchdog watchdog(FreezeBound, QTest::currentDataTag());
    const bool typed = way.startsWith(QLatin1String("typed"));
    const bool undone = way.endsWith(QLatin1String("undone"));
    const QString before = typed ? text.chopped(1) : QString();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("edited.brvd"));
    const auto [window, field] = openField(where, before, file);
    QVERIFY(field);
    QVERIFY(!field->isReadOnly());
    QVERIFY(focusField(window, field));

    if (typed) {
        field->moveCursor(QTextCursor::End);
        QTest::keyClicks(field, text.right(1));
    } else if (way.startsWith(QLatin1String("pasted"))) {
        QGuiApplication::clipboard()->setText(text);
        QTest::keySequence(field, QKeySequence::Paste);
    } else {
        drop(field, text);
    }
    QVERIFY(window->isWindowModified());
    if (shown == AsCounted)
        shown = FieldText::showableLength(text, *field->document());
    if (where == QLatin1String("goal"))
        QCOMPARE(window->getDoc()->goal, text);
    QCOMPARE(field->isReadOnly(), shown >= 0);
    QCOMPARE(field->toPlainText(), shown < 0 ? text : text.left(shown) + Ellipsis);

    const QString kept = undone ? before : text;
    if (undone) {
        QTest::keySequence(field, QKeySequence::Undo);
        QVERIFY(!field->isReadOnly());
        QCOMPARE(field->toPlainText(), before);
        // The field goes on taking keys.
        field->moveCursor(QTextCursor::Start);
        QTest::keyClicks(field, QStringLiteral("y"));
        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(field->toPlainText(), before);
    }
    const FieldState edited = stateOf(field);
    QCOMPARE(storedText(window, where), kept);

    QVERIFY(window->save());
    QCOMPARE(m_dialogs.count(ScriptedDialogs::Kind::Error), 0);
    ZIVWindow *reopened = m_windows.open(std::make_shared<ZIVDocument>(file));
    QTextEdit *again = showField(reopened, where);
    QVERIFY(again);
    const FieldState shownAgain = stateOf(again);
    QCOMPARE(shownAgain.readOnly, edited.readOnly);
    QCOMPARE(shownAgain.text, edited.text);
    QCOMPARE(storedText(reopened, where), kept);
    // Only the window of the next row may take the keys.
    delete reopened;
    delete window;
}

void TestZIVWindowLongTexts::linesAfterATallParagraphKeepTheFieldGoing_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("lines");

    const QString margins = QStringLiteral("<p style=\"margin-top:10000px; margin-bottom:10000px\">tall</p>");
    const QString font = QStringLiteral("<p><span style=\"font-size:1000px\">tall</span></p>");
    // The notes take styles; the goal takes text only.
    const QString where = QStringLiteral("notes");
    // Within the lines a field shows whole, but not at the paragraph's size,
    // which the pasted lines take on.
    QTest::newRow("2,000 lines after wide margins") << where << margins << 2000;
    QTest::newRow("12,000 lines after a large font") << where << font << 12000;
    // Past the lines a field shows whole, the part shown as well.
    QTest::newRow("620,000 lines after wide margins") << where << margins << 620000;
}

// Lines pasted into a paragraph styled large take on its style; however many
// they are, the field goes on showing them and taking keys, and the document
// keeps them whole.
void TestZIVWindowLongTexts::linesAfterATallParagraphKeepTheFieldGoing()
{
    QFETCH(QString, where);
    QFETCH(QString, html);
    QFETCH(int, lines);
    const Watchdog watchdog(FreezeBound, QTest::currentDataTag());
    const auto [window, field] = openField(where, QString());
    QVERIFY(field);
    QVERIFY(focusField(window, field));
    auto *styled = new QMimeData;
    styled->setHtml(html);
    QGuiApplication::clipboard()->setMimeData(styled);
    QTest::keySequence(field, QKeySequence::Paste);
    QVERIFY(field->toPlainText().contains(QStringLiteral("tall")));
    // Into the styled paragraph, from its start.
    field->moveCursor(QTextCursor::Start);
    QString text;
    for (int line = 0; line < lines; ++line)
        text += QString::number(line) + QLatin1Char('\n');
    QGuiApplication::clipboard()->setText(text);
    QTest::keySequence(field, QKeySequence::Paste);
    field->grab();
    QVERIFY(field->toPlainText().startsWith(QStringLiteral("0\n1\n")));
    QVERIFY(field->document()->documentLayout()->documentSize().height() < QtPage);
    if (!field->isReadOnly()) {
        field->moveCursor(QTextCursor::End);
        QTest::keyClicks(field, QStringLiteral("z"));
        QVERIFY(field->toPlainText().endsWith(QStringLiteral("tallz")));
    }
    QCOMPARE(storedText(window, where), text + (field->isReadOnly() ? QStringLiteral("tall") : QStringLiteral("tallz")));
    delete window;
}

void TestZIVWindowLongTexts::pasteShownInPartIsRedone_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("text");
    // "keys" for the platform's undo and redo keys in the field, "menu" for
    // the Edit menu's items.
    QTest::addColumn<QString>("way");

    const QString log = GeneratedText::manyLines();
    QString paragraph = GeneratedText::prose(120000);
    paragraph.replace(QLatin1Char('\n'), QLatin1Char(' '));
    for (const char *where : {"goal", "notes"}) {
        for (const char *way : {"keys", "menu"}) {
            QTest::addRow("%s, a log of 620,000 lines, %s", where, way) << where << log << way;
            QTest::addRow("%s, a paragraph of 120,000 characters, %s", where, way) << where << paragraph << way;
        }
    }
}

// A paste that leaves the goal or the notes shown in part is undone and done
// again, as often as the user likes: Redo brings the whole text back to the
// document, shown in part again, and Undo takes it back; the file keeps the
// text the last step left.
void TestZIVWindowLongTexts::pasteShownInPartIsRedone()
{
    QFETCH(QString, where);
    QFETCH(QString, text);
    QFETCH(QString, way);
    const Watchdog watchdog(FreezeBound, QTest::currentDataTag());
    const QString before = QStringLiteral("Before ");
    const QString whole = before + text;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("redone.brvd"));
    const auto [window, field] = openField(where, before, file);
    QVERIFY(field);
    const qsizetype shown = FieldText::showableLength(whole, *field->document());
    QVERIFY(shown < whole.size());
    const QString excerpt = whole.left(shown) + Ellipsis;
    QVERIFY(focusField(window, field));
    field->moveCursor(QTextCursor::End);
    QGuiApplication::clipboard()->setText(text);
    QTest::keySequence(field, QKeySequence::Paste);
    QVERIFY(field->isReadOnly());
    QCOMPARE(field->toPlainText(), excerpt);

    // What the document holds, without moving on from the row.
    const auto held = [&] {
        return where == QLatin1String("goal") ? window->getDoc()->goal : window->getDoc()->getMatrix(0)->getNotes(0);
    };
    QCOMPARE(held(), whole);
    // The user takes a step once the menu shows it; false when it does not.
    const auto step = [&](QAction *item, QKeySequence::StandardKey key) {
        if (!QTest::qWaitFor([item] { return item->isEnabled(); }))
            return false;
        if (way == QLatin1String("keys"))
            QTest::keySequence(field, key);
        else
            item->trigger();
        return true;
    };
    for (int round = 0; round < 2; ++round) {
        QVERIFY(step(window->EditUndo(), QKeySequence::Undo));
        QVERIFY(!field->isReadOnly());
        QCOMPARE(field->toPlainText(), before);
        QCOMPARE(held(), before);
        QVERIFY(step(window->EditRedo(), QKeySequence::Redo));
        QVERIFY(field->isReadOnly());
        QCOMPARE(field->toPlainText(), excerpt);
        QCOMPARE(held(), whole);
    }

    QVERIFY(window->save());
    QCOMPARE(m_dialogs.count(ScriptedDialogs::Kind::Error), 0);
    const ZIVDocument saved(file);
    QCOMPARE(where == QLatin1String("goal") ? saved.goal : saved.getMatrix(0)->getNotes(0), whole);
    // The text stays in part, and its paste can still be undone.
    QVERIFY(field->isReadOnly());
    QVERIFY(step(window->EditUndo(), QKeySequence::Undo));
    QCOMPARE(held(), before);
    // Once the user edits the text from before, there is nothing to redo.
    field->moveCursor(QTextCursor::End);
    QTest::keyClicks(field, QStringLiteral("x"));
    QVERIFY(!window->redoEdit());
    QCOMPARE(held(), before + QLatin1Char('x'));
    delete window;
}

void TestZIVWindowLongTexts::pastesAreUndoneAndRedoneToTheStart_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("pastes");
    for (const char *where : {"goal", "notes"}) {
        for (const int pastes : {2, 3, 4})
            QTest::addRow("%s, %d pastes", where, pastes) << where << pastes;
    }
}

// Pastes of lines into the goal or the notes, the last taking the field past
// the bound, each undone to the start and done again: every Undo gives back
// the text from before its paste, every Redo the text after it, shown in
// part after the last, and the saved file keeps the whole text.
void TestZIVWindowLongTexts::pastesAreUndoneAndRedoneToTheStart()
{
    QFETCH(QString, where);
    QFETCH(int, pastes);
    const Watchdog watchdog(FreezeBound, QTest::currentDataTag());
    // The count made stricter, so that a few thousand lines take the field
    // past the bound: what is undone and redone is the point here.
    FieldHeight::setCountedShare(20);
    const auto restore = qScopeGuard([] { FieldHeight::setCountedShare(1); });
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pastes.brvd"));
    const auto [window, field] = openField(where, QString(), file);
    QVERIFY(field);
    QVERIFY(focusField(window, field));
    // As many lines to a paste as take the field past the bound only with
    // the last paste, in the field's fonts.
    QString many;
    for (int line = 0; line < 200000; ++line)
        many += QStringLiteral("line %1\n").arg(line, 6, 10, QLatin1Char('0'));
    const qsizetype lineLength = 12;
    const qsizetype fitting = FieldText::showableLength(many, *field->document()) / lineLength;
    QVERIFY(fitting < 200000 / 4);
    const qsizetype perPaste = qsizetype(std::ceil(qreal(fitting) / (pastes - 0.5)));
    // What the document holds: typed notes reach their row when the user
    // moves on, notes shown in part at once.
    const auto held = [&] {
        if (where == QLatin1String("goal"))
            return window->getDoc()->goal;
        return field->isReadOnly() ? window->getDoc()->getMatrix(0)->getNotes(0)
                                   : FieldText::text(*field->document());
    };
    // What the document and the field held after each paste, the start first.
    QList<std::pair<QString, QString>> states{{held(), field->toPlainText()}};
    for (int paste = 0; paste < pastes; ++paste) {
        QVERIFY(!field->isReadOnly());
        field->moveCursor(QTextCursor::End);
        QGuiApplication::clipboard()->setText(many.mid(paste * perPaste * lineLength, perPaste * lineLength));
        QTest::keySequence(field, QKeySequence::Paste);
        QCOMPARE(field->isReadOnly(), paste == pastes - 1);
        states.append({held(), field->toPlainText()});
    }
    QCOMPARE(held(), many.left(pastes * perPaste * lineLength));
    for (int round = 0; round < 2; ++round) {
        for (int step = pastes - 1; step >= 0; --step) {
            QTest::keySequence(field, QKeySequence::Undo);
            QCOMPARE(held(), states.at(step).first);
            QCOMPARE(field->toPlainText(), states.at(step).second);
            QVERIFY(!field->isReadOnly());
        }
        for (int step = 1; step <= pastes; ++step) {
            QTest::keySequence(field, QKeySequence::Redo);
            QCOMPARE(held(), states.at(step).first);
            QCOMPARE(field->toPlainText(), states.at(step).second);
            QCOMPARE(field->isReadOnly(), step == pastes);
        }
    }
    QVERIFY(window->save());
    const ZIVDocument saved(file);
    QCOMPARE(where == QLatin1String("goal") ? saved.goal : saved.getMatrix(0)->getNotes(0), states.last().first);
    delete window;
}

// The width the fields count their text at is never more than the room the
// field's text has in a window at its least width.
void TestZIVWindowLongTexts::narrowestFieldIsCounted()
{
    QFETCH(QString, where);
    const auto [window, field] = openField(where, QStringLiteral("text"));
    QVERIFY(field);
    resizeWindow(window, true);
    const qreal room = field->viewport()->width() - 2 * field->document()->documentMargin();
    QVERIFY2(FieldHeight::narrowestWidth(*field->document()) <= room,
             qPrintable(QStringLiteral("%1 > %2 (field %3, window %4)").arg(FieldHeight::narrowestWidth(*field->document())).arg(room).arg(field->width()).arg(window->width())));
    QVERIFY(FieldHeight::narrowestWidth(*field->document()) > room / 2);
    delete window;
}

void TestZIVWindowLongTexts::tallTextsNeverFreezeTheWindow_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");

    const QString lines = (QStringLiteral("x") + QChar(QChar::LineSeparator)).repeated(20000).chopped(1);
    const QString separated = (lines + QLatin1Char('\n')).repeated(29) + lines;
    const QString nested =
        QStringLiteral("<table border=10000 cellpadding=10000 cellspacing=10000><tr><td>%1</td></tr></table>");
    const QString tallPicture = OneColourPictures::carried(QSize(1, 10000), qRgb(0, 0, 0));
    const struct
    {
        const char *name;
        QString html;
    } shapes[] = {
        {"900 pictures given 9,999 pixels' height, each a paragraph",
         QStringLiteral("<p><img src=x width=100 height=9999></p>").repeated(900)},
        {"900 pictures of 9,999 by 9,999 pixels", QStringLiteral("<img src=x width=9999 height=9999>").repeated(900)},
        {"900 carried pictures of 1 by 10,000 pixels, no size given",
         QStringLiteral("<p><img src=\"%1\"></p>").arg(tallPicture).repeated(900)},
        {"300 tables nested three deep, bordered, padded and spaced by 10,000 pixels",
         nested.arg(nested.arg(nested.arg(QStringLiteral("x")))).repeated(300)},
        {"a picture beside a long run", QStringLiteral("<p>%1<img src=\"%2\" width=50></p>")
                                            .arg(QString(7000, QLatin1Char('w')), tallPicture)},
    };
    // A cell spanning 274 rows that hold no cell of their own, spacing and
    // borders of 10,000 pixels, then paragraphs with wide margins.
    const QString covered = fixture(QStringLiteral("table-covered-rows.html"));
    for (const char *where : {"goal", "notes"}) {
        for (const char *way : {"pasted at the narrowest", "dropped at the widest"}) {
            QTest::addRow("%s, 600,000 lines kept apart by line separators, %s", where, way)
                << where << way << QString() << separated;
            for (const auto &shape : shapes)
                QTest::addRow("%s, %s, %s", where, shape.name, way) << where << way << shape.html << QString();
            QTest::addRow("%s, 1,000 covered rows spaced and bordered by 10,000 pixels, %s", where, way)
                << where << way << coveredRows(1000) << QString();
        }
        for (const char *way : {"pasted at the narrowest", "pasted at the widest", "middle-clicked at the narrowest",
                                "pasted as markdown at the narrowest", "dropped at the widest",
                                "pasted at the narrowest, then opened"})
            QTest::addRow("%s, 274 covered rows spaced and bordered by 10,000 pixels, then wide margins, %s", where, way)
                << where << way << covered << QString();
        // The same in markdown: a table whose cell carries the covered rows.
        QTest::addRow("%s, a markdown table carrying 274 covered rows, then wide margins, "
                      "pasted as markdown at the narrowest", where)
            << where << QStringLiteral("pasted as markdown at the narrowest")
            << fixture(QStringLiteral("table-covered-rows.md")) << QString();
        for (const char *way : {"opened at the narrowest", "opened at the widest"})
            QTest::addRow("%s, 600,000 lines kept apart by line separators, %s", where, way)
                << where << way << QString() << separated;
    }
}

// Text that Qt would lay out past its page, pasted, dropped or opened, in
// the goal or the notes at their narrowest or widest: the window goes on,
// through typing, Undo and Redo; the document keeps the text whole.
void TestZIVWindowLongTexts::tallTextsNeverFreezeTheWindow()
{
    QFETCH(QString, where);
    QFETCH(QString, way);
    QFETCH(QString, html);
    QFETCH(QString, text);
    const Watchdog watchdog(FreezeBound, QTest::currentDataTag());
    const bool opened = way.startsWith(QLatin1String("opened"));
    const auto [window, field] = openField(where, opened ? text : QString());
    QVERIFY(field);
    resizeWindow(window, way.endsWith(QLatin1String("narrowest")));
    QVERIFY(focusField(window, field));
    if (opened) {
        QVERIFY(field->isReadOnly());
        checkFieldGoesOn(field);
        QCOMPARE(storedText(window, where), text);
        delete window;
        return;
    }
    auto *data = new QMimeData;
    if (html.isEmpty())
        data->setText(text);
    else if (way.contains(QLatin1String("markdown")))
        data->setData(QStringLiteral("text/markdown"), html.toUtf8());
    else
        data->setHtml(html);
    if (way.startsWith(QLatin1String("pasted"))) {
        QGuiApplication::clipboard()->setMimeData(data);
        QTest::keySequence(field, QKeySequence::Paste);
    } else if (way.startsWith(QLatin1String("middle-clicked"))) {
        if (!QGuiApplication::clipboard()->supportsSelection()) {
            delete data;
            delete window;
            QSKIP("The platform has no selection to paste");
        }
        QGuiApplication::clipboard()->setMimeData(data, QClipboard::Selection);
        QTest::mouseClick(field->viewport(), Qt::MiddleButton, Qt::NoModifier, field->viewport()->rect().center());
    } else {
        dropData(field, *data);
        delete data;
    }
    checkFieldGoesOn(field);
    QVERIFY(!QTest::currentTestFailed());
    if (!html.isEmpty() || !field->isReadOnly()) {
        // Taken back and brought again, the field goes on.
        QTest::keySequence(field, QKeySequence::Undo);
        checkFieldGoesOn(field);
        QVERIFY(!QTest::currentTestFailed());
        QTest::keySequence(field, QKeySequence::Redo);
        checkFieldGoesOn(field);
        QVERIFY(!QTest::currentTestFailed());
    } else {
        // Shown in part, the document keeps the whole text.
        QCOMPARE(storedText(window, where), text);
    }
    if (way.endsWith(QLatin1String("then opened"))) {
        // What the document keeps of the paste, opened in a window of its own.
        const QString kept = storedText(window, where);
        delete window;
        const auto [again, fieldAgain] = openField(where, kept);
        QVERIFY(fieldAgain);
        resizeWindow(again, true);
        QVERIFY(focusField(again, fieldAgain));
        checkFieldGoesOn(fieldAgain);
        QVERIFY(!QTest::currentTestFailed());
        QTest::keySequence(fieldAgain, QKeySequence::Undo);
        checkFieldGoesOn(fieldAgain);
        QVERIFY(!QTest::currentTestFailed());
        QTest::keySequence(fieldAgain, QKeySequence::Redo);
        checkFieldGoesOn(fieldAgain);
        delete again;
        return;
    }
    delete window;
}

// A small picture floating at the end of long notes, pasted, typed after and
// undone: the notes are shown whole, styled and editable throughout, and Redo
// brings the picture back.
void TestZIVWindowLongTexts::floatAtTheEndOfLongNotesKeepsThemEditable()
{
    const Watchdog watchdog(FreezeBound, "a picture floating at the end of long notes");
    const QString notes = GeneratedText::prose(600 * 1024);
    const auto [window, field] = openField(QStringLiteral("notes"), notes);
    QVERIFY(field);
    QVERIFY(focusField(window, field));
    QVERIFY(!field->isReadOnly());
    QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
    auto *data = new QMimeData;
    data->setHtml(QStringLiteral("<img src=\"%1\" style=\"float:left\" width=16 height=16>")
                      .arg(OneColourPictures::carried(QSize(16, 16), qRgb(255, 0, 0))));
    QGuiApplication::clipboard()->setMimeData(data);
    QTest::keySequence(field, QKeySequence::Paste);
    QVERIFY(!field->isReadOnly());
    QVERIFY(holdsFloatingPicture(field));
    QVERIFY(field->toPlainText().startsWith(notes));
    QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(field, QStringLiteral("typed"));
    QVERIFY(!field->isReadOnly());
    QVERIFY(holdsFloatingPicture(field));
    QVERIFY(field->toPlainText().endsWith(QStringLiteral("typed")));
    QVERIFY(field->document()->documentLayout()->documentSize().height() < QtPage);
    // The typing, then the paste, taken back.
    QTest::keySequence(field, QKeySequence::Undo);
    QVERIFY(holdsFloatingPicture(field));
    QTest::keySequence(field, QKeySequence::Undo);
    QVERIFY(!field->isReadOnly());
    QVERIFY(!holdsFloatingPicture(field));
    QCOMPARE(field->toPlainText(), notes);
    QTest::keySequence(field, QKeySequence::Redo);
    QVERIFY(!field->isReadOnly());
    QVERIFY(holdsFloatingPicture(field));
    QTest::keySequence(field, QKeySequence::Undo);
    QCOMPARE(field->toPlainText(), notes);
    QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(field, QStringLiteral("z"));
    QVERIFY(!field->isReadOnly());
    QCOMPARE(field->toPlainText(), notes + QLatin1Char('z'));
    QCOMPARE(storedText(window, QStringLiteral("notes")), notes + QLatin1Char('z'));
    delete window;
}

QTEST_MAIN(TestZIVWindowLongTexts)
#include "tst_zivwindowlongtexts.moc"
