#include "paragraphbreaks.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace {

constexpr int LineBreakProperty = QTextFormat::UserProperty + 0x4272;

// The break a format holds, when it holds one that reads again as one break.
QString heldBreak(const QTextFormat &format)
{
    QString lineBreak = format.stringProperty(LineBreakProperty);
    if (lineBreak.isEmpty() || ParagraphBreaks::lineBreakAt(lineBreak, 0) != lineBreak.size())
        return QString();
    return lineBreak;
}

template<typename Format>
Format withProperty(Format format, const QString &lineBreak)
{
    if (lineBreak.isEmpty())
        format.clearProperty(LineBreakProperty);
    else
        format.setProperty(LineBreakProperty, lineBreak);
    return format;
}

} // namespace

ParagraphBreaks *ParagraphBreaks::of(const QTextDocument &document)
{
    return document.findChild<ParagraphBreaks *>(QString(), Qt::FindDirectChildrenOnly);
}

ParagraphBreaks &ParagraphBreaks::attach(QTextDocument *document)
{
    if (ParagraphBreaks *keeper = of(*document))
        return *keeper;
    return *new ParagraphBreaks(document);
}

QTextBlockFormat ParagraphBreaks::withBreak(QTextBlockFormat format, const QString &lineBreak)
{
    return withProperty(std::move(format), lineBreak);
}

QTextCharFormat ParagraphBreaks::separatorWithBreak(QTextCharFormat format, const QString &lineBreak)
{
    return withProperty(std::move(format), lineBreak);
}

QString ParagraphBreaks::lineBreakOf(const QTextBlock &block) const
{
    settle();
    const int position = block.position();
    const bool astray = std::any_of(m_astray.cbegin(), m_astray.cend(),
                                    [position](const QTextCursor &at) { return at.position() == position; });
    return astray ? recordedBreak(block) : copiedBreak(block);
}

std::vector<int> ParagraphBreaks::astray() const
{
    settle();
    // The cursors follow every edit at once; an edit still under way has
    // not been announced yet, and its own routine answers for what it does.
    std::vector<int> positions;
    for (const QTextCursor &at : m_astray) {
        if (positions.empty() || positions.back() != at.position())
            positions.push_back(at.position());
    }
    return positions;
}

void ParagraphBreaks::settle() const
{
    if (!m_changed)
        return;
    m_changed = false;
    const int from = m_changedFrom.position();
    const int to = m_changedTo.position();
    // Paragraphs found astray before, in what changed, are looked at anew.
    std::erase_if(m_astray, [from, to](const QTextCursor &at) {
        return at.position() >= from && at.position() <= to;
    });
    for (QTextBlock block = m_document->findBlock(from); block.isValid(); block = block.next()) {
        const int position = block.position();
        if (position > to)
            break;
        if (copiedBreak(block) != recordedBreak(block)) {
            QTextCursor at(m_document);
            at.setPosition(position);
            m_astray.push_back(at);
        }
    }
    sortAstray();
}

void ParagraphBreaks::trustChanges()
{
    // Paragraphs already found astray are still read from their records:
    // the change may have reached them without writing them.
    m_changed = false;
}

void ParagraphBreaks::sortAstray() const
{
    std::sort(m_astray.begin(), m_astray.end(),
              [](const QTextCursor &a, const QTextCursor &b) { return a.position() < b.position(); });
}

QString ParagraphBreaks::recordedBreak(const QTextBlock &block)
{
    // The first paragraph has no separator before it; Qt answers with the
    // format that text typed into an empty document takes.
    if (block.position() == 0)
        return QString();
    return heldBreak(block.charFormat());
}

QString ParagraphBreaks::copiedBreak(const QTextBlock &block)
{
    return heldBreak(block.blockFormat());
}

bool ParagraphBreaks::endsParagraph(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case QChar::ParagraphSeparator:
    case 0xFDD0:
    case 0xFDD1:
        return true;
    default:
        return false;
    }
}

qsizetype ParagraphBreaks::lineBreakAt(QStringView text, qsizetype at)
{
    if (text[at] == u'\r')
        return at + 1 < text.size() && text[at + 1] == u'\n' ? 2 : 1;
    return endsParagraph(text[at]) ? 1 : 0;
}

ParagraphBreaks::ParagraphBreaks(QTextDocument *document)
    : QObject(document), m_document(document), m_changedFrom(document), m_changedTo(document)
{
    connect(document, &QTextDocument::contentsChange, this,
            [this](int from, int, int added) { noteChange(from, added); });
}

void ParagraphBreaks::noteChange(int from, int added)
{
    // Cursors already stand where the change left them.
    const int last = std::max(0, m_document->characterCount() - 1);
    const int to = std::clamp(from + added, 0, last);
    from = std::clamp(from, 0, last);
    if (!m_changed || from < m_changedFrom.position())
        m_changedFrom.setPosition(from);
    if (!m_changed || to > m_changedTo.position())
        m_changedTo.setPosition(to);
    m_changed = true;
}
