#include "fieldtext.h"
#include "pasteways.h"
#include "textfield.h"

#include <QScopeGuard>
#include <QtTest>

using PasteWays::Data;
using PasteWays::Way;

namespace {

const QString Kept = QStringLiteral("Keep");

// Every kind of line break a text can hold, with a no-break space and a line
// separator: positions 0 1 | 2 | 3 4 | 5 | 6 7 | 8 | 9 10 | 11 | 12 13.
const QString Mixed = QStringLiteral("aa\r\nbb\ncc\u2029dd\ree");

// A field on show with the focus, holding the text.
void showField(TextField &field, const QString &text)
{
    FieldText::setText(&field, text, false);
    field.resize(300, 120);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    field.activateWindow();
    field.setFocus();
}

void select(TextField &field, int anchor, int position)
{
    QTextCursor cursor = field.textCursor();
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    field.setTextCursor(cursor);
}

} // namespace

// Every way text reaches the program's text field, with data of every kind:
// the field inserts the text there is and nothing else, and the program runs on.
class TestTextField : public QObject
{
    Q_OBJECT

private slots:
    void insertsOnlyText_data();
    void insertsOnlyText();
    void keyEditsKeepTheText_data();
    void keyEditsKeepTheText();
    void pastedTextKeepsItsCharacters_data();
    void pastedTextKeepsItsCharacters();
    void copiedTextKeepsItsCharacters_data();
    void copiedTextKeepsItsCharacters();
    void readOnlyFieldTakesNothing();
};

void TestTextField::insertsOnlyText_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<Data>("data");
    QTest::addColumn<bool>("styled");

    for (const auto &[wayName, way] : PasteWays::fieldWays()) {
        for (const bool styled : {false, true}) {
            for (const auto &[dataName, data] : PasteWays::allData())
                QTest::addRow("%s, %s, %s", wayName, styled ? "styled" : "plain", dataName) << way << data << styled;
        }
    }
}

void TestTextField::insertsOnlyText()
{
    QFETCH(Way, way);
    QFETCH(Data, data);
    QFETCH(bool, styled);

    TextField field;
    field.setAcceptRichText(styled);
    field.setPlainText(Kept);
    field.resize(300, 120);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    field.setFocus();
    field.moveCursor(QTextCursor::End);

    const auto restore = qScopeGuard(&PasteWays::emptyClipboard);
    if (!PasteWays::bringIn(&field, way, data))
        QSKIP("This platform has no selection to paste with a middle click.");

    const bool pasted = PasteWays::bringsText(data);
    QCOMPARE(field.toPlainText(), pasted ? Kept + PasteWays::Pasted : Kept);
    // A plain field takes the plain text of marked-up data, a styled one
    // its styles too.
    QTextCursor last(field.document());
    last.movePosition(QTextCursor::End);
    QCOMPARE(last.charFormat().fontWeight() == QFont::Bold, styled && data == Data::Html);
}

