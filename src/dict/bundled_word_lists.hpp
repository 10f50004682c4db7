// The word lists that come with the program (data/words): the words of
// computing, and the words of each source language (keywords, the names of
// its standard library, its common abbreviations). Each is a read-only
// dictionary that joins the master as a personal dictionary does; none is
// ever written. tools/make_word_lists.py makes them; data/README says from
// what.
//
// A list's file is its keys in ascending byte order, one a line, each
// ended by LF: letters a-z and apostrophes, at most 79 characters, as the
// scanner keys a word. That is a word set as it lies in memory but for the
// line ends, so reading one is a copy and a check, far below a
// millisecond for the largest.
//
// Everything here is a value: a list that is not found or does not read
// gives none and a problem, and the caller says so in its own words.
#pragma once

#include "dict/word_set.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct BundledWordList {
    std::string_view name;        // as --words takes it: "computing", "python", "c-cpp"
    std::string_view description; // "the words of computing: commands, formats, protocols, acronyms"
    std::string_view file;        // its file in the words directory: "computing.txt"
    bool by_default;              // in use unless the run leaves the default lists out
    // The source languages whose files bring the list, by the names the
    // scanner's table of languages gives them ("c", "cpp", "python").
    std::span<const std::string_view> languages;
};

// The words of computing first: the list in use by default.
std::span<const BundledWordList> bundled_word_lists();

// The list a name stands for: a list's name, or a language whose list it
// is ("cpp" and "c" for "c-cpp", "typescript" for "javascript"), in any
// case; none for any other name.
const BundledWordList* bundled_list_named(std::string_view name);

// The list of a source language, by the scanner's name for it; none for a
// language without one (and for prose).
const BundledWordList* word_list_of_language(std::string_view language);

// The names bundled_list_named takes, for a message that refuses a name:
// "computing, c-cpp (c, cpp), csharp, ...".
std::string known_word_list_names();

// The directory of the lists in a data directory ("" for the current one).
std::string words_directory(const std::string& data_dir);

// The path of a list's file in the words directory of the first of dirs
// (the directories where master.dic is looked for) that has it as a
// regular file that can be read; none when none has.
std::optional<std::string> find_bundled_list(const BundledWordList& list, const std::vector<std::string>& dirs);

// Where a list's bytes stop being a list, and why.
struct WordListFault {
    std::uint64_t offset = 0; // the byte where it goes wrong
    std::string what;
};

struct BundledListReading {
    std::optional<WordSet> words;       // none when the file cannot be read or is out of form
    std::optional<WordListFault> fault; // why a file that was read is no list
    std::string problem;                // the whole reason, for a message: "cannot be read: ..."
};

// The words of a list's bytes, checked in every byte: each line a key of
// letters a-z and apostrophes (no apostrophe at either end), 1 to 79
// characters, ended by LF, every key above the one before. Anything else
// gives the first fault and no words.
BundledListReading decode_bundled_list(std::string_view bytes);

// The list's file read whole and decoded; a file that cannot be opened or
// read, or is no regular file, gives the reason.
BundledListReading read_bundled_list(const std::string& path);
