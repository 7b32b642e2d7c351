#pragma once

#include <QPixmap>
#include <QVariant>

#include <vector>

class QUrl;

// The pictures and style sheets that a text field's styled text names, as
// the field's document asks for them while it reads pasted HTML and while it
// lays the text out. Any web page or document can put such text on the
// clipboard, naming any file: Qt, answered nothing, reads it whole (a device
// without end until memory runs out, a pipe for ever), and decodes every
// picture carried in the text however large.
//
// Here no file, device, pipe or socket is ever opened for what the text
// names, and nothing is waited for. A picture named shows as a placeholder of
// the field's own drawing; a style sheet, named or carried, as none. A
// picture carried in the text (a data: URL) shows when it is a PNG, JPEG,
// GIF, BMP or WebP picture whose size, read from its header before anything
// is decoded, fits in what the field's decoded pictures may hold together
// (HeldBytes); any other shows as the placeholder. A decoded picture counts
// against that bound for as long as anything holds it: the document keeps
// what it was answered until its whole text is replaced, also after the
// picture is deleted from the text (Undo may bring it back).
class PastedResources
{
public:
    // What the decoded pictures of one field may hold together, in bytes.
    static constexpr qint64 HeldBytes = qint64(64) << 20;

    // The answer to the field's document asking for the resource of the type
    // (a QTextDocument::ResourceType) by the name: never a null variant, so
    // that the document looks nowhere else.
    QVariant load(int type, const QUrl &name);

    // The placeholder, as drawn: the same picture at every call.
    static QPixmap placeholder();

private:
    // The picture carried in the name, decoded within the bound; a null
    // pixmap for any other name.
    QPixmap carried(const QUrl &name);
    // What the decoded pictures still held by others hold together; those no
    // longer held are let go.
    qint64 held();

    std::vector<QPixmap> m_decoded;
    QPixmap m_placeholder;
};
