#include "childprocess.h"
#include "fieldheight.h"
#include "layoutbounds.h"
#include "processorwatchdog.h"
#include "seeds.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The count of a field's height against the height Qt's own layout gives the
// same document at the same width, for documents generated with everything
// Qt's layout adds outside a paragraph's lines: tables with spans, rows
// whose cells are all covered, empty rows and cells, tables nested in
// spanning cells, cell spacing, paddings and borders of tables and of cells,
// table margins, fixed and relative widths, header rows, frames, floats, and
// paragraphs with margins, indents, line heights, pictures, long runs, CJK,
// right-to-left text and letter spacing, their sizes small or up to the
// largest a field keeps. Qt's layout of a document that passes its page may
// never end, so each document is laid out in a child process whose layout
// is bounded in processor time: a layout that runs past the bound has passed
// Qt's page, which only a document counted past FieldHeight::Most may do.
//
// Two generators make the documents: Generator, of everything at once, and
// TermGenerator, of what Qt adds around and between lines (pictures wider
// than their line in lines of set heights, frames and tables with margins,
// borders and paddings nested deep and in a row, floats within frames), at
// times after text near the bound. Each document is checked read whole, and
// pasted after the text of a field whose count is kept (FieldHeight::keep):
// the count kept through the paste against Qt's layout of the field's text.
//
// A count too cautious for one term hides the lack of another: text counted
// a few lines over covers a frame's margin counted once where Qt takes it
// twice. So each document is checked once more for each kind of term (see
// Term): paragraph margins; line heights fixed, minimum, of a line distance,
// proportional (below 100% too); pictures' heights; pictures made wider than
// any line; frames' margins, borders, paddings and heights; frames' top
// margins alone (which Qt takes from the page's foot for every flow within);
// tables' margins, borders, cell spacing and paddings; floats' sizes. In
// that variant each run of text is one letter, so that what the count
// allows for text is small; every size of the other kinds is nil, so that
// their caution is none; the term's own sizes are grown by the largest power
// of two (from a pixel where nil, within the largest a field keeps) that
// keeps the count within the bound; and a frame of lines of set heights,
// whose count is Qt's height to the pixel, put before the text brings the
// count up to just within the bound, so that what the term adds lies near
// the foot of Qt's page, where a term Qt takes from that foot shows. Each
// variant is a document of its own, laid out by Qt as it is: its count, if
// every term is counted at least as Qt takes it, is at least Qt's height,
// whatever the term, with no comparison between variants that a change of
// width or of line breaks could upset.
//
// And the count a document keeps through edits, table operations, Undo and
// Redo, against the count of the same text afresh.
namespace {

constexpr char ChildSwitch[] = "--lay-out";

// Far above what laying out one generated document takes on a loaded
// machine, in the sanitizer build too; a layout past Qt's page never ends.
constexpr std::chrono::seconds LayoutBound(30);
// Far above the processor time a child's whole batch takes: at most some 40
// s, and two minutes in the sanitizer build. A bound of processor time, as
// the layout's: a machine busy with other work stretches a child's wall
// time, never its processor time. Its safety net of wall time, four times
// as long (ChildProcess::awaitEndInProcessorTime), ends only a child that
// waits without end, using no processor time.
constexpr int BatchProcessorBoundMs = 6 * 60 * 1000;
// The narrowest and the widest a field's text is laid out at.
constexpr int Narrowest = 47;
constexpr int Widest = 720;

const QString FixtureFile = QStringLiteral(BRV_TEST_DATA_DIR "/table-covered-rows.html");

// The width a generated document's field is laid out at, at its narrowest:
// the narrowest, the widest or one between, from a generator's draws.
template<typename Bounded>
int widthOf(Bounded &&bounded)
{
    switch (bounded(4)) {
    case 0:
        return Narrowest;
    case 1:
        return Widest;
    default:
        return Narrowest + bounded(Widest - Narrowest + 1);
    }
}

// A size from small to the given most, most of them small, from the draws
// of a generator's own `bounded`.
template<typename Bounded>
int sizeUpTo(Bounded &&bounded, int most)
{
    switch (bounded(4)) {
    case 0:
        return bounded(std::min(most, 8) + 1);
    case 1:
        return bounded(std::min(most, 60) + 1);
    case 2:
        return bounded(std::min(most, 600) + 1);
    default:
        return bounded(most + 1);
    }
}

// Builds one document of random content from its seed, with HTML and with
// Qt's cursor and table calls.
class Generator
{
public:
    explicit Generator(quint32 seed)
        : m_random(seed)
    {
    }

    // The document, and the width its field is laid out at, at its narrowest.
    std::unique_ptr<QTextDocument> document(int pieces)
    {
        auto document = std::make_unique<QTextDocument>();
        document->setDefaultFont(QGuiApplication::font());
        QString html;
        for (int count = bounded(pieces + 1); count > 0; --count)
            html += htmlPiece(0);
        document->setHtml(html);
        for (int count = bounded(pieces + 1); count > 0; --count) {
            QTextCursor cursor(document.get());
            cursor.movePosition(QTextCursor::End);
            cursorPiece(cursor, 0);
        }
        for (int picture = 0; picture < m_pictures; ++picture) {
            QImage image(1 + size(120), 1 + size(Largest), QImage::Format_Mono);
            image.fill(0);
            document->addResource(QTextDocument::ImageResource, QUrl(pictureName(picture)), image);
        }
        return document;
    }

    int width()
    {
        return widthOf([this](int bound) { return bounded(bound); });
    }

private:
    static constexpr int Largest = int(LayoutBounds::Largest);
    static constexpr int DeepestTable = 4;
    // Qt's layout of tables nested in a cell that spans many rows costs
    // minutes of processor time (a cell spanning 97 rows, a minute and more):
    // a table goes only in cells that span a few rows, so that each document
    // is laid out within seconds.
    static constexpr int SpannedByTable = 8;

    static int spannedRows(const QString &attributes)
    {
        const qsizetype at = attributes.indexOf(QLatin1String("rowspan="));
        return at < 0 ? 1 : attributes.mid(at + 8).section(QLatin1Char(' '), 0, 0).toInt();
    }

    int bounded(int most) { return int(m_random.bounded(most)); }
    bool chance(int inEvery) { return bounded(inEvery) == 0; }

    // A size from small to the given most, most of them small.
    int size(int most)
    {
        return sizeUpTo([this](int bound) { return bounded(bound); }, most);
    }

    // A size near the largest a field keeps, at times.
    int large() { return chance(2) ? Largest - bounded(Largest / 2) : size(Largest); }

    // A count of rows or cells: mostly a few, at times hundreds.
    int count(int most) { return chance(12) ? size(most) : bounded(std::min(most, 4) + 1); }

    // A table's rows and columns, within the cells the document has left:
    // Qt's edits of a document of many frames take long.
    std::pair<int, int> tableSize(int depth, bool sparse = false)
    {
        const int columns = std::max(1, std::min(1 + count(6), m_cellsLeft));
        const int most = depth == 0 ? 1000 : 20;
        const int rows = std::max(1, std::min(1 + (sparse ? size(most) : count(most)), m_cellsLeft / columns));
        m_cellsLeft -= rows * columns;
        return {rows, columns};
    }

    bool roomForTable() const { return m_cellsLeft > 0; }

    QString words(int count)
    {
        static const QStringList all = {
            QStringLiteral("a"), QStringLiteral("field"), QStringLiteral("Wide"), QStringLiteral("mmmmmmmm"),
            QStringLiteral("iii"), QStringLiteral("WWW"), QStringLiteral("\u4E00\u4E8C\u4E09\u56DB\u4E94\u516D"),
            QStringLiteral("\u0645\u0631\u062D\u0628\u0627"),
            QStringLiteral("\U0001F600"), QStringLiteral("x\u0301\u0302"), QStringLiteral("\u0928\u092E\u0938\u094D\u0924\u0947")};
        QString text;
        for (int word = 0; word < count; ++word)
            text += all.at(bounded(int(all.size()))) + (chance(6) ? QString() : QStringLiteral(" "));
        return text;
    }

    // Words, a long unbroken run, or CJK without spaces.
    QString text()
    {
        switch (bounded(6)) {
        case 0:
            return QString(size(3000), QLatin1Char("wWi.m"[bounded(5)]));
        case 1:
            return QString(size(2000), QChar(0x4E00 + bounded(200)));
        default:
            return words(size(200));
        }
    }

    QString pictureName(int picture) const { return QStringLiteral("picture%1").arg(picture); }

    // A picture the document carries, or one it lacks, drawn at the size
    // given.
    QString picture() { return chance(3) ? QStringLiteral("missing") : pictureName(m_pictures++); }

    QString floating() { return QLatin1String(chance(2) ? "left" : "right"); }

    QString htmlPiece(int depth)
    {
        switch (bounded(depth < DeepestTable && roomForTable() ? 10 : 8)) {
        case 0:
            return QStringLiteral("<p>%1</p>").arg(text());
        case 1:
            return QStringLiteral("<p style=\"margin-top:%1px; margin-bottom:%2px; margin-left:%3px; "
                                  "margin-right:%4px; text-indent:%5px\">%6</p>")
                .arg(size(Largest))
                .arg(size(Largest))
                .arg(size(700))
                .arg(size(700))
                .arg(size(500) - 100)
                .arg(text());
        case 2:
            return QStringLiteral("<p style=\"line-height:%1%2; font-size:%3px\" dir=%4>%5</p>")
                .arg(size(chance(2) ? 1000 : Largest))
                .arg(QLatin1String(chance(2) ? "%" : "px"))
                .arg(1 + size(1000))
                .arg(QLatin1String(chance(2) ? "rtl" : "ltr"))
                .arg(text());
        case 3:
            return QStringLiteral("<p style=\"letter-spacing:%1px; word-spacing:%2px\">%3</p>")
                .arg(size(200) - 2)
                .arg(size(400) - 2)
                .arg(text());
        case 4:
            return QStringLiteral("<p>%1<img src=\"%2\" width=%3 height=%4>%5</p>")
                .arg(words(bounded(4)), picture())
                .arg(size(Largest))
                .arg(size(Largest))
                .arg(words(bounded(4)));
        case 5:
            // A float, at times wider than the field, beside text.
            return QStringLiteral("<img src=\"%1\" style=\"float:%2\" width=%3 height=%4><p>%5</p>")
                .arg(picture(), floating())
                .arg(size(Largest))
                .arg(size(Largest))
                .arg(text());
        case 6:
            return QStringLiteral("<p>%1<br>%2<br><br>%3</p>").arg(words(3), text(), words(2));
        case 7:
            return QString();
        case 8:
            return coveringTable(depth);
        default:
            return htmlTable(depth);
        }
    }

