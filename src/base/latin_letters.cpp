/*
 * Classifies the characters of words, changes their case and spells them as lookup keys. ASCII
 * letters are worked out directly, while the others go through latin_letter to the table. The text
 * functions take one character at a time from the front and work on a copy or on the caller's
 * string; nothing here keeps state.
 */
#include "base/latin_letters.hpp"

#include "base/ascii_case.hpp"
#include "base/utf8.hpp"

static bool is_ascii_letter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

const LatinLetter* latin_letter(char32_t code_point) {
    if (code_point < first_latin_letter || code_point > last_latin_letter) return nullptr;
    const LatinLetter& letter = latin_letter_table[code_point - first_latin_letter];
    // An empty key marks the signs inside the range, so U+00D7 gives nullptr.
    return letter.key[0] ? &letter : nullptr;
}

bool is_letter_code(char32_t code_point) { return is_ascii_letter(code_point) || latin_letter(code_point); }

bool is_word_code(char32_t code_point) { return is_letter_code(code_point) || is_apostrophe(code_point); }

bool is_capital(char32_t code_point) {
    if (code_point < 0x80) return code_point >= 'A' && code_point <= 'Z';
    const LatinLetter* letter = latin_letter(code_point);
    return letter && letter->capital;
}

char32_t capital_of(char32_t code_point) {
    if (code_point < 0x80) return static_cast<unsigned char>(to_upper_ascii(static_cast<char>(code_point)));
    const LatinLetter* letter = latin_letter(code_point);
    // 0 means no capital of its own, and the letter is returned unchanged.
    return letter && letter->upper ? letter->upper : code_point;
}

char32_t small_of(char32_t code_point) {
    if (code_point < 0x80) return static_cast<unsigned char>(to_lower_ascii(static_cast<char>(code_point)));
    const LatinLetter* letter = latin_letter(code_point);
    return letter && letter->lower ? letter->lower : code_point;
}

// The views point into static storage, so they stay good after the return. For 'C' the offset is
// 2, which gives "c".
std::string_view key_spelling(char32_t word_code) {
    static constexpr char small_ascii[] = "abcdefghijklmnopqrstuvwxyz";
    if (is_apostrophe(word_code)) return "'";
    if (word_code >= 'a' && word_code <= 'z') return {small_ascii + (word_code - 'a'), 1};
    if (word_code >= 'A' && word_code <= 'Z') return {small_ascii + (word_code - 'A'), 1};
    const LatinLetter* letter = latin_letter(word_code);
    return letter ? letter->key : "";
}

WordChar word_char_at(std::string_view text) {
    if (text.empty()) return {};
    auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) return is_word_code(lead) ? WordChar{lead, 1} : WordChar{};
    // Turns away by its first byte what cannot begin a word character, before any decoding.
    if (word_char_bytes(lead) == 0) return {};
    Utf8Char c = decode_utf8(text);
    return c.length && is_word_code(c.code_point) ? WordChar{c.code_point, c.length} : WordChar{};
}

// "Straße" becomes "strasse".
std::string key_of_text(std::string_view text) {
    std::string key;
    key.reserve(text.size());
    while (!text.empty()) {
        WordChar c = word_char_at(text);
        if (c.length) {
            key += key_spelling(c.code_point);
            text.remove_prefix(c.length);
        } else {
            // Moving on by one byte keeps the loop going through malformed text.
            key += text[0];
            text.remove_prefix(1);
        }
    }
    return key;
}

// Unlike a key, the result keeps the marks on its letters.
std::string small_letters(std::string_view text) {
    std::string small;
    small.reserve(text.size());
    while (!text.empty()) {
        Utf8Char c = decode_utf8(text);
        if (c.length) {
            append_utf8(small, small_of(c.code_point));
            text.remove_prefix(c.length);
        } else {
            small += text[0];
            text.remove_prefix(1);
        }
    }
    return small;
}

void make_first_capital(std::string& text) {
    Utf8Char first = decode_utf8(text);
    if (!first.length) return;
    // Built apart because the capital may differ in length from the letter it replaces. Empty or
    // malformed text has already returned unchanged.
    std::string capital;
    append_utf8(capital, capital_of(first.code_point));
    text.replace(0, first.length, capital);
}
