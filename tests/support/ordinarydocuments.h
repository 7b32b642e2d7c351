#pragma once

#include <QString>

// Styled documents of the shapes people paste, of about the size asked for,
// in kilobytes: what Qt reads at its ordinary pace for their length.
namespace OrdinaryDocuments {

// A word processor's page: a style sheet of classes, headings, paragraphs of
// styled spans and links, a list now and then.
inline QString office(int kilobytes)
{
    QString html = QStringLiteral("<html><head><style>p.MsoNormal { margin: 0; font-family: Calibri }"
                                  " .s1 { color: #333 } h1 { font-size: 16pt }</style></head><body>");
    for (int i = 0; html.size() < kilobytes * 1000; ++i) {
        html += QStringLiteral("<h1>Heading %1</h1><p class=MsoNormal><span style='font-size:11pt;color:#222'>"
                               "Some ordinary words of a report, number %1, with <b>bold</b> and <i>italic</i>"
                               " parts and a <a href='https://example.org/%1'>link</a>.</span></p>")
                    .arg(i);
        if (i % 7 == 0)
            html += QStringLiteral("<ul><li>one item</li><li>two <b>items</b></li></ul>");
    }
    return html + QStringLiteral("</body></html>");
}

// An e-mail as mail programs put it on the clipboard: a reply over a quoted
// message, in fonts named by face and size, a signature with a picture and a
// small table of figures now and then.
inline QString email(int kilobytes)
{
    QString html = QStringLiteral("<html><head><meta http-equiv='Content-Type' content='text/html; charset=UTF-8'>"
                                  "</head><body><div dir='ltr'><font face='arial, sans-serif'>Hi all,</font>"
                                  "<div><br></div>");
    for (int i = 0; html.size() < kilobytes * 1000; ++i) {
        html += QStringLiteral("<div><font face='arial, sans-serif' size=2>Thanks for the figures of week %1; "
                               "the <b>totals</b> look right, but the <i>second</i> line should read as in "
                               "<a href='https://example.org/sheet/%1'>the sheet</a>.</font></div>"
                               "<blockquote class='gmail_quote' style='margin:0 0 0 .8ex;border-left:1px solid "
                               "rgb(204,204,204);padding-left:1ex'><div dir='ltr'>On Monday, someone wrote:<br>"
                               "<span style='color:rgb(80,0,80)'>Here are the numbers, <u>please check</u>.</span>"
                               "</div></blockquote>")
                    .arg(i);
        if (i % 5 == 0)
            html += QStringLiteral("<table cellspacing=0 cellpadding=4 style='border-collapse:collapse'><tr>"
                                   "<td style='border:1px solid #999'><b>Week</b></td><td style='border:1px solid "
                                   "#999'>%1</td></tr><tr><td style='border:1px solid #999'>Total</td>"
                                   "<td style='border:1px solid #999'>1,2%1</td></tr></table>")
                        .arg(i);
    }
    return html + QStringLiteral("<div><br></div>-- <br><div dir='ltr'><img src='cid:logo' width=96 height=32><br>"
                                 "<font color='#888888'>A. Sender | Example Ltd.</font></div></div></body></html>");
}

// A web page: divisions within divisions, a style sheet of descendants,
// pictures named.
inline QString webPage(int kilobytes)
{
    QString html = QStringLiteral("<html><head><style>.nav a { color: blue } div.c { margin: 4px }"
                                  " .x .y span { color: red }</style></head><body>");
    for (int i = 0; html.size() < kilobytes * 1000; ++i) {
        html += QStringLiteral("<div class=c><div class=x><div class=y><span>Article %1</span> <a href='#'>more</a>"
                               "</div></div><p>Text of the article %1 goes on for some words and then some more"
                               " words.</p><img src='a%2.png' width=20 height=20></div>")
                    .arg(i)
                    .arg(i % 10);
    }
    return html + QStringLiteral("</body></html>");
}

// A spreadsheet's table: rows of five short cells.
inline QString table(int kilobytes)
{
    QString html = QStringLiteral("<table border=1>");
    for (int row = 0; html.size() < kilobytes * 1000; ++row) {
        html += QStringLiteral("<tr><td>%1</td><td>12.5</td><td>north</td><td>3</td><td>ok</td></tr>").arg(row);
    }
    return html + QStringLiteral("</table>");
}

// The same table by its number of rows.
inline QString tableOfRows(int rows)
{
    QString html = QStringLiteral("<table border=1>");
    for (int row = 0; row < rows; ++row)
        html += QStringLiteral("<tr><td>%1</td><td>12.5</td><td>north</td><td>3</td><td>ok</td></tr>").arg(row);
    return html + QStringLiteral("</table>");
}

// A report with pictures: styled paragraphs under headings, now and then a
// picture carried in the page above its caption, the first two floating
// beside their captions, and a table of figures; one table in four holds a
// picture floating in a cell and a smaller table within another.
inline QString illustratedReport(int kilobytes)
{
    // A picture of 24 by 16 pixels in two colours, shown larger.
    const QString picture = QStringLiteral(
        "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAABgAAAAQCAIAAACDRijCAAAAJ0lEQVR42mN4dsIGjjSiFsARqeIMw9ggS"
        "jQjiw9ng0bT0Wg6ooJBAABJSR8owDrKAAAAAElFTkSuQmCC");
    QString html = QStringLiteral("<html><head><style>p { margin: 4px 0 } .caption { color: #555; font-size: 10pt }"
                                  " h2 { font-size: 14pt } td { padding: 3px }</style></head><body>");
    for (int i = 0; html.size() < kilobytes * 1000; ++i) {
        if (i % 20 == 0)
            html += QStringLiteral("<h2>Part %1</h2>").arg(i / 20 + 1);
        html += QStringLiteral("<p>The offers for lot %1 were compared on <b>price</b>, <i>quality</i> and delivery;"
                               " <span style='color:#a33'>two of them</span> missed the date, and the"
                               " <a href='https://example.org/lots/%1'>notes of the visit</a> say why. The rest"
                               " kept to the terms we asked for, with small differences in service.</p>")
                    .arg(i);
        if (i % 60 == 7) {
            const QString floating = i == 7    ? QStringLiteral(" style='float:left'")
                                     : i == 67 ? QStringLiteral(" style='float:right'")
                                               : QString();
            html += QStringLiteral("<p class=caption><img src='%1' width=96 height=64%2>%3Figure %4: the share of"
                                   " each supplier over the years, as the survey found it.</p>")
                        .arg(picture, floating, floating.isEmpty() ? QStringLiteral("<br>") : QString())
                        .arg(i);
        }
        if (i % 120 == 37) {
            const bool nested = i % 480 == 37;
            html += QStringLiteral("<table border=1 cellspacing=0 style='margin: 6px 0'><tr><th>Supplier</th>"
                                   "<th>Price</th><th>Quality</th></tr>");
            for (int row = 0; row < 4; ++row)
                html += QStringLiteral("<tr><td>%1Supplier %2</td><td>%3</td><td>%4</td></tr>")
                            .arg(nested && row == 0
                                     ? QStringLiteral("<img src='%1' width=48 height=32 style='float:left'>")
                                           .arg(picture)
                                     : QString())
                            .arg(row + 1)
                            .arg(12.5 + row + i % 7)
                            .arg(nested && row == 1 ? QStringLiteral("<table border=1 style='margin: 4px'><tr>"
                                                                     "<td>good</td><td>on time</td></tr></table>")
                                                    : QStringLiteral("good"));
            html += QStringLiteral("</table>");
        }
    }
    return html + QStringLiteral("</body></html>");
}

// A README: sections of paragraphs, lists, code and now and then a table.
inline QString markdown(int kilobytes)
{
    QString text = QStringLiteral("# A project\n\n");
    for (int section = 0; text.size() < kilobytes * 1000; ++section) {
        text += QStringLiteral("## Section %1\n\nSome *emphasis* and **strong** text with `code` and a"
                               " [link](https://example.org/%1).\n\n- one item\n- another item\n\n"
                               "```\nsome code %1\n```\n\n")
                    .arg(section);
        if (section % 100 == 0)
            text += QStringLiteral("| a | b |\n|---|---|\n| 1 | 2 |\n\n");
    }
    return text;
}

// A page whose tables were cut and pasted together: tables opened within
// cells and left open, cells that span rows and columns, rows and tables
// closed now and then, text between.
inline QString brokenTables(int kilobytes)
{
    quint32 state = 12345;
    const auto next = [&state](quint32 below) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % below;
    };
    QString html = QStringLiteral("<html><body>");
    for (int i = 0; html.size() < kilobytes * 1000; ++i) {
        switch (next(8)) {
        case 0:
            html += QStringLiteral("<table border=1 cellpadding=2>");
            break;
        case 1:
            html += QStringLiteral("<tr>");
            break;
        case 2:
            html += QStringLiteral("<td rowspan=%1 colspan=%2>").arg(1 + next(3)).arg(1 + next(3));
            break;
        case 3:
            html += QStringLiteral("<td>");
            break;
        case 4:
            html += next(2) ? QStringLiteral("</td>") : QStringLiteral("</tr>");
            break;
        case 5:
            html += QStringLiteral("</table>");
            break;
        default:
            html += QStringLiteral("Cell words %1 <b>bold</b> and <a href='#%1'>link</a> ").arg(i);
            break;
        }
    }
    return html + QStringLiteral("</body></html>");
}

} // namespace OrdinaryDocuments
