#include "layoutfonts.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <private/qfont_p.h>
#include <private/qstringiterator_p.h>
#include <private/qtextdocument_p.h>
#include <private/qtextformat_p.h>

void LayoutFonts::hold(QTextDocument *document)
{
    new LayoutFonts(document);
}

LayoutFonts::LayoutFonts(QTextDocument *document)
    : QObject(document)
    , m_document(document)
{
    // The contents change is told before the document's layout hears of it.
    connect(document, &QTextDocument::contentsChange, this, &LayoutFonts::changed);
    changed(0, 0, document->characterCount());
}

void LayoutFonts::changed(int from, int removed, int added)
{
    Q_UNUSED(removed);
    // A document read anew (setHtml, setPlainText, clear) starts its
    // collection of formats anew.
    const QTextDocumentPrivate &document = *QTextDocumentPrivate::get(m_document);
    const int formats = document.formatCollection()->numFormats();
    if ((from == 0 && added >= m_document->characterCount() - 1) || formats < int(m_formats.size()))
        m_formats.clear();
    m_formats.resize(formats);
    // The paragraphs the change touched, whole, in one walk through their
    // pieces of text.
    const QTextBlock first = m_document->findBlock(from);
    QTextBlock last = m_document->findBlock(from + added);
    if (!last.isValid())
        last = m_document->lastBlock();
    const int start = first.position();
    const int end = last.position() + last.length();
    const QString text = document.buffer();
    Scripts scripts;
    m_paragraph.clear();
    for (auto fragment = document.find(start); !fragment.atEnd() && fragment.position() < end; ++fragment) {
        m_paragraph.push_back(fragment->format);
        const QStringView piece = QStringView(text).sliced(fragment->stringPosition, fragment.size());
        QStringIterator characters(piece);
        while (characters.hasNext()) {
            const char32_t character = characters.next();
            if (character == QChar::ParagraphSeparator || character == QTextBeginningOfFrame.unicode()
                || character == QTextEndOfFrame.unicode()) {
                takeParagraph(scripts);
                scripts.reset();
                m_paragraph.assign(1, fragment->format);
            } else {
                scripts.set(QChar::script(character));
            }
        }
    }
    takeParagraph(scripts);
}

void LayoutFonts::takeParagraph(Scripts scripts)
{
    // Every piece's script is one of the paragraph's, or the common script,
    // which a piece of common characters alone keeps; inherited characters
    // take the script of what they follow.
    scripts.set(QChar::Script_Common);
    scripts.reset(QChar::Script_Inherited);
    const QTextFormatCollection &formats = *QTextDocumentPrivate::get(m_document)->formatCollection();
    bool smallCapitals = false;
    for (const int index : m_paragraph) {
        if (index < 0 || index >= int(m_formats.size()))
            continue;
        Format &held = m_formats[index];
        if (held.smallCapitals < 0)
            held.smallCapitals = formats.charFormat(index).fontCapitalization() == QFont::SmallCaps;
        smallCapitals = smallCapitals || held.smallCapitals;
        const Scripts needed = scripts & ~held.scripts;
        if (needed.none())
            continue;
        held.scripts |= needed;
        const QTextCharFormat format = formats.charFormat(index);
        const QFont font = format.font();
        holdFont(font, needed);
        // A superscript or subscript is set two thirds as large.
        const QTextCharFormat::VerticalAlignment alignment = format.verticalAlignment();
        if (alignment == QTextCharFormat::AlignSuperScript || alignment == QTextCharFormat::AlignSubScript) {
            QFont scaled = font;
            if (scaled.pointSize() != -1)
                scaled.setPointSize((scaled.pointSize() * 2) / 3);
            else
                scaled.setPixelSize((scaled.pixelSize() * 2) / 3);
            holdFont(scaled, needed);
        }
    }
    // The layout takes the small capitals of the default font for a small
    // capitals piece it has just shaped.
    if (smallCapitals) {
        QFont font;
        font.setCapitalization(QFont::SmallCaps);
        holdFont(font, scripts);
    }
}

void LayoutFonts::holdFont(const QFont &font, const Scripts &scripts)
{
    auto held = m_held.find(font);
    if (held == m_held.end())
        held = m_held.insert(font, Scripts());
    const Scripts needed = scripts & ~held.value();
    if (needed.none())
        return;
    held.value() |= needed;
    // The font kept in the hash, whose engines are held as long as it is.
    const QFontPrivate *const kept = QFontPrivate::get(held.key());
    const bool smallCapitals = font.capitalization() == QFont::SmallCaps;
    for (int script = 0; script < QChar::ScriptCount; ++script) {
        if (!needed.test(script))
            continue;
        kept->engineForScript(script);
        if (smallCapitals)
            kept->smallCapsFontPrivate()->engineForScript(script);
    }
}
