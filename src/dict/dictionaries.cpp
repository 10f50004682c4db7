/*
 * Looks a key up in one word set after another and stops at the first that holds it. is_known asks
 * the master first, then the personal dictionaries, the bundled lists and the plain lists; with no
 * sets loaded beyond the master, only that decides.
 */
#include "dict/dictionaries.hpp"

bool in_personal(const Dictionaries& dictionaries, std::string_view key) {
    for (const PersonalWords& personal : dictionaries.personal)
        if (holds(personal.words, key)) return true;
    return false;
}

bool in_word_lists(const Dictionaries& dictionaries, std::string_view key) {
    for (const ListWords& list : dictionaries.lists)
        if (holds(list.words, key)) return true;
    return false;
}

bool is_known(const Dictionaries& dictionaries, std::string_view key) {
    if (holds(dictionaries.master.words, key) || in_personal(dictionaries, key) || in_word_lists(dictionaries, key))
        return true;
    for (const PersonalWords& list : dictionaries.plain_lists)
        if (holds(list.words, key)) return true;
    return false;
}
