#pragma once

#include <QByteArray>
#include <QTextDocumentFragment>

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

    // The document the transcript holds, as a fragment; an empty fragment
    // and false when the transcript is damaged or cut short.
    static bool read(const QByteArray &transcript, QTextDocumentFragment &fragment);
};
