/*
 * Runs edit_field on scripted keys and compares the returned text, the way it ended, the cursor
 * and the screen's cells. The fixture first clears the script and the screen and puts the cursor
 * at the origin, where the field will start. Keys must be queued before the call, since edit_field
 * reads them as it runs. The rows cover editing; the tests after them cover PC characters, cell
 * attributes and how often the screen is shown.
 */
#include "console/edit_field.hpp"
#include "console/keyboard.hpp"
#include "console/screen.hpp"
#include "support/console_script.hpp"
#include "support/flow.hpp"

#include <vector>

namespace {

constexpr int origin_row = 12;
constexpr int origin_col = 40;

struct FieldCase {
    const char* name;
    int width;
    const char* initial; // null: no initial text
    // When true, a full field goes on taking keys until enter or esc; when false, the character
    // that fills the last cell ends it with FieldEnd::full.
    bool stay_when_full;
    std::vector<int> keys;
    // The whole buffer, padded with spaces, so its length must equal width.
    std::string result;
    FieldEnd end;
    int cursor_pos; // cells right of the origin
    friend void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }
};

// One key per char. Where char is signed, a byte from 128 up would become a negative key, so this
// suits ASCII text only.
std::vector<int> typed(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class EditField : public ::testing::TestWithParam<FieldCase> {
  protected:
    void SetUp() override {
        script_reset();
        reset_screen();
        // edit_field is given no position; it starts at the cursor.
        set_cursor(origin_row, origin_col);
    }
};

TEST_P(EditField, EditsTheBufferAndLeavesTheCursor) {
    const auto& c = GetParam();
    for (int key : c.keys) script_keys({key});
    EditedField got = edit_field(c.width, c.initial, c.stay_when_full);
    EXPECT_EQ(got.text, c.result);
    EXPECT_EQ(got.text.size(), static_cast<std::size_t>(c.width));
    EXPECT_EQ(got.end, c.end);
    // A key left over would mean that the field ended too early.
    EXPECT_EQ(script_keys_left(), 0);
    EXPECT_EQ(screen.cursor_row, origin_row);
    EXPECT_EQ(screen.cursor_col, origin_col + c.cursor_pos);
    // What the screen shows in the field is what the buffer holds.
    EXPECT_EQ(cells_text(origin_row, origin_col, c.result.size()), c.result);
}

// Plain ints, so that std::vector{esc} in a row deduces std::vector<int>, which the operator+
// above takes.
const int enter = key_enter;
const int esc = key_esc;
const int bs = key_backspace;

// The last cell has rules of its own. In a width of 4, "abcd" leaves the cursor on cell 3, where e
// replaces d and f replaces e: "abcf". Backspace there first blanks the d in place; a second one
// finds a space, so it moves to cell 2 and blanks the c: "ab  ". Elsewhere backspace moves left
// and blanks without closing up: from cell 3 of "abcdef" it gives "ab def".
const FieldCase field_cases[] = {
    {"enter_on_untouched_field", 8, nullptr, 1, {enter}, "        ", FieldEnd::enter, 0},
    {"enter_keeps_initial_text", 8, "cat", 1, {enter}, "cat     ", FieldEnd::enter, 0},
    {"initial_text_is_cut_to_the_width", 4, "catalogue", 1, {enter}, "cata", FieldEnd::enter, 0},
    {"esc_keeps_what_was_typed", 8, nullptr, 1, typed("dog") + std::vector{esc}, "dog     ", FieldEnd::esc, 3},
    {"typing_overwrites", 8, "cat", 1, typed("b") + std::vector{enter}, "bat     ", FieldEnd::enter, 1},
    {"full_field_keeps_the_cursor_on_the_last_cell", 4, nullptr, 1, typed("abcd") + std::vector{enter}, "abcd",
     FieldEnd::enter, 3},
    {"a_further_character_replaces_the_last", 4, nullptr, 1, typed("abcdef") + std::vector{enter}, "abcf",
     FieldEnd::enter, 3},
    {"backspace_on_full_field_erases_in_place", 4, nullptr, 1, typed("abcd") + std::vector{bs, enter}, "abc ",
     FieldEnd::enter, 3},
    {"second_backspace_moves_left", 4, nullptr, 1, typed("abcd") + std::vector{bs, bs, enter}, "ab  ", FieldEnd::enter,
     2},
    {"backspace_does_not_close_up", 8, "abcdef", 1, std::vector{key_right, key_right, key_right, bs, enter}, "ab def  ",
     FieldEnd::enter, 2},
    {"backspace_at_cell_zero_does_nothing", 8, "abc", 1, {bs, enter}, "abc     ", FieldEnd::enter, 0},
    {"backspace_on_last_cell_holding_a_space_moves_left", 4, "abc", 1,
     std::vector{key_right, key_right, key_right, bs, enter}, "ab  ", FieldEnd::enter, 2},
    {"left_at_cell_zero_does_nothing", 4, "ab", 1, {key_left, enter}, "ab  ", FieldEnd::enter, 0},
    {"right_at_last_cell_does_nothing",
     3,
     "ab",
     1,
     {key_right, key_right, key_right, enter},
     "ab ",
     FieldEnd::enter,
     2},
    {"ins_opens_a_blank", 8, "abcd", 1, {key_right, key_ins, enter}, "a bcd   ", FieldEnd::enter, 1},
    {"ins_on_full_field_drops_the_last_cell", 4, "abcd", 1, {key_ins, enter}, " abc", FieldEnd::enter, 0},
    {"ins_on_the_last_cell_blanks_it",
     4,
     "abcd",
     1,
     {key_right, key_right, key_right, key_ins, enter},
     "abc ",
     FieldEnd::enter,
     3},
    {"del_closes_up", 8, "abcd", 1, {key_right, key_del, enter}, "acd     ", FieldEnd::enter, 1},
    {"del_fills_the_last_cell_with_a_space", 4, "abcd", 1, {key_del, enter}, "bcd ", FieldEnd::enter, 0},
    {"del_on_the_last_cell_blanks_it",
     4,
     "abcd",
     1,
     {key_right, key_right, key_right, key_del, enter},
     "abc ",
     FieldEnd::enter,
     3},
    {"width_one_backspace_does_nothing", 1, "x", 1, {bs, enter}, "x", FieldEnd::enter, 0},
    {"width_one_each_key_replaces", 1, nullptr, 1, typed("abc") + std::vector{enter}, "c", FieldEnd::enter, 0},
    {"returns_when_full_without_enter", 8, nullptr, 0, typed("personal"), "personal", FieldEnd::full, 7},
    {"other_keys_are_ignored", 6, "ab", 1,
     std::vector{key_tab, 1, 127, 128, 255, key_up, key_down, key_home, key_end, key_pgup, key_pgdn, key_f1, 0x2D00,
                 enter},
     "ab    ", FieldEnd::enter, 0},
};

INSTANTIATE_TEST_SUITE_P(Keys, EditField, ::testing::ValuesIn(field_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Reuses the set-up for tests without a row; GetParam must not be called in them.
class EditFieldCells : public EditField {};

// A field for words takes the PC characters too, each into one cell, as it
// shows an initial text that holds them; it still refuses control keys.
TEST_F(EditFieldCells, AFieldOfPcCharactersTakesBytesFrom128Up) {
    // Two moves right reach cell 2, so 130, 255 and 128 overwrite \x8b, v and e. The tab, 127 and
    // 1 are ignored.
    script_keys({key_right, key_right, 130, 255, 128, key_tab, 127, 1, enter});
    EditedField got = edit_field(8, "na\x8bve", true, FieldKeys::pc);
    EXPECT_EQ(got.text, std::string("na\x82\xff\x80   "));
    EXPECT_EQ(got.end, FieldEnd::enter);
    EXPECT_EQ(cells_text(origin_row, origin_col, 5), "na\x82\xff\x80");
}

TEST_F(EditFieldCells, InitialTextIsBrightWhiteAndTheRestIsLeftAlone) {
    // A colour other than the field's own 15 shows which cells edit_field has drawn. This comes
    // after the cursor was set, so the test relies on clear_window leaving the cursor where it is.
    clear_window(origin_row, 0, origin_row, 79, 112);
    script_keys({enter});
    edit_field(8, "cat", true);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(screen.cells[origin_row * 80 + origin_col + i].attr, 15);
    // The buffer holds spaces for these cells, but they are not drawn.
    for (int i = 3; i < 8; ++i) EXPECT_EQ(screen.cells[origin_row * 80 + origin_col + i].attr, 112) << i;
}

TEST_F(EditFieldCells, TypedTextTakesTheCellsAttributeUntilInsOrDelRedraws) {
    clear_window(origin_row, 0, origin_row, 79, 32);
    // The a and b land on cells already drawn with 15 and keep it; c, d and e take the 32 of the
    // cleared row.
    script_text("abcde");
    script_keys({enter});
    edit_field(6, "ab", true);
    const Cell* field = &screen.cells[origin_row * 80 + origin_col];
    EXPECT_EQ(field[0].attr, 15);
    EXPECT_EQ(field[4].attr, 32); // typed past the initial text
    EXPECT_EQ(field[5].attr, 32);

    // The first edit left the cursor on cell 5, and the second field must start on the same cells.
    set_cursor(origin_row, origin_col);
    script_keys({key_del, enter});
    std::string got = edit_field(6, nullptr, true).text;
    EXPECT_EQ(got, "      "); // a new field knows nothing of the old cells
    // Del redraws the field to its full width, 6 cells, from a buffer of spaces, which also wipes
    // the old "abcde"; cell 6 lies outside and keeps 32.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(field[i].attr, 15) << i;
    EXPECT_EQ(field[6].attr, 32);
    EXPECT_EQ(cells_text(origin_row, origin_col, 6), "      ");
}

TEST_F(EditFieldCells, BackspaceWritesOnlyTheCharacter) {
    clear_window(origin_row, 0, origin_row, 79, 112);
    script_text("ab");
    script_keys({key_backspace, enter});
    edit_field(8, nullptr, true);
    // From cell 2 backspace goes back to cell 1 and blanks the b; the 112 below shows that, unlike
    // del, it redraws nothing.
    EXPECT_EQ(screen.cells[origin_row * 80 + origin_col + 1].ch, ' ');
    EXPECT_EQ(screen.cells[origin_row * 80 + origin_col + 1].attr, 112);
}

TEST_F(EditFieldCells, EveryKeyWaitShowsTheScreen) {
    script_text("ab");
    script_keys({enter});
    edit_field(8, nullptr, true);
    // One for each key waited for: a, b and enter.
    EXPECT_EQ(script.presents, 3);
}

} // namespace
