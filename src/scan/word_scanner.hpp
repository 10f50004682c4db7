// Splits the document's text into words. A word is a run of ASCII letters and
// apostrophes; a hyphen right before a line end (LF or CR LF) joins the word
// across the line; every other byte separates words.
#pragma once

#include "files/byte_file.hpp"

constexpr int max_word_length = 512;

inline bool is_letter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool is_word_char(int c) { return is_letter(c) || c == '\''; }

enum class LineEnd { none, lf, cr_lf };

// Takes a line end when one comes next; none leaves the stream as it was.
LineEnd take_line_end(InFile& in);

enum class WordScan {
    word,        // a word was read; it may be empty (apostrophes only)
    end_of_text, // nothing but non-letters was left
};

// Reads the next word into buffer (max_word_length characters and a
// terminator), lower case, one leading and one trailing apostrophe removed.
WordScan read_word(InFile& in, char* buffer);
