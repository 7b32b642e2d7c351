#include "stylednesting.h"

#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <numeric>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// What of an element decides where Qt's reading of HTML puts what follows it.
enum class Kind {
    Other,
    Paragraph,
    ListItem,
    Cell,
    Row,
    // A table's head, body or foot.
    TablePart,
    Caption,
    Table,
    DefinitionList,
    Definition,
    Body,
    Head,
    // Its text keeps its spaces and line ends.
    Preformatted,
    // It ends a line within a paragraph.
    LineBreak,
};

struct ElementInfo
{
    Kind kind = Kind::Other;
    // Qt reads it as a block of its own: a new paragraph closes the inline
    // elements up to one.
    bool block = false;
    // Its text starts and ends a line. A table's and its cells' lines are
    // those of its frame; a row ends one.
    bool breaks = false;
    // Qt shows nothing of it nor of what lies in it, but for the table Qt
    // gives a cell or row written without one.
    bool hidden = false;
    // It holds nothing: it ends where it starts.
    bool empty = false;
    // HTML has it hold nothing, but Qt's reading of HTML, unless its tag is
    // closed by '/', takes it to hold what follows, hidden: every word after
    // it up to the end of what it lies in.
    bool heldOpenByQt = false;
    // Qt's reading of HTML knows no element of its name.
    bool unknown = false;
};

// The elements Qt's reading of HTML knows, by name in order, and what of
// each decides where it puts what follows.
struct KnownElement
{
    const char *name;
    ElementInfo info;
};

constexpr ElementInfo Inline{};
constexpr ElementInfo Block{Kind::Other, true, true, false, false};
constexpr ElementInfo Hidden{Kind::Other, false, false, true, false};

constexpr KnownElement KnownElements[] = {
    {"a", Inline},
    {"address", Inline},
    {"b", Inline},
    {"big", Inline},
    {"blockquote", Block},
    {"body", {Kind::Body, true, true, false, false}},
    {"br", {Kind::LineBreak, false, false, false, true}},
    {"caption", {Kind::Caption, true, true, false, false}},
    {"center", Block},
    {"cite", Inline},
    {"code", Inline},
    {"dd", {Kind::Definition, true, true, false, false}},
    {"dfn", Inline},
    {"div", Block},
    {"dl", {Kind::DefinitionList, true, true, false, false}},
    {"dt", {Kind::Definition, true, true, false, false}},
    {"em", Inline},
    {"font", Inline},
    {"h1", Block},
    {"h2", Block},
    {"h3", Block},
    {"h4", Block},
    {"h5", Block},
    {"h6", Block},
    {"head", {Kind::Head, false, false, true, false}},
    {"hr", {Kind::Other, true, true, false, true}},
    {"html", Inline},
    {"i", Inline},
    {"img", {Kind::Other, false, false, false, true}},
    {"kbd", Inline},
    {"li", {Kind::ListItem, true, true, false, false}},
    {"link", {Kind::Other, false, false, true, true, true}},
    {"meta", {Kind::Other, false, false, true, true}},
    {"nobr", Inline},
    {"ol", Block},
    {"p", {Kind::Paragraph, true, true, false, false}},
    {"pre", {Kind::Preformatted, true, true, false, false}},
    {"qt", {Kind::Body, true, true, false, false}},
    {"s", Inline},
    {"samp", Inline},
    {"script", Hidden},
    {"small", Inline},
    {"span", Inline},
    {"strong", Inline},
    {"style", Hidden},
    {"sub", Inline},
    {"sup", Inline},
    {"table", {Kind::Table, false, false, false, false}},
    {"tbody", {Kind::TablePart, false, false, false, false}},
    {"td", {Kind::Cell, true, true, false, false}},
    {"tfoot", {Kind::TablePart, false, false, false, false}},
    {"th", {Kind::Cell, true, true, false, false}},
    {"thead", {Kind::TablePart, false, false, false, false}},
    {"title", Hidden},
    {"tr", {Kind::Row, false, true, false, false}},
    {"tt", Inline},
    {"u", Inline},
    {"ul", Block},
    {"var", Inline},
};

constexpr int KnownCount = int(std::size(KnownElements));

constexpr bool before(const char *a, const char *b)
{
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return static_cast<unsigned char>(*a) < static_cast<unsigned char>(*b);
}

static_assert(std::is_sorted(std::begin(KnownElements), std::end(KnownElements),
                             [](const KnownElement &a, const KnownElement &b) { return before(a.name, b.name); }));

// Where the element of the name lies among the known ones.
constexpr int knownId(const char *name)
{
    for (int id = 0; id < KnownCount; ++id) {
        if (!before(KnownElements[id].name, name) && !before(name, KnownElements[id].name))
            return id;
    }
    return -1;
}

constexpr int TableId = knownId("table");
constexpr int RowId = knownId("tr");
constexpr int CellId = knownId("td");
constexpr int DivisionId = knownId("div");
constexpr int OrderedListId = knownId("ol");
constexpr int ListId = knownId("ul");
constexpr int RuleId = knownId("hr");
constexpr int ImageId = knownId("img");
constexpr int LineBreakId = knownId("br");
constexpr int MetaId = knownId("meta");
constexpr int StyleId = knownId("style");
constexpr int HeaderCellId = knownId("th");
constexpr int FirstHeadingId = knownId("h1");
constexpr int LastHeadingId = knownId("h6");
static_assert(TableId >= 0 && RowId >= 0 && CellId >= 0 && DivisionId >= 0 && OrderedListId >= 0 && ListId >= 0
              && RuleId >= 0 && ImageId >= 0 && LineBreakId >= 0 && MetaId >= 0 && StyleId >= 0 && HeaderCellId >= 0
              && FirstHeadingId >= 0
              && LastHeadingId - FirstHeadingId == 5);

// The known element of the name, in lower case, or -1.
int knownIdOf(QStringView name)
{
    const auto found = std::lower_bound(std::begin(KnownElements), std::end(KnownElements), name,
                                        [](const KnownElement &each, QStringView name) {
                                            return QLatin1StringView(each.name) < name;
                                        });
    if (found == std::end(KnownElements) || QLatin1StringView(found->name) != name)
        return -1;
    return int(found - std::begin(KnownElements));
}

ElementInfo infoOf(int id)
{
    if (id >= 0 && id < KnownCount)
        return KnownElements[id].info;
    ElementInfo unknown;
    unknown.unknown = true;
    return unknown;
}

// Whether Qt puts an element of the kind into one of the other kind, or
// closes that one first.
bool allowedIn(Kind kind, Kind in)
{
    switch (kind) {
    case Kind::Definition:
        return in == Kind::DefinitionList;
    case Kind::Row:
        return in == Kind::Table || in == Kind::TablePart;
    case Kind::Cell:
        return in == Kind::Row;
    case Kind::TablePart:
    case Kind::Caption:
        return in == Kind::Table;
    case Kind::Body:
        return in != Kind::Head;
    default:
        return true;
    }
}

// The characters Qt's reading of HTML reads for the named entities it knows.
struct NamedEntity
{
    const char *name;
    char16_t character;
};

constexpr NamedEntity NamedEntities[] = {
    {"AElig", 0x00c6}, {"AMP", 0x0026}, {"Aacute", 0x00c1}, {"Acirc", 0x00c2}, {"Agrave", 0x00c0}, {"Alpha", 0x0391},
    {"Aring", 0x00c5}, {"Atilde", 0x00c3}, {"Auml", 0x00c4}, {"Beta", 0x0392}, {"Ccedil", 0x00c7}, {"Chi", 0x03a7},
    {"Dagger", 0x2021}, {"Delta", 0x0394}, {"ETH", 0x00d0}, {"Eacute", 0x00c9}, {"Ecirc", 0x00ca}, {"Egrave", 0x00c8},
    {"Epsilon", 0x0395}, {"Eta", 0x0397}, {"Euml", 0x00cb}, {"GT", 0x003e}, {"Gamma", 0x0393}, {"Iacute", 0x00cd},
    {"Icirc", 0x00ce}, {"Igrave", 0x00cc}, {"Iota", 0x0399}, {"Iuml", 0x00cf}, {"Kappa", 0x039a}, {"LT", 0x003c},
    {"Lambda", 0x039b}, {"Mu", 0x039c}, {"Ntilde", 0x00d1}, {"Nu", 0x039d}, {"OElig", 0x0152}, {"Oacute", 0x00d3},
    {"Ocirc", 0x00d4}, {"Ograve", 0x00d2}, {"Omega", 0x03a9}, {"Omicron", 0x039f}, {"Oslash", 0x00d8},
    {"Otilde", 0x00d5}, {"Ouml", 0x00d6}, {"Phi", 0x03a6}, {"Pi", 0x03a0}, {"Prime", 0x2033}, {"Psi", 0x03a8},
    {"QUOT", 0x0022}, {"Rho", 0x03a1}, {"Scaron", 0x0160}, {"Sigma", 0x03a3}, {"THORN", 0x00de}, {"Tau", 0x03a4},
    {"Theta", 0x0398}, {"Uacute", 0x00da}, {"Ucirc", 0x00db}, {"Ugrave", 0x00d9}, {"Upsilon", 0x03a5},
    {"Uuml", 0x00dc}, {"Xi", 0x039e}, {"Yacute", 0x00dd}, {"Yuml", 0x0178}, {"Zeta", 0x0396}, {"aacute", 0x00e1},
    {"acirc", 0x00e2}, {"acute", 0x00b4}, {"aelig", 0x00e6}, {"agrave", 0x00e0}, {"alefsym", 0x2135},
    {"alpha", 0x03b1}, {"amp", 0x0026}, {"and", 0x22a5}, {"ang", 0x2220}, {"apos", 0x0027}, {"aring", 0x00e5},
    {"asymp", 0x2248}, {"atilde", 0x00e3}, {"auml", 0x00e4}, {"bdquo", 0x201e}, {"beta", 0x03b2}, {"brvbar", 0x00a6},
    {"bull", 0x2022}, {"cap", 0x2229}, {"ccedil", 0x00e7}, {"cedil", 0x00b8}, {"cent", 0x00a2}, {"chi", 0x03c7},
    {"circ", 0x02c6}, {"clubs", 0x2663}, {"cong", 0x2245}, {"copy", 0x00a9}, {"crarr", 0x21b5}, {"cup", 0x222a},
    {"curren", 0x00a4}, {"dArr", 0x21d3}, {"dagger", 0x2020}, {"darr", 0x2193}, {"deg", 0x00b0}, {"delta", 0x03b4},
    {"diams", 0x2666}, {"divide", 0x00f7}, {"eacute", 0x00e9}, {"ecirc", 0x00ea}, {"egrave", 0x00e8},
    {"empty", 0x2205}, {"emsp", 0x0020}, {"ensp", 0x0020}, {"epsilon", 0x03b5}, {"equiv", 0x2261}, {"eta", 0x03b7},
    {"eth", 0x00f0}, {"euml", 0x00eb}, {"euro", 0x20ac}, {"exist", 0x2203}, {"fnof", 0x0192}, {"forall", 0x2200},
    {"frac12", 0x00bd}, {"frac14", 0x00bc}, {"frac34", 0x00be}, {"frasl", 0x2044}, {"gamma", 0x03b3}, {"ge", 0x2265},
    {"gt", 0x003e}, {"hArr", 0x21d4}, {"harr", 0x2194}, {"hearts", 0x2665}, {"hellip", 0x2026}, {"iacute", 0x00ed},
    {"icirc", 0x00ee}, {"iexcl", 0x00a1}, {"igrave", 0x00ec}, {"image", 0x2111}, {"infin", 0x221e}, {"int", 0x222b},
    {"iota", 0x03b9}, {"iquest", 0x00bf}, {"isin", 0x2208}, {"iuml", 0x00ef}, {"kappa", 0x03ba}, {"lArr", 0x21d0},
    {"lambda", 0x03bb}, {"lang", 0x2329}, {"laquo", 0x00ab}, {"larr", 0x2190}, {"lceil", 0x2308}, {"ldquo", 0x201c},
    {"le", 0x2264}, {"lfloor", 0x230a}, {"lowast", 0x2217}, {"loz", 0x25ca}, {"lrm", 0x200e}, {"lsaquo", 0x2039},
    {"lsquo", 0x2018}, {"lt", 0x003c}, {"macr", 0x00af}, {"mdash", 0x2014}, {"micro", 0x00b5}, {"middot", 0x00b7},
    {"minus", 0x2212}, {"mu", 0x03bc}, {"nabla", 0x2207}, {"nbsp", 0x00a0}, {"ndash", 0x2013}, {"ne", 0x2260},
    {"ni", 0x220b}, {"not", 0x00ac}, {"notin", 0x2209}, {"nsub", 0x2284}, {"ntilde", 0x00f1}, {"nu", 0x03bd},
    {"oacute", 0x00f3}, {"ocirc", 0x00f4}, {"oelig", 0x0153}, {"ograve", 0x00f2}, {"oline", 0x203e},
    {"omega", 0x03c9}, {"omicron", 0x03bf}, {"oplus", 0x2295}, {"or", 0x22a6}, {"ordf", 0x00aa}, {"ordm", 0x00ba},
    {"oslash", 0x00f8}, {"otilde", 0x00f5}, {"otimes", 0x2297}, {"ouml", 0x00f6}, {"para", 0x00b6}, {"part", 0x2202},
    {"percnt", 0x0025}, {"permil", 0x2030}, {"perp", 0x22a5}, {"phi", 0x03c6}, {"pi", 0x03c0}, {"piv", 0x03d6},
    {"plusmn", 0x00b1}, {"pound", 0x00a3}, {"prime", 0x2032}, {"prod", 0x220f}, {"prop", 0x221d}, {"psi", 0x03c8},
    {"quot", 0x0022}, {"rArr", 0x21d2}, {"radic", 0x221a}, {"rang", 0x232a}, {"raquo", 0x00bb}, {"rarr", 0x2192},
    {"rceil", 0x2309}, {"rdquo", 0x201d}, {"real", 0x211c}, {"reg", 0x00ae}, {"rfloor", 0x230b}, {"rho", 0x03c1},
    {"rlm", 0x200f}, {"rsaquo", 0x203a}, {"rsquo", 0x2019}, {"sbquo", 0x201a}, {"scaron", 0x0161}, {"sdot", 0x22c5},
    {"sect", 0x00a7}, {"shy", 0x00ad}, {"sigma", 0x03c3}, {"sigmaf", 0x03c2}, {"sim", 0x223c}, {"spades", 0x2660},
    {"sub", 0x2282}, {"sube", 0x2286}, {"sum", 0x2211}, {"sup", 0x2283}, {"sup1", 0x00b9}, {"sup2", 0x00b2},
    {"sup3", 0x00b3}, {"supe", 0x2287}, {"szlig", 0x00df}, {"tau", 0x03c4}, {"there4", 0x2234}, {"theta", 0x03b8},
    {"thetasym", 0x03d1}, {"thinsp", 0x0020}, {"thorn", 0x00fe}, {"tilde", 0x02dc}, {"times", 0x00d7},
    {"trade", 0x2122}, {"uArr", 0x21d1}, {"uacute", 0x00fa}, {"uarr", 0x2191}, {"ucirc", 0x00fb}, {"ugrave", 0x00f9},
    {"uml", 0x00a8}, {"upsih", 0x03d2}, {"upsilon", 0x03c5}, {"uuml", 0x00fc}, {"weierp", 0x2118}, {"xi", 0x03be},
    {"yacute", 0x00fd}, {"yen", 0x00a5}, {"yuml", 0x00ff}, {"zeta", 0x03b6}, {"zwj", 0x200d}, {"zwnj", 0x200c},
};

