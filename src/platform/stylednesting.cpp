#include "stylednesting.h"

#include <QHash>
#include <QTextDocument>

#include <algorithm>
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
};

struct ElementInfo
{
    Kind kind = Kind::Other;
    // Qt reads it as a block of its own: a new paragraph closes the inline
    // elements up to one.
    bool block = false;
    // Its text starts and ends a line.
    bool breaks = false;
    // Qt shows nothing of it nor of what lies in it.
    bool hidden = false;
    // It holds nothing: it ends where it starts.
    bool empty = false;
    // HTML has it hold nothing, but Qt's reading of HTML, unless its tag is
    // closed by '/', takes it to hold what follows, hidden: every word after
    // it up to the end of what it lies in.
    bool heldOpenByQt = false;
};

ElementInfo infoOf(const QString &name)
{
    static const QHash<QString, ElementInfo> known = [] {
        QHash<QString, ElementInfo> elements;
        const ElementInfo block{Kind::Other, true, true, false, false};
        for (const char *name : {"blockquote", "center", "div", "h1", "h2", "h3", "h4", "h5", "h6", "ol", "pre", "ul"})
            elements.insert(QString::fromLatin1(name), block);
        elements.insert(QStringLiteral("p"), {Kind::Paragraph, true, true, false, false});
        elements.insert(QStringLiteral("li"), {Kind::ListItem, true, true, false, false});
        elements.insert(QStringLiteral("td"), {Kind::Cell, true, true, false, false});
        elements.insert(QStringLiteral("th"), {Kind::Cell, true, true, false, false});
        elements.insert(QStringLiteral("tr"), {Kind::Row, false, true, false, false});
        for (const char *name : {"thead", "tbody", "tfoot"})
            elements.insert(QString::fromLatin1(name), {Kind::TablePart, false, true, false, false});
        elements.insert(QStringLiteral("caption"), {Kind::Caption, true, true, false, false});
        elements.insert(QStringLiteral("table"), {Kind::Table, false, true, false, false});
        elements.insert(QStringLiteral("dl"), {Kind::DefinitionList, true, true, false, false});
        elements.insert(QStringLiteral("dt"), {Kind::Definition, true, true, false, false});
        elements.insert(QStringLiteral("dd"), {Kind::Definition, true, true, false, false});
        elements.insert(QStringLiteral("body"), {Kind::Body, true, true, false, false});
        elements.insert(QStringLiteral("qt"), {Kind::Body, true, true, false, false});
        elements.insert(QStringLiteral("head"), {Kind::Head, false, false, true, false});
        for (const char *name : {"script", "style", "title"})
            elements.insert(QString::fromLatin1(name), {Kind::Other, false, false, true, false});
        elements.insert(QStringLiteral("link"), {Kind::Other, false, false, true, true, true});
        elements.insert(QStringLiteral("meta"), {Kind::Other, false, false, true, true});
        elements.insert(QStringLiteral("br"), {Kind::Other, false, true, false, true});
        elements.insert(QStringLiteral("hr"), {Kind::Other, true, true, false, true});
        elements.insert(QStringLiteral("img"), {Kind::Other, false, false, false, true});
        return elements;
    }();
    return known.value(name);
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

// Whether a tag of an element that HTML has hold nothing but Qt's reading
// holds open (heldOpenByQt) is read as Qt reads it, or as the HTML handed to
// Qt will be once such tags are ended.
enum class HeldOpen { AsQtReads, Ended };

const QString StyleSheet = QStringLiteral("style");

// Reads HTML where and as Qt's reading of HTML reads it, keeping only the
// elements that hold the place being read, each once: every step costs the
// same whatever the depth, so the scan is linear in the text's length.
class HtmlScan
{
public:
    HtmlScan(QStringView html, bool keepText, HeldOpen heldOpen = HeldOpen::Ended)
        : m_html(html)
        , m_keepText(keepText)
        , m_heldOpen(heldOpen)
    {
        while (m_at < m_html.size()) {
            const QChar c = m_html[m_at++];
            if (c == u'<') {
                m_tagStart = m_at - 1;
                readTag();
            } else if (m_keepText && m_hidden == 0) {
                addText(c);
            } else if (c == u'{' && m_inStyleSheet > 0) {
                ++m_styleRules;
            }
        }
        if (m_inStyleSheet > 0)
            m_styleSheets.emplace_back(m_styleSheetStart, m_html.size());
    }

    int deepest() const { return m_deepest; }
    // How many rules the style sheets of the HTML hold, at most: each of
    // them opens a '{'.
    qint64 styleRules() const { return m_styleRules; }
    // The text as HTML of no elements but line breaks.
    const QString &text() const { return m_text; }

    // The HTML with every tag that Qt's reading would hold open closed by
    // '/', which Qt reads as a tag that ends where it starts, and, unless
    // they are kept, its style sheets left empty; nothing else of it changes.
    QString ended(bool keepStyleSheets) const
    {
        if (m_unended.empty() && (keepStyleSheets || m_styleSheets.empty()))
            return m_html.toString();
        QString html;
        html.reserve(m_html.size() + qsizetype(m_unended.size()));
        qsizetype from = 0;
        auto sheet = m_styleSheets.cbegin();
        const auto cutTo = [&](qsizetype at) {
            for (; !keepStyleSheets && sheet != m_styleSheets.cend() && sheet->first < at; ++sheet) {
                html += m_html.sliced(from, sheet->first - from);
                from = std::max(from, sheet->second);
            }
        };
        for (const qsizetype end : m_unended) {
            cutTo(end);
            // A tag within a style sheet left out goes with it.
            if (end < from)
                continue;
            html += m_html.sliced(from, end - from);
            html += u'/';
            from = end;
        }
        cutTo(m_html.size());
        html += m_html.sliced(from);
        return html;
    }

private:
    struct Open
    {
        QString name;
        ElementInfo info;
        // Where on the stack the nearest block at or below this one lies.
        int block;
    };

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

    // A name or value, quoted or not.
    QStringView readWord()
    {
        const qsizetype start = m_at;
        if (at(u'"')) {
            ++m_at;
            skipPast(u'"');
            return m_html.sliced(start + 1, std::max<qsizetype>(0, m_at - start - 2));
        }
        if (at(u'\'')) {
            ++m_at;
            while (m_at < m_html.size()) {
                const QChar c = m_html[m_at++];
                // Qt takes a quote after a backslash as part of the value.
                if (c == u'\'' && m_html[m_at - 2] != u'\\')
                    break;
            }
            return m_html.sliced(start + 1, std::max<qsizetype>(0, m_at - start - 2));
        }
        while (m_at < m_html.size()) {
            const QChar c = m_html[m_at];
            if (c == u'>' || (c == u'/' && at(u'>', 1)) || c == u'<' || c == u'=' || c.isSpace())
                break;
            ++m_at;
        }
        return m_html.sliced(start, m_at - start);
    }

    void readAttributes()
    {
        while (m_at < m_html.size()) {
            skipSpace();
            if (at(u'>') || at(u'/'))
                return;
            if (readWord().isEmpty())
                return;
            skipSpace();
            if (at(u'=')) {
                ++m_at;
                skipSpace();
                readWord();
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
            const QString name = readWord().toString().toLower().trimmed();
            skipPast(u'>');
            close(name);
            return;
        }
        const QString name = readWord().toString().toLower();
        if (m_at < m_html.size() && m_html[m_at].isSpace())
            readAttributes();
        bool closed = false;
        while (m_at < m_html.size() && m_html[m_at] != u'>') {
            closed = closed || m_html[m_at] == u'/';
            ++m_at;
        }
        const qsizetype end = m_at++;
        open(name, closed, end);
    }

    // Opens the element whose start tag ends at the '>' at end, or at the
    // end of the HTML.
    void open(const QString &name, bool closed, qsizetype end)
    {
        // Qt takes a tag without a name for text.
        if (name.isEmpty())
            return;
        ElementInfo info = infoOf(name);
        if (info.heldOpenByQt && !closed) {
            // A tag the HTML ends holds nothing after it.
            if (m_heldOpen == HeldOpen::AsQtReads)
                info.empty = false;
            else if (end < m_html.size())
                m_unended.push_back(end);
        }
        // Cells and rows without a table around them get one.
        if (info.kind == Kind::Cell && m_open.value(QStringLiteral("tr")) == 0) {
            push(QStringLiteral("table"), infoOf(QStringLiteral("table")));
            push(QStringLiteral("tr"), infoOf(QStringLiteral("tr")));
        } else if (info.kind == Kind::Row && m_open.value(QStringLiteral("table")) == 0) {
            push(QStringLiteral("table"), infoOf(QStringLiteral("table")));
        }
        // A paragraph closes the inline elements of the paragraph it would
        // lie in, and that paragraph; a list item the list item it would lie
        // in directly.
        if (info.kind == Kind::Paragraph && !m_stack.empty()) {
            const int block = m_stack.back().block;
            if (block >= 0 && m_stack[std::size_t(block)].info.kind == Kind::Paragraph)
                popTo(block);
        } else if (info.kind == Kind::ListItem && !m_stack.empty() && m_stack.back().info.kind == Kind::ListItem) {
            popTo(int(m_stack.size()) - 1);
        }
        while (!m_stack.empty() && !allowedIn(info.kind, m_stack.back().info.kind))
            popTo(int(m_stack.size()) - 1);
        lineBreak(info);
        if (!info.empty && !closed)
            push(name, info);
    }

    void close(const QString &name)
    {
        // Qt passes over a closing tag that closes nothing.
        if (m_open.value(name) == 0)
            return;
        while (m_stack.back().name != name)
            popTo(int(m_stack.size()) - 1);
        popTo(int(m_stack.size()) - 1);
    }

    void push(const QString &name, const ElementInfo &info)
    {
        const int below = m_stack.empty() ? -1 : m_stack.back().block;
        m_stack.push_back({name, info, info.block ? int(m_stack.size()) : below});
        ++m_open[name];
        m_hidden += info.hidden;
        m_deepest = std::max(m_deepest, int(m_stack.size()));
        if (name == StyleSheet && m_inStyleSheet++ == 0)
            m_styleSheetStart = m_at;
    }

    // Closes the elements from the size on.
    void popTo(int size)
    {
        while (int(m_stack.size()) > size) {
            const Open &last = m_stack.back();
            --m_open[last.name];
            m_hidden -= last.info.hidden;
            if (last.name == StyleSheet && --m_inStyleSheet == 0)
                m_styleSheets.emplace_back(m_styleSheetStart, m_tagStart);
            lineBreak(last.info);
            m_stack.pop_back();
        }
    }

    void addText(QChar c)
    {
        if (m_breakDue && !c.isSpace()) {
            m_text += QStringLiteral("<br>");
            m_breakDue = false;
        }
        m_text += c;
        m_textInLine = m_textInLine || !c.isSpace();
    }

    // A line ends here if text came since the last one ended and more comes.
    void lineBreak(const ElementInfo &info)
    {
        if (!info.breaks || !m_textInLine)
            return;
        m_breakDue = true;
        m_textInLine = false;
    }

    QStringView m_html;
    const bool m_keepText;
    const HeldOpen m_heldOpen;
    // Where the start tags Qt's reading would hold open end, each at a '>'.
    std::vector<qsizetype> m_unended;
    qsizetype m_at = 0;
    std::vector<Open> m_stack;
    // How many elements of each name are open.
    QHash<QString, int> m_open;
    // How many open elements hide what lies in them.
    int m_hidden = 0;
    int m_deepest = 0;
    // Where the tag being read starts, at its '<'.
    qsizetype m_tagStart = 0;
    // How many style elements are open, where the outermost one's text
    // starts, and where the text of each outermost one starts and ends.
    int m_inStyleSheet = 0;
    qsizetype m_styleSheetStart = 0;
    std::vector<std::pair<qsizetype, qsizetype>> m_styleSheets;
    qint64 m_styleRules = 0;
    QString m_text;
    bool m_textInLine = false;
    bool m_breakDue = false;
};

// The line without its code spans, whose text Qt reads as text: each run of
// backticks with the next run as long on the line, and what lies between.
QString withoutCodeSpans(QStringView line)
{
    QString kept;
    qsizetype at = 0;
    const auto runAt = [&](qsizetype from) {
        qsizetype end = from;
        while (end < line.size() && line[end] == u'`')
            ++end;
        return end - from;
    };
    while (at < line.size()) {
        if (line[at] != u'`') {
            kept += line[at++];
            continue;
        }
        const qsizetype run = runAt(at);
        qsizetype close = at + run;
        while (close < line.size() && !(line[close] == u'`' && runAt(close) == run))
            close += line[close] == u'`' ? runAt(close) : 1;
        if (close >= line.size()) {
            kept += line.sliced(at, run);
            at += run;
        } else {
            at = close + run;
        }
    }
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

QTextDocumentFragment StyledNesting::textOfHtml(QStringView html)
{
    // The text's entities are read by Qt's own reading, of HTML that holds
    // no element but line breaks, which costs no more than its length.
    QString text = QTextDocumentFragment::fromHtml(HtmlScan(html, true).text()).toRawText();
    text.replace(QChar::LineSeparator, QChar::ParagraphSeparator);
    return QTextDocumentFragment::fromPlainText(text);
}

QTextDocumentFragment StyledNesting::fromHtml(const QString &html, const QTextDocument *resources)
{
    const HtmlScan scan(html, false);
    if (scan.deepest() > Deepest)
        return textOfHtml(html);
    return QTextDocumentFragment::fromHtml(scan.ended(true), resources);
}

QTextDocumentFragment StyledNesting::fromMarkdown(const QString &markdown, QTextDocument *reading)
{
    if (ofMarkdown(markdown) > Deepest)
        return QTextDocumentFragment::fromPlainText(markdown);
    reading->setMarkdown(markdown);
    return QTextDocumentFragment(reading);
}