    // A table whose first cell spans rows that hold few cells of their
    // own, or none.
    QString coveringTable(int depth)
    {
        const auto [rows, columns] = tableSize(depth, true);
        QString body = QStringLiteral("<tr><td rowspan=%1 colspan=%2>%3</td></tr>")
                           .arg(rows)
                           .arg(1 + bounded(columns))
                           .arg(rows <= SpannedByTable && chance(3) && depth < DeepestTable && roomForTable()
                                    ? htmlTable(depth + 1)
                                    : QStringLiteral("x"));
        for (int row = 1; row < rows; ++row) {
            body += QStringLiteral("<tr>");
            if (chance(8))
                body += QStringLiteral("<td%1></td>").arg(cellAttributes(rows - row, columns));
            body += QStringLiteral("</tr>");
        }
        return QStringLiteral("<table border=%1 cellpadding=%2 cellspacing=%3 style=\"margin-top:%4px%5\">%6</table>")
            .arg(large())
            .arg(size(Largest))
            .arg(large())
            .arg(size(Largest))
            .arg(QLatin1String(chance(3) ? "; border-collapse:collapse" : ""), body);
    }

    // A cell's attributes: spans, a width, and its own padding and borders.
    QString cellAttributes(int rowsLeft, int columns)
    {
        QString attributes;
        if (chance(3))
            attributes += QStringLiteral(" rowspan=%1").arg(1 + (chance(4) ? size(rowsLeft + 3) : bounded(3)));
        if (chance(4))
            attributes += QStringLiteral(" colspan=%1").arg(1 + bounded(columns + 1));
        if (chance(5))
            attributes += chance(2) ? QStringLiteral(" width=%1%").arg(size(100)) : QStringLiteral(" width=%1").arg(size(Largest));
        if (chance(3)) {
            attributes += QStringLiteral(" style=\"padding:%1px; padding-top:%2px; border:%3px %4 black\"")
                              .arg(size(Largest))
                              .arg(size(Largest))
                              .arg(size(Largest))
                              .arg(QLatin1String(chance(2) ? "solid" : "double"));
        }
        return attributes;
    }

    QString htmlTable(int depth)
    {
        // A sparse table holds little text in many rows: what Qt adds
        // around its cells outweighs its lines.
        const bool sparse = chance(3);
        const auto [rows, columns] = tableSize(depth, sparse);
        QString body;
        const bool header = chance(4);
        for (int row = 0; row < rows; ++row) {
            const bool head = header && row == 0;
            if (head)
                body += QStringLiteral("<thead>");
            body += QStringLiteral("<tr>");
            // Rows left empty, or covered by a span from above.
            if (row == 0 || (sparse ? chance(4) : !chance(4))) {
                for (int column = bounded(columns + 1); column >= 0; --column) {
                    // A sparse table's first cell may cover every row below.
                    const QString attributes = sparse && row == 0 && column == 0 && chance(2)
                        ? QStringLiteral(" rowspan=%1").arg(rows)
                        : cellAttributes(rows - row, columns);
                    // Nested tables go in spanning cells, as often as not.
                    QString content;
                    if (depth < DeepestTable && roomForTable() && spannedRows(attributes) <= SpannedByTable
                        && (attributes.contains(QLatin1String("span")) ? chance(2) : chance(6)))
                        content = htmlTable(depth + 1);
                    else if (sparse)
                        content = chance(2) ? QStringLiteral("x") : QString();
                    else if (!chance(3))
                        content = htmlPiece(depth + 1);
                    body += QStringLiteral("<%1%2>%3</%1>").arg(QLatin1String(head ? "th" : "td"), attributes, content);
                }
            }
            body += QStringLiteral("</tr>");
            if (head)
                body += QStringLiteral("</thead>");
        }
        QString style = QStringLiteral("margin-top:%1px; margin-bottom:%2px; margin-left:%3px")
                            .arg(size(Largest))
                            .arg(size(Largest))
                            .arg(size(700));
        if (chance(3))
            style += QStringLiteral("; border-collapse:collapse");
        if (chance(4))
            style += QStringLiteral("; float:") + floating();
        if (chance(3))
            style += QStringLiteral("; border-style:") + QLatin1String(chance(2) ? "solid" : "double");
        QString width;
        if (chance(3))
            width = chance(2) ? QStringLiteral(" width=%1%").arg(size(100)) : QStringLiteral(" width=%1").arg(size(Largest));
        return QStringLiteral("<table border=%1 cellpadding=%2 cellspacing=%3%4 style=\"%5\">%6</table>")
            .arg(sparse ? large() : size(Largest))
            .arg(size(Largest))
            .arg(sparse ? large() : size(Largest))
            .arg(width, style, body);
    }

    QTextLength length(int most)
    {
        switch (bounded(3)) {
        case 0:
            return QTextLength(QTextLength::VariableLength, 0);
        case 1:
            return QTextLength(QTextLength::PercentageLength, size(100));
        default:
            return QTextLength(QTextLength::FixedLength, size(most));
        }
    }

    void cursorParagraph(QTextCursor &cursor)
    {
        QTextBlockFormat block;
        block.setTopMargin(size(Largest));
        block.setBottomMargin(size(Largest));
        block.setLeftMargin(size(700));
        block.setRightMargin(size(700));
        block.setTextIndent(size(500) - 100);
        block.setIndent(bounded(4));
        if (chance(2)) {
            const int types[] = {QTextBlockFormat::ProportionalHeight, QTextBlockFormat::FixedHeight,
                                 QTextBlockFormat::MinimumHeight, QTextBlockFormat::LineDistanceHeight};
            block.setLineHeight(size(chance(2) ? 1000 : Largest), types[bounded(4)]);
        }
        if (chance(4))
            block.setLayoutDirection(Qt::RightToLeft);
        QTextCharFormat character;
        character.setProperty(QTextFormat::FontPixelSize, 1 + size(1000));
        if (chance(3)) {
            character.setFontLetterSpacingType(QFont::AbsoluteSpacing);
            character.setFontLetterSpacing(size(200) - 2);
        }
        if (chance(4))
            character.setFontWordSpacing(size(400) - 2);
        cursor.insertBlock(block, character);
        cursor.insertText(text());
    }

    void cursorPicture(QTextCursor &cursor)
    {
        QTextImageFormat image;
        image.setName(picture());
        if (!chance(4))
            image.setWidth(size(Largest));
        if (!chance(4))
            image.setHeight(size(Largest));
        const QTextFrameFormat::Position positions[] = {QTextFrameFormat::InFlow, QTextFrameFormat::FloatLeft,
                                                        QTextFrameFormat::FloatRight};
        cursor.insertImage(image, positions[bounded(3)]);
        if (chance(2))
            cursor.insertText(text());
    }

    void frameFormat(QTextFrameFormat &format)
    {
        if (chance(2))
            format.setMargin(size(Largest));
        format.setTopMargin(size(Largest));
        format.setBottomMargin(size(Largest));
        format.setBorder(size(Largest));
        format.setPadding(size(Largest));
        if (chance(3))
            format.setBorderStyle(QTextFrameFormat::BorderStyle(1 + bounded(10)));
        if (chance(3))
            format.setWidth(length(Largest));
        if (chance(3))
            format.setHeight(length(Largest));
        if (chance(4))
            format.setPosition(chance(2) ? QTextFrameFormat::FloatLeft : QTextFrameFormat::FloatRight);
    }

    void cursorFrame(QTextCursor &cursor, int depth)
    {
        QTextFrameFormat format;
        frameFormat(format);
        QTextFrame *frame = cursor.insertFrame(format);
        for (int piece = bounded(3); piece >= 0; --piece) {
            QTextCursor inside = frame->lastCursorPosition();
            cursorPiece(inside, depth + 1);
        }
    }

    void cursorTable(QTextCursor &cursor, int depth)
    {
        const bool sparse = chance(3);
        const auto [rows, columns] = tableSize(depth, sparse);
        QTextTableFormat format;
        frameFormat(format);
        if (sparse)
            format.setBorder(large());
        format.setCellSpacing(sparse ? large() : size(Largest));
        format.setCellPadding(size(Largest));
        format.setBorderCollapse(chance(3));
        format.setHeaderRowCount(chance(4) ? bounded(rows + 1) : 0);
        if (chance(3)) {
            QList<QTextLength> constraints;
            for (int column = 0; column < columns; ++column)
                constraints << length(Largest);
            format.setColumnWidthConstraints(constraints);
        }
        QTextTable *table = cursor.insertTable(rows, columns, format);
        // Spans, some of them covering whole rows.
        for (int merge = sparse ? 1 + size(rows) : count(20); merge > 0; --merge) {
            const int row = bounded(rows);
            const int column = bounded(columns);
            const int down = 1 + (chance(3) ? size(rows - row - 1) : bounded(std::min(3, rows - row)));
            const int across = chance(2) ? columns - column : 1 + bounded(columns - column);
            table->mergeCells(row, column, down, across);
        }
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                QTextTableCell cell = table->cellAt(row, column);
                if (cell.row() != row || cell.column() != column)
                    continue;
                if (chance(3)) {
                    QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
                    cellFormat.setTopPadding(size(Largest));
                    cellFormat.setBottomPadding(size(Largest));
                    cellFormat.setLeftPadding(size(700));
                    cellFormat.setTopBorder(size(Largest));
                    cellFormat.setBottomBorder(size(Largest));
                    cellFormat.setLeftBorder(size(700));
                    cellFormat.setBorderStyle(QTextFrameFormat::BorderStyle(1 + bounded(10)));
                    cell.setFormat(cellFormat);
                }
                const bool spans = cell.rowSpan() > 1 || cell.columnSpan() > 1;
                if (depth < DeepestTable && roomForTable() && cell.rowSpan() <= SpannedByTable
                    && (spans ? chance(2) : chance(8))) {
                    QTextCursor inside = cell.firstCursorPosition();
                    cursorTable(inside, depth + 1);
                } else if (sparse) {
                    if (chance(2))
                        cell.firstCursorPosition().insertText(QStringLiteral("x"));
                } else if (!chance(3)) {
                    QTextCursor inside = cell.firstCursorPosition();
                    cursorPiece(inside, depth + 1);
                }
            }
        }
    }

    void cursorPiece(QTextCursor &cursor, int depth)
    {
        switch (bounded(depth >= DeepestTable ? 3 : roomForTable() ? 6 : 5)) {
        case 0:
            cursor.insertText(text());
            break;
        case 1:
            cursorParagraph(cursor);
            break;
        case 2:
            cursorPicture(cursor);
            break;
        case 3:
            cursorFrame(cursor, depth + 1);
            break;
        default:
            cursorTable(cursor, depth);
        }
    }

    QRandomGenerator m_random;
    int m_pictures = 0;
    int m_cellsLeft = 3000;
};

