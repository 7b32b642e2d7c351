/*
 * Checks StyledNesting against Qt's own reading of HTML. ofHtml and ofMarkdown must give the depth
 * of styled text without reading it: as deep as Qt nests it or deeper. fromHtml must give styled
 * text only within the bound, and textOfHtml must keep every word in order. Each test slot takes
 * rows from its _data slot. Nested documents come from NestedHtml::nested and link cases from
 * LinkHtml::cases; both carry the words a correct reading must keep.
 */
#include "linkhtml.h"
#include "nestedhtml.h"
#include "stylednesting.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QtTest>

using NestedHtml::Kind;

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
    void readsOnlyWhatNestsWithinTheBound_data();
    void readsOnlyWhatNestsWithinTheBound();
    void linksHoldNothing_data();
    void linksHoldNothing();
    void styleSheetsCostWithinTheBound_data();
    void styleSheetsCostWithinTheBound();
};

void TestStyledNesting::countsAsQtNests_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("depth");

    // Plain text counts one level and no text counts none, so the bracket characters in "a < b"
    // are not taken as tags.
    QTest::newRow("text") << QStringLiteral("a < b and c > d") << 1;
    QTest::newRow("no text") << QString() << 0;
    QTest::newRow("siblings") << QStringLiteral("<b>a</b><i>b</i><p>c</p>") << 1;
    QTest::newRow("nested") << QStringLiteral("<div><span><b>a</b></span></div>") << 3;
    // Elements that hold nothing, such as br, img, hr and meta, add no level; even the stray </br>
    // leaves the depth at the division's one.
    QTest::newRow("elements that hold nothing")
        << QStringLiteral("<div><br><img src=x><hr><meta name=a>x<br></br></div>") << 1;
    QTest::newRow("tags closed by a slash") << QStringLiteral("<div><span/><b />x<i / ></div>") << 1;
    QTest::newRow("comments") << QStringLiteral("<div><!-- <div><div> -->x</div>") << 1;
    QTest::newRow("a comment to the end") << QStringLiteral("<div><!-- <div><div>") << 1;
    QTest::newRow("declarations") << QStringLiteral("<!DOCTYPE html><div>x</div>") << 1;
    // The CDATA section ends at the > after "<b", so only "<i>" opens a level: depth 1.
    QTest::newRow("CDATA, ended by the first >") << QStringLiteral("<![CDATA[ <b>x<i>y") << 1;
    QTest::newRow("attributes holding >")
        << QStringLiteral("<div title=\"a>b\"><span title='c>d'><b>x</b></span></div>") << 3;
    // A backslash does not escape the quote, so the title ends at "a\'" and the next > closes the
    // tag. The "'>" that follows is text, and <b> gives depth 2.
    QTest::newRow("a quote after a backslash") << QStringLiteral("<div title='a\\'>'><b>x</b></div>") << 2;
    QTest::newRow("unclosed paragraphs") << QStringLiteral("<p>a<p>b<p>c<p>d") << 1;
    // Counted as p, b, i for 3. Each later <p> closes the open paragraph with the inline elements
    // in it, so the depth never grows past 3.
    QTest::newRow("a paragraph closes inline elements") << QStringLiteral("<p><b><i>a<p>b<p>c") << 3;
    QTest::newRow("a paragraph in a division") << QStringLiteral("<div><b>a<p>b<p>c</div>") << 3;
    QTest::newRow("unclosed list items") << QStringLiteral("<ul><li>a<li>b<li>c</ul><ol><li>d<li>e") << 2;
    // Counted as ul, li, b, li, b, li for 6. A list item inside an open b does not close the
    // earlier item, so each one nests.
    QTest::newRow("list items in inline elements nest") << QStringLiteral("<ul><li><b>a<li><b>b<li>c") << 6;
    QTest::newRow("unclosed cells and rows")
        << QStringLiteral("<table><tr><td>a<td>b<tr><td>c<th>d</table><p>e") << 3;
    QTest::newRow("a body within tables") << QStringLiteral("<table><tbody><tr><td>a<td>b</tbody></table>") << 4;
    QTest::newRow("a caption closed by a row") << QStringLiteral("<table><caption><b>a<tr><td>b") << 3;
    // A lone cell counts three, the depth of a cell within its table and row.
    QTest::newRow("a cell with no table") << QStringLiteral("<td>a") << 3;
    QTest::newRow("a row with no table") << QStringLiteral("<tr><td>a") << 3;
    // Counted as table, tr, td, b for 4. The second <td> closes the b and the first cell, so the
    // depth stays at 4.
    QTest::newRow("a cell in a cell") << QStringLiteral("<table><tr><td><b>a<td>b") << 4;
    QTest::newRow("closing tags that close nothing") << QStringLiteral("</div></div><b>x</i></b>") << 1;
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
    // Twice the bound of links, each ended where it starts, still leaves the depth at 1, from the
    // <b> alone.
    QTest::newRow("many links") << QStringLiteral("<link href=x>").repeated(2 * StyledNesting::Deepest)
                                       + QStringLiteral("<b>a</b>")
                                << 1;
    QTest::newRow("a closing link closes nothing") << QStringLiteral("<b><link href=x>a</link>b</b><i>c</i>") << 1;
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

    // Each kind is checked at the bound, one past it and far past it, so both sides of the bound
    // are reached.
    const int deepest = StyledNesting::Deepest;
    // Tables nest three elements a level, lists two, spans one.
    for (const auto &[name, kind, perLevel] :
         {std::tuple{"tables", Kind::Tables, 3}, {"lists", Kind::Lists, 2}, {"spans", Kind::Spans, 1}}) {
        QTest::addRow("%s, at the bound", name) << kind << deepest;
        QTest::addRow("%s, one past", name) << kind << deepest + 1;
        // For tables, 20000 * 3 + 1 gives 60001 elements deep; for spans, 20001.
        QTest::addRow("%s, 20,000 levels deep", name) << kind << 20000 * perLevel + 1;
    }
}