void TestTextField::keyEditsKeepTheText_data()
{
    QTest::addColumn<QString>("text");
    // The selection the key is pressed with: anchor and caret.
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // What the key event brings as text; empty for the key's own.
    QTest::addColumn<QString>("keyText");
    QTest::addColumn<QString>("expected");

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    // Return and Enter end the line as the paragraph the caret is in does.
    QTest::newRow("Return after a carriage return and line feed")
        << Mixed << 4 << 4 << int(Qt::Key_Return) << none << QString()
        << QStringLiteral("aa\r\nb\r\nb\ncc\u2029dd\ree");
    QTest::newRow("Return after a paragraph separator")
        << Mixed << 10 << 10 << int(Qt::Key_Return) << none << QString()
        << QStringLiteral("aa\r\nbb\ncc\u2029d\u2029d\ree");
    QTest::newRow("Enter after a carriage return")
        << Mixed << 14 << 14 << int(Qt::Key_Enter) << none << QString()
        << QStringLiteral("aa\r\nbb\ncc\u2029dd\ree\r");
    QTest::newRow("Return at the start of a paragraph")
        << Mixed << 6 << 6 << int(Qt::Key_Return) << none << QString()
        << QStringLiteral("aa\r\nbb\n\ncc\u2029dd\ree");
    QTest::newRow("Return in the first paragraph")
        << Mixed << 1 << 1 << int(Qt::Key_Return) << none << QString()
        << QStringLiteral("a\r\na\r\nbb\ncc\u2029dd\ree");
    QTest::newRow("Return in a text of carriage returns")
        << QStringLiteral("one\rtwo") << 2 << 2 << int(Qt::Key_Return) << none << QString()
        << QStringLiteral("on\re\rtwo");
    QTest::newRow("Return in a text without breaks")
        << QStringLiteral("one") << 1 << 1 << int(Qt::Key_Return) << none << QString()
        << QStringLiteral("o\nne");
    QTest::newRow("Shift+Return types a line separator")
        << Mixed << 1 << 1 << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier) << QString()
        << QStringLiteral("a\u2028a\r\nbb\ncc\u2029dd\ree");
    // Characters typed go in as they are.
    QTest::newRow("no-break space") << Mixed << 1 << 1 << int(Qt::Key_unknown) << none
                                    << QStringLiteral("\u00A0") << QStringLiteral("a\u00A0a\r\nbb\ncc\u2029dd\ree");
    QTest::newRow("line separator") << Mixed << 1 << 1 << int(Qt::Key_unknown) << none
                                    << QStringLiteral("\u2028") << QStringLiteral("a\u2028a\r\nbb\ncc\u2029dd\ree");
    QTest::newRow("paragraph separator")
        << Mixed << 4 << 4 << int(Qt::Key_unknown) << none << QStringLiteral("\u2029")
        << QStringLiteral("aa\r\nb\u2029b\ncc\u2029dd\ree");
    QTest::newRow("line feed as a character")
        << Mixed << 10 << 10 << int(Qt::Key_unknown) << none << QStringLiteral("\n")
        << QStringLiteral("aa\r\nbb\ncc\u2029d\nd\ree");
    QTest::newRow("tab") << Mixed << 1 << 1 << int(Qt::Key_Tab) << none << QStringLiteral("\t")
                         << QStringLiteral("a\ta\r\nbb\ncc\u2029dd\ree");
    // Deleting keeps the breaks that stay as they were.
    QTest::newRow("Backspace joins a paragraph to the one before")
        << Mixed << 6 << 6 << int(Qt::Key_Backspace) << none << QString()
        << QStringLiteral("aa\r\nbbcc\u2029dd\ree");
    QTest::newRow("Delete joins the next paragraph")
        << Mixed << 2 << 2 << int(Qt::Key_Delete) << none << QString()
        << QStringLiteral("aabb\ncc\u2029dd\ree");
    QTest::newRow("Delete from a paragraph's start into the next")
        << Mixed << 3 << 7 << int(Qt::Key_Delete) << none << QString() << QStringLiteral("aa\r\nc\u2029dd\ree");
    QTest::newRow("Delete from within a paragraph to another's start")
        << Mixed << 1 << 9 << int(Qt::Key_Delete) << none << QString() << QStringLiteral("add\ree");
    QTest::newRow("Delete a whole paragraph and its break")
        << Mixed << 6 << 9 << int(Qt::Key_Delete) << none << QString() << QStringLiteral("aa\r\nbb\ndd\ree");
    QTest::newRow("typing over everything")
        << Mixed << 0 << 14 << int(Qt::Key_X) << none << QStringLiteral("x") << QStringLiteral("x");
}

// A key changes what it types or deletes, and nothing else of the text: the
// line breaks left as they were, a new one in the text's own way; one undo
// gives back the text as it was.
void TestTextField::keyEditsKeepTheText()
{
    QFETCH(QString, text);
    QFETCH(int, anchor);
    QFETCH(int, caret);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, keyText);
    QFETCH(QString, expected);

    TextField field;
    showField(field, text);
    select(field, anchor, caret);
    if (keyText.isEmpty())
        QTest::keyClick(&field, Qt::Key(key), modifiers);
    else
        QTest::sendKeyEvent(QTest::Click, &field, Qt::Key(key), keyText, modifiers);
    QCOMPARE(FieldText::text(*field.document()), expected);

    field.undo();
    QCOMPARE(FieldText::text(*field.document()), text);
    field.redo();
    QCOMPARE(FieldText::text(*field.document()), expected);
}

