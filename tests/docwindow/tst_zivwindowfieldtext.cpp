#include "breaktexts.h"
#include "fieldtext.h"
#include "pasteways.h"
#include "scripteddialogs.h"
#include "tabpanel.h"
#include "testfiles.h"
#include "tst_editingfixture.h"
#include "zivdocument.h"
#include "zivutilitiesmodel.h"
#include "zivwindow.h"
#include "zivwindowfixture.h"

#include <QClipboard>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <memory>

using PasteWays::Data;
using PasteWays::Way;

namespace {

const QChar Nbsp(QChar::Nbsp);
const QChar LineSeparator(QChar::LineSeparator);
const QChar ParagraphSeparator(QChar::ParagraphSeparator);

// The notes of Speed, the second row: they stay as they are.
const QString SpeedNotes = QStringLiteral("fast\r\nfaster\u00A0!\rfastest");

// Main: Price and Speed, each with its alternatives matrix; alternatives Red
// and Blue. The goal and the notes of Price are given, and the document is
// written to the file.
std::shared_ptr<ZIVDocument> document(const QString &file, const QString &goal, const QString &priceNotes)
{
    auto doc = std::make_shared<ZIVDocument>();
    doc->goal = goal;
    doc->alternatives = {QStringLiteral("Red"), QStringLiteral("Blue")};
    ZIVMatrix &main = *doc->getMatrix(0);
    main.addItem(QStringLiteral("Price"), doc->getNewID(), priceNotes);
    main.addItem(QStringLiteral("Speed"), doc->getNewID(), SpeedNotes);
    doc->addAlternativeMatrix(main, 0);
    doc->addAlternativeMatrix(main, 1);
    doc->setFile(file);
    if (!doc->save())
        return nullptr;
    return doc;
}

void selectPrice(ZIVWindow &window)
{
    EditingFixture::clickGridRow(window, 1);
    window.ItemTabPanel()->setValue(2);
}

} // namespace

// The goal and the notes hold exactly what was read, typed or pasted: a
// document saved without an edit keeps its bytes, and characters typed or
// pasted reach the file as they are.
class TestZIVWindowFieldText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ZIVUtilities::initialize(); }
    void unchangedTextsAreSavedAsRead_data() { BreakTexts::addRows(); }
    void unchangedTextsAreSavedAsRead();
    void enteredCharactersReachTheFile_data();
    void enteredCharactersReachTheFile();
    void notesKeepTheirCharactersFromRowToRow();
    void copiesBetweenFieldsKeepEveryCharacter_data();
    void copiesBetweenFieldsKeepEveryCharacter();

private:
    WindowFixture m_windows;
    ScriptedDialogs m_dialogs;
};

// The goal and both rows' notes hold the text; the user goes through both
// fields and both rows, and saves.
void TestZIVWindowFieldText::unchangedTextsAreSavedAsRead()
{
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("read.brvd"));
    QVERIFY(document(file, text, text));
    const QByteArray written = TestFiles::fileBytes(file);

    ZIVWindow *window = m_windows.open(std::make_shared<ZIVDocument>(file));
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTextEdit *goal = window->GoalField();
    QTest::mouseClick(goal->viewport(), Qt::LeftButton, {}, goal->viewport()->rect().center());
    QTRY_COMPARE(QApplication::focusWidget(), goal);
    selectPrice(*window);
    QTextEdit *notes = window->NotesField();
    QTest::mouseClick(notes->viewport(), Qt::LeftButton, {}, notes->viewport()->rect().center());
    QTRY_COMPARE(QApplication::focusWidget(), notes);
    EditingFixture::clickGridRow(*window, 2);
    EditingFixture::clickGridRow(*window, 1);
    QVERIFY(!window->isWindowModified());

    QVERIFY(window->save());
    QCOMPARE(m_dialogs.count(ScriptedDialogs::Kind::Error), 0);
    QCOMPARE(TestFiles::fileBytes(file), written);
}