// What Qt's reading takes numbered entities from 0x80 to 0x9f for: the
// characters Windows' Latin-1 code page puts there.
constexpr char16_t WindowsLatin1[] = {
    0x20ac, 0x0081, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008d, 0x017d, 0x008f, 0x0090, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022,
    0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0x009d, 0x017e, 0x0178,
};

// What an entity reads as: one or two UTF-16 units, or nothing where Qt
// reads no entity. Kept by value, so that reading one allocates nothing.
struct EntityText
{
    char16_t units[2] = {};
    qsizetype size = 0;
    bool read = false;

    QStringView view() const { return QStringView(units, size); }
};

// The text of the entity named (without its '&' and ';') as Qt's reading
// of HTML reads it, if Qt reads an entity there.
EntityText entityText(QStringView entity)
{
    EntityText text;
    const auto named = std::lower_bound(std::begin(NamedEntities), std::end(NamedEntities), entity,
                                        [](const NamedEntity &each, QStringView name) {
                                            return QLatin1StringView(each.name) < name;
                                        });
    if (named != std::end(NamedEntities) && QLatin1StringView(named->name) == entity) {
        text.units[0] = named->character;
        text.size = 1;
        text.read = true;
        return text;
    }
    if (entity.size() < 2 || entity.front() != u'#')
        return text;
    QStringView number = entity.sliced(1);
    int base = 10;
    if (number.front().toLower() == u'x') {
        number = number.sliced(1);
        base = 16;
    }
    // Read as Qt reads it, so that a sign or a "0x" is taken as it takes them.
    bool read = false;
    uint code = number.toUInt(&read, base);
    if (!read)
        return text;
    if (code >= 0x80 && code < 0x80 + std::size(WindowsLatin1))
        code = WindowsLatin1[code - 0x80];
    const auto units = QChar::fromUcs4(code);
    text.units[0] = units.chars[0];
    text.units[1] = units.chars[1];
    text.size = units.size();
    text.read = true;
    return text;
}

// What an entity after a '&' at `at` reads as where Qt reads it: the entity
// named or numbered, of at most eight characters up to a ';' (or the end of
// the text), `at` then past it; else nothing, and what follows the '&' is
// read as it is.
EntityText entityAt(QStringView text, qsizetype &at)
{
    const qsizetype start = at;
    qsizetype end = start;
    bool ended = false;
    while (end < text.size() && !ended) {
        const QChar c = text[end++];
        if (c.isSpace() || end - start > 9)
            return {};
        ended = c == u';';
    }
    const qsizetype length = end - start - (ended ? 1 : 0);
    if (length == 0)
        return {};
    const EntityText read = entityText(text.sliced(start, length));
    if (read.read)
        at = end;
    return read;
}

// The text with its entities read as Qt's reading reads those of the text
// of an element.
QString withEntitiesRead(QStringView text)
{
    QString read;
    read.reserve(text.size());
    for (qsizetype at = 0; at < text.size();) {
        const QChar c = text[at++];
        const EntityText entity = c == u'&' ? entityAt(text, at) : EntityText();
        if (entity.read)
            read += entity.view();
        else
            read += c;
    }
    return read;
}

// CSS in lower case without its comments, each a space, and with its strings
// empty: what they hold, escapes too, names no element or property, nor
// a value of white-space Qt's reading knows. A string not ended on its line
// is taken for an escape: where Qt's reading ends it, the scan cannot tell.
QString withoutStrings(QStringView css)
{
    QString kept;
    kept.reserve(css.size());
    for (qsizetype at = 0; at < css.size();) {
        const QChar c = css[at++];
        if (c == u'/' && at < css.size() && css[at] == u'*') {
            const qsizetype end = css.indexOf(u"*/", at + 1);
            at = end < 0 ? css.size() : end + 2;
            kept += u' ';
        } else if (c == u'"' || c == u'\'') {
            while (at < css.size() && css[at] != c && css[at] != u'\n')
                at += css[at] == u'\\' ? 2 : 1;
            kept += c;
            kept += at < css.size() && css[at] == c ? c : QChar(u'\\');
            ++at;
        } else {
            kept += c.toLower();
        }
    }
    return kept;
}

// What of its white space Qt's reading may keep of text: nothing, as of
// text without styles; its line ends, its spaces collapsing; or its spaces
// and line ends. Each keeps what the one before it keeps.
enum class Kept { Nothing, LineEnds, Spaces };

// What declarations of CSS, as withoutStrings leaves them, may have the text
// they style keep: its spaces and line ends, for a white-space of pre or
// pre-wrap or one the scan cannot tell (written with an escape, or a value
// it does not know); its line ends, for pre-line, which Qt's reading keeps
// even where it drops spaces (at a paragraph's start, after a table or a
// line break); nothing, for normal and nowrap, which collapse both as text
// without styles does.
Kept keptBy(QStringView css)
{
    if (css.contains(u'\\'))
        return Kept::Spaces;
    Kept kept = Kept::Nothing;
    const QStringView property(u"white-space");
    for (qsizetype found = css.indexOf(property); found >= 0; found = css.indexOf(property, found + 1)) {
        qsizetype at = found + property.size();
        const auto skipSpace = [&] {
            while (at < css.size() && css[at].isSpace())
                ++at;
        };
        skipSpace();
        if (at >= css.size() || css[at] != u':')
            return Kept::Spaces;
        ++at;
        skipSpace();
        const qsizetype start = at;
        while (at < css.size() && (css[at].isLetter() || css[at] == u'-'))
            ++at;
        const QStringView value = css.sliced(start, at - start);
        skipSpace();
        const bool ends = at >= css.size() || css[at] == u';' || css[at] == u'}' || css[at] == u'!';
        if (ends && value == u"pre-line")
            kept = Kept::LineEnds;
        else if (!ends || (value != u"normal" && value != u"nowrap"))
            return Kept::Spaces;
    }
    return kept;
}

// The most columns Qt's reading lets a cell span.
constexpr int MaxColumnSpan = 20480;

// Whether a tag of an element that HTML has hold nothing but Qt's reading
// holds open (heldOpenByQt) is read as Qt reads it, or as the HTML handed to
// Qt will be once such tags are ended.
enum class HeldOpen { AsQtReads, Ended };

// How the Qt the program runs on ends paragraphs where its reading of HTML
// leaves elements: Qt's versions differ, so it is found out once by reading
// two small pieces of HTML with that Qt.
//
// Leaving a block (a paragraph, cell, list) has the text of the next element
// Qt reads outside blocks begin a paragraph. Some versions (6.4) forget that
// a block was left as soon as they leave another element, so that after an
// empty table, which ends no paragraph, text goes on in the paragraph before
// it; others (6.8) keep it until the text of an element has begun that
// paragraph. Some versions (6.4) keep it on after that paragraph began, so
// that the text of each element within that element begins one too; others
// (6.8) spend it on that paragraph.
struct QtParagraphs
{
    // Leaving a block is kept past the elements left after it, up to text.
    bool keptPastElements = false;
    // Leaving a block begins only one paragraph.
    bool spentOnParagraph = false;
};

// Whether Qt's reading of the HTML shows the words "alpha" and "beta" in
// paragraphs of their own.
bool inParagraphsOfTheirOwn(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    const QTextCursor alpha = document.find(QStringLiteral("alpha"));
    const QTextCursor beta = document.find(QStringLiteral("beta"));
    return !alpha.isNull() && !beta.isNull() && alpha.block() != beta.block();
}

