#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringView>
#include <QXmlStreamReader>

#include <vector>

// Walks an XML text element by element, in one pass and without building a
// tree, for the document reader: beyond the text itself, in UTF-8, the memory
// it needs does not grow with the text, and the model is built as it reads.
//
// It stands on one element at a time (the current element), whose name and
// attributes it answers. Every fault of the text itself (not well-formed, a
// document type declaration, elements nested deeper than the limit, an
// element with more attributes than the limit) raises TypeMismatchException
// and is remembered, so that textSound can tell it from a fault the caller
// raised.
class XmlElementReader
{
public:
    // Whether a child list holds only elements (blanks between them aside),
    // or may also hold text, comments and instructions, which are passed over.
    enum class Children { ElementsOnly, Mixed };

    // The text is UTF-8, whatever its declaration says, and must outlive the
    // reader; bytes that are not UTF-8 are a fault of the text. The document
    // element is level 1; a text with an element below maxDepth levels, or
    // with an element of more than maxAttributes attributes, is refused. The attributes are counted in one pass before
    // anything is read, so such a text reads as nothing at all.
    XmlElementReader(QByteArrayView text, int maxDepth, int maxAttributes);
    XmlElementReader(const XmlElementReader &) = delete;
    XmlElementReader &operator=(const XmlElementReader &) = delete;

    // Moves onto the document element; false when the text has none.
    bool readDocumentElement();
    // Moves onto the next child of the current element and answers true, or
    // answers false once the current element has ended, its parent becoming
    // current again. A child answered must be read to its end (by further
    // calls, or by skipElement) before the next is asked for. ElementsOnly
    // raises TypeMismatchException on anything but an element or blanks.
    bool readNextChild(Children children);
    // Passes over the rest of the current element, whatever it holds.
    void skipElement();
    // Reads what follows the document element to the end of the text.
    void finish();

    // Whether the current element's name is the name, in any letter case.
    bool isNamed(QLatin1StringView name) const;
    // The attribute's value, or a null view when the element lacks it. Valid
    // until the reader moves on.
    QStringView attribute(QLatin1StringView name) const;
    // The text whose UTF-8 bytes the attribute's Base64 value encodes
    // (DocumentText::fromBase64 of it), the empty text when the element lacks
    // it. A long value is decoded straight from the text.
    QString base64Attribute(QLatin1StringView name) const;

    // Whether the whole text is well-formed and within the limits, reading
    // what is left of it; never raises.
    bool textSound();

private:
    // A long attribute value the parser is not given, read from the text.
    struct Aside
    {
        qsizetype element; // the element's place among the start tags, from 0
        QString name;
        qsizetype begin; // the value's bytes in the text
        qsizetype end;
        mutable QString value; // such a value as read, once asked for
    };

    // Counts every tag's attributes, false past the limit, and takes the long
    // values aside.
    bool scanTags(qsizetype limit);
    QXmlStreamReader::TokenType next();
    // Hands the parser the next piece of the text, less the values taken
    // aside; false when all is given.
    bool feed();
    // The current element's value taken aside under the name, or null.
    const Aside *asideValue(QLatin1StringView name) const;
    [[noreturn]] void textFault(const QString &message);

    // The parser takes the text in pieces, as it needs them: given whole, it
    // would hold all of the text a second time. Each piece is decoded here,
    // so that the parser reads UTF-8 whatever the declaration names, and
    // refuses bytes that are not UTF-8 as it refuses them in a text it
    // decodes itself; a byte order mark is left in for the parser, which
    // passes over one at the start, and kept as a character elsewhere.
    QByteArrayView m_text;
    QStringDecoder m_decoder{QStringDecoder::Utf8,
                             QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom};
    qsizetype m_fed = 0;
    std::vector<Aside> m_aside;
    std::size_t m_fedAside = 0;
    // The current element's place among the start tags, and its first value
    // taken aside, if any.
    qsizetype m_element = -1;
    std::size_t m_elementAside = 0;
    QXmlStreamReader m_xml;
    QXmlStreamAttributes m_attributes;
    int m_depth = 0;
    int m_maxDepth;
    bool m_textFault = false;
    QString m_faultBeforeReading;
};
