// The dictionaries a check asks, as values: master.dic's words, those of
// every personal dictionary in use and those of the bundled word lists, read
// whole before the check and never
// changed after, so the checking pass, the guesses, the suggester and the
// report's threads can all read them at once.
#pragma once

#include "dict/master_words.hpp"
#include "dict/word_set.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct PersonalWords {
    std::string path; // the .dic it was read from
    WordSet words;
};

// A bundled word list in use (dict/bundled_word_lists.hpp): read-only, so
// never written, never offered for keeping words, and no file of a menu.
struct ListWords {
    std::string_view name; // as --words names it: "computing"
    std::string path;      // the file it was read from
    WordSet words;
    std::uint64_t fingerprint = 0; // of the file's bytes, which what the build made of it names
};

struct Dictionaries {
    MasterWords master;
    std::vector<PersonalWords> personal; // in the order they were named
    std::vector<ListWords> lists;        // the bundled word lists, each once
    // Plain lists of words (a project's words, its word files, --words-file),
    // each under the path it was read from (words given as they are under
    // none): only read, never written, and no personal dictionary.
    std::vector<PersonalWords> plain_lists;
};

// True when master.dic, a personal dictionary, a word list or a plain list
// holds the key.
bool is_known(const Dictionaries& dictionaries, std::string_view key);
bool in_personal(const Dictionaries& dictionaries, std::string_view key);
bool in_word_lists(const Dictionaries& dictionaries, std::string_view key);
