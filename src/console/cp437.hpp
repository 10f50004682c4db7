// The PC character set as the terminal shows it: every byte a screen cell can
// hold has a printable Unicode glyph, so no cell ever reaches the terminal as
// a control byte (a file name or a document's text cannot drive the terminal).
#pragma once

#include "base/utf8.hpp"

#include <cstdint>
#include <string>
#include <string_view>

// The glyph of a code page 437 byte. 0 and 32 are blanks; 1 to 31 and 127
// are the PC's symbols (☺, ♥, ←, ⌂, ...); 255 is a no-break space.
char32_t cp437_glyph(std::uint8_t byte);

// The code page 437 byte whose glyph is this code point, or -1 when there is
// none (used for what a terminal sends in UTF-8).
int cp437_byte(char32_t code_point);

// The text with every byte replaced by its glyph, in UTF-8 (a byte 10 too:
// it is a cell's character here, not a line end).
std::string cp437_to_utf8(std::string_view text);
