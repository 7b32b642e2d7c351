/*
 * Keeps one process-wide checker in a function-local static. The chosen flag records that a pick
 * was made, so a null checker is kept without loading a dictionary again. Both paths wrap a
 * non-null checker in CachingSpellChecker.
 */
#include "spellchecker.h"

#include "cachingspellchecker.h"
#include "hunspellchecker.h"

#include <QLocale>

namespace {

struct SharedChecker
{
    bool chosen = false;
    std::shared_ptr<const SpellChecker> checker;
};

SharedChecker &sharedChecker()
{
    static SharedChecker shared;
    return shared;
}

std::shared_ptr<const SpellChecker> remembering(std::shared_ptr<const SpellChecker> checker)
{
    // A null checker stays null, so there is nothing to cache.
    return checker ? std::make_shared<CachingSpellChecker>(std::move(checker)) : nullptr;
}

} // namespace

SpellChecker::~SpellChecker() = default;

std::shared_ptr<const SpellChecker> SpellChecker::shared()
{
    SharedChecker &shared = sharedChecker();
    // Once chosen, later calls return the stored checker even when it is null. Calling setShared
    // before the first shared call means no dictionary is ever loaded.
    if (!shared.chosen) {
        shared.chosen = true;
        shared.checker = remembering(HunspellChecker::forLocale(QLocale::system().name()));
    }
    return shared.checker;
}

void SpellChecker::setShared(std::shared_ptr<const SpellChecker> checker)
{
    SharedChecker &shared = sharedChecker();
    shared.chosen = true;
    shared.checker = remembering(std::move(checker));
}
