#include "console/attr_colour.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// The terminal's colour numbers.
constexpr int black = 0, red = 1, green = 2, yellow = 3, blue = 4, white = 7;
constexpr int bright = 8; // added to a colour on a terminal of 16 colours or more

TEST(AttrColour, CgaBlueAndRedAreTheTerminalsBlueAndRed) {
    EXPECT_EQ(cga_to_terminal_colour(1), blue);
    EXPECT_EQ(cga_to_terminal_colour(4), red);
}

// CGA counts blue as bit 0 and red as bit 2, the terminal the other way
// round; green is bit 1 in both. So every colour keeps its three components
// (brown, red and green, becomes the terminal's yellow).
TEST(AttrColour, EveryCgaColourKeepsItsRedGreenAndBlue) {
    for (int cga = 0; cga < 8; ++cga) {
        int terminal = cga_to_terminal_colour(cga);
        EXPECT_EQ((terminal & 1) != 0, (cga & 4) != 0) << "red in CGA colour " << cga;
        EXPECT_EQ((terminal & 2) != 0, (cga & 2) != 0) << "green in CGA colour " << cga;
        EXPECT_EQ((terminal & 4) != 0, (cga & 1) != 0) << "blue in CGA colour " << cga;
    }
    EXPECT_EQ(cga_to_terminal_colour(6), yellow);
}

struct StyleCase {
    const char* name;
    int attr;
    int colours;
    TermStyle style;
    friend void PrintTo(const StyleCase& c, std::ostream* os) { *os << c.name; }
};

class AttrStyle : public ::testing::TestWithParam<StyleCase> {};

TEST_P(AttrStyle, IsHowTheTerminalShowsIt) {
    const auto& c = GetParam();
    TermStyle got = attr_style(static_cast<std::uint8_t>(c.attr), c.colours);
    EXPECT_EQ(got.fg, c.style.fg);
    EXPECT_EQ(got.bg, c.style.bg);
    EXPECT_EQ(got.bold, c.style.bold);
    EXPECT_EQ(got.blink, c.style.blink);
    EXPECT_EQ(got.reverse, c.style.reverse);
    EXPECT_EQ(got.invisible, c.style.invisible);
}

constexpr TermStyle colour(int fg, int bg) { return {fg, bg, false, false, false, false}; }
constexpr TermStyle bold(int fg, int bg) { return {fg, bg, true, false, false, false}; }
constexpr TermStyle blinking(TermStyle style) {
    style.blink = true;
    return style;
}
constexpr TermStyle mono_plain{-1, -1, false, false, false, false};
constexpr TermStyle mono_bold{-1, -1, true, false, false, false};
constexpr TermStyle mono_reverse{-1, -1, false, false, true, false};
constexpr TermStyle mono_invisible{-1, -1, false, false, false, true};

// The roles of the colour scheme: 2, 14 and 32 in colour, 7, 15 and 112 in
// monochrome, and the blinking word in question (the bright role plus 128).
const StyleCase style_cases[] = {
    {"green_on_16", 2, 16, colour(green, black)},
    {"bright_yellow_on_16", 14, 16, colour(yellow + bright, black)},
    {"black_on_green_on_16", 32, 16, colour(black, green)},
    {"grey_on_16", 7, 16, colour(white, black)},
    {"bright_white_on_16", 15, 16, colour(white + bright, black)},
    {"black_on_grey_on_16", 112, 16, colour(black, white)},
    {"blinking_bright_yellow_on_16", 14 + 128, 16, blinking(colour(yellow + bright, black))},
    {"bright_yellow_on_256", 14, 256, colour(yellow + bright, black)},

    {"green_on_8", 2, 8, colour(green, black)},
    {"bright_yellow_on_8_is_bold_yellow", 14, 8, bold(yellow, black)},
    {"black_on_green_on_8", 32, 8, colour(black, green)},
    {"grey_on_8", 7, 8, colour(white, black)},
    {"bright_white_on_8_is_bold_white", 15, 8, bold(white, black)},
    {"black_on_grey_on_8", 112, 8, colour(black, white)},
    {"blinking_bright_yellow_on_8", 14 + 128, 8, blinking(bold(yellow, black))},

    {"grey_on_0", 7, 0, mono_plain},
    {"bright_white_on_0_is_bold", 15, 0, mono_bold},
    {"black_on_grey_on_0_is_reversed", 112, 0, mono_reverse},
    {"blinking_bright_white_on_0", 15 + 128, 0, blinking(mono_bold)},
    {"light_background_with_bright_text_on_0_is_reversed", 120, 0, mono_reverse},
    {"black_on_black_on_0_is_invisible", 0, 0, mono_invisible},

    // Blue and red in both places of the byte; bit 7 never brightens the background.
    {"yellow_on_blue", 0x1E, 16, colour(yellow + bright, blue)},
    {"blue_on_red", 0x41, 16, colour(blue, red)},
    {"blinking_black_on_grey", 0xF0, 16, blinking(colour(black, white))},
};

INSTANTIATE_TEST_SUITE_P(Roles, AttrStyle, ::testing::ValuesIn(style_cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