// Builds one document from its seed of what Qt's layout adds around and
// between lines, through Qt's cursor calls: pictures wider and narrower than
// their line, with and without text after them, in paragraphs of each kind
// of line height, in lists, in cells and beside floats; frames and tables
// with top and bottom margins, borders and paddings, in a row and nested
// deep, floating and not, floats in frames with margins; at times after text
// that comes near the largest count a field keeps.
class TermGenerator
{
public:
    explicit TermGenerator(quint32 seed)
        : m_random(seed)
        , m_width(drawnWidth())
    {
    }

    // The width the document's field is laid out at, at its narrowest.
    int width() const { return m_width; }

    std::unique_ptr<QTextDocument> document(int pieces)
    {
        auto document = std::make_unique<QTextDocument>();
        document->setDefaultFont(QGuiApplication::font());
        QTextDocument *const raw = document.get();
        const Flow root = [raw] {
            QTextCursor cursor(raw);
            cursor.movePosition(QTextCursor::End);
            return cursor;
        };
        if (chance(4))
            tallText(root);
        for (int count = 1 + bounded(pieces); count > 0; --count)
            piece(root, 0);
        for (int picture = 0; picture < m_pictures; ++picture) {
            QImage image(1 + size(Largest), 1 + size(Largest), QImage::Format_Mono);
            image.fill(0);
            document->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("picture%1").arg(picture)), image);
        }
        return document;
    }

private:
    static constexpr int Largest = int(LayoutBounds::Largest);
    // Frames nest this deep at the most, tables within tables this deep:
    // each lays out within seconds.
    static constexpr int DeepestFrames = 64;
    static constexpr int DeepestTables = 6;
    // Qt lays a floating frame out again once it has placed it, and every
    // frame within it with it: each float within a float doubles what its
    // layout costs, and a few in a chain cost minutes. A chain of frames
    // holds this many floats at the most.
    static constexpr int MostFloatsWithin = 2;

    // Where the next piece of a flow goes: the end of the document, of a
    // frame or of a cell.
    using Flow = std::function<QTextCursor()>;

    int bounded(int most) { return most > 0 ? int(m_random.bounded(most)) : 0; }
    bool chance(int inEvery) { return bounded(inEvery) == 0; }

    int drawnWidth()
    {
        return widthOf([this](int bound) { return bounded(bound); });
    }

    // A size from small to the given most, most of them small.
    int size(int most)
    {
        return sizeUpTo([this](int bound) { return bounded(bound); }, most);
    }

    // A size near the largest a field keeps, at times.
    int large() { return chance(2) ? Largest - bounded(Largest / 4) : size(Largest); }

    QString words(int count)
    {
        static const QStringList all = {QStringLiteral("a"), QStringLiteral("field"), QStringLiteral("Wide"),
                                        QStringLiteral("mmmmmmmm"), QStringLiteral("iii"),
                                        QStringLiteral("\u4E00\u4E8C\u4E09"), QStringLiteral("\u0645\u0631\u062D\u0628\u0627")};
        QString text;
        for (int word = 0; word < count; ++word)
            text += all.at(bounded(int(all.size()))) + QLatin1Char(' ');
        return text;
    }

    // The start of a paragraph of the formats given at the end of the flow:
    // the flow's last paragraph where it is still empty.
    static QTextCursor paragraph(const Flow &flow, const QTextBlockFormat &block, const QTextCharFormat &character)
    {
        QTextCursor cursor = flow();
        if (cursor.block().length() > 1) {
            cursor.insertBlock(block, character);
        } else {
            cursor.setBlockFormat(block);
            cursor.setBlockCharFormat(character);
            cursor.setCharFormat(character);
        }
        return cursor;
    }

    // A paragraph of lines of a set height, many of them at times: the
    // text before what follows lies near the foot of Qt's page.
    void tallText(const Flow &flow)
    {
        QTextBlockFormat block;
        block.setLineHeight(chance(2) ? Largest : size(Largest), QTextBlockFormat::FixedHeight);
        QTextCursor cursor = paragraph(flow, block, QTextCharFormat());
        const int lines = chance(2) ? 1 + bounded(700) : 1 + size(60);
        cursor.insertText(QStringLiteral("x\u2028").repeated(lines - 1) + QStringLiteral("x"));
    }

    // A line height of each kind, or none.
    void lineHeight(QTextBlockFormat &block)
    {
        switch (bounded(6)) {
        case 0:
            break;
        case 1:
            block.setLineHeight(size(Largest), QTextBlockFormat::FixedHeight);
            break;
        case 2:
            block.setLineHeight(size(Largest), QTextBlockFormat::MinimumHeight);
            break;
        case 3:
            block.setLineHeight(size(Largest), QTextBlockFormat::LineDistanceHeight);
            break;
        case 4:
            // Lines drawn closer than their fonts.
            block.setLineHeight(1 + bounded(99), QTextBlockFormat::ProportionalHeight);
            break;
        default:
            block.setLineHeight(100 + size(900), QTextBlockFormat::ProportionalHeight);
        }
    }

    // A picture's format: wider than the field's line, about as wide, or
    // narrower; a height of its own, or the picture's.
    QTextImageFormat picture(bool tall)
    {
        QTextImageFormat image;
        image.setName(chance(4) ? QStringLiteral("missing") : QStringLiteral("picture%1").arg(m_pictures++));
        int width = 0;
        switch (bounded(4)) {
        case 0:
            width = 1 + bounded(std::max(1, m_width / 4));
            break;
        case 1:
            width = std::max(1, m_width - 8 + bounded(16));
            break;
        default:
            width = m_width + bounded(Largest - m_width + 1);
        }
        if (!chance(8))
            image.setWidth(width);
        if (!chance(8))
            image.setHeight(tall ? 1 + size(Largest) : 1 + bounded(chance(2) ? 8 : 60));
        return image;
    }

    void floatingPicture(QTextCursor &cursor)
    {
        QTextImageFormat image = picture(true);
        if (chance(2))
            image.setWidth(1 + size(Largest));
        cursor.insertImage(image, chance(2) ? QTextFrameFormat::FloatLeft : QTextFrameFormat::FloatRight);
    }

    // Pictures in a paragraph, each followed by nothing, a letter or words,
    // at times beside a float: many of them, or a few of them tall.
    void pictures(QTextCursor &cursor)
    {
        if (chance(4))
            floatingPicture(cursor);
        if (chance(3))
            cursor.insertText(words(1 + bounded(3)));
        const bool tall = chance(4);
        for (int count = !tall && chance(4) ? 1 + size(100) : 1 + bounded(4); count > 0; --count) {
            cursor.insertImage(picture(tall));
            switch (bounded(6)) {
            case 0:
                break;
            case 1:
            case 2:
                cursor.insertText(QStringLiteral("i"));
                break;
            case 3:
            case 4:
                cursor.insertText(words(1 + bounded(5)));
                break;
            default:
                cursor.insertText(QStringLiteral("i\u2028"));
            }
        }
    }

    void pictureParagraph(const Flow &flow)
    {
        QTextBlockFormat block;
        lineHeight(block);
        if (chance(3)) {
            block.setTopMargin(size(Largest));
            block.setBottomMargin(size(Largest));
        }
        QTextCharFormat character;
        if (chance(3))
            character.setProperty(QTextFormat::FontPixelSize, 1 + size(200));
        QTextCursor cursor = paragraph(flow, block, character);
        pictures(cursor);
    }

    void list(const Flow &flow)
    {
        static const QTextListFormat::Style styles[] = {QTextListFormat::ListDisc, QTextListFormat::ListDecimal,
                                                        QTextListFormat::ListUpperRoman};
        QTextCursor cursor = paragraph(flow, QTextBlockFormat(), QTextCharFormat());
        QTextListFormat format;
        format.setStyle(styles[bounded(3)]);
        format.setIndent(1 + bounded(3));
        cursor.createList(format);
        for (int item = 1 + bounded(4); item > 0; --item) {
            QTextBlockFormat block;
            lineHeight(block);
            cursor.mergeBlockFormat(block);
            pictures(cursor);
            if (item > 1)
                cursor.insertBlock();
        }
    }

    void frameFormat(QTextFrameFormat &format)
    {
        format.setTopMargin(chance(3) ? large() : size(Largest));
        format.setBottomMargin(chance(4) ? large() : size(Largest));
        format.setBorder(chance(2) ? 0 : size(Largest));
        format.setPadding(chance(2) ? 0 : size(Largest));
        if (chance(3))
            format.setBorderStyle(QTextFrameFormat::BorderStyle(1 + bounded(10)));
        if (chance(8))
            format.setHeight(QTextLength(QTextLength::FixedLength, size(Largest)));
    }

    QTextFrameFormat::Position floatPosition()
    {
        return chance(2) ? QTextFrameFormat::FloatLeft : QTextFrameFormat::FloatRight;
    }

    // Frames nested in one another, at times deep, some of them several in a
    // row, and what lies in the innermost.
    void frames(const Flow &flow, int depth)
    {
        const int nest = std::min(chance(4) ? 1 + size(DeepestFrames) : 1 + bounded(3), m_framesLeft);
        for (int row = chance(3) ? 1 + bounded(4) : 1; row > 0 && m_framesLeft > 0; --row) {
            Flow inner = flow;
            int floats = 0;
            for (int level = 0; level < nest && m_framesLeft > 0; ++level) {
                QTextFrameFormat format;
                frameFormat(format);
                if (chance(12) && m_floatsAbove + floats < MostFloatsWithin) {
                    format.setPosition(floatPosition());
                    ++floats;
                }
                if (chance(6))
                    paragraph(inner, QTextBlockFormat(), QTextCharFormat()).insertText(words(1 + bounded(3)));
                QTextFrame *frame = inner().insertFrame(format);
                --m_framesLeft;
                inner = [frame] { return frame->lastCursorPosition(); };
            }
            m_floatsAbove += floats;
            for (int count = 1 + bounded(2); count > 0; --count)
                piece(inner, depth + nest);
            m_floatsAbove -= floats;
        }
    }

    // A frame with a top margin holding a floating table or frame, at times
    // text beside it.
    void floatInFrame(const Flow &flow, int depth)
    {
        QTextFrameFormat format;
        frameFormat(format);
        format.setTopMargin(large());
        QTextFrame *frame = flow().insertFrame(format);
        --m_framesLeft;
        const Flow inner = [frame] { return frame->lastCursorPosition(); };
        const QTextFrameFormat::Position position
            = m_floatsAbove < MostFloatsWithin ? floatPosition() : QTextFrameFormat::InFlow;
        if (chance(2)) {
            table(inner, depth + 1, position);
        } else {
            QTextFrameFormat floating;
            frameFormat(floating);
            floating.setPosition(position);
            floating.setWidth(QTextLength(QTextLength::FixedLength, 1 + size(Largest)));
            QTextFrame *inside = inner().insertFrame(floating);
            --m_framesLeft;
            paragraph([inside] { return inside->lastCursorPosition(); }, QTextBlockFormat(), QTextCharFormat())
                .insertText(words(1 + bounded(4)));
        }
        if (chance(2))
            paragraph(inner, QTextBlockFormat(), QTextCharFormat()).insertText(words(1 + bounded(12)));
    }

    void table(const Flow &flow, int depth, QTextFrameFormat::Position position = QTextFrameFormat::InFlow)
    {
        const int columns = 1 + bounded(3);
        const int rows = std::max(1, std::min(chance(6) ? 1 + size(12) : 1 + bounded(3), m_cellsLeft / columns));
        m_cellsLeft -= rows * columns;
        --m_framesLeft;
        QTextTableFormat format;
        frameFormat(format);
        format.setCellSpacing(chance(2) ? large() : size(Largest));
        format.setCellPadding(size(Largest));
        format.setBorderCollapse(chance(4));
        if (position == QTextFrameFormat::InFlow && chance(6) && m_floatsAbove < MostFloatsWithin)
            position = floatPosition();
        format.setPosition(position);
        QTextTable *table = flow().insertTable(rows, columns, format);
        const int floats = position == QTextFrameFormat::InFlow ? 0 : 1;
        m_floatsAbove += floats;
        if (chance(4))
            table->mergeCells(0, 0, 1 + bounded(rows), 1 + bounded(columns));
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                QTextTableCell cell = table->cellAt(row, column);
                if (cell.row() != row || cell.column() != column)
                    continue;
                if (chance(3)) {
                    QTextTableCellFormat own = cell.format().toTableCellFormat();
                    own.setTopPadding(size(Largest));
                    own.setBottomPadding(size(Largest));
                    own.setTopBorder(size(Largest));
                    own.setBottomBorder(size(Largest));
                    own.setBorderStyle(QTextFrameFormat::BorderStyle(1 + bounded(10)));
                    cell.setFormat(own);
                }
                if (chance(4))
                    continue;
                const Flow inner = [table, row, column] { return table->cellAt(row, column).lastCursorPosition(); };
                for (int count = 1 + (chance(3) ? bounded(3) : 0); count > 0; --count)
                    piece(inner, depth + 1);
            }
        }
        m_floatsAbove -= floats;
    }

    // A piece of a flow: deeper flows hold fewer frames and no tables of
    // their own, so that a document keeps to a size Qt lays out quickly.
    void piece(const Flow &flow, int depth)
    {
        const bool room = depth < DeepestFrames && m_framesLeft > 0 && m_cellsLeft > 0;
        switch (bounded(!room ? 4 : depth < 2 ? 9 : 5)) {
        case 0:
            paragraph(flow, QTextBlockFormat(), QTextCharFormat()).insertText(words(1 + size(20)));
            break;
        case 1:
        case 2:
            pictureParagraph(flow);
            break;
        case 3:
            list(flow);
            break;
        case 4:
        case 5:
            frames(flow, depth);
            break;
        case 6:
            floatInFrame(flow, depth);
            break;
        default:
            if (m_tableDepth < DeepestTables) {
                ++m_tableDepth;
                table(flow, depth);
                --m_tableDepth;
            } else {
                pictureParagraph(flow);
            }
        }
    }

    QRandomGenerator m_random;
    const int m_width;
    int m_pictures = 0;
    int m_framesLeft = 100;
    int m_cellsLeft = 80;
    int m_tableDepth = 0;
    // The floats among the frames and tables around what is being made.
    int m_floatsAbove = 0;
};

