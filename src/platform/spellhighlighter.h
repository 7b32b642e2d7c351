#pragma once

#include "fieldtext.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSyntaxHighlighter>
#include <QTextCursor>

#include <memory>

class QTextEdit;
class SpellChecker;

// Underlines, with the platform's spell-check underline in red, the words of
// a text field that its spell checker does not know, while the field can be
// edited; a read-only field shows no marks. The marks are the layout's, not
// the text's: the field's text, styles and undo history stay as they are.
// Qt lays out again each paragraph whose marks change, and with it moves every
// line below, so marks are set and taken away within the same shares as the
// checking below.
//
// Only the paragraphs that an edit touched are checked again, at once, so a
// misspelt word is marked as it is typed. A text of any length is checked
// whole, a share at a time: after CheckedAtOnce characters the rest of the
// paragraphs wait for the next turns of the event loop, while it waits for
// the user, and there a share also ends once it has taken ShareMilliseconds,
// so typing never waits for the checking. A turn checks at least one
// paragraph, however long; one longer than a field lets the user edit
// (FieldText::LongestParagraph) is checked up to that length.
class SpellHighlighter final : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    static constexpr int MaxCheckedParagraph = int(FieldText::LongestParagraph);
    static constexpr int CheckedAtOnce = 20000;
    static constexpr qint64 ShareMilliseconds = 10;

    // Checks the field from now on; the highlighter belongs to the field.
    // Attach it while the field is empty: Qt checks the text that a field
    // already holds later, as a change of its text.
    SpellHighlighter(QTextEdit *field, std::shared_ptr<const SpellChecker> checker);

    // The field's highlighter, or none.
    static SpellHighlighter *of(const QTextEdit *field);

    // True while paragraphs still wait to be checked.
    bool hasPendingParagraphs() const;

protected:
    void highlightBlock(const QString &text) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum BlockState { Checked = 1, Pending = 2 };

    void markUnknownWords(const QString &text, int length);
    void openShare();
    void notePending();
    void schedulePending();
    void checkPending();
    // Checks again from that paragraph on while the states change; as the
    // program, not as an edit, so the field reports no change of its text.
    void recheck(const QTextBlock &from);

    QPointer<QTextEdit> m_field;
    std::shared_ptr<const SpellChecker> m_checker;
    bool m_readOnly = false;
    // Characters still to check in this turn of the event loop.
    int m_share = 0;
    bool m_shareOpen = false;
    QElapsedTimer m_shareClock;
    // Checking again as the program, in a turn of its own.
    bool m_rechecking = false;
    // No paragraph before this place waits to be checked.
    QTextCursor m_pendingFrom;
    bool m_pending = false;
    bool m_pendingScheduled = false;
};