void TestStyledNesting::countsDeepNesting()
{
    QFETCH(Kind, kind);
    QFETCH(int, depth);

    // The nesting carries both the HTML and the words that any reading of it must keep.
    const NestedHtml::Nesting nesting = NestedHtml::nested(kind, depth);
    QCOMPARE(StyledNesting::ofHtml(nesting.html), depth);
    // Unclosed, as HTML allows cells, rows and list items to be.
    QString unclosed = nesting.html;
    // Taking out the closing runs leaves only opening tags, and the count must not change.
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
    // Five list markers open on one line, one inside the next, so the depth is 5.
    QTest::newRow("lists on one line") << QStringLiteral("- * + 1. 2) a\n") << 5;
    QTest::newRow("a quoted list") << QStringLiteral("> - > 3. a\n") << 4;
    QTest::newRow("a rule") << QStringLiteral("a\n\n***\n\nb") << 0;
    QTest::newRow("HTML") << QStringLiteral("a <span><b>b</b></span>\n\n<div>\n<i>c</i>\n</div>\n") << 2;
    // Tags inside code spans are not counted; the "<f> <g>" left after them nest for 2.
    QTest::newRow("HTML after code") << QStringLiteral("`a<b>` ``c`<d>`` `` e`<f> <g>") << 2;
    QTest::newRow("code blocks")
        << QStringLiteral("```cpp\nvector<int> a;\n- - b\n```\n<i>c\n~~~~\n<b>\n~~~\n<b>\n~~~~\n<u>d") << 2;
    // A code block left open hides the rest of the text, so only the <b> before it counts.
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
}

void TestStyledNesting::textKeepsEveryWord()
{
    QFETCH(QString, html);
    QFETCH(QString, text);

    QCOMPARE(StyledNesting::textOfHtml(html).toPlainText(), text);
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
    // fromHtml's fragment is put into an empty document so that its frames, lists and formats can
    // be checked.
    QTextCursor(&document).insertFragment(StyledNesting::fromHtml(nesting.html, nullptr));
    QCOMPARE(document.toPlainText().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts),
             nesting.words);
    const QTextCursor core = document.find(QStringLiteral("core"));
    QVERIFY(!core.isNull());
    // Worked through, depth Deepest + 1 gives read false: "core" is not bold, the root frame has
    // no child frames and the first block is in no list. At Deepest, tables give child frames and
    // lists give a list.
    const bool read = depth <= StyledNesting::Deepest;
    QCOMPARE(core.charFormat().fontWeight() == QFont::Bold, read);
    QCOMPARE(document.rootFrame()->childFrames().isEmpty(), !read || kind != Kind::Tables);
    QCOMPARE(document.begin().textList() != nullptr, read && kind == Kind::Lists);
}

void TestStyledNesting::linksHoldNothing_data()
{
    QTest::addColumn<QString>("html");

    // One row for each link case, named by the case.
    for (const LinkHtml::Case &each : LinkHtml::cases())
        QTest::newRow(each.name) << each.html;
}

