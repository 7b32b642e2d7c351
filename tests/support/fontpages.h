/*
 * Builds random rich-text HTML pages for layout tests from a 32-bit seed. make() builds a
 * generator, and page() loops: on each turn it draws a number from 0 to 99 that picks a piece. A
 * piece is a run of words, a span opening or closing, small capitals in a sub- or superscript, a
 * break, a picture, a block tag or a lone space. Each piece draws from the fixed lists at the
 * bottom through bounded(), chance() and pick(), which all share the one generator. Open spans are
 * counted so that a closing tag is only written while one is open.
 */
#pragma once

#include "styledpastes.h"

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

// Pages that take a layout through as many fonts as a line can hold, made on
// the spot from a seed, the same on every machine and run: words of many
// scripts (right-to-left and left-to-right, Chinese and Japanese among Latin,
// Thai, Devanagari, marks that combine with what they follow, direction
// marks) in spans nested at random, each in a family, size, weight and
// style of its own, with small capitals within superscripts and subscripts,
// letter and word spacing, every kind of white space kept or not, and
// pictures inline, set in the middle of a line and floated.
class FontPages {
public:
    // The page the seed makes, of about the length given.
    static QString make(quint32 seed, int length = 1500) { return FontPages(seed).page(length); }

private:
    // The seed goes through a fixed multiply and add, wrapping in unsigned arithmetic, before it
    // seeds the generator.
    explicit FontPages(quint32 seed) : m_random(seed * 2246822519u + 3266489917u) { }

    // Pieces are added whole, so the page stops at the first piece that brings it to the length or
    // past it; a length of zero or less gives an empty page.
    QString page(int length)
    {
        QString html;
        // Spans opened and not yet closed, so that no </span> is written without an opening before
        // it.
        int open = 0;
        while (html.size() < length) {
            // Of the 100 values, 0 to 29 give words, 30 to 54 a span opening, 55 to 64 a closing,
            // 65 to 74 small capitals, 75 to 82 a break, 83 to 88 a picture, 89 to 93 a block tag
            // and 94 to 99 a space.
            const int choice = bounded(0, 100);
            if (choice < 30) {
                html += words();
            } else if (choice < 55) {
                html += opening();
                ++open;
            } else if (choice < 65 && open > 0) {
                html += QStringLiteral("</span>");
                --open;
            } else if (choice < 75) {
                html += scaledSmallCapitals();
            } else if (choice < 83) {
                html += pick(Breaks);
            } else if (choice < 89) {
                html += picture();
            } else if (choice < 94) {
                html += pick(Structures);
            } else {
                html += pick(Spaces);
            }
        }
        return html;
    }

    QString words()
    {
        QString text;
        // One to five words, with a space between each pair and none after the last.
        const int count = bounded(1, 6);
        for (int i = 0; i < count; ++i) {
            text += pick(Words);
            if (i + 1 < count)
                text += pick(Spaces);
        }
        return text;
    }

    QString size()
    {
        // Half the sizes are in pixels, 3 to 96; the rest are in points, 2 to 72 plus 0 or 0.5, so
        // draws of 12 and 1 give "12.5pt".
        if (chance(50))
            return QStringLiteral("%1px").arg(bounded(3, 97));
        return QStringLiteral("%1pt").arg(bounded(2, 73) + bounded(0, 2) * 0.5);
    }

    QString style()
    {
        // The family is always set, the size four times in five, then zero to three more
        // properties, which may repeat. A result might be "font-family:'Arial'; font-size:9px;
        // font-style:italic".
        QStringList properties;
        properties << QStringLiteral("font-family:'%1'").arg(pick(Families));
        if (chance(80))
            properties << QStringLiteral("font-size:") + size();
        const int count = bounded(0, 4);
        for (int i = 0; i < count; ++i)
            properties << pick(Properties);
        return properties.join(QStringLiteral("; "));
    }

    QString opening()
    {
        // About one span in seven (15 of the 100 draws) also sets right-to-left direction.
        if (chance(15))
            return QStringLiteral("<span dir=rtl style=\"%1\">").arg(style());
        return QStringLiteral("<span style=\"%1\">").arg(style());
    }

    // Small capitals in a superscript or subscript, in fonts and scripts
    // that take fallback fonts, of its own sizes.
    QString scaledSmallCapitals()
    {
        // The same tag fills %1 at both ends, so the opening and closing elements match.
        const QString tag = chance(50) ? QStringLiteral("sub") : QStringLiteral("sup");
        // One arg call with several strings fills every placeholder in a single pass, so a "%"
        // inside a word such as "12.5%" is not read as a placeholder.
        return QStringLiteral("<%1><span style=\"font-variant:small-caps; %2\">%3%4%5</span></%1>")
            .arg(tag, style(), words(), pick(Spaces), words());
    }

    QString picture()
    {
        // The shown width, 2 to 89, and height, 2 to 59, are drawn apart from the picture's own
        // size of 2 to 7 each way.
        QString html = QStringLiteral("<img src=\"%1\" width=%2 height=%3")
                           .arg(StyledPastes::carriedPicture(bounded(2, 8), bounded(2, 8)))
                           .arg(bounded(2, 90))
                           .arg(bounded(2, 60));
        // Draws 0 to 3: float left, float right, the middle of the line, or inline with no
        // placement, each one time in four.
        switch (bounded(0, 4)) {
        case 0:
            html += QStringLiteral(" style=\"float:left\"");
            break;
        case 1:
            html += QStringLiteral(" style=\"float:right\"");
            break;
        case 2:
            html += QStringLiteral(" align=middle");
            break;
        default:
            break;
        }
        return html + QLatin1Char('>');
    }

