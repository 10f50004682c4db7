// A plain list of words, one a line, as people keep them for a project or
// for themselves, read into the keys a dictionary holds. Each word becomes
// the key the scanner makes of the same text in a document (letters folded
// to small ASCII, one apostrophe at each end and a possessive 's dropped), so
// that a word of the list matches every place where it is written that way.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A line of the list that is no word a dictionary can hold.
struct WordListProblem {
    std::size_t line = 0; // counted from 1
    std::string text;     // the line as it stands, without its line end and the blanks around it
    std::string why;      // what is wrong with it, in words
};

struct WordListReading {
    std::vector<std::string> words; // the keys, in the order of the lines, repeats kept
    std::vector<WordListProblem> problems;
};

// Reads the lines of text (LF or CR LF ends). Blank lines, and lines whose
// first character that is not blank is "#", are no words; blanks around a
// word do not count. Every other line must be one word: letters and
// apostrophes only, with a letter among them, and a key of at most 79
// characters.
WordListReading read_word_list(std::string_view text);
