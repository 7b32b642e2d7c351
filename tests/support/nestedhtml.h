#pragma once

#include <QString>
#include <QStringList>

// HTML whose elements lie within each other a given number deep, as Qt's
// reading of HTML counts them, with a word of its own at each level and the
// innermost word, "core", in bold; and its words in the order a reader meets
// them.
namespace NestedHtml {

enum class Kind { Tables, Lists, Spans };

struct Nesting
{
    QString html;
    QStringList words;
};

// The elements of the kind nested `depth` deep: 1x1 tables (a table, its row
// and its cell: three elements a level), lists (a list and its item: two) or
// spans (one), with spans around the bold word to make up the depth.
inline Nesting nested(Kind kind, int depth)
{
    const char *open = kind == Kind::Tables ? "<table><tr><td>" : kind == Kind::Lists ? "<ul><li>" : "<span>";
    const char *close = kind == Kind::Tables ? "</td></tr></table>" : kind == Kind::Lists ? "</li></ul>" : "</span>";
    const int perLevel = kind == Kind::Tables ? 3 : kind == Kind::Lists ? 2 : 1;
    // The bold word is an element too.
    const int levels = (depth - 1) / perLevel;
    const int spans = depth - 1 - levels * perLevel;
    Nesting nesting;
    QString closing;
    for (int level = 0; level < levels; ++level) {
        const QString word = QStringLiteral("w%1").arg(level);
        nesting.html += QLatin1String(open) + word + QLatin1Char(' ');
        nesting.words << word;
        closing.prepend(QLatin1String(close));
    }
    nesting.html += QStringLiteral("<span>").repeated(spans) + QStringLiteral("<b>core</b>")
                    + QStringLiteral("</span>").repeated(spans) + closing;
    nesting.words << QStringLiteral("core");
    return nesting;
}

} // namespace NestedHtml
