#pragma once

#include <QByteArray>
#include <QTextDocumentFragment>

class QIODevice;
class QTextDocument;

// A document's text and structure written out so that it reads back in time
// linear in its size: its paragraphs with their formats and the runs of text
// in them, its lists, frames and tables (with their cells' spans), and every
// format as Qt keeps it. What a paste is read into in one process is handed
// to another this way, so that the second one need not read the paste again
// (reading HTML may cost Qt far more than its length).
//
// Read back, the document gives a fragment that inserts as the document's
// whole text does: what QTextDocumentFragment(&document) would insert.
class DocumentTranscript
{
public:
    // The document written out.
    static QByteArray write(const QTextDocument &document);
    // The document written out to the device, a piece at a time, so that
    // what reads it can start before the end is written.
    static void write(const QTextDocument &document, QIODevice &to);

    // The document the transcript holds, as a fragment; an empty fragment
    // and false when the transcript is damaged, cut short or followed by
    // more.
    static bool read(const QByteArray &transcript, QTextDocumentFragment &fragment);
    // The same, read from the device as it comes, up to the transcript's end
    // and no further. A damaged transcript is not to claim a document of
    // more characters than the most given.
    static bool read(QIODevice &from, qint64 mostCharacters, QTextDocumentFragment &fragment);
};
