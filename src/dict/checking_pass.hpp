// The checking pass: the distinct words of the document, in ascending order,
// asked of master.dic and the personal dictionaries, giving the
// unrecognized-word list.
#pragma once

#include "dict/dictionaries.hpp"
#include "dict/unrec_list.hpp"

#include <functional>
#include <span>

// The unrecognized words among the distinct words, which are given in
// ascending order, ascending; each entry shares its word's text.
UnrecList check_words(std::span<const char* const> ascending, const Dictionaries& dictionaries);

// The same check, each unrecognized word given to found as it is met, in
// ascending order, and nothing kept: what a list written as it is found
// needs, where millions of distinct words would cost an entry each.
void check_each_word(std::span<const char* const> ascending, const Dictionaries& dictionaries,
                     const std::function<void(const char*)>& found);

// Whether the check counts the key as known: held by a dictionary, or one
// that sorts before master.dic's first word (a key that keeps a leading
// apostrophe, as ''tis leaves 'tis), which the check has always let pass.
bool passes_check(const Dictionaries& dictionaries, std::string_view key);
