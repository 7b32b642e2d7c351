#pragma once

#include <QFont>
#include <QHash>
#include <QObject>

#include <bitset>
#include <vector>

class QTextDocument;

// Keeps the fonts that a document's layout draws its text from loaded for as
// long as the document lives.
//
// Qt 6.4 lays a line out (QTextLine::layout_helper) remembering the font of
// the last glyph it measured (LineBreakHelper::previousGlyphFontEngine) as a
// bare pointer, while the layout moves on to the next pieces of the line; at
// a line separator (a <br>, or a line break kept by white-space) it asks that
// font for the glyph's right bearing. Meanwhile the layout lets go of that
// font: the engine of a small-capitals piece is never held by the layout at
// all, and any other one only until the next piece (a space, a picture or a
// tab in another format) takes its place in the layout's cache of one font.
// Shaping a piece in a font not loaded yet inserts it into Qt's font cache,
// and a cache of 256 fonts or more (a page of many sizes, faces and scripts
// reaches it) is trimmed right then (QFontCache::decreaseCache), deleting
// every font that only the cache holds, the remembered one among them: the
// question that follows calls into freed memory and the program dies.
//
// A font held here is held by more than the cache and is never deleted under
// a layout. Held are the fonts of every character format the document has,
// as the layout takes them (the format's font, its small capitals, its
// superscript and subscript size, and the small capitals of the default
// font, which Qt's layout takes for a piece it has just shaped), for every
// script the document's text has used: the layout asks a font for a piece's
// script, and a piece of common characters takes the script of its
// neighbours, which may lie in another format. Only what an edit brought in
// is looked at.
class LayoutFonts : public QObject
{
public:
    // Holds the fonts of the document's text and of all text it takes from
    // now on; the holding ends with the document.
    static void hold(QTextDocument *document);

private:
    explicit LayoutFonts(QTextDocument *document);

    void changed(int from, int removed, int added);
    void takeFormats(bool all);
    void takeScripts(int from, int length);
    void holdFont(const QFont &font);
    static void load(const QFont &font, int script, bool defaultFont);

    QTextDocument *m_document;
    // The formats of the document's collection looked at so far.
    int m_formats = 0;
    std::bitset<QChar::ScriptCount> m_scripts;
    QHash<QFont, int> m_known;
    // The fonts held, the default font first.
    std::vector<QFont> m_held;
};
