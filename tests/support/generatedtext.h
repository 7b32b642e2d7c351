#pragma once

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

// Texts of any length made on the spot, the same on every machine and run.
namespace GeneratedText {

// The words the prose is made of.
inline const QStringList &proseWords()
{
    static const QStringList words{
        QStringLiteral("the"),      QStringLiteral("goal"),     QStringLiteral("of"),       QStringLiteral("this"),
        QStringLiteral("plan"),     QStringLiteral("is"),       QStringLiteral("to"),       QStringLiteral("choose"),
        QStringLiteral("a"),        QStringLiteral("supplier"), QStringLiteral("for"),      QStringLiteral("parts"),
        QStringLiteral("and"),      QStringLiteral("service"),  QStringLiteral("over"),     QStringLiteral("next"),
        QStringLiteral("five"),     QStringLiteral("years"),    QStringLiteral("with"),     QStringLiteral("price"),
        QStringLiteral("quality"),  QStringLiteral("delivery"), QStringLiteral("matter"),   QStringLiteral("most"),
        QStringLiteral("we"),       QStringLiteral("compare"),  QStringLiteral("each"),     QStringLiteral("offer"),
        QStringLiteral("against"),  QStringLiteral("every"),    QStringLiteral("other"),    QStringLiteral("one"),
        QStringLiteral("careful"),  QStringLiteral("judgement"), QStringLiteral("on"),      QStringLiteral("scale"),
        QStringLiteral("from"),     QStringLiteral("nine"),     QStringLiteral("all"),      QStringLiteral("costs")};
    return words;
}

// Prose of `length` characters as a person writes it: sentences of the words
// above in paragraphs of 40 to 250 words, each paragraph a line of its own.
inline QString prose(qsizetype length)
{
    QRandomGenerator random(29);
    const QStringList &words = proseWords();
    QString text;
    text.reserve(length + 32);
    while (text.size() < length) {
        const int paragraph = random.bounded(40, 251);
        bool sentenceStart = true;
        for (int word = 0; word < paragraph; ++word) {
            QString next = words.at(random.bounded(int(words.size())));
            if (sentenceStart)
                next[0] = next.at(0).toUpper();
            text += next;
            sentenceStart = word + 1 == paragraph || random.bounded(12) == 0;
            text += sentenceStart ? QStringLiteral(". ") : QStringLiteral(" ");
        }
        text.chop(1);
        text += QLatin1Char('\n');
    }
    text.truncate(length);
    return text;
}

// `length` characters of Base64 as pasted data comes, with no place in it
// where a line could break.
inline QString unbroken(qsizetype length)
{
    return QStringLiteral("TWFu").repeated(length / 4 + 1).left(length);
}

// A log, a list or a column of figures: 620,000 short lines of seven
// characters and a line feed each.
inline QString manyLines()
{
    QString lines;
    lines.reserve(620000 * 7);
    for (int line = 0; line < 620000; ++line)
        lines += QString::number(100000 + line) + QLatin1Char('\n');
    return lines;
}

} // namespace GeneratedText
