#include "breaktexts.h"
#include "childprocess.h"
#include "fieldmimedata.h"
#include "fieldtext.h"
#include "linkhtml.h"
#include "nestedhtml.h"
#include "nestedtablehtml.h"
#include "paragraphbreaks.h"
#include "pasteways.h"
#include "seeds.h"
#include "stylednesting.h"
#include "tablenesting.h"
#include "textfield.h"
#include "undokeys.h"
#include "watchdog.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QDrag>
#include <QInputMethodEvent>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextTable>
#include <QtTest>

#include <algorithm>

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

// The depth of the deepest table within tables in the frame, and how many
// tables it holds.
struct TableCount
{
    int deepest = 0;
    int tables = 0;
};

TableCount tablesIn(const QTextFrame *frame, int depth = 0)
{
    TableCount count{depth, 0};
    for (const QTextFrame *child : frame->childFrames()) {
        const bool table = qobject_cast<const QTextTable *>(child);
        const TableCount inner = tablesIn(child, depth + table);
        count.deepest = std::max(count.deepest, inner.deepest);
        count.tables += inner.tables + table;
    }
    return count;
}

QStringList wordsOf(const QTextDocument &document)
{
    return document.toPlainText().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// The tables as markdown that holds them as HTML, or as HTML; with their
// words as plain text, as browsers add it.
void bringInTables(TextField &field, Way way, const NestedTableHtml::Tables &tables, bool markdown)
{
    auto data = std::make_unique<QMimeData>();
    if (markdown)
        data->setData(QStringLiteral("text/markdown"), tables.html.toUtf8());
    else
        data->setHtml(tables.html);
    data->setText(tables.words.join(QLatin1Char(' ')));
    if (way == Way::Drop) {
        PasteWays::dropAtEnd(&field, data.get());
        return;
    }
    QGuiApplication::clipboard()->setMimeData(data.release());
    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
}

// What is done with a selection of table cells.
enum class CellAction { Copy, CutPaste, DragMove };

// A field on show holding "top", a table and "end", and an empty paragraph
// after them, each paragraph's break the one given: tables come into a field
// as pasted styled text.
void showTable(TextField &field, const QString &tableHtml, const QString &lineBreak)
{
    showField(field, QStringLiteral("top") + lineBreak + QStringLiteral("end") + lineBreak);
    select(field, 3, 3);
    auto data = std::make_unique<QMimeData>();
    data->setHtml(tableHtml);
    QGuiApplication::clipboard()->setMimeData(data.release());
    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
}

// A point on the word, in the field's viewport: where the caret stands after
// its first character.
QPoint pointAt(const TextField &field, const QString &word)
{
    QTextCursor cursor(field.document());
    cursor.setPosition(int(field.document()->toRawText().indexOf(word)) + 1);
    return field.cursorRect(cursor).center();
}

// Drags the mouse from one word to another with the left button held.
void mouseDrag(TextField &field, const QPoint &from, const QPoint &to)
{
    QTest::mousePress(field.viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(field.viewport(), to);
    QTest::mouseRelease(field.viewport(), Qt::LeftButton, Qt::NoModifier, to);
}

QStringList sortedWords(const QStringList &words)
{
    QStringList sorted = words;
    sorted.sort();
    return sorted;
}

QStringList wordsOf(const QString &text)
{
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// A window holding a field, with Undo and Redo items of its own that answer
// every key the platform gives their commands, as a menu bar's would, and
// whose keys the fields follow; it keeps the keys that reach it past the
// field (modifier keys included).
class FieldWindow : public QWidget
{
public:
    TextField field{this};
    QAction undoItem{this};
    QAction redoItem{this};
    QList<QKeyCombination> keysReached;

    FieldWindow()
    {
        undoItem.setShortcuts(QKeySequence::Undo);
        redoItem.setShortcuts(QKeySequence::Redo);
        addAction(&undoItem);
        addAction(&redoItem);
        UndoKeys::followItems(&undoItem, &redoItem);
        resize(300, 120);
        field.resize(size());
    }

protected:
    void keyPressEvent(QKeyEvent *event) override { keysReached << event->keyCombination(); }
};


// A table of three rows and three columns between paragraphs ("before 1" to
// "before 4" above it, "after 1" to "after 4" below), for the keys that
// extend a selection by lines and pages. Its cells hold a word each, or two
// paragraphs of a word each, or words that wrap.
enum class Cells { OneLine, Paragraphs, Wrapping };

constexpr int TableSize = 3;
constexpr int ParagraphsAround = 4;

// Words wider than the field's view in its font, so that a cell of the
// table, a third of the view wide at most, wraps them onto three lines or
// more.
QString wrappingWords(const QTextEdit &field)
{
    const QFontMetricsF metrics(field.document()->defaultFont());
    QString words = QStringLiteral("wrap");
    while (metrics.horizontalAdvance(words) <= field.viewport()->width())
        words += QStringLiteral(" wrap");
    return words;
}

QStringList cellParagraphs(Cells cells, int row, int column, const QString &wrapping)
{
    const QString word = QStringLiteral("c%1%2").arg(row).arg(column);
    switch (cells) {
    case Cells::OneLine:
        return {word};
    case Cells::Paragraphs:
        return {word, word + QLatin1Char('b')};
    case Cells::Wrapping:
        return {word + QLatin1Char(' ') + wrapping};
    }
    return {};
}

QString tableHtml(Cells cells, const QString &wrapping)
{
    QString html;
    for (int paragraph = 1; paragraph <= ParagraphsAround; ++paragraph)
        html += QStringLiteral("<p>before %1</p>").arg(paragraph);
    html += QStringLiteral("<table border=\"1\">");
    for (int row = 0; row < TableSize; ++row) {
        html += QStringLiteral("<tr>");
        for (int column = 0; column < TableSize; ++column) {
            html += QStringLiteral("<td>");
            for (const QString &paragraph : cellParagraphs(cells, row, column, wrapping))
                html += QStringLiteral("<p>%1</p>").arg(paragraph);
            html += QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    for (int paragraph = 1; paragraph <= ParagraphsAround; ++paragraph)
        html += QStringLiteral("<p>after %1</p>").arg(paragraph);
    return html;
}

// Fills the empty field with the paragraphs and the table, pasted as a web
// page's copy or inserted by a cursor.
void fillWithTable(QTextEdit &field, bool pasted, Cells cells)
{
    const QString wrapping = wrappingWords(field);
    if (pasted) {
        auto data = std::make_unique<QMimeData>();
        data->setHtml(tableHtml(cells, wrapping));
        QGuiApplication::clipboard()->setMimeData(data.release());
        QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
        return;
    }
    QTextCursor cursor(field.document());
    for (int paragraph = 1; paragraph <= ParagraphsAround; ++paragraph) {
        if (paragraph > 1)
            cursor.insertBlock();
        cursor.insertText(QStringLiteral("before %1").arg(paragraph));
    }
    QTextTableFormat format;
    format.setBorder(1);
    QTextTable *table = cursor.insertTable(TableSize, TableSize, format);
    for (int row = 0; row < TableSize; ++row) {
        for (int column = 0; column < TableSize; ++column) {
            QTextCursor cell = table->cellAt(row, column).firstCursorPosition();
            const QStringList paragraphs = cellParagraphs(cells, row, column, wrapping);
            cell.insertText(paragraphs.join(QChar::ParagraphSeparator));
        }
    }
    cursor = table->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextBlock);
    for (int paragraph = 1; paragraph <= ParagraphsAround; ++paragraph) {
        if (paragraph > 1)
            cursor.insertBlock();
        cursor.insertText(QStringLiteral("after %1").arg(paragraph));
    }
}

QTextTable *tableIn(const QTextDocument &document)
{
    const QList<QTextFrame *> frames = document.rootFrame()->childFrames();
    return frames.isEmpty() ? nullptr : qobject_cast<QTextTable *>(frames.constFirst());
}

// The lines a cell shows, paragraph by paragraph: each paragraph with the
// number of a line in it.
QList<std::pair<QTextBlock, int>> linesOf(const QTextTableCell &cell)
{
    QList<std::pair<QTextBlock, int>> lines;
    for (QTextBlock block = cell.firstCursorPosition().block();
         block.isValid() && block.position() <= cell.lastPosition(); block = block.next()) {
        for (int line = 0; line < block.layout()->lineCount(); ++line)
            lines.append({block, line});
    }
    return lines;
}

QString cellLine(int row, int column, int line)
{
    return QStringLiteral("cell %1,%2 line %3").arg(row).arg(column).arg(line);
}

QString lineOutside(int line, bool below)
{
    const QString side = below ? QStringLiteral("below") : QStringLiteral("above");
    return QStringLiteral("line %1 %2 the table").arg(line).arg(side);
}

// Where the position lies: on a line of a cell of the table, counted
// through the cell's paragraphs from 0, or on a line outside it, counted from
// the table (the lines next to it are 1).
QString whereIs(const QTextDocument &document, int position)
{
    const QTextBlock block = document.findBlock(position);
    const int line = block.layout()->lineForTextPosition(position - block.position()).lineNumber();
    const QTextTable *table = tableIn(document);
    if (!table)
        return QStringLiteral("no table");
    if (position > table->lastPosition()) {
        int lines = line + 1;
        for (QTextBlock above = block.previous(); above.position() > table->lastPosition(); above = above.previous())
            lines += above.layout()->lineCount();
        return lineOutside(lines, true);
    }
    if (position < table->firstPosition()) {
        int lines = block.layout()->lineCount() - line;
        for (QTextBlock below = block.next(); below.position() < table->firstPosition(); below = below.next())
            lines += below.layout()->lineCount();
        return lineOutside(lines, false);
    }
    const QTextTableCell cell = table->cellAt(position);
    return cellLine(cell.row(), cell.column(), int(linesOf(cell).indexOf(std::pair(block, line))));
}

// The top of the caret at the position, in the document.
qreal caretTop(const QTextCursor &cursor)
{
    const QTextBlock block = cursor.block();
    const QTextLine line = block.layout()->lineForTextPosition(cursor.positionInBlock());
    return cursor.document()->documentLayout()->blockBoundingRect(block).top() + (line.isValid() ? line.y() : 0);
}

// Whether the caret is on the text's last line (down) or first line (up).
bool atEdge(const QTextCursor &cursor, bool down)
{
    const QTextBlock block = cursor.block();
    const QTextLine line = block.layout()->lineForTextPosition(cursor.positionInBlock());
    return down ? !block.next().isValid() && line.lineNumber() == block.layout()->lineCount() - 1
                : !block.previous().isValid() && line.lineNumber() == 0;
}

// The selection keys' case a child process runs: a field holding the table
// pasted or inserted, the caret on a line of a cell, and a key pressed with
// Shift twice.
const char SelectionChildSwitch[] = "--selection-keys-child";
constexpr int Presses = 2;
// The child's start and the field's set-up may take long on a loaded
// machine; the presses that follow take milliseconds.
constexpr int SetUpMs = 60000;
constexpr int PressesMs = 10000;

Qt::Key selectionKey(bool page, bool down)
{
    if (page)
        return down ? Qt::Key_PageDown : Qt::Key_PageUp;
    return down ? Qt::Key_Down : Qt::Key_Up;
}

// Reports the cell's lines and the view's height, "ready" before the first
// press, and a line after each press: where the caret is, how far it went,
// whether it is in view, whether it is on the text's edge, whether the anchor
// stayed.
int runSelectionChild(const QStringList &arguments)
{
    if (arguments.size() != 8)
        return 2;
    const bool pasted = arguments.at(2) == QLatin1String("pasted");
    const auto cells = Cells(arguments.at(3).toInt());
    const int cellAt = arguments.at(4).toInt();
    const int lineAt = arguments.at(5).toInt();
    const bool page = arguments.at(6) == QLatin1String("page");
    const bool down = arguments.at(7) == QLatin1String("down");

    // As in the test itself: the table is to come in styled, however loaded
    // the machine (a first paste here also waits for the reading process to
    // start).
    TextField::setStyledReadingTime(std::chrono::minutes(1), std::chrono::minutes(1));
    TextField field;
    field.resize(300, 120);
    field.show();
    if (!QTest::qWaitForWindowExposed(&field))
        return 3;
    field.activateWindow();
    field.setFocus();
    fillWithTable(field, pasted, cells);
    const QTextTable *table = tableIn(*field.document());
    if (!table)
        return 4;
    const QList<std::pair<QTextBlock, int>> lines = linesOf(table->cellAt(cellAt, cellAt));
    const int lineIndex = lineAt == 0 ? 0 : lineAt == 1 ? int(lines.size()) / 2 : int(lines.size()) - 1;
    const auto &[block, lineNumber] = lines.at(lineIndex);
    const QTextLine line = block.layout()->lineAt(lineNumber);
    QTextCursor caret(field.document());
    caret.setPosition(block.position() + line.textStart() + (line.textLength() > 1 ? 1 : 0));
    field.setTextCursor(caret);
    const int anchor = caret.position();

    QTextStream out(stdout);
    out << "lines " << lines.size() << "\nheight " << field.viewport()->height() << "\nready\n" << Qt::flush;
    for (int press = 1; press <= Presses; ++press) {
        const qreal before = caretTop(field.textCursor());
        QTest::keyClick(&field, selectionKey(page, down), Qt::ShiftModifier);
        const QTextCursor cursor = field.textCursor();
        out << "press\t" << whereIs(*field.document(), cursor.position()) << '\t' << (caretTop(cursor) - before)
            << '\t' << field.viewport()->rect().contains(field.cursorRect()) << '\t' << atEdge(cursor, down) << '\t'
            << (cursor.anchor() == anchor) << '\n'
            << Qt::flush;
    }
    return 0;
}

// Where Shift+Down or Shift+Up puts the caret after the presses, from the
// line of the cell it starts on: line by line in its cell, then a row a
// press, at the start of each cell once the selection spans cells, then
// paragraph by paragraph past the table.
QString expectedLine(bool down, int cellAt, int line, int lines, int presses)
{
    if (down) {
        const int inCell = lines - 1 - line;
        if (presses <= inCell)
            return cellLine(cellAt, cellAt, line + presses);
        const int row = cellAt + presses - inCell;
        return row < TableSize ? cellLine(row, cellAt, 0) : lineOutside(row - TableSize + 1, true);
    }
    if (presses <= line)
        return cellLine(cellAt, cellAt, line - presses);
    const int row = cellAt - (presses - line);
    return row >= 0 ? cellLine(row, cellAt, 0) : lineOutside(-row, false);
}

} // namespace

// Every way text reaches the program's text field, with data of every kind:
// the field inserts the text there is and nothing else, and the program runs on.
class TestTextField : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void insertsOnlyText_data();
    void insertsOnlyText();
    void markdownComesInAsTheFirstFormat_data();
    void markdownComesInAsTheFirstFormat();
    void keyEditsKeepTheText_data();
    void keyEditsKeepTheText();
    void deepTablesComeInAsParagraphs_data();
    void deepTablesComeInAsParagraphs();
    void deepNestingComesInAsText_data();
    void deepNestingComesInAsText();
    void flattenedCellsKeepWhatShows_data();
    void flattenedCellsKeepWhatShows();
    void linksHideNoWords_data();
    void linksHideNoWords();
    void pastedTextKeepsItsCharacters_data();
    void pastedTextKeepsItsCharacters();
    void copiedTextKeepsItsCharacters_data();
    void copiedTextKeepsItsCharacters();
    void cellSelectionsHandOnTheirCells_data();
    void cellSelectionsHandOnTheirCells();
    void readOnlyFieldTakesNothing();
    void undoKeysAreTheFieldsOnlyWithAStepOfItsOwn_data();
    void undoKeysAreTheFieldsOnlyWithAStepOfItsOwn();
    void undoneStyledPasteLeavesTheFormats_data();
    void undoneStyledPasteLeavesTheFormats();
    void returnTakesItsParagraphsBreak_data();
    void returnTakesItsParagraphsBreak();
    void inputMethodBreaksAsReturnDoes_data();
    void inputMethodBreaksAsReturnDoes();
    void randomEditsReadBackAsTheSameParagraphs_data();
    void randomEditsReadBackAsTheSameParagraphs();
    void selectionKeysEndInTables_data();
    void selectionKeysEndInTables();
    void selectionKeysAreQtsWhereItsEnd_data();
    void selectionKeysAreQtsWhereItsEnd();
};

void TestTextField::initTestCase()
{
    // What these pastes come in as, styled, is the point here: however
    // loaded the machine, reading them is not to run out of time.
    TextField::setStyledReadingTime(std::chrono::minutes(1), std::chrono::minutes(1));
}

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

    QCOMPARE(FieldText::text(*field.document()), Kept + PasteWays::pastedText(data));
    // A plain field takes the plain text of marked-up data, a styled one
    // its styles too; a copy from a field of the program's comes back
    // whole, as it was, into either.
    QTextCursor last(field.document());
    last.movePosition(QTextCursor::End);
    QCOMPARE(last.charFormat().fontWeight() == QFont::Bold, styled && data == Data::Html);
}

void TestTextField::markdownComesInAsTheFirstFormat_data()
{
    // The formats the data lists, in order, each holding the same words:
    // markdown written as such, HTML as bold.
    QTest::addColumn<QStringList>("formats");
    QTest::addColumn<bool>("asMarkdown");

    const QString markdown = QStringLiteral("text/markdown");
    const QString html = QStringLiteral("text/html");
    QTest::newRow("markdown alone") << QStringList{markdown} << true;
    // As the X11 clipboard lists what another program offers.
    QTest::newRow("markdown after the clipboard's own targets")
        << QStringList{QStringLiteral("TARGETS"), QStringLiteral("MULTIPLE"), markdown} << true;
    QTest::newRow("markdown after HTML") << QStringList{QStringLiteral("TARGETS"), html, markdown} << false;
    QTest::newRow("HTML after markdown") << QStringList{markdown, html} << true;
}

// Markdown comes in as markdown when it is the first format the data holds,
// whatever the clipboard lists of itself before it.
void TestTextField::markdownComesInAsTheFirstFormat()
{
    QFETCH(QStringList, formats);
    QFETCH(bool, asMarkdown);

    TextField field;
    field.setAcceptRichText(true);
    auto data = std::make_unique<QMimeData>();
    for (const QString &format : formats) {
        if (format == QLatin1String("text/markdown"))
            data->setData(format, QByteArrayLiteral("markdown **strong** words"));
        else if (format == QLatin1String("text/html"))
            data->setData(format, QByteArrayLiteral("html <b>strong</b> words"));
        else
            data->setData(format, QByteArray());
    }
    const auto restore = qScopeGuard(&PasteWays::emptyClipboard);
    QGuiApplication::clipboard()->setMimeData(data.release());
    field.paste();
    QCOMPARE(field.toPlainText(), asMarkdown ? QStringLiteral("markdown strong words")
                                             : QStringLiteral("html strong words"));
    QCOMPARE(field.document()->find(QStringLiteral("strong")).charFormat().fontWeight(), int(QFont::Bold));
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

void TestTextField::deepTablesComeInAsParagraphs_data()
{
    QTest::addColumn<Way>("way");
    // Markdown holding the tables as HTML, into a plain field; else HTML,
    // into a styled one.
    QTest::addColumn<bool>("markdown");
    QTest::addColumn<int>("depth");
    // How many tables hold the caret in the field.
    QTest::addColumn<int>("around");

    const int deepest = TableNesting::Deepest;
    QTest::newRow("Ctrl+V, as deep as a field keeps") << Way::CtrlV << false << deepest << 0;
    QTest::newRow("Ctrl+V, one deeper") << Way::CtrlV << false << deepest + 1 << 0;
    QTest::newRow("Ctrl+V, 200 deep") << Way::CtrlV << false << 200 << 0;
    QTest::newRow("drop, as deep as a field keeps") << Way::Drop << false << deepest << 0;
    QTest::newRow("drop, one deeper") << Way::Drop << false << deepest + 1 << 0;
    QTest::newRow("drop, 200 deep") << Way::Drop << false << 200 << 0;
    QTest::newRow("markdown, one deeper") << Way::CtrlV << true << deepest + 1 << 0;
    QTest::newRow("markdown, 200 deep") << Way::CtrlV << true << 200 << 0;
    QTest::newRow("into a table, as deep as a field keeps there") << Way::CtrlV << false << deepest - 2 << 2;
    QTest::newRow("into a table, one deeper") << Way::CtrlV << false << deepest - 1 << 2;
    QTest::newRow("into a table, 200 deep") << Way::CtrlV << false << 200 << 2;
    QTest::newRow("into the deepest table a field keeps") << Way::CtrlV << false << 1 << deepest;
}

// Styled text with tables within tables, pasted or dropped, goes in with its
// tables as deep as a field keeps them, counting those around the caret, and
// the tables inside those as their cells' paragraphs: every word of it in
// order, in the place of the paste, with its styles. One undo takes it out.
void TestTextField::deepTablesComeInAsParagraphs()
{
    QFETCH(Way, way);
    QFETCH(bool, markdown);
    QFETCH(int, depth);
    QFETCH(int, around);

    TextField field;
    field.setAcceptRichText(!markdown);
    showField(field, Kept + QLatin1Char(' '));
    field.moveCursor(QTextCursor::End);
    const auto restore = qScopeGuard(&PasteWays::emptyClipboard);
    if (around > 0) {
        bringInTables(field, Way::CtrlV, NestedTableHtml::nested(around), false);
        QTextCursor innermost = field.document()->find(QStringLiteral("core"));
        QVERIFY(!innermost.isNull());
        innermost.clearSelection();
        innermost.insertText(QStringLiteral(" "));
        field.setTextCursor(innermost);
        QCOMPARE(tablesIn(field.document()->rootFrame()).deepest, around);
    }
    const QStringList before = wordsOf(*field.document());

    const NestedTableHtml::Tables tables = NestedTableHtml::nested(depth);
    bringInTables(field, way, tables, markdown);

    const int kept = std::clamp(TableNesting::Deepest - around, 0, depth);
    const TableCount count = tablesIn(field.document()->rootFrame());
    QCOMPARE(count.deepest, around + kept);
    QCOMPARE(count.tables, around + kept);
    QStringList words = wordsOf(*field.document());
    const auto at = std::search(words.cbegin(), words.cend(), tables.words.cbegin(), tables.words.cend());
    QVERIFY2(at != words.cend(), qPrintable(words.join(QLatin1Char(' '))));
    words.remove(at - words.cbegin(), tables.words.size());
    QCOMPARE(words, before);
    QTextCursor end(field.document());
    end.movePosition(QTextCursor::End);
    const QTextCursor core = field.document()->find(QStringLiteral("core"), end, QTextDocument::FindBackward);
    QVERIFY(!core.isNull());
    QVERIFY(core.charFormat().fontWeight() == QFont::Bold);

    field.undo();
    QCOMPARE(wordsOf(*field.document()), before);
    QCOMPARE(tablesIn(field.document()->rootFrame()).tables, around);
}

void TestTextField::deepNestingComesInAsText_data()
{
    QTest::addColumn<NestedHtml::Kind>("kind");
    QTest::addColumn<int>("depth");
    // The HTML in markdown, into a plain field; else HTML, into a styled one.
    QTest::addColumn<bool>("markdown");

    const int deepest = StyledNesting::Deepest;
    using NestedHtml::Kind;
    // Tables nest three elements a level, lists two, spans one.
    for (const auto &[name, kind, perLevel] :
         {std::tuple{"tables", Kind::Tables, 3}, {"lists", Kind::Lists, 2}, {"spans", Kind::Spans, 1}}) {
        QTest::addRow("%s, at the bound", name) << kind << deepest << false;
        QTest::addRow("%s, one past", name) << kind << deepest + 1 << false;
        QTest::addRow("%s, 20,000 levels deep", name) << kind << 20000 * perLevel + 1 << false;
    }
    QTest::newRow("markdown, tables at the bound") << Kind::Tables << deepest << true;
    QTest::newRow("markdown, tables one past") << Kind::Tables << deepest + 1 << true;
    QTest::newRow("markdown, tables 20,000 levels deep") << Kind::Tables << 60001 << true;
}

// Styled text whose elements nest deeper than reading it cheaply allows is
// never read whole: it comes in as its text, every word in order, without its
// styles, and the field goes on; within the bound it comes in styled.
// Markdown so deep comes in as it is written.
void TestTextField::deepNestingComesInAsText()
{
    QFETCH(NestedHtml::Kind, kind);
    QFETCH(int, depth);
    QFETCH(bool, markdown);

    const NestedHtml::Nesting nesting = NestedHtml::nested(kind, depth);
    TextField field;
    field.setAcceptRichText(!markdown);
    showField(field, Kept + QLatin1Char(' '));
    field.moveCursor(QTextCursor::End);
    const auto restore = qScopeGuard(&PasteWays::emptyClipboard);
    {
        // Qt's own reading takes minutes here; the text, a moment.
        const Watchdog watchdog(std::chrono::seconds(30), QTest::currentDataTag());
        bringInTables(field, Way::CtrlV, {nesting.html, nesting.words}, markdown);
    }

    const bool styled = depth <= StyledNesting::Deepest;
    if (markdown && !styled) {
        QCOMPARE(FieldText::text(*field.document()), Kept + QLatin1Char(' ') + nesting.html);
    } else {
        QStringList words = wordsOf(*field.document());
        QCOMPARE(words.takeFirst(), Kept);
        QCOMPARE(words, nesting.words);
    }
    const QTextCursor core = field.document()->find(QStringLiteral("core"));
    QVERIFY(!core.isNull());
    QCOMPARE(core.charFormat().fontWeight() == QFont::Bold, styled);
    const TableCount tables = tablesIn(field.document()->rootFrame());
    QCOMPARE(tables.deepest, styled && kind == NestedHtml::Kind::Tables ? TableNesting::Deepest : 0);

    // The field goes on.
    PasteWays::checkGoesOn(&field, Kept + QLatin1Char(' '));
}

void TestTextField::flattenedCellsKeepWhatShows_data()
{
    // The innermost table's cells, in a table as deep as a field keeps.
    QTest::addColumn<QString>("cells");
    // The paragraphs they come in as, "-" for a rule.
    QTest::addColumn<QStringList>("paragraphs");

    QTest::newRow("a rule between words") << QStringLiteral("<td>a<hr>b</td>") << QStringList{"a", "-", "b"};
    QTest::newRow("a rule alone, empty cells around")
        << QStringLiteral("<td></td><td><hr></td><td></td><td>b</td>") << QStringList{"-", "b"};
    QTest::newRow("rules in rows") << QStringLiteral("<td><hr></td></tr><tr><td>a</td></tr><tr><td><hr></td>")
                                   << QStringList{"-", "a", "-"};
    QTest::newRow("an empty paragraph between words")
        << QStringLiteral("<td>a<p style=\"-qt-paragraph-type:empty\"><br /></p>b</td>") << QStringList{"a", "", "b"};
    QTest::newRow("a rule and an empty cell after a nested table")
        << QStringLiteral("<td><table><tr><td>a</td></tr></table><hr></td><td></td><td>b</td>")
        << QStringList{"a", "-", "b"};
    QTest::newRow("empty cells") << QStringLiteral("<td></td><td>a</td><td> </td><td>b</td>")
                                 << QStringList{"a", "b"};
}

// The paragraphs of a table too deep for a field keep what they show where
// they hold no text, and those that only held a cell open are left out.
void TestTextField::flattenedCellsKeepWhatShows()
{
    QFETCH(QString, cells);
    QFETCH(QStringList, paragraphs);

    QString html = QStringLiteral("<table border=\"1\"><tr><td>") + cells + QStringLiteral("</tr></table>");
    for (int level = 0; level < TableNesting::Deepest; ++level)
        html = QStringLiteral("<table><tr><td>x%1 ").arg(level) + html + QStringLiteral("</td></tr></table>");
    TextField field;
    showField(field, QString());
    const auto restore = qScopeGuard(&PasteWays::emptyClipboard);
    bringInTables(field, Way::CtrlV, {html, {}}, false);

    QCOMPARE(tablesIn(field.document()->rootFrame()).deepest, TableNesting::Deepest);
    // The cell of the deepest table kept.
    const QTextCursor last = field.document()->find(QStringLiteral("x0"));
    QVERIFY(last.currentTable());
    const QTextTableCell cell = last.currentTable()->cellAt(last.position());
    QStringList found;
    for (QTextBlock block = last.block().next(); block.isValid() && block.position() < cell.lastPosition();
         block = block.next()) {
        if (block.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
            found << QStringLiteral("-");
        else
            found << block.text();
    }
    QCOMPARE(found.join(QLatin1Char('|')), paragraphs.join(QLatin1Char('|')));
}

void TestTextField::linksHideNoWords_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<QString>("html");

    for (const auto &[wayName, way] : PasteWays::fieldWays()) {
        for (const LinkHtml::Case &each : LinkHtml::cases())
            QTest::addRow("%s, %s", wayName, each.name) << way << each.html;
    }
}

// Styled text holding links, as web pages' clipboard HTML does, comes in with
// every word after them, in order; one undo takes it out again.
void TestTextField::linksHideNoWords()
{
    QFETCH(Way, way);
    QFETCH(QString, html);

    TextField field;
    showField(field, Kept + QLatin1Char(' '));
    field.moveCursor(QTextCursor::End);
    const auto restore = qScopeGuard(&PasteWays::emptyClipboard);
    if (!PasteWays::bringIn(&field, way, Data::Markup, html))
        QSKIP("This platform has no selection to paste with a middle click.");

    QCOMPARE(wordsOf(*field.document()), QStringList{Kept} + LinkHtml::Words);
    field.undo();
    QCOMPARE(FieldText::text(*field.document()), Kept + QLatin1Char(' '));
}

void TestTextField::pastedTextKeepsItsCharacters_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pasted");

    for (const auto &[wayName, way] : PasteWays::fieldWays()) {
        for (const auto &paste : BreakTexts::all()) {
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
    // The selection as the field holds it, and as other programs get it.
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("plain");

    // Positions 0 1 | 2 | 3 4 | 5 | 6 | 7 | 8 | 9 | 10 | 11 | 12.
    const QString mixed = QStringLiteral("a\u00A0\r\nb\u2028\nc\u2029d\rf\r\ng");
    for (const bool styled : {false, true}) {
        const char *kind = styled ? "styled" : "plain";
        QTest::addRow("%s, all", kind) << styled << mixed << 0 << 13 << mixed
                                       << QStringLiteral("a\u00A0\nb\n\nc\nd\nf\ng");
        QTest::addRow("%s, across breaks, backwards", kind)
            << styled << mixed << 12 << 1 << QStringLiteral("\u00A0\r\nb\u2028\nc\u2029d\rf\r\n")
            << QStringLiteral("\u00A0\nb\n\nc\nd\nf\n");
        QTest::addRow("%s, from a paragraph's start", kind)
            << styled << mixed << 3 << 9 << QStringLiteral("b\u2028\nc\u2029d") << QStringLiteral("b\n\nc\nd");
        QTest::addRow("%s, a break alone", kind) << styled << mixed << 2 << 3 << QStringLiteral("\r\n")
                                                 << QStringLiteral("\n");
        // Text copied from web pages and office documents holds object
        // replacement characters; Qt's HTML of a paragraph with one is empty.
        const QString objects = QStringLiteral("one\uFFFCtwo\r\nthree\rfour");
        QTest::addRow("%s, an object replacement character", kind)
            << styled << objects << 0 << 18 << objects << QStringLiteral("one\uFFFCtwo\nthree\nfour");
        QTest::addRow("%s, a paragraph of one object replacement character", kind)
            << styled << QStringLiteral("a\r\uFFFC\r\nb") << 3 << 0 << QStringLiteral("a\r\uFFFC")
            << QStringLiteral("a\n\uFFFC");
        QTest::addRow("%s, from an object replacement character on", kind)
            << styled << QStringLiteral("a\uFFFCb\rc") << 1 << 5 << QStringLiteral("\uFFFCb\rc")
            << QStringLiteral("\uFFFCb\nc");
    }
}

// What is copied from the field goes to other programs with line feeds, and
// back into the field, or another of the program's, styled or plain, as the
// field holds it.
void TestTextField::copiedTextKeepsItsCharacters()
{
    QFETCH(bool, styled);
    QFETCH(QString, text);
    QFETCH(int, anchor);
    QFETCH(int, caret);
    QFETCH(QString, selected);
    QFETCH(QString, plain);

    TextField field;
    field.setAcceptRichText(styled);
    showField(field, text);
    const auto restore = qScopeGuard(&PasteWays::emptyClipboard);
    select(field, anchor, caret);
    field.copy();
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    QVERIFY(copied);
    QCOMPARE(copied->text(), plain);
    QCOMPARE(copied->data(QStringLiteral("text/plain")), plain.toUtf8());
    QCOMPARE(QString::fromUtf8(copied->data(FieldMimeData::FieldTextFormat)), selected);
    // The styled forms are there to be asked for.
    QVERIFY(copied->hasHtml());
    QVERIFY(copied->html().contains(QStringLiteral("<body")));

    field.cut();
    QVERIFY(FieldText::text(*field.document()) != text);
    field.paste();
    QCOMPARE(FieldText::text(*field.document()), text);

    TextField other;
    other.setAcceptRichText(!styled);
    showField(other, QString());
    other.paste();
    QCOMPARE(FieldText::text(*other.document()), selected);
}

void TestTextField::cellSelectionsHandOnTheirCells_data()
{
    QTest::addColumn<CellAction>("action");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("lineBreak");
    // The selection is made by the keys, then by a drag of the mouse from
    // one word to another, where these are given.
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("dragFrom");
    QTest::addColumn<QString>("dragTo");
    // The highlighted cells' text as the field holds it.
    QTest::addColumn<QString>("selected");

    const QString grid = QStringLiteral("<table><tr><td>aa1</td><td>bb1</td><td>cc1</td></tr>"
                                        "<tr><td>aa2</td><td>bb2</td><td>cc2</td></tr>"
                                        "<tr><td>aa3</td><td>bb3</td><td>cc3</td></tr></table>");
    const QString spanning = QStringLiteral("<table><tr><td rowspan=\"2\">ra1</td><td>sb1</td><td>sc1</td></tr>"
                                            "<tr><td colspan=\"2\">sb2</td></tr>"
                                            "<tr><td>sa3</td><td>sb3</td><td>sc3</td></tr></table>");
    const QString paragraphs = QStringLiteral("<table><tr><td><p>pa1</p><p>pa2</p></td><td></td><td>pc1</td></tr>"
                                              "<tr><td>pa3</td><td>pb3</td><td>pc3</td></tr></table>");
    const QString lf = QStringLiteral("\n");
    const QString crlf = QStringLiteral("\r\n");
    const QStringList block{QStringLiteral("Ctrl+Home"),   QStringLiteral("Down"),       QStringLiteral("Right"),
                            QStringLiteral("Right"),       QStringLiteral("Shift+Down"), QStringLiteral("Shift+Right")};
    const QStringList column{QStringLiteral("Ctrl+Home"),  QStringLiteral("Down"),       QStringLiteral("Right"),
                             QStringLiteral("Right"),      QStringLiteral("Right"),      QStringLiteral("Right"),
                             QStringLiteral("Shift+Down"), QStringLiteral("Shift+Down")};
    const QString none;
    struct Case
    {
        const char *name;
        QString table;
        QString lineBreak;
        QStringList keys;
        QString dragFrom;
        QString dragTo;
        QString selected;
    };
    const QList<Case> cases{
        {"a block inside the table, by keys", grid, lf, block, none, none, QStringLiteral("aa1\nbb1\naa2\nbb2")},
        {"a block, in a text of carriage returns and line feeds", grid, crlf, block, none, none,
         QStringLiteral("aa1\r\nbb1\r\naa2\r\nbb2")},
        {"a block, by the mouse, backwards", grid, lf, {}, QStringLiteral("bb3"), QStringLiteral("aa2"),
         QStringLiteral("aa2\nbb2\naa3\nbb3")},
        {"a whole column, by keys", grid, lf, column, none, none, QStringLiteral("bb1\nbb2\nbb3")},
        {"cells of one row, by the mouse", grid, lf, {}, QStringLiteral("aa2"), QStringLiteral("cc2"),
         QStringLiteral("aa2\nbb2\ncc2")},
        {"the last column, by the mouse, upwards", grid, lf, {}, QStringLiteral("cc3"), QStringLiteral("cc1"),
         QStringLiteral("cc1\ncc2\ncc3")},
        {"the whole table", grid, lf, {}, QStringLiteral("aa1"), QStringLiteral("cc3"),
         QStringLiteral("aa1\nbb1\ncc1\naa2\nbb2\ncc2\naa3\nbb3\ncc3")},
        {"a cell spanning rows and one spanning columns", spanning, lf, {}, QStringLiteral("ra1"),
         QStringLiteral("sb2"), QStringLiteral("ra1\nsb1\nsc1\nsb2")},
        {"cells that spanning cells widen", spanning, lf, {}, QStringLiteral("sb1"), QStringLiteral("sa3"),
         QStringLiteral("ra1\nsb1\nsb2\nsa3\nsb3")},
        {"a cell spanning columns beside one", spanning, lf, {}, QStringLiteral("sc1"), QStringLiteral("sb2"),
         QStringLiteral("sb1\nsc1\nsb2")},
        {"cells of two paragraphs and none", paragraphs, lf, {}, QStringLiteral("pa1"), QStringLiteral("pb3"),
         QStringLiteral("pa1\npa2\n\npa3\npb3")},
    };
    const QList<std::pair<const char *, CellAction>> actions{
        {"Copy", CellAction::Copy}, {"Cut, Paste", CellAction::CutPaste}, {"drag", CellAction::DragMove}};
    for (const auto &[actionName, action] : actions) {
        for (const Case &c : cases)
            QTest::addRow("%s, %s", actionName, c.name)
                << action << c.table << c.lineBreak << c.keys << c.dragFrom << c.dragTo << c.selected;
    }
}

// A copy, cut or drag of highlighted table cells hands on the text of those
// cells, cell by cell, with the field's line breaks: to other programs as
// plain text, to the program's fields as it is, and styled. Cut and Paste
// give back every word cut, once; a drag moves the cells' words.
void TestTextField::cellSelectionsHandOnTheirCells()
{
    QFETCH(CellAction, action);
    QFETCH(QString, table);
    QFETCH(QString, lineBreak);
    QFETCH(QStringList, keys);
    QFETCH(QString, dragFrom);
    QFETCH(QString, dragTo);
    QFETCH(QString, selected);

    TextField field;
    const auto restore = qScopeGuard(&PasteWays::emptyClipboard);
    showTable(field, table, lineBreak);
    const QString before = FieldText::text(*field.document());
    for (const QString &key : keys) {
        const QKeyCombination pressed = QKeySequence(key)[0];
        QTest::keyClick(&field, pressed.key(), pressed.keyboardModifiers());
    }
    if (!dragFrom.isEmpty())
        mouseDrag(field, pointAt(field, dragFrom), pointAt(field, dragTo));
    QVERIFY(field.textCursor().hasComplexSelection());

    const QStringList selectedWords = wordsOf(selected);
    QStringList otherWords = wordsOf(before);
    for (const QString &word : selectedWords)
        QVERIFY(otherWords.removeOne(word));
    // What the field hands on: to other programs, to its own fields, styled.
    const auto check = [&](const QMimeData *data) {
        QVERIFY(data);
        QCOMPARE(data->text(), QString(selected).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QCOMPARE(QString::fromUtf8(data->data(FieldMimeData::FieldTextFormat)), selected);
        QCOMPARE(wordsOf(QTextDocumentFragment::fromHtml(data->html()).toPlainText()), selectedWords);
    };

    switch (action) {
    case CellAction::Copy:
        QTest::keySequence(&field, QKeySequence::Copy);
        check(QGuiApplication::clipboard()->mimeData());
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(FieldText::text(*field.document()), before);
        break;
    case CellAction::CutPaste:
        QTest::keySequence(&field, QKeySequence::Cut);
        check(QGuiApplication::clipboard()->mimeData());
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(sortedWords(wordsOf(*field.document())), sortedWords(otherWords));
        QTest::keySequence(&field, QKeySequence::Paste);
        QCOMPARE(sortedWords(wordsOf(*field.document())), sortedWords(wordsOf(before)));
        break;
    case CellAction::DragMove: {
        // The drag starts on a highlighted cell that Qt takes to be within
        // the selection, with the data the field gives it.
        const QTextCursor selection = field.textCursor();
        const QString raw = field.document()->toRawText();
        const auto within = std::find_if(selectedWords.cbegin(), selectedWords.cend(), [&](const QString &word) {
            const qsizetype at = raw.indexOf(word);
            return at >= selection.selectionStart() && at < selection.selectionEnd();
        });
        QVERIFY(within != selectedWords.cend());
        const QPoint start = pointAt(field, *within);
        const QPoint end = start + QPoint(1, 1) * QApplication::startDragDistance() * 2;
        QTest::mousePress(field.viewport(), Qt::LeftButton, Qt::NoModifier, start);
        QTest::mouseMove(field.viewport(), end);
        const QPointer<QDrag> drag = field.viewport()->findChild<QDrag *>();
        QTest::mouseRelease(field.viewport(), Qt::LeftButton, Qt::NoModifier, end);
        QVERIFY(drag && drag->mimeData());
        check(drag->mimeData());
        if (QTest::currentTestFailed())
            return;
        // The platform here carries no drag, so its move is done as Qt does
        // one within the field: the cells highlighted when it started
        // emptied, and the data dropped after the last paragraph.
        QTextCursor moved = selection;
        moved.removeSelectedText();
        PasteWays::dropAtEnd(&field, drag->mimeData());
        QVERIFY(FieldText::text(*field.document()).endsWith(lineBreak + selected));
        QCOMPARE(sortedWords(wordsOf(*field.document())), sortedWords(wordsOf(before)));
        break;
    }
    }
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

void TestTextField::undoKeysAreTheFieldsOnlyWithAStepOfItsOwn_data()
{
    QTest::addColumn<QKeySequence::StandardKey>("command");
    // Before the keys, "er" is typed at the end of the field's text, and
    // then undone.
    QTest::addColumn<bool>("typed");
    QTest::addColumn<bool>("undone");
    // Whether the keys undo or redo in the field rather than run the
    // window's item.
    QTest::addColumn<bool>("fieldsOwn");
    // A key the window's item holds besides the platform's, which is then
    // the one pressed; empty for each of the platform's keys in turn.
    QTest::addColumn<QKeySequence>("given");

    const auto undo = QKeySequence::Undo;
    const auto redo = QKeySequence::Redo;
    // Keys without Ctrl or Alt, as X11 gives F14 to Undo.
    for (const bool without : {false, true}) {
        const QKeySequence f14 = without ? QKeySequence(Qt::Key_F14) : QKeySequence();
        const QKeySequence shiftF14 = without ? QKeySequence(Qt::SHIFT | Qt::Key_F14) : QKeySequence();
        const char *undoWay = without ? ", F14" : "";
        const char *redoWay = without ? ", Shift+F14" : "";
        QTest::addRow("Undo with nothing to undo%s", undoWay) << undo << false << false << false << f14;
        QTest::addRow("Redo with nothing to redo%s", redoWay) << redo << false << false << false << shiftF14;
        QTest::addRow("Undo after typing%s", undoWay) << undo << true << false << true << f14;
        QTest::addRow("Redo after typing%s", redoWay) << redo << true << false << false << shiftF14;
        QTest::addRow("Undo after typing undone%s", undoWay) << undo << true << true << false << f14;
        QTest::addRow("Redo after typing undone%s", redoWay) << redo << true << true << true << shiftF14;
    }
}

// Every key of the platform's or of the window's item for Undo or Redo,
// with or without modifiers, does so in the field while the field has a step
// of its own to undo or redo, and otherwise runs the window's item; with the
// item disabled, the field lets the key go on to the window and changes
// nothing.
void TestTextField::undoKeysAreTheFieldsOnlyWithAStepOfItsOwn()
{
    QFETCH(QKeySequence::StandardKey, command);
    QFETCH(bool, typed);
    QFETCH(bool, undone);
    QFETCH(bool, fieldsOwn);
    QFETCH(QKeySequence, given);

    const QString before = typed && !undone ? Kept + QStringLiteral("er") : Kept;
    const QString after = !fieldsOwn ? before : command == QKeySequence::Undo ? Kept : Kept + QStringLiteral("er");
    const QList<QKeySequence> keys = given.isEmpty() ? QKeySequence::keyBindings(command) : QList{given};
    QVERIFY(!keys.isEmpty());
    for (const QKeySequence &key : keys) {
        for (const bool itemEnabled : {true, false}) {
            if (fieldsOwn && !itemEnabled)
                continue;
            const QByteArray context = key.toString().toLatin1() + (itemEnabled ? "" : ", item disabled");
            FieldWindow window;
            QAction &item = command == QKeySequence::Undo ? window.undoItem : window.redoItem;
            if (!item.shortcuts().contains(key))
                item.setShortcuts(item.shortcuts() << key);
            window.undoItem.setEnabled(itemEnabled);
            window.redoItem.setEnabled(itemEnabled);
            TextField &field = window.field;
            FieldText::setText(&field, Kept, false);
            window.show();
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            field.setFocus();
            QCOMPARE(QApplication::focusWidget(), &field);
            if (typed) {
                field.moveCursor(QTextCursor::End);
                QTest::keyClicks(&field, QStringLiteral("er"));
            }
            if (undone)
                field.undo();
            QVERIFY2(FieldText::text(*field.document()) == before, context);
            QSignalSpy triggered(&item, &QAction::triggered);

            QTest::keySequence(&field, key);
            QVERIFY2(FieldText::text(*field.document()) == after, context);
            QVERIFY2(triggered.size() == (fieldsOwn || !itemEnabled ? 0 : 1), context);
            QVERIFY2(window.keysReached.contains(key[0]) == !itemEnabled, context);
        }
    }
}

void TestTextField::undoneStyledPasteLeavesTheFormats_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<Way>("way");
    // The field's text before the paste, which goes in at its start.
    QTest::addColumn<QString>("before");

    const QList<std::pair<const char *, QString>> pastes{{"a heading", QStringLiteral("<h2>x</h2>")},
        {"a coloured paragraph", QStringLiteral("<p style=\"color:#303\">x</p>")},
        {"a heading and a table", QStringLiteral("<h1>x</h1><table><tr><td><b>c</b></td></tr></table>")}};
    for (const auto &[name, html] : pastes) {
        QTest::addRow("%s, Ctrl+V into an empty field", name) << html << Way::CtrlV << QString();
        QTest::addRow("%s, dropped into an empty field", name) << html << Way::Drop << QString();
        QTest::addRow("%s, Ctrl+V before text", name) << html << Way::CtrlV << Kept;
    }
}

// Styled text pasted at the start of a field gives the first paragraph its
// own first paragraph's formats; one undo leaves the paragraph as it was, so
// that what is typed there next takes the format it took before the paste;
// redo brings the paste back as it came.
void TestTextField::undoneStyledPasteLeavesTheFormats()
{
    QFETCH(QString, html);
    QFETCH(Way, way);
    QFETCH(QString, before);

    // What is typed at the start of a field where nothing was pasted.
    TextField untouched;
    showField(untouched, before);
    untouched.moveCursor(QTextCursor::Start);
    QTest::keyClicks(&untouched, QStringLiteral("y"));
    const QTextBlock typedBlock = untouched.document()->firstBlock();
    const QTextCharFormat typed = typedBlock.begin().fragment().charFormat();

    TextField field;
    showField(field, before);
    field.moveCursor(QTextCursor::Start);
    const QTextBlockFormat blockBefore = field.document()->firstBlock().blockFormat();
    const QTextCharFormat charBefore = field.document()->firstBlock().charFormat();
    const auto restore = qScopeGuard(&PasteWays::emptyClipboard);
    auto data = std::make_unique<QMimeData>();
    data->setHtml(html);
    data->setText(QStringLiteral("x"));
    if (way == Way::Drop) {
        PasteWays::dropAtEnd(&field, data.get());
    } else {
        QGuiApplication::clipboard()->setMimeData(data.release());
        QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
    }
    // The paste came in styled, its first paragraph's formats with it.
    const QTextCharFormat charPasted = field.document()->firstBlock().charFormat();
    QVERIFY(charPasted != charBefore);
    QVERIFY(FieldText::text(*field.document()).startsWith(QLatin1Char('x')));

    QTest::keyClick(&field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(FieldText::text(*field.document()), before);
    QCOMPARE(field.document()->firstBlock().blockFormat(), blockBefore);
    QCOMPARE(field.document()->firstBlock().charFormat(), charBefore);
    field.redo();
    QVERIFY(FieldText::text(*field.document()).startsWith(QLatin1Char('x')));
    QCOMPARE(field.document()->firstBlock().charFormat(), charPasted);
    field.undo();
    field.moveCursor(QTextCursor::Start);
    QTest::keyClicks(&field, QStringLiteral("y"));
    QCOMPARE(FieldText::text(*field.document()), QStringLiteral("y") + before);
    QCOMPARE(field.document()->firstBlock().begin().fragment().charFormat(), typed);
    QCOMPARE(field.document()->firstBlock().blockFormat(), typedBlock.blockFormat());
}

void TestTextField::returnTakesItsParagraphsBreak_data()
{
    QTest::addColumn<QString>("text");
    // Steps separated by semicolons: "select ANCHOR CARET", "key NAME"
    // (Return, Enter, Backspace, Delete) or "type TEXT".
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("expected");

    // Return among the characters that came from the paragraph joined on
    // takes the break of the paragraph they are in now, not the one their
    // own paragraph began with.
    QTest::newRow("after a join, the joined paragraph's break")
        << QStringLiteral("aa\r\nbb\ncc") << QStringLiteral("select 6 6; key Backspace; select 6 6; key Return")
        << QStringLiteral("aa\r\nbbc\r\nc");
    QTest::newRow("after a join by Delete")
        << QStringLiteral("aa\r\nbb\ncc") << QStringLiteral("select 5 5; key Delete; select 7 7; key Enter")
        << QStringLiteral("aa\r\nbbcc\r\n");
    QTest::newRow("retyped text without breaks takes a line feed")
        << QStringLiteral("a\rb") << QStringLiteral("select 0 3; type x; key Return; type y")
        << QStringLiteral("x\ny");
    QTest::newRow("text deleted from a paragraph's start into the next")
        << QStringLiteral("aa\rbb\ncc") << QStringLiteral("select 3 7; key Delete; key Return")
        << QStringLiteral("aa\r\rc");
    QTest::newRow("Return over a selection from a paragraph's start")
        << QStringLiteral("aa\rbb\ncc") << QStringLiteral("select 3 7; key Return")
        << QStringLiteral("aa\r\rc");
    QTest::newRow("a paragraph begun by a frame mark takes the text's own")
        << QStringLiteral("a\uFDD0b\rc") << QStringLiteral("select 3 3; key Return")
        << QStringLiteral("a\uFDD0b\r\rc");
    QTest::newRow("a frame mark alone gives a line feed")
        << QStringLiteral("a\uFDD0b") << QStringLiteral("select 3 3; key Return")
        << QStringLiteral("a\uFDD0b\n");
    QTest::newRow("the first paragraph takes the text's first break")
        << QStringLiteral("one\r\ntwo\rthree") << QStringLiteral("select 1 1; key Return")
        << QStringLiteral("o\r\nne\r\ntwo\rthree");
    QTest::newRow("the first paragraph, after its break is deleted")
        << QStringLiteral("one\r\ntwo\rthree") << QStringLiteral("select 3 4; key Delete; select 5 5; key Return")
        << QStringLiteral("onetw\ro\rthree");
    QTest::newRow("Return over all of the first paragraph")
        << QStringLiteral("b\nx") << QStringLiteral("select 1 0; key Return") << QStringLiteral("\n\nx");
    QTest::newRow("a paragraph of its own after pasted styled text")
        << QStringLiteral("one\u2029two") << QStringLiteral("select 7 7; key Return; key Return")
        << QStringLiteral("one\u2029two\u2029\u2029");
}

// Return and Enter start a paragraph with the break that starts the paragraph
// they are typed in, whatever was edited before: the first paragraph with the
// text's first break, a line feed where the text has none.
void TestTextField::returnTakesItsParagraphsBreak()
{
    QFETCH(QString, text);
    QFETCH(QString, steps);
    QFETCH(QString, expected);

    TextField field;
    showField(field, text);
    for (const QString &step : steps.split(QLatin1Char(';'))) {
        const QStringList words = step.trimmed().split(QLatin1Char(' '));
        const QString &what = words.at(0);
        if (what == QLatin1String("select")) {
            select(field, words.at(1).toInt(), words.at(2).toInt());
        } else if (what == QLatin1String("type")) {
            QTest::keyClicks(&field, words.at(1));
        } else {
            static const QHash<QString, Qt::Key> keys{{QStringLiteral("Return"), Qt::Key_Return},
                                                     {QStringLiteral("Enter"), Qt::Key_Enter},
                                                     {QStringLiteral("Backspace"), Qt::Key_Backspace},
                                                     {QStringLiteral("Delete"), Qt::Key_Delete}};
            QVERIFY2(what == QLatin1String("key") && keys.contains(words.at(1)), qPrintable(step));
            QTest::keyClick(&field, keys.value(words.at(1)));
        }
    }
    QCOMPARE(FieldText::text(*field.document()), expected);
}

void TestTextField::inputMethodBreaksAsReturnDoes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("committed");
    // Where the committed text replaces some of the field's, from the caret.
    QTest::addColumn<int>("replacementStart");
    QTest::addColumn<int>("replacementLength");
    QTest::addColumn<QString>("expected");

    QTest::newRow("line feed in a paragraph of carriage returns and line feeds")
        << QStringLiteral("a\r\nbc") << 3 << QStringLiteral("x\ny") << 0 << 0 << QStringLiteral("a\r\nbx\r\nyc");
    QTest::newRow("every break in the first paragraph")
        << QStringLiteral("ab\rc") << 1 << QStringLiteral("1\r\n2\u20293\n") << 0 << 0
        << QStringLiteral("a1\r2\r3\rb\rc");
    QTest::newRow("replacing text before the caret")
        << QStringLiteral("one\u2029two") << 7 << QStringLiteral("2\n3") << -2 << 2
        << QStringLiteral("one\u2029t2\u20293");
}

// Text that an input method commits starts a paragraph at each break in it,
// as Return does there; one undo takes the commit back.
void TestTextField::inputMethodBreaksAsReturnDoes()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, committed);
    QFETCH(int, replacementStart);
    QFETCH(int, replacementLength);
    QFETCH(QString, expected);

    TextField field;
    showField(field, text);
    select(field, caret, caret);
    QInputMethodEvent event;
    event.setCommitString(committed, replacementStart, replacementLength);
    QCoreApplication::sendEvent(&field, &event);
    QCOMPARE(FieldText::text(*field.document()), expected);
    field.undo();
    QCOMPARE(FieldText::text(*field.document()), text);
}

namespace {

// The paragraphs a field shows, each with the break that starts it: what a
// field's edits are expected to make of them, told apart from the field.
class ParagraphModel
{
public:
    explicit ParagraphModel(const QString &text)
    {
        m_paragraphs << Paragraph{};
        insert(0, text);
    }

    // Field positions: each break is one.
    void remove(int from, int to)
    {
        const auto [first, firstAt] = find(std::min(from, to));
        const auto [last, lastAt] = find(std::max(from, to));
        m_paragraphs[first].text = m_paragraphs[first].text.left(firstAt) + m_paragraphs[last].text.mid(lastAt);
        m_paragraphs.remove(first + 1, last - first);
    }

    void insert(int at, const QString &text)
    {
        const auto [index, offset] = find(at);
        const QString rest = m_paragraphs[index].text.mid(offset);
        m_paragraphs[index].text.truncate(offset);
        qsizetype paragraph = index;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator) {
                const bool pair = c == u'\r' && text.mid(i, 2) == QLatin1String("\r\n");
                m_paragraphs.insert(++paragraph, Paragraph{QString(), text.mid(i, pair ? 2 : 1)});
                i += pair ? 1 : 0;
            } else {
                m_paragraphs[paragraph].text += c;
            }
        }
        m_paragraphs[paragraph].text += rest;
    }

    // What Return types at the place: the break of its paragraph, or the
    // text's first, or a line feed.
    QString typedBreak(int at) const
    {
        const qsizetype index = find(at).first;
        if (index > 0)
            return m_paragraphs[index].lineBreak;
        return m_paragraphs.size() > 1 ? m_paragraphs[1].lineBreak : QStringLiteral("\n");
    }

    // The text as a field hands it back: no two breaks read as one.
    QString text() const
    {
        QString text;
        for (const Paragraph &p : m_paragraphs) {
            if (p.lineBreak == u"\n" && text.endsWith(u'\r'))
                text += u'\r';
            text += p.lineBreak + p.text;
        }
        return text;
    }

    QStringList shown() const
    {
        QStringList shown;
        for (const Paragraph &p : m_paragraphs)
            shown << p.text;
        return shown;
    }

private:
    struct Paragraph
    {
        QString text;
        QString lineBreak;
    };

    // The paragraph that holds the field position, and the offset in it.
    std::pair<qsizetype, qsizetype> find(int position) const
    {
        qsizetype index = 0;
        while (position > m_paragraphs[index].text.size() && index + 1 < m_paragraphs.size())
            position -= int(m_paragraphs[index++].text.size()) + 1;
        return {index, std::min<qsizetype>(position, m_paragraphs[index].text.size())};
    }

    QList<Paragraph> m_paragraphs;
};

QStringList shownParagraphs(const QTextDocument &document)
{
    QStringList shown;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        shown << block.text();
    return shown;
}

// A text of letters, line breaks of every kind and line separators.
QString randomText(QRandomGenerator &random, int length)
{
    static const QString pieces[] = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                     QStringLiteral("\r"), QStringLiteral("\n"), QStringLiteral("\r\n"),
                                     QStringLiteral("\u2028"), QStringLiteral("\u2029")};
    QString text;
    for (int i = 0; i < length; ++i)
        text += pieces[random.bounded(int(std::size(pieces)))];
    return text;
}

