#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Styled text of a few kilobytes that Qt's own reading of HTML takes seconds
// to minutes over, each case with the words Qt's reading shows of it in
// order; and an ordinary newsletter, which Qt reads at once.
namespace CostlyHtml {

struct Case {
    QString name;
    QString html;
    QStringList words;
    // Whether Qt reads it at once, so that it comes in styled: its word
    // "bold" is bold then.
    bool styled;
};

inline QString spans(int depth, const QString &core)
{
    return QStringLiteral("<span>").repeated(depth) + core + QStringLiteral("</span>").repeated(depth);
}

// A rule of descendants that finds nothing walks up from every element.
inline const QString CostlyRules = QStringLiteral("td span { color: #ff0000 } td div span { margin: 0 } ");

inline QList<Case> cases()
{
    QList<Case> all;
    const auto add = [&all](const QString &name, const QString &html, const QStringList &words, bool styled) {
        all.append({name, html, words, styled});
    };
    const auto repeated = [](const QString &text, int times) { return text.repeated(times); };
    // The words every case holds around what makes it costly.
    const QString opening = QStringLiteral("<p>alpha <b>bold</b> ");
    // A one-pixel PNG, carried in the text.
    const QString carriedPixel
        = QStringLiteral("<img src=\"data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4"
                         "2mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==\">");
    const QStringList around = {QStringLiteral("alpha"), QStringLiteral("bold")};
    const QStringList core = around + QStringList{QStringLiteral("core"), QStringLiteral("omega")};
    const QString closing = QStringLiteral(" omega</p>");

    // Qt reads a style sheet again at each closing tag in it, adding a copy.
    add(QStringLiteral("closing tags in a style sheet over nested spans"),
        QStringLiteral("<style>") + CostlyRules + repeated(QStringLiteral("</x>"), 200) + QStringLiteral("</style>")
            + opening + spans(150, QStringLiteral("core")) + closing,
        core, false);
    add(QStringLiteral("3,000 closing tags in a style sheet"),
        QStringLiteral("<style>") + repeated(QStringLiteral("</x> p { margin: 0 } "), 3000) + QStringLiteral("</style>")
            + opening + QStringLiteral("core") + closing,
        core, false);
    add(QStringLiteral("a style sheet named by entities over spans 990 deep"),
        QStringLiteral("<&#115;tyle>") + CostlyRules + QStringLiteral("</&#115;tyle><table><tr><td>") + opening
            + spans(990, QStringLiteral("core")) + closing + QStringLiteral("</td></tr></table>"),
        core, false);
    QStringList selectors;
    for (int i = 0; i < 3000; ++i)
        selectors << QStringLiteral("td .c%1 span").arg(i);
    add(QStringLiteral("one rule of 3,000 selectors over spans 265 deep"),
        QStringLiteral("<style>") + selectors.join(QStringLiteral(", ")) + QStringLiteral(" { color: #ff0000 }</style>")
            + QStringLiteral("<table><tr><td>") + opening + spans(265, QStringLiteral("core")) + closing
            + QStringLiteral("</td></tr></table>"),
        core, false);
    {
        QString rules;
        for (int i = 0; i < 300; ++i)
            rules += QStringLiteral("td .c%1 span { color: #ff0000 } ").arg(i);
        QString chains;
        QStringList words = around;
        for (int i = 0; i < 600; ++i) {
            chains += spans(30, QStringLiteral("w%1 ").arg(i));
            words << QStringLiteral("w%1").arg(i);
        }
        add(QStringLiteral("300 rules over 600 chains of spans 30 deep"),
            QStringLiteral("<style>") + rules + QStringLiteral("</style><table><tr><td>") + opening + chains
                + QStringLiteral("</p></td></tr></table>"),
            words, false);
    }
    add(QStringLiteral("10,000 paragraphs of italics in the head"),
        QStringLiteral("<html><head>") + repeated(QStringLiteral("<p><i>"), 10000) + QStringLiteral("</head><body>")
            + opening + QStringLiteral("core") + closing + QStringLiteral("</body></html>"),
        core, false);
    for (const int pictures : {8000, 30000}) {
        add(QStringLiteral("%1 named pictures in one paragraph").arg(pictures),
            opening + repeated(QStringLiteral("<img src=\"a.png\">"), pictures) + QStringLiteral(" core") + closing,
            core, false);
    }
    // Its pictures cost Qt's reading more than their length, but their data
    // is long: what it costs for its 650 KB lies within the bound, as for
    // ordinary documents, and it comes in styled.
    add(QStringLiteral("5,000 carried pictures in one paragraph"),
        opening + repeated(carriedPixel, 5000) + QStringLiteral(" core") + closing, core, true);
    // Past the depth at which the text comes in at once.
    const QString deep = spans(1001, QStringLiteral("core")) + QStringLiteral("<p>omega</p>");
    add(QStringLiteral("cells in a page's head, nested deep after"),
        QStringLiteral("<html><head><title>Sheet</title><td>alpha</td><td>bold</td></head><body>") + deep
            + QStringLiteral("</body></html>"),
        core, false);
    add(QStringLiteral("a cell in a script, nested deep after"),
        QStringLiteral("<p>alpha</p><script><td>bold</script>") + deep, core, false);
    add(QStringLiteral("a style sheet ended by entities, nested deep after"),
        QStringLiteral("<style>p { margin: 0 }</&#115;tyle>") + opening + deep, core, false);
    add(QStringLiteral("a rule of descendants over spans 400 deep"),
        QStringLiteral("<style>") + CostlyRules + QStringLiteral("</style><table><tr><td>") + opening
            + spans(400, QStringLiteral("core")) + QStringLiteral(" omega</p></td></tr></table>"),
        core, false);
    add(QStringLiteral("a link named by entities"),
        QStringLiteral("<p>alpha</p><&#108;ink rel=stylesheet href=x.css><p><b>bold</b> core omega</p>"), core, true);
    return all;
}

// A newsletter: layout tables within each other, a division in each cell,
// and a style sheet of hundreds of classes. Its word "warm" is red, "slanted"
// italic and "large" of 20 points.
inline QString newsletter()
{
    QString html = QStringLiteral("<html><head><style>");
    for (int i = 0; i < 400; ++i)
        html += QStringLiteral(".c%1 { color: #0000%2 } ").arg(i).arg(i % 256, 2, 16, QLatin1Char('0'));
    html += QStringLiteral(".red { color: #ff0000 } .big { font-size: 20pt } .it { font-style: italic }"
                           "</style></head><body>");
    QString letter
        = QStringLiteral("<table><tbody><tr><td class=\"big\">large</td></tr></tbody></table>"
                         "<p class=\"it\">slanted words</p><p>alpha <span class=\"red\">warm</span> omega</p>");
    for (int level = 8; level > 0; --level) {
        letter = QStringLiteral("<table width=\"100%\" class=\"c%1\"><tbody><tr><td class=\"c%2\"><div>")
                     .arg(level)
                     .arg(level + 100)
            + letter + QStringLiteral("</div></td></tr></tbody></table>");
    }
    return html + letter + QStringLiteral("</body></html>");
}

} // namespace CostlyHtml