void TestZIVWindowFieldText::enteredCharactersReachTheFile_data()
{
    QTest::addColumn<bool>("notes");
    // "typed" (a key whose text is the characters), "Return", or a way in
    // of PasteWays; ", undone" when the edit is taken back at once.
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("characters");
    // What the field holds after the edit.
    QTest::addColumn<QString>("after");

    const QString plain = QStringLiteral("Choose");
    const struct
    {
        const char *name;
        QString characters;
        // Whether the goal field takes it typed: Tab moves the focus on.
        bool typedIntoGoal;
    } characters[] = {
        {"no-break space", QString(Nbsp), true},
        {"line separator", QString(LineSeparator), true},
        {"paragraph separator", QString(ParagraphSeparator), true},
        {"tab", QStringLiteral("\t"), false},
    };
    const struct
    {
        const char *name;
        QString text;
        QString lineBreak;
    } styles[] = {
        {"no line break", plain, QStringLiteral("\n")},
        {"carriage returns", QStringLiteral("one\rtwo"), QStringLiteral("\r")},
        {"carriage returns and line feeds", QStringLiteral("one\r\ntwo"), QStringLiteral("\r\n")},
        {"line feeds", QStringLiteral("one\ntwo"), QStringLiteral("\n")},
        {"paragraph separators", QStringLiteral("one%1two").arg(ParagraphSeparator), QString(ParagraphSeparator)},
    };

    for (const bool notes : {false, true}) {
        const char *field = notes ? "notes" : "goal";
        for (const auto &c : characters) {
            for (const char *way : {"typed", "Ctrl+V", "drop"}) {
                if (notes || c.typedIntoGoal || QByteArray(way) != "typed")
                    QTest::addRow("%s, %s, %s", field, c.name, way)
                        << notes << QString::fromLatin1(way) << plain << c.characters << plain + c.characters;
            }
        }
        for (const auto &p : BreakTexts::all()) {
            for (const char *way : {"Ctrl+V", "drop", "Ctrl+V, undone"})
                QTest::addRow("%s, %s, %s", field, p.name, way)
                    << notes << QString::fromLatin1(way) << SpeedNotes << p.text << SpeedNotes + p.text;
        }
        for (const auto &s : styles) {
            QTest::addRow("%s, Return after %s", field, s.name)
                << notes << QStringLiteral("Return") << s.text << QString() << s.text + s.lineBreak;
        }
        QTest::addRow("%s, no-break space, typed, undone", field)
            << notes << QStringLiteral("typed, undone") << SpeedNotes << QString(Nbsp) << SpeedNotes + Nbsp;
    }
}

// Characters typed, pasted or dropped at the end of the goal or the notes go
// into the document and the file as they are, beside the line breaks of the
// text they join; Return ends a line as the text does.
void TestZIVWindowFieldText::enteredCharactersReachTheFile()
{
    QFETCH(bool, notes);
    QFETCH(QString, way);
    QFETCH(QString, before);
    QFETCH(QString, characters);
    QFETCH(QString, after);
    const bool undone = way.endsWith(QLatin1String(", undone"));
    if (undone)
        way.chop(8);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("entered.brvd"));
    QVERIFY(document(file, notes ? QStringLiteral("Choose") : before, notes ? before : QString()));
    ZIVWindow *window = m_windows.open(std::make_shared<ZIVDocument>(file));
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTextEdit *field = window->GoalField();
    if (notes) {
        selectPrice(*window);
        field = window->NotesField();
    }
    field->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), field);
    field->moveCursor(QTextCursor::End);

    const auto restore = qScopeGuard(&PasteWays::emptyClipboard);
    if (way == QLatin1String("typed"))
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, characters, Qt::NoModifier);
    else if (way == QLatin1String("Return"))
        QTest::keyClick(field, Qt::Key_Return);
    else if (way == QLatin1String("Ctrl+V"))
        QVERIFY(PasteWays::bringIn(field, Way::CtrlV, Data::Text, characters));
    else
        QVERIFY(PasteWays::bringIn(field, Way::Drop, Data::Text, characters));
    QVERIFY(window->isWindowModified());
    if (undone)
        QTest::keySequence(field, QKeySequence::Undo);
    const QString kept = undone ? before : after;

    // The notes go into their row when another row is selected.
    if (notes)
        EditingFixture::clickGridRow(*window, 2);
    QVERIFY(window->save());
    QCOMPARE(m_dialogs.count(ScriptedDialogs::Kind::Error), 0);
    const ZIVDocument saved(file);
    QCOMPARE(notes ? saved.getMatrix(0)->getNotes(0) : saved.goal, kept);
    QCOMPARE(saved.getMatrix(0)->getNotes(1), SpeedNotes);
}

