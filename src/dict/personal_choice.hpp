// Which personal dictionary, if any, takes part in the check and in the
// dictionary maintenance at the end.
#pragma once

#include "dict/dictionaries.hpp"
#include "dict/personal_words.hpp"

#include <optional>
#include <string>

struct PersonalDictionary {
    std::string personal_name;    // the personal dictionary as shown on screens: the path of its .dic
    bool personal_in_use = false; // the personal dictionary takes part in checking
};

// Fills personal and gives the words of the dictionary chosen, none when no
// dictionary takes part. named is the dictionary named on the command line,
// or null. A pair that is not LEXTRON's is never taken.
std::optional<PersonalWords> choose_personal_dictionary(const char* named, PersonalDictionary& personal);

// A dictionary's name as a path: in the directory (the LEXTRON directory),
// unless it is absolute or there is no directory, when it is the name as it
// is.
std::string within_directory(const std::string& dir, const std::string& name);

// False for a name whose file part is empty or a directory's ("sub/",
// "sub/.", ".."), which would make a hidden ".dic" where it points.
bool names_a_dictionary_file(const std::string& name);

// The command line's rule alone, with no screen: the name in the LEXTRON
// directory, then the name itself, each with the extension .dic; the first
// of them that is there decides. path is the one read (the second tried when
// neither is there).
PersonalReading read_named_dictionary(const std::string& named, std::string& path);
