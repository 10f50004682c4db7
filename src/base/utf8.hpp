// UTF-8 as documents and terminals write it. Only well-formed characters
// count: no overlong forms, no surrogates, nothing above U+10FFFF, so that
// every character has exactly one spelling in bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct Utf8Char {
    char32_t code_point = 0;
    std::size_t length = 0; // bytes; 0 when no well-formed character stands there
};

// The character at the front of bytes (an ASCII byte is a character of one byte).
Utf8Char decode_utf8(std::string_view bytes);

// True when bytes begin a well-formed character but end before it does.
bool is_cut_utf8(std::string_view bytes);

// Appends the UTF-8 form of a code point.
void append_utf8(std::string& out, char32_t code_point);

// How many UTF-16 units the text's characters take, as services that count
// characters the way JavaScript does (SARIF, the CI annotations) count a
// column: one for each byte that begins a character, one more for each that
// begins a character beyond U+FFFF. A byte that only continues a character
// counts nothing, even where no character stands before it: a stray one is
// no character a document means to write.
std::size_t utf16_units(std::string_view bytes);
