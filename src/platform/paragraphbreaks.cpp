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
    if (std::binary_search(m_astrayPositions.cbegin(), m_astrayPositions.cend(), block.position()))
        return recordedBreak(block);
    return copiedBreak(block);
}

const std::vector<int> &ParagraphBreaks::astray() const
{
    settle();
    return m_astrayPositions;
}

void ParagraphBreaks::settle() const
{
    if (!m_changed)
        return;
    const int from = m_changedFrom.position();
    const int to = m_changedTo.position();
    forgetChanges();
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
    listAstray();
}

void ParagraphBreaks::trustChanges()
{
    if (!m_changed)
        return;
    forgetChanges();
    listAstray();
}

void ParagraphBreaks::forgetChanges() const
{
    // Paragraphs found astray before, in what changed, are looked at anew.
    const int from = m_changedFrom.position();
    const int to = m_changedTo.position();
    std::erase_if(m_astray, [from, to](const QTextCursor &at) {
        return at.position() >= from && at.position() <= to;
    });
    m_changed = false;
}

void ParagraphBreaks::listAstray() const
{
    std::sort(m_astray.begin(), m_astray.end(),
              [](const QTextCursor &a, const QTextCursor &b) { return a.position() < b.position(); });
    m_astrayPositions.clear();
    for (const QTextCursor &at : m_astray) {
        if (m_astrayPositions.empty() || m_astrayPositions.back() != at.position())
            m_astrayPositions.push_back(at.position());
    }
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
