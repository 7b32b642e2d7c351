#include "linkhtml.h"
#include "nestedhtml.h"
#include "seeds.h"
#include "stylednesting.h"

#include <QImage>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QtTest>

using NestedHtml::Kind;

namespace {

// Resources for Qt's reading of HTML that read no file: every picture a
// placeholder, every other resource empty.
class NoFiles : public QTextDocument
{
protected:
    QVariant loadResource(int type, const QUrl &) override
    {
        if (type == QTextDocument::ImageResource)
            return QImage(4, 4, QImage::Format_RGB32);
        return QString();
    }
};

// The words of the text: a no-break space, which Qt's reading makes of a
// line break in text that does not wrap, parts them too, and so does a
// picture, which Qt shows between the words around it.
QStringList wordsOf(const QString &text)
{
    return text.split(QRegularExpression(QStringLiteral("[\\s\\x{00a0}\\x{2028}\\x{2029}\\x{fffc}]+")),
                      Qt::SkipEmptyParts);
}

// The words Qt's own reading shows of the HTML as fromHtml hands it to Qt.
QStringList wordsQtShows(const QString &html)
{
    NoFiles resources;
    return wordsOf(StyledNesting::fromHtml(html, &resources).toPlainText());
}

// How deep Qt's reading nests the deepest text it shows: a style sheet gives
// the text of every element as many pixels as elements it lies within.
int depthQtShows(const QString &html)
{
    const int deepest = 60;
    QString sheet = QStringLiteral("<style>");
    for (int depth = 1; depth <= deepest; ++depth)
        sheet += QStringList(depth, QStringLiteral("*")).join(u' ')
                 + QStringLiteral(" { font-size: %1px }\n").arg(depth);
    NoFiles resources;
    QTextDocument document;
    QTextCursor(&document).insertFragment(StyledNesting::fromHtml(sheet + QStringLiteral("</style>") + html, &resources));
    int depth = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            if (!wordsOf(fragment.fragment().text()).isEmpty())
                depth = std::max(depth, fragment.fragment().charFormat().font().pixelSize());
        }
    }
    return depth;
}

// A tag name as HTML may write it: as it is, in upper case, or its first
// letter an entity, numbered or hexadecimal.
QString written(const QString &name, QRandomGenerator &random)
{
    switch (random.bounded(6)) {
    case 0:
        return name.toUpper();
    case 1:
        return QStringLiteral("&#%1;").arg(name.front().unicode()) + name.mid(1);
    case 2:
        return QStringLiteral("&#x%1;").arg(name.front().unicode(), 0, 16) + name.mid(1);
    default:
        return name;
    }
}

// A style that keeps spaces, line ends or neither, as a style attribute or a
// rule of a style sheet writes it.
QString whiteSpace(QRandomGenerator &random)
{
    static const QStringList values = {
        QStringLiteral("pre"),     QStringLiteral("pre-wrap"), QStringLiteral("pre-line"),
        QStringLiteral("nowrap"),  QStringLiteral("normal"),
    };
    return QStringLiteral("white-space:") + values.at(random.bounded(values.size()));
}

// The attributes of a start tag: a style that keeps spaces or line ends or
// not, and of
// cells the rows and columns they span.
QString attributes(const QString &name, QRandomGenerator &random)
{
    QString written;
    if (random.bounded(5) == 0)
        written += QStringLiteral(" style=\"%1\"").arg(whiteSpace(random));
    if (name == u"td" || name == u"th") {
        if (random.bounded(3) == 0)
            written += QStringLiteral(" rowspan=%1").arg(random.bounded(5));
        if (random.bounded(3) == 0)
            written += QStringLiteral(" colspan=%1").arg(random.bounded(5));
    }
    return written;
}

// A style sheet whose rule may keep the spaces of the elements it names.
QString styleSheet(QRandomGenerator &random)
{
    static const QStringList selectors = {
        QStringLiteral("p"),    QStringLiteral("td"), QStringLiteral("table"), QStringLiteral("div"),
        QStringLiteral("b"),    QStringLiteral("*"),  QStringLiteral(".c"),    QStringLiteral("td p, li"),
        QStringLiteral("tr"),   QStringLiteral("x"),  QStringLiteral("body"),  QStringLiteral("caption > span"),
        QStringLiteral("html"), QStringLiteral("th"), QStringLiteral("tbody"), QStringLiteral("dd"),
        QStringLiteral("ul"),
    };
    const QString selector = selectors.at(random.bounded(selectors.size()));
    return QStringLiteral("<style>%1 { %2 }</style>").arg(selector, whiteSpace(random));
}

