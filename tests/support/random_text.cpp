/*
 * Builds test documents by drawing pieces from a fixed set with a generator seeded by the caller,
 * so a failing text can be made again from its seed and size with the same standard library.
 */
#include "support/random_text.hpp"

#include <random>
#include <vector>

using namespace std::string_literals;

std::string random_document(unsigned seed, std::size_t size) {
    // The s suffix keeps the final NUL in the alphabet. Repeated characters are drawn more often:
    // the apostrophe has 2 chances in 23.
    static const std::string alphabet = "abcXYZs''--\r\n\r\n .,\t\x01\x80\xfe\0"s;
    std::mt19937 gen(seed);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string text;
    for (std::size_t i = 0; i < size; ++i) text += alphabet[pick(gen)];
    return text;
}

std::string random_utf8_document(unsigned seed, std::size_t size) {
    // Broken pieces can meet and form a valid letter, as \xc3 followed by \xa9 does.
    static const std::vector<std::string> parts = {
        "a",      "b",      "S",      "s",          "'",      "-",        "\n",     "\r\n",   " ",
        " ",      ",",      "\u00e9", "\u00c9",     "\u00df", "\u0142",   "\u2019", "\u02bc", "\u2014",
        "\u201c", "\u00d7", "\u20ac", "\U0001F600", "\xc3",   "\xe2\x80", "\xa9",   "\xe9",   "\x80"};
    std::mt19937 gen(seed);
    std::uniform_int_distribution<std::size_t> pick(0, parts.size() - 1);
    std::string text;
    while (text.size() < size) text += parts[pick(gen)];
    // Whole parts are added, so the text may exceed size by up to 3 bytes.
    return text;
}
