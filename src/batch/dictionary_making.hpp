// lextron --make-dictionary NAME [FILE|-]: a personal dictionary made from a
// plain list of words, one a line, without a screen, for projects that keep
// their words in a file and for CI.
#pragma once

#include "cli/command_line.hpp"

// Writes the words of the list into the pair that --dictionary NAME reads
// (NAME.dic in the LEXTRON directory when that pair exists there, else
// NAME.dic as named), merged with the words it holds. Returns the exit
// status: 0 when the words are written, 1 when a file could not be written
// (the old pair is as it was), 2 when the list or the name is wrong or a
// file cannot be read (nothing is written then).
int make_dictionary_mode(const CommandLine& line);