QString escaped(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toPercentEncoding());
}

// Each paragraph with the break its separator records and the one its block
// format holds, for a failure to show.
QString described(const QTextDocument &document)
{
    QString described;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        described += QStringLiteral(" [%1|%2|%3]").arg(escaped(ParagraphBreaks::recordedBreak(block)),
                                                      escaped(ParagraphBreaks::copiedBreak(block)),
                                                      escaped(block.text()));
    return described;
}

} // namespace

void TestTextField::randomEditsReadBackAsTheSameParagraphs_data()
{
    QTest::addColumn<quint32>("seed");
    for (const quint32 seed : Seeds::chosen("BRV_FIELD_EDIT_SEEDS", {1u, 2u, 3u, 4711u}))
        QTest::addRow("seed %u", seed) << seed;
}

// Random texts of mixed breaks, edited through the field as a user would:
// breaks of each kind typed, pasted and made with Return, ranges deleted
// across breaks, edits undone and redone. After each step the text read back
// reads again as the same text and the same paragraphs; each edit changes
// only the paragraphs it touched, and undo and redo give back the text.
void TestTextField::randomEditsReadBackAsTheSameParagraphs()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    const QString start = randomText(random, 12);
    TextField field;
    showField(field, start);
    ParagraphModel model(start);
    const auto restore = qScopeGuard(&PasteWays::emptyClipboard);
    // The models before each edit that undo gives back, and after.
    QList<ParagraphModel> undone;
    QList<ParagraphModel> redone;
    int undoSteps = 0;
    connect(field.document(), &QTextDocument::undoCommandAdded, &field, [&undoSteps] { ++undoSteps; });

    for (int step = 0; step < 150; ++step) {
        const int size = field.document()->characterCount() - 1;
        const int anchor = random.bounded(size + 1);
        const int caret = random.bounded(3) == 0 ? anchor : random.bounded(size + 1);
        const int from = std::min(anchor, caret);
        const ParagraphModel before = model;
        const QString context = QStringLiteral("step %1 from %2-%3 in \"%4\": ")
                                    .arg(QString::number(step), QString::number(anchor), QString::number(caret),
                                         escaped(FieldText::text(*field.document())));
        // Qt joins typing at neighbouring places into one undo step, unless
        // the document was saved between.
        field.document()->setModified(false);
        const int kind = random.bounded(8);
        undoSteps = 0;
        QString what;
        if (kind == 4) {
            if (random.bounded(2) && !undone.isEmpty()) {
                what = QStringLiteral("undo");
                field.undo();
                redone << model;
                model = undone.takeLast();
            } else if (!redone.isEmpty()) {
                what = QStringLiteral("redo");
                field.redo();
                undone << model;
                model = redone.takeLast();
            }
        } else {
            select(field, anchor, caret);
            if (kind <= 1) {
                const QString pasted = randomText(random, 1 + random.bounded(4));
                what = QStringLiteral("paste ") + escaped(pasted);
                QGuiApplication::clipboard()->setText(pasted);
                QTest::keySequence(&field, QKeySequence::Paste);
                model.remove(anchor, caret);
                model.insert(from, pasted);
            } else if (kind == 2) {
                what = QStringLiteral("Return");
                QTest::keyClick(&field, random.bounded(2) ? Qt::Key_Return : Qt::Key_Enter);
                model.remove(anchor, caret);
                model.insert(from, model.typedBreak(from));
            } else if (kind == 3) {
                const QString typed = random.bounded(2) ? QStringLiteral("\u2029") : QStringLiteral("\n");
                what = QStringLiteral("type ") + escaped(typed);
                QTest::sendKeyEvent(QTest::Click, &field, Qt::Key_unknown, typed, Qt::NoModifier);
                model.remove(anchor, caret);
                model.insert(from, typed);
            } else if (kind == 7) {
                what = QStringLiteral("type x");
                QTest::keyClicks(&field, QStringLiteral("x"));
                model.remove(anchor, caret);
                model.insert(from, QStringLiteral("x"));
            } else {
                const bool forward = kind == 5;
                what = forward ? QStringLiteral("Delete") : QStringLiteral("Backspace");
                QTest::keyClick(&field, forward ? Qt::Key_Delete : Qt::Key_Backspace);
                if (anchor != caret)
                    model.remove(anchor, caret);
                else if (forward && anchor < size)
                    model.remove(anchor, anchor + 1);
                else if (!forward && anchor > 0)
                    model.remove(anchor - 1, anchor);
            }
            // An edit that leaves the text as it was is a step to undo too.
            if (undoSteps > 0) {
                undone << before;
                redone.clear();
            }
        }
        const QString read = FieldText::text(*field.document());
        QVERIFY2(read == model.text(), qPrintable(context + what + QStringLiteral(" gives \"%1\", not \"%2\";")
                                                                 .arg(escaped(read), escaped(model.text()))
                                                  + described(*field.document())));
        QVERIFY2(shownParagraphs(*field.document()) == model.shown(), qPrintable(context + what));

        // Read back, put in and read back again, the text is the same, in
        // as many paragraphs as it holds breaks and one.
        TextField again;
        FieldText::setText(&again, read, false);
        QVERIFY2(FieldText::text(*again.document()) == read, qPrintable(context + what));
        QVERIFY2(shownParagraphs(*again.document()) == model.shown(), qPrintable(context + what));
    }
}


