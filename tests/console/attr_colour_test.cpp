#include "console/attr_colour.hpp"

#include <gtest/gtest.h>

namespace {

TEST(AttrColour, CgaOrderBecomesTerminalOrder) {
    // black blue green cyan red magenta brown grey -> black red green yellow blue magenta cyan white
    const int expected[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int cga = 0; cga < 8; ++cga) EXPECT_EQ(cga_to_terminal_colour(cga), expected[cga]) << cga;
}

struct StyleCase {
    int attr;
    int colours;
    TermStyle style;
    friend void PrintTo(const StyleCase& c, std::ostream* os) {
        *os << "attr " << c.attr << " on " << c.colours << " colours";
    }
};

class AttrStyle : public ::testing::TestWithParam<StyleCase> {};

TEST_P(AttrStyle, MapsToTheTerminal) {
    const auto& c = GetParam();
    TermStyle got = attr_style(static_cast<std::uint8_t>(c.attr), c.colours);
    EXPECT_EQ(got.fg, c.style.fg);
    EXPECT_EQ(got.bg, c.style.bg);
    EXPECT_EQ(got.bold, c.style.bold);
    EXPECT_EQ(got.blink, c.style.blink);
    EXPECT_EQ(got.reverse, c.style.reverse);
    EXPECT_EQ(got.invisible, c.style.invisible);
}

// fg, bg, bold, blink, reverse, invisible
INSTANTIATE_TEST_SUITE_P(
    Cases, AttrStyle,
    ::testing::Values(
        // The colour roles: green, yellow, black on green.
        StyleCase{2, 256, {2, 0, false, false, false, false}}, StyleCase{14, 256, {11, 0, false, false, false, false}},
        StyleCase{14, 16, {11, 0, false, false, false, false}}, StyleCase{14, 8, {3, 0, true, false, false, false}},
        StyleCase{32, 256, {0, 2, false, false, false, false}}, StyleCase{7, 256, {7, 0, false, false, false, false}},
        StyleCase{15, 256, {15, 0, false, false, false, false}}, StyleCase{15, 8, {7, 0, true, false, false, false}},
        // Blue and red swap places; brown is the terminal's yellow.
        StyleCase{0x1E, 256, {11, 4, false, false, false, false}},
        StyleCase{0x41, 256, {4, 1, false, false, false, false}},
        StyleCase{0x06, 8, {3, 0, false, false, false, false}},
        StyleCase{0x73, 256, {6, 7, false, false, false, false}},
        // Bit 7 blinks and never brightens the background.
        StyleCase{140, 256, {9, 0, false, true, false, false}}, StyleCase{140, 8, {1, 0, true, true, false, false}},
        StyleCase{0xF0, 256, {0, 7, false, true, false, false}},
        // Monochrome: the roles 7, 15, 112, 120 and the blinking 143.
        StyleCase{7, 0, {-1, -1, false, false, false, false}}, StyleCase{15, 0, {-1, -1, true, false, false, false}},
        StyleCase{112, 0, {-1, -1, false, false, true, false}}, StyleCase{120, 0, {-1, -1, false, false, true, false}},
        StyleCase{143, 0, {-1, -1, true, true, false, false}}, StyleCase{0, 0, {-1, -1, false, false, false, true}}));

} // namespace