// A link, which HTML has hold nothing, hides none of the words after it,
// read as HTML or, nested too deep, as text.
void TestStyledNesting::linksHoldNothing()
{
    QFETCH(QString, html);

    const auto wordsOf = [](const QTextDocumentFragment &fragment) {
        return fragment.toPlainText().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    };
    // The words must be kept both when the HTML is read as HTML and when it is taken as text, so
    // both paths are compared against the same words.
    QCOMPARE(wordsOf(StyledNesting::fromHtml(html, nullptr)), LinkHtml::Words);
    QCOMPARE(wordsOf(StyledNesting::textOfHtml(html)), LinkHtml::Words);
}

void TestStyledNesting::styleSheetsCostWithinTheBound_data()
{
    QTest::addColumn<QString>("html");
    // Whether the style sheet's red reaches the words "core".
    QTest::addColumn<bool>("styled");

    // Wraps core in depth spans inside a single table cell, so that the rule "td span" can reach
    // it.
    const auto spans = [](int depth, const QString &core) {
        return QStringLiteral("<table><tr><td>") + QStringLiteral("<span>").repeated(depth) + core
               + QStringLiteral("</span>").repeated(depth) + QStringLiteral("</td></tr></table>");
    };
    // Adds rules filler rules, for classes .c0, .c1 and on, that no element carries; they add
    // rules to the sheet without styling anything. The given rule comes last.
    const auto sheet = [](int rules, const QString &rule) {
        QString sheet = QStringLiteral("<style>");
        for (int i = 0; i < rules; ++i)
            sheet += QStringLiteral(".c%1 b { margin: 0 } ").arg(i);
        return sheet + rule + QStringLiteral("</style>");
    };
    const QString core = QStringLiteral("first <b>core</b> last");
    // The rule that finds no division walks up through every span.
    const QString red = QStringLiteral("td span { color: #ff0000 } td div span { margin: 0 }");

    // The same two rules over 400 spans leave "core" unstyled, while over 200 spans they style it.
    // The cost grows with the depth.
    QTest::newRow("a rule of descendants over spans 400 deep")
        << sheet(0, red) + spans(400, core) << false;
    QTest::newRow("a rule of descendants over spans 200 deep") << sheet(0, red) + spans(200, core) << true;
    // Over the same 20 spans, 5000 filler rules leave "core" unstyled and 20 style it. The cost
    // grows with the rules.
    QTest::newRow("many rules over spans 20 deep") << sheet(5000, red) + spans(20, core) << false;
    QTest::newRow("a few rules over spans 20 deep") << sheet(20, red) + spans(20, core) << true;
    // A <style> with no end still counts as a sheet and is left out, yet "first core last" comes
    // through.
    QTest::newRow("a style sheet left open at the end")
        << spans(400, core) + QStringLiteral("<style>") + red << false;
    // Neither a link inside one sheet nor a link between the sheets may hide the words after it;
    // "omega" must still come through.
    QTest::newRow("two style sheets, a link in one and one after them")
        << QStringLiteral("<style><link href=\"a.css\">") + red + QStringLiteral("</style>") + spans(400, core)
               + QStringLiteral("<link href=\"b.css\"><style>") + red + QStringLiteral("</style><p>omega</p>")
        << false;
}

// Style sheets whose rules would cost Qt's reading more than the bound
// against the depth of the nesting are left out, every word kept; within the
// bound they style the text.
void TestStyledNesting::styleSheetsCostWithinTheBound()
{
    QFETCH(QString, html);
    QFETCH(bool, styled);

    QTextDocument document;
    QTextCursor(&document).insertFragment(StyledNesting::fromHtml(html, nullptr));
    QStringList words = document.toPlainText().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    // The first word must be "first". On failure, the whole plain text is printed.
    QVERIFY2(!words.isEmpty() && words.takeFirst() == QStringLiteral("first"), qPrintable(document.toPlainText()));
    QCOMPARE(words.mid(0, 2), QStringList({QStringLiteral("core"), QStringLiteral("last")}));
    const QTextCursor core = document.find(QStringLiteral("core"));
    QVERIFY(!core.isNull());
    // Red reaches "core" only where its row expects the sheet to be kept.
    QCOMPARE(core.charFormat().foreground().color() == QColor(Qt::red), styled);
    // Only the row with "omega" has words past "last", and there "omega" must be the only one.
    if (html.endsWith(QStringLiteral("omega</p>")))
        QCOMPARE(words.mid(2), QStringList(QStringLiteral("omega")));
}

QTEST_MAIN(TestStyledNesting)
#include "tst_stylednesting.moc"
