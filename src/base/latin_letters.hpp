// The characters that words are made of. In every document the ASCII letters
// and the apostrophe (39); in UTF-8 text also the Latin letters from U+00C0
// to U+024F (less the signs × and ÷) and the typographic apostrophes U+2019
// (’) and U+02BC (ʼ). A byte from 128 up that does not begin one of these as
// well-formed UTF-8 is no part of a word, so Latin-1 and binary files read
// as ASCII with separators.
//
// Words are looked up by their key, which spells every such character in
// ASCII: letters lower case and without their marks (`é` is `e`, `ß` is `ss`, `æ` is
// `ae`), the apostrophes as 39. The dictionaries and every list of words hold
// keys only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct LatinLetter {
    char key[3];    // its key: one or two ASCII letters, lower case; empty for × and ÷
    bool capital;   // a capital letter (or a title-case pair such as ǅ)
    char32_t upper; // its capital, 0 when it has none of its own
    char32_t lower; // its small letter, 0 when it has none of its own
};

constexpr char32_t first_latin_letter = 0x00C0;
constexpr char32_t last_latin_letter = 0x024F;
constexpr std::size_t latin_letter_count = last_latin_letter - first_latin_letter + 1;

// Indexed by code point - first_latin_letter (src/base/latin_letter_table.cpp,
// made by tools/make_latin_letters.py).
extern const LatinLetter latin_letter_table[latin_letter_count];

// The entry of a Latin letter; nullptr for any other code point.
const LatinLetter* latin_letter(char32_t code_point);

inline bool is_typographic_apostrophe(char32_t code_point) { return code_point == 0x2019 || code_point == 0x02BC; }
inline bool is_apostrophe(char32_t code_point) { return code_point == '\'' || is_typographic_apostrophe(code_point); }

// An ASCII letter or a Latin letter of the table.
bool is_letter_code(char32_t code_point);
bool is_word_code(char32_t code_point); // a letter or an apostrophe
bool is_capital(char32_t code_point);

// The capital and the small form of a letter; any other code point, and a
// letter without that form, stays as it is.
char32_t capital_of(char32_t code_point);
char32_t small_of(char32_t code_point);

// The key spelling of a letter or apostrophe.
std::string_view key_spelling(char32_t word_code);

// A UTF-8 word character can only begin with C3 to CA (the two-byte letters
// and ʼ) or E2 (’): how many bytes one beginning with this byte has, or 0.
inline std::size_t word_char_bytes(unsigned char lead) {
    return lead >= 0xC3 && lead <= 0xCA ? 2 : lead == 0xE2 ? 3 : 0;
}

// The word character at the front of text, one ASCII byte or a UTF-8
// sequence; its length is 0 when text does not begin with one.
struct WordChar {
    char32_t code_point = 0;
    std::size_t length = 0;
};
WordChar word_char_at(std::string_view text);

// The text with every letter and apostrophe in its key spelling; other bytes
// stay as they are.
std::string key_of_text(std::string_view text);

// The text with its letters, ASCII or Latin, in their small forms.
std::string small_letters(std::string_view text);

// The text with its first character, when that is a letter, as a capital.
void make_first_capital(std::string& text);