// Small random HTML of paragraphs, lists, divisions, preformatted text,
// tables and their parts, cells spanning rows and columns, a page's head,
// titles, styles and scripts, style sheets and styles that keep spaces or
// line ends or not, line breaks, pictures (some right between two words),
// empty preformatted blocks, comments, links and unknown elements, their
// names written with entities or not, some of it Qt's own rich text; closing tags close what is open, or nothing, and some start
// tags are closed by '/'. Each word is new, so that a word lost or shown out
// of order is seen, and many lie right against a tag or a line end that
// follows one, so that two words run together are seen too.
QString randomHtml(QRandomGenerator &random)
{
    static const QStringList names = {
        QStringLiteral("b"),     QStringLiteral("span"),  QStringLiteral("div"),   QStringLiteral("p"),
        QStringLiteral("p"),     QStringLiteral("ul"),    QStringLiteral("li"),    QStringLiteral("dl"),
        QStringLiteral("dd"),    QStringLiteral("pre"),   QStringLiteral("html"),  QStringLiteral("body"),
        QStringLiteral("x"),     QStringLiteral("table"), QStringLiteral("tr"),    QStringLiteral("td"),
        QStringLiteral("th"),    QStringLiteral("caption"), QStringLiteral("thead"), QStringLiteral("tbody"),
        QStringLiteral("head"),  QStringLiteral("title"), QStringLiteral("style"), QStringLiteral("script"),
        QStringLiteral("span"),  QStringLiteral("nobr"),  QStringLiteral("blockquote"),
    };
    // Some of it is Qt's own rich text.
    QString html = random.bounded(16) == 0 ? QStringLiteral("<meta name=\"qrichtext\" content=\"1\" />") : QString();
    QStringList open;
    int word = 0;
    const int parts = 4 + random.bounded(30);
    for (int part = 0; part < parts; ++part) {
        switch (random.bounded(14)) {
        case 0:
        case 1:
        case 2: {
            const QString name = names.at(random.bounded(names.size()));
            const QString tag = written(name, random);
            const QString attributesWritten = attributes(name, random);
            const bool closed = random.bounded(8) == 0;
            html += QStringLiteral("<%1%2%3>").arg(tag, attributesWritten, closed ? QStringLiteral("/") : QString());
            if (!closed)
                open << name;
            break;
        }
        case 12:
            html += styleSheet(random);
            break;
        case 3:
        case 4:
            if (open.isEmpty()) {
                html += QStringLiteral("</x>");
            } else {
                const qsizetype closed = random.bounded(open.size());
                html += QStringLiteral("</%1>").arg(written(open.at(closed), random));
                open.resize(closed);
            }
            break;
        case 5:
            html += QStringLiteral("<%1 rel=stylesheet href=\"x.css\">").arg(written(QStringLiteral("link"), random));
            break;
        case 6: {
            static const QStringList empty = {QStringLiteral("<br>"), QStringLiteral("<img src=\"a.png\">"),
                                              QStringLiteral("<img alt=pic>"), QStringLiteral("<hr>"),
                                              QStringLiteral("</br>"), QStringLiteral("<br/>"), QStringLiteral("<")};
            html += empty.at(random.bounded(empty.size()));
            break;
        }
        case 13:
            // A picture right between two words, or an empty preformatted block.
            if (random.bounded(2)) {
                html += QStringLiteral("w%1<img alt=pic>w%2").arg(word).arg(word + 1);
                word += 2;
            } else {
                html += random.bounded(2) ? QStringLiteral("<pre></pre>") : QStringLiteral("<pre>\n</pre>");
            }
            break;
        case 7:
            switch (random.bounded(3)) {
            case 0:
                html += QStringLiteral("<!-- <td>no </style> -->");
                break;
            case 1:
                html += QStringLiteral(" p { color: red } ");
                break;
            default:
                // A script that holds a tag.
                html += QStringLiteral("<script>if (a<b) x = \"<%1>\";</script>").arg(names.at(random.bounded(names.size())));
                break;
            }
            break;
        default: {
            static const QStringList lineEnds = {QStringLiteral("\n  "), QStringLiteral("\n  "),
                                                 QStringLiteral("\r"), QStringLiteral("\r\n\t")};
            if (random.bounded(4) == 0)
                html += lineEnds.at(random.bounded(lineEnds.size()));
            const int spaces = random.bounded(4);
            html += (spaces & 1 ? QStringLiteral(" w%1") : QStringLiteral("w%1")).arg(word++);
            if (spaces & 2)
                html += u' ';
            if (random.bounded(3) == 0)
                html += lineEnds.at(random.bounded(lineEnds.size()));
            break;
        }
        }
    }
    return html;
}

// Why the text shows the words Qt's reading shows other than it does, if it
// does: a character lost, added or moved, or two words run together that
// Qt shows apart. Words Qt runs together across what it hides (a comment, an
// empty table) may stand apart in the text.
QString howWordsDiffer(const QStringList &words, const QStringList &shown)
{
    if (words.join(QString()) != shown.join(QString()))
        return QStringLiteral("not the same characters in the same order");
    QList<qsizetype> ends;
    qsizetype end = 0;
    for (const QString &word : words)
        ends << (end += word.size());
    end = 0;
    for (const QString &word : shown) {
        end += word.size();
        if (!ends.contains(end))
            return QStringLiteral("\"%1\" run into the word after it").arg(word);
    }
    return {};
}

} // namespace

// The depth of styled text, found without reading it, as deep as Qt's
// reading of HTML nests it or deeper, never shallower; and what comes in of
// styled text nested too deep: every word, in order.
class TestStyledNesting : public QObject
{
    Q_OBJECT

private slots:
    void countsAsQtNests_data();
    void countsAsQtNests();
    void countsDeepNesting_data();
    void countsDeepNesting();
    void countsMarkdown_data();
    void countsMarkdown();
    void textKeepsEveryWord_data();
    void textKeepsEveryWord();
    void textShowsWhatQtShows_data();
    void textShowsWhatQtShows();
    void textKeepsApartWhatQtMayJoin_data();
    void textKeepsApartWhatQtMayJoin();
    void textKeepsWhatTheDefaultStyleSheetKeeps_data();
    void textKeepsWhatTheDefaultStyleSheetKeeps();
    void textNestedTooDeepKeepsWordsApart_data();
    void textNestedTooDeepKeepsWordsApart();
    void textShowsWhatQtShowsAtRandom_data();
    void textShowsWhatQtShowsAtRandom();
    void countsNoShallowerThanQtAtRandom_data();
    void countsNoShallowerThanQtAtRandom();
    void readsOnlyWhatNestsWithinTheBound_data();
    void readsOnlyWhatNestsWithinTheBound();
    void linksHoldNothing_data();
    void linksHoldNothing();
    void styleSheetsStyleTheText_data();
    void styleSheetsStyleTheText();
};

