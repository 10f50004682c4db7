// Personal dictionaries: the .asc form (one word a line) and the .dic form
// (a count byte of shared leading characters, then the rest of the word;
// lines of at least 70 bytes, broken only between entries).
#pragma once

#include "files/byte_file.hpp"

#include <string>

// Writes the .dic form of an .asc word list, replacing any file of that name
// (a link's target) only once the new one is complete. A write error leaves
// the old .dic as it was and ends the run with status 1; the .asc file stays.
void convert_asc_to_dic(const std::string& asc_path, const std::string& dic_path);

// The .dic form written a word at a time: each entry shares what it can with
// the word before it.
struct DicEntries {
    std::string previous; // the word of the last entry
    int line_count = 0;   // bytes on the current line
};

// Writes the entry of word (a key of at most 79 characters, after every
// word written before it) to out.
void put_dic_entry(OutFile& out, DicEntries& entries, const std::string& word);
