/*
 * Hands a field's copied selection to other programs in each offered form. Plain text and the
 * field's own form are made from the held text on every request. HTML, and ODF where Qt's writer
 * supports it, are built from the fragment on first request and kept in m_made for later ones.
 */
#include "fieldmimedata.h"

#include "fieldtext.h"

#include <QBuffer>
#include <QTextDocumentWriter>

namespace {

const QString PlainFormat = QStringLiteral("text/plain");
const QString HtmlFormat = QStringLiteral("text/html");
const QString OdfFormat = QStringLiteral("application/vnd.oasis.opendocument.text");

bool writesOdf()
{
    // Held in a static, so the writer's formats are looked up only on the first call.
    static const bool writes = QTextDocumentWriter::supportedDocumentFormats().contains("ODF");
    return writes;
}

} // namespace

const QString FieldMimeData::FieldTextFormat = QStringLiteral("application/x-brevander-field-text");

FieldMimeData::FieldMimeData(const QTextDocumentFragment &fragment, const QString &text)
    : m_fragment(fragment), m_text(text)
{
}

QStringList FieldMimeData::formats() const
{
    QStringList formats{PlainFormat, FieldTextFormat, HtmlFormat};
    if (writesOdf())
        formats << OdfFormat;
    return formats;
}

QVariant FieldMimeData::retrieveData(const QString &mimeType, QMetaType type) const
{
    if (mimeType == PlainFormat) {
        const QString plain = FieldText::withLineFeeds(m_text);
        // A caller asking for bytes gets UTF-8; any other type gets the string.
        return type.id() == QMetaType::QByteArray ? QVariant(plain.toUtf8()) : QVariant(plain);
    }
    if (mimeType == FieldTextFormat)
        return m_text.toUtf8();
    // An unoffered type gets an empty QVariant, and so does ODF when the writer lacks it.
    if (mimeType != HtmlFormat && (mimeType != OdfFormat || !writesOdf()))
        return QVariant();
    auto made = m_made.find(mimeType);
    if (made == m_made.end()) {
        QByteArray bytes;
        if (mimeType == HtmlFormat) {
            bytes = m_fragment.toHtml().toUtf8();
        } else {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QTextDocumentWriter(&buffer, "ODF").write(m_fragment);
        }
        made = m_made.insert(mimeType, bytes);
    }
    // Only HTML is turned back into a string; ODF stays as bytes.
    if (mimeType == HtmlFormat && type.id() == QMetaType::QString)
        return QString::fromUtf8(*made);
    return *made;
}