void TestTextField::selectionKeysEndInTables_data()
{
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<Cells>("cells");
    // The cell the caret is in: the first (0), the middle (1) or the last
    // (2) of the diagonal; and its line there: the first (0), a middle (1) or
    // the last (2).
    QTest::addColumn<int>("cellAt");
    QTest::addColumn<int>("lineAt");
    QTest::addColumn<bool>("page");
    QTest::addColumn<bool>("down");

    struct Place
    {
        int cell;
        int line;
    };
    const char *const cellNames[] = {"first cell", "middle cell", "last cell"};
    const char *const lineNames[] = {"first line", "middle line", "last line"};
    struct Kind
    {
        bool pasted;
        Cells cells;
        const char *name;
        QList<Place> places;
    };
    const QList<Kind> kinds = {
        {true, Cells::OneLine, "pasted, one-line cells", {{0, 0}, {1, 0}, {2, 0}}},
        {true, Cells::Wrapping, "pasted, wrapping cells", {{0, 0}, {0, 2}, {1, 1}, {2, 0}, {2, 2}}},
        {false, Cells::Wrapping, "inserted, wrapping cells", {{0, 0}, {0, 2}, {1, 1}, {2, 0}, {2, 2}}},
        {false, Cells::Paragraphs, "inserted, cells of two paragraphs", {{0, 2}, {1, 0}, {2, 2}}},
    };
    for (const Kind &kind : kinds) {
        for (const Place &place : kind.places) {
            for (const bool page : {false, true}) {
                for (const bool down : {true, false}) {
                    const char *key = page ? (down ? "Page Down" : "Page Up") : (down ? "Down" : "Up");
                    QTest::addRow("%s, %s, %s, Shift+%s", kind.name, cellNames[place.cell], lineNames[place.line], key)
                        << kind.pasted << kind.cells << place.cell << place.line << page << down;
                }
            }
        }
    }
}

