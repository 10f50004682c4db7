// Splits the document's text into words. A word is a run of ASCII letters and
// apostrophes; a hyphen right before a line end (LF or CR LF) joins the word
// across the line; every other byte separates words.
#pragma once

#include "files/byte_file.hpp"

constexpr int max_word_length = 512;

inline bool is_letter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool is_word_char(int c) { return is_letter(c) || c == '\''; }

// Takes a line end (LF or CR LF) when one comes next and returns its length
// in bytes; 0 leaves the stream as it was.
int take_line_end(InFile& in);

// Reads the next word into buffer (max_word_length characters and a
// terminator), lower case, one leading and one trailing apostrophe removed.
// Returns 1 when a word was read (it may be empty), -1 at the end of the text.
int read_word(InFile& in, char* buffer);
