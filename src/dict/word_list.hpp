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
    std::string text;     // the line as it stands, without its line end and the blanks around it, cut
                          // to its first shown_line_characters characters
    bool cut = false;     // the line is longer than text
    std::string why;      // what is wrong with it, in words
};

// How much of a line that is no word a problem shows, in characters (a byte
// that is no well-formed UTF-8 counts as one).
constexpr std::size_t shown_line_characters = 80;
// How many problems a reading keeps unless told otherwise; the others are
// only counted.
constexpr std::size_t problems_kept = 20;

struct WordListReading {
    std::vector<std::string> words;        // the keys, in the order of the lines, repeats kept
    std::vector<WordListProblem> problems; // the first problems, as many as the reading keeps
    std::size_t problem_count = 0;         // every line that is no word
};

// Reads a list whose bytes come a piece at a time, keeping of each line only
// what can tell whether it is a word: however long a line is, the memory it
// takes stays bounded.
struct WordListReader {
    WordListReading reading;
    std::size_t most_problems = problems_kept;
    std::size_t line = 1;       // the number of the line being read
    std::string kept;           // the line from its first byte that is not blank, to a bound
    std::string blanks;         // blanks read after what is kept, not yet known to stand inside the line
    bool blanks_over = false;   // more of them than blanks can hold
    bool over = false;          // the line holds more than kept can
    bool comment = false;       // the line is a comment: its bytes are passed over
    std::size_t mark_bytes = 0; // bytes of a byte order mark at the list's start, held back
    bool past_mark = false;     // the list's first bytes are known to be a mark or none
};

// Reads the lines of text (LF or CR LF ends). Blank lines, and lines whose
// first character that is not blank is "#", are no words; blanks around a
// word do not count. Every other line must be one word: letters and
// apostrophes only, with a letter among them, and a key of at most 79
// characters. A byte order mark before the first line is passed over.
WordListReading read_word_list(std::string_view text, std::size_t most_problems = problems_kept);

// The same, a piece at a time: the next bytes of the list, then the end.
void feed_word_list(WordListReader& reader, std::string_view bytes);
void end_word_list(WordListReader& reader);
