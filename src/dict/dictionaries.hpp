// The dictionaries a check asks, as values: master.dic's words and those of
// every personal dictionary in use, read whole before the check and never
// changed after, so the checking pass, the guesses, the suggester and the
// report's threads can all read them at once.
#pragma once

#include "dict/master_words.hpp"
#include "dict/word_set.hpp"

#include <string>
#include <string_view>
#include <vector>

struct PersonalWords {
    std::string path; // the .dic it was read from
    WordSet words;
};

struct Dictionaries {
    MasterWords master;
    std::vector<PersonalWords> personal; // in the order they were named
    // Plain lists of words (a project's words, its word files, --words-file),
    // each under the path it was read from (words given as they are under
    // none): only read, never written, and no personal dictionary.
    std::vector<PersonalWords> plain_lists;
};

// True when master.dic, a personal dictionary or a plain list holds the key.
bool is_known(const Dictionaries& dictionaries, std::string_view key);
bool in_personal(const Dictionaries& dictionaries, std::string_view key);
