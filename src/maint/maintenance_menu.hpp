// After a correction: the words accepted for the whole file can be reviewed,
// marked and kept in a personal dictionary, so that later runs know them.
#pragma once

#include "dict/personal_choice.hpp"
#include "dict/unrec_list.hpp"
#include "files/byte_file.hpp"

#include <span>

// Shows the custom dictionary maintenance menu when the list holds words
// accepted for the entire file, and returns once the user has added them to
// the dictionary in use, created a dictionary, or quit; with no accepted word
// it returns at once. A dictionary file that cannot be written ends the run.
// No dictionary is written under the name of one of run_files (the
// document, its backup, ...).
void maintenance_menu(const UnrecList& list, PersonalDictionary& personal, std::span<const FileIdentity> run_files);