// The kinds of term a variant of a document lets dominate its height.
enum class Term {
    ParagraphMargins,
    FixedLines,
    MinimumLines,
    LineDistances,
    ProportionalLines,
    Pictures,
    WidePictures,
    Frames,
    FrameTops,
    Tables,
    Floats,
};

struct TermName
{
    Term term;
    const char *name;
};

constexpr TermName TermNames[] = {
    {Term::ParagraphMargins, "margins"},  {Term::FixedLines, "fixed-lines"},
    {Term::MinimumLines, "minimum-lines"}, {Term::LineDistances, "line-distances"},
    {Term::ProportionalLines, "proportional-lines"}, {Term::Pictures, "pictures"},
    {Term::WidePictures, "wide-pictures"}, {Term::Frames, "frames"},
    {Term::FrameTops, "frame-tops"},     {Term::Tables, "tables"},
    {Term::Floats, "floats"},
};

std::optional<Term> termNamed(const QString &name)
{
    for (const TermName &each : TermNames) {
        if (name == QLatin1String(each.name))
            return each.term;
    }
    return std::nullopt;
}

// Where a variant's count is brought: near the largest a field keeps, just
// within it.
constexpr qreal NearBound = FieldHeight::Most - 64;

// Each run of text between pictures and line breaks made one letter in the
// run's first format, so that what the count allows for text is small
// beside the terms it adds around lines. Pictures, floats, paragraphs,
// frames and tables stay as they are.
void minimalText(QTextDocument &document)
{
    std::vector<QTextBlock> blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        blocks.push_back(block);
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (auto block = blocks.rbegin(); block != blocks.rend(); ++block) {
        struct Edit
        {
            int position;
            int length;
            QString text;
            QTextCharFormat format;
        };
        std::vector<Edit> edits;
        bool lettered = false;
        for (auto it = block->begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QString text = fragment.text();
            if (fragment.charFormat().isImageFormat() || text.contains(QChar::ObjectReplacementCharacter)) {
                lettered = false;
                continue;
            }
            QString kept;
            for (const QChar c : text) {
                if (c == QChar::LineSeparator) {
                    kept += c;
                    lettered = false;
                } else if (!lettered) {
                    kept += QLatin1Char('x');
                    lettered = true;
                }
            }
            if (kept != text)
                edits.push_back({fragment.position(), fragment.length(), kept, fragment.charFormat()});
        }
        for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) {
            cursor.setPosition(edit->position);
            cursor.setPosition(edit->position + edit->length, QTextCursor::KeepAnchor);
            if (edit->text.isEmpty())
                cursor.removeSelectedText();
            else
                cursor.insertText(edit->text, edit->format);
        }
    }
    cursor.endEditBlock();
}

// The sizes of a document taken as they are, to be set again with one kind
// of term grown and every other nil, in the document itself: Qt's copy of a
// document made through the cursor calls (QTextDocument::clone, a fragment
// of it) may crash its layout where floating tables lie within frames.
class TermSizes
{
public:
    TermSizes(QTextDocument &document, Term term, int width)
        : m_term(term)
        , m_width(width)
    {
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            m_blocks.push_back({block, block.blockFormat()});
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                const QTextCharFormat format = fragment.charFormat();
                if (!format.isImageFormat())
                    continue;
                const auto *frame = qobject_cast<const QTextFrame *>(document.objectForFormat(format));
                const bool floats = frame && frame->frameFormat().position() != QTextFrameFormat::InFlow;
                m_pictures.push_back({&document, fragment.position(), fragment.length(), format.toImageFormat(), floats});
            }
        }
        takeFrames(*document.rootFrame());
    }

    // How many things of the term's kind the document holds.
    int found() const
    {
        const auto frames = [this](bool tables, bool floating) {
            return std::count_if(m_frames.cbegin(), m_frames.cend(), [&](const auto &frame) {
                return (!tables || qobject_cast<QTextTable *>(frame.first))
                       && (!floating || frame.second.position() != QTextFrameFormat::InFlow);
            });
        };
        const auto pictures = [this](bool floating) {
            return std::count_if(m_pictures.cbegin(), m_pictures.cend(),
                                 [&](const Picture &picture) { return picture.floats == floating; });
        };
        switch (m_term) {
        case Term::Pictures:
        case Term::WidePictures:
            return int(pictures(false));
        case Term::Frames:
        case Term::FrameTops:
            return int(frames(false, false));
        case Term::Tables:
            return int(frames(true, false));
        case Term::Floats:
            return int(pictures(true) + frames(false, true));
        default:
            return int(m_blocks.size());
        }
    }

    // Sets each size from the one taken: grown by `scale` (from a pixel
    // where it was nil) within the largest a field keeps where it is of the
    // term's kind, else nil.
    void apply(qreal scale)
    {
        m_scale = scale;
        for (int at = 0; at < int(m_blocks.size()); ++at)
            QTextCursor(m_blocks[at].first).setBlockFormat(paragraph(m_blocks[at].second, at));
        for (const Picture &picture : m_pictures) {
            QTextCursor cursor(picture.document);
            cursor.setPosition(picture.position);
            cursor.setPosition(picture.position + picture.length, QTextCursor::KeepAnchor);
            cursor.setCharFormat(sized(picture));
        }
        for (const auto &[frame, taken] : m_frames) {
            const bool floating = taken.position() != QTextFrameFormat::InFlow;
            if (auto *table = qobject_cast<QTextTable *>(frame)) {
                const bool grow = is(Term::Tables) || (is(Term::Floats) && floating);
                QTextTableFormat format = taken.toTableFormat();
                frameSizes(format, grow || is(Term::Frames) || is(Term::FrameTops), is(Term::FrameTops));
                format.setCellSpacing(grow ? grown(format.cellSpacing()) : 0);
                format.setCellPadding(grow ? grown(format.cellPadding()) : 0);
                table->setFormat(format);
            } else {
                QTextFrameFormat format = taken;
                frameSizes(format, is(Term::Frames) || is(Term::FrameTops) || (is(Term::Floats) && floating),
                           is(Term::FrameTops));
                frame->setFrameFormat(format);
            }
        }
        for (const Cell &cell : m_cells) {
            const bool floating = cell.table->format().position() != QTextFrameFormat::InFlow;
            const bool grow = is(Term::Tables) || (is(Term::Floats) && floating);
            QTextTableCellFormat format = cell.format;
            for (const QTextFormat::Property property : CellSizes) {
                if (format.hasProperty(property))
                    format.setProperty(property, grow ? grown(format.doubleProperty(property)) : 0);
            }
            cell.table->cellAt(cell.row, cell.column).setFormat(format);
        }
    }