void TestTextField::pastedTextKeepsItsCharacters_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pasted");

    const struct
    {
        const char *name;
        QString text;
    } pastes[] = {
        {"no-break spaces", QStringLiteral("10\u00A0€ ou 20\u00A0€\u00A0?")},
        {"separators", QStringLiteral("one\u2028two\u2029three")},
        {"carriage returns", QStringLiteral("one\rtwo\r")},
        {"carriage returns and line feeds", QStringLiteral("one\r\ntwo\r\n")},
        {"line feeds", QStringLiteral("\none\ntwo")},
        {"tabs", QStringLiteral("one\ttwo")},
        {"a mix", QStringLiteral("a\u00A0b\r\nc\u2028d\re\nf\u2029g\th")},
    };
    for (const auto &[wayName, way] : PasteWays::fieldWays()) {
        for (const auto &paste : pastes) {
            QTest::addRow("%s, %s, into line feeds", wayName, paste.name) << way << QStringLiteral("x\ny") << paste.text;
            QTest::addRow("%s, %s, into a mix", wayName, paste.name) << way << Mixed << paste.text;
        }
    }
}

// Plain text pasted or dropped goes in character for character, beside text
// of any other kind of line break; one undo takes it out again.
void TestTextField::pastedTextKeepsItsCharacters()
{
    QFETCH(Way, way);
    QFETCH(QString, text);
    QFETCH(QString, pasted);

    TextField field;
    showField(field, text);
    field.moveCursor(QTextCursor::End);
    const auto restore = qScopeGuard(&PasteWays::emptyClipboard);
    if (!PasteWays::bringIn(&field, way, Data::Text, pasted))
        QSKIP("This platform has no selection to paste with a middle click.");

    QCOMPARE(FieldText::text(*field.document()), text + pasted);
    field.undo();
    QCOMPARE(FieldText::text(*field.document()), text);
}

void TestTextField::copiedTextKeepsItsCharacters_data()
{
    QTest::addColumn<bool>("styled");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");

    // Positions 0 1 | 2 | 3 4 | 5 | 6 | 7 | 8 | 9 | 10 | 11 | 12.
    const QString mixed = QStringLiteral("a\u00A0\r\nb\u2028\nc\u2029d\rf\r\ng");
    QTest::newRow("plain, all") << false << mixed << 0 << 13;
    QTest::newRow("plain, across breaks, backwards") << false << mixed << 12 << 1;
    QTest::newRow("plain, from a paragraph's start") << false << mixed << 3 << 9;
    QTest::newRow("plain, a break alone") << false << mixed << 2 << 3;
    // A styled field pastes its own copies as styled text.
    QTest::newRow("styled, all") << true << mixed << 0 << 13;
    QTest::newRow("styled, across breaks, backwards") << true << mixed << 12 << 1;
    QTest::newRow("styled, from a paragraph's start") << true << mixed << 3 << 9;
}

// What is copied from the field is the text as the field holds it, and so is
// what the field takes back when it is cut and pasted.
void TestTextField::copiedTextKeepsItsCharacters()
{
    QFETCH(bool, styled);
    QFETCH(QString, text);
    QFETCH(int, anchor);
    QFETCH(int, caret);

    TextField field;
    field.setAcceptRichText(styled);
    showField(field, text);
    const auto restore = qScopeGuard(&PasteWays::emptyClipboard);
    select(field, anchor, caret);
    const QString selected = FieldText::text(*field.document(), std::min(anchor, caret), std::max(anchor, caret));
    field.copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), selected);

    field.cut();
    QVERIFY(FieldText::text(*field.document()) != text);
    field.paste();
    QCOMPARE(FieldText::text(*field.document()), text);

    TextField other;
    other.setAcceptRichText(false);
    showField(other, QString());
    other.paste();
    QCOMPARE(FieldText::text(*other.document()), selected);
}

// A field that cannot be edited takes nothing from a paste or a typed
// separator.
void TestTextField::readOnlyFieldTakesNothing()
{
    TextField field;
    showField(field, Mixed);
    field.setReadOnly(true);
    field.moveCursor(QTextCursor::End);
    const auto restore = qScopeGuard(&PasteWays::emptyClipboard);
    QGuiApplication::clipboard()->setText(QStringLiteral("more\r\ntext"));
    field.paste();
    QTest::sendKeyEvent(QTest::Click, &field, Qt::Key_unknown, QStringLiteral("\u2029"), Qt::NoModifier);
    QCOMPARE(FieldText::text(*field.document()), Mixed);
}

QTEST_MAIN(TestTextField)
#include "tst_textfield.moc"
