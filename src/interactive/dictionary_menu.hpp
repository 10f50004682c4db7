// The choice of the personal dictionary at the start of an interactive run:
// the one named on the command line, or one picked from the menu of .dic
// files.
#pragma once

#include "dict/personal_choice.hpp"
#include "dict/personal_words.hpp"

#include <optional>

// Fills personal and gives the words of the dictionary chosen, none when no
// dictionary takes part. named is the dictionary named on the command line,
// or null. A pair that is not LEXTRON's is never taken.
std::optional<PersonalWords> choose_personal_dictionary(const char* named, PersonalDictionary& personal);