private:
    static constexpr qreal Largest = LayoutBounds::Largest;
    static constexpr QTextFormat::Property CellSizes[]
        = {QTextFormat::TableCellTopPadding,  QTextFormat::TableCellBottomPadding, QTextFormat::TableCellLeftPadding,
           QTextFormat::TableCellRightPadding, QTextFormat::TableCellTopBorder,    QTextFormat::TableCellBottomBorder,
           QTextFormat::TableCellLeftBorder,  QTextFormat::TableCellRightBorder};

    struct Picture
    {
        QTextDocument *document;
        int position;
        int length;
        QTextImageFormat format;
        bool floats;
    };

    struct Cell
    {
        QTextTable *table;
        int row;
        int column;
        QTextTableCellFormat format;
    };

    void takeFrames(QTextFrame &parent)
    {
        for (QTextFrame *frame : parent.childFrames()) {
            // A float of a picture is a frame with no text of its own.
            if (frame->firstPosition() > frame->lastPosition())
                continue;
            m_frames.emplace_back(frame, frame->frameFormat());
            if (auto *table = qobject_cast<QTextTable *>(frame)) {
                for (int row = 0; row < table->rows(); ++row) {
                    for (int column = 0; column < table->columns(); ++column) {
                        const QTextTableCell cell = table->cellAt(row, column);
                        if (cell.row() == row && cell.column() == column)
                            m_cells.push_back({table, row, column, cell.format().toTableCellFormat()});
                    }
                }
            }
            takeFrames(*frame);
        }
    }

    qreal grown(qreal value) const { return std::min(Largest, std::max<qreal>(std::abs(value), 1) * m_scale); }

    bool is(Term term) const { return m_term == term; }

    bool linesTerm() const
    {
        return is(Term::FixedLines) || is(Term::MinimumLines) || is(Term::LineDistances) || is(Term::ProportionalLines);
    }

    // A paragraph's margins, and its line height: of the term's kind, the
    // paragraph's own grown, a kind for each paragraph in turn where wide
    // pictures lie in lines of set heights, or none.
    QTextBlockFormat paragraph(QTextBlockFormat format, int at) const
    {
        const bool margins = is(Term::ParagraphMargins);
        format.setTopMargin(margins ? grown(format.topMargin()) : 0);
        format.setBottomMargin(margins ? grown(format.bottomMargin()) : 0);
        int type = format.lineHeightType();
        if (is(Term::WidePictures) && type == QTextBlockFormat::SingleHeight) {
            static const int kinds[] = {QTextBlockFormat::FixedHeight, QTextBlockFormat::MinimumHeight,
                                        QTextBlockFormat::LineDistanceHeight, QTextBlockFormat::ProportionalHeight};
            type = kinds[at % 4];
            format.setLineHeight(type == QTextBlockFormat::ProportionalHeight ? 100 : 0, type);
        }
        const bool pixels = type == QTextBlockFormat::FixedHeight || type == QTextBlockFormat::MinimumHeight
                            || type == QTextBlockFormat::LineDistanceHeight;
        const qreal own = pixels ? format.lineHeight() : 16;
        switch (m_term) {
        case Term::FixedLines:
            format.setLineHeight(grown(own), QTextBlockFormat::FixedHeight);
            break;
        case Term::MinimumLines:
            format.setLineHeight(grown(own), QTextBlockFormat::MinimumHeight);
            break;
        case Term::LineDistances:
            format.setLineHeight(grown(own), QTextBlockFormat::LineDistanceHeight);
            break;
        case Term::ProportionalLines:
            // A paragraph's own proportion, below 100% too, or one grown up
            // to ten times the line's.
            if (type != QTextBlockFormat::ProportionalHeight)
                format.setLineHeight(std::min<qreal>(1000, 10 * m_scale), QTextBlockFormat::ProportionalHeight);
            break;
        case Term::Pictures:
            break;
        case Term::WidePictures:
            if (pixels)
                format.setLineHeight(grown(own), type);
            else
                format.setLineHeight(std::max<qreal>(format.lineHeight(), std::min<qreal>(1000, 10 * m_scale)), type);
            break;
        default:
            format.setLineHeight(0, QTextBlockFormat::SingleHeight);
        }
        return format;
    }

    QTextImageFormat sized(const Picture &picture) const
    {
        QTextImageFormat format = picture.format;
        if (picture.floats) {
            format.setWidth(is(Term::Floats) ? grown(format.width()) : 1);
            format.setHeight(is(Term::Floats) ? grown(format.height()) : 1);
        } else if (is(Term::Pictures)) {
            format.setHeight(grown(format.height()));
        } else if (is(Term::WidePictures)) {
            // Wider than any line of the field: each on a line of its own,
            // the text after it on another.
            format.setWidth(std::clamp<qreal>(format.width(), m_width + 1, Largest));
            format.setHeight(std::min<qreal>(std::max<qreal>(format.height(), 1), 60));
        } else if (!linesTerm()) {
            format.setWidth(1);
            format.setHeight(1);
        } else {
            // Kept as wide as they are in lines of set heights, no taller
            // than a line of text, so that the lines' heights dominate.
            const qreal height = format.hasProperty(QTextFormat::ImageHeight) ? format.height() : 60;
            format.setHeight(std::min({height, qreal(60), grown(height)}));
        }
        return format;
    }

    // A frame's or table's own sizes: grown where its kind is the term's
    // (its top margin alone for FrameTops), else nil.
    void frameSizes(QTextFrameFormat &format, bool grow, bool topsOnly) const
    {
        format.setTopMargin(grow ? grown(format.topMargin()) : 0);
        const bool all = grow && !topsOnly;
        format.setBottomMargin(all ? grown(format.bottomMargin()) : 0);
        format.setBorder(all ? grown(format.border()) : 0);
        format.setPadding(all ? grown(format.padding()) : 0);
        const QTextLength height = format.height();
        if (all && height.type() == QTextLength::FixedLength)
            format.setHeight(QTextLength(QTextLength::FixedLength, grown(height.rawValue())));
        else if (!all)
            format.setHeight(QTextLength());
    }

    const Term m_term;
    const int m_width;
    qreal m_scale = 1;
    std::vector<std::pair<QTextBlock, QTextBlockFormat>> m_blocks;
    std::vector<Picture> m_pictures;
    std::vector<std::pair<QTextFrame *, QTextFrameFormat>> m_frames;
    std::vector<Cell> m_cells;
};

// Puts before the document's text a frame of lines of set heights, whose
// count is the height Qt gives them, so that the document's count comes up
// to `target`: the document's own text then lies near the foot of Qt's page.
void fillTo(QTextDocument &document, qreal target)
{
    const qreal before = FieldHeight::of(document);
    if (before >= target)
        return;
    const int whole = int((target - before) / LayoutBounds::Largest);
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    QTextFrame *frame = cursor.insertFrame(QTextFrameFormat());
    QTextCursor inside = frame->firstCursorPosition();
    QTextBlockFormat lines;
    if (whole > 0) {
        lines.setLineHeight(LayoutBounds::Largest, QTextBlockFormat::FixedHeight);
        inside.setBlockFormat(lines);
        inside.setBlockCharFormat(QTextCharFormat());
        inside.insertText(QStringLiteral("x\u2028").repeated(whole - 1) + QStringLiteral("x"), QTextCharFormat());
        inside.insertBlock();
    }
    lines.setLineHeight(std::max<qreal>(1, target - before - whole * LayoutBounds::Largest), QTextBlockFormat::FixedHeight);
    inside.setBlockFormat(lines);
    inside.setBlockCharFormat(QTextCharFormat());
    inside.insertText(QStringLiteral("x"), QTextCharFormat());
    cursor.endEditBlock();
    // The frame's paragraphs around it take a line or two more: the last
    // line gives them up.
    const qreal over = FieldHeight::of(document) - target;
    lines.setLineHeight(std::max<qreal>(1, lines.lineHeight() - over), QTextBlockFormat::FixedHeight);
    inside.setBlockFormat(lines);
}

// The variant of the document in which the term dominates its height: its
// text made minimal, the term's sizes scaled by the largest power of two
// (shrunk, where they pass the bound as they are) that keeps its count
// within NearBound and every other size nil, after a frame of text (where
// `fill`) that brings its count up to NearBound. None where the document
// holds no such term.
std::unique_ptr<QTextDocument> termVariant(std::unique_ptr<QTextDocument> document, Term term, int width, bool fill)
{
    minimalText(*document);
    TermSizes sizes(*document, term, width);
    if (sizes.found() == 0)
        return nullptr;
    int low = -14;
    int high = 14;
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        sizes.apply(std::ldexp(1.0, middle));
        if (FieldHeight::of(*document) <= NearBound)
            low = middle;
        else
            high = middle - 1;
    }
    sizes.apply(std::ldexp(1.0, low));
    if (fill)
        fillTo(*document, NearBound);
    return document;
}

// Where a pasted document's pictures come from: the document's own.
void copyPictures(const QTextDocument &from, QTextDocument &to)
{
    const QList<QTextFormat> formats = from.allFormats();
    for (const QTextFormat &format : formats) {
        if (!format.isImageFormat())
            continue;
        const QUrl name(format.toImageFormat().name());
        const QVariant picture = from.resource(QTextDocument::ImageResource, name);
        if (picture.isValid())
            to.addResource(QTextDocument::ImageResource, name, picture);
    }
}

// The document pasted after the text of a field whose count is kept, at
// times after a frame of text that brings the count up to NearBound: as its
// HTML, or as Qt's fragment of it as a field holds it, read from that HTML
// (Qt's fragment of a document made through the cursor calls may crash its
// layout, see TermSizes). Its layout waits until it is laid out.
std::unique_ptr<QTextDocument> pastedAfterText(const QTextDocument &document, int width, bool asHtml, bool nearBound)
{
    const QString html = document.toHtml();
    QTextDocument held;
    held.setDefaultFont(document.defaultFont());
    held.setHtml(html);
    qreal own = 0;
    const auto pasted = [&](qreal before) {
        auto field = std::make_unique<QTextDocument>();
        field->setDefaultFont(QGuiApplication::font());
        FieldHeight::setNarrowestWidth(*field, width);
        QTextCursor cursor(field.get());
        cursor.insertText(QStringLiteral("Notes written before the paste, "));
        fillTo(*field, before);
        own = FieldHeight::of(*field);
        copyPictures(document, *field);
        FieldHeight::keep(*field, nullptr);
        field->setLayoutEnabled(false);
        cursor.movePosition(QTextCursor::End);
        if (asHtml)
            cursor.insertHtml(html);
        else
            cursor.insertFragment(QTextDocumentFragment(&held));
        return field;
    };
    std::unique_ptr<QTextDocument> field = pasted(0);
    const qreal count = FieldHeight::of(*field);
    if (nearBound && count < NearBound)
        field = pasted(NearBound - (count - own));
    return field;
}

