#include "console/cp437.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>

namespace {

struct GlyphCase {
    int byte;
    char32_t glyph;
    const char* utf8;
    friend void PrintTo(const GlyphCase& c, std::ostream* os) { *os << c.byte; }
};

class Cp437Glyph : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(Cp437Glyph, IsTheUnicodeForm) {
    const auto& c = GetParam();
    EXPECT_EQ(cp437_glyph(static_cast<std::uint8_t>(c.byte)), c.glyph);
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
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    for (int b = 0; b < 256; ++b) {
        char32_t g = cp437_glyph(static_cast<std::uint8_t>(b));
        EXPECT_GE(g, U' ') << b;
        EXPECT_FALSE(g >= 0x7F && g < 0xA0) << b;
        EXPECT_EQ(wcwidth(static_cast<wchar_t>(g)), 1) << b;
    }
    std::setlocale(LC_CTYPE, "C");
}

TEST(Cp437, GlyphsAreDistinctAndFindTheirByteAgain) {
    for (int b = 1; b < 256; ++b) EXPECT_EQ(cp437_byte(cp437_glyph(static_cast<std::uint8_t>(b))), b);
    EXPECT_EQ(cp437_byte(U'\u20AC'), -1);
}

TEST(Cp437, TextBecomesItsGlyphsByteForByte) {
    EXPECT_EQ(cp437_to_utf8("a\xaf"
                            "b\n\xcd\x1b[2J"),
              "a\u00BBb\u25D9\u2550\u2190[2J");
}

struct VisibleCase {
    const char* name;
    std::string text;
    std::string shown;
    friend void PrintTo(const VisibleCase& c, std::ostream* os) { *os << c.name; }
};

class VisibleText : public ::testing::TestWithParam<VisibleCase> {};

TEST_P(VisibleText, SendsTheTerminalNoControlByte) { EXPECT_EQ(visible_text(GetParam().text), GetParam().shown); }

const VisibleCase visible_cases[] = {
    {"plain_line", "Unable to open the output file a.$lx\n", "Unable to open the output file a.$lx\n"},
    {"title_and_clear", "\x1b]0;pwned\a\x1b[2Jx.txt", "\\x1b]0;pwned\\x07\\x1b[2Jx.txt"},
    {"carriage_return_tab_delete", "a\rb\tc\x7f", "a\\x0db\\x09c\\x7f"},
    {"utf8_letters_stay", "caf\xc3\xa9 \xe2\x80\x99", "caf\xc3\xa9 \xe2\x80\x99"},
    {"c1_control_in_utf8",
     "\xc2\x9b"
     "2J",
     "\\xc2\\x9b2J"},
    {"latin1_byte", "caf\xe9", "caf\\xe9"},
    {"cut_sequence", "x\xe2\x80", "x\\xe2\\x80"},
    {"overlong_slash", "\xc0\xaf", "\\xc0\\xaf"},
    // The controls of bidirectional text would turn the rest of a line
    // around on the terminal: "x\u202Etxt.exe" reads as "xexe.txt".
    {"right_to_left_override", "x\xe2\x80\xaetxt.exe", "x\\xe2\\x80\\xaetxt.exe"},
    {"left_to_right_embedding", "\xe2\x80\xaa", "\\xe2\\x80\\xaa"},
    {"right_to_left_embedding", "\xe2\x80\xab", "\\xe2\\x80\\xab"},
    {"pop_directional_formatting", "\xe2\x80\xac", "\\xe2\\x80\\xac"},
    {"left_to_right_override", "\xe2\x80\xad", "\\xe2\\x80\\xad"},
    {"left_to_right_isolate", "\xe2\x81\xa6", "\\xe2\\x81\\xa6"},
    {"right_to_left_isolate", "\xe2\x81\xa7", "\\xe2\\x81\\xa7"},
    {"first_strong_isolate", "\xe2\x81\xa8", "\\xe2\\x81\\xa8"},
    {"pop_directional_isolate",
     "a\xe2\x81\xa9"
     "b",
     "a\\xe2\\x81\\xa9b"},
    {"left_to_right_mark", "\xe2\x80\x8e", "\\xe2\\x80\\x8e"},
    {"right_to_left_mark", "\xe2\x80\x8f", "\\xe2\\x80\\x8f"},
    {"arabic_letter_mark", "\xd8\x9c", "\\xd8\\x9c"},
    // Their neighbours stay: the joiner of emoji and Indic letters, the
    // hyphenation point, the narrow no-break space, superscript zero and the
    // Arabic semicolon.
    {"neighbours_of_the_bidi_controls", "\xe2\x80\x8d\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xb0\xd8\x9b",
     "\xe2\x80\x8d\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xb0\xd8\x9b"},
};

INSTANTIATE_TEST_SUITE_P(Cases, VisibleText, ::testing::ValuesIn(visible_cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
