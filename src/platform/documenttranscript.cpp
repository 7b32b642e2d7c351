#include "documenttranscript.h"

#include <QBuffer>
#include <QDataStream>
#include <QHash>
#include <QIODevice>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

namespace {

constexpr quint32 Magic = 0x42525654; // "BRVT"
constexpr QDataStream::Version StreamVersion = QDataStream::Qt_6_4;

// What comes next in a frame's content.
enum Item : quint8 { Block = 1, Frame, Table, End };

class Writer
{
public:
    Writer(const QTextDocument &document, QDataStream &out)
        : m_document(document)
        , m_out(out)
    {
    }

    void write()
    {
        m_out << Magic << qint32(m_document.characterCount()) << m_document.allFormats();
        writeContent(m_document.rootFrame()->begin());
    }

private:
    void writeContent(QTextFrame::iterator it)
    {
        for (; !it.atEnd(); ++it) {
            if (QTextFrame *const frame = it.currentFrame()) {
                if (auto *const table = qobject_cast<QTextTable *>(frame))
                    writeTable(*table);
                else
                    writeFrame(*frame);
            } else {
                writeBlock(it.currentBlock());
            }
        }
        m_out << quint8(End);
    }

    void writeBlock(const QTextBlock &block)
    {
        // A paragraph of a list names the list by the object it has in the
        // document, and the list's format with it.
        const QTextList *const list = block.textList();
        const qint32 listIndex = list ? list->objectIndex() : -1;
        m_out << quint8(Block) << qint32(block.blockFormatIndex()) << qint32(block.charFormatIndex()) << listIndex
              << qint32(list ? list->formatIndex() : -1);
        qint32 runs = 0;
        for (auto it = block.begin(); !it.atEnd(); ++it)
            ++runs;
        m_out << runs;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment run = it.fragment();
            m_out << qint32(run.charFormatIndex()) << run.text();
        }
    }

    void writeFrame(const QTextFrame &frame)
    {
        m_out << quint8(Frame) << qint32(frame.formatIndex());
        writeContent(frame.begin());
    }

    void writeTable(const QTextTable &table)
    {
        m_out << quint8(Table) << qint32(table.formatIndex()) << qint32(table.rows()) << qint32(table.columns());
        for (int row = 0; row < table.rows(); ++row) {
            for (int column = 0; column < table.columns(); ++column) {
                const QTextTableCell cell = table.cellAt(row, column);
                // A spanning cell is written once, where it starts.
                if (cell.row() != row || cell.column() != column)
                    continue;
                m_out << qint32(cell.rowSpan()) << qint32(cell.columnSpan()) << qint32(cell.tableCellFormatIndex());
                writeContent(cell.begin());
            }
        }
    }

    const QTextDocument &m_document;
    QDataStream &m_out;
};

// A transcript that does not read as one written here.
struct Damaged
{
};

class Reader
{
public:
    Reader(QDataStream &in, qint64 mostCharacters)
        : m_in(in)
        , m_mostCharacters(mostCharacters)
    {
    }

    // The document read into the one given, which is empty.
    void read(QTextDocument &document)
    {
        quint32 magic = 0;
        qint32 characters = 0;
        m_in >> magic;
        check(magic == Magic);
        m_in >> characters;
        check(characters > 0 && characters <= m_mostCharacters);
        m_in >> m_formats;
        // Objects of the writer's document (lists, frames) do not exist here.
        for (QTextFormat &format : m_formats)
            format.setObjectIndex(-1);
        QTextCursor cursor(&document);
        // One edit: the document tells of its changes once, at the end.
        cursor.beginEditBlock();
        readContent(cursor);
        cursor.endEditBlock();
        check(document.characterCount() == characters);
    }

private:
    void check(bool sound)
    {
        if (!sound || m_in.status() != QDataStream::Ok)
            throw Damaged();
    }

    template<typename T>
    T next()
    {
        T value{};
        m_in >> value;
        check(true);
        return value;
    }

    QTextFormat format(qint32 index)
    {
        check(index >= 0 && index < m_formats.size());
        return m_formats.at(index);
    }

    // Reads the content of a frame (or a table's cell) whose first paragraph
    // the cursor stands in, empty; the cursor ends in the last paragraph.
    // Qt keeps a paragraph before and after every frame within another, so
    // content is a paragraph, then frames each followed by a paragraph.
    void readContent(QTextCursor &cursor)
    {
        bool first = true;
        for (;;) {
            const auto item = next<quint8>();
            if (item == End)
                return;
            if (item == Block) {
                readBlock(cursor, !first);
            } else if (item == Frame || item == Table) {
                check(!first);
                QTextFrame *const inner = item == Frame ? readFrame(cursor) : readTable(cursor);
                // On to the paragraph Qt keeps after the frame.
                cursor.setPosition(inner->lastPosition() + 1);
                const auto after = next<quint8>();
                check(after == Block);
                readBlock(cursor, false);
            } else {
                check(false);
            }
            first = false;
        }
    }

