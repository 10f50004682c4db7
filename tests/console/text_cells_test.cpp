// UTF-8 texts as screen cells, and their cut to the room a screen has.
#include "console/cp437.hpp"
#include "console/text_cells.hpp"

#include <gtest/gtest.h>

namespace {

// A text and its two expected forms: cells has one glyph byte for each character, while fitted is
// turned back to UTF-8 so that the table shows what a reader would see.
struct CellsCase {
    const char* name;
    std::string text;
    std::size_t width;  // for fitted_cells
    std::string cells;  // text_cells
    std::string fitted; // fitted_cells at the width, shown as UTF-8
    friend void PrintTo(const CellsCase& c, std::ostream* os) { *os << c.name; }
};

class TextCells : public ::testing::TestWithParam<CellsCase> {};

// A UTF-8 text takes a cell a character; a cut keeps the end.
TEST_P(TextCells, TakeACellACharacterAndACutKeepsTheEnd) {
    // The final check holds the cut mark to the width too: it takes one of the cells and is not
    // added to them.
    const CellsCase& c = GetParam();
    EXPECT_EQ(text_cells(c.text), c.cells);
    EXPECT_EQ(cp437_to_utf8(fitted_cells(c.text, c.width)), c.fitted);
    EXPECT_LE(fitted_cells(c.text, c.width).size(), c.width);
}

// The 21 characters of engineering-terms.dic do not fit in 15 cells, so the mark and the last 14
// remain. Six accented letters are 12 bytes but are cut as six characters. Bytes that are not
// valid UTF-8 stay as they are, while a valid character without a glyph or a base letter becomes
// 0xFE. The literal after \xa2 is split because d is a hex digit.
const CellsCase cells_cases[] = {
    {"ascii", "letter.txt", 15, "letter.txt", "letter.txt"},
    {"ascii_that_just_fits", "abcde", 5, "abcde", "abcde"},
    {"ascii_cut_at_its_beginning", "engineering-terms.dic", 15, "engineering-terms.dic", "\u00abring-terms.dic"},
    {"a_path_keeps_its_own_name", "/home/someone/.local/share/lextron/mywords.dic", 20,
     "/home/someone/.local/share/lextron/mywords.dic", "\u00ablextron/mywords.dic"},
    {"latin_letters_with_glyphs", "caf\u00e9 na\u00efve.txt", 15, "caf\x82 na\x8bve.txt", "caf\u00e9 na\u00efve.txt"},
    {"latin_letter_without_a_glyph", "\u0141\u00f3d\u017a.txt", 15,
     "L\xa2"
     "dz.txt",
     "L\u00f3dz.txt"},
    {"greek_and_box_drawing", "\u03b1\u2550", 5, "\xe0\xcd", "\u03b1\u2550"},
    {"typographic_quotes", "\u2018a\u2019 \u201cb\u201d \u2013", 15, "'a' \"b\" -", "'a' \"b\" -"},
    {"no_glyph_at_all", "\u4e2d\u6587.txt", 15, "\xfe\xfe.txt", "\u25a0\u25a0.txt"},
    {"a_utf8_name_cut_by_characters", "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9", 4, "\x82\x82\x82\x82\x82\x82",
     "\u00ab\u00e9\u00e9\u00e9"},
    {"latin1_bytes_stay_their_glyphs", "caf\xe9.txt", 15, "caf\xe9.txt", "caf\u0398.txt"},
    {"control_bytes_stay_their_glyphs", "a\x1b[2J\n", 15, "a\x1b[2J\n", "a\u2190[2J\u25d9"},
    {"a_c1_control_is_no_glyph", "a\xc2\x9b", 15, "a\xfe", "a\u25a0"},
    {"a_cut_sequence_shows_its_bytes", "a\xc3", 15, "a\xc3", "a\u251c"},
    {"nothing", "", 5, "", ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, TextCells, ::testing::ValuesIn(cells_cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
