/*
 * Builds the whole XML text as UTF-8 in one byte array. A start tag stays open after
 * writeStartElement so that attributes can be appended to it; the next writeStartElement or
 * writeEndElement closes it. m_open keeps the names of the open elements for their close tags, so
 * attributes belong right after writeStartElement and before any child element.
 */
#include "xmlelementwriter.h"

#include "documenttext.h"

void XmlElementWriter::writeStartDocument()
{
    m_data += "<?xml version=\"1.0\"?>";
}

void XmlElementWriter::writeStartElement(QLatin1StringView name)
{
    // The parent's start tag gets its ">" only now, since attributes could still be added to it
    // until a child opens.
    closeStartTag();
    m_data += '<';
    m_data.append(QByteArrayView(name.data(), name.size()));
    m_open.emplace_back(name.data(), name.size());
    m_startTagOpen = true;
}

void XmlElementWriter::writeAttribute(QLatin1StringView name, QStringView value)
{
    m_data += ' ';
    m_data.append(QByteArrayView(name.data(), name.size()));
    m_data += "=\"";
    appendEscaped(value);
    m_data += '"';
}

void XmlElementWriter::writeBase64Attribute(QLatin1StringView name, QStringView text, bool wrapLines)
{
    m_data += ' ';
    m_data.append(QByteArrayView(name.data(), name.size()));
    m_data += "=\"";
    // Base64 needs no escaping but for its line breaks.
    DocumentText::appendBase64(m_data, text, wrapLines ? QByteArrayView("&#10;") : QByteArrayView());
    m_data += '"';
}

void XmlElementWriter::writeEndElement()
{
    // An end with no open element writes nothing, so no close tag is left unmatched.
    if (m_open.empty())
        return;
    // Nothing was written inside the element. For example, start "a", attribute x, end gives <a
    // x="1"/>, while a child between them gives <a x="1"><b/></a>.
    if (m_startTagOpen) {
        m_data += "/>";
        m_startTagOpen = false;
    } else {
        m_data += "</";
        m_data += m_open.back();
        m_data += '>';
    }
    m_open.pop_back();
}

void XmlElementWriter::closeStartTag()
{
    if (m_startTagOpen)
        m_data += '>';
    m_startTagOpen = false;
}

void XmlElementWriter::appendEscaped(QStringView value)
{
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t c = value[i].unicode();
        switch (c) {
        case u'<':
            m_data += "&lt;";
            break;
        case u'>':
            m_data += "&gt;";
            break;
        case u'&':
            m_data += "&amp;";
            break;
        case u'"':
            m_data += "&quot;";
            break;
        case u'\t':
            m_data += "&#9;";
            break;
        case u'\n':
            m_data += "&#10;";
            break;
        case u'\r':
            m_data += "&#13;";
            break;
        default:
            // XML 1.0 does not allow these characters even as references, so they are dropped.
            if (c < 0x20 || c == 0xFFFE || c == 0xFFFF) {
                // Not allowed in XML at all.
            } else if (c < 0x80) {
                m_data += char(c);
            } else {
                // A high surrogate followed by a low one forms one character and is encoded
                // together. For example, D83D DE00 gives the four bytes F0 9F 98 80, and i then
                // skips the low half. A lone surrogate is converted on its own.
                const bool pair = QChar::isHighSurrogate(c) && i + 1 < value.size() && value[i + 1].isLowSurrogate();
                m_data += value.sliced(i, pair ? 2 : 1).toUtf8();
                if (pair)
                    ++i;
            }
            break;
        }
    }
}