    // Reads a paragraph: into the one the cursor stands in, which is empty,
    // or, with a new one, into a paragraph of its own after it.
    void readBlock(QTextCursor &cursor, bool newParagraph)
    {
        const QTextBlockFormat blockFormat = format(next<qint32>()).toBlockFormat();
        const QTextCharFormat charFormat = format(next<qint32>()).toCharFormat();
        const auto listIndex = next<qint32>();
        const auto listFormat = next<qint32>();
        if (newParagraph) {
            cursor.insertBlock(blockFormat, charFormat);
        } else {
            // Paragraphs Qt made (a cell's, the one after a frame) mostly
            // have the formats already.
            if (cursor.blockFormat() != blockFormat)
                cursor.setBlockFormat(blockFormat);
            if (cursor.blockCharFormat() != charFormat)
                cursor.setBlockCharFormat(charFormat);
        }
        if (listIndex >= 0) {
            QTextList *&list = m_lists[listIndex];
            if (list)
                list->add(cursor.block());
            else
                list = cursor.createList(format(listFormat).toListFormat());
        }
        const auto runs = next<qint32>();
        for (qint32 run = 0; run < runs; ++run) {
            const auto runFormat = next<qint32>();
            const auto text = next<QString>();
            cursor.insertText(text, format(runFormat).toCharFormat());
        }
    }

    QTextFrame *readFrame(QTextCursor &cursor)
    {
        QTextFrame *const frame = cursor.insertFrame(format(next<qint32>()).toFrameFormat());
        readContent(cursor);
        return frame;
    }

    QTextFrame *readTable(QTextCursor &cursor)
    {
        const QTextTableFormat tableFormat = format(next<qint32>()).toTableFormat();
        const auto rows = next<qint32>();
        const auto columns = next<qint32>();
        // Each cell holds a character at least.
        check(rows > 0 && columns > 0 && qint64(rows) * columns <= m_mostCharacters);
        QTextTable *const table = cursor.insertTable(rows, columns, tableFormat);
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                const QTextTableCell there = table->cellAt(row, column);
                if (there.row() != row || there.column() != column)
                    continue;
                const auto rowSpan = next<qint32>();
                const auto columnSpan = next<qint32>();
                check(rowSpan >= 1 && columnSpan >= 1 && rowSpan <= rows - row && columnSpan <= columns - column);
                if (rowSpan > 1 || columnSpan > 1)
                    table->mergeCells(row, column, rowSpan, columnSpan);
                QTextTableCell cell = table->cellAt(row, column);
                const QTextCharFormat cellFormat = format(next<qint32>()).toCharFormat();
                if (cell.format() != cellFormat)
                    cell.setFormat(cellFormat);
                QTextCursor inCell = cell.firstCursorPosition();
                readContent(inCell);
            }
        }
        return table;
    }

    QDataStream &m_in;
    const qint64 m_mostCharacters;
    QList<QTextFormat> m_formats;
    QHash<qint32, QTextList *> m_lists;
};

} // namespace

QByteArray DocumentTranscript::write(const QTextDocument &document)
{
    QByteArray transcript;
    QBuffer buffer(&transcript);
    buffer.open(QIODevice::WriteOnly);
    write(document, buffer);
    return transcript;
}

void DocumentTranscript::write(const QTextDocument &document, QIODevice &to)
{
    QDataStream out(&to);
    out.setVersion(StreamVersion);
    Writer(document, out).write();
}

bool DocumentTranscript::read(const QByteArray &transcript, QTextDocumentFragment &fragment)
{
    QBuffer buffer;
    buffer.setData(transcript);
    buffer.open(QIODevice::ReadOnly);
    // A transcript holds more bytes than its document has characters.
    if (read(buffer, transcript.size(), fragment) && buffer.atEnd())
        return true;
    fragment = QTextDocumentFragment();
    return false;
}

bool DocumentTranscript::read(QIODevice &from, qint64 mostCharacters, QTextDocumentFragment &fragment)
{
    QDataStream in(&from);
    in.setVersion(StreamVersion);
    QTextDocument document;
    document.setUndoRedoEnabled(false);
    fragment = QTextDocumentFragment();
    try {
        Reader(in, mostCharacters).read(document);
    } catch (const Damaged &) {
        return false;
    }
    fragment = QTextDocumentFragment(&document);
    return true;
}
