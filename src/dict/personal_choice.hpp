// Which personal dictionary, if any, takes part in the check and in the
// dictionary maintenance at the end, and how a name given for one is read.
#pragma once

#include "dict/dictionaries.hpp"
#include "dict/personal_words.hpp"

#include <optional>
#include <string>

struct PersonalDictionary {
    std::string personal_name;    // the personal dictionary as shown on screens: the path of its .dic
    bool personal_in_use = false; // the personal dictionary takes part in checking
};

// The pair at path read as a personal dictionary: master.dic is never one
// (read as one its words are garbage, and adding words to it would replace
// the master dictionary by a personal one), and is refused as foreign.
PersonalReading read_candidate_pair(const std::string& path);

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
