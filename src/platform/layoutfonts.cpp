#include "layoutfonts.h"

#include <QFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <private/qfont_p.h>
#include <private/qfontengine_p.h>
#include <private/qtextdocument_p.h>
#include <private/qtextengine_p.h>

#include <algorithm>
#include <set>
#include <utility>

namespace {

// Lets go of a font held, as Qt's own holders do: the last holder deletes it.
void release(QFontEngine *font)
{
    if (!font->ref.deref())
        delete font;
}

// Lets go of a second hold of a collection, while another of this object's
// holds it still.
void releaseAgain(QFontEngineData *collection)
{
    collection->ref.deref();
}

// The collection of fonts by script in Qt's cache that holds the font, for
// the piece's script; none if none does.
QFontEngineData *collectionOf(const QFontEngine *font, int script)
{
    if (script <= QChar::Script_Latin)
        script = QChar::Script_Common;
    const QFontCache::EngineDataCache &collections = QFontCache::instance()->engineDataCache;
    for (auto collection = collections.cbegin(); collection != collections.cend(); ++collection) {
        if (collection.value()->engines[script] == font)
            return collection.value();
    }
    return nullptr;
}

LayoutFonts *of(const QTextDocument *document)
{
    return document ? document->findChild<LayoutFonts *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

void LayoutFonts::hold(QTextDocument *document)
{
    if (!of(document))
        new LayoutFonts(document);
}

void LayoutFonts::holdWithDefaultFont(QTextDocument *document, const QFont &font)
{
    // The formats take the font at once; the text is laid out only when the
    // document is given it.
    QTextDocumentPrivate::get(document)->setDefaultFont(font);
    if (LayoutFonts *fonts = of(document))
        fonts->takeAll();
}

int LayoutFonts::heldFonts(const QTextDocument *document)
{
    const LayoutFonts *fonts = of(document);
    if (!fonts)
        return 0;
    std::set<QFontEngine *> held;
    for (const auto &set : fonts->m_sets)
        held.insert(set.first.first.begin(), set.first.first.end());
    return int(held.size());
}

LayoutFonts::LayoutFonts(QTextDocument *document)
    : QObject(document)
    , m_document(document)
{
    // The change is told after Qt has let go of the layouts of the
    // paragraphs it touched, and before the document's layout lays them out
    // anew.
    connect(document, &QTextDocument::contentsChange, this, &LayoutFonts::changed);
    takeAll();
}

LayoutFonts::~LayoutFonts()
{
    for (const auto &set : m_sets) {
        for (QFontEngine *font : set.first.first)
            release(font);
    }
}

void LayoutFonts::changed(int from, int removed, int added)
{
    Q_UNUSED(removed);
    // The paragraphs the change touched are those from the one it starts in
    // to the one it ends in; the paragraphs they replace are as many, less
    // those the change added.
    const QTextBlock first = m_document->findBlock(from);
    QTextBlock last = m_document->findBlock(from + added);
    if (!last.isValid())
        last = m_document->lastBlock();
    const int start = first.blockNumber();
    const int now = last.blockNumber() - start + 1;
    const int before = now - (m_document->blockCount() - int(m_paragraphs.size()));
    if (start < 0 || now < 1 || before < 0 || start + before > int(m_paragraphs.size())) {
        takeAll();
        return;
    }
    // The fonts the paragraphs take now are held before those they took are
    // let go, so that a font both need is held throughout.
    std::vector<Sets::iterator> taken;
    taken.reserve(now);
    for (QTextBlock paragraph = first;; paragraph = paragraph.next()) {
        taken.push_back(take(paragraph));
        if (paragraph == last)
            break;
    }
    const auto replaced = m_paragraphs.begin() + start;
    std::for_each(replaced, replaced + before, [this](Sets::iterator set) { leave(set); });
    if (before == now) {
        std::copy(taken.begin(), taken.end(), replaced);
    } else {
        m_paragraphs.erase(replaced, replaced + before);
        m_paragraphs.insert(m_paragraphs.begin() + start, taken.begin(), taken.end());
    }
}

void LayoutFonts::takeAll()
{
    std::vector<Sets::iterator> taken;
    taken.reserve(m_document->blockCount());
    for (QTextBlock paragraph = m_document->begin(); paragraph.isValid(); paragraph = paragraph.next())
        taken.push_back(take(paragraph));
    for (const Sets::iterator set : m_paragraphs)
        leave(set);
    m_paragraphs = std::move(taken);
}

LayoutFonts::Sets::iterator LayoutFonts::take(const QTextBlock &paragraph)
{
    // The fonts are those of the paragraph as Qt lays it out next: its pieces
    // made anew from its text and formats, with what its own layout adds
    // (an input method's text and formats over it). The layout Qt shows may
    // still hold pieces made before the formats or the default font they
    // take from changed (a small-capitals piece is told apart only when the
    // pieces are made), and is left as it is until Qt lays it out anew.
    const QTextEngine &shown = *paragraph.layout()->engine();
    QTextLayout layout(paragraph);
    QTextEngine &engine = *layout.engine();
    engine.fnt = shown.fnt;
    engine.option = shown.option;
    engine.setFormats(shown.formats());
    engine.setPreeditArea(shown.preeditAreaPosition(), shown.preeditAreaText());
    engine.itemize();
    std::vector<QFontEngine *> fonts;
    std::vector<QFontEngineData *> collections;
    const QFontCache &cache = *QFontCache::instance();
    if (engine.layoutData) {
        const QScriptItemArray &pieces = engine.layoutData->items;
        fonts.reserve(2 * pieces.size());
        for (const QScriptItem &piece : pieces) {
            // Held at once: the next question may load a font and so trim the
            // cache under the answer to this one.
            for (int asked = 0; asked < 2; ++asked) {
                QFontEngine *font = engine.fontEngine(piece);
                font->ref.ref();
                fonts.push_back(font);
                // A font the cache does not hold (a box drawn for characters
                // no font has, in a size or family none has) is made anew
                // whenever the collection it is looked up in is: that is held
                // too, so that the layout looks it up there.
                if (cache.engineCacheCount.value(font) > 0)
                    continue;
                if (QFontEngineData *collection = collectionOf(font, piece.analysis.script)) {
                    collection->ref.ref();
                    collections.push_back(collection);
                }
            }
        }
    }
    // One hold for each; the others are let go while that one holds it.
    Fonts once;
    std::sort(fonts.begin(), fonts.end());
    for (QFontEngine *font : fonts) {
        if (!once.first.empty() && once.first.back() == font)
            release(font);
        else
            once.first.push_back(font);
    }
    std::sort(collections.begin(), collections.end());
    for (QFontEngineData *collection : collections) {
        if (!once.second.empty() && once.second.back() == collection)
            releaseAgain(collection);
        else
            once.second.push_back(collection);
    }
    const auto [set, made] = m_sets.try_emplace(std::move(once));
    if (made) {
        for (QFontEngineData *collection : set->first.second) {
            QFont holder{QString()};
            QFontPrivate::get(holder)->engineData = collection;
            set->second.collections.push_back(holder);
        }
    } else {
        for (QFontEngine *font : set->first.first)
            release(font);
        for (QFontEngineData *collection : set->first.second)
            releaseAgain(collection);
    }
    ++set->second.paragraphs;
    return set;
}

void LayoutFonts::leave(Sets::iterator set)
{
    Use &use = set->second;
    if (--use.paragraphs > 0 || use.unused)
        return;
    use.unused = true;
    m_unused.push_back(set);
    if (m_unused.size() == 1)
        QMetaObject::invokeMethod(this, &LayoutFonts::letGoUnused, Qt::QueuedConnection);
}

void LayoutFonts::letGoUnused()
{
    const std::vector<Sets::iterator> unused = std::exchange(m_unused, {});
    for (const Sets::iterator set : unused) {
        set->second.unused = false;
        if (set->second.paragraphs > 0)
            continue;
        for (QFontEngine *font : set->first.first)
            release(font);
        m_sets.erase(set);
    }
}