// Notes typed into go with their row and come back with it as they were:
// the user moves between the rows and edits each.
void TestZIVWindowFieldText::notesKeepTheirCharactersFromRowToRow()
{
    const QString priceNotes = QStringLiteral("per unit%1:\r\nwith tax%2\rbefore tax%3net")
                                   .arg(Nbsp, LineSeparator, ParagraphSeparator);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("rows.brvd"));
    QVERIFY(document(file, QStringLiteral("Choose"), priceNotes));
    ZIVWindow *window = m_windows.open(std::make_shared<ZIVDocument>(file));
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    const ZIVMatrix &main = *window->getDoc()->getMatrix(0);
    QTextEdit *notes = window->NotesField();

    selectPrice(*window);
    notes->setFocus();
    notes->moveCursor(QTextCursor::End);
    QTest::sendKeyEvent(QTest::Click, notes, Qt::Key_unknown, QString(Nbsp), Qt::NoModifier);
    QTest::keyClick(notes, Qt::Key_Return);
    QTest::keyClicks(notes, QStringLiteral("end"));
    // The last paragraph starts with a paragraph separator, and so does the
    // one typed after it.
    const QString priceTyped = priceNotes + Nbsp + ParagraphSeparator + QStringLiteral("end");

    EditingFixture::clickGridRow(*window, 2);
    QCOMPARE(main.getNotes(0), priceTyped);
    QCOMPARE(main.getNotes(1), SpeedNotes);
    notes->setFocus();
    notes->moveCursor(QTextCursor::Start);
    QTest::keyClick(notes, Qt::Key_Return);
    const QString speedTyped = QStringLiteral("\r\n") + SpeedNotes;

    EditingFixture::clickGridRow(*window, 1);
    QCOMPARE(main.getNotes(1), speedTyped);
    QCOMPARE(main.getNotes(0), priceTyped);
    notes->setFocus();
    EditingFixture::clickGridRow(*window, 2);
    EditingFixture::clickGridRow(*window, 1);
    QCOMPARE(main.getNotes(0), priceTyped);
    QCOMPARE(main.getNotes(1), speedTyped);

    QVERIFY(window->save());
    const ZIVDocument saved(file);
    QCOMPARE(saved.getMatrix(0)->getNotes(0), priceTyped);
    QCOMPARE(saved.getMatrix(0)->getNotes(1), speedTyped);
}