void TestStyledNesting::countsAsQtNests_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("depth");

    QTest::newRow("text") << QStringLiteral("a < b and c > d") << 1;
    QTest::newRow("no text") << QString() << 0;
    QTest::newRow("siblings") << QStringLiteral("<b>a</b><i>b</i><p>c</p>") << 1;
    QTest::newRow("nested") << QStringLiteral("<div><span><b>a</b></span></div>") << 3;
    QTest::newRow("elements that hold nothing")
        << QStringLiteral("<div><br><img src=x><hr><meta name=a>x<br></br></div>") << 1;
    QTest::newRow("tags closed by a slash") << QStringLiteral("<div><span/><b />x<i / ></div>") << 1;
    QTest::newRow("comments") << QStringLiteral("<div><!-- <div><div> -->x</div>") << 1;
    QTest::newRow("a comment to the end") << QStringLiteral("<div><!-- <div><div>") << 1;
    QTest::newRow("declarations") << QStringLiteral("<!DOCTYPE html><div>x</div>") << 1;
    QTest::newRow("CDATA, ended by the first >") << QStringLiteral("<![CDATA[ <b>x<i>y") << 1;
    QTest::newRow("attributes holding >")
        << QStringLiteral("<div title=\"a>b\"><span title='c>d'><b>x</b></span></div>") << 3;
    QTest::newRow("a quote after a backslash") << QStringLiteral("<div title='a\\'>'><b>x</b></div>") << 2;
    QTest::newRow("unclosed paragraphs") << QStringLiteral("<p>a<p>b<p>c<p>d") << 1;
    QTest::newRow("a paragraph closes inline elements") << QStringLiteral("<p><b><i>a<p>b<p>c") << 3;
    QTest::newRow("a paragraph in a division") << QStringLiteral("<div><b>a<p>b<p>c</div>") << 3;
    QTest::newRow("unclosed list items") << QStringLiteral("<ul><li>a<li>b<li>c</ul><ol><li>d<li>e") << 2;
    QTest::newRow("list items in inline elements nest") << QStringLiteral("<ul><li><b>a<li><b>b<li>c") << 6;
    QTest::newRow("unclosed cells and rows")
        << QStringLiteral("<table><tr><td>a<td>b<tr><td>c<th>d</table><p>e") << 3;
    QTest::newRow("a body within tables") << QStringLiteral("<table><tbody><tr><td>a<td>b</tbody></table>") << 4;
    QTest::newRow("a caption closed by a row") << QStringLiteral("<table><caption><b>a<tr><td>b") << 3;
    QTest::newRow("a cell with no table") << QStringLiteral("<td>a") << 3;
    QTest::newRow("a row with no table") << QStringLiteral("<tr><td>a") << 3;
    QTest::newRow("a cell in a cell") << QStringLiteral("<table><tr><td><b>a<td>b") << 4;
    QTest::newRow("a header cell with no row") << QStringLiteral("<b><th>a</b><i>b") << 2;
    QTest::newRow("closing tags that close nothing") << QStringLiteral("</div></div><b>x</i></b>") << 1;
    QTest::newRow("a closing line break closes what began right after one")
        << QStringLiteral("<br><b></br><i>x") << 1;
    QTest::newRow("a closing tag closes what lies in it")
        << QStringLiteral("<div><span><b>x</div><i>y</i><div><u>z") << 3;
    QTest::newRow("definitions") << QStringLiteral("<dl><dt>a<dd>b<dd>c</dl><div><dd>d") << 2;
    QTest::newRow("a page") << QStringLiteral("<html><head><title>t</title><style>p{}</style></head>"
                                              "<body><p>a</p></body></html>")
                            << 3;
    QTest::newRow("the body closes the head") << QStringLiteral("<html><head><meta a=b><body><p><b>a") << 4;
    // Qt reads tags in scripts and styles as tags.
    QTest::newRow("tags in a style") << QStringLiteral("<style><b>a</style><i>x") << 2;
    QTest::newRow("upper case") << QStringLiteral("<DIV><Span>a</SPAN></div>") << 2;
    // As the HTML is handed to Qt: with its links ended where they start.
    QTest::newRow("links hold nothing")
        << QStringLiteral("<div><link rel=stylesheet href=x><b>a</b><LINK href='y>'><i>b</i></div>") << 2;
    QTest::newRow("many links") << QStringLiteral("<link href=x>").repeated(2 * StyledNesting::Deepest)
                                       + QStringLiteral("<b>a</b>")
                                << 1;
    QTest::newRow("a closing link closes nothing") << QStringLiteral("<b><link href=x>a</link>b</b><i>c</i>") << 1;
    // Qt reads the entities in tag names, numbered ones only with a ';'
    // within eight characters of the '&', or at the end of the HTML.
    QTest::newRow("a name with a numbered entity") << QStringLiteral("<&#116;d>a") << 3;
    QTest::newRow("a name with a hexadecimal entity") << QStringLiteral("<&#x74;d>a") << 3;
    QTest::newRow("a name with a hexadecimal entity in upper case") << QStringLiteral("<&#X74;D>a") << 3;
    QTest::newRow("a name with a signed entity") << QStringLiteral("<&#+116;d>a") << 3;
    QTest::newRow("a name with an entity at the end") << QStringLiteral("<t&#100") << 3;
    QTest::newRow("an entity without its ';'") << QStringLiteral("<&#116d>a<b>b") << 2;
    QTest::newRow("an entity of nine characters") << QStringLiteral("<&#00000116;d>a<b>b") << 2;
    QTest::newRow("a closing tag named with an entity") << QStringLiteral("<div><span>a</&#115;pan><b>b") << 2;
    QTest::newRow("names with named entities")
        << QStringLiteral("<x&amp;y><u>a</x&#38;y><b>b</b><z&lt;><i>c</z&LT;><s>d") << 2;
    QTest::newRow("a style closed by a name with an entity") << QStringLiteral("<style>a</&#115;tyle><b>x") << 1;
    // Nothing is a block within a page's head, so a paragraph there closes
    // no paragraph but the one it would lie in directly.
    QTest::newRow("paragraphs in the head") << QStringLiteral("<head><p><i>a<p><i>b<p><i>c") << 7;
    QTest::newRow("paragraphs in a style") << QStringLiteral("<style><p><b>a<p><b>b") << 5;
}

void TestStyledNesting::countsAsQtNests()
{
    QFETCH(QString, html);
    QFETCH(int, depth);

    QCOMPARE(StyledNesting::ofHtml(html), depth);
}

void TestStyledNesting::countsDeepNesting_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("depth");

    const int deepest = StyledNesting::Deepest;
    // Tables nest three elements a level, lists two, spans one.
    for (const auto &[name, kind, perLevel] :
         {std::tuple{"tables", Kind::Tables, 3}, {"lists", Kind::Lists, 2}, {"spans", Kind::Spans, 1}}) {
        QTest::addRow("%s, at the bound", name) << kind << deepest;
        QTest::addRow("%s, one past", name) << kind << deepest + 1;
        QTest::addRow("%s, 20,000 levels deep", name) << kind << 20000 * perLevel + 1;
    }
}

void TestStyledNesting::countsDeepNesting()
{
    QFETCH(Kind, kind);
    QFETCH(int, depth);

    const NestedHtml::Nesting nesting = NestedHtml::nested(kind, depth);
    QCOMPARE(StyledNesting::ofHtml(nesting.html), depth);
    // Unclosed, as HTML allows cells, rows and list items to be.
    QString unclosed = nesting.html;
    unclosed.remove(QStringLiteral("</td></tr></table>")).remove(QStringLiteral("</li></ul>"));
    QCOMPARE(StyledNesting::ofHtml(unclosed), depth);
}

