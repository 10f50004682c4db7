// Finding and reading master.dic, and the design's single-word lookup in it.
#pragma once

#include "dict/master_words.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where master.dic is looked for after the LEXTRON directory and the current
// directory: the data directory installed with the program, or the project's
// data/ for a program run from its build tree.
extern std::vector<std::string> master_search_dirs;
// Where the files that the build makes from master.dic (the suggester's
// index) are looked for after the directory of the master.dic in use: the
// data directory installed with the program, or the build tree's data/ for
// a program run from its build tree.
extern std::vector<std::string> made_data_dirs;

// Where a file that the build makes from master.dic is looked for, first to
// last: the directory of the master.dic read ("" for the current one), then
// made_data_dirs; for the master.dic of an English variant, which lies in
// the variant's directory, that directory in each of made_data_dirs.
std::vector<std::string> made_file_dirs(const std::string& master_path);

// The directory that LEXTRON names for master.dic and the personal
// dictionaries; empty when LEXTRON is unset or empty.
std::string dictionary_directory();

// Whether the search for master.dic, and for the files found where it is
// looked for (the word frequencies), takes in the current directory. The
// interactive run's does. The forms that scripts, CI and editors run use a
// master.dic of the current directory only when it is named (LEXTRON=.):
// a checked-out tree must not bring its own dictionary into their check.
enum class CurrentDirectorySearch { searched, only_when_named };
extern CurrentDirectorySearch current_directory_search;

// The search of a form that runs without a screen, for as long as the
// record lives; the search before it afterwards.
struct SearchOnlyWhenNamed {
    CurrentDirectorySearch before = current_directory_search;
    SearchOnlyWhenNamed() { current_directory_search = CurrentDirectorySearch::only_when_named; }
    ~SearchOnlyWhenNamed() { current_directory_search = before; }
    SearchOnlyWhenNamed(const SearchOnlyWhenNamed&) = delete;
    SearchOnlyWhenNamed& operator=(const SearchOnlyWhenNamed&) = delete;
};

// The directories where master.dic is looked for, first to last ("" is the
// current directory).
std::vector<std::string> master_search_order();

// master.dic's words, read whole from the first directory of the search
// order that holds it; none when no directory does. A file that does not
// decode ends the run through stop_master_damaged, naming where it goes
// wrong.
std::optional<MasterWords> find_master_dictionary();
// master.dic read from the path itself, decoded as above; none when it
// cannot be opened.
std::optional<MasterWords> read_master_file(const std::string& path);

enum class Lookup {
    not_found,
    found,
    stopped, // the word sorts after the dictionary's last word: a reader would meet the end
};
// The answer that reading master.dic from the word's neighbourhood gives.
Lookup lookup_master_word(const WordSet& master, std::string_view word);