void TestZIVWindowFieldText::copiesBetweenFieldsKeepEveryCharacter_data()
{
    QTest::addColumn<QString>("goal");
    QTest::addColumn<QString>("notes");
    // The field all of whose text is copied, and the one it goes into at the
    // end of its text.
    QTest::addColumn<bool>("fromNotes");
    QTest::addColumn<bool>("toNotes");
    QTest::addColumn<Way>("way");

    // Text copied from web pages and office documents holds object
    // replacement characters, and Qt's HTML of a paragraph with one is empty.
    const QString objects = QStringLiteral("one\uFFFCtwo\r\nthree\rfour");
    const struct
    {
        const char *name;
        QString goal;
        QString notes;
        bool fromNotes;
        bool toNotes;
    } copies[] = {
        {"goal into notes", objects, QStringLiteral("N0\rx"), false, true},
        {"notes into the same notes", QStringLiteral("Choose"), QStringLiteral("a\uFFFCb\rc"), true, true},
        {"notes into goal", QStringLiteral("Choose"), objects, true, false},
        {"goal into the same goal", objects, QStringLiteral("N0\rx"), false, false},
    };
    const std::pair<const char *, Way> ways[] = {
        {"Ctrl+V", Way::CtrlV}, {"middle click", Way::MiddleClick}, {"drop", Way::Drop}};
    for (const auto &c : copies) {
        for (const auto &[wayName, way] : ways)
            QTest::addRow("%s, %s", c.name, wayName) << c.goal << c.notes << c.fromNotes << c.toNotes << way;
    }
}

// All of the goal or of the notes, copied and pasted or dragged into the
// same field or the other, goes in whole and reaches the document and the
// file as it was, whatever characters it holds.
void TestZIVWindowFieldText::copiesBetweenFieldsKeepEveryCharacter()
{
    QFETCH(QString, goal);
    QFETCH(QString, notes);
    QFETCH(bool, fromNotes);
    QFETCH(bool, toNotes);
    QFETCH(Way, way);

    QClipboard *clipboard = QGuiApplication::clipboard();
    if (way == Way::MiddleClick && !clipboard->supportsSelection())
        QSKIP("This platform has no selection to paste with a middle click.");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("copied.brvd"));
    QVERIFY(document(file, goal, notes));
    ZIVWindow *window = m_windows.open(std::make_shared<ZIVDocument>(file));
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    EditingFixture::clickGridRow(*window, 1);
    // The goal and the notes are on pages of their own.
    const auto showField = [window](bool inNotes) {
        window->ItemTabPanel()->setValue(inNotes ? 2 : 0);
        QTextEdit *field = inNotes ? window->NotesField() : window->GoalField();
        field->setFocus();
        return field;
    };

    const auto restore = qScopeGuard(&PasteWays::emptyClipboard);
    QTextEdit *from = showField(fromNotes);
    QTRY_COMPARE(QApplication::focusWidget(), from);
    QTest::keySequence(from, QKeySequence::SelectAll);
    QTest::keySequence(from, QKeySequence::Copy);
    const QString copied = fromNotes ? notes : goal;
    QTextEdit *to = showField(toNotes);
    QTRY_COMPARE(QApplication::focusWidget(), to);
    to->moveCursor(QTextCursor::End);
    switch (way) {
    case Way::MiddleClick:
        QTest::mouseClick(to->viewport(), Qt::MiddleButton, Qt::NoModifier, PasteWays::endOfText(to));
        break;
    case Way::Drop:
        // What the field's drag carries is what its copy does.
        PasteWays::dropAtEnd(to, clipboard->mimeData());
        break;
    default:
        QTest::keySequence(to, QKeySequence::Paste);
        break;
    }
    const QString expectedGoal = toNotes ? goal : goal + copied;
    const QString expectedNotes = toNotes ? notes + copied : notes;
    QCOMPARE(FieldText::text(*to->document()), toNotes ? expectedNotes : expectedGoal);
    QVERIFY(window->isWindowModified());

    // The notes go into their row when another row is selected.
    EditingFixture::clickGridRow(*window, 2);
    QCOMPARE(window->getDoc()->goal, expectedGoal);
    QCOMPARE(window->getDoc()->getMatrix(0)->getNotes(0), expectedNotes);
    QVERIFY(window->save());
    QCOMPARE(m_dialogs.count(ScriptedDialogs::Kind::Error), 0);
    const ZIVDocument saved(file);
    QCOMPARE(saved.goal, expectedGoal);
    QCOMPARE(saved.getMatrix(0)->getNotes(0), expectedNotes);
}

QTEST_MAIN(TestZIVWindowFieldText)
#include "tst_zivwindowfieldtext.moc"