void TestStyledNesting::countsMarkdown_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<int>("depth");

    QTest::newRow("text") << QStringLiteral("A line - with a dash.\n\nAnother, 1. with a number.") << 0;
    QTest::newRow("a list") << QStringLiteral("- a\n- b\n  - c\n") << 1;
    QTest::newRow("quotes") << QStringLiteral("> a\n> > b\n>> > c\n") << 3;
    QTest::newRow("lists on one line") << QStringLiteral("- * + 1. 2) a\n") << 5;
    QTest::newRow("a quoted list") << QStringLiteral("> - > 3. a\n") << 4;
    QTest::newRow("a rule") << QStringLiteral("a\n\n***\n\nb") << 0;
    QTest::newRow("HTML") << QStringLiteral("a <span><b>b</b></span>\n\n<div>\n<i>c</i>\n</div>\n") << 2;
    QTest::newRow("HTML after code") << QStringLiteral("`a<b>` ``c`<d>`` `` e`<f> <g>") << 2;
    QTest::newRow("code blocks")
        << QStringLiteral("```cpp\nvector<int> a;\n- - b\n```\n<i>c\n~~~~\n<b>\n~~~\n<b>\n~~~~\n<u>d") << 2;
    QTest::newRow("an unclosed code block") << QStringLiteral("<b>a\n```\n<i><i><i>") << 1;
    // Qt reads the HTML in markdown as written, a link holding what follows.
    QTest::newRow("a link") << QStringLiteral("<div><link href=x><b>a</b></div>") << 3;
}

void TestStyledNesting::countsMarkdown()
{
    QFETCH(QString, markdown);
    QFETCH(int, depth);

    QCOMPARE(StyledNesting::ofMarkdown(markdown), depth);
}

void TestStyledNesting::textKeepsEveryWord_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");

    QTest::newRow("paragraphs") << QStringLiteral("<p>a &amp; b</p><p>c&nbsp;d &lt;e&gt;</p>")
                                << QStringLiteral("a & b\nc d <e>");
    QTest::newRow("inline elements") << QStringLiteral("<b>a</b>b <i>c</i>  <u>d</u>") << QStringLiteral("ab c d");
    QTest::newRow("cells") << QStringLiteral("<table><tr><td>a</td><td>b<td>c<tr><td><table><tr><td>d</table>")
                           << QStringLiteral("a\nb\nc\nd");
    QTest::newRow("list items and breaks") << QStringLiteral("<ul><li>a<li>b<br>c</ul>d<hr>e")
                                           << QStringLiteral("a\nb\nc\nd\ne");
    QTest::newRow("what is not shown") << QStringLiteral("<html><head><title>t</title><style>p {}</style></head>"
                                                         "<body>x<script>var y</script> <!-- w -->z</body>")
                                       << QStringLiteral("x z");
    QTest::newRow("attributes") << QStringLiteral("<img alt=\"i>j\"> <a href=\"x>y\" title='p>q'>link</a>")
                                << QStringLiteral("link");
    QTest::newRow("links") << QStringLiteral("<p>a</p><link rel=stylesheet href=x><p>b</p></link>c<link href=y />d")
                           << QStringLiteral("a\nb\ncd");
    QTest::newRow("preformatted") << QStringLiteral("a<pre>\nb  c\n\td\n\ne</pre>f  g")
                                  << QStringLiteral("a\nb  c\n\td\n\ne\nf g");
    QTest::newRow("line breaks") << QStringLiteral("a<br><br>b<p>c<br></p><p>d</p><br>e")
                                 << QStringLiteral("a\n\nb\nc\n\nd\n\ne");
}

