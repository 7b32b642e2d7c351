#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>
#include <QUrl>

#include <memory>

// Styled text pasted into a text field, read and laid out as the field would
// read and lay it out. This is the work of the reading process (see
// PasteReader): Qt's reading cannot be stopped part way, and some text of a
// few kilobytes costs it minutes and gigabytes, so the program hands every
// styled paste to a process of its own that it may end at any time.
class PasteReading
{
public:
    // The height of the pages a field lays its text out on, in pixels: a
    // page of endless height has Qt's layout look for the next page without
    // end once a line lies past 2^23 - 1 pixels; a paste is laid out here
    // on the same pages, and so ends.
    static constexpr qreal PageHeight = 8000000;

    // What a field hands over of a paste: the text, and of the field what
    // decides how Qt reads and lays it out there.
    struct Request
    {
        enum class Form : quint8 { Html, Markdown };
        Form form = Form::Html;
        QString text;
        // The field's document: its base URL and default style sheet, which
        // the reading takes, the width it lays its text out at and its font.
        QUrl baseUrl;
        QString defaultStyleSheet;
        qreal textWidth = -1;
        QFont font;
        // The program's fonts, which Qt's reading takes where the text names
        // sizes relative to the font (em) and for code in markdown.
        QFont applicationFont;
        QFont fixedFont;
        // How many tables the place the text goes into lies within.
        int tablesAround = 0;
        // What the field's decoded pictures may still hold, in bytes: the
        // backgrounds the text carries are decoded within it.
        qint64 pictureRoom = 0;

        QByteArray toBytes() const;
        // False when the bytes do not hold a request.
        static bool fromBytes(const QByteArray &bytes, Request &request);
    };

    // The request read as the field reads it, with the program's fonts and
    // no file read for what it names, written out as a DocumentTranscript
    // with its tables nested no deeper than the field keeps them.
    explicit PasteReading(const Request &request);
    QByteArray transcript() const;
    // The transcript written to the socket, its length first; false when
    // the socket has closed.
    bool writeTranscript(int socket) const;

    // Lays the text out whole at the field's width, as the field would, when
    // it holds a paragraph whose layout may cost more than its length (one
    // of thousands of pictures or of tens of thousands of characters): what
    // decides, with the reading, whether the field can take it styled.
    void layOut();

    // Lets go of what was read.
    void release();

    ~PasteReading();

    // Serves requests on the socket until it closes: the reading process's
    // whole work, once its application exists. Each request comes as a
    // length and its bytes; the answer is the transcript, written as it is
    // made once the text is read, then a byte once it is laid out. A length
    // of nothing asks whether it is there, and is answered so.
    static int serve(int socket);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};
