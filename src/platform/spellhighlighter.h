#pragma once

#include "fieldtext.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QPainter;
class QPointF;
class QRect;
class QRectF;
class QTextBlock;
class QTextEdit;
class QTextLine;
class SpellChecker;

// Underlines, with a red wave, the words of a text field that its spell
// checker does not know, while the field can be edited; a read-only field
// shows no marks. Each paragraph keeps its marks beside its text, and the
// highlighter draws those of the paragraphs in view over the field once the
// field has drawn its text and selection, so that a selection never hides
// them: neither the field's text, styles and undo history nor its layout
// change. Marks set as layout formats would have Qt lay out again each
// paragraph whose marks change and move every line below it, which over a
// text of many short lines takes far longer than the checking.
//
// A word is looked up without the invisible marks that steer the direction
// of text (U+200E, U+200F, U+202A-U+202E, U+2066-U+2069), which text copied
// from right-to-left pages carries beside its words, and its wave leaves out
// those at its ends; every other character of a word is part of it.
//
// The paragraphs that an edit touched are checked at once, so a misspelt word
// is marked as it is typed. A text of any length is checked whole, a share at
// a time: a share ends once it has taken ShareMilliseconds or checked
// CheckedAtOnce characters, and the paragraphs left wait for the next turns of
// the event loop, while it waits for the user, so typing never waits for the
// checking; after an edit the next share waits until the field has drawn it.
// Each share checks at least one paragraph, however long, and each
// edit at least the first paragraph it touched; one longer than a field lets
// the user edit (FieldText::LongestParagraph) is checked up to that length.
// Checking lays nothing out: a paragraph is laid out when Qt shows it.
class SpellHighlighter final : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxCheckedParagraph = int(FieldText::LongestParagraph);
    static constexpr int CheckedAtOnce = 20000;
    static constexpr qint64 ShareMilliseconds = 10;

    // A marked word: where it starts (in its paragraph's text, or in the
    // document where said), and its length.
    struct Mark
    {
        int start = 0;
        int length = 0;

        bool operator==(const Mark &) const = default;
    };

    // Checks the field from now on, the text it already holds a share at a
    // time; the highlighter belongs to the field.
    SpellHighlighter(QTextEdit *field, std::shared_ptr<const SpellChecker> checker);

    // The field's highlighter, or none.
    static SpellHighlighter *of(const QTextEdit *field);
    // The words marked in a paragraph of a field, in order.
    static QList<Mark> marks(const QTextBlock &paragraph);

    // The marks the field draws in its view, each starting where it does in
    // the document, in order.
    QList<Mark> marksInView() const;

    // True while paragraphs still wait to be checked.
    bool hasPendingParagraphs() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum BlockState { Checked = 1, Pending = 2 };
    class Placement;

    void checkChange(int from, int removed, int added);
    void checkPending();
    void check(QTextBlock &paragraph, const Placement &placement);
    bool shareHolds(const QTextBlock &paragraph) const;
    void openShare();
    void leavePending(QTextBlock &paragraph, const Placement &placement);
    void schedulePending();
    void checkAllAnew();
    void takeReadOnly();
    QPoint scrolled() const;
    void showMarksOf(const QTextBlock &paragraph, const Placement &placement) const;
    QTextBlock firstParagraphReaching(const Placement &placement, qreal height) const;
    void forEachMarkIn(
        const QRectF &area,
        const std::function<void(const QTextBlock &, const QPointF &, const Mark &, const QTextLine &)> &visit) const;
    void paintMarks(QWidget *viewport, const QRect &area) const;

    QPointer<QTextEdit> m_field;
    // The field and its view as the events that reach the filter name them.
    // Events still come while the field is being destroyed, when it is no
    // longer a QTextEdit: the filter knows them by their addresses alone.
    const QObject *const m_fieldObject;
    QPointer<QObject> m_viewport;
    bool m_painting = false;
    // Where the first paragraph of the text's own frame in view was when last
    // looked for.
    mutable int m_firstInView = 0;
    std::shared_ptr<const SpellChecker> m_checker;
    bool m_readOnly = false;
    // Characters still to check in this turn of the event loop, and since when
    // it checks.
    int m_share = 0;
    bool m_shareOpen = false;
    QElapsedTimer m_shareClock;
    // No paragraph before this place waits to be checked. A place, not a
    // cursor: a cursor moved to a paragraph that Qt has laid out has it build
    // and keep the paragraph's shaping, over a long text hundreds of bytes for
    // each character.
    int m_pendingFrom = 0;
    bool m_pending = false;
    bool m_pendingScheduled = false;
    // The text has changed since the last share was scheduled.
    bool m_edited = false;
};
