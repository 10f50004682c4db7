// Personal dictionaries: the .asc form (one word a line) and the .dic form
// (a count byte of shared leading characters, then the rest of the word;
// lines of at least 70 bytes, broken only between entries).
#pragma once

#include <string>

// Writes the .dic form of an .asc word list, replacing any file of that name
// (a link's target) only once the new one is complete. A write error leaves
// the old .dic as it was and ends the run with status 1; the .asc file stays.
void convert_asc_to_dic(const std::string& asc_path, const std::string& dic_path);
