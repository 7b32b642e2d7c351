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
// Shaping a piece in a font not loaded yet inserts it into Qt's font cache
// (QFontCache::insertEngine), and a cache that holds 256 fonts or more, of
// more than 8 MB (a page of many sizes, faces and scripts takes it there),
// is trimmed right then (QFontCache::decreaseCache), deleting fonts that
// only the cache holds, the remembered one among them: the question that
// follows (getGlyphBearings) calls into freed memory and the program dies.
//
// A font held here is held by more than the cache and is never deleted under
// a layout. Held are the fonts of every character format the document has,
// as the layout takes them (the format's font, its small capitals, its
// superscript and subscript size, and the small capitals of the default
// font, which Qt's layout takes for a piece it has just shaped), for the
// scripts the layout asks them for: the layout asks a font for a piece's
// script, and a piece of common characters takes the script of its
// neighbours, which may lie in another format: each format's fonts are held
// for every script of the paragraphs it is used in. Only the paragraphs an
// edit touched are looked at.
class LayoutFonts : public QObject
{
public:
    // Holds the fonts of the document's text and of all text it takes from
    // now on; the holding ends with the document.
    static void hold(QTextDocument *document);

private:
    using Scripts = std::bitset<QChar::ScriptCount>;

    explicit LayoutFonts(QTextDocument *document);

    void changed(int from, int removed, int added);
    void takeParagraph(Scripts scripts);
    void holdFont(const QFont &font, const Scripts &scripts);

    // What is known of a format of the document's.
    struct Format
    {
        // The scripts its fonts are held for.
        Scripts scripts;
        // Whether it sets small capitals; unknown while -1.
        int smallCapitals = -1;
    };

    QTextDocument *m_document;
    // The document's formats, by their index.
    std::vector<Format> m_formats;
    // The formats of the paragraph being looked at.
    std::vector<int> m_paragraph;
    // The fonts held, and the scripts each is held for.
    QHash<QFont, Scripts> m_held;
};
