#pragma once

#include <QAbstractUndoItem>

#include <functional>

// The part of a field's undo step that tells the field's owner whether the
// step shows the field's text in part: a field that shows only the start of
// a text too long to edit keeps the whole text elsewhere, and its own undo
// and redo bring back only what it shows. Appended within the edit block of
// the change that cut the text short, it joins that step: undone, the owner
// is told before the field's text from before the step is back; redone,
// once the cut text is back, so that it puts the whole text in its place
// again. Qt's undo stack keeps it as deep as any other step.
class ShownInPartUndo : public QAbstractUndoItem
{
public:
    ShownInPartUndo(std::function<void()> undone, std::function<void()> redone);

    void undo() override;
    void redo() override;

private:
    std::function<void()> m_undone;
    std::function<void()> m_redone;
};