// Rows of one table whose cells are all covered by a cell spanning them,
// its spacing and borders of 10,000 pixels.
QString coveredRows(int rows)
{
    return QStringLiteral("<table cellspacing=10000 border=10000><tr><td rowspan=%1>x</td></tr>%2</table>")
        .arg(rows)
        .arg(QStringLiteral("<tr></tr>").repeated(rows - 1));
}

// Shapes named by the issues they came from, each a document by its name.
struct Shape
{
    const char *name;
    QString html;
};

QList<Shape> shapes()
{
    QFile file(FixtureFile);
    const QString fixture = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    const QString spanned = QStringLiteral("<table border=10000 cellspacing=10000 cellpadding=10000><tr><td rowspan=6 "
                                           "colspan=2>%1</td><td>y</td></tr><tr></tr><tr><td></td></tr><tr></tr>"
                                           "<tr></tr><tr></tr></table>");
    return {
        {"the fixture: 274 covered rows, then paragraphs with wide margins", fixture},
        {"274 covered rows, spacing and borders of 10,000 px", coveredRows(274)},
        {"1,000 covered rows, spacing and borders of 10,000 px", coveredRows(1000)},
        {"8 covered rows, spacing and borders of 10,000 px", coveredRows(8)},
        {"40 empty rows, spacing and borders of 10,000 px",
         QStringLiteral("<table cellspacing=10000 border=10000><tr><td>x</td></tr>%1</table>")
             .arg(QStringLiteral("<tr></tr>").repeated(40))},
        {"40 rows of empty cells, spacing, padding and borders of 10,000 px",
         QStringLiteral("<table cellspacing=10000 cellpadding=10000 border=10000>%1</table>")
             .arg(QStringLiteral("<tr><td></td><td></td></tr>").repeated(40))},
        {"tables nested four deep in spanning cells of covered rows",
         spanned.arg(spanned.arg(spanned.arg(spanned.arg(QStringLiteral("x")))))},
    };
}

// What the child found of one document.
struct Finding
{
    qreal count = 0;
    int width = 0;
    // Qt's height, where it laid the document out; none past the bound.
    std::optional<qreal> height;
    // How many pages Qt lays it out on, on pages as tall as its count: one
    // where no line lies past the foot Qt finds for its flow.
    std::optional<int> pages;
    bool laidOut = false;
    bool skipped = false;
};

// The document a generator makes from the seed, and the width its field is
// laid out at: Generator's for the family "seed", TermGenerator's for
// "terms".
std::unique_ptr<QTextDocument> generated(const QString &family, quint32 seed, int pieces, int &width)
{
    std::unique_ptr<QTextDocument> document;
    if (family == QLatin1String("seed")) {
        Generator generator(seed);
        document = generator.document(pieces);
        width = generator.width();
    } else if (family == QLatin1String("terms")) {
        TermGenerator generator(seed);
        width = generator.width();
        document = generator.document(pieces);
    }
    if (document)
        FieldHeight::setNarrowestWidth(*document, width);
    return document;
}

// How a document pasted after text is pasted: as HTML or as Qt's fragment,
// after text up to NearBound or after a few words, each in turn by seed.
bool pastedAsHtml(quint32 seed)
{
    return seed % 2 == 1;
}

bool pastedNearBound(quint32 seed)
{
    return seed % 4 < 2;
}

// The document an item names, at the width its field is laid out at:
// "<family>:<seed>:<pieces>[:<check>]" of a generator (see generated()), or
// "shape:<index>:<width>". The check is "whole" (the document as made, and
// so where none is named), "pasted" (pasted after text whose count is kept)
// or a term's name (the variant in which that term dominates, after text up
// to NearBound where `fill`). None, and `skipped` set, where the document
// holds no such term.
std::unique_ptr<QTextDocument> documentOf(const QString &item, int &width, bool &skipped, bool fill = true)
{
    skipped = false;
    const QStringList parts = item.split(QLatin1Char(':'));
    if (parts.size() < 3 || parts.size() > 4)
        return nullptr;
    if (parts.at(0) == QLatin1String("shape")) {
        const QList<Shape> all = shapes();
        const int index = parts.at(1).toInt();
        if (parts.size() != 3 || index < 0 || index >= all.size())
            return nullptr;
        auto document = std::make_unique<QTextDocument>();
        document->setDefaultFont(QGuiApplication::font());
        document->setHtml(all.at(index).html);
        width = parts.at(2).toInt();
        FieldHeight::setNarrowestWidth(*document, width);
        return document;
    }
    const quint32 seed = parts.at(1).toUInt();
    std::unique_ptr<QTextDocument> document = generated(parts.at(0), seed, parts.at(2).toInt(), width);
    const QString check = parts.value(3, QStringLiteral("whole"));
    if (!document || check == QLatin1String("whole"))
        return document;
    if (check == QLatin1String("pasted"))
        return pastedAfterText(*document, width, pastedAsHtml(seed), pastedNearBound(seed));
    const std::optional<Term> term = termNamed(check);
    if (!term)
        return nullptr;
    std::unique_ptr<QTextDocument> variant = termVariant(std::move(document), *term, width, fill);
    skipped = !variant;
    return variant;
}

// What a failure shows of the document an item names: the start of its
// HTML, for a pasted one that of the document pasted, for a variant that of
// the variant without the text before it.
QString describe(const QString &item)
{
    const QString check = item.section(QLatin1Char(':'), 3, 3);
    int width = 0;
    bool skipped = false;
    QString how;
    std::unique_ptr<QTextDocument> document;
    if (check == QLatin1String("pasted")) {
        const quint32 seed = item.section(QLatin1Char(':'), 1, 1).toUInt();
        document = generated(item.section(QLatin1Char(':'), 0, 0), seed, item.section(QLatin1Char(':'), 2, 2).toInt(), width);
        how = QStringLiteral("pasted as %1 after %2: ")
                  .arg(QLatin1String(pastedAsHtml(seed) ? "HTML" : "a fragment"),
                       QLatin1String(pastedNearBound(seed) ? "text up to the bound" : "a few words"));
    } else {
        document = documentOf(item, width, skipped, false);
        if (!check.isEmpty() && check != QLatin1String("whole"))
            how = QStringLiteral("after text up to the bound, the variant: ");
    }
    if (!document)
        return QStringLiteral("(none)");
    return how + document->toHtml().section(QLatin1String("<body"), 1).left(1500);
}

// One line to the parent, written out at once: a child whose layout never
// ends has told what it was laying out.
void report(const char *line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The child: for each item, its count, then Qt's height where the count
// keeps within FieldHeight::Most, each on a line of its own, written before
// the next step begins; or that the item has nothing to check.
int runChild(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    for (int argument = 2; argument < argc; ++argument) {
        const QString item = QString::fromLatin1(argv[argument]);
        int width = 0;
        bool skipped = false;
        std::unique_ptr<QTextDocument> document = documentOf(item, width, skipped);
        if (skipped) {
            report(qPrintable(QStringLiteral("skipped %1").arg(item)));
            continue;
        }
        if (!document)
            return 2;
        const qreal count = FieldHeight::of(*document);
        report(qPrintable(QStringLiteral("counted %1 %2 %3").arg(item).arg(width).arg(count, 0, 'f', 2)));
        if (count > FieldHeight::Most)
            continue;
        // First on pages as tall as the count, where a line Qt finds past
        // its flow's foot goes on to another page, as it would, without end,
        // on a field's page; then as a field lays it out.
        {
            const ProcessorWatchdog watchdog(LayoutBound, "Qt's layout of a document on pages of its count", "");
            document->setPageSize(QSizeF(width + 2 * document->documentMargin(), std::ceil(count)));
            document->setLayoutEnabled(true);
            const int pages = document->documentLayout()->pageCount();
            report(qPrintable(QStringLiteral("paged %1 %2").arg(item).arg(pages)));
        }
        qreal height = 0;
        {
            const ProcessorWatchdog watchdog(LayoutBound, "Qt's layout of a document counted within its page", "");
            document->setTextWidth(width + 2 * document->documentMargin());
            height = document->documentLayout()->documentSize().height();
        }
        report(qPrintable(QStringLiteral("laid %1 %2").arg(item).arg(height, 0, 'f', 2)));
    }
    return 0;
}

// Runs the items in children, some at once, a child again after one that
// ended in the middle of a layout; what each found.
QMap<QString, Finding> runItems(const QStringList &items, QStringList &failures)
{
    constexpr qsizetype Batch = 40;
    constexpr qsizetype AtOnce = 3;
    QMap<QString, Finding> found;
    QList<QStringList> waiting;
    for (qsizetype first = 0; first < items.size(); first += Batch)
        waiting << items.mid(first, Batch);
    while (!waiting.isEmpty()) {
        std::vector<std::unique_ptr<QProcess>> children;
        QList<QStringList> running;
        while (!waiting.isEmpty() && qsizetype(children.size()) < AtOnce) {
            running << waiting.takeFirst();
            auto child = std::make_unique<QProcess>();
            child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child->start(QCoreApplication::applicationFilePath(), QStringList{QLatin1String(ChildSwitch)} + running.last());
            children.push_back(std::move(child));
        }
        for (qsizetype i = 0; i < qsizetype(children.size()); ++i) {
            QProcess &child = *children[i];
            const QString ending = ChildProcess::awaitEndInProcessorTime(child, BatchProcessorBoundMs);
            QString last;
            for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
                const QStringList words = QString::fromLatin1(line).split(QLatin1Char(' '));
                if (words.size() == 4 && words.at(0) == QLatin1String("counted")) {
                    found[words.at(1)].width = words.at(2).toInt();
                    found[words.at(1)].count = words.at(3).toDouble();
                    last = words.at(1);
                } else if (words.size() == 3 && words.at(0) == QLatin1String("paged")) {
                    found[words.at(1)].pages = words.at(2).toInt();
                } else if (words.size() == 3 && words.at(0) == QLatin1String("laid")) {
                    found[words.at(1)].height = words.at(2).toDouble();
                    found[words.at(1)].laidOut = true;
                } else if (words.size() == 2 && words.at(0) == QLatin1String("skipped")) {
                    found[words.at(1)].skipped = true;
                }
            }
            if (ending == ChildProcess::exitedWith(0))
                continue;
            const QStringList &batch = running.at(i);
            const qsizetype at = last.isEmpty() ? -1 : batch.indexOf(last);
            const bool inLayout = at >= 0 && found.value(last).count <= FieldHeight::Most && !found.value(last).laidOut;
            if (inLayout && ending == ChildProcess::exitedWith(EXIT_FAILURE)) {
                // Its layout ran on past the bound: past Qt's page.
                found[last].laidOut = true;
            } else {
                failures << QStringLiteral("the child given %1 ended at %2: %3")
                                .arg(batch.constFirst(), last.isEmpty() ? QStringLiteral("its start") : last, ending);
                if (at < 0)
                    continue;
                found[last].laidOut = true;
            }
            if (at + 1 < batch.size())
                waiting.prepend(batch.mid(at + 1));
        }
    }
    return found;
}

