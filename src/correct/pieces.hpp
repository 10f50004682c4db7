// The correction pass reads the document a second time and copies it piece
// by piece (engine/text_words.hpp); here are the cells that show a piece's
// bytes on the screen and the context window around the word in question.
#pragma once

#include "engine/text_words.hpp"
#include "files/byte_file.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The cells that show the document's bytes on the screen: one cell for each
// well-formed UTF-8 character (its PC glyph where the PC has one, otherwise
// an ASCII stand-in, or the small square: console/text_cells.hpp) and for each other byte (itself when
// it is printable ASCII, a blank for a control byte or a byte from 128 up
// that begins no character). cell_starts, when given, receives for each cell
// the offset of the first byte it shows.
std::string shown_cells(std::string_view bytes, std::vector<std::size_t>* cell_starts = nullptr);

// Fills context with the cells of up to 140 bytes of the document around its
// reading position, for the context display, and leaves the reading position
// where it was. cell_starts, when given, receives for each cell the offset
// from the window's start of the first byte it shows; in an ASCII text the
// cells are the bytes one for one (an LF is one blank, a CR LF two). Unless
// it reaches the end of the text, the context ends at its last space; one of
// 80 cells or more holds a line end (10) in place of its last space at an
// index from 78 down to 1, where it is shown on two rows. Returns the offset
// from the window's start of the reading position (0 to 60).
int context_window(InFile& doc, std::string& context, std::vector<std::size_t>* cell_starts = nullptr);
