/*
 * Answers isCorrect from a cache of verdicts, and asks the wrapped checker only about words not
 * yet cached.
 */
#include "cachingspellchecker.h"

CachingSpellChecker::CachingSpellChecker(std::shared_ptr<const SpellChecker> checker)
    : m_checker(std::move(checker))
{
}

bool CachingSpellChecker::isCorrect(const QString &word) const
{
    const auto known = m_verdicts.constFind(word);
    if (known != m_verdicts.cend())
        return *known;
    // When full, the cache is emptied whole rather than word by word.
    if (m_verdicts.size() >= MaxWords)
        m_verdicts.clear();
    const bool correct = m_checker->isCorrect(word);
    m_verdicts.insert(word, correct);
    return correct;
}