// In a table of the field, whatever its cells hold, each press of Shift with
// Down or Up extends the selection a line: through the caret's cell line by
// line, then a row a press (the highlighted cells growing), then on past the
// table; each press of Shift with Page Down or Page Up extends it by about a
// page (the view's height), or to the text's last or first line. Every press
// ends (each case runs in a child process, within a bound), keeps the
// selection's anchor and leaves the caret in view.
void TestTextField::selectionKeysEndInTables()
{
    QFETCH(bool, pasted);
    QFETCH(Cells, cells);
    QFETCH(int, cellAt);
    QFETCH(int, lineAt);
    QFETCH(bool, page);
    QFETCH(bool, down);

    QTemporaryDir folders;
    QVERIFY(folders.isValid());
    const std::optional<QProcessEnvironment> environment = ChildProcess::privateEnvironment(folders.path());
    QVERIFY(environment);
    QProcess child;
    child.setProcessEnvironment(*environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(SelectionChildSwitch),
                 pasted ? QStringLiteral("pasted") : QStringLiteral("inserted"), QString::number(int(cells)),
                 QString::number(cellAt), QString::number(lineAt), page ? QStringLiteral("page") : QStringLiteral("line"),
                 down ? QStringLiteral("down") : QStringLiteral("up")});
    QByteArray output;
    QElapsedTimer setUp;
    setUp.start();
    while (!output.contains("ready\n") && setUp.elapsed() < SetUpMs
           && child.waitForReadyRead(int(SetUpMs - setUp.elapsed())))
        output += child.readAllStandardOutput();
    output += child.readAllStandardOutput();
    if (!output.contains("ready\n"))
        QFAIL(qPrintable(QStringLiteral("the field was not set up: ") + ChildProcess::awaitEnd(child, PressesMs)));
    const QString ending = ChildProcess::awaitEnd(child, PressesMs);
    output += child.readAllStandardOutput();
    QVERIFY2(ending == ChildProcess::exitedWith(0),
             qPrintable(QStringLiteral("the presses: %1; reported: %2").arg(ending, QString::fromUtf8(output))));

    int lines = 0;
    qreal height = 0;
    QList<QStringList> presses;
    for (const QString &reported : QString::fromUtf8(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (reported.startsWith(QLatin1String("lines ")))
            lines = reported.sliced(6).toInt();
        else if (reported.startsWith(QLatin1String("height ")))
            height = reported.sliced(7).toDouble();
        else if (reported.startsWith(QLatin1String("press\t")))
            presses.append(reported.split(QLatin1Char('\t')));
    }
    QCOMPARE(presses.size(), Presses);
    QVERIFY(height > 0);
    if (cells == Cells::Wrapping)
        QVERIFY2(lines >= 3, qPrintable(QStringLiteral("a cell shows %1 lines").arg(lines)));
    const int line = lineAt == 0 ? 0 : lineAt == 1 ? lines / 2 : lines - 1;

    for (int press = 1; press <= Presses; ++press) {
        const QStringList &reported = presses.at(press - 1);
        const QString context = QStringLiteral("press %1 puts the caret on %2").arg(press).arg(reported.at(1));
        QVERIFY2(reported.at(5) == QLatin1String("1"), qPrintable(context + QStringLiteral(": the anchor moved")));
        QVERIFY2(reported.at(3) == QLatin1String("1"), qPrintable(context + QStringLiteral(": out of view")));
        if (!page) {
            QCOMPARE(reported.at(1), expectedLine(down, cellAt, line, lines, press));
            continue;
        }
        // As far as Qt's page move goes: the first line a page away or
        // more, the line before being less; or the text's edge.
        const qreal went = down ? reported.at(2).toDouble() : -reported.at(2).toDouble();
        const bool atEdge = reported.at(4) == QLatin1String("1");
        QVERIFY2(went >= 0 && went < 2 * height && (atEdge || (went >= height - 0.5 && went > 0)),
                 qPrintable(context + QStringLiteral(", %1 px on in a view %2 px high").arg(went).arg(height)));
    }
}

