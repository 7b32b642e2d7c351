#include "pastereading.h"

#include "documenttranscript.h"
#include "fragmentdocument.h"
#include "pastedresources.h"
#include "sockettransfer.h"
#include "stylednesting.h"
#include "tablenesting.h"

#include <QAbstractTextDocumentLayout>
#include <QDataStream>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIODevice>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextFrame>
#include <QTextTable>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformtheme.h>

#include <cerrno>
#include <cstring>
#include <malloc.h>
#include <poll.h>
#include <memory>
#include <unistd.h>
#include <vector>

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

// The floats the frame holds, its own frames' included.
qsizetype floatsWithin(const QTextFrame &frame)
{
    qsizetype floats = 0;
    for (const QTextFrame *child : frame.childFrames())
        floats += (child->frameFormat().position() != QTextFrameFormat::InFlow ? 1 : 0) + floatsWithin(*child);
    return floats;
}

// Whether laying the document out may cost more than its length: a field
// lays its text out a piece at a time, while the window answers, but each
// paragraph whole, and a paragraph of thousands of pictures or of a great
// many characters costs that layout far more than its length; so do floats
// by the hundred, each placed below those before it that leave it no room,
// in time that grows with the cube of their number (2,000 take minutes, 250
// a fraction of the least time a reading is given). Any other text, tables
// of any size and a few floats included, costs it about as much as reading
// it.
bool needsLayout(const QTextDocument &document)
{
    constexpr qsizetype ManyFloats = 250;
    if (floatsWithin(*document.rootFrame()) >= ManyFloats)
        return true;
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
// What the allocator keeps of the memory freed at the top of its heap, and
// the size from which it maps a block of its own, in bytes: memory a
// reading freed stays for the next, instead of going back to the system
// and being taken again page by page, each page costing the system as much
// as a good part of the reading.
constexpr int KeptTop = 64 << 20;
constexpr int OwnBlocks = 32 << 20;
// The memory a first reading of an ordinary paste takes, taken while the
// process waits for its first paste, in bytes.
constexpr qint64 ReadyMemory = qint64(16) << 20;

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

// The platform's theme, but for the fixed font, which is the program's:
// Qt's reading of markdown sets code in the fixed font of the platform it
// runs on, and the reading process runs on another than the program.
class ProgramFonts : public QPlatformTheme
{
public:
    explicit ProgramFonts(QPlatformTheme *platform)
        : m_platform(platform)
    {
    }

    // This theme, once it stands in for the platform's (which it keeps, and
    // which the application deletes with it); null before.
    static ProgramFonts *installed()
    {
        return dynamic_cast<ProgramFonts *>(QGuiApplicationPrivate::platform_theme);
    }

    static void install()
    {
        if (!installed())
            QGuiApplicationPrivate::platform_theme = new ProgramFonts(QGuiApplicationPrivate::platform_theme);
    }

    void setFixedFont(const QFont &font) { m_fixed = font; }

    const QFont *font(Font type) const override
    {
        if (type == FixedFont)
            return &m_fixed;
        return m_platform ? m_platform->font(type) : QPlatformTheme::font(type);
    }

    const QPalette *palette(Palette type) const override
    {
        return m_platform ? m_platform->palette(type) : QPlatformTheme::palette(type);
    }

    QVariant themeHint(ThemeHint hint) const override
    {
        return m_platform ? m_platform->themeHint(hint) : QPlatformTheme::themeHint(hint);
    }

private:
    std::unique_ptr<QPlatformTheme> m_platform;
    QFont m_fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
};

// Reads with the program's fonts: the application's, from which Qt's reading
// measures sizes relative to the font, and, in the reading process, its
// fixed font.
void useProgramFonts(const PasteReading::Request &request)
{
    if (QGuiApplication::font() != request.applicationFont)
        QGuiApplication::setFont(request.applicationFont);
    if (ProgramFonts *const fonts = ProgramFonts::installed())
        fonts->setFixedFont(request.fixedFont);
}

// The font as Qt's stream writes it: a font that names no family at all
// (one made from an empty name, or a name of spaces alone) would have Qt's
// stream take the first of none. Written as naming the empty family, it
// reads back as a font that takes the default family, as that one does.
QFont streamable(const QFont &font)
{
    if (!font.families().isEmpty())
        return font;
    QFont named = font;
    named.setFamilies({QString()});
    return named;
}

} // namespace

QByteArray PasteReading::Request::toBytes() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(StreamVersion);
    out << quint8(form) << text << baseUrl << defaultStyleSheet << textWidth << streamable(font)
        << streamable(applicationFont) << streamable(fixedFont) << qint32(tablesAround) << pictureRoom;
    return bytes;
}

bool PasteReading::Request::fromBytes(const QByteArray &bytes, Request &request)
{
    QDataStream in(bytes);
    in.setVersion(StreamVersion);
    quint8 form = 0;
    qint32 tables = 0;
    in >> form >> request.text >> request.baseUrl >> request.defaultStyleSheet >> request.textWidth >> request.font
        >> request.applicationFont >> request.fixedFont >> tables >> request.pictureRoom;
    request.form = Form(form);
    request.tablesAround = tables;
    return in.status() == QDataStream::Ok && in.atEnd() && form <= quint8(Form::Markdown) && tables >= 0
        && tables <= TableNesting::Deepest;
}

class PasteReading::Impl
{
public:
    // What Qt read, fitted to the tables around the field's cursor, and the
    // document it is kept in.
    QTextDocumentFragment read;
    QTextDocument *document = nullptr;
};

