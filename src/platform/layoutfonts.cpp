#include "layoutfonts.h"

#include <private/qstringiterator_p.h>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <private/qfont_p.h>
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
    // Every run of text may take the common script, which is all some runs
    // have.
    m_scripts.set(QChar::Script_Common);
    // The contents change is told before the document's layout hears of it.
    connect(document, &QTextDocument::contentsChange, this, &LayoutFonts::changed);
    holdFont(QFont());
    changed(0, 0, document->characterCount());
}

void LayoutFonts::changed(int from, int removed, int added)
{
    Q_UNUSED(removed);
    // A document read anew (setHtml, setPlainText, clear) starts its
    // collection of formats anew.
    takeFormats(from == 0 && added >= m_document->characterCount() - 1);
    takeScripts(from, added);
}

void LayoutFonts::takeFormats(bool all)
{
    const QTextFormatCollection &formats = *QTextDocumentPrivate::get(m_document)->formatCollection();
    if (all || formats.numFormats() < m_formats)
        m_formats = 0;
    for (; m_formats < formats.numFormats(); ++m_formats) {
        const QTextFormat format = formats.format(m_formats);
        if (!format.isCharFormat())
            continue;
        const QTextCharFormat character = format.toCharFormat();
        const QFont font = character.font();
        holdFont(font);
        // A superscript or subscript is set two thirds as large.
        const QTextCharFormat::VerticalAlignment alignment = character.verticalAlignment();
        if (alignment == QTextCharFormat::AlignSuperScript || alignment == QTextCharFormat::AlignSubScript) {
            QFont scaled = font;
            if (scaled.pointSize() != -1)
                scaled.setPointSize((scaled.pointSize() * 2) / 3);
            else
                scaled.setPixelSize((scaled.pixelSize() * 2) / 3);
            holdFont(scaled);
        }
    }
}

void LayoutFonts::takeScripts(int from, int length)
{
    if (length <= 0)
        return;
    QTextCursor range(m_document);
    range.setPosition(std::min(from, m_document->characterCount() - 1));
    range.setPosition(std::min(from + length, m_document->characterCount() - 1), QTextCursor::KeepAnchor);
    const QString text = range.selectedText();
    std::bitset<QChar::ScriptCount> added;
    QStringIterator characters(text);
    while (characters.hasNext()) {
        const QChar::Script script = QChar::script(characters.next());
        // Inherited characters take the script of what they follow.
        if (script != QChar::Script_Inherited && !m_scripts.test(script))
            added.set(script);
    }
    if (added.none())
        return;
    m_scripts |= added;
    for (std::size_t i = 0; i < m_held.size(); ++i) {
        for (int script = 0; script < QChar::ScriptCount; ++script) {
            if (added.test(script))
                load(m_held[i], script, i == 0);
        }
    }
}

void LayoutFonts::holdFont(const QFont &font)
{
    if (m_known.contains(font))
        return;
    m_known.insert(font, 0);
    const QFont held(font);
    const bool first = m_held.empty();
    for (int script = 0; script < QChar::ScriptCount; ++script) {
        if (m_scripts.test(script))
            load(held, script, first);
    }
    m_held.push_back(held);
}

void LayoutFonts::load(const QFont &font, int script, bool defaultFont)
{
    const QFontPrivate *const loaded = QFontPrivate::get(font);
    loaded->engineForScript(script);
    // The layout takes the small capitals of a piece's own font, and of the
    // default font for a piece it has just shaped.
    if (defaultFont || font.capitalization() == QFont::SmallCaps)
        loaded->smallCapsFontPrivate()->engineForScript(script);
}
