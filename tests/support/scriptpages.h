/*
 * Builds a random HTML page from one seeded generator. At each turn, page draws what kind of piece
 * comes next and appends what words, opening, closing, lineBreak, picture or a list entry gives,
 * until the page is long enough. Every helper draws from the same generator, so the order of the
 * draws fixes the page, and changing any draw or list changes every page after it. The count of
 * open tags only keeps a closing from coming before any opening. Which tag a closing names is
 * drawn apart from what is open, and tags still open at the end stay open.
 */
#pragma once

#include "styledpastes.h"

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

// Pages as web pages copied whole bring them, made on the spot from a seed,
// the same on every machine and run: words of left-to-right and right-to-left
// scripts in spans nested at random, each styled with what changes the fonts
// a line is laid out in (faces, sizes, weights, small capitals, superscripts,
// letter and word spacing, changes of case) and how its white space is kept,
// with pictures inline and floated, line breaks, list items and tags left
// open or closed out of turn, as hand-written pages have them.
class ScriptPages {
public:
    // The page the seed makes, of about the length given.
    static QString make(quint32 seed, int length = 3000) { return ScriptPages(seed).page(length); }

private:
    // The seed is mixed in unsigned 32-bit arithmetic, where the product wraps, before it seeds
    // the generator.
    explicit ScriptPages(quint32 seed) : m_random(seed * 2654435761u + 17u) { }

    // The loop stops at the first piece that brings the page to the length or past it, so a page
    // can run over by one piece; a length of zero or less gives an empty page.
    QString page(int length)
    {
        QString html;
        int open = 0;
        while (html.size() < length) {
            // Draws 0 to 99: 0–29 words, 30–54 an opening, 55–69 a closing when one is open, 70–77
            // a break, 78–83 a picture, 84–89 a structure, 90–99 a lone word with odd white space.
            // With nothing open, 55–69 fall through to the break, so 55–77 all give breaks.
            const int choice = bounded(0, 100);
            if (choice < 30) {
                html += words();
            } else if (choice < 55) {
                html += opening();
                ++open;
            } else if (choice < 70 && open > 0) {
                html += closing();
                --open;
            } else if (choice < 78) {
                html += lineBreak();
            } else if (choice < 84) {
                html += picture();
            } else if (choice < 90) {
                // Structures open and close paragraphs and lists without touching the count of
                // open tags.
                html += pick(Structures);
            } else {
                html += QLatin1Char(' ') + pick(Words) + pick(WhiteSpace);
            }
        }
        return html;
    }

    QString words()
    {
        QString text;
        // One to eight words, with a gap between each two and none after the last.
        const int count = bounded(1, 9);
        for (int i = 0; i < count; ++i) {
            text += pick(Words);
            text += i + 1 < count ? pick(Gaps) : QString();
        }
        return text;
    }

    QString style()
    {
        QStringList properties;
        // One to three properties, drawn with repeats allowed, so a span can name the same
        // property twice.
        const int count = bounded(1, 4);
        for (int i = 0; i < count; ++i)
            properties << pick(Properties);
        return properties.join(QStringLiteral("; "));
    }

    QString opening()
    {
        // Draws 0 to 5: cases 0, 1 and 2 each come one time in six, and the styled span takes the
        // other half.
        switch (bounded(0, 6)) {
        case 0:
            return QStringLiteral("<font size=\"%1\" color=\"%2\" face=\"%3\">")
                .arg(pick(FontSizes), pick(Colours), pick(Faces));
        case 1:
            return QStringLiteral("<span dir=rtl>");
        case 2:
            return QLatin1Char('<') + pick(Tags) + QLatin1Char('>');
        default:
            return QStringLiteral("<span style=\"%1\">").arg(style());
        }
    }

    // The tag closed is drawn at random rather than being the one last opened, so closings come
    // out of turn.
    QString closing() { return QStringLiteral("</") + pick(Closings) + QLatin1Char('>'); }

    QString lineBreak()
    {
        // A break in text whose white space is kept is a line separator as
        // <br> is.
        if (chance(50))
            return QStringLiteral("<br>");
        // The newline is written as it is, inside a span whose white space is kept, between two
        // words.
        return QStringLiteral("<span style=\"white-space:%1\">%2\n%3</span>")
            .arg(pick(KeptWhiteSpace), pick(Words), pick(Words));
    }

    QString picture()
    {
        // The width and height attributes, 4 to 119 and 4 to 79, are drawn apart from the two
        // values, each 2 to 11, passed to carriedPicture.
        const int width = bounded(4, 120);
        const int height = bounded(4, 80);
        QString html = QStringLiteral("<img src=\"%1\" width=%2 height=%3")
                           .arg(StyledPastes::carriedPicture(bounded(2, 12), bounded(2, 12)))
                           .arg(width)
                           .arg(height);
        return html + StyledPastes::pictureAlignment(m_random, u'"') + QLatin1Char('>');
    }

    // The lowest bound is included and the highest is left out, as QRandomGenerator::bounded has
    // them.
    int bounded(int lowest, int highest) { return m_random.bounded(lowest, highest); }
    bool chance(int percent) { return bounded(0, 100) < percent; }
    // Each entry is equally likely, so an entry listed twice comes up twice as often.
    QString pick(const QStringList &from) { return from.at(bounded(0, int(from.size()))); }

