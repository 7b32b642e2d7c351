#pragma once

#include <QTextDocumentFragment>

class QTextDocument;

// The document a fragment keeps its text in. Qt's fragments hide it, and a
// document can only be made one by copying it whole, which for a large paste
// costs as much as inserting it into the field. Reading what Qt read, and
// building what a fragment is to insert, go straight to this document here,
// so that a paste is copied once, into the field.
class FragmentDocument
{
public:
    // The fragment's own document; null for a fragment that has none (a
    // default-constructed one).
    static QTextDocument *of(const QTextDocumentFragment &fragment);

    // A fragment of nothing, with a document of its own to build in: once
    // built, the fragment inserts that document's text as a fragment copied
    // from it would.
    static QTextDocumentFragment toBuild();
};