const QtParagraphs &qtParagraphs()
{
    static const QtParagraphs paragraphs{
        inParagraphsOfTheirOwn(QStringLiteral("<p>alpha</p><b><table></table>beta")),
        !inParagraphsOfTheirOwn(QStringLiteral("<p>a</p><b>alpha<i>beta")),
    };
    return paragraphs;
}

// Reads HTML where and as Qt's reading of HTML reads it, keeping only the
// elements that hold the place being read, each once: every step costs the
// same whatever the depth, so the scan is linear in the text's length.
class HtmlScan
{
public:
    HtmlScan(QStringView html, bool keepText, HeldOpen heldOpen = HeldOpen::Ended, QStringView defaultStyleSheet = {})
        : m_html(html)
        , m_keepText(keepText)
        , m_heldOpen(heldOpen)
        , m_qtParagraphs(keepText ? qtParagraphs() : QtParagraphs())
        , m_spanBudget(16 * html.size() + 4096)
        , m_goingBackBudget(html.size())
    {
        if (m_keepText) {
            m_text.reserve(m_html.size() / 2);
            // Qt's reading keeps the spaces of all the text, wherever in
            // the HTML the meta element of Qt's own rich text names it: the
            // scan keeps them wherever the name is written.
            m_allKeep = m_html.contains(u"qrichtext");
            addStyleSheet(defaultStyleSheet);
        }
        while (m_at < m_html.size()) {
            const QChar c = m_html[m_at];
            if (c == u'<') {
                m_tagStart = m_at++;
                readTag();
            } else if (c == u'&') {
                ++m_at;
                const EntityText entity = readEntity();
                takeText(entity.read ? entity.view() : QStringView(u"&"));
            } else {
                // The text up to the next tag or entity is taken at once.
                qsizetype end = m_at + 1;
                while (end < m_html.size() && m_html[end] != u'<' && m_html[end] != u'&')
                    ++end;
                takeText(m_html.sliced(m_at, end - m_at));
                m_at = end;
            }
        }
        flushSpace();
        // The tables the HTML leaves open end with it.
        if (m_keepText) {
            popTo(0);
            closeRun();
        }
    }

    int deepest() const { return m_deepest; }

    // The text Qt's reading shows, as plain text: its entities read, its
    // spaces as Qt keeps them, each paragraph, cell and line break ended or
    // separated by a line feed.
    QString plainText() const;

private:
    // The text with its marks in the order of Qt's document.
    QString inDocumentOrder() const;

public:

    // The HTML with every tag that Qt's reading would hold open closed by
    // '/', which Qt reads as a tag that ends where it starts; nothing else of
    // it changes.
    QString ended() const
    {
        if (m_unended.empty())
            return m_html.toString();
        QString html;
        html.reserve(m_html.size() + qsizetype(m_unended.size()));
        qsizetype from = 0;
        for (const qsizetype end : m_unended) {
            html += m_html.sliced(from, end - from);
            html += u'/';
            from = end;
        }
        html += m_html.sliced(from);
        return html;
    }

private:
    struct Open
    {
        // Which element: a known one's place in KnownElements, or a name
        // the scan met first then.
        int id;
        ElementInfo info;
        // Qt shows nothing of it: it hides what it lies in or is hidden.
        bool hidden;
        // Where on the stack the nearest block at or below this one lies:
        // an element Qt shows as a block.
        int block;
        // Qt shows it inline: it is no block, table, row or table part, nor
        // hidden. The table and row Qt gives a cell are inline.
        bool inlineShown;
        // Of a shown table: its table in m_tables. Of a row: its table's,
        // if shown, and which row of it it is.
        int table = -1;
        int row = -1;
        // An element lies in it, which Qt's reading needs to end a division
        // with a paragraph.
        bool holdsElements = false;
        // What Qt's reading may keep of its text's white space: all of it
        // where it is preformatted, or what a style or style sheet may have
        // it keep, or what the element it lies in keeps. A block that keeps
        // its spaces is preformatted text's, whose line ends Qt's reading
        // drops at its start and end.
        Kept keeps = Kept::Nothing;
        bool preformatted = false;
    };

    // What the text read into one place of Qt's document holds, in order: a
    // piece of m_text, the text of another place that goes on from this one,
    // or a table.
    struct Item
    {
        enum class Kind { Text, Place, Table, CellEnd } kind;
        qsizetype from = 0;
        qsizetype to = 0;
        int id = -1;
    };

    // A place in Qt's document that its reading of HTML reads text into, from
    // where it puts its cursor till it moves it: the document's end, a cell's
    // start or end, or else where the cursor was. Text goes in before the
    // tables begun there (Qt puts its cursor back before each table it
    // begins), which follow in the order opposite to their start tags'.
    struct Place
    {
        std::vector<Item> text;
        std::vector<Item> tables;
        // The table whose cell it lies in, and how far its cells had been
        // passed over then (a number of moves in the table's moves), -1 for
        // the document's end; whether at the cell's start.
        int table = -1;
        qsizetype moves = 0;
        bool atStart = false;
        // The place read into before, which this one goes on from where the
        // cell is none of the table's.
        int before = -1;
    };

    // A table Qt's reading of HTML shows: as many rows as it has, as many
    // columns as its widest row has cells (its cells' spans aside), the
    // moves of its reading from cell to cell, and the places read into it.
    struct Table
    {
        // A cell that spans more than one row or column: its row, which of
        // the row's cells it is, and its spans.
        struct Spanning
        {
            qint64 row;
            int cell;
            qint64 rows;
            qint64 columns;
        };
        std::vector<int> cellsInRow;
        std::vector<Spanning> spanning;
        std::vector<char> moves;
        std::vector<int> places;
        // Once it has ended: whether Qt's reading gives it cells, and the
        // places in each cell, of those put at its start from the last.
        bool framed = false;
        std::map<qint64, std::pair<std::vector<int>, std::vector<int>>> cells;
    };
    static constexpr char NextCell = 'c';
    static constexpr char NextRow = 'r';

    bool at(QChar c, qsizetype ahead = 0) const
    {
        return m_at + ahead < m_html.size() && m_html[m_at + ahead] == c;
    }

    // Qt passes over spaces other than a paragraph separator.
    void skipSpace()
    {
        while (m_at < m_html.size() && m_html[m_at].isSpace() && m_html[m_at] != QChar::ParagraphSeparator)
            ++m_at;
    }

    void skipPast(QChar c)
    {
        while (m_at < m_html.size() && m_html[m_at++] != c) {
        }
    }

    // What an entity after a '&' reads as where Qt reads it: the entity
    // named or numbered, of at most eight characters up to a ';' (or the
    // end of the HTML); else nothing, and what follows the '&' is read as
    // it is.
    EntityText readEntity() { return entityAt(m_html, m_at); }

    // A name or value, quoted or not, into m_word with its entities read
    // where Qt reads them when it is kept. No entity Qt reads holds a
    // character that ends a word, so a word ends in the same place either
    // way.
    void readWord(bool keep)
    {
        m_word.resize(0);
        const auto take = [&](QChar c, bool entities) {
            if (!keep)
                return;
            if (entities && c == u'&') {
                const EntityText entity = readEntity();
                if (entity.read)
                    m_word += entity.view();
                else
                    m_word += u'&';
            } else {
                m_word += c;
            }
        };
        if (at(u'"')) {
            ++m_at;
            while (m_at < m_html.size()) {
                const QChar c = m_html[m_at++];
                if (c == u'"')
                    break;
                take(c, true);
            }
        } else if (at(u'\'')) {
            ++m_at;
            while (m_at < m_html.size()) {
                const QChar c = m_html[m_at++];
                // Qt takes a quote after a backslash as part of the value.
                if (c == u'\'' && m_html[m_at - 2] != u'\\')
                    break;
                take(c, false);
            }
        } else {
            while (m_at < m_html.size()) {
                const QChar c = m_html[m_at];
                if (c == u'>' || (c == u'/' && at(u'>', 1)) || c == u'<' || c == u'=' || c.isSpace())
                    break;
                ++m_at;
                take(c, true);
            }
        }
    }

    // The element named by m_word, which is in lower case: a known one's
    // place in KnownElements, or else the name's own number, given the
    // first time the name is met.
    int idOfWord()
    {
        const int known = knownIdOf(m_word);
        if (known >= 0)
            return known;
        const auto found = m_names.constFind(m_word);
        if (found != m_names.cend())
            return *found;
        const int id = KnownCount + int(m_names.size());
        m_names.insert(m_word, id);
        return id;
    }

    int openOf(int id) const { return id < int(m_open.size()) ? m_open[std::size_t(id)] : 0; }

    // What the rules of the style sheets read so far that name the element
    // may have its text keep.
    Kept sheetKeeps(int id) const
    {
        return id < int(m_sheetKeeps.size()) ? m_sheetKeeps[std::size_t(id)] : Kept::Nothing;
    }

    // As many more open elements of the id (or fewer) as the change are
    // named by the rules that name it.
    void countNamed(int id, int change)
    {
        const Kept kept = sheetKeeps(id);
        if (kept != Kept::Nothing)
            m_openNamed[std::size_t(kept)] += change;
    }

    // Lowers the case of m_word's letters where it has any in upper case.
    void lowerWord()
    {
        for (const QChar c : std::as_const(m_word)) {
            if (c.unicode() >= 0x80 || (c >= u'A' && c <= u'Z')) {
                m_word = std::move(m_word).toLower();
                return;
            }
        }
    }

    // Reads what follows a '<'.
    void readTag()
    {
        skipSpace();
        if (at(u'!')) {
            ++m_at;
            if (at(u'-') && at(u'-', 1)) {
                const qsizetype end = m_html.indexOf(u"-->", m_at + 2);
                m_at = end >= 0 ? end + 3 : m_html.size();
            } else {
                skipPast(u'>');
            }
            return;
        }
        if (at(u'/')) {
            ++m_at;
            readWord(true);
            lowerWord();
            const QStringView trimmed = QStringView(m_word).trimmed();
            if (trimmed.size() != m_word.size())
                m_word = trimmed.toString();
            const int id = m_word.isEmpty() ? -1 : idOfWord();
            skipPast(u'>');
            close(id);
            return;
        }
        readWord(true);
        lowerWord();
        const int id = m_word.isEmpty() ? -1 : idOfWord();
        m_tagKeeps = Kept::Nothing;
        m_tagRowSpan = 1;
        m_tagColumnSpan = 1;
        if (m_at < m_html.size() && m_html[m_at].isSpace())
            readAttributes(id);
        bool closed = false;
        while (m_at < m_html.size() && m_html[m_at] != u'>') {
            closed = closed || m_html[m_at] == u'/';
            ++m_at;
        }
        const qsizetype end = m_at++;
        open(id, closed, end);
    }

