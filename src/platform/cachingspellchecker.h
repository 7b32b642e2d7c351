#pragma once

#include "spellchecker.h"

#include <QHash>
#include <QString>

#include <memory>

// A spell checker that remembers the verdicts of another. A text asks about
// the same words over and over, and a dictionary takes longest over the words
// it does not know, which pasted data and lists are full of. It remembers at
// most MaxWords words, and starts again when it holds that many. Like the
// checkers it serves, it is asked on the program's main thread only.
class CachingSpellChecker final : public SpellChecker
{
public:
    static constexpr qsizetype MaxWords = 50000;

    explicit CachingSpellChecker(std::shared_ptr<const SpellChecker> checker);

    bool isCorrect(const QString &word) const override;

private:
    std::shared_ptr<const SpellChecker> m_checker;
    mutable QHash<QString, bool> m_verdicts;
};
