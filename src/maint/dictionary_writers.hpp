// Writing the marked accepted words into a personal dictionary: both its
// .asc word list and its .dic are written under private temporary names, and
// take their names (the .asc first) only once both are complete (see
// dict/pair_save.hpp), so a failure leaves the old dictionary whole and an
// end at any moment leaves a pair the next run takes as its own.
#pragma once

#include "dict/personal_choice.hpp"
#include "files/byte_file.hpp"
#include "maint/accepted_review.hpp"

#include <span>
#include <string>
#include <vector>

// Asks for the new dictionary's name over the lower part of the screen and
// writes the marked words into name.asc and name.dic (in the LEXTRON
// directory when it is set). No file is replaced: a name of a LEXTRON pair is
// offered for adding to, and any other taken name, or one of the run's files
// (run_files), is refused and another asked for. Returns when the words are
// written or the user gave up with ESC; a file that cannot be created or
// written ends the run with status 1.
void create_personal_dictionary(const AcceptedWords& words, std::span<const FileIdentity> run_files);

// Merges the marked words into the dictionary in use, read again as it is
// now: its .asc gets the merged list and the .dic is made from it. A pair
// that cannot be read or is no longer LEXTRON's, or a file that cannot be
// written, ends the run with status 1.
// Neither file may be one of run_files (the document, its backup, ...).
void add_to_personal_dictionary(PersonalDictionary& personal, const AcceptedWords& words,
                                std::span<const FileIdentity> run_files);