    // Reads the attributes as Qt's reading does, up to one it reads no name
    // of, taking in where the text is kept those that decide how the text
    // is laid out: a style that keeps its spaces or line ends, a cell's
    // spans.
    void readAttributes(int id)
    {
        enum class Taken { Nothing, Style, RowSpan, ColumnSpan, MetaName, MetaContent };
        bool namesRichText = false;
        while (m_at < m_html.size()) {
            skipSpace();
            if (at(u'>') || at(u'/'))
                return;
            readWord(true);
            if (m_word.isEmpty())
                return;
            Taken taken = Taken::Nothing;
            if (m_keepText) {
                lowerWord();
                const bool cell = id == CellId || id == HeaderCellId;
                if (m_word == u"style")
                    taken = Taken::Style;
                else if (cell && m_word == u"rowspan")
                    taken = Taken::RowSpan;
                else if (cell && m_word == u"colspan")
                    taken = Taken::ColumnSpan;
                else if (id == MetaId && m_word == u"name")
                    taken = Taken::MetaName;
                else if (id == MetaId && m_word == u"content")
                    taken = Taken::MetaContent;
            }
            skipSpace();
            if (at(u'=')) {
                ++m_at;
                skipSpace();
                readWord(taken != Taken::Nothing);
            } else {
                m_word = QStringLiteral("1");
            }
            bool read = false;
            switch (taken) {
            case Taken::Nothing:
                break;
            case Taken::Style:
                m_tagKeeps = std::max(m_tagKeeps, keptBy(withoutStrings(m_word)));
                break;
            case Taken::RowSpan: {
                const int span = QStringView(m_word).toInt(&read);
                if (read)
                    m_tagRowSpan = std::max(1, span);
                break;
            }
            case Taken::ColumnSpan: {
                const int span = QStringView(m_word).toInt(&read);
                if (read)
                    m_tagColumnSpan = std::clamp(span, 1, MaxColumnSpan);
                break;
            }
            case Taken::MetaName:
                namesRichText = namesRichText || m_word == u"qrichtext";
                break;
            case Taken::MetaContent:
                // Qt's reading takes the HTML for its own rich text, all of
                // it: the scan does where nothing came before.
                if (namesRichText && m_word == u"1" && m_text.isEmpty() && m_places.size() == 1)
                    m_richText = true;
                break;
            }
        }
    }

    // A style sheet Qt's reading applies to the elements that follow: those
    // whose name its rules that may keep spaces or line ends (see keptBy)
    // name keep what the rules keep of their text, or all elements, for
    // rules that name none or that the scan cannot read. A rule may apply to
    // fewer (those of a class, or within another element), never to more;
    // nor does the scan take a rule back that another rule or a style
    // overrides: text whose spaces or line ends Qt's reading may keep is
    // read keeping them.
    void addStyleSheet(QStringView sheet)
    {
        if (sheet.isEmpty())
            return;
        const QString css = withoutStrings(withEntitiesRead(sheet));
        // An escape may write any name.
        if (css.contains(u'\\')) {
            m_sheetKeepsAll = Kept::Spaces;
            return;
        }
        const QStringView text(css);
        for (qsizetype at = 0; at < text.size();) {
            // A rule's selectors, or an at-rule, up to its block.
            const qsizetype start = at;
            while (at < text.size() && text[at] != u'{' && text[at] != u';' && text[at] != u'}')
                ++at;
            if (at >= text.size())
                break;
            if (text[at] != u'{') {
                ++at;
                continue;
            }
            const QStringView selectors = text.sliced(start, at - start).trimmed();
            const qsizetype blockStart = ++at;
            // The rules of an at-rule's block (a medium's) are read as rules.
            if (selectors.startsWith(u'@'))
                continue;
            int depth = 1;
            for (; at < text.size() && depth > 0; ++at)
                depth += text[at] == u'{' ? 1 : text[at] == u'}' ? -1 : 0;
            const Kept kept = keptBy(text.sliced(blockStart, at - blockStart));
            if (kept != Kept::Nothing)
                addSubjects(selectors, kept);
        }
    }

    // The elements the selectors may style, which keep what the rule
    // keeps: each selector's last element's name, or all elements.
    void addSubjects(QStringView selectors, Kept kept)
    {
        for (QStringView selector : selectors.tokenize(u',')) {
            selector = selector.trimmed();
            qsizetype start = selector.size();
            while (start > 0 && !selector[start - 1].isSpace() && selector[start - 1] != u'>' && selector[start - 1] != u'+'
                   && selector[start - 1] != u'~')
                --start;
            qsizetype end = start;
            while (end < selector.size() && (selector[end].isLetterOrNumber() || selector[end] == u'-' || selector[end] == u'_'))
                ++end;
            const bool plain = !selector.contains(u'[') && !selector.contains(u'(') && !selector.contains(u'|')
                               && !selector.contains(u'"') && !selector.contains(u'\'');
            if (!plain || end == start) {
                m_sheetKeepsAll = std::max(m_sheetKeepsAll, kept);
                return;
            }
            m_word = selector.sliced(start, end - start).toString();
            const int id = idOfWord();
            if (sheetKeeps(id) >= kept)
                continue;
            if (id >= int(m_sheetKeeps.size()))
                m_sheetKeeps.resize(std::size_t(id) + 1);
            countNamed(id, -openOf(id));
            m_sheetKeeps[std::size_t(id)] = kept;
            countNamed(id, openOf(id));
        }
    }

    // Opens the element whose start tag ends at the '>' at end, or at the
    // end of the HTML; id is -1 for a tag without a name.
    void open(int id, bool closed, qsizetype end)
    {
        // Qt reads every start tag into a node of its own, or into the node
        // of text it last began if that holds nothing (see reusesNode),
        // which keeps it hidden if it was.
        const bool nodeWithin = m_holder == TextHolder::Node && m_nodeWithin;
        const int emptyBefore = std::exchange(m_emptyBefore, -1);
        m_takenAfterEmpty = -1;
        const bool reused = newNode();
        // Its node lies within the last node Qt's reading began: the
        // element whose own text came last, or the element a node it takes
        // the place of lay within.
        const bool inElement = m_holder != TextHolder::Node || (nodeWithin && reused);
        const bool hiddenNode = reused && m_nodeHidden;
        // Qt takes a tag without a name for a node of text. After an
        // element's own text it lies in that element, which Qt's reading
        // has not left: whether a block was left before goes on as it was.
        if (id < 0) {
            // Qt styles it as an element within the one it lies in, and its
            // text, or the text of the node that takes its place, so.
            m_deepest = std::max(m_deepest, int(m_stack.size()) + 1);
            // Taking the place of the node of text, it goes on as that one.
            const bool begun = m_nodeBegun;
            beginTextNode(hiddenNode);
            if (reused) {
                m_nodeBegun = begun;
                m_nodeWithin = nodeWithin;
            }
            if (reused && emptyBefore >= 0)
                m_emptyBefore = emptyBefore;
            if (inElement) {
                m_nodeBegun = true;
                beginNode(true);
                m_nodeMayBreak = true;
                m_nodeBreaks = false;
                // The node before it is the element itself.
                m_beforeNodeHasNoInline = m_stack.empty() || !m_stack.back().inlineShown;
                m_nodeWithin = true;
            }
            return;
        }
        const qint64 closedBefore = m_closes;
        const std::size_t depthBefore = m_stack.size();
        ElementInfo info = infoOf(id);
        // An element Qt knows is shown or hidden as its name has it.
        if (info.unknown)
            info.hidden = hiddenNode;
        if (info.heldOpenByQt && !closed) {
            // A tag the HTML ends holds nothing after it.
            if (m_heldOpen == HeldOpen::AsQtReads)
                info.empty = false;
            else if (end < m_html.size())
                m_unended.push_back(end);
        }
        // Cells and rows without a table around them get one, which Qt
        // shows even where what it lies in is hidden. A header cell gets
        // none: outside a row it lies in what no element holds, and closes
        // what it would have lain in.
        if (id == CellId && openOf(RowId) == 0) {
            push(TableId, infoOf(TableId), true);
            push(RowId, infoOf(RowId), true);
        } else if (info.kind == Kind::Row && openOf(TableId) == 0) {
            push(TableId, infoOf(TableId), true);
        }
        // The elements the element closes where it takes the place of the
        // node of text after an element that holds nothing are kept: a
        // closing tag of that one's name goes back into them.
        m_keepClosed = reused && emptyBefore >= 0 && depthBefore == m_emptyDepth;
        if (!m_keepClosed)
            m_closedAfterEmpty.clear();
        // A paragraph closes the inline elements of the paragraph it would
        // lie in, and that paragraph, or else a paragraph it would lie in
        // directly (one that is hidden, which is no block); a list item the
        // list item it would lie in directly.
        if (info.kind == Kind::Paragraph && !m_stack.empty()) {
            const int block = m_stack.back().block;
            if (block >= 0 && m_stack[std::size_t(block)].info.kind == Kind::Paragraph)
                popTo(block);
            else if (m_stack.back().info.kind == Kind::Paragraph)
                popTo(int(m_stack.size()) - 1);
        } else if (info.kind == Kind::ListItem && !m_stack.empty() && m_stack.back().info.kind == Kind::ListItem) {
            popTo(int(m_stack.size()) - 1);
        }
        while (!m_stack.empty() && !allowedIn(info.kind, m_stack.back().info.kind))
            popTo(int(m_stack.size()) - 1);
        m_keepClosed = false;
        if (!m_stack.empty())
            m_stack.back().holdsElements = true;
        // The element begins a node of Qt's: within the last one begun, or
        // after the end of what it lies in.
        beginNode(inElement && m_closes == closedBefore);
        const bool shown = !info.hidden && shownWithin();
        m_nodeMayBreak = shown && !info.block && info.kind != Kind::Table && info.kind != Kind::Row
                         && info.kind != Kind::TablePart;
        // A list begins a paragraph with its own text, if it has any.
        m_nodeBreaks = shown && (id == ListId || id == OrderedListId);
        if (m_nodeBreaks)
            ++m_listsBegun;
        if (shown) {
            if (info.kind == Kind::LineBreak) {
                // Its line separator is text of its own.
                takeParagraph(QStringView(u"\u2028"));
                addLineBreak();
            } else if (id == RuleId) {
                beginParagraph();
                m_paragraphEmpty = false;
                m_paragraphEmpty = false;
            } else if (info.block && !m_nodeBreaks) {
                beginParagraph();
            } else if (info.kind == Kind::Table) {
                m_paragraphEmpty = false;
            } else if (id == ImageId) {
                m_paragraphEmpty = false;
                if (m_keepText)
                    mark(ImageMark);
            }
        }
        // Qt's reading takes a table, a part of one or a cell whose tag is
        // closed by '/' for one that ends where it starts: the table its
        // reading begins ends, and it moves through the table's cells.
        const bool tablePart = info.kind == Kind::Table || info.kind == Kind::Row || info.kind == Kind::TablePart
                               || info.kind == Kind::Cell;
        if (!info.empty && (!closed || tablePart)) {
            // It took the node of text after an element that holds nothing,
            // and lies where that element lay.
            if (reused && emptyBefore >= 0 && depthBefore == m_emptyDepth && m_stack.size() <= depthBefore)
                m_takenAfterEmpty = emptyBefore;
            push(id, info, false);
            if (id == StyleId) {
                m_styleTextFrom = end + 1;
                m_styleRead = false;
            }
            m_holder = info.kind == Kind::Table || info.kind == Kind::Row ? TextHolder::TableElement
                                                                         : TextHolder::Element;
            m_pathHasNoInline = false;
            if (closed)
                close(id);
        } else {
            if (id == LineBreakId || id == RuleId || id == ImageId || id == MetaId) {
                m_emptyBefore = id;
                m_emptyDepth = m_stack.size();
                m_closedAfterEmpty.clear();
            }
            if (m_keepText)
                keeps(id, info, false, info.hidden || !shownWithin());
            // The node of text after it follows it: it lies in the
            // innermost open element.
            m_beforeNodeHasNoInline = !inlineShown(info, false, info.hidden || !shownWithin());
            beginTextNode(false);
            // Qt's reading ends the element at the next node.
            ended(id, info, info.hidden || !shownWithin(), false);
        }
    }