void TestStyledNesting::textShowsWhatQtShows_data()
{
    QTest::addColumn<QString>("html");

    QTest::newRow("cells after the title")
        << QStringLiteral("<html><head><title>Sheet</title><td>alpha</td><td>beta</td></head>"
                          "<body>gamma</body></html>");
    QTest::newRow("cells in a style") << QStringLiteral("<style>p { color: red }<td>alpha<td>beta</style>gamma");
    QTest::newRow("a cell in a script") << QStringLiteral("<script><td>alpha</td>beta</script>gamma");
    QTest::newRow("a table's words after the row in a script")
        << QStringLiteral("<script><td>alpha</td>beta</tr>gamma</table>delta</script>epsilon");
    QTest::newRow("a row in a style") << QStringLiteral("<style><tr>alpha<td>beta</style>gamma");
    QTest::newRow("a style left open over cells")
        << QStringLiteral("<p>alpha</p><style>p { color: red }<td>beta<td><b>gamma</b>");
    QTest::newRow("a table in a style") << QStringLiteral("<style><table><tr><td>alpha</table>beta</style>gamma");
    QTest::newRow("the text of a table and a row")
        << QStringLiteral("<table>alpha<tr>beta</b>gamma<td>delta</td>epsilon</table>zeta");
    QTest::newRow("the text of a row after a tag") << QStringLiteral("<table><tr>alpha<>beta<td>gamma</table>");
    QTest::newRow("a style named with an entity") << QStringLiteral("<&#115;tyle>p { color: red }</style><p>alpha</p>");
    QTest::newRow("a style closed by a name with an entity")
        << QStringLiteral("<style>p { color: red }</&#115;tyle><p>alpha beta</p>");
    QTest::newRow("a link named with an entity")
        << QStringLiteral("<p>alpha</p><&#108;ink rel=stylesheet href=x.css><p>beta gamma</p>");
    QTest::newRow("a script named with a hexadecimal entity")
        << QStringLiteral("alpha<&#x73;cript>beta</&#X73;CRIPT>gamma");
    QTest::newRow("a cell named with an entity in the head")
        << QStringLiteral("<head><&#116;d>alpha</head>beta");
    QTest::newRow("paragraphs in the head") << QStringLiteral("<head><p><i>alpha<p><td>beta</head>gamma");
    // Qt gives a header cell outside a row no table: it lies in what no
    // element holds, shown, and what it lay in is closed.
    QTest::newRow("a header cell in the title")
        << QStringLiteral("<title><br><img src=\"a.png\"> alpha <&#x73;pan><th> beta gamma </&#x73;pan> delta");
    QTest::newRow("a row after a header cell")
        << QStringLiteral("<span></SPAN><LINK rel=stylesheet href=\"x.css\"><th> alpha beta <b></th>"
                          "<link rel=stylesheet href=\"x.css\"><div><tr></div> gamma </x> delta");
    QTest::newRow("a table closed in a script in a header cell") << QStringLiteral("<th><script>alpha</table>beta");
    QTest::newRow("a list item closed in a style in a header cell")
        << QStringLiteral("<li> alpha <TH><style></&#108;i> beta");
    // Qt drops a node of text holding a single space after an element it
    // shows as no inline one, so that the words around it run together.
    QTest::newRow("a space after a style") << QStringLiteral("alpha<style></style> <b>beta</b>");
    QTest::newRow("a space after a link") << QStringLiteral("alpha<link rel=stylesheet href=\"x.css\"> <b>beta</b>");
    QTest::newRow("a space after a script, closing bold") << QStringLiteral("<b>alpha<script></script> </b>beta");
    QTest::newRow("a space after an entity") << QStringLiteral("alpha<title></title>&nbsp;<b>beta</b>");
    QTest::newRow("a space after bold") << QStringLiteral("<b>alpha<style></style></b> <i>beta</i>");
    // What follows a table ended in a row outside its cells Qt puts at the
    // end of the row's next cell.
    QTest::newRow("a table in a row") << QStringLiteral("<tr><table></table> alpha <td> beta gamma");
    QTest::newRow("a table after a cell") << QStringLiteral("<td></td><table></table> alpha <td> beta</td> gamma");
    QTest::newRow("a table ended with bold") << QStringLiteral("<td></td><b><table></b> alpha <td> beta");
    QTest::newRow("a table ended with a paragraph")
        << QStringLiteral("<table><tr><td></td><p><table></p> alpha <td> beta</table> gamma");
    // Where it goes on after such a table is the table's next cell, which
    // may be one Qt gives a row shorter than the widest, or none.
    QTest::newRow("a table ended in a row shorter than the next")
        << QStringLiteral("<table><tr><td>a</td><table><tr><td>b</td></table>c<tr><td>d<td>e</table>");
    QTest::newRow("a table of cells ended in a row") << QStringLiteral("<td></td><table><tr><td>w12</table>w13<td>");
    // Qt's reading ends the table it began last with every table's end,
    // even one it hides.
    QTest::newRow("a hidden table ends the one shown")
        << QStringLiteral("<td></td><table></table> a b <style><table><th>c");
    // After the end of a block, the text of each element within the last
    // one begins a paragraph; a table's body shows its own text.
    QTest::newRow("bold in a table's body after a list") << QStringLiteral("<ul><tbody>w4<b>w5");
    QTest::newRow("elements within each other after a paragraph") << QStringLiteral("<p>a</p><b>x<i>y");
    // Whether what a hidden heading ends begins a paragraph for the text
    // after the next element, which begins with a space, the Qt decides:
    // the words stand apart either way.
    QTest::newRow("a space after a hidden heading and bold") << QStringLiteral("alpha<title><h1></h1></title><b></b> beta");
    // Some Qt begins a paragraph after an empty table where a block ended
    // before it.
    QTest::newRow("an empty table in bold after a paragraph") << QStringLiteral("<p>alpha</p><b><table></table>beta");
    // Preformatted text is text of its line: a paragraph that ends after
    // it, past spaces Qt keeps or not, begins a line for what follows.
    QTest::newRow("a picture after preformatted text") << QStringLiteral("alpha<pre>beta</pre><img src=\"a.png\"> gamma");
    QTest::newRow("a picture after preformatted text in a cell")
        << QStringLiteral("<td><pre>alpha</td><img src=\"a.png\"> beta");
    QTest::newRow("a picture after preformatted text closed by a table's head")
        << QStringLiteral("<pre>alpha<thead><img src=\"a.png\"> beta");
    QTest::newRow("a page after preformatted text") << QStringLiteral("<pre>alpha</pre><html></html> beta");
    QTest::newRow("an unknown element after preformatted text") << QStringLiteral("<x><pre>alpha</x><x></x> beta");
    QTest::newRow("a space in a table's body after preformatted text, then a paragraph")
        << QStringLiteral("<pre>alpha<tbody> <p>beta");
    QTest::newRow("a list closed with preformatted text") << QStringLiteral("<pre>alpha<ul></pre> beta");
    QTest::newRow("an empty preformatted block before a closing tag that closes nothing")
        << QStringLiteral("alpha<pre></pre></x>beta<u>gamma");
    QTest::newRow("an empty preformatted block of a line end") << QStringLiteral("<pre>\n</pre>alpha<b>beta");
    // A tag without a name begins a node of text within the element whose
    // own text came before it, which a paragraph ended before it begins.
    QTest::newRow("a tag without a name in bold after a rule")
        << QStringLiteral("<hr><b>alpha<</p>beta");
    QTest::newRow("two tags without a name after a paragraph")
        << QStringLiteral("<p/><x>alpha<><>beta");
    QTest::newRow("a tag without a name and bold after a paragraph")
        << QStringLiteral("<p/><x>alpha<><b>beta");
    // A closing tag without a name ends the node of text read into, which
    // the end of a script kept hidden: what follows it shows.
    QTest::newRow("a closing tag without a name after a script's end")
        << QStringLiteral("alpha<script><></script>gamma</> beta");
    QTest::newRow("a space before an empty table after preformatted text")
        << QStringLiteral("<pre>alpha</pre><u> <table></table>beta");
    // Qt shows a picture between the words around it.
    QTest::newRow("a picture between words") << QStringLiteral("alpha<img alt=pic>beta");
    QTest::newRow("a picture between words in bold") << QStringLiteral("<b>alpha</b><img src=\"a.png\"><i>beta</i>");
    // Qt's reading ends a paragraph with a division that holds an element,
    // hidden or not, and with a hidden list that ends the one shown.
    QTest::newRow("a division holding a paragraph in the title") << QStringLiteral("alpha<title><div><p></title>beta");
    QTest::newRow("a division holding a line break in a script, closed by a table's body")
        << QStringLiteral("alpha<script><div><br><tbody><b>beta");
    QTest::newRow("a division holding a list in the head, closed by a table's head")
        << QStringLiteral("<thead>alpha<head><div><ul></thead>beta");
    QTest::newRow("a list in the title") << QStringLiteral("<ul>alpha<title><ul></title>beta");
    // A closing tag of an element that holds nothing, right after one of
    // its name, closes the element whose start tag took the place of the
    // node of text after it, or that node: what follows goes on in what the
    // element lay in.
    QTest::newRow("a closing line break after a title") << QStringLiteral("alpha<br><title></br>beta");
    QTest::newRow("a closing line break after a paragraph") << QStringLiteral("<br><p>alpha</br>beta");
    QTest::newRow("a closing picture after a script's text")
        << QStringLiteral("alpha<img src=\"a.png\"><script>gamma</img>beta");
    QTest::newRow("a closing rule after a space and a title") << QStringLiteral("alpha<hr> <title></hr>beta");
    QTest::newRow("a closing line break after a closing tag that closes nothing")
        << QStringLiteral("alpha<br><title></x></br>beta");
    QTest::newRow("a closing rule after its text in a style") << QStringLiteral("<style><hr>alpha</hr></style>beta");
    // Where closing tags, or the start tag that took the place of the node
    // of text after it, closed what the element of the name lay in, Qt's
    // reading goes back into that: into a cell and its row, a paragraph,
    // a script or the page's head.
    QTest::newRow("a closing line break after a row's end, before a table")
        << QStringLiteral("<td><br/></tr></br><table><tr></tr></table>alpha<tr><td>beta");
    QTest::newRow("a closing line break after a cell's and a row's end")
        << QStringLiteral("<table><tr><td>alpha<br></td></tr></br>beta</table>gamma");
    QTest::newRow("a closing line break after a paragraph's end and a table")
        << QStringLiteral("<p><br></p><table></br>beta");
    QTest::newRow("a closing line break after a definition in a script")
        << QStringLiteral("alpha<script><br><dd></br>beta");
    QTest::newRow("a closing line break after the head's end")
        << QStringLiteral("alpha<head><br></head></br>beta<b>gamma</b>");
    QTest::newRow("a closing line break after a definition in a hidden table")
        << QStringLiteral("alpha<script><table><br><dd></br>gamma");
    // Not where text came before the title, nor a space Qt keeps.
    QTest::newRow("a closing line break after text and a title") << QStringLiteral("alpha<br>gamma<title></br>beta");
    QTest::newRow("a closing line break after a space and a title") << QStringLiteral("alpha<br> <title></br>beta");
    // An entity Qt reads only up to a ';' or the end of the HTML.
    QTest::newRow("an entity without its ';' before hidden text") << QStringLiteral("&amp<title>");
    // Qt's reading keeps the spaces after a table where a style or a style
    // sheet has the text keep them.
    QTest::newRow("a table in a paragraph that keeps its spaces")
        << QStringLiteral("<p style=\"white-space:pre\">alpha<table></table> beta");
    QTest::newRow("a table in a paragraph that keeps its spaces and wraps")
        << QStringLiteral("<p style=\"white-space:pre-wrap\">alpha<table></table> beta");
    QTest::newRow("a table in a paragraph whose style keeps spaces among others")
        << QStringLiteral("<p style=\"color: red; white-space: pre !important\">alpha<table></table> beta");
    QTest::newRow("a table and bold in a paragraph that keeps its spaces")
        << QStringLiteral("<p style=\"white-space:pre\">alpha<table></table><b></b> beta");
    QTest::newRow("a table in a cell of a table that keeps its spaces")
        << QStringLiteral("<table style=\"white-space:pre\"><tr><td>alpha<table></table> beta");
    QTest::newRow("a style sheet that keeps the spaces of paragraphs")
        << QStringLiteral("<style>p { white-space: pre }</style><p>alpha<table></table> beta");
    QTest::newRow("a style sheet that keeps the spaces of paragraphs, and wraps")
        << QStringLiteral("<style>p { white-space: pre-wrap }</style><p>alpha<table></table> beta");
    QTest::newRow("a style sheet read after the paragraph began")
        << QStringLiteral("<p><table><style>p { white-space: pre }</style><caption>alpha<table></table> beta");
    QTest::newRow("a style sheet whose later rule keeps spaces")
        << QStringLiteral("<style>p { white-space: normal } p { white-space: pre }</style><p>alpha<table></table> beta");
    QTest::newRow("a style sheet's rule for list items in a list")
        << QStringLiteral("<style>td p, li { white-space: pre }</style><li>alpha<table></table> beta");
    QTest::newRow("a style sheet's rule for a class")
        << QStringLiteral("<style>.c { white-space: pre }</style><p class=c>alpha<table></table> beta");
    QTest::newRow("a style sheet's rule for a medium")
        << QStringLiteral("<style>@media screen { p { white-space: pre } }</style><p>alpha<table></table> beta");
    QTest::newRow("Qt's own rich text") << QStringLiteral("<meta name=\"qrichtext\" content=\"1\" />alpha<table></table> beta");
    // Qt's reading drops the line ends of its own rich text.
    QTest::newRow("line ends in Qt's own rich text")
        << QStringLiteral("<meta name=\"qrichtext\" content=\"1\" /><p>alpha\nbeta  gamma\r\n</p>delta");
    // Qt's reading keeps the space after an element that keeps spaces, even
    // one that holds nothing.
    QTest::newRow("an element closed by a slash that keeps spaces")
        << QStringLiteral("alpha<tbody><table></tbody><x style=\"white-space:pre-wrap\"/> beta");
    QTest::newRow("bold closed by a slash that a style sheet keeps the spaces of")
        << QStringLiteral("<style>b { white-space: pre-wrap }</style>alpha<table></table><b/> beta");
    QTest::newRow("a span closed by a slash after a style sheet for all elements")
        << QStringLiteral("alpha<table></table><style>* { white-space: pre-wrap }</style><span/> beta");
    // Qt's reading puts a cell where no cell of a row above spans, and
    // goes through the cells of a table that no other cell spans.
    QTest::newRow("a table after a cell that spans two rows")
        << QStringLiteral("<td rowspan=2></td><table></table>alpha<tr><td>beta");
    QTest::newRow("a table after cells that span rows and columns")
        << QStringLiteral("<td rowspan=2></td><td colspan=2></td><tr><td colspan=2></td><table></table>alpha<tr><td>beta");
    // A table or cell whose tag is closed by '/' begins and ends there.
    QTest::newRow("a table closed by a slash after a cell") << QStringLiteral("<td></td><table/> alpha <td> beta");
    QTest::newRow("a table closed by a slash in a row") << QStringLiteral("<tr><table/> alpha <td> beta gamma");
    QTest::newRow("a cell and a table closed by a slash")
        << QStringLiteral("<td>alpha<td/><table/>beta<td>gamma");
}

