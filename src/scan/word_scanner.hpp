// Splits the document's text into words. A word is a run of letters and
// apostrophes (base/latin_letters.hpp says which characters they are: ASCII,
// and in UTF-8 text the Latin letters and the typographic apostrophes); a
// hyphen right before a line end (LF or CR LF) joins the word across the
// line; every other byte separates words.
#pragma once

#include "files/byte_file.hpp"

constexpr int max_word_length = 512; // characters of the key

inline bool is_letter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool is_word_char(int c) { return is_letter(c) || c == '\''; }

enum class LineEnd { none, lf, cr_lf };

// Takes a line end when one comes next; none leaves the stream as it was.
LineEnd take_line_end(InFile& in);

// Right after a byte from 128 up was taken: when it begins a UTF-8 letter or
// apostrophe, takes the rest of that character and returns its code point;
// otherwise takes nothing more and returns 0. A character cut short by the
// end of the text is none.
char32_t take_utf8_word_char(InFile& in, int lead);

enum class WordScan {
    word,        // a word was read; it may be empty (apostrophes only)
    end_of_text, // nothing but non-letters was left
};

// Reads the next word's key into buffer (max_word_length characters and a
// terminator): lower case ASCII, one leading and one trailing apostrophe
// removed. A letter whose key no longer fits ends the word and belongs to none.
WordScan read_word(InFile& in, char* buffer);
