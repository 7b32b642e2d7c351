#pragma once

#include "fieldtext.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTextCursor>

#include <memory>

class QTextBlock;
class QTextEdit;
class SpellChecker;

// Underlines, with the platform's spell-check underline in red, the words of
// a text field that its spell checker does not know, while the field can be
// edited; a read-only field shows no marks. Each paragraph keeps its marks
// beside its text, and the field draws those of the paragraphs in view over
// the text, as extra selections: neither the field's text, styles and undo
// history nor its layout change. Marks set as layout formats would have Qt lay
// out again each paragraph whose marks change and move every line below it,
// which over a text of many short lines takes far longer than the checking.
//
// The paragraphs that an edit touched are checked at once, so a misspelt word
// is marked as it is typed. A text of any length is checked whole, a share at
// a time: a share ends once it has taken ShareMilliseconds or checked
// CheckedAtOnce characters, and the paragraphs left wait for the next turns of
// the event loop, while it waits for the user, so typing never waits for the
// checking. Each share checks at least one paragraph, however long, and each
// edit at least the first paragraph it touched; one longer than a field lets
// the user edit (FieldText::LongestParagraph) is checked up to that length.
class SpellHighlighter final : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxCheckedParagraph = int(FieldText::LongestParagraph);
    static constexpr int CheckedAtOnce = 20000;
    static constexpr qint64 ShareMilliseconds = 10;

    // A marked word: where it starts in its paragraph's text, and its length.
    struct Mark
    {
        int start = 0;
        int length = 0;
    };

    // Checks the field from now on, the text it already holds a share at a
    // time; the highlighter belongs to the field.
    SpellHighlighter(QTextEdit *field, std::shared_ptr<const SpellChecker> checker);

    // The field's highlighter, or none.
    static SpellHighlighter *of(const QTextEdit *field);
    // The words marked in a paragraph of a field, in order.
    static QList<Mark> marks(const QTextBlock &paragraph);

    // True while paragraphs still wait to be checked.
    bool hasPendingParagraphs() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum BlockState { Checked = 1, Pending = 2 };

    void checkChange(int from, int removed, int added);
    void checkPending();
    void check(QTextBlock &paragraph);
    bool shareHolds(const QTextBlock &paragraph) const;
    void openShare();
    void leavePending(QTextBlock &paragraph);
    void schedulePending();
    void checkAllAnew();
    void showMarksInView();

    QPointer<QTextEdit> m_field;
    std::shared_ptr<const SpellChecker> m_checker;
    bool m_readOnly = false;
    // Characters still to check in this turn of the event loop, and since when
    // it checks.
    int m_share = 0;
    bool m_shareOpen = false;
    QElapsedTimer m_shareClock;
    // No paragraph before this place waits to be checked.
    QTextCursor m_pendingFrom;
    bool m_pending = false;
    bool m_pendingScheduled = false;
};