// What comes in of styled text read as text holds the words Qt's reading of
// it shows, in their order: no more, no fewer.
void TestStyledNesting::textShowsWhatQtShows()
{
    QFETCH(QString, html);

    QCOMPARE(wordsOf(StyledNesting::textOfHtml(html)), wordsQtShows(html));
}

void TestStyledNesting::textKeepsApartWhatQtMayJoin_data()
{
    QTest::addColumn<QString>("html");

    // A tag without a name begins a node of text within the element whose
    // own text came before it: Qt 6.4 begins a paragraph for it after an
    // empty block, Qt 6.8 has spent leaving the block on the paragraph the
    // element's text went into, and runs the two words together.
    QTest::newRow("a tag without a name in bold after an empty preformatted block")
        << QStringLiteral("<pre></pre><b>alpha<</p>beta");
    QTest::newRow("a tag without a name in bold after a quote")
        << QStringLiteral("<blockquote></blockquote><b>alpha<</p>beta");
}

// Where the Qt the program runs on may run words together that another Qt
// keeps apart, the text keeps them apart: each word Qt's reading shows is
// one or more words of the text, in order, and no word of the text runs two
// of Qt's together.
void TestStyledNesting::textKeepsApartWhatQtMayJoin()
{
    QFETCH(QString, html);

    const QStringList text = wordsOf(StyledNesting::textOfHtml(html));
    const QStringList qt = wordsQtShows(html);
    qsizetype at = 0;
    for (const QString &word : qt) {
        QString joined;
        while (at < text.size() && joined.size() < word.size())
            joined += text.at(at++);
        QCOMPARE(joined, word);
    }
    QCOMPARE(at, text.size());
}