PasteReading::PasteReading(const Request &request)
    : m_impl(std::make_unique<Impl>())
{
    useProgramFonts(request);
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
    m_impl->read = TableNesting::fitted(read, placeWithin(place, request.tablesAround));
    // What Qt read is written out and laid out in the document it read it
    // into, with no copy made of it.
    m_impl->document = FragmentDocument::of(m_impl->read);
    m_impl->document->setDefaultFont(request.font);
    m_impl->document->setPageSize(QSizeF(request.textWidth, PageHeight));
}

QByteArray PasteReading::transcript() const
{
    return DocumentTranscript::write(*m_impl->document);
}

bool PasteReading::writeTranscript(int socket) const
{
    const QByteArray written = transcript();
    const qint64 length = written.size();
    return writeAll(socket, reinterpret_cast<const char *>(&length), sizeof length)
        && writeAll(socket, written.constData(), length);
}

void PasteReading::layOut()
{
    QTextDocument &read = *m_impl->document;
    if (!needsLayout(read))
        return;
    // Laid out as the field lays it out, its pictures answered by their size
    // alone: a document asks the document it belongs to for what it names,
    // and then reads no file itself.
    LayoutDocument resources;
    read.setParent(&resources);
    read.documentLayout()->documentSize();
    read.setParent(nullptr);
}

void PasteReading::release()
{
    m_impl.reset();
}

PasteReading::~PasteReading() = default;

namespace {

// Whether a request has come, without waiting for one.
bool requestWaiting(int socket)
{
    pollfd waiting = {socket, POLLIN, 0};
    int result;
    while ((result = ::poll(&waiting, 1, 0)) < 0 && errno == EINTR) {
    }
    return result != 0;
}

// A small document of what ordinary pastes hold, in parts: what a first
// reading sets up once and keeps (Qt's reading of HTML and of markdown and
// their style sheets, the fonts of headings, emphasis and code, the decoding
// of pictures, the layout of paragraphs, lists and tables) is set up by
// reading these.
struct ReadyingPart
{
    PasteReading::Request::Form form;
    const char *text;
};

constexpr ReadyingPart ReadyingParts[] = {
    {PasteReading::Request::Form::Html,
     "<html><head><style>p.a { margin: 0 } .b { color: #333 }</style></head><body><h1>Heading</h1>"
     "<h2>Heading</h2><p class=a><span style='font-size:11pt'>Words, <b>bold</b>, <i>italic</i>, "
     "<u>underlined</u>, <b><i>both</i></b> and a <a href='https://example.org/'>link</a>.</span></p>"
     "<p class=b>Words <font face='serif'>in a face</font> and <span style='font-size:8pt'>small</span>.</p>"},
    {PasteReading::Request::Form::Html,
     "<ul><li>one</li><li><b>two</b><ol><li>three</li></ol></li></ul><blockquote>quoted</blockquote><hr>"},
    {PasteReading::Request::Form::Html,
     "<table border=1 cellpadding=2 style='border-collapse:collapse'><tr><th>a</th><th>b</th></tr>"
     "<tr><td rowspan=2>c</td><td style='background-color:#eee'>d</td></tr><tr><td><i>e</i></td></tr>"
     "</table>"},
    {PasteReading::Request::Form::Html,
     "<p>A picture <img src='data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4"
     "2mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==' width=16 height=16> and <code>code</code>.</p>"
     "<pre>preformatted code</pre>"},
    {PasteReading::Request::Form::Markdown,
     "# Heading\n\nSome *emphasis*, **strong** text and `code`.\n\n- one\n- two\n\n```\ncode\n```\n\n"
     "| a | b |\n|---|---|\n| 1 | 2 |\n"},
};

} // namespace

int PasteReading::serve(int socket)
{
    // Code in markdown is set in the program's fixed font.
    ProgramFonts::install();
    ::mallopt(M_TRIM_THRESHOLD, KeptTop);
    ::mallopt(M_MMAP_THRESHOLD, OwnBlocks);
    // Ready: the one that started this process may hand it pastes.
    if (!writeAll(socket, "R", 1))
        return 1;
    // What a first reading sets up once is set up now, while the process
    // waits for its first paste, part by part: a request that comes stops
    // the readying after the part it finds (a few milliseconds, the first
    // part setting up what the request's own reading would), and is read
    // at once.
    for (const ReadyingPart &part : ReadyingParts) {
        if (requestWaiting(socket))
            break;
        Request readying;
        readying.form = part.form;
        readying.text = QString::fromLatin1(part.text);
        readying.textWidth = 600;
        readying.font = QGuiApplication::font();
        readying.applicationFont = QGuiApplication::font();
        readying.fixedFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        readying.pictureRoom = qint64(1) << 20;
        PasteReading reading(readying);
        reading.transcript();
        FragmentDocument::of(reading.m_impl->read)->documentLayout()->documentSize();
    }
    // The heap of a first reading, taken and let go: the allocator keeps
    // it for the reading (KeptTop). A request that comes stops it after the
    // block it finds.
    {
        constexpr qint64 Block = 64 << 10;
        std::vector<std::unique_ptr<char[]>> taken;
        for (qint64 size = 0; size < ReadyMemory && !requestWaiting(socket); size += Block) {
            taken.emplace_back(new char[Block]);
            std::memset(taken.back().get(), 1, Block);
        }
    }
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
