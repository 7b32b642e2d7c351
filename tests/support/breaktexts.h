#pragma once

#include <QList>
#include <QString>
#include <QTest>

// Texts holding each kind of line break and separator a text field keeps,
// and the characters that stand beside them: what a goal or notes read from
// a file, typed or pasted may hold.
namespace BreakTexts {

struct Text
{
    const char *name;
    QString text;
};

inline QList<Text> all()
{
    const QChar nbsp(QChar::Nbsp);
    const QChar lineSeparator(QChar::LineSeparator);
    const QChar paragraphSeparator(QChar::ParagraphSeparator);
    return {
        {"no-break space", QStringLiteral("Quel prix%1? Le moins cher%1!").arg(nbsp)},
        {"narrow no-break space", QStringLiteral("Quoi\u202F?")},
        {"line separator", QStringLiteral("first%1second").arg(lineSeparator)},
        {"paragraph separator", QStringLiteral("first%1second").arg(paragraphSeparator)},
        {"carriage return", QStringLiteral("first\rsecond\r")},
        {"carriage return and line feed", QStringLiteral("first\r\nsecond\r\n\r\nthird")},
        {"line feed", QStringLiteral("\nfirst\nsecond")},
        {"tab", QStringLiteral("first\tsecond")},
        {"line feed before carriage return", QStringLiteral("one\n\rtwo")},
        {"carriage returns before a line feed", QStringLiteral("one\r\r\ntwo")},
        {"only breaks", QStringLiteral("\r\n\r\n\n\r")},
        {"a mix", QStringLiteral("Ziel%1:\r\nerste%2Zeile\nzweite\tZeile%3dritte\r\r\nvierte\u202F?\r\n")
                      .arg(nbsp, lineSeparator, paragraphSeparator)},
    };
}

// A column "text" with a row for each.
inline void addRows()
{
    QTest::addColumn<QString>("text");
    for (const Text &t : all())
        QTest::newRow(t.name) << t.text;
}

} // namespace BreakTexts
