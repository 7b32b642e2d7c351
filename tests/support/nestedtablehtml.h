#pragma once

#include <QString>
#include <QStringList>

// HTML of tables within tables, as web pages and mails laid out with tables
// bring it, and the words it holds in the order a reader meets them.
namespace NestedTableHtml {

struct Tables
{
    QString html;
    QStringList words;
};

// Tables nested `depth` deep, each of `rows` rows of `columns` cells: the
// first cell of each holds a word and the next table down, every other cell
// a word of its own; the innermost cell holds "core" in bold. Every word is
// another.
inline Tables nested(int depth, int columns = 3, int rows = 2)
{
    Tables tables{QStringLiteral("<b>core</b>"), {QStringLiteral("core")}};
    for (int level = depth - 1; level >= 0; --level) {
        const QString word = QStringLiteral("t%1").arg(level);
        QString html = QStringLiteral("<table border=\"1\">");
        QStringList words{word};
        words += tables.words;
        for (int row = 0; row < rows; ++row) {
            html += QStringLiteral("<tr>");
            for (int column = 0; column < columns; ++column) {
                if (row == 0 && column == 0) {
                    html += QStringLiteral("<td>%1 %2</td>").arg(word, tables.html);
                    continue;
                }
                const QString own = QStringLiteral("t%1r%2c%3").arg(level).arg(row).arg(column);
                html += QStringLiteral("<td>%1</td>").arg(own);
                words << own;
            }
            html += QStringLiteral("</tr>");
        }
        tables = {html + QStringLiteral("</table>"), words};
    }
    return tables;
}

} // namespace NestedTableHtml