    void close(int id)
    {
        // Qt's reading takes the text of a style element for a style sheet
        // at a closing tag right after it, of whatever name; and again at
        // each closing tag that follows, which closes nothing, with the text
        // that came after those. The scan reads the sheet once: where more
        // text came, whose rules may join those read to any effect, it has
        // all elements that follow keep their spaces.
        if (m_keepText && m_holder == TextHolder::Element && !m_stack.empty() && m_stack.back().id == StyleId
            && m_tagStart >= m_styleTextFrom) {
            const QStringView text = m_html.sliced(m_styleTextFrom, m_tagStart - m_styleTextFrom);
            if (!m_styleRead)
                addStyleSheet(text);
            else if (!text.trimmed().isEmpty())
                m_sheetKeepsAll = Kept::Spaces;
            m_styleRead = true;
            m_styleTextFrom = m_at;
        }
        // Qt takes a closing tag without a name for one of the node of text
        // read into now, if any: it begins another in the same element,
        // unless it takes the place of that one.
        if (id < 0) {
            if (m_holder != TextHolder::Node || m_root)
                return;
            const int emptyBefore = std::exchange(m_emptyBefore, -1);
            const bool begun = m_nodeBegun;
            const bool within = m_nodeWithin;
            const bool reused = newNode();
            beginTextNode(reused && m_nodeHidden);
            if (reused) {
                m_nodeBegun = begun;
                m_nodeWithin = within;
                if (emptyBefore >= 0) {
                    m_emptyBefore = emptyBefore;
                    m_emptyDepth = m_stack.size();
                }
            }
            return;
        }
        // A closing tag of a line break, rule, picture or meta element right
        // after one of the name, with nothing begun since but the node of
        // text after it or an element that took the place of that node,
        // ends that node or element: Qt's reading goes on in a node of text
        // of its own in what the element of the name lay in, going back into
        // it where closing tags whose nodes took the place of the node of
        // text, or the start tag that did, closed it since. So does the scan,
        // as far as the HTML's length pays for (each such tag may go back as
        // deep as the elements lie), and where no table it closed has ended:
        // else it goes on where it is, and may show text that Qt's reading
        // hides there.
        const bool afterEmpty = id == m_emptyBefore || id == m_takenAfterEmpty;
        // Qt passes over a closing tag that closes nothing.
        if (!afterEmpty && openOf(id) == 0)
            return;
        const bool takenAfter = afterEmpty && id == m_takenAfterEmpty;
        const int emptyBefore = m_emptyBefore;
        m_emptyBefore = -1;
        m_takenAfterEmpty = -1;
        const bool reused = newNode();
        if (takenAfter) {
            popTo(int(m_stack.size()) - 1);
            goBack();
        } else if (afterEmpty) {
            goBack();
        } else {
            // What it closes while the node of text after such an element
            // stays the last is kept to go back into.
            m_keepClosed = reused && emptyBefore >= 0;
            if (!m_keepClosed)
                m_closedAfterEmpty.clear();
            while (m_stack.back().id != id)
                popTo(int(m_stack.size()) - 1);
            popTo(int(m_stack.size()) - 1);
            m_keepClosed = false;
        }
        beginTextNode(reused && m_nodeHidden);
        // The node of text after the element of the name is still the last.
        if (reused && (afterEmpty ? !takenAfter : emptyBefore >= 0)) {
            m_emptyBefore = afterEmpty ? id : emptyBefore;
            m_emptyDepth = m_stack.size();
        }
    }

    // Qt begins a node: it takes the place of the node of text it last
    // began if that holds nothing, or only a space after a node Qt shows
    // as no inline element (a block, a table, a hidden element), whose
    // space is then lost. Whether it did.
    bool newNode()
    {
        const bool reused = m_holder == TextHolder::Node && !m_root
                            && (m_nodeEmpty || (m_nodeOneSpace && m_beforeNodeHasNoInline));
        if (reused)
            m_pendingSpace = false;
        flushSpace();
        m_nodeOneSpace = false;
        // The node it follows is the one before the node of text it takes
        // the place of, or else the last one.
        if (!reused)
            m_beforeNodeHasNoInline = m_pathHasNoInline;
        m_root = false;
        return reused;
    }

    // Text read into the node Qt reads text into now, its entities read. A
    // single space that begins a node of text waits to be seen whether Qt
    // keeps it.
    void takeText(QStringView read)
    {
        if (read.isEmpty())
            return;
        if (m_holder == TextHolder::Node && !m_root && m_nodeEmpty && read.front().isSpace()) {
            m_nodeEmpty = false;
            m_nodeOneSpace = true;
            m_pendingSpace = true;
            m_pendingCharacter = read.front();
            read = read.sliced(1);
            if (read.isEmpty())
                return;
        }
        flushSpace();
        m_nodeOneSpace = false;
        beginTextNodeText();
        m_nodeEmpty = false;
        if (m_keepText && shown()) {
            takeParagraph(read);
            addText(read);
        }
    }

    // Shows the single space a node of text holds, Qt keeping it.
    void flushSpace()
    {
        if (m_pendingSpace) {
            beginTextNodeText();
            if (m_keepText && shown())
                addText(QStringView(&m_pendingCharacter, 1));
        }
        m_pendingSpace = false;
    }

    // Text comes into a node of text: the node begins, after the end of
    // what came before it, unless it is the document's own. One that begins
    // with a single space begins once Qt keeps the space, so that it goes
    // on from the element after which Qt reads it, not from what ended
    // before that.
    void beginTextNodeText()
    {
        if (m_holder != TextHolder::Node || m_nodeBegun || m_root)
            return;
        m_nodeBegun = true;
        beginNode(false);
        m_nodeMayBreak = true;
        m_nodeBreaks = false;
    }

    // Qt's reading goes from one node to the next: unless the next lies in
    // the last, it ends the nodes it leaves, and remembers whether a
    // paragraph ended with them (or before, where the Qt keeps that: see
    // QtParagraphs). Text of a node that lies in no block (within others,
    // each of its own) after a paragraph ended begins a paragraph, if text
    // came since the last began.
    void beginNode(bool within)
    {
        if (!within)
            m_blockClosed = m_closedBlock || (m_qtParagraphs.keptPastElements && m_blockClosed);
        m_closedBlock = false;
        m_nodeTextSeen = false;
    }

    // An element ends, holding elements or not. A paragraph ends with a
    // cell, row or heading, shown or hidden; with a division that holds an
    // element, hidden too; with a list, hidden too, while Qt's reading has
    // lists begun, the last of which it ends; and with every other block
    // Qt shows. A division Qt shows ends one here even where Qt's reading
    // ends none (it holds no element, or follows a line break), and so does
    // a list Qt shows once Qt's lists have ended: the text breaks there
    // where Qt's does not, which keeps every word apart.
    void ended(int id, const ElementInfo &info, bool hidden, bool holdsElements)
    {
        ++m_closes;
        // A line ends with a block Qt shows, unless a table ends after it:
        // Qt's reading begins no paragraph after a table (but for one that
        // a block ended before, where the Qt keeps that: see takeParagraph).
        if (!hidden && info.breaks)
            m_paragraphEnded = true;
        if (info.kind == Kind::Table && !m_tablesBegun.empty())
            m_paragraphEnded = false;
        if (info.kind == Kind::Cell || info.kind == Kind::Row || (id >= FirstHeadingId && id <= LastHeadingId))
            m_closedBlock = true;
        else if (info.kind == Kind::Table && !m_tablesBegun.empty())
            m_closedBlock = false;
        else if (!hidden && info.block && info.kind != Kind::Table)
            m_closedBlock = true;
        else if (id == DivisionId && holdsElements)
            m_closedBlock = true;
        if ((id == ListId || id == OrderedListId) && m_listsBegun > 0) {
            --m_listsBegun;
            m_closedBlock = true;
        }
    }

    // The text of the node begun last comes: the first that is more than
    // spaces may begin a paragraph.
    void takeParagraph(QStringView text)
    {
        if (m_nodeTextSeen)
            return;
        for (const QChar c : text) {
            if (!c.isSpace() || c == QChar::LineSeparator) {
                m_nodeTextSeen = true;
                if (!m_paragraphEmpty && m_nodeMayBreak && m_blockClosed) {
                    m_paragraphEnded = true;
                    if (m_qtParagraphs.spentOnParagraph)
                        m_blockClosed = false;
                } else if (!m_paragraphEmpty && m_nodeBreaks) {
                    m_paragraphEnded = true;
                }
                m_paragraphEmpty = false;
                return;
            }
        }
    }

    // Qt's reading begins a paragraph for a block, unless the last holds
    // nothing yet.
    void beginParagraph()
    {
        if (m_keepText)
            mark(ParagraphMark);
        m_paragraphEmpty = true;
        m_blockClosed = false;
    }

    static bool inlineShown(const ElementInfo &info, bool implied, bool hidden)
    {
        const bool tablePart = info.kind == Kind::Table || info.kind == Kind::Row || info.kind == Kind::TablePart;
        return !hidden && !info.block && (implied || !tablePart);
    }

    // Qt reads what follows an element's end into a node of text of its
    // own, shown or hidden as the element it lies in is, or into the empty
    // node of text it last began, which keeps it hidden if it was.
    void beginTextNode(bool hidden)
    {
        m_holder = TextHolder::Node;
        m_nodeHidden = hidden || !shownWithin();
        if (m_keepText && !m_nodeHidden && !m_stack.empty() && m_stack.back().keeps == Kept::Spaces)
            mark(PreserveMark);
        m_nodeEmpty = true;
        m_nodeBegun = false;
        m_nodeWithin = false;
        m_pathHasNoInline = m_nodeHidden;
    }

    // A table Qt gives a cell or row is implied.
    void push(int id, const ElementInfo &info, bool implied)
    {
        const bool hidden = !implied && (info.hidden || !shownWithin());
        const bool block = info.block && !hidden;
        const int below = m_stack.empty() ? -1 : m_stack.back().block;
        Open element{id, info, hidden, block ? int(m_stack.size()) : below, inlineShown(info, implied, hidden)};
        if (m_keepText) {
            element.keeps = keeps(id, info, implied, hidden);
            element.preformatted = element.keeps == Kept::Spaces && block;
            countNamed(id, 1);
        }
        if (m_keepText)
            beginTablePart(element);
        m_stack.push_back(element);
        if (id >= int(m_open.size()))
            m_open.resize(std::size_t(id) + 1);
        ++m_open[std::size_t(id)];
        m_preformatted += element.preformatted;
        m_deepest = std::max(m_deepest, int(m_stack.size()));
    }

    // What Qt's reading may keep of the white space of the element's text.
    // Qt's reading styles an element by the rules of the style sheets read
    // so far that name it or an element it lies in, opened before those
    // sheets or not; but not a table or row it gives a cell or row. Qt's
    // reading keeps the space after each element it shows that keeps
    // spaces, even one that holds nothing: the text marks it there.
    Kept keeps(int id, const ElementInfo &info, bool implied, bool hidden)
    {
        Kept kept = m_stack.empty() ? Kept::Nothing : m_stack.back().keeps;
        if (m_allKeep || info.kind == Kind::Preformatted)
            kept = Kept::Spaces;
        if (!implied) {
            const Kept named = m_openNamed[std::size_t(Kept::Spaces)] > 0     ? Kept::Spaces
                               : m_openNamed[std::size_t(Kept::LineEnds)] > 0 ? Kept::LineEnds
                                                                              : Kept::Nothing;
            kept = std::max({kept, m_tagKeeps, m_sheetKeepsAll, named, sheetKeeps(id)});
        }
        if (kept == Kept::Spaces && !hidden)
            mark(PreserveMark);
        return kept;
    }