void TestTextField::selectionKeysAreQtsWhereItsEnd_data()
{
    QTest::addColumn<Cells>("cells");
    // Where the caret starts: in a paragraph above the table (-1), or in
    // the cell of the diagonal.
    QTest::addColumn<int>("cellAt");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");

    const std::pair<const char *, Qt::Key> keys[] = {
        {"Page Down", Qt::Key_PageDown}, {"Page Up", Qt::Key_PageUp}, {"Down", Qt::Key_Down}, {"Up", Qt::Key_Up}};
    for (const auto &[keyName, key] : keys) {
        QTest::addRow("one-line cells, first cell, Shift+%s", keyName)
            << Cells::OneLine << 0 << key << Qt::KeyboardModifiers(Qt::ShiftModifier);
        QTest::addRow("one-line cells, last cell, Shift+%s", keyName)
            << Cells::OneLine << 2 << key << Qt::KeyboardModifiers(Qt::ShiftModifier);
        QTest::addRow("wrapping cells, caret above them, Shift+%s", keyName)
            << Cells::Wrapping << -1 << key << Qt::KeyboardModifiers(Qt::ShiftModifier);
        QTest::addRow("wrapping cells, middle cell, %s", keyName)
            << Cells::Wrapping << 1 << key << Qt::KeyboardModifiers(Qt::NoModifier);
    }
}

