#pragma once

#include <QByteArray>
#include <QTextDocumentFragment>

#include <limits>

class QTextDocument;

// A document's text and structure written out so that it reads back in time
// linear in its size: its paragraphs with their formats and the runs of text
// in them, its lists, frames, tables (with their cells' spans) and floating
// pictures, and every format with its properties in the order they were set,
// which decides how Qt resolves a run's font. What a paste is read into in
// one process is handed to another this way, so that the second one need not
// read the paste again (reading HTML may cost Qt far more than its length).
//
// Read back, the transcript gives a fragment that inserts as the document's
// whole text does: what QTextDocumentFragment(&document) would insert. It
// comes from another process, so it is read as untrusted: a damaged, cut or
// hostile transcript reads as nothing, never crashes, costs time and memory
// in proportion to its own length whatever it claims, and nests no deeper
// than the reader allows. Numbers past what Qt's layout holds (an infinite
// border, as Qt's reading gives for "inf") read back as the largest it holds;
// a number that is no number ("nan") as unset: such a length as a fixed
// length of 0, such a number of a gradient or a pen as the number has where
// a style leaves it out.
class DocumentTranscript
{
public:
    // No bound on how deep tables lie within each other.
    static constexpr int AnyDepth = std::numeric_limits<int>::max();

    // The document written out.
    static QByteArray write(const QTextDocument &document);

    // The document the transcript holds, as a fragment; an empty fragment
    // and false when the transcript is damaged, cut short, followed by more,
    // or holds tables more than `tableRoom` deep.
    static bool read(const QByteArray &transcript, QTextDocumentFragment &fragment, int tableRoom = AnyDepth);
};