    // Closes the elements from the size on.
    void popTo(int size)
    {
        while (int(m_stack.size()) > size) {
            const Open &last = m_stack.back();
            --m_open[std::size_t(last.id)];
            m_preformatted -= last.preformatted;
            countNamed(last.id, -1);
            ended(last.id, last.info, last.hidden, last.holdsElements);
            m_pathHasNoInline = m_pathHasNoInline || !last.inlineShown;
            m_beforeNodeHasNoInline = m_beforeNodeHasNoInline || !last.inlineShown;
            // The end of a cell or row moves the reading of the table begun
            // last, that of a table ends a table Qt shows (see
            // endTablePart), unless it is hidden and Qt's reading has begun
            // no table it shows.
            if (m_keepClosed) {
                const Kind kind = last.info.kind;
                const bool moves = m_keepText && !m_tablesBegun.empty() && (kind == Kind::Cell || kind == Kind::Row);
                const bool endsTable =
                    m_keepText && kind == Kind::Table && (!m_tablesBegun.empty() || last.table >= 0);
                m_closedAfterEmpty.push_back({last, moves ? m_tablesBegun.back() : -1, endsTable});
            }
            if (m_keepText)
                endTablePart(last);
            m_stack.pop_back();
        }
    }

    // Opens again the elements closed since the node of text after an
    // element that holds nothing began, as they were, the moves of their
    // tables' reading from cell to cell taken back: unless the end of one
    // ended a table Qt shows, which the scan has laid out, or they are more
    // than the HTML's length pays for.
    void goBack()
    {
        const bool tableEnded = std::any_of(m_closedAfterEmpty.cbegin(), m_closedAfterEmpty.cend(),
                                            [](const Closed &closed) { return closed.endsTable; });
        if (!tableEnded && qint64(m_closedAfterEmpty.size()) <= m_goingBackBudget) {
            m_goingBackBudget -= qint64(m_closedAfterEmpty.size());
            for (auto it = m_closedAfterEmpty.crbegin(); it != m_closedAfterEmpty.crend(); ++it) {
                if (it->movedTable >= 0 && !m_tables[std::size_t(it->movedTable)].moves.empty())
                    m_tables[std::size_t(it->movedTable)].moves.pop_back();
                m_stack.push_back(it->open);
                ++m_open[std::size_t(it->open.id)];
                m_preformatted += it->open.preformatted;
                if (m_keepText)
                    countNamed(it->open.id, 1);
            }
        }
        m_closedAfterEmpty.clear();
    }

    // Qt's reading of HTML counts a table's rows and cells when it begins
    // the table, gives it as many cells as its rows and widest row have,
    // and puts its cursor before it. It keeps the tables begun, and the cell
    // of the last one its cursor goes into next: the next once a cell ends,
    // the next row's first once a row ends (where not past it already). A
    // cell moves its cursor to that cell's start; the end of a table, to the
    // end of the next cell of the table begun before (or to the document's
    // end). It does so for every end of a table, cell or row, whether it
    // shows the element or not: a table it hides ends the one begun last.
    void beginTablePart(Open &element)
    {
        const Kind kind = element.info.kind;
        if (kind == Kind::Table && !element.hidden) {
            element.table = int(m_tables.size());
            m_tables.emplace_back();
            closeRun();
            m_places[std::size_t(m_place)].tables.push_back({Item::Kind::Table, 0, 0, element.table});
            m_tablesBegun.push_back(element.table);
        } else if (kind == Kind::Row && !m_stack.empty()) {
            // A row lies in a table or in a part of one.
            const Open *in = &m_stack.back();
            if (in->info.kind == Kind::TablePart && m_stack.size() > 1)
                in = &m_stack[m_stack.size() - 2];
            if (in->info.kind == Kind::Table && in->table >= 0) {
                element.table = in->table;
                element.row = int(m_tables[std::size_t(in->table)].cellsInRow.size());
                m_tables[std::size_t(in->table)].cellsInRow.push_back(0);
            }
        } else if (kind == Kind::Cell) {
            if (!m_stack.empty() && m_stack.back().info.kind == Kind::Row && m_stack.back().table >= 0) {
                Table &table = m_tables[std::size_t(m_stack.back().table)];
                int &cells = table.cellsInRow[std::size_t(m_stack.back().row)];
                if (m_tagRowSpan > 1 || m_tagColumnSpan > 1)
                    table.spanning.push_back({m_stack.back().row, cells, m_tagRowSpan, m_tagColumnSpan});
                ++cells;
            }
            if (!element.hidden && !m_tablesBegun.empty())
                beginPlace(m_tablesBegun.back(), true);
        }
    }

    void endTablePart(const Open &element)
    {
        switch (element.info.kind) {
        case Kind::Cell:
        case Kind::Row:
            if (!m_tablesBegun.empty())
                m_tables[std::size_t(m_tablesBegun.back())].moves.push_back(element.info.kind == Kind::Cell ? NextCell
                                                                                                            : NextRow);
            break;
        case Kind::Table:
            if (!m_tablesBegun.empty()) {
                m_tablesBegun.pop_back();
                beginPlace(m_tablesBegun.empty() ? -1 : m_tablesBegun.back(), false);
            }
            if (element.table >= 0)
                endTable(element.table);
            break;
        default:
            break;
        }
    }

    // Qt's reading moves its cursor: to the document's end (for no table),
    // or to the start or end of the next cell of the table, if it has one.
    // Qt's reading drops the spaces that follow.
    void beginPlace(int table, bool atStart)
    {
        closeRun();
        Place place;
        place.table = table;
        place.atStart = atStart;
        place.before = m_place;
        if (table >= 0) {
            place.moves = qsizetype(m_tables[std::size_t(table)].moves.size());
            m_tables[std::size_t(table)].places.push_back(int(m_places.size()));
        } else {
            m_documentEnd.push_back(int(m_places.size()));
        }
        m_place = int(m_places.size());
        m_places.push_back(std::move(place));
        mark(DropSpaceMark);
    }

    // The text read so far goes into the place read into now.
    void closeRun()
    {
        if (m_text.size() > m_runStart)
            m_places[std::size_t(m_place)].text.push_back({Item::Kind::Text, m_runStart, m_text.size()});
        m_runStart = m_text.size();
        m_textKeepingLineEnds = false;
    }

    // A table has ended, its rows and cells known: each place read into it
    // goes into its cell, or on from the place before where it has no such
    // cell.
    void endTable(int index)
    {
        Table &table = m_tables[std::size_t(index)];
        const qint64 rows = qint64(table.cellsInRow.size());
        const qint64 columns = table.cellsInRow.empty()
                                   ? 0
                                   : *std::max_element(table.cellsInRow.begin(), table.cellsInRow.end());
        // The cells before each row's first, of those Qt's reading gives the
        // table, in the order of its document; the cells of the table.
        std::vector<qint64> before;
        const bool spanned = !table.spanning.empty() && laidOut(table, before);
        const auto firstOfRow = [&](qint64 row) {
            row = std::min(row, rows);
            return spanned ? before[std::size_t(row)] : row * columns;
        };
        const qint64 cells = firstOfRow(rows);
        table.framed = cells > 0;
        qint64 cell = 0;
        qint64 row = 0;
        std::size_t moved = 0;
        for (const int each : table.places) {
            Place &place = m_places[std::size_t(each)];
            for (; moved < std::size_t(place.moves); ++moved) {
                if (table.moves[moved] == NextCell) {
                    cell = std::min(cell + 1, cells);
                } else {
                    ++row;
                    cell = std::max(cell, firstOfRow(row));
                }
            }
            if (cell >= cells) {
                m_places[std::size_t(place.before)].text.push_back({Item::Kind::Place, 0, 0, each});
                continue;
            }
            auto &[fromStart, atEnd] = table.cells[cell];
            (place.atStart ? fromStart : atEnd).push_back(each);
        }
        table.places.clear();
        table.places.shrink_to_fit();
        table.moves.clear();
        table.moves.shrink_to_fit();
        table.spanning.clear();
        table.spanning.shrink_to_fit();
    }

    // Lays the table out as Qt's reading of HTML does where its cells span
    // rows or columns, into the number of cells before each row's first
    // (and after the last row, all of them). Qt's reading puts each cell in
    // the first column of its row that no cell of a row above spans,
    // counting from the end of the cell before it, and so counts the
    // columns; then it merges each spanning cell with those it spans, in
    // order, unless that would cut through a cell merged before. Its cells
    // in the order of its document, which its reading goes through from one
    // to the next, are those that no other cell spans, row by row.
    //
    // Laying out costs time as the table's rows times its columns: so much
    // of it as the HTML's length pays for (see m_spanBudget). A table that
    // costs more is taken to be laid out as if no cell spanned another:
    // there the text may show words in another order than Qt's reading,
    // which would spend on the table a hundred times that time.
    bool laidOut(const Table &table, std::vector<qint64> &before)
    {
        const auto spend = [&](qint64 work) {
            m_spanBudget -= work;
            return m_spanBudget >= 0;
        };
        struct Span
        {
            qint64 row = 0;
            qint64 column = 0;
            qint64 rows = 0;
            qint64 columns = 0;
        };
        const qint64 rows = qint64(table.cellsInRow.size());
        std::vector<Span> spanOfColumn;
        std::vector<Span> merged;
        std::size_t spanning = 0;
        qint64 columns = 0;
        for (qint64 row = 0; row < rows; ++row) {
            // Qt counts the rows a span reaches in an int.
            const auto reaches = [row](const Span &span) {
                return qint64(qint32(quint32(span.row) + quint32(span.rows))) > row;
            };
            qint64 column = 0;
            for (int cell = 0; cell < table.cellsInRow[std::size_t(row)]; ++cell) {
                while (column < qint64(spanOfColumn.size()) && reaches(spanOfColumn[std::size_t(column)])) {
                    if (!spend(1))
                        return false;
                    column += spanOfColumn[std::size_t(column)].columns;
                }
                Span span{row, column, 1, 1};
                if (spanning < table.spanning.size() && table.spanning[spanning].row == row
                    && table.spanning[spanning].cell == cell) {
                    span.rows = table.spanning[spanning].rows;
                    span.columns = table.spanning[spanning].columns;
                    ++spanning;
                    merged.push_back(span);
                }
                column += span.columns;
                if (!spend(span.columns + std::max<qint64>(0, column - qint64(spanOfColumn.size()))))
                    return false;
                if (column > qint64(spanOfColumn.size()))
                    spanOfColumn.resize(std::size_t(column));
                std::fill(spanOfColumn.begin() + span.column, spanOfColumn.begin() + column, span);
            }
            columns = std::max(columns, column);
        }
        if (!spend(rows * columns))
            return false;
        // Each place of the table, the first place of the cell that holds it.
        std::vector<qint64> cellAt(std::size_t(rows * columns));
        std::iota(cellAt.begin(), cellAt.end(), qint64(0));
        const auto at = [&](qint64 row, qint64 column) {
            return row < 0 || row >= rows || column < 0 || column >= columns ? -1
                                                                            : cellAt[std::size_t(row * columns + column)];
        };
        for (const Span &span : merged) {
            if (at(span.row, span.column) != span.row * columns + span.column)
                continue;
            const qint64 down = std::min(span.rows, rows - span.row);
            const qint64 across = std::min(span.columns, columns - span.column);
            if (!spend(2 * (down + across) + down * across))
                return false;
            bool cuts = false;
            for (qint64 row = span.row; row < span.row + down && !cuts; ++row) {
                cuts = at(row, span.column) == at(row, span.column - 1)
                       || at(row, span.column + across) == at(row, span.column + across - 1);
            }
            for (qint64 column = span.column; column < span.column + across && !cuts; ++column) {
                cuts = at(span.row, column) == at(span.row - 1, column)
                       || at(span.row + down, column) == at(span.row + down - 1, column);
            }
            if (cuts)
                continue;
            for (qint64 row = span.row; row < span.row + down; ++row) {
                std::fill_n(cellAt.begin() + row * columns + span.column, across, span.row * columns + span.column);
            }
        }
        before.assign(std::size_t(rows + 1), 0);
        for (qint64 row = 0; row < rows; ++row) {
            qint64 first = 0;
            for (qint64 column = 0; column < columns; ++column)
                first += cellAt[std::size_t(row * columns + column)] == row * columns + column;
            before[std::size_t(row + 1)] = before[std::size_t(row)] + first;
        }
        return true;
    }