// Each item whose count Qt's layout passes, or that passed Qt's page though
// counted within it.
QStringList overCount(const QStringList &items, const std::function<QString(const QString &)> &describe)
{
    QStringList failures;
    const QMap<QString, Finding> found = runItems(items, failures);
    qreal worst = 0;
    int laidOut = 0;
    int past = 0;
    int skipped = 0;
    int slow = 0;
    int paged = 0;
    for (const QString &item : items) {
        const Finding finding = found.value(item);
        if (finding.skipped) {
            ++skipped;
            continue;
        }
        if (finding.count > FieldHeight::Most) {
            ++past;
            continue;
        }
        if (!finding.laidOut)
            continue;
        ++laidOut;
        if (finding.pages && *finding.pages != 1) {
            // On pages, Qt moves a float or a frame that reaches past a
            // page's foot to the next page, which a field's page never
            // does: what counts is the field's layout, below.
            ++paged;
        }
        if (!finding.height && finding.pages == 1) {
            // Within one page of its count, no line lies past its flow's
            // foot: Qt's layout of floats within frames nested deep lays
            // frames out again and again, and may take minutes, but never
            // past the page.
            ++slow;
            continue;
        }
        if (!finding.height) {
            failures << QStringLiteral("%1 at %2 px: counted %3, Qt's layout took more than the bound (past its page, "
                                       "or far slower than a field's may be): %4")
                            .arg(item)
                            .arg(finding.width)
                            .arg(finding.count, 0, 'f', 0)
                            .arg(describe(item));
            continue;
        }
        const qreal share = *finding.height / finding.count;
        worst = std::max(worst, share);
        if (share > 1) {
            failures << QStringLiteral("%1 at %2 px: counted %3, Qt lays it out at %4 (%5 times): %6")
                            .arg(item)
                            .arg(finding.width)
                            .arg(finding.count, 0, 'f', 0)
                            .arg(*finding.height, 0, 'f', 0)
                            .arg(share, 0, 'f', 2)
                            .arg(describe(item));
        }
    }
    qInfo("%d laid out, %d counted past the bound, %d without the term to check, %d on one page of their count but "
          "past the time bound on a field's, %d on more pages than one of their count; the largest share of its count "
          "Qt lays out: %.3f",
          laidOut, past, skipped, slow, paged, worst);
    return failures;
}

// A document whose count is kept, edited at random: text, paragraphs,
// pictures, floats and tables inserted and removed, table rows and columns
// inserted, removed, merged, split and resized, formats changed, and edits
// undone and redone.
class Editor
{
public:
    Editor(quint32 seed, QTextDocument &document)
        : m_random(seed)
        , m_document(document)
    {
    }

    // One random step; what it was, for a failure to tell.
    QString step()
    {
        QTextCursor cursor = at();
        switch (bounded(12)) {
        case 0:
            cursor.insertText(QStringLiteral("words typed here ").repeated(1 + bounded(8)));
            return QStringLiteral("text");
        case 1: {
            QTextBlockFormat format;
            format.setTopMargin(size());
            cursor.insertBlock(format);
            cursor.insertText(QStringLiteral("a paragraph"));
            return QStringLiteral("paragraph");
        }
        case 2:
            cursor.setPosition(std::min(cursor.position() + bounded(60), m_document.characterCount() - 1),
                               QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            return QStringLiteral("removal");
        case 3: {
            QTextImageFormat image;
            image.setName(QStringLiteral("missing"));
            image.setWidth(1 + size());
            image.setHeight(1 + size());
            const bool floats = bounded(2);
            cursor.insertImage(image, floats ? QTextFrameFormat::FloatLeft : QTextFrameFormat::InFlow);
            return floats ? QStringLiteral("float") : QStringLiteral("picture");
        }
        case 4: {
            QTextTableFormat format;
            format.setCellSpacing(size());
            format.setBorder(size());
            format.setCellPadding(size());
            cursor.insertTable(1 + bounded(5), 1 + bounded(4), format);
            return QStringLiteral("table");
        }
        case 5:
            cursor.insertHtml(coveredRows(2 + bounded(6)).replace(QLatin1String("10000"), QString::number(size())));
            return QStringLiteral("covered rows");
        case 6:
            return tableStep();
        case 7:
            return tableStep();
        case 8: {
            cursor.setPosition(std::min(cursor.position() + bounded(200), m_document.characterCount() - 1),
                               QTextCursor::KeepAnchor);
            QTextCharFormat format;
            format.setProperty(QTextFormat::FontPixelSize, 1 + size() / 10);
            cursor.mergeCharFormat(format);
            QTextBlockFormat block;
            block.setBottomMargin(size());
            block.setLineHeight(100 + bounded(300), QTextBlockFormat::ProportionalHeight);
            cursor.mergeBlockFormat(block);
            return QStringLiteral("formats");
        }
        case 9:
        case 10:
            m_document.undo();
            return QStringLiteral("undo");
        default:
            m_document.redo();
            return QStringLiteral("redo");
        }
    }

private:
    int bounded(int most) { return most > 0 ? int(m_random.bounded(most)) : 0; }

    int size() { return bounded(4) == 0 ? bounded(int(LayoutBounds::Largest) + 1) : bounded(60); }

    QTextCursor at()
    {
        QTextCursor cursor(&m_document);
        cursor.setPosition(bounded(m_document.characterCount()));
        return cursor;
    }

    QString tableStep()
    {
        QList<QTextTable *> tables;
        for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
            if (QTextTable *table = QTextCursor(block).currentTable(); table && !tables.contains(table))
                tables << table;
        }
        if (tables.isEmpty())
            return QStringLiteral("no table");
        QTextTable *table = tables.at(bounded(int(tables.size())));
        const int rows = table->rows();
        const int columns = table->columns();
        const int row = bounded(rows);
        const int column = bounded(columns);
        // Qt 6.4's layout of a table whose rows or columns were inserted or
        // removed through a spanning cell reads cells that are gone: such
        // tables are only merged, split and formatted.
        const int kind = bounded(9);
        if (kind <= 3 || kind == 6) {
            if (spans(*table))
                return QStringLiteral("no change of rows or columns");
        }
        switch (kind) {
        case 0:
            table->insertRows(bounded(rows + 1), 1 + bounded(4));
            return QStringLiteral("insertRows");
        case 1:
            table->removeRows(row, 1 + bounded(rows - row));
            return QStringLiteral("removeRows");
        case 2:
            table->insertColumns(bounded(columns + 1), 1 + bounded(3));
            return QStringLiteral("insertColumns");
        case 3:
            table->removeColumns(column, 1 + bounded(columns - column));
            return QStringLiteral("removeColumns");
        case 4:
            table->mergeCells(row, column, 1 + bounded(rows - row), 1 + bounded(columns - column));
            return QStringLiteral("mergeCells");
        case 5: {
            const QTextTableCell cell = table->cellAt(row, column);
            table->splitCell(cell.row(), cell.column(), 1, 1);
            return QStringLiteral("splitCell");
        }
        case 6:
            table->resize(1 + bounded(rows + 3), 1 + bounded(columns + 2));
            return QStringLiteral("resize");
        case 7: {
            QTextTableFormat format = table->format();
            format.setCellSpacing(size());
            format.setBorder(size());
            table->setFormat(format);
            return QStringLiteral("table format");
        }
        default: {
            QTextTableCell cell = table->cellAt(row, column);
            QTextTableCellFormat format = cell.format().toTableCellFormat();
            format.setTopPadding(size());
            format.setBottomBorder(size());
            cell.setFormat(format);
            return QStringLiteral("cell format");
        }
        }
    }

    static bool spans(const QTextTable &table)
    {
        for (int row = 0; row < table.rows(); ++row) {
            for (int column = 0; column < table.columns(); ++column) {
                const QTextTableCell cell = table.cellAt(row, column);
                if (cell.rowSpan() > 1 || cell.columnSpan() > 1)
                    return true;
            }
        }
        return false;
    }

    QRandomGenerator m_random;
    QTextDocument &m_document;
};

// A copy of the document's text, at the same narrowest width. Qt's copy
// takes the first paragraph's formats from the copy's own empty paragraph:
// they are given it as the document has them.
std::unique_ptr<QTextDocument> copyOf(const QTextDocument &document)
{
    std::unique_ptr<QTextDocument> copy(document.clone());
    QTextCursor first(copy.get());
    first.setBlockFormat(document.begin().blockFormat());
    first.setBlockCharFormat(document.begin().charFormat());
    FieldHeight::setNarrowestWidth(*copy, FieldHeight::narrowestWidth(document));
    return copy;
}

// The count of a copy of the document's text, counted afresh; none where
// Qt's copy does not hold the same text in the same formats.
std::optional<qreal> freshCount(const QTextDocument &document)
{
    const std::unique_ptr<QTextDocument> copy = copyOf(document);
    if (copy->toHtml() != document.toHtml())
        return std::nullopt;
    return std::min(FieldHeight::of(*copy), FieldHeight::Most + 1);
}

// Qt's height of a copy of the document at the width, where its count keeps
// within Qt's page.
std::optional<qreal> qtHeight(const QTextDocument &document)
{
    const std::unique_ptr<QTextDocument> copy = copyOf(document);
    const qreal width = FieldHeight::narrowestWidth(document);
    if (FieldHeight::of(*copy) > FieldHeight::Most)
        return std::nullopt;
    const ProcessorWatchdog watchdog(LayoutBound, "Qt's layout of an edited document counted within its page", "");
    copy->setTextWidth(width + 2 * copy->documentMargin());
    return copy->documentLayout()->documentSize().height();
}

// Each failure in full, as a failing check's message is cut short.
void checkNone(const QStringList &failures)
{
    for (const QString &failure : failures)
        qWarning("%s", qPrintable(failure));
    QVERIFY2(failures.isEmpty(), qPrintable(QStringLiteral("%1 failed, the first: %2")
                                                .arg(failures.size())
                                                .arg(failures.value(0).left(300))));
}

} // namespace

class TestFieldHeightGenerated : public QObject
{
    Q_OBJECT

private slots:
    void shapesAreCounted();
    void generatedDocumentsAreCounted_data();
    void generatedDocumentsAreCounted();
    void keptCountFollowsTableEdits_data();
    void keptCountFollowsTableEdits();
    void keptCountFollowsEdits_data();
    void keptCountFollowsEdits();
};

