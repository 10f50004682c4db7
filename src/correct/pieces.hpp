// The correction pass reads the document a second time and copies it piece
// by piece: a piece is a word with the non-letters read since the previous
// word and the one byte that ended the word (the whole character when that is
// a letter too many for the key). Letters and apostrophes are those of
// base/latin_letters.hpp, UTF-8 ones included. The pieces put end to end are the
// document's text byte for byte (up to its first Ctrl-Z), so only the words
// the user decides on ever change.
#pragma once

#include "files/byte_file.hpp"
#include "scan/word_scanner.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct Piece {
    std::string piece_text; // every byte read for this piece, in order; no length limit
    std::string key_word;   // the word's key (ASCII, lower case), one leading and one trailing
                            // apostrophe removed; empty when the piece holds no word
    bool has_word = false;  // the piece ends with a word (whose key is empty when it is apostrophes
                            // only); a piece without one is separators and skipped text
};

// A piece cut around its word: lead + the word as written + trail covers the
// whole piece, so a replacement put between lead and trail changes the word
// only.
struct PieceParts {
    std::string lead;         // the bytes before the first letter (apostrophes included)
    std::string trail;        // the bytes after the last letter, with an apostrophe and s before them
                              // when the word ends in one
    std::string shown_word;   // the word as it is asked about and offered: its own letters in the
                              // document, accents and case kept, one whole word where a hyphen
                              // and line end join it across two lines
    std::string written_word; // the word's bytes in the document, such a hyphen and line end included
};

// Reads the next piece from the document; key_word takes at most limit
// characters (1 to max_word_length). False when the text is exhausted (both
// texts are then empty). The piece's word is the word the reading pass reads
// there, by the same rules and through the same scanner, so that key_word
// matches the word in the unrecognized list. A reading from the document's
// start begins with ScanState{rules}; state goes on from piece to piece.
// Text that the rules skip ends a piece of its own, so that the lead of a
// word's piece is separators only; and a long run without words comes in
// pieces of their own of at most about 128 KiB, so that no piece holds much
// more than a word and its surroundings.
bool next_piece(InFile& doc, ScanState& state, Piece& piece, std::size_t limit);

// The parts of a piece whose key_word is not empty; key_word is taken after a
// final apostrophe and s have been removed from it.
PieceParts split_piece(const std::string& piece_text, const std::string& key_word);

// The cells that show the document's bytes on the screen: one cell for each
// well-formed UTF-8 character (its PC glyph where the PC has one, otherwise
// an ASCII stand-in, or no_glyph_cell) and for each other byte (itself when
// it is printable ASCII, a blank for a control byte or a byte from 128 up
// that begins no character). cell_starts, when given, receives for each cell
// the offset of the first byte it shows.
std::string shown_cells(std::string_view bytes, std::vector<std::size_t>* cell_starts = nullptr);

// The cell that shows a character that has neither a PC glyph nor an ASCII
// stand-in.
constexpr char no_glyph_cell = '\xFE'; // ■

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