    inline static const QStringList Words{QStringLiteral("goal"), QStringLiteral("criterion"), QStringLiteral("alpha"),
        QStringLiteral("beta"), QStringLiteral("gamma"), QStringLiteral("delta"), QStringLiteral("weight"),
        QStringLiteral("priority"), QStringLiteral("matrix"), QStringLiteral("option"), QStringLiteral("risk"),
        QStringLiteral("cost"), QStringLiteral("caf\u00E9"), QStringLiteral("na\u00EFve"), QStringLiteral("12.5"),
        QStringLiteral("%"), QStringLiteral("\u20AC"), QStringLiteral("Quality"), QStringLiteral("TIME"),
        QStringLiteral("\u05E9\u05DC\u05D5\u05DD"), QStringLiteral("\u05E2\u05D5\u05DC\u05DD"),
        QStringLiteral("\u0635\u0628\u0627\u062D"), QStringLiteral("\u0627\u0644\u062E\u064A\u0631"),
        QStringLiteral("\u0645\u0631\u062D\u0628\u0627"), QStringLiteral("\u03B1\u03B2\u03B3"),
        QStringLiteral("\u041C\u0438\u0440")};
    // Three of the seven entries are a single space, so most gaps are ordinary.
    inline static const QStringList Gaps{QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "),
        QStringLiteral("\u00A0"), QStringLiteral("\t"), QStringLiteral("  "), QStringLiteral("\n")};
    // Used only after the lone word of page's last branch; the entity forms here are markup to be
    // parsed, unlike the raw characters beside them.
    inline static const QStringList WhiteSpace{QStringLiteral(" "), QStringLiteral("\u2002"),
        QStringLiteral("\u3000"), QStringLiteral("\u200B"), QStringLiteral("\u00AD"), QStringLiteral("&nbsp;"),
        QStringLiteral("&#x2028;"), QStringLiteral("\t\t")};
    // Small capitals are listed twice, so they come up twice as often as any other property.
    inline static const QStringList Properties{QStringLiteral("font-variant:small-caps"),
        QStringLiteral("font-variant:small-caps"), QStringLiteral("letter-spacing:1px"),
        QStringLiteral("letter-spacing:0.2em"), QStringLiteral("letter-spacing:-1px"), QStringLiteral("word-spacing:4px"),
        QStringLiteral("word-spacing:1em"), QStringLiteral("font-size:36pt"), QStringLiteral("font-size:11.5pt"),
        QStringLiteral("font-size:0.5em"), QStringLiteral("font-size:2.5em"), QStringLiteral("font-size:7px"),
        QStringLiteral("font-size:23px"), QStringLiteral("font:italic 14px monospace"),
        QStringLiteral("font:bold 12pt serif"), QStringLiteral("font-family:Arial"),
        QStringLiteral("font-family:monospace"), QStringLiteral("font-family:DejaVu Sans Mono"),
        QStringLiteral("font-weight:300"), QStringLiteral("font-weight:900"), QStringLiteral("font-style:italic"),
        QStringLiteral("vertical-align:super"), QStringLiteral("vertical-align:sub"),
        QStringLiteral("vertical-align:top"), QStringLiteral("text-transform:uppercase"),
        QStringLiteral("text-transform:lowercase"), QStringLiteral("text-transform:capitalize"),
        QStringLiteral("white-space:pre"), QStringLiteral("white-space:pre-wrap"),
        QStringLiteral("white-space:pre-line"), QStringLiteral("white-space:nowrap"),
        QStringLiteral("white-space:normal"), QStringLiteral("background-color:navy"),
        QStringLiteral("color:#123456")};
    // The values that keep a newline as a break, used only by lineBreak.
    inline static const QStringList KeptWhiteSpace{QStringLiteral("pre"), QStringLiteral("pre-wrap"),
        QStringLiteral("pre-line")};
    inline static const QStringList FontSizes{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("7"),
        QStringLiteral("+2"), QStringLiteral("-1")};
    inline static const QStringList Colours{QStringLiteral("red"), QStringLiteral("#a0f"), QStringLiteral("navy")};
    inline static const QStringList Faces{QStringLiteral("serif"), QStringLiteral("Arial"),
        QStringLiteral("monospace")};
    inline static const QStringList Tags{QStringLiteral("b"), QStringLiteral("i"), QStringLiteral("small"),
        QStringLiteral("big"), QStringLiteral("sub"), QStringLiteral("sup"), QStringLiteral("tt"),
        QStringLiteral("code"), QStringLiteral("kbd"), QStringLiteral("em"), QStringLiteral("strong"),
        QStringLiteral("cite"), QStringLiteral("u"), QStringLiteral("ins")};
    // span is listed twice; tr closes a tag that no piece opens, and li closes one that only a
    // structure opens.
    inline static const QStringList Closings{QStringLiteral("span"), QStringLiteral("span"), QStringLiteral("font"),
        QStringLiteral("b"), QStringLiteral("small"), QStringLiteral("sup"), QStringLiteral("sub"),
        QStringLiteral("em"), QStringLiteral("li"), QStringLiteral("tr")};
    inline static const QStringList Structures{QStringLiteral("<li>"), QStringLiteral("<ol><li>"),
        QStringLiteral("<p>"), QStringLiteral("</p>"), QStringLiteral("<div dir=rtl>"),
        QStringLiteral("<p style=\"white-space:pre-line\">")};

    // The only state: every draw advances it.
    QRandomGenerator m_random;
};
