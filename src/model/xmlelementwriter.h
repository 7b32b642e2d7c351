#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QStringView>

#include <vector>

// Writes an XML text as UTF-8, element by element, for the document writer,
// in the form the document file has always had: the declaration
// <?xml version="1.0"?>, no line breaks or indentation between elements, an
// element with nothing inside closed as <name .../>, and attribute values
// escaped as Qt's stream writer escapes them (&lt; &gt; &amp; &quot;, tab,
// line feed and carriage return as references, other control characters
// left out).
//
// Unlike that writer it costs one copy for a long value: a goal or a name of
// megabytes goes into the text as fast as its Base64 code is made.
class XmlElementWriter
{
public:
    XmlElementWriter() = default;
    XmlElementWriter(const XmlElementWriter &) = delete;
    XmlElementWriter &operator=(const XmlElementWriter &) = delete;

    void writeStartDocument();
    // Opens an element inside the current one; its attributes follow.
    void writeStartElement(QLatin1StringView name);
    // An attribute of the element just opened, before any element inside it.
    void writeAttribute(QLatin1StringView name, QStringView value);
    // The attribute whose value is DocumentText::toBase64 of the text, a line
    // break written as "&#10;".
    void writeBase64Attribute(QLatin1StringView name, QStringView text, bool wrapLines);
    // Closes the current element.
    void writeEndElement();

    // The text written so far.
    const QByteArray &data() const { return m_data; }

private:
    void closeStartTag();
    void appendEscaped(QStringView value);

    QByteArray m_data;
    // The names of the open elements, innermost last.
    std::vector<QByteArray> m_open;
    // Whether the start tag of the innermost element still awaits its ">".
    bool m_startTagOpen = false;
};
