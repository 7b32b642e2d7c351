#pragma once

#include <QString>

#include <memory>

// Tells whether a word is spelt correctly. The text fields that check their
// spelling as the user types share one checker, the program's.
class SpellChecker
{
public:
    virtual ~SpellChecker();

    // A single word, without the spaces and punctuation around it.
    virtual bool isCorrect(const QString &word) const = 0;

    // The program's checker. The first call loads the dictionary of the
    // user's language, or the English one when that is not installed; none
    // when no dictionary is installed at all. It remembers its verdicts
    // (CachingSpellChecker), so each word is looked up once.
    static std::shared_ptr<const SpellChecker> shared();
    // Puts another checker in its place, remembering the verdicts of that one
    // from now on (none: spelling is not checked).
    static void setShared(std::shared_ptr<const SpellChecker> checker);
};