    // Whether Qt shows what lies in the innermost open element.
    bool shownWithin() const { return m_stack.empty() || !m_stack.back().hidden; }

    // Whether Qt shows the text read now: Qt's reading keeps none of the
    // text right after a table's or row's start tag.
    bool shown() const
    {
        switch (m_holder) {
        case TextHolder::Element:
            return shownWithin();
        case TextHolder::TableElement:
            return false;
        case TextHolder::Node:
            return !m_nodeHidden;
        }
        return false;
    }

    // The marks in m_text, each after an Escape, of what Qt's reading of
    // the text would make of the elements that remain of the HTML: a line
    // break; the end of a paragraph, which begins a line if text came since
    // the last one began and more comes; the start and end of preformatted
    // text; the start and end of other text whose spaces Qt may keep; the
    // start and end of text whose line ends Qt may keep, its spaces
    // collapsing; a place where Qt drops the spaces that follow; a place
    // after which it keeps the next space, as it does after each element or
    // node of text whose spaces it may keep, holding text or not; a picture,
    // after which Qt keeps one space. An Escape of the text itself is
    // doubled.
    static constexpr char16_t Escape = 0xffff;
    static constexpr char16_t LineBreakMark = u'b';
    static constexpr char16_t ParagraphMark = u'e';
    static constexpr char16_t PreformattedMark = u'p';
    static constexpr char16_t FormattedMark = u'f';
    static constexpr char16_t DropSpaceMark = u'd';
    static constexpr char16_t ImageMark = u'i';
    static constexpr char16_t KeepingMark = u'k';
    static constexpr char16_t PreserveMark = u's';
    static constexpr char16_t CollapsingMark = u'n';
    static constexpr char16_t LineEndsMark = u'l';
    static constexpr char16_t LineEndsEndMark = u'm';

    // A space Qt's reading of HTML collapses with those around it.
    static bool collapsible(QChar c) { return c.isSpace() && c != QChar::Nbsp && c != QChar::ParagraphSeparator; }

    void mark(char16_t what)
    {
        m_text += QChar(Escape);
        m_text += QChar(what);
    }

    void addText(QStringView text)
    {
        followPreformatted();
        endParagraph();
        if (!text.contains(QChar(Escape))) {
            m_text += text;
            return;
        }
        for (const QChar c : text) {
            m_text += c;
            if (c == QChar(Escape))
                m_text += c;
        }
    }

    // A line break Qt shows where it is written, whatever came before it,
    // so that two make an empty line.
    void addLineBreak()
    {
        if (!m_keepText)
            return;
        followPreformatted();
        endParagraph();
        mark(LineBreakMark);
        m_paragraphEmpty = false;
    }

    // The text of preformatted elements goes into a preformatted paragraph,
    // which Qt's reading of the text keeps the spaces and line ends of, and
    // which is a paragraph of its own. Other text whose spaces Qt's reading
    // may keep is marked too: the scan keeps them, without a paragraph of
    // its own. So is text of which it may keep only the line ends.
    void followPreformatted()
    {
        const bool preformatted = m_preformatted > 0;
        const Kept kept = m_allKeep ? Kept::Spaces : m_stack.empty() ? Kept::Nothing : m_stack.back().keeps;
        const bool keeping = !preformatted && kept == Kept::Spaces;
        const bool keepingLineEnds = !preformatted && kept == Kept::LineEnds;
        if (m_textKeepingLineEnds && !keepingLineEnds)
            mark(LineEndsEndMark);
        if (keepingLineEnds && !m_textKeepingLineEnds)
            mark(LineEndsMark);
        m_textKeepingLineEnds = keepingLineEnds;
        if (m_textKeeping && !keeping)
            mark(CollapsingMark);
        if (preformatted != m_textPreformatted) {
            mark(preformatted ? PreformattedMark : FormattedMark);
            m_paragraphEnded = false;
        }
        if (keeping && !m_textKeeping)
            mark(KeepingMark);
        m_textPreformatted = preformatted;
        m_textKeeping = keeping;
    }

    // A paragraph ended: the text that comes next begins another, wherever
    // Qt's reading puts it, if text came since the last began.
    void endParagraph()
    {
        if (m_paragraphEnded)
            mark(ParagraphMark);
        m_paragraphEnded = false;
    }

    QStringView m_html;
    const bool m_keepText;
    const HeldOpen m_heldOpen;
    const QtParagraphs m_qtParagraphs;
    // Where the start tags Qt's reading would hold open end, each at a '>'.
    std::vector<qsizetype> m_unended;
    qsizetype m_at = 0;
    // The name or value read last, its letters in lower case if a name.
    QString m_word;
    // The number of each name met that no element Qt knows has.
    QHash<QString, int> m_names;
    std::vector<Open> m_stack;
    // How many elements of each are open.
    std::vector<int> m_open;
    // How many preformatted elements are open.
    int m_preformatted = 0;
    // What Qt's reading puts the text read now into: the element last
    // opened, a table or row (whose own text it drops) or else, or a node of
    // text of its own, which is hidden or not, and is empty as long as no
    // text came into it. The text that comes first lies in the document's
    // own node, shown, which no element takes the place of.
    enum class TextHolder { Element, TableElement, Node };
    TextHolder m_holder = TextHolder::Node;
    bool m_nodeHidden = false;
    bool m_nodeEmpty = false;
    // Qt's reading has begun the node of text: text came into it, other
    // than a single space it may yet drop with the node.
    bool m_nodeBegun = true;
    // The node of text lies within the element whose own text came before
    // it (a tag without a name began it there).
    bool m_nodeWithin = false;
    // The text read now lies in the document's own node, which no node
    // takes the place of.
    bool m_root = true;
    // The node of text holds a single space, which m_pendingCharacter holds
    // until Qt keeps or drops it.
    bool m_nodeOneSpace = false;
    bool m_pendingSpace = false;
    QChar m_pendingCharacter;
    // Whether Qt shows no inline element on the way from the last node
    // begun up to the innermost open element, and from the node before
    // it: Qt walks up from the node before a node of text holding a space
    // while it finds inline elements outside the node's parent.
    bool m_pathHasNoInline = false;
    bool m_beforeNodeHasNoInline = false;
    int m_deepest = 0;
    // The text as Qt's reading would take it in, with marks (see Escape),
    // in the order it is read; the places in Qt's document it is read into,
    // the one read into now, and where in the text its last piece begins.
    QString m_text;
    bool m_textPreformatted = false;
    bool m_textKeeping = false;
    // Whether the text marked last keeps its line ends, as far as the run
    // of text read into one place goes: the next run marks it again, for
    // the text of places is taken in another order than read. (Where the
    // run before it in that order kept them, such a run keeps them too:
    // its text may break into more lines, its words stay apart.)
    bool m_textKeepingLineEnds = false;
    // Where the tag read now begins, and the text of the style element
    // opened last not yet read as a style sheet; whether some was.
    qsizetype m_tagStart = 0;
    qsizetype m_styleTextFrom = -1;
    bool m_styleRead = false;
    // What the style of the tag read now may have its text keep, and the
    // rows and columns it spans if a cell's.
    Kept m_tagKeeps = Kept::Nothing;
    int m_tagRowSpan = 1;
    int m_tagColumnSpan = 1;
    // Whether Qt's reading keeps the spaces of all the text (Qt's rich
    // text); what the style sheets read so far may have the text of each
    // element keep, by number, or of all.
    bool m_allKeep = false;
    // Whether the HTML is Qt's own rich text, whose line ends Qt's reading
    // drops.
    bool m_richText = false;
    std::vector<Kept> m_sheetKeeps;
    Kept m_sheetKeepsAll = Kept::Nothing;
    // How many of the open elements those rules name, by what they keep.
    std::array<int, 3> m_openNamed = {};
    // How much more work laying out tables whose cells span rows or
    // columns may take: as much as the HTML's length allows.
    qint64 m_spanBudget;
    // Whether a paragraph ended since text last came.
    bool m_paragraphEnded = false;
    // Whether Qt's reading holds the paragraph it began last empty yet
    // (hasBlock), and whether a paragraph ended with the nodes it left last
    // (blockTagClosed); how many elements have ended, whether a paragraph
    // ended with those since the last node began, and whether the text of
    // that node may begin a paragraph after that, or begins one, and
    // whether it came.
    bool m_paragraphEmpty = true;
    bool m_blockClosed = false;
    qint64 m_closes = 0;
    bool m_closedBlock = false;
    bool m_nodeMayBreak = false;
    bool m_nodeBreaks = false;
    bool m_nodeTextSeen = false;
    // The line break, rule, picture or meta element whose node of text is
    // the last node Qt's reading began, and how many elements it lies in:
    // the next start tag may take the place of that node. The element whose
    // start tag did so, lying where that element lay, while no node began
    // since: Qt's reading closes it with a closing tag of the other's name.
    int m_emptyBefore = -1;
    std::size_t m_emptyDepth = 0;
    int m_takenAfterEmpty = -1;
    // The elements closed since that node began, by closing tags that took
    // its place or by the start tag that did, the innermost first, while
    // they are kept; how many more elements the scan may go back into, as
    // many as the HTML has characters.
    struct Closed
    {
        Open open;
        // The table whose reading its end moved, or -1; whether its end
        // ended a table Qt shows.
        int movedTable;
        bool endsTable;
    };
    std::vector<Closed> m_closedAfterEmpty;
    bool m_keepClosed = false;
    qint64 m_goingBackBudget;
    // How many lists Qt's reading has begun and not ended: the end of a
    // list, hidden or not, ends the last.
    int m_listsBegun = 0;
    std::vector<Place> m_places = std::vector<Place>(1);
    int m_place = 0;
    qsizetype m_runStart = 0;
    // The places at the document's end, in order; the tables Qt shows; the
    // tables Qt's reading has begun and not ended, as it keeps them.
    std::vector<int> m_documentEnd = {0};
    std::vector<Table> m_tables;
    std::vector<int> m_tablesBegun;
};

// The places read into, in the order Qt's document holds them: the text of
// each, then its tables from the last begun, each cell's places from the
// last put at its start, then those put at its end. Walked without
// recursion, for tables may lie within each other thousands deep.
QString HtmlScan::inDocumentOrder() const
{
    QString text;
    text.reserve(m_text.size() + 8);
    const char16_t paragraphUnits[] = {Escape, ParagraphMark};
    const QStringView paragraph(paragraphUnits, 2);
    // What is yet to be written, the next last.
    std::vector<Item> due;
    const auto placeDue = [&](int index) {
        const Place &place = m_places[std::size_t(index)];
        due.insert(due.end(), place.tables.begin(), place.tables.end());
        due.insert(due.end(), place.text.rbegin(), place.text.rend());
    };
    for (auto place = m_documentEnd.rbegin(); place != m_documentEnd.rend(); ++place)
        due.push_back({Item::Kind::Place, 0, 0, *place});
    while (!due.empty()) {
        const Item item = due.back();
        due.pop_back();
        switch (item.kind) {
        case Item::Kind::Text:
            text += QStringView(m_text).sliced(item.from, item.to - item.from);
            break;
        case Item::Kind::Place:
            placeDue(item.id);
            break;
        case Item::Kind::CellEnd:
            text += paragraph;
            break;
        case Item::Kind::Table: {
            const Table &table = m_tables[std::size_t(item.id)];
            if (!table.framed)
                break;
            // Each cell is a paragraph of its own, and so is the table.
            text += paragraph;
            for (auto cell = table.cells.rbegin(); cell != table.cells.rend(); ++cell) {
                const auto &[fromStart, atEnd] = cell->second;
                due.push_back({Item::Kind::CellEnd});
                for (auto place = atEnd.rbegin(); place != atEnd.rend(); ++place)
                    due.push_back({Item::Kind::Place, 0, 0, *place});
                for (const int place : fromStart)
                    due.push_back({Item::Kind::Place, 0, 0, place});
            }
            break;
        }
        }
    }
    return text;
}

