#include "spellhighlighter.h"

#include "spellchecker.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>

namespace {

QTextCharFormat unknownWordFormat()
{
    QTextCharFormat format;
    format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    format.setUnderlineColor(Qt::red);
    return format;
}

// Numbers, codes and the like are not words to look up.
bool isCheckedWord(QStringView word)
{
    bool letter = false;
    for (const QChar c : word) {
        if (c.isDigit())
            return false;
        letter = letter || c.isLetter();
    }
    return letter;
}

// The unknown words among the first `length` characters of the text; a word
// cut off there is not judged.
QList<SpellHighlighter::Mark> unknownWords(const SpellChecker &checker, const QString &text, int length)
{
    QList<SpellHighlighter::Mark> marks;
    const bool cut = length < text.size();
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text.constData(), length);
    qsizetype start = -1;
    for (qsizetype at = 0; at >= 0; at = words.toNextBoundary()) {
        const QTextBoundaryFinder::BoundaryReasons reasons = words.boundaryReasons();
        if (start >= 0 && reasons.testFlag(QTextBoundaryFinder::EndOfItem)) {
            const QStringView word = QStringView(text).mid(start, at - start);
            if (!(cut && at == length) && isCheckedWord(word) && !checker.isCorrect(word.toString()))
                marks.append({int(start), int(at - start)});
            start = -1;
        }
        if (reasons.testFlag(QTextBoundaryFinder::StartOfItem))
            start = at;
    }
    return marks;
}

// A paragraph's marks, kept with the paragraph, so that Qt drops them with it.
class ParagraphMarks final : public QTextBlockUserData
{
public:
    explicit ParagraphMarks(QList<SpellHighlighter::Mark> marks) : words(std::move(marks)) {}

    const QList<SpellHighlighter::Mark> words;
};

} // namespace

SpellHighlighter::SpellHighlighter(QTextEdit *field, std::shared_ptr<const SpellChecker> checker)
    : QObject(field), m_field(field), m_checker(std::move(checker)), m_readOnly(field->isReadOnly())
{
    QTextDocument *document = field->document();
    m_pendingFrom = QTextCursor(document);
    connect(document, &QTextDocument::contentsChange, this, &SpellHighlighter::checkChange);
    // The marks in view change place when Qt lays the text out again, after
    // an edit or as the field changes width, and when the field scrolls.
    connect(document->documentLayout(), &QAbstractTextDocumentLayout::update, this,
            &SpellHighlighter::showMarksInView);
    connect(field->verticalScrollBar(), &QScrollBar::valueChanged, this, &SpellHighlighter::showMarksInView);
    field->installEventFilter(this);
    field->viewport()->installEventFilter(this);
    if (!document->isEmpty() && !m_readOnly)
        checkAllAnew();
}

