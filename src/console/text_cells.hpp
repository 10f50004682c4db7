// Texts written in UTF-8 (file names, messages) as the screen's cells show
// them, and cut to the room a screen has for them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The cell that shows a character that has neither a PC glyph nor an ASCII
// stand-in.
constexpr char no_glyph_cell = '\xFE'; // ■

// The cell that shows a character from U+0080 up: its PC glyph where the PC
// has one, the ASCII form of a typographic quote or dash, a Latin letter's
// base letter, and for anything else a small square (254).
char character_cell(char32_t code_point);

// The cells that show a text written in UTF-8, such as a file's name: one
// cell for each well-formed character from U+0080 up (character_cell), every
// other byte a cell of its own, its PC glyph. So a UTF-8 name takes a cell a
// character, and a name in another encoding still shows every byte.
std::string text_cells(std::string_view text);

// The cells of the text, at most width of them: a longer text gives way at
// its beginning to "\xAE" («), so that its end, where a path has the file's
// own name, stays.
std::string fitted_cells(std::string_view text, std::size_t width);
