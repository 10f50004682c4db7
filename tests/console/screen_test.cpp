/*
 * Checks the 80-column text screen, whose cells hold a character and an attribute, and the text
 * made from it for the end of a run. The tests draw through print_at, the cursor calls or the
 * console streams, then read back the shared screen object or its rows as text. The shared script
 * object stands in for the console around it: it sets the video mode and records the error output.
 * The attribute map and closing_text are tested from tables, the latter on screens built in memory
 * without drawing.
 */
#include "console/screen.hpp"
#include "support/console_script.hpp"
#include "support/flow.hpp"

#include <optional>

namespace {

class Screen : public ::testing::Test {
  protected:
    // reset_screen takes its colours from script.video_mode, so the script has to be reset first.
    void SetUp() override {
        script_reset();
        reset_screen();
    }
};

// A text is cut to 80 characters before it is placed, so 100 of them fill row 0 and none reach row
// 1. A shorter text that starts at column 70 does run on: ten characters there and ten on the next
// row. Below row 24 the rest is lost.
TEST_F(Screen, PrintAtShowsAtMost80CharactersAndWraps) {
    print_at(0, 0, 7, std::string(100, 'x'));
    EXPECT_EQ(screen_row_text(0), std::string(80, 'x'));
    EXPECT_EQ(screen_row_text(1), "");
    print_at(3, 70, 7, "abcdefghijklmnopqrst");
    EXPECT_EQ(cells_text(3, 70, 10), "abcdefghij");
    EXPECT_EQ(cells_text(4, 0, 10), "klmnopqrst");
    print_at(24, 75, 7, "0123456789");
    EXPECT_EQ(cells_text(24, 75, 5), "01234");
    // Set before the last two prints to show that print_at does not move the cursor.
    set_cursor(3, 3);
    print_at(5, 5, 7, "");
    // The text must not be used as a format string: %d has to appear as typed.
    print_at(6, 0, 7, "100%d");
    EXPECT_EQ(screen_row_text(6), "100%d");
    EXPECT_EQ(screen.cursor_row, 3);
}

struct MonoCase {
    int attr;
    int mapped;
    friend void PrintTo(const MonoCase& c, std::ostream* os) { *os << c.attr; }
};

class MonochromeRule : public ::testing::TestWithParam<MonoCase> {};

// With false the map gives every tested attribute back unchanged. The map outlives the test, so
// the order also leaves the unchanged one in place.
TEST_P(MonochromeRule, TranslatesAttributes) {
    build_attr_map(true);
    EXPECT_EQ(translate_attr(GetParam().attr), GetParam().mapped);
    build_attr_map(false);
    EXPECT_EQ(translate_attr(GetParam().attr), GetParam().attr);
}

// An attribute of 140 is 128 + 12 and becomes 128 + 15: the top bit is kept while the low part
// turns to 15, as 14 does. The pairs are exact: 30 gives 112, but 23 gives 120.
INSTANTIATE_TEST_SUITE_P(Cases, MonochromeRule,
                         ::testing::Values(MonoCase{7, 7}, MonoCase{15, 15}, MonoCase{112, 112}, MonoCase{2, 7},
                                           MonoCase{14, 15}, MonoCase{32, 112}, MonoCase{30, 112}, MonoCase{23, 120},
                                           MonoCase{140, 143}, MonoCase{0, 0}, MonoCase{16, 112}, MonoCase{8, 15}));

TEST_F(Screen, RolesFollowTheVideoMode) {
    // A new mode takes effect only through the reset_screen call after it. The colours 2, 14 and
    // 32 of mode 3 correspond to 7, 15 and 112 here, the same pairs as in the MonochromeRule
    // cases.
    script.video_mode = 7;
    reset_screen();
    EXPECT_EQ(attr_normal, 7);
    EXPECT_EQ(attr_bright, 15);
    EXPECT_EQ(attr_inverse, 112);
    print_at(0, 0, 2, "x");
    // The attribute is translated on its way into the cell: 2 was asked for, 7 is stored.
    EXPECT_EQ(screen.cells[0].attr, 7);
    script.video_mode = 3;
    reset_screen();
    EXPECT_EQ(attr_normal, 2);
    EXPECT_EQ(attr_bright, 14);
    EXPECT_EQ(attr_inverse, 32);
}

TEST_F(Screen, ClearScreenLeavesBlanksWithAttribute7AndTheCursorHome) {
    print_at(4, 4, 14, "text");
    set_cursor(9, 9);
    clear_screen();
    expect_screen({});
    EXPECT_EQ(screen.cursor_row, 0);
    EXPECT_EQ(screen.cursor_col, 0);
}

// Writing a cell does not advance the cursor, so Y lands on the X just written. put_char keeps the
// cell's attribute, while put_char_attr replaces it.
TEST_F(Screen, CellOperationsActAtTheCursor) {
    print_at(2, 10, 112, "abc");
    set_cursor(2, 11);
    put_char('X');
    EXPECT_EQ(screen.cells[2 * 80 + 11].ch, 'X');
    EXPECT_EQ(screen.cells[2 * 80 + 11].attr, 112);
    put_char_attr('Y', 142);
    std::uint8_t ch, attr;
    read_char_attr(ch, attr);
    EXPECT_EQ(ch, 'Y');
    EXPECT_EQ(attr, 142);
    park_cursor();
    int row, col;
    get_cursor(row, col);
    EXPECT_EQ(row, 26);
    put_char_attr('Z', 7); // below the screen: nothing changes
    EXPECT_EQ(screen_text(), "\n\n          aYc\n");
}

TEST_F(Screen, TheConsoleStreamWritesLikeATeletype) {
    print_at(7, 0, 14, std::string(80, '.'));
    set_cursor(7, 78);
    // Columns 78 and 79 take a and b, c wraps to row 8, and the line feed puts d at the start of
    // row 9.
    console_out("abc\nd");
    EXPECT_EQ(cells_text(7, 78, 2), "ab");
    EXPECT_EQ(screen.cells[7 * 80 + 78].attr, 14); // the cell keeps its attribute
    EXPECT_EQ(cells_text(8, 0, 1), "c");
    EXPECT_EQ(cells_text(9, 0, 1), "d");
    EXPECT_EQ(screen.cursor_row, 9);
    EXPECT_EQ(screen.cursor_col, 1);
    set_cursor(24, 79);
    console_out("xy"); // past the last row nothing is shown and nothing scrolls
    EXPECT_EQ(cells_text(24, 79, 1), "x");
    // Row 7 would have moved up if the write past the last cell had scrolled the screen.
    EXPECT_EQ(cells_text(7, 78, 2), "ab");
}

// The error stream's names are UTF-8: the screen shows their characters.
TEST_F(Screen, TheErrorStreamShowsUtf8Characters) {
    set_cursor(5, 0);
    console_err("Unable to open the output file caf\u00e9.$lx\n");
    // On the screen the accented letter is the single glyph byte 0x82; the recorded error text
    // keeps its two UTF-8 bytes.
    EXPECT_EQ(screen_row_text(5), "Unable to open the output file caf\x82.$lx");
    EXPECT_EQ(script.stderr_text, "Unable to open the output file caf\u00e9.$lx\n");
}

// A screen of rows of text, the others blank.
ScreenCells cells_of(std::initializer_list<std::pair<int, std::string>> rows) {
    ScreenCells cells{};
    for (const auto& [row, text] : rows)
        for (std::size_t i = 0; i < text.size(); ++i)
            cells[row * screen_cols + i] = Cell{static_cast<std::uint8_t>(text[i]), 7};
    return cells;
}

struct ClosingCase {
    const char* name;
    // An empty value is passed to closing_text as a null pointer, meaning that no screen was shown
    // before.
    std::optional<ScreenCells> last_shown;
    ScreenCells closing;
    std::string text;
    friend void PrintTo(const ClosingCase& c, std::ostream* os) { *os << c.name; }
};

class ClosingText : public ::testing::TestWithParam<ClosingCase> {};

TEST_P(ClosingText, IsTheLastScreenShownThenTheClosingOne) {
    const ClosingCase& c = GetParam();
    EXPECT_EQ(closing_text(c.last_shown ? &*c.last_shown : nullptr, c.closing), c.text);
}

// These two must stay above closing_cases, which copies them: objects at namespace scope are
// initialized in the order of their definitions.
const ScreenCells question = cells_of({{0, "LEXTRON"}, {13, "     Word in question  \xAF  Teh  "}});
const ScreenCells thanks = cells_of({{0, "Thanks for using LEXTRON!"}});

// The last screen is left out when the closing one still holds all its rows and only adds to them,
// as with the message in row 22; one changed row brings out both. Blank rows between texts are
// kept, so row 13 follows row 0 after 12 empty lines, but spaces at a row's end and blank rows at
// the bottom are not.
const ClosingCase closing_cases[] = {
    {"nothing_was_shown", std::nullopt, thanks, "Thanks for using LEXTRON!\n"},
    {"a_closing_screen_after_the_last_one", question, thanks,
     "LEXTRON\n" + std::string(12, '\n') + "     Word in question  \u00bb  Teh\n" + "Thanks for using LEXTRON!\n"},
    {"a_message_drawn_over_the_last_screen", cells_of({{0, "menu"}, {12, "(A)"}}),
     cells_of({{0, "menu"}, {12, "(A)"}, {22, "Unable to open x"}}),
     "menu\n" + std::string(11, '\n') + "(A)\n" + std::string(9, '\n') + "Unable to open x\n"},
    {"a_row_changed_since", cells_of({{0, "menu"}, {5, "1 word"}}), cells_of({{0, "menu"}, {5, "2 words"}}),
     "menu\n\n\n\n\n1 word\nmenu\n\n\n\n\n2 words\n"},
    {"a_blank_closing_screen", question, ScreenCells{},
     "LEXTRON\n" + std::string(12, '\n') + "     Word in question  \u00bb  Teh\n"},
    {"nul_cells_are_blanks", cells_of({{0, std::string("a\0\0", 3)}}), cells_of({{0, "a"}, {1, "b"}}), "a\nb\n"},
    {"every_glyph_in_utf8", std::nullopt, cells_of({{0, "\xC9\xCD\xBB \x82 \x01"}}),
     "\u2554\u2550\u2557 \u00e9 \u263a\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ClosingText, ::testing::ValuesIn(closing_cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
