/*
 * Turns UTF-8 text into one-byte screen cells: bytes below 0x80 and malformed ones pass through
 * unchanged, decoded characters are mapped singly, and cutting to a width comes last, so it counts
 * cells, not bytes.
 */
#include "console/text_cells.hpp"

#include "base/ascii_case.hpp"
#include "base/latin_letters.hpp"
#include "base/utf8.hpp"
#include "console/cp437.hpp"

char character_cell(char32_t code_point) {
    // ASCII would end here too, so callers must pass only code points from U+0080 up.
    if (code_point < 0xA0) return no_glyph_cell; // the C1 controls
    if ((code_point >= 0x2018 && code_point <= 0x201B) || code_point == 0x02BC) return '\'';
    if (code_point >= 0x201C && code_point <= 0x201F) return '"';
    if (code_point >= 0x2010 && code_point <= 0x2015) return '-';
    if (code_point == 0x2026) return '.';
    // A glyph among the control bytes would do, but not 10: the console
    // stream takes it for a line end.
    int byte = cp437_byte(code_point);
    if (byte > 0 && byte != '\n') return static_cast<char>(byte);
    if (const LatinLetter* letter = latin_letter(code_point))
        return letter->capital ? to_upper_ascii(letter->key[0]) : letter->key[0];
    return no_glyph_cell;
}

std::string text_cells(std::string_view text) {
    std::string cells;
    // No character yields more cells than it has bytes, so this suffices.
    cells.reserve(text.size());
    while (!text.empty()) {
        Utf8Char c = static_cast<unsigned char>(text[0]) >= 0x80 ? decode_utf8(text) : Utf8Char{};
        if (c.length == 0) {
            cells += text[0];
            text.remove_prefix(1);
            continue;
        }
        cells += character_cell(c.code_point);
        text.remove_prefix(c.length);
    }
    return cells;
}

std::string fitted_cells(std::string_view text, std::size_t width) {
    std::string cells = text_cells(text);
    if (cells.size() <= width) return cells;
    // With width 0, width - 1 would wrap and substr would throw.
    if (width == 0) return {};
    // The mark takes one cell: "abcdefgh" at width 5 keeps "efgh" after it.
    return '\xAE' + cells.substr(cells.size() - (width - 1));
}