// The shapes that froze a field, or passed Qt's page, and their smaller
// kin, at the narrowest and the widest width.
void TestFieldHeightGenerated::shapesAreCounted()
{
    QVERIFY(QFile::exists(FixtureFile));
    QStringList items;
    for (qsizetype shape = 0; shape < shapes().size(); ++shape) {
        for (const int width : {Narrowest, Widest})
            items << QStringLiteral("shape:%1:%2").arg(shape).arg(width);
    }
    const QStringList failures = overCount(items, [](const QString &item) {
        return QString::fromLatin1(shapes().at(item.section(QLatin1Char(':'), 1, 1).toInt()).name);
    });
    checkNone(failures);
}

void TestFieldHeightGenerated::generatedDocumentsAreCounted_data()
{
    // Generator's documents ("seed") or TermGenerator's ("terms").
    QTest::addColumn<QString>("family");
    QTest::addColumn<QList<quint32>>("seeds");
    // How many pieces each part of a document holds at the most.
    QTest::addColumn<int>("pieces");
    // What is checked of each document (see documentOf()).
    QTest::addColumn<QStringList>("checks");
    auto range = [](quint32 first, quint32 last) {
        QList<quint32> seeds;
        for (quint32 seed = first; seed <= last; ++seed)
            seeds << seed;
        return seeds;
    };
    QStringList terms;
    for (const TermName &each : TermNames)
        terms << QLatin1String(each.name);
    const QString seed = QStringLiteral("seed");
    const QStringList whole{QStringLiteral("whole")};
    const QStringList pasted{QStringLiteral("pasted")};
    QTest::newRow("documents of a few pieces")
        << seed << Seeds::chosen("BRV_FIELD_HEIGHT_SEEDS", range(1, 160)) << 3 << whole;
    QTest::newRow("documents of a dozen pieces")
        << seed << Seeds::chosen("BRV_FIELD_HEIGHT_LARGE_SEEDS", range(1, 20)) << 12 << whole;
    // Under half of Qt's page, most documents of a dozen pieces count past
    // the bound; of half a dozen, some keep within it.
    QTest::newRow("documents of half a dozen pieces")
        << seed << Seeds::chosen("BRV_FIELD_HEIGHT_LARGE_SEEDS", range(1, 20)) << 6 << whole;
    // Fewer seeds pasted and varied than read whole, for the suite's time;
    // long runs by hand name more (see Seeds).
    QTest::newRow("documents of a few pieces, pasted after text")
        << seed << Seeds::chosen("BRV_FIELD_HEIGHT_PASTED_SEEDS", range(1, 20)) << 3 << pasted;
    QTest::newRow("documents of a few pieces, each term dominating")
        << seed << Seeds::chosen("BRV_FIELD_HEIGHT_TERM_SEEDS", range(1, 3)) << 3 << terms;
    const QList<quint32> layoutSeeds = Seeds::chosen("BRV_FIELD_HEIGHT_LAYOUT_SEEDS", range(1, 10));
    QTest::newRow("documents of layout terms, whole and pasted")
        << QStringLiteral("terms") << layoutSeeds << 4 << (whole + pasted);
    QTest::newRow("documents of layout terms, each term dominating")
        << QStringLiteral("terms") << layoutSeeds << 4 << terms;
}

// No generated document, whole, pasted after text or in any of its variants
// in which one term dominates, is laid out by Qt taller than its count, and
// none counted within Qt's page passes it.
void TestFieldHeightGenerated::generatedDocumentsAreCounted()
{
    QFETCH(QString, family);
    QFETCH(QList<quint32>, seeds);
    QFETCH(int, pieces);
    QFETCH(QStringList, checks);
    QStringList items;
    for (const quint32 seed : std::as_const(seeds)) {
        for (const QString &check : std::as_const(checks)) {
            // A document read whole keeps the name it has always had.
            items << (check == QLatin1String("whole") && family == QLatin1String("seed")
                          ? QStringLiteral("seed:%1:%2").arg(seed).arg(pieces)
                          : QStringLiteral("%1:%2:%3:%4").arg(family).arg(seed).arg(pieces).arg(check));
        }
    }
    checkNone(overCount(items, describe));
}

void TestFieldHeightGenerated::keptCountFollowsTableEdits_data()
{
    QTest::addColumn<int>("edit");
    QTest::newRow("rows removed") << 0;
    QTest::newRow("rows inserted") << 1;
    QTest::newRow("columns removed") << 2;
    QTest::newRow("columns inserted") << 3;
    QTest::newRow("cells merged") << 4;
    QTest::newRow("a merged cell split") << 5;
    QTest::newRow("table resized") << 6;
    QTest::newRow("table's spacing and border changed") << 7;
    QTest::newRow("cell's padding and border changed") << 8;
    QTest::newRow("rows removed through a spanning cell") << 9;
    QTest::newRow("all rows but the first removed") << 10;
}

// An edit of a table, undone and redone: the count kept is, after each,
// the count of a twin document edited alike and counted anew, and of a copy
// of its text.
void TestFieldHeightGenerated::keptCountFollowsTableEdits()
{
    QFETCH(int, edit);
    const QString html = QStringLiteral("<p>before</p><table border=40 cellspacing=30 cellpadding=20>%1"
                                        "<tr><td rowspan=2 colspan=2>one<br>two<p>three</p><p>four</p></td></tr><tr></tr>"
                                        "</table><p>after</p>")
                             .arg(QStringLiteral("<tr><td style=\"padding-top:300px; border:40px solid\">one cell</td>"
                                                 "<td>two<br>lines<p>and a paragraph</p></td></tr>")
                                      .repeated(30));
    QTextDocument document;
    QTextDocument twin;
    for (QTextDocument *each : {&document, &twin}) {
        each->setDefaultFont(QGuiApplication::font());
        FieldHeight::setNarrowestWidth(*each, 300);
        each->setHtml(html);
    }
    FieldHeight::keep(document, nullptr);
    const auto check = [&](const char *when) {
        const qreal kept = FieldHeight::of(document);
        const std::optional<qreal> copied = freshCount(document);
        QVERIFY2(kept == FieldHeight::of(twin) && (!copied || kept == *copied),
                 qPrintable(QStringLiteral("%1: kept %2, the twin counted anew %3, a copy %4")
                                .arg(QLatin1String(when))
                                .arg(kept, 0, 'f', 2)
                                .arg(FieldHeight::of(twin), 0, 'f', 2)
                                .arg(copied ? QString::number(*copied, 'f', 2) : QStringLiteral("unlike"))));
    };
    check("before");
    for (QTextDocument *each : {&document, &twin}) {
        QTextTable *table = QTextCursor(each->findBlockByNumber(2)).currentTable();
        QVERIFY(table);
        switch (edit) {
        case 0:
            table->removeRows(4, 10);
            break;
        case 1:
            table->insertRows(3, 4);
            break;
        case 2:
            table->removeColumns(1, 1);
            break;
        case 3:
            table->insertColumns(1, 2);
            break;
        case 4:
            table->mergeCells(2, 0, 5, 2);
            break;
        case 5:
            table->splitCell(30, 0, 1, 1);
            break;
        case 6:
            table->resize(12, 3);
            break;
        case 7: {
            QTextTableFormat format = table->format();
            format.setCellSpacing(900);
            format.setBorder(700);
            table->setFormat(format);
            break;
        }
        case 9:
            table->removeRows(29, 2);
            break;
        case 10:
            table->removeRows(1, table->rows() - 1);
            break;
        case 8: {
            QTextTableCell cell = table->cellAt(30, 0);
            QTextTableCellFormat format = cell.format().toTableCellFormat();
            format.setTopPadding(5000);
            format.setBottomBorder(3000);
            cell.setFormat(format);
            break;
        }
        }
    }
    check("edited");
    document.undo();
    twin.undo();
    check("undone");
    document.redo();
    twin.redo();
    check("redone");
}

void TestFieldHeightGenerated::keptCountFollowsEdits_data()
{
    QTest::addColumn<quint32>("seed");
    const QList<quint32> seeds = Seeds::chosen("BRV_FIELD_HEIGHT_EDIT_SEEDS", {1, 2, 3, 4, 5, 6, 7, 8});
    for (const quint32 seed : seeds)
        QTest::addRow("seed %u", seed) << seed;
}

// After each of a run of random edits, the count kept is the count of a
// twin document edited alike and counted anew each time, and the count of a
// copy of its text; Qt lays the text out within it.
void TestFieldHeightGenerated::keptCountFollowsEdits()
{
    QFETCH(quint32, seed);
    const QString html = QStringLiteral("<p>first</p><table border=2 cellspacing=3><tr><td>a</td><td>b</td></tr>"
                                        "<tr><td colspan=2>c</td></tr></table><p>last</p>");
    const qreal width = Narrowest + int(seed * 97 % (Widest - Narrowest));
    QTextDocument document;
    QTextDocument twin;
    for (QTextDocument *each : {&document, &twin}) {
        each->setDefaultFont(QGuiApplication::font());
        FieldHeight::setNarrowestWidth(*each, width);
        each->setHtml(html);
    }
    FieldHeight::keep(document, nullptr);
    Editor editor(seed, document);
    Editor alike(seed, twin);
    QStringList steps;
    for (int edit = 0; edit < 120; ++edit) {
        steps << editor.step();
        alike.step();
        const qreal kept = std::min(FieldHeight::of(document), FieldHeight::Most + 1);
        const qreal anew = std::min(FieldHeight::of(twin), FieldHeight::Most + 1);
        const std::optional<qreal> copied = freshCount(document);
        QVERIFY2(kept == anew && (!copied || kept == *copied),
                 qPrintable(QStringLiteral("kept %1, the twin counted anew %2, a copy %3, after %4")
                                .arg(kept, 0, 'f', 2)
                                .arg(anew, 0, 'f', 2)
                                .arg(copied ? QString::number(*copied, 'f', 2) : QStringLiteral("unlike"))
                                .arg(steps.join(QLatin1String(", ")))));
        if (edit % 10 == 9) {
            const std::optional<qreal> height = qtHeight(document);
            QVERIFY2(!height || *height <= kept,
                     qPrintable(QStringLiteral("Qt lays out %1, kept %2, after %3")
                                    .arg(height.value_or(0), 0, 'f', 2)
                                    .arg(kept, 0, 'f', 2)
                                    .arg(steps.join(QLatin1String(", ")))));
        }
    }
}

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], ChildSwitch) == 0)
        return runChild(argc, argv);
    QGuiApplication app(argc, argv);
    TestFieldHeightGenerated test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fieldheightgenerated.moc"