// Qt's reading of HTML takes in text that holds no element but line breaks
// and preformatted text as this does: it drops spaces at the start of a
// paragraph and after a line break, and collapses the others to one, outside
// preformatted text, but keeps each line end (a line feed or a carriage
// return) of text that keeps its line ends; it drops a line feed right
// after the start of preformatted text and one right before its end, and
// carriage returns in it (keeps them, in other text that keeps its
// spaces); it begins a
// paragraph with preformatted text, and after it with the
// next text that is more than spaces. Its text as plain text has a line feed
// for each paragraph separator, line separator and frame mark, and a space
// for each no-break space.
QString HtmlScan::plainText() const
{
    const QString marked = inDocumentOrder();
    QString text;
    text.reserve(marked.size());
    const auto add = [&](QChar c) {
        switch (c.unicode()) {
        case QChar::Nbsp:
            text += u' ';
            break;
        case QChar::LineSeparator:
        case QChar::ParagraphSeparator:
        case 0xfdd0:
        case 0xfdd1:
            text += u'\n';
            break;
        default:
            text += c;
        }
    };
    const qsizetype size = marked.size();
    const auto markAt = [&](qsizetype i) {
        return i + 1 < size && marked[i] == QChar(Escape) && marked[i + 1] != QChar(Escape);
    };
    // Whether Qt drops the next space that collapses; whether the paragraph
    // now holds nothing, begun for preformatted text; whether preformatted
    // text ended right before, and a line break before that; whether text
    // came since the last line began (preformatted text is text of its
    // line), and a paragraph ended since.
    bool dropSpace = true;
    bool emptyParagraph = true;
    bool preformatted = false;
    bool keeping = false;
    bool afterPreformatted = false;
    bool afterLineBreak = false;
    bool textInLine = false;
    bool paragraphEnded = false;
    // Whether the text keeps its line ends, its spaces collapsing.
    bool lineEnds = false;
    const auto lineBreak = [&] {
        // A line break right after preformatted text begins a paragraph,
        // as text does.
        if (afterPreformatted)
            text += u'\n';
        text += u'\n';
        dropSpace = true;
        emptyParagraph = false;
        afterLineBreak = true;
        afterPreformatted = false;
        textInLine = true;
        paragraphEnded = false;
    };
    // The paragraph that ended is followed by another: the one that begins
    // after preformatted text, if that ended since.
    const auto beginLine = [&] {
        afterPreformatted = false;
        lineBreak();
    };
    for (qsizetype i = 0; i < size; ++i) {
        if (markAt(i)) {
            switch (marked[++i].unicode()) {
            case LineBreakMark:
                if (paragraphEnded)
                    beginLine();
                lineBreak();
                break;
            case ParagraphMark:
                paragraphEnded = paragraphEnded || textInLine;
                textInLine = false;
                break;
            case DropSpaceMark:
                dropSpace = dropSpace || !(preformatted || keeping);
                break;
            case KeepingMark:
                keeping = true;
                break;
            case PreserveMark:
                dropSpace = false;
                break;
            case LineEndsMark:
                lineEnds = true;
                break;
            case LineEndsEndMark:
                lineEnds = false;
                break;
            case CollapsingMark:
                // Qt's reading keeps a space after text whose spaces it
                // kept; the scan keeps one where it may.
                keeping = false;
                dropSpace = false;
                break;
            case ImageMark:
                // Qt shows the picture between the words around it: a space
                // stands for it, which the spaces that follow collapse into.
                if (textInLine && !paragraphEnded && !text.isEmpty() && !text.back().isSpace()) {
                    text += u' ';
                    dropSpace = true;
                } else {
                    dropSpace = dropSpace && !textInLine;
                }
                emptyParagraph = false;
                break;
            case PreformattedMark:
                if (!emptyParagraph)
                    text += u'\n';
                emptyParagraph = true;
                preformatted = true;
                afterLineBreak = false;
                afterPreformatted = false;
                textInLine = false;
                paragraphEnded = false;
                if (i + 2 < size && marked[i + 1] == u'\n')
                    ++i;
                break;
            default:
                preformatted = false;
                afterPreformatted = true;
                dropSpace = afterLineBreak;
                afterLineBreak = false;
            }
            continue;
        }
        QChar c = marked[i];
        if (c == QChar(Escape))
            ++i;
        if (paragraphEnded && !collapsible(c))
            beginLine();
        textInLine = textInLine || !collapsible(c);
        afterLineBreak = false;
        if (afterPreformatted) {
            // The text up to the next mark is what Qt reads into the node
            // after the preformatted text's.
            afterPreformatted = false;
            qsizetype end = i;
            bool onlySpaces = true;
            for (; end < size && !markAt(end); ++end) {
                onlySpaces = onlySpaces && marked[end].isSpace() && marked[end] != QChar::LineSeparator;
                if (marked[end] == QChar(Escape))
                    ++end;
            }
            if (!onlySpaces && !emptyParagraph) {
                text += u'\n';
                dropSpace = true;
                paragraphEnded = false;
            }
        }
        if (preformatted || keeping) {
            // Qt's reading drops a carriage return in preformatted text and
            // keeps one in text that only keeps its spaces: one before a
            // line feed is dropped, any other ends a line.
            if (c == u'\r') {
                if (m_richText || (i + 1 < size && marked[i + 1] == u'\n'))
                    continue;
                c = u'\n';
            }
            if (c == u'\n' && m_richText)
                continue;
            if (preformatted && c == u'\n' && markAt(i + 1) && marked[i + 2] == QChar(FormattedMark))
                continue;
            add(c);
            emptyParagraph = false;
            continue;
        }
        if (lineEnds && (c == u'\n' || c == u'\r')) {
            // Qt's reading keeps each line end of such text, even where it
            // drops spaces, and drops the spaces that follow; a carriage
            // return ends a line of its own.
            text += u'\n';
            dropSpace = true;
            emptyParagraph = false;
            continue;
        }
        if (collapsible(c)) {
            if (dropSpace)
                continue;
            c = u' ';
            dropSpace = true;
        } else {
            dropSpace = c == QChar::ParagraphSeparator;
        }
        add(c);
        emptyParagraph = false;
    }
    return text;
}

// The line without its code spans, whose text Qt reads as text: each run of
// backticks with the next run as long on the line, and what lies between.
// Each run's next run as long is found once, from the end of the line, so
// that the cost stays linear in the line's length.
QString withoutCodeSpans(QStringView line)
{
    struct Run
    {
        qsizetype start;
        qsizetype length;
        // The next run as long, if any.
        qsizetype closing = -1;
    };
    std::vector<Run> runs;
    for (qsizetype at = 0; at < line.size();) {
        if (line[at] != u'`') {
            ++at;
            continue;
        }
        qsizetype end = at;
        while (end < line.size() && line[end] == u'`')
            ++end;
        runs.push_back({at, end - at});
        at = end;
    }
    QHash<qsizetype, qsizetype> nextOfLength;
    for (qsizetype run = qsizetype(runs.size()) - 1; run >= 0; --run) {
        runs[std::size_t(run)].closing = nextOfLength.value(runs[std::size_t(run)].length, -1);
        nextOfLength.insert(runs[std::size_t(run)].length, run);
    }
    QString kept;
    qsizetype from = 0;
    for (std::size_t run = 0; run < runs.size();) {
        const Run &opening = runs[run];
        if (opening.closing < 0) {
            ++run;
            continue;
        }
        const Run &closing = runs[std::size_t(opening.closing)];
        kept += line.sliced(from, opening.start - from);
        from = closing.start + closing.length;
        run = std::size_t(opening.closing) + 1;
    }
    kept += line.sliced(from);
    return kept;
}

// The markdown without its code blocks between fences and its code spans,
// each line in its place: Qt reads no HTML in them.
QString withoutCode(QStringView markdown)
{
    QString kept;
    kept.reserve(markdown.size());
    QChar fence;
    qsizetype fenceLength = 0;
    for (const QStringView line : markdown.tokenize(u'\n')) {
        const QStringView text = line.trimmed();
        const auto run = [&](QChar c) {
            qsizetype length = 0;
            while (length < text.size() && text[length] == c)
                ++length;
            return length;
        };
        if (fenceLength > 0) {
            if (run(fence) >= fenceLength)
                fenceLength = 0;
        } else if (run(u'`') >= 3 || run(u'~') >= 3) {
            fence = text.front();
            fenceLength = run(fence);
        } else {
            kept += withoutCodeSpans(line);
        }
        kept += u'\n';
    }
    return kept;
}

// How many quotes and list items a markdown line opens before its text.
int openedByLine(QStringView line)
{
    int opened = 0;
    qsizetype at = 0;
    const auto skipSpace = [&] {
        while (at < line.size() && (line[at] == u' ' || line[at] == u'\t'))
            ++at;
    };
    const auto spaceAt = [&](qsizetype i) { return i < line.size() && (line[i] == u' ' || line[i] == u'\t'); };
    skipSpace();
    while (at < line.size()) {
        const QChar c = line[at];
        if (c == u'>') {
            ++at;
        } else if ((c == u'-' || c == u'*' || c == u'+') && spaceAt(at + 1)) {
            at += 2;
        } else if (c.isDigit()) {
            qsizetype end = at;
            while (end < line.size() && end - at < 9 && line[end].isDigit())
                ++end;
            if (end >= line.size() || (line[end] != u'.' && line[end] != u')') || !spaceAt(end + 1))
                break;
            at = end + 2;
        } else {
            break;
        }
        ++opened;
        skipSpace();
    }
    return opened;
}

} // namespace

int StyledNesting::ofHtml(QStringView html)
{
    return HtmlScan(html, false).deepest();
}

int StyledNesting::ofMarkdown(QStringView markdown)
{
    const QString outsideCode = withoutCode(markdown);
    // Qt reads the HTML in markdown as it is written.
    int deepest = HtmlScan(outsideCode, false, HeldOpen::AsQtReads).deepest();
    for (const QStringView line : QStringView(outsideCode).tokenize(u'\n'))
        deepest = std::max(deepest, openedByLine(line));
    return deepest;
}

QString StyledNesting::textOfHtml(QStringView html, QStringView defaultStyleSheet)
{
    return HtmlScan(html, true, HeldOpen::Ended, defaultStyleSheet).plainText();
}

QTextDocumentFragment StyledNesting::fromHtml(const QString &html, const QTextDocument *resources)
{
    const HtmlScan scan(html, false);
    if (scan.deepest() > Deepest)
        return QTextDocumentFragment::fromPlainText(textOfHtml(html, resources ? resources->defaultStyleSheet() : QString()));
    return QTextDocumentFragment::fromHtml(scan.ended(), resources);
}

QTextDocumentFragment StyledNesting::fromMarkdown(const QString &markdown, QTextDocument *reading)
{
    if (ofMarkdown(markdown) > Deepest)
        return QTextDocumentFragment::fromPlainText(markdown);
    reading->setMarkdown(markdown);
    return QTextDocumentFragment(reading);
}
