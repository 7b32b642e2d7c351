#include "xmlelementreader.h"

#include "documenttext.h"
#include "errors.h"

#include <algorithm>
#include <array>

namespace {

// Values shorter than this go through the parser like any other.
constexpr qsizetype LongValue = 64 * 1024;

// The bytes a written Base64 value holds besides references: the code's
// characters, padding, and line breaks and tabs of the text itself.
constexpr std::array<bool, 256> base64Bytes()
{
    std::array<bool, 256> bytes{};
    for (int c = 'A'; c <= 'Z'; ++c)
        bytes[c] = true;
    for (int c = 'a'; c <= 'z'; ++c)
        bytes[c] = true;
    for (int c = '0'; c <= '9'; ++c)
        bytes[c] = true;
    bytes['+'] = bytes['/'] = bytes['='] = true;
    bytes['\n'] = bytes['\r'] = bytes['\t'] = true;
    return bytes;
}

// White space as XML knows it.
bool isBlank(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// Where Base64 starting at `from`, perhaps broken into lines, ends: by
// "&#10;", as the writer breaks a long value, or by line breaks of the text
// itself. Such a value is well-formed whatever the parser's rules.
qsizetype writtenBase64End(QByteArrayView text, qsizetype from)
{
    static constexpr std::array<bool, 256> Base64Bytes = base64Bytes();
    const char *const begin = text.data();
    const char *const end = begin + text.size();
    const char *p = begin + from;
    while (p != end) {
        if (Base64Bytes[uchar(*p)])
            ++p;
        else if (QByteArrayView(p, end).startsWith("&#10;"))
            p += 5;
        else
            break;
    }
    return p - begin;
}

// Such a value as the parser reads it: a reference is a line break, and a
// line break or tab of the text itself a blank (a carriage return and line
// feed together one blank).
QString readValue(QByteArrayView written)
{
    QString value(written.size(), Qt::Uninitialized);
    QChar *out = value.data();
    for (qsizetype i = 0; i < written.size(); ++i) {
        const char c = written[i];
        if (c == '&') {
            *out++ = u'\n';
            i += 4;
        } else if (c == '\r' || c == '\n' || c == '\t') {
            *out++ = u' ';
            if (c == '\r' && i + 1 < written.size() && written[i + 1] == '\n')
                ++i;
        } else {
            *out++ = QLatin1Char(c);
        }
    }
    value.truncate(out - value.constData());
    return value;
}

// The name of the attribute whose value opens with the quote at `quote`, or
// an empty view when what stands before the quote is not `name =`.
QByteArrayView attributeNameBefore(QByteArrayView text, qsizetype quote)
{
    qsizetype i = quote;
    const auto skipBlanks = [&] {
        while (i > 0 && isBlank(text[i - 1]))
            --i;
    };
    skipBlanks();
    if (i == 0 || text[i - 1] != '=')
        return {};
    --i;
    skipBlanks();
    const qsizetype nameEnd = i;
    while (i > 0 && !isBlank(text[i - 1]) && text[i - 1] != '<')
        --i;
    return text.sliced(i, nameEnd - i);
}

} // namespace

XmlElementReader::XmlElementReader(QByteArrayView text, int maxDepth, int maxAttributes)
    : m_text(text), m_maxDepth(maxDepth)
{
    // Element and attribute names are taken as they stand, prefixes and all.
    m_xml.setNamespaceProcessing(false);
    if (!scanTags(maxAttributes))
        m_faultBeforeReading = QStringLiteral("An element holds more than %1 attributes").arg(maxAttributes);
}

// One pass over the text, before the parser sees any of it. The parser checks
// an element's attributes for repeated names pair by pair, so one element of
// a hundred thousand attributes would cost it minutes: they are counted here
// first, each '=' outside a quoted value as one, keeping the whole reading
// linear in the text. And the parser copies an attribute value a character at
// a time into a buffer of its own: long Base64 values are taken aside here
// instead, the parser reading them as empty, and answered from the text.
//
// The pass stops at "<!" other than a comment or a CDATA section: a document
// type declaration, which the reader refuses, or a fault at which the parser
// stops, either way before any element after it is read.
bool XmlElementReader::scanTags(qsizetype limit)
{
    const QByteArrayView text = m_text;
    const qsizetype end = text.size();
    qsizetype i = 0;
    qsizetype element = 0;
    const auto skipPast = [&](QByteArrayView close) {
        const qsizetype at = text.indexOf(close, i);
        i = at < 0 ? end : at + close.size();
    };
    while (i < end) {
        const qsizetype open = text.indexOf('<', i);
        if (open < 0)
            return true;
        i = open + 1;
        const QByteArrayView rest = text.sliced(i);
        // Each ends at the first close after its whole opening: "<!-->" and
        // "<!--->" open a comment that goes on, and "<?>" names no target.
        if (rest.startsWith("!--")) {
            i += 3;
            skipPast("-->");
        } else if (rest.startsWith("![CDATA[")) {
            i += 8;
            skipPast("]]>");
        } else if (rest.startsWith('?')) {
            i += 1;
            skipPast("?>");
        } else if (rest.startsWith('!')) {
            return true;
        } else {
            const bool startTag = !rest.startsWith('/');
            qsizetype count = 0;
            while (i < end && text[i] != '>') {
                const char c = text[i];
                if (c == '"' || c == '\'') {
                    // One pass finds the closing quote and whether the value
                    // is Base64.
                    const qsizetype base64End = startTag ? writtenBase64End(text, i + 1) : i + 1;
                    const bool base64 = startTag && base64End < end && text[base64End] == c;
                    const qsizetype close = base64 ? base64End : text.indexOf(c, base64End);
                    if (close < 0)
                        return true;
                    if (base64 && close - i - 1 >= LongValue) {
                        const QByteArrayView name = attributeNameBefore(text, i);
                        if (!name.isEmpty())
                            m_aside.push_back({element, QString::fromUtf8(name), i + 1, close, QString()});
                    }
                    i = close + 1;
                    continue;
                }
                if (c == '=' && ++count > limit)
                    return false;
                ++i;
            }
            if (startTag)
                ++element;
        }
    }
    return true;
}

bool XmlElementReader::readDocumentElement()
{
    for (;;) {
        switch (next()) {
        case QXmlStreamReader::StartElement:
            return true;
        case QXmlStreamReader::EndDocument:
            return false;
        default:
            break;
        }
    }
}

bool XmlElementReader::readNextChild(Children children)
{
    for (;;) {
        switch (next()) {
        case QXmlStreamReader::StartElement:
            return true;
        case QXmlStreamReader::EndElement:
        case QXmlStreamReader::EndDocument:
            return false;
        case QXmlStreamReader::Characters:
            if (children == Children::ElementsOnly && (m_xml.isCDATA() || !m_xml.isWhitespace()))
                throw TypeMismatchException(QStringLiteral("Text where only elements belong"));
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
        case QXmlStreamReader::EntityReference:
            if (children == Children::ElementsOnly)
                throw TypeMismatchException(QStringLiteral("Something other than an element where only elements belong"));
            break;
        default:
            break;
        }
    }
}

void XmlElementReader::skipElement()
{
    for (int open = 1; open > 0;) {
        switch (next()) {
        case QXmlStreamReader::StartElement:
            ++open;
            break;
        case QXmlStreamReader::EndElement:
            --open;
            break;
        case QXmlStreamReader::EndDocument:
            return;
        default:
            break;
        }
    }
}

void XmlElementReader::finish()
{
    while (next() != QXmlStreamReader::EndDocument) {
    }
}

bool XmlElementReader::isNamed(QLatin1StringView name) const
{
    return m_xml.qualifiedName().compare(name, Qt::CaseInsensitive) == 0;
}

QStringView XmlElementReader::attribute(QLatin1StringView name) const
{
    if (const Aside *aside = asideValue(name)) {
        if (aside->value.isNull())
            aside->value = readValue(m_text.sliced(aside->begin, aside->end - aside->begin));
        return aside->value;
    }
    return m_attributes.value(name);
}

QString XmlElementReader::base64Attribute(QLatin1StringView name) const
{
    if (const Aside *aside = asideValue(name))
        return DocumentText::fromWrittenBase64(m_text.sliced(aside->begin, aside->end - aside->begin));
    return DocumentText::fromBase64(m_attributes.value(name));
}

bool XmlElementReader::textSound()
{
    if (m_textFault)
        return false;
    try {
        finish();
    } catch (...) {
        return false;
    }
    return true;
}

QXmlStreamReader::TokenType XmlElementReader::next()
{
    if (m_textFault)
        throw TypeMismatchException(QStringLiteral("The text was found faulty before"));
    if (!m_faultBeforeReading.isEmpty())
        textFault(m_faultBeforeReading);
    QXmlStreamReader::TokenType token = m_xml.readNext();
    while (token == QXmlStreamReader::Invalid && m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError
           && feed())
        token = m_xml.readNext();
    switch (token) {
    case QXmlStreamReader::StartElement:
        // The parser keeps no stack of its own that depth could exhaust; the
        // limit keeps hostile nesting from costing time and memory anyway.
        if (++m_depth > m_maxDepth)
            textFault(QStringLiteral("Elements nest deeper than %1 levels").arg(m_maxDepth));
        m_attributes = m_xml.attributes();
        ++m_element;
        while (m_elementAside < m_aside.size() && m_aside[m_elementAside].element < m_element)
            ++m_elementAside;
        break;
    case QXmlStreamReader::EndElement:
        --m_depth;
        break;
    case QXmlStreamReader::DTD:
        // Its entities could hide elements and multiply text out of sight.
        textFault(QStringLiteral("The text declares a document type"));
    case QXmlStreamReader::Invalid:
        textFault(m_xml.errorString());
    default:
        break;
    }
    return token;
}

bool XmlElementReader::feed()
{
    constexpr qsizetype PieceSize = 1 << 20;
    while (m_fedAside < m_aside.size() && m_aside[m_fedAside].begin == m_fed)
        m_fed = m_aside[m_fedAside++].end;
    if (m_fed >= m_text.size())
        return false;
    qsizetype size = std::min(PieceSize, m_text.size() - m_fed);
    if (m_fedAside < m_aside.size())
        size = std::min(size, m_aside[m_fedAside].begin - m_fed);
    // A character split by the piece's end waits for the next piece, so
    // that a character the text leaves unfinished at its very end is a
    // fault, as any other byte that is not UTF-8 is. (A piece is never
    // left empty: the parser would wait for it forever.)
    if (m_fed + size < m_text.size())
        size = std::max<qsizetype>(DocumentText::wholeUtf8Size(m_text.sliced(m_fed, size)), 1);
    m_xml.addData(m_decoder(m_text.sliced(m_fed, size)));
    m_fed += size;
    if (m_decoder.hasError())
        textFault(QStringLiteral("The text is not UTF-8"));
    return true;
}

const XmlElementReader::Aside *XmlElementReader::asideValue(QLatin1StringView name) const
{
    for (std::size_t i = m_elementAside; i < m_aside.size() && m_aside[i].element == m_element; ++i)
        if (m_aside[i].name == name)
            return &m_aside[i];
    return nullptr;
}

void XmlElementReader::textFault(const QString &message)
{
    m_textFault = true;
    throw TypeMismatchException(message);
}
