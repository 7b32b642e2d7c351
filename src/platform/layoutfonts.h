#pragma once

#include <QFont>
#include <QObject>

#include <map>
#include <utility>
#include <vector>

class QFontEngine;
class QFontEngineData;
class QTextBlock;
class QTextDocument;

// Keeps loaded the fonts that a document's layout draws its text from, each
// for as long as a paragraph of the document is laid out in it.
//
// Qt lays a line out (QTextLine::layout_helper) keeping the font of the piece
// it measures, and the font of the last glyph it measured, as bare pointers
// while it shapes the pieces that follow; shaping loads the fallback fonts a
// piece's characters need into a font of many faces (QFontEngineMulti::
// ensureEngineAt) while that font is in use. Qt's layout holds none of these
// fonts for long: a small-capitals piece's font is held by no one at all (the
// small capitals of a font the layout made for the piece and has let go), a
// superscript's or subscript's only until the next piece takes its place.
// Loading a font into Qt's font cache (QFontCache::insertEngine) trims the
// cache right then once it holds 256 fonts or more, of more than 8 MB (a
// page of many sizes, faces and scripts takes it there, and so do hours of
// use), deleting the fonts only the cache holds: the layout then calls into
// freed memory and the program dies.
//
// Held here is every font that Qt's own text engine of a paragraph gives for
// the paragraph's pieces (QTextEngine::fontEngine), as the layout asks for
// them: each piece's twice in a row, for a small-capitals piece gives the
// small capitals of its format's font when asked anew and those of the
// layout's default font when asked again. A font of many faces holds the
// fallback fonts loaded into it. Each is held from the moment Qt gives it,
// before the next question can trim the cache. Qt's cache finds a font that
// someone holds again rather than making another, so the layout is given
// the very font held; a font the cache does not keep (a box for characters
// that no font of that size or family has) is found again only in the
// collection of fonts by script it was looked up in, which is held with it.
//
// A paragraph's fonts are looked at whenever Qt tells of a change of its
// text, its formats, an input method's text in it or formats over it, and
// before the default font that the formats take their unset properties
// from changes (which Qt lays out at once, with no change told first); a
// table's cells are paragraphs of their own. What else a layout measures (a
// picture set in the middle of a line, the height of an empty line, a list's
// marker) it measures in a font it holds itself while it does. What a
// paragraph no longer needs, once it changes or goes, is let go when control
// is back in the event loop, where no layout is under way; the fonts the
// same edit needs are held anew before that.
class LayoutFonts : public QObject
{
    Q_OBJECT

public:
    // Holds the fonts of the document's text and of all text it takes from
    // now on; the holding ends with the document.
    static void hold(QTextDocument *document);
    // Makes the font given the one the document's formats take their unset
    // properties from, and holds the fonts its text takes in it, where
    // hold() was called; the caller then gives the document the same font
    // (QTextDocument::setDefaultFont), which lays the text out in them.
    static void holdWithDefaultFont(QTextDocument *document, const QFont &font);
    // How many fonts are held for the document's text.
    static int heldFonts(const QTextDocument *document);

    ~LayoutFonts() override;

private:
    // A paragraph's fonts, each once, in order of their address, and the
    // collections of fonts by script that hold those of them that Qt's font
    // cache does not.
    using Fonts = std::pair<std::vector<QFontEngine *>, std::vector<QFontEngineData *>>;
    struct Use
    {
        // How many paragraphs are laid out in the fonts.
        int paragraphs = 0;
        // Whether they wait to be let go.
        bool unused = false;
        // Fonts that each hold one of the collections, as a font that looks
        // its fonts up holds it.
        std::vector<QFont> collections;
    };
    // Each set of fonts held, held once however many paragraphs take it.
    using Sets = std::map<Fonts, Use>;

    explicit LayoutFonts(QTextDocument *document);

    void changed(int from, int removed, int added);
    void takeAll();
    Sets::iterator take(const QTextBlock &paragraph);
    void leave(Sets::iterator set);
    void letGoUnused();

    QTextDocument *m_document;
    Sets m_sets;
    // The fonts of each paragraph, by its number.
    std::vector<Sets::iterator> m_paragraphs;
    // The sets no paragraph takes any more.
    std::vector<Sets::iterator> m_unused;
};