void TestStyledNesting::textKeepsWhatTheDefaultStyleSheetKeeps_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("html");

    QTest::newRow("paragraphs") << QStringLiteral("p { white-space: pre }")
                                << QStringLiteral("<p>alpha<table></table> beta</p>");
    QTest::newRow("all elements") << QStringLiteral("* { white-space: pre-wrap }")
                                  << QStringLiteral("alpha<table></table><b> beta</b>");
    QTest::newRow("the line ends of paragraphs") << QStringLiteral("p { white-space: pre-line }")
                                                 << QStringLiteral("<p>alpha<table></table>\nbeta</p>");
}

// Styled text nested too deep comes in as its text with the spaces that the
// default style sheet of the document it is read for has Qt's reading keep.
void TestStyledNesting::textKeepsWhatTheDefaultStyleSheetKeeps()
{
    QFETCH(QString, sheet);
    QFETCH(QString, html);

    const int depth = StyledNesting::Deepest + 1;
    const QString deep = QStringLiteral("<span>").repeated(depth) + QStringLiteral("core")
                         + QStringLiteral("</span>").repeated(depth) + html;
    NoFiles resources;
    resources.setDefaultStyleSheet(sheet);
    QCOMPARE(wordsOf(StyledNesting::fromHtml(deep, &resources).toPlainText()),
             wordsOf(QTextDocumentFragment::fromHtml(deep, &resources).toPlainText()));
}

void TestStyledNesting::textNestedTooDeepKeepsWordsApart_data()
{
    QTest::addColumn<QString>("html");

    // Qt's reading keeps the line ends of text whose style keeps them, even
    // right after a table, where it drops spaces.
    QTest::newRow("a table in a paragraph that keeps its line ends")
        << QStringLiteral("<p style=\"white-space:pre-line\">alpha<table></table>\nbeta");
    QTest::newRow("a table closed by a slash in a paragraph that keeps its line ends")
        << QStringLiteral("<p style=\"white-space:pre-line\">alpha<table/>\nbeta");
    QTest::newRow("a carriage return after a table in a paragraph that keeps its line ends")
        << QStringLiteral("<p style=\"white-space:pre-line\">alpha<table></table>\rbeta");
    QTest::newRow("a style sheet that keeps the line ends of paragraphs")
        << QStringLiteral("<style>p { white-space: pre-line }</style><p>alpha<table></table>\nbeta");
    QTest::newRow("a style sheet that keeps the line ends of paragraphs, a table closed by a slash")
        << QStringLiteral("<style>p { white-space: pre-line }</style><p>alpha<table/>\nbeta");
    QTest::newRow("a list that keeps its line ends")
        << QStringLiteral("<ul style=\"white-space:pre-line\"><li>alpha<table></table>\nbeta");
    QTest::newRow("a table that keeps its line ends")
        << QStringLiteral("<table style=\"white-space:pre-line\"><tr><td>alpha<table></table>\nbeta");
}

// Styled text that comes in as its text, for a paragraph before it nests
// too deep, shows apart every two words that Qt's reading shows apart.
void TestStyledNesting::textNestedTooDeepKeepsWordsApart()
{
    QFETCH(QString, html);

    const int depth = StyledNesting::Deepest + 1;
    const QString deep = QStringLiteral("<p>") + QStringLiteral("<span>").repeated(depth) + QStringLiteral("core")
                         + QStringLiteral("</span>").repeated(depth) + QStringLiteral("</p>") + html;
    QVERIFY(StyledNesting::ofHtml(deep) > StyledNesting::Deepest);
    NoFiles resources;
    const QStringList words = wordsOf(StyledNesting::fromHtml(deep, &resources).toPlainText());
    const QStringList shown = wordsOf(QTextDocumentFragment::fromHtml(deep, &resources).toPlainText());
    const QString difference = howWordsDiffer(words, shown);
    QVERIFY2(difference.isEmpty(), qPrintable(difference + QStringLiteral("\nread as text: ") + words.join(u' ')
                                              + QStringLiteral("\nshown by Qt: ") + shown.join(u' ')));
}

void TestStyledNesting::textShowsWhatQtShowsAtRandom_data()
{
    QTest::addColumn<quint32>("seed");

    for (const quint32 seed : Seeds::chosen("BRV_STYLED_TEXT_SEEDS", {1u, 2u, 3u, 4711u}))
        QTest::addRow("seed %u", seed) << seed;
}

void TestStyledNesting::textShowsWhatQtShowsAtRandom()
{
    QFETCH(quint32, seed);

    QRandomGenerator random(seed);
    for (int each = 0; each < 100; ++each) {
        const QString html = randomHtml(random);
        QVERIFY(StyledNesting::ofHtml(html) <= StyledNesting::Deepest);
        const QStringList words = wordsOf(StyledNesting::textOfHtml(html));
        const QStringList shown = wordsQtShows(html);
        const QString difference = howWordsDiffer(words, shown);
        QVERIFY2(difference.isEmpty(), qPrintable(html + QStringLiteral("\n") + difference
                                                  + QStringLiteral("\nread as text: ") + words.join(u' ')
                                                  + QStringLiteral("\nshown by Qt: ") + shown.join(u' ')));
    }
}

