/*
 * Checks the mapping from the 256 CP437 bytes to Unicode, one way by single glyph and by whole
 * UTF-8 text, and back from a glyph to its byte. A table pins chosen bytes to exact glyphs, while
 * loops over the byte range check what holds for the rest: printable, one column wide, reversible.
 */
#include "console/cp437.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>

namespace {

struct GlyphCase {
    int byte;
    char32_t glyph;
    const char* utf8;
    // Failure messages then name the byte as a number, readable even for control codes.
    friend void PrintTo(const GlyphCase& c, std::ostream* os) { *os << c.byte; }
};

class Cp437Glyph : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(Cp437Glyph, IsTheUnicodeForm) {
    const auto& c = GetParam();
    EXPECT_EQ(cp437_glyph(static_cast<std::uint8_t>(c.byte)), c.glyph);
    // Built by length, so byte 0 is a string of one character, not an empty one.
    EXPECT_EQ(cp437_to_utf8(std::string(1, static_cast<char>(c.byte))), c.utf8);
}

INSTANTIATE_TEST_SUITE_P(Bytes, Cp437Glyph,
                         ::testing::Values(GlyphCase{0, U' ', " "}, GlyphCase{1, U'\u263A', "\u263A"},
                                           GlyphCase{7, U'\u2022', "\u2022"}, GlyphCase{9, U'\u25CB', "\u25CB"},
                                           GlyphCase{10, U'\u25D9', "\u25D9"}, GlyphCase{13, U'\u266A', "\u266A"},
                                           GlyphCase{27, U'\u2190', "\u2190"}, GlyphCase{31, U'\u25BC', "\u25BC"},
                                           GlyphCase{65, U'A', "A"}, GlyphCase{127, U'\u2302', "\u2302"},
                                           GlyphCase{130, U'\u00E9', "\u00E9"}, GlyphCase{155, U'\u00A2', "\u00A2"},
                                           GlyphCase{175, U'\u00BB', "\u00BB"}, GlyphCase{176, U'\u2591', "\u2591"},
                                           GlyphCase{185, U'\u2563', "\u2563"}, GlyphCase{204, U'\u2560', "\u2560"},
                                           GlyphCase{205, U'\u2550', "\u2550"}, GlyphCase{219, U'\u2588', "\u2588"},
                                           GlyphCase{224, U'\u03B1', "\u03B1"}, GlyphCase{254, U'\u25A0', "\u25A0"},
                                           GlyphCase{255, U'\u00A0', "\u00A0"}));

TEST(Cp437, EveryByteIsOnePrintableColumnAndNoControl) {
    // wcwidth follows LC_CTYPE; in the "C" locale it may give -1 for glyphs beyond ASCII.
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    for (int b = 0; b < 256; ++b) {
        char32_t g = cp437_glyph(static_cast<std::uint8_t>(b));
        EXPECT_GE(g, U' ') << b;
        // DEL and the C1 controls, 0x80 to 0x9F.
        EXPECT_FALSE(g >= 0x7F && g < 0xA0) << b;
        EXPECT_EQ(wcwidth(static_cast<wchar_t>(g)), 1) << b;
    }
    // The locale is process-wide, so later tests get "C" back.
    std::setlocale(LC_CTYPE, "C");
}

TEST(Cp437, GlyphsAreDistinctAndFindTheirByteAgain) {
    // Starts at 1 because byte 0 shows as a space, whose way back is 32.
    for (int b = 1; b < 256; ++b) EXPECT_EQ(cp437_byte(cp437_glyph(static_cast<std::uint8_t>(b))), b);
    EXPECT_EQ(cp437_byte(U'\u20AC'), -1);
}

TEST(Cp437, TextBecomesItsGlyphsByteForByte) {
    // The literal is split because b is a hex digit and would join \xaf. Escape, 27, becomes an
    // arrow, so [2J stays plain text.
    EXPECT_EQ(cp437_to_utf8("a\xaf"
                            "b\n\xcd\x1b[2J"),
              "a\u00BBb\u25D9\u2550\u2190[2J");
}

} // namespace