    // The range is half-open, with the lowest value included and the highest not, so bounded(0,
    // 100) gives 0 to 99.
    int bounded(int lowest, int highest) { return m_random.bounded(lowest, highest); }
    // True for percent of the 100 draws, so chance(0) is never true and chance(100) always is.
    bool chance(int percent) { return bounded(0, 100) < percent; }
    // Each entry is equally likely, so an entry listed twice comes up twice as often.
    QString pick(const QStringList &from) { return from.at(bounded(0, int(from.size()))); }

    inline static const QStringList Words{QStringLiteral("goal"), QStringLiteral("Criterion"),
        QStringLiteral("priority"), QStringLiteral("caf\u00E9"), QStringLiteral("x\u0301y\u0323"),
        QStringLiteral("12.5%"), QStringLiteral("\u03BA\u03CC\u03C3\u03BC\u03B5"),
        QStringLiteral("\u043A\u043D\u0438\u0433\u0430"), QStringLiteral("\u05E1\u05E4\u05E8"),
        QStringLiteral("\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD"), QStringLiteral("\u0645\u0631\u062D\u0628\u0627"),
        QStringLiteral("\u0627\u0644\u062E\u064A\u0631"), QStringLiteral("\u65E5\u672C\u8A9E"),
        QStringLiteral("\u4E2D\u6587\u5B57"), QStringLiteral("\u3072\u3089\u304C\u306A"),
        QStringLiteral("\uD55C\uAD6D\uC5B4"), QStringLiteral("\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35"),
        QStringLiteral("\u0928\u092E\u0938\u094D\u0924\u0947"), QStringLiteral("\u200F\u05D0\u200E"),
        QStringLiteral("\u202Babc\u202C"), QStringLiteral("\u202Edef\u202C"), QStringLiteral("\u20AC\u2122"),
        QStringLiteral("\U0001D400\U0001F600"), QStringLiteral("\u2460\u2603\u2713")};
    // Raw characters, plus two entities that become white space only once the HTML is parsed.
    inline static const QStringList Spaces{QStringLiteral(" "), QStringLiteral("  "), QStringLiteral("\t"),
        QStringLiteral("\n"), QStringLiteral("\u00A0"), QStringLiteral("\u2002"), QStringLiteral("\u2009"),
        QStringLiteral("\u200A"), QStringLiteral("\u3000"), QStringLiteral("\u200B"), QStringLiteral("\u00AD"),
        QStringLiteral("\u2028"), QStringLiteral("\u2029"), QStringLiteral("\u202F"), QStringLiteral("\uFEFF"),
        QStringLiteral("&nbsp;"), QStringLiteral("&#x2028;")};
    // <br> is listed twice, so it is drawn twice as often as each white-space span.
    inline static const QStringList Breaks{QStringLiteral("<br>"), QStringLiteral("<br>"),
        QStringLiteral("<span style=\"white-space:pre\">a\nb\tc</span>"),
        QStringLiteral("<span style=\"white-space:pre-wrap\">  a \n b</span>"),
        QStringLiteral("<span style=\"white-space:pre-line\">a\n\nb</span>")};
    inline static const QStringList Families{QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Serif"),
        QStringLiteral("DejaVu Sans Mono"), QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Nimbus Sans"),
        QStringLiteral("Nimbus Roman"), QStringLiteral("Nimbus Mono PS"), QStringLiteral("Nimbus Sans Narrow"),
        QStringLiteral("D050000L"), QStringLiteral("Droid Sans Fallback"), QStringLiteral("C059"),
        QStringLiteral("URW Gothic"), QStringLiteral("Z003"), QStringLiteral("Liberation Serif"),
        QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans CJK JP"), QStringLiteral("serif"),
        QStringLiteral("sans-serif"), QStringLiteral("monospace"), QStringLiteral("cursive"),
        QStringLiteral("Arial"), QStringLiteral("Times New Roman"), QStringLiteral("Courier")};
    // Small capitals are listed twice, doubling their odds among the extra properties.
    inline static const QStringList Properties{QStringLiteral("font-variant:small-caps"),
        QStringLiteral("font-variant:small-caps"), QStringLiteral("vertical-align:sub"),
        QStringLiteral("vertical-align:super"), QStringLiteral("vertical-align:middle"),
        QStringLiteral("font-weight:100"), QStringLiteral("font-weight:600"), QStringLiteral("font-weight:900"),
        QStringLiteral("font-style:italic"), QStringLiteral("font-style:oblique"),
        QStringLiteral("letter-spacing:2px"), QStringLiteral("letter-spacing:-1px"),
        QStringLiteral("letter-spacing:0.3em"), QStringLiteral("letter-spacing:150%"),
        QStringLiteral("word-spacing:12px"), QStringLiteral("word-spacing:-2px"),
        QStringLiteral("text-transform:uppercase"), QStringLiteral("text-transform:lowercase"),
        QStringLiteral("white-space:pre"), QStringLiteral("white-space:pre-wrap"),
        QStringLiteral("white-space:pre-line"), QStringLiteral("white-space:nowrap"),
        QStringLiteral("white-space:normal"), QStringLiteral("font-stretch:condensed")};
    // Block tags are not counted as spans are, so their openings and closings are drawn
    // independently.
    inline static const QStringList Structures{QStringLiteral("<p>"), QStringLiteral("<p dir=rtl>"),
        QStringLiteral("<li>"), QStringLiteral("<ul><li>"), QStringLiteral("<div style=\"white-space:pre\">"),
        QStringLiteral("</div>"), QStringLiteral("<table border=1><tr><td>"), QStringLiteral("<td>"),
        QStringLiteral("</table>")};

    // The single source of every draw on the page.
    QRandomGenerator m_random;
};