void TestStyledNesting::countsNoShallowerThanQtAtRandom_data()
{
    textShowsWhatQtShowsAtRandom_data();
}

// However the elements lie, the scan counts them as deep as Qt's reading
// nests what it shows, or deeper.
void TestStyledNesting::countsNoShallowerThanQtAtRandom()
{
    QFETCH(quint32, seed);

    QRandomGenerator random(seed);
    for (int each = 0; each < 100; ++each) {
        const QString html = randomHtml(random);
        const int counted = StyledNesting::ofHtml(html);
        const int nested = depthQtShows(html);
        QVERIFY2(counted >= nested, qPrintable(html + QStringLiteral("\ncounted %1, nested %2").arg(counted).arg(nested)));
    }
}

void TestStyledNesting::textKeepsEveryWord()
{
    QFETCH(QString, html);
    QFETCH(QString, text);

    QCOMPARE(StyledNesting::textOfHtml(html), text);
}

void TestStyledNesting::readsOnlyWhatNestsWithinTheBound_data()
{
    countsDeepNesting_data();
}

// Within the bound Qt reads the HTML with its styles; past it, the text
// comes in as paragraphs without styles, every word in order.
void TestStyledNesting::readsOnlyWhatNestsWithinTheBound()
{
    QFETCH(Kind, kind);
    QFETCH(int, depth);

    const NestedHtml::Nesting nesting = NestedHtml::nested(kind, depth);
    QTextDocument document;
    QTextCursor(&document).insertFragment(StyledNesting::fromHtml(nesting.html, nullptr));
    QCOMPARE(document.toPlainText().split(QRegularExpression(QStringLiteral("[\\s\\x{2028}\\x{2029}]+")), Qt::SkipEmptyParts),
             nesting.words);
    const QTextCursor core = document.find(QStringLiteral("core"));
    QVERIFY(!core.isNull());
    const bool read = depth <= StyledNesting::Deepest;
    QCOMPARE(core.charFormat().fontWeight() == QFont::Bold, read);
    QCOMPARE(document.rootFrame()->childFrames().isEmpty(), !read || kind != Kind::Tables);
    QCOMPARE(document.begin().textList() != nullptr, read && kind == Kind::Lists);
}

void TestStyledNesting::linksHoldNothing_data()
{
    QTest::addColumn<QString>("html");

    for (const LinkHtml::Case &each : LinkHtml::cases())
        QTest::newRow(each.name) << each.html;
}

// A link, which HTML has hold nothing, hides none of the words after it,
// read as HTML or, nested too deep, as text.
void TestStyledNesting::linksHoldNothing()
{
    QFETCH(QString, html);

    const auto wordsOf = [](const QTextDocumentFragment &fragment) {
        return fragment.toPlainText().split(QRegularExpression(QStringLiteral("[\\s\\x{2028}\\x{2029}]+")), Qt::SkipEmptyParts);
    };
    QCOMPARE(wordsOf(StyledNesting::fromHtml(html, nullptr)), LinkHtml::Words);
    QCOMPARE(wordsOf(QTextDocumentFragment::fromPlainText(StyledNesting::textOfHtml(html))), LinkHtml::Words);
}

void TestStyledNesting::styleSheetsStyleTheText_data()
{
    QTest::addColumn<QString>("html");
    // Whether the style sheet's red reaches the words "core".
    QTest::addColumn<bool>("styled");

    const auto spans = [](int depth, const QString &core) {
        return QStringLiteral("<table><tr><td>") + QStringLiteral("<span>").repeated(depth) + core
               + QStringLiteral("</span>").repeated(depth) + QStringLiteral("</td></tr></table>");
    };
    const auto sheet = [](int rules, const QString &rule) {
        QString sheet = QStringLiteral("<style>");
        for (int i = 0; i < rules; ++i)
            sheet += QStringLiteral(".c%1 b { margin: 0 } ").arg(i);
        return sheet + rule + QStringLiteral("</style>");
    };
    const QString core = QStringLiteral("first <b>core</b> last");
    // The rule that finds no division walks up through every span.
    const QString red = QStringLiteral("td span { color: #ff0000 } td div span { margin: 0 }");

    QTest::newRow("a rule of descendants over spans 200 deep") << sheet(0, red) + spans(200, core) << true;
    QTest::newRow("many rules over spans 20 deep") << sheet(5000, red) + spans(20, core) << true;
    QTest::newRow("a few rules over spans 20 deep") << sheet(20, red) + spans(20, core) << true;
    // Qt applies no style sheet left open, nor the text of one after a tag.
    QTest::newRow("a style sheet left open at the end") << spans(20, core) + QStringLiteral("<style>") + red << false;
    QTest::newRow("two style sheets, a link in one and one after them")
        << QStringLiteral("<style><link href=\"a.css\">") + red + QStringLiteral("</style>") + spans(20, core)
               + QStringLiteral("<link href=\"b.css\"><style>") + red + QStringLiteral("</style><p>omega</p>")
        << false;
}

// Style sheets go to Qt's reading as they are, the links in them ended: they
// style the text, and every word stays. (What they cost Qt is bounded where
// pasted text comes in: see the costly pastes.)
void TestStyledNesting::styleSheetsStyleTheText()
{
    QFETCH(QString, html);
    QFETCH(bool, styled);

    QTextDocument document;
    QTextCursor(&document).insertFragment(StyledNesting::fromHtml(html, nullptr));
    QStringList words = document.toPlainText().split(QRegularExpression(QStringLiteral("[\\s\\x{2028}\\x{2029}]+")), Qt::SkipEmptyParts);
    QVERIFY2(!words.isEmpty() && words.takeFirst() == QStringLiteral("first"), qPrintable(document.toPlainText()));
    QCOMPARE(words.mid(0, 2), QStringList({QStringLiteral("core"), QStringLiteral("last")}));
    const QTextCursor core = document.find(QStringLiteral("core"));
    QVERIFY(!core.isNull());
    QCOMPARE(core.charFormat().foreground().color() == QColor(Qt::red), styled);
    if (html.endsWith(QStringLiteral("omega</p>")))
        QCOMPARE(words.mid(2), QStringList(QStringLiteral("omega")));
}

QTEST_MAIN(TestStyledNesting)
#include "tst_stylednesting.moc"
