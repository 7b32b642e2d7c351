#pragma once

#include <QAbstractUndoItem>
#include <QTextCharFormat>

class QTextDocument;

// A change of the character format of a document's first paragraph, as a
// step of its undo stack. Qt keeps that format apart from the text's and
// changes it without a step of its own: a fragment inserted at the start of
// a document gives the first paragraph its own first paragraph's formats,
// and undoing the insertion brings back the paragraph's format but not its
// character format, which is what text typed into the empty paragraph then
// takes. Appended within the edit block of the change, it joins that step.
class FirstBlockCharFormatUndo : public QAbstractUndoItem
{
public:
    FirstBlockCharFormatUndo(QTextDocument &document, const QTextCharFormat &before, const QTextCharFormat &after);

    void undo() override;
    void redo() override;

private:
    void set(const QTextCharFormat &format);

    // The document, whose undo stack holds the step.
    QTextDocument *m_document;
    QTextCharFormat m_before;
    QTextCharFormat m_after;
};
