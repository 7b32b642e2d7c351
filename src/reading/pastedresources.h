#pragma once

#include <QPixmap>
#include <QVariant>

#include <memory>
#include <vector>

class QTextDocument;
class QUrl;

// The pictures and style sheets that a text field's styled text names, as
// Qt asks for them while it reads pasted HTML (see readingDocument) and while
// the field's document lays the text out. Any web page or document can put
// such text on the clipboard, naming any file: Qt, answered nothing, reads it
// whole (a device without end until memory runs out, a pipe for ever), and
// decodes every picture carried in the text however large.
//
// Here no file, device, pipe or socket is ever opened for what the text
// names, and nothing is waited for. A picture named shows as a placeholder of
// the field's own drawing; a style sheet, named or carried, as none. A
// picture carried in the text (a data: URL) shows when it is a PNG, JPEG,
// GIF, BMP or WebP picture whose size, read from its header before anything
// is decoded, fits in what the field's decoded pictures may hold together
// (HeldBytes); any other shows as the placeholder. A background picture (of
// a table, a cell, a row, or a style's background-image) shows only when the
// text carries it: a file named there shows no background at all, as the
// placeholder tiled behind the words would look broken. A decoded picture
// counts against that bound for as long as anything holds it: the document
// keeps what it was answered until its whole text is replaced, also after the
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

    // The document to hand Qt's reading of pasted HTML as the one that
    // answers for the resources the HTML names, and to read pasted markdown
    // into. Qt asks it for backgrounds and style sheets while it reads, and
    // for the text's own pictures only later, when the field's document lays
    // the text out: so every picture this one is asked for is a background,
    // answered as such. It reads no file, takes the shown document's base URL
    // and default style sheet, and answers each name once. It serves one
    // reading, while this object lives.
    std::unique_ptr<QTextDocument> readingDocument(const QTextDocument &shown);

    // The placeholder, as drawn: the same picture at every call.
    static QPixmap placeholder();

    // From now on a picture carried in the text is answered, where it would
    // be decoded, by an undrawn picture of its size: all that laying the text
    // out needs of it, for the reading process's layout of a paste (see
    // PasteReading), which leaves the pictures to be decoded, within the
    // bound, where they show.
    void answerSizesOnly();

    // What the decoded pictures may still hold, in bytes.
    qint64 roomLeft();
    // From now on the decoded pictures hold no more than the bytes given
    // together: for the reading of a paste in another process, which takes
    // no more than what the field has left.
    void limitRoom(qint64 bytes);
    // Counts the pictures the document's formats hold (the backgrounds of
    // styled text read in another process) as decoded here, for as long as
    // anything holds them.
    void holdPictures(const QTextDocument &document);

private:
    class Reading;

    // The answer to the reading of pasted HTML asking for the resource.
    QVariant loadWhileReading(int type, const QUrl &name);
    // The picture carried in the name, decoded within the bound; a null
    // pixmap for any other name.
    QPixmap carried(const QUrl &name);
    // What the decoded pictures still held by others hold together; those no
    // longer held are let go.
    qint64 held();

    std::vector<QPixmap> m_decoded;
    QPixmap m_placeholder;
    bool m_sizesOnly = false;
    qint64 m_most = HeldBytes;
};