SpellHighlighter *SpellHighlighter::of(const QTextEdit *field)
{
    return field ? field->findChild<SpellHighlighter *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QList<SpellHighlighter::Mark> SpellHighlighter::marks(const QTextBlock &paragraph)
{
    const auto *kept = dynamic_cast<const ParagraphMarks *>(paragraph.userData());
    return kept ? kept->words : QList<Mark>();
}

bool SpellHighlighter::hasPendingParagraphs() const
{
    return m_pending;
}

void SpellHighlighter::checkChange(int from, int removed, int added)
{
    if (m_readOnly)
        return;
    if (!m_shareOpen)
        openShare();
    const QTextDocument *document = m_field->document();
    const QTextBlock last = document->findBlock(from + added + (removed > 0 ? 1 : 0));
    // The paragraph typed in is marked at once; once one waits, the edit's
    // paragraphs after it wait as well, to be checked in order.
    bool first = true;
    bool waiting = false;
    for (QTextBlock paragraph = document->findBlock(from); paragraph.isValid(); paragraph = paragraph.next()) {
        if (!waiting && (first || shareHolds(paragraph))) {
            check(paragraph);
        } else {
            if (!waiting && (!m_pending || paragraph.position() < m_pendingFrom.position()))
                m_pendingFrom.setPosition(paragraph.position());
            waiting = true;
            leavePending(paragraph);
        }
        if (paragraph == last)
            break;
        first = false;
    }
    if (waiting)
        schedulePending();
}

void SpellHighlighter::checkPending()
{
    if (!m_pending || m_readOnly)
        return;
    m_shareOpen = true;
    m_share = CheckedAtOnce;
    m_shareClock.start();
    bool checked = false;
    QTextBlock paragraph = m_field->document()->findBlock(m_pendingFrom.position());
    for (; paragraph.isValid(); paragraph = paragraph.next()) {
        if (checked && !shareHolds(paragraph))
            break;
        if (paragraph.userState() == Pending) {
            check(paragraph);
            checked = true;
        }
    }
    m_shareOpen = false;
    m_pending = paragraph.isValid();
    if (m_pending) {
        m_pendingFrom.setPosition(paragraph.position());
        schedulePending();
    }
    showMarksInView();
}

void SpellHighlighter::check(QTextBlock &paragraph)
{
    const QString text = paragraph.text();
    const int length = int(std::min<qsizetype>(text.size(), MaxCheckedParagraph));
    QList<Mark> found = unknownWords(*m_checker, text, length);
    if (!found.isEmpty() || paragraph.userData())
        paragraph.setUserData(found.isEmpty() ? nullptr : new ParagraphMarks(std::move(found)));
    paragraph.setUserState(Checked);
    m_share -= length;
}

bool SpellHighlighter::shareHolds(const QTextBlock &paragraph) const
{
    const int length = std::min(paragraph.length() - 1, MaxCheckedParagraph);
    return length <= m_share && m_shareClock.elapsed() < ShareMilliseconds;
}

void SpellHighlighter::openShare()
{
    m_shareOpen = true;
    m_share = CheckedAtOnce;
    m_shareClock.start();
    QTimer::singleShot(0, this, [this] { m_shareOpen = false; });
}

void SpellHighlighter::leavePending(QTextBlock &paragraph)
{
    // Its marks no longer fit its text.
    if (paragraph.userData())
        paragraph.setUserData(nullptr);
    paragraph.setUserState(Pending);
    m_pending = true;
}

void SpellHighlighter::schedulePending()
{
    if (m_pendingScheduled)
        return;
    m_pendingScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_pendingScheduled = false;
        checkPending();
    });
}

void SpellHighlighter::checkAllAnew()
{
    for (QTextBlock paragraph = m_field->document()->begin(); paragraph.isValid(); paragraph = paragraph.next())
        paragraph.setUserState(Pending);
    m_pendingFrom.setPosition(0);
    m_pending = true;
    // The first share at once, the rest while the program waits for the user.
    checkPending();
}

void SpellHighlighter::showMarksInView()
{
    static const QTextCharFormat unknown = unknownWordFormat();
    QList<QTextEdit::ExtraSelection> shown;
    if (!m_readOnly && m_field->isVisible()) {
        // Finding the paragraph at the bottom of the view has Qt lay out the
        // text as far as that; from there up the places are those it draws.
        const QAbstractTextDocumentLayout *layout = m_field->document()->documentLayout();
        const int top = m_field->verticalScrollBar()->value();
        const int height = m_field->viewport()->height();
        QTextBlock paragraph = m_field->cursorForPosition(QPoint(0, height)).block();
        // Each paragraph in view takes a line of pixels at least.
        for (int lines = height;
             lines >= 0 && paragraph.isValid() && layout->blockBoundingRect(paragraph).bottom() > top;
             --lines, paragraph = paragraph.previous()) {
            const QList<Mark> words = marks(paragraph);
            if (words.isEmpty())
                continue;
            const int at = paragraph.position();
            for (auto word = words.crbegin(); word != words.crend(); ++word) {
                QTextEdit::ExtraSelection mark{QTextCursor(paragraph), unknown};
                mark.cursor.setPosition(at + word->start);
                mark.cursor.setPosition(at + word->start + word->length, QTextCursor::KeepAnchor);
                shown.append(mark);
            }
        }
        std::reverse(shown.begin(), shown.end());
    }
    m_field->setExtraSelections(shown);
}

bool SpellHighlighter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::ReadOnlyChange && m_field->isReadOnly() != m_readOnly) {
        m_readOnly = m_field->isReadOnly();
        if (m_readOnly) {
            for (QTextBlock paragraph = m_field->document()->begin(); paragraph.isValid();
                 paragraph = paragraph.next()) {
                if (paragraph.userData())
                    paragraph.setUserData(nullptr);
            }
            m_pending = false;
        } else {
            checkAllAnew();
        }
        showMarksInView();
    } else if ((watched == m_field && event->type() == QEvent::Show)
               || (watched == m_field->viewport() && event->type() == QEvent::Resize)) {
        showMarksInView();
    }
    return QObject::eventFilter(watched, event);
}
