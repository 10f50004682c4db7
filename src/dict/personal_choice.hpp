// Which personal dictionary, if any, takes part in the check and in the
// dictionary maintenance at the end.
#pragma once

#include "files/byte_file.hpp"

#include <string>

struct PersonalDictionary {
    std::string personal_name;    // the personal dictionary as shown on screens
    InFile personal_stream;       // open while personal_in_use
    bool personal_in_use = false; // the personal dictionary takes part in checking
};

// Fills personal and starts personal_reader over its stream. named is the
// dictionary named on the command line, or null.
void choose_personal_dictionary(const char* named, PersonalDictionary& personal);
// The command line's rule alone, with no screen: the name in the LEXTRON
// directory, then the name itself, each with the extension .dic. False when
// neither opens; personal_name then holds the second path tried.
bool open_named_dictionary(const char* named, PersonalDictionary& personal);
// Starts personal_reader again from the start of the dictionary in use.
void restart_personal_reader(PersonalDictionary& personal);
