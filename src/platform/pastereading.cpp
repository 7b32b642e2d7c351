#include "pastereading.h"

#include "documenttranscript.h"
#include "pastedresources.h"
#include "sockettransfer.h"
#include "stylednesting.h"
#include "tablenesting.h"

#include <QAbstractTextDocumentLayout>
#include <QDataStream>
#include <QFile>
#include <QIODevice>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <cerrno>
#include <malloc.h>
#include <memory>
#include <unistd.h>

namespace {

constexpr QDataStream::Version StreamVersion = QDataStream::Qt_6_4;

// A document whose pictures are answered as the field would answer them
// when it lays its text out: those the text carries by their size alone,
// which is all that laying out needs, and the rest by the placeholder.
class LayoutDocument : public QTextDocument
{
public:
    LayoutDocument() { m_resources.answerSizesOnly(); }

protected:
    QVariant loadResource(int type, const QUrl &name) override { return m_resources.load(type, name); }

private:
    PastedResources m_resources;
};

// A place that lies within the number of tables given, for fitting a paste
// as the field fits it there.
QTextCursor placeWithin(QTextDocument &document, int tables)
{
    QTextCursor cursor(&document);
    for (int i = 0; i < tables; ++i)
        cursor = cursor.insertTable(1, 1)->cellAt(0, 0).firstCursorPosition();
    return cursor;
}

// Whether laying the document out may cost more than its length: a field
// lays its text out a piece at a time, while the window answers, but each
// paragraph whole, and a paragraph of thousands of pictures or of a great
// many characters costs that layout far more than its length. Any other
// text, tables of any size included, costs it about as much as reading it.
bool needsLayout(const QTextDocument &document)
{
    constexpr int LongParagraph = 10'000;
    constexpr int ManyObjects = 1'000;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.length() > LongParagraph)
            return true;
        if (block.length() > ManyObjects && block.text().count(QChar::ObjectReplacementCharacter) > ManyObjects)
            return true;
    }
    return false;
}

// What the process keeps of the memory pastes took, in bytes.
constexpr qint64 KeptBytes = qint64(256) << 20;

// What the process holds in memory, in bytes.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
}

bool readAll(int socket, char *into, qint64 length)
{
    return SocketTransfer::receiveAll(socket, into, length,
                                      [socket](short events) { return SocketTransfer::waitForever(socket, events); });
}

bool writeAll(int socket, const char *from, qint64 length)
{
    return SocketTransfer::sendAll(socket, from, length,
                                   [socket](short events) { return SocketTransfer::waitForever(socket, events); });
}

// Writes what is written to it on to the socket, a piece at a time, so that
// the other end reads while this one writes.
class SocketWriter : public QIODevice
{
public:
    explicit SocketWriter(int socket)
        : m_socket(socket)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return true; }

    // Writes what is held; false when the socket has closed.
    bool flush()
    {
        m_sound = m_sound && writeAll(m_socket, m_held.constData(), m_held.size());
        m_held.clear();
        return m_sound;
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }

    qint64 writeData(const char *data, qint64 length) override
    {
        constexpr qsizetype Piece = 256 * 1024;
        m_held.append(data, length);
        if (m_held.size() >= Piece && !flush())
            return -1;
        return length;
    }

private:
    int m_socket;
    QByteArray m_held;
    bool m_sound = true;
};

} // namespace

QByteArray PasteReading::Request::toBytes() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(StreamVersion);
    out << quint8(form) << text << baseUrl << defaultStyleSheet << textWidth << font << qint32(tablesAround)
        << pictureRoom;
    return bytes;
}

bool PasteReading::Request::fromBytes(const QByteArray &bytes, Request &request)
{
    QDataStream in(bytes);
    in.setVersion(StreamVersion);
    quint8 form = 0;
    qint32 tables = 0;
    in >> form >> request.text >> request.baseUrl >> request.defaultStyleSheet >> request.textWidth >> request.font
        >> tables >> request.pictureRoom;
    request.form = Form(form);
    request.tablesAround = tables;
    return in.status() == QDataStream::Ok && in.atEnd() && form <= quint8(Form::Markdown) && tables >= 0
        && tables <= TableNesting::Deepest;
}

class PasteReading::Impl
{
public:
    LayoutDocument laidOut;
};

PasteReading::PasteReading(const Request &request)
    : m_impl(std::make_unique<Impl>())
{
    // The field's document as far as the reading takes from it.
    QTextDocument shown;
    shown.setBaseUrl(request.baseUrl);
    shown.setDefaultStyleSheet(request.defaultStyleSheet);
    PastedResources resources;
    resources.limitRoom(request.pictureRoom);
    const auto reading = resources.readingDocument(shown);
    const QTextDocumentFragment read = request.form == Request::Form::Markdown
        ? StyledNesting::fromMarkdown(request.text, reading.get())
        : StyledNesting::fromHtml(request.text, reading.get());
    QTextDocument place;
    const QTextDocumentFragment fitted =
        TableNesting::fitted(read, placeWithin(place, request.tablesAround));
    QTextDocument &laidOut = m_impl->laidOut;
    laidOut.setUndoRedoEnabled(false);
    laidOut.setDefaultFont(request.font);
    laidOut.setTextWidth(request.textWidth);
    QTextCursor(&laidOut).insertFragment(fitted);
}

QByteArray PasteReading::transcript() const
{
    return DocumentTranscript::write(m_impl->laidOut);
}

bool PasteReading::writeTranscript(int socket) const
{
    SocketWriter writer(socket);
    DocumentTranscript::write(m_impl->laidOut, writer);
    return writer.flush();
}

void PasteReading::layOut()
{
    if (needsLayout(m_impl->laidOut))
        m_impl->laidOut.documentLayout()->documentSize();
}

void PasteReading::release()
{
    m_impl.reset();
}

PasteReading::~PasteReading() = default;

int PasteReading::serve(int socket)
{
    // What a first reading sets up once (the fonts, Qt's reading itself) is
    // set up before the first paste comes.
    {
        Request first;
        first.text = QStringLiteral("<p><b>a</b> <i>b</i></p><table><tr><td>c</td></tr></table>");
        PasteReading reading(first);
        reading.transcript();
        reading.m_impl->laidOut.documentLayout()->documentSize();
    }
    // Ready: the one that started this process may hand it pastes.
    if (!writeAll(socket, "R", 1))
        return 1;
    for (;;) {
        qint64 length = 0;
        if (!readAll(socket, reinterpret_cast<char *>(&length), sizeof length))
            return 0;
        // Asked whether it is there.
        if (length == 0) {
            if (!writeAll(socket, "R", 1))
                return 0;
            continue;
        }
        if (length < 0 || length > (qint64(1) << 34))
            return 1;
        QByteArray bytes(length, Qt::Uninitialized);
        if (!readAll(socket, bytes.data(), length))
            return 0;
        Request request;
        if (!Request::fromBytes(bytes, request))
            return 1;
        bytes.clear();
        PasteReading reading(request);
        if (!reading.writeTranscript(socket))
            return 0;
        reading.layOut();
        if (!writeAll(socket, "L", 1))
            return 0;
        // What reading a very long paste took goes back to the system
        // between pastes, so that the process stays small; what ordinary
        // pastes take is kept for the next, which would pay for taking it
        // from the system again.
        reading.release();
        if (residentBytes() > KeptBytes)
            ::malloc_trim(0);
    }
}
