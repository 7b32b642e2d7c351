#include "spellhighlighter.h"

#include "spellchecker.h"

#include <QSignalBlocker>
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

} // namespace

SpellHighlighter::SpellHighlighter(QTextEdit *field, std::shared_ptr<const SpellChecker> checker)
    : QSyntaxHighlighter(static_cast<QObject *>(field)), m_field(field), m_checker(std::move(checker)),
      m_readOnly(field->isReadOnly())
{
    field->installEventFilter(this);
    setDocument(field->document());
    m_pendingFrom = QTextCursor(field->document());
}

SpellHighlighter *SpellHighlighter::of(const QTextEdit *field)
{
    return field ? field->findChild<SpellHighlighter *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

bool SpellHighlighter::hasPendingParagraphs() const
{
    return m_pending;
}

void SpellHighlighter::highlightBlock(const QString &text)
{
    // A read-only field shows no marks. A paragraph that has none is done;
    // one that has some gives them up within the share, as Qt lays out again
    // every paragraph whose marks change.
    if (!m_field || !m_checker || (m_readOnly && currentBlock().layout()->formats().isEmpty())) {
        setCurrentBlockState(Checked);
        return;
    }
    if (!m_shareOpen)
        openShare();
    const int length = int(std::min<qsizetype>(text.size(), MaxCheckedParagraph));
    const bool shareStarted = m_share < CheckedAtOnce;
    // Only the program's own checking is timed: Qt lays out all that an edit
    // changed at once, after it.
    const bool overTime = m_rechecking && m_shareClock.elapsed() >= ShareMilliseconds;
    if (m_share == 0 || (shareStarted && (length > m_share || overTime))) {
        // The paragraphs after it wait as well, to be checked in order.
        m_share = 0;
        setCurrentBlockState(Pending);
        notePending();
        return;
    }
    m_share = std::max(0, m_share - length);
    if (!m_readOnly)
        markUnknownWords(text, length);
    setCurrentBlockState(Checked);
}

void SpellHighlighter::markUnknownWords(const QString &text, int length)
{
    static const QTextCharFormat unknown = unknownWordFormat();
    // A word cut off by the length limit is not judged.
    const bool cut = length < text.size();
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text.constData(), length);
    qsizetype start = -1;
    for (qsizetype at = 0; at >= 0; at = words.toNextBoundary()) {
        const QTextBoundaryFinder::BoundaryReasons reasons = words.boundaryReasons();
        if (start >= 0 && reasons.testFlag(QTextBoundaryFinder::EndOfItem)) {
            const QStringView word = QStringView(text).mid(start, at - start);
            if (!(cut && at == length) && isCheckedWord(word) && !m_checker->isCorrect(word.toString()))
                setFormat(int(start), int(at - start), unknown);
            start = -1;
        }
        if (reasons.testFlag(QTextBoundaryFinder::StartOfItem))
            start = at;
    }
}

void SpellHighlighter::openShare()
{
    m_shareOpen = true;
    m_share = CheckedAtOnce;
    QTimer::singleShot(0, this, [this] { m_shareOpen = false; });
}

void SpellHighlighter::notePending()
{
    const int position = currentBlock().position();
    if (!m_pending || position < m_pendingFrom.position())
        m_pendingFrom.setPosition(position);
    m_pending = true;
    schedulePending();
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

void SpellHighlighter::checkPending()
{
    if (!m_pending || !m_field)
        return;
    QTextBlock block = document()->findBlock(m_pendingFrom.position());
    while (block.isValid() && block.userState() != Pending)
        block = block.next();
    if (!block.isValid()) {
        m_pending = false;
        return;
    }
    m_pendingFrom.setPosition(block.position());
    m_shareOpen = true;
    m_share = CheckedAtOnce;
    m_shareClock.start();
    // Checking a waiting paragraph changes its state, which makes Qt go on to
    // the next one, until the share is spent and a paragraph waits again.
    recheck(block);
    m_shareOpen = false;
    // Farther paragraphs may wait as well, left by another change.
    schedulePending();
}

void SpellHighlighter::recheck(const QTextBlock &from)
{
    const QSignalBlocker quiet(m_field.data());
    m_rechecking = true;
    rehighlightBlock(from);
    m_rechecking = false;
}

bool SpellHighlighter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ReadOnlyChange && watched == m_field && m_field->isReadOnly() != m_readOnly) {
        m_readOnly = m_field->isReadOnly();
        // Every paragraph is marked again, or gives up its marks: the first
        // share at once, the rest while the program waits for the user.
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
            block.setUserState(Pending);
        m_pendingFrom.setPosition(0);
        m_pending = true;
        checkPending();
    }
    return QSyntaxHighlighter::eventFilter(watched, event);
}