// Where Qt's own keys end, in tables of one-line cells, with a selection
// from outside a table, and without Shift, the field's keys select as a bare
// QTextEdit's do, press by press, and scroll its view as far.
void TestTextField::selectionKeysAreQtsWhereItsEnd()
{
    QFETCH(Cells, cells);
    QFETCH(int, cellAt);
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);

    TextField field;
    QTextEdit bare;
    const auto restore = qScopeGuard(&PasteWays::emptyClipboard);
    const QString html = tableHtml(cells, wrappingWords(field));
    for (QTextEdit *editor : {static_cast<QTextEdit *>(&field), &bare}) {
        editor->resize(300, 120);
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        editor->setHtml(html);
        QTextCursor caret(editor->document());
        if (cellAt >= 0)
            caret = tableIn(*editor->document())->cellAt(cellAt, cellAt).firstCursorPosition();
        else
            caret.movePosition(QTextCursor::NextBlock);
        caret.movePosition(QTextCursor::NextCharacter);
        editor->setTextCursor(caret);
    }
    for (int press = 1; press <= 4; ++press) {
        QTest::keyClick(&field, key, modifiers);
        QTest::keyClick(&bare, key, modifiers);
        const QString context = QStringLiteral("press %1: the field on %2, the bare editor on %3")
                                    .arg(press)
                                    .arg(whereIs(*field.document(), field.textCursor().position()),
                                         whereIs(*bare.document(), bare.textCursor().position()));
        QVERIFY2(field.textCursor().position() == bare.textCursor().position(), qPrintable(context));
        QVERIFY2(field.textCursor().anchor() == bare.textCursor().anchor(), qPrintable(context));
        QVERIFY2(field.verticalScrollBar()->value() == bare.verticalScrollBar()->value(), qPrintable(context));
    }
}

// The selection keys' cases run in child processes of this executable.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    if (argc > 1 && qstrcmp(argv[1], SelectionChildSwitch) == 0)
        return runSelectionChild(app.arguments());
    TestTextField test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_textfield.moc"
