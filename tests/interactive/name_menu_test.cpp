// The menu of names that both pickers use: its pages, its two headers and
// every key of the highlight.
#include "console/keyboard.hpp"
#include "console/screen.hpp"
#include "interactive/name_menu.hpp"
#include "support/console_script.hpp"
#include "support/flow.hpp"

namespace {

using Names = std::vector<std::string>;

// One full 80-column row, which both headers expect at row 10.
const std::string double_line(80, '\xCD');
const std::string banner = "LEXTRON  v 5.01   Spelling checker for plain-text documents";

// Each entry is row, column, attribute and text. In these tests attribute 14 marks titles, rules
// and the highlighted name, while 2 marks body text and the names not highlighted.
const std::vector<ScreenText> document_header = {
    {0, 19, 14, banner},
    {1, 24, 14, "Choose the document to check"},
    {5, 5, 2, "Look at the list of files below.  If you see the file you want to"},
    {6, 5, 2, "correct, select it by using the arrow keys to highlight it.  If"},
    {7, 5, 2, "you don't see the file you want to correct, press ESC."},
    {10, 0, 14, double_line},
};

// The instructions start at row 4 here, one row higher than in the document header, and rows 7 to
// 9 stay free; the note about marked names goes on row 8.
const std::vector<ScreenText> dictionary_header = {
    {0, 19, 14, banner},
    {1, 24, 14, "Choose a personal dictionary"},
    {4, 5, 2, "Look at the list of personal dictionary files below.  If you see the"},
    {5, 5, 2, "dictionary you want to use, select it by using the arrow keys to"},
    {6, 5, 2, "highlight it.  If you don't want to use a dictionary, press ESC."},
    {10, 0, 14, double_line},
};

// name000, name001, ...: already in byte order.
Names numbered(std::size_t count) {
    // Padding to three digits makes index order equal sorted order, so names[i] still means the
    // same name after the picker sorts. The count must not exceed 1000: for "1000" the unsigned 3
    // - digits.size() would wrap round. Every name is 7 characters long, which MoveTheHighlight
    // relies on.
    Names names;
    for (std::size_t i = 0; i < count; ++i) {
        std::string digits = std::to_string(i);
        names.push_back("name" + std::string(3 - digits.size(), '0') + digits);
    }
    return names;
}

class NameMenu : public ::testing::Test {
  protected:
    void SetUp() override {
        // The key script, the recorded tones and the screen are globals shared by all tests, so
        // each test has to start from a clean state.
        script_reset();
        reset_screen();
    }
};

TEST_F(NameMenu, AFullFirstPageOf56NamesUnderTheDocumentHeader) {
    Names names = numbered(56);
    // With no keys scripted, the picker draws its page, asks for a key and throws ScriptExhausted.
    // That leaves the freshly drawn screen to be examined.
    script_keys({});
    EXPECT_THROW(choose_from_list(names, document_picker_header), ScriptExhausted);
    std::vector<ScreenText> expected = document_header;
    // Names run down 11 rows from row 12, then across 5 columns of 16 cells. Index 54 lands at row
    // 12 + 10 = 22, column 16 * 4 = 64, and index 55 is left for the next page, hence MORE.
    for (std::size_t i = 0; i < 55; ++i)
        expected.push_back({12 + static_cast<int>(i % 11), 16 * static_cast<int>(i / 11), i == 0 ? 14 : 2, names[i]});
    expected.push_back({23, 64, 14, "MORE"});
    expect_screen(expected);
    EXPECT_EQ(screen.cursor_row, 26);
    EXPECT_TRUE(script.tones.empty());
}

TEST_F(NameMenu, FiftyFiveNamesFillOnePageWithoutMore) {
    Names names = numbered(55);
    script_keys({});
    EXPECT_THROW(choose_from_list(names, document_picker_header), ScriptExhausted);
    EXPECT_EQ(cells_text(22, 64, 7), "name054");
    EXPECT_EQ(cells_text(23, 64, 4), "    ");
}

TEST_F(NameMenu, TheDictionaryHeaderOverOneSortedName) {
    Names names = {"words.dic"};
    script_keys({});
    EXPECT_THROW(choose_from_list(names, dictionary_picker_header), ScriptExhausted);
    std::vector<ScreenText> expected = dictionary_header;
    expected.push_back({12, 0, 14, "words.dic"});
    expect_screen(expected);
}

TEST_F(NameMenu, NamesAreSortedBeforeTheyAreShown) {
    Names names = {"b.txt", "C.txt", "a.txt"};
    script_keys({key_enter});
    EXPECT_EQ(choose_from_list(names, document_picker_header), 0u);
    // The caller's own vector is sorted in place, and the returned index refers to that new order.
    // Byte order puts the capital C before the lower-case a.
    EXPECT_EQ(names, (Names{"C.txt", "a.txt", "b.txt"}));
    EXPECT_EQ(cells_text(13, 0, 5), "a.txt");
}

TEST_F(NameMenu, EscChoosesNothing) {
    Names names = numbered(3);
    script_keys({key_down, key_esc});
    EXPECT_EQ(choose_from_list(names, document_picker_header), std::nullopt);
}

struct KeyCase {
    const char* name;
    std::size_t total;
    std::vector<int> keys;
    std::size_t chosen; // index in the whole list
    int row, col;       // where the highlight stands
    std::vector<int> tone_ms;
    // googletest finds this by argument-dependent lookup and prints the case's name on a failure
    // instead of the raw bytes of the struct.
    friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
};

class MenuKeys : public NameMenu, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MenuKeys, MoveTheHighlight) {
    const KeyCase& c = GetParam();
    Names names = numbered(c.total);
    // Successive calls add to the script, so the case's keys are read in order and the final Enter
    // ends the menu.
    for (int key : c.keys) script_keys({key});
    script_keys({key_enter});
    EXPECT_EQ(choose_from_list(names, document_picker_header), c.chosen);
    // The chosen name is lit where it stands, and no other name is.
    EXPECT_EQ(cells_text(c.row, c.col, 7), names[c.chosen]);
    // Only rows 12 to 22 are counted, because the header and MORE also use attribute 14. Seven lit
    // cells are exactly one name from numbered().
    int lit = 0;
    for (int row = 12; row <= 22; ++row)
        for (int col = 0; col < 80; ++col) lit += screen.cells[row * 80 + col].attr == 14;
    EXPECT_EQ(lit, 7);
    EXPECT_EQ(screen.cells[c.row * 80 + c.col].attr, 14);
    // A move that can't be made sounds for 40 ms and leaves the highlight alone; a key the menu
    // doesn't know sounds for 250 ms.
    std::vector<int> tone_ms;
    for (const ToneRecord& t : script.tones) {
        EXPECT_EQ(t.frequency, 220);
        tone_ms.push_back(t.ms);
    }
    EXPECT_EQ(tone_ms, c.tone_ms);
}

// Moves stay within a page except for PgUp and PgDn, which go to the first name of the new page.
// With 120 names the third page holds 110 to 119, so End reaches offset 9, at row 21. With 23
// names, Right goes from 0 to 11 to 22, and a third press would need 33, so it sounds. Down wraps
// from the last name to the page's first, but Up from the first doesn't wrap.
const KeyCase key_cases[] = {
    {"enter_at_once", 56, {}, 0, 12, 0, {}},
    {"pgdn_to_a_page_of_one", 56, {key_pgdn}, 55, 12, 0, {}},
    {"down_on_a_page_of_one_wraps_to_itself", 56, {key_pgdn, key_down}, 55, 12, 0, {}},
    {"right_on_a_page_of_one", 56, {key_pgdn, key_right}, 55, 12, 0, {40}},
    {"left_on_a_page_of_one", 56, {key_pgdn, key_left}, 55, 12, 0, {40}},
    {"pgdn_on_the_last_page", 56, {key_pgdn, key_pgdn}, 55, 12, 0, {40}},
    {"pgup_back_to_the_first_page", 56, {key_down, key_pgdn, key_pgup}, 0, 12, 0, {}},
    {"pgup_on_the_first_page", 56, {key_down, key_pgup}, 1, 13, 0, {40}},
    {"pgdn_with_a_single_page", 55, {key_pgdn}, 0, 12, 0, {40}},
    {"end_on_a_page_of_23", 23, {key_end}, 22, 12, 32, {}},
    {"end_on_a_short_last_page", 120, {key_pgdn, key_pgdn, key_end}, 119, 21, 0, {}},
    {"home_after_end", 23, {key_end, key_home}, 0, 12, 0, {}},
    {"up_from_index_11", 23, {key_right, key_up}, 10, 22, 0, {}},
    {"up_from_index_0", 23, {key_up}, 0, 12, 0, {40}},
    {"down_from_row_22_to_the_next_column", 23, {key_end, key_left, key_up, key_down}, 11, 12, 16, {}},
    {"down_from_the_last_name_wraps_without_a_tone", 23, {key_end, key_down}, 0, 12, 0, {}},
    {"right_as_far_as_the_page_goes", 23, {key_right, key_right, key_right}, 22, 12, 32, {40}},
    {"left_into_the_first_column", 23, {key_down, key_right, key_left}, 1, 13, 0, {}},
    {"left_from_the_first_column", 23, {key_down, key_left}, 1, 13, 0, {40}},
    {"right_past_the_last_column", 56, {key_end, key_right}, 54, 22, 64, {40}},
    {"other_keys_sound_the_long_tone", 23, {'x', key_f1, key_tab}, 0, 12, 0, {250, 250, 250}},
};

// The generator turns each case's name into part of the test's name, so those names must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, MenuKeys, ::testing::ValuesIn(key_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NameMenu, PgDnShowsTheNextPageAloneWithoutMore) {
    Names names = numbered(56);
    script_keys({key_pgdn});
    EXPECT_THROW(choose_from_list(names, document_picker_header), ScriptExhausted);
    std::vector<ScreenText> expected = document_header;
    expected.push_back({12, 0, 14, "name055"});
    expect_screen(expected);
}

TEST_F(NameMenu, ALongNameIsCutAtItsBeginningWithinItsColumnAndChosenWhole) {
    Names names = numbered(11);
    names.push_back("zz1-an-exceedingly-long-name.txt"); // index 11, the second column
    names.push_back("zz2-fifteen-chr");                  // 15 characters: shown whole
    names.push_back("zz3-sixteen-char");                 // 16: cut
    // Right moves from index 0 to 11, and two Downs reach 13, at row 14, column 16.
    script_keys({key_right, key_down, key_down, key_enter});
    EXPECT_EQ(choose_from_list(names, document_picker_header), 13u);
    // A cell shows at most 15 characters and keeps its sixteenth blank as a gap. A longer name
    // becomes the cut mark and its last 14 characters.
    EXPECT_EQ(cells_text(12, 16, 16), "\xAE-long-name.txt ");
    EXPECT_EQ(cells_text(13, 16, 16), "zz2-fifteen-chr ");
    // The literal is split because a hex escape takes every hex digit that follows, so the 3 would
    // otherwise become part of it.
    EXPECT_EQ(cells_text(14, 16, 16), "\xAE"
                                      "3-sixteen-char ");
    // Column 30 is the fifteenth cell of the second column and takes the name's attribute; column
    // 31 is the gap, which the highlight must not colour.
    EXPECT_EQ(screen.cells[12 * 80 + 30].attr, 2);
    EXPECT_EQ(screen.cells[14 * 80 + 30].attr, 14);
    EXPECT_EQ(screen.cells[14 * 80 + 31].attr, 7);
    EXPECT_EQ(names[13], "zz3-sixteen-char");
}

TEST_F(NameMenu, LongNamesInTheLastColumnStayOnTheirRow) {
    Names names = numbered(44);
    // Index 44 opens the fifth column, at column 64. Uncut, 40 characters would run past column 79
    // and over name001 at the start of row 13.
    names.push_back(std::string(40, 'z'));
    script_keys({});
    EXPECT_THROW(choose_from_list(names, document_picker_header), ScriptExhausted);
    EXPECT_EQ(cells_text(12, 64, 16), "\xAE" + std::string(14, 'z') + " ");
    EXPECT_EQ(cells_text(13, 0, 7), "name001");
}

// Names that differ only at their ends, the long ones of a long directory
// among them: each cell shows what tells it apart, a path's own name behind
// the mark, and the page says where the marked ones are.
TEST_F(NameMenu, NamesOfAnotherDirectoryShowTheirOwnNamesBehindAMark) {
    const std::string dir = "/home/someone/.local/share/lextron";
    Names names = {"mywords.dic", dir + "/mywords.dic", dir + "/other.dic", dir + "/engineering-terms.dic",
                   dir + "/engineering-tools.dic"};
    script_keys({key_down, key_enter});
    EXPECT_EQ(choose_from_list(names, dictionary_picker_header), 1u);
    EXPECT_EQ(names[1], dir + "/engineering-tools.dic") << "the path is chosen whole";
    std::vector<ScreenText> expected = dictionary_header;
    // The note is 26 characters long, so the directory follows it at column 5 + 26 = 31.
    expected.push_back({8, 5, 2, "The names marked \x07 are in "});
    expected.push_back({8, 31, 14, dir});
    // Sorted in byte order: the paths come first.
    expected.push_back({12, 0, 2, "\x07\xAEing-terms.dic"});
    // The directory mark and the cut mark take two of the 15 cells, leaving the last 13
    // characters. Cutting at the beginning keeps "terms" and "tools" apart.
    expected.push_back({13, 0, 14, "\x07\xAEing-tools.dic"});
    expected.push_back({14, 0, 2, "\x07mywords.dic"});
    expected.push_back({15, 0, 2, "\x07other.dic"});
    expected.push_back({16, 0, 2, "mywords.dic"});
    expect_screen(expected);
}

// A UTF-8 name takes a cell a character, in the picker as everywhere.
TEST_F(NameMenu, AUtf8NameTakesACellACharacter) {
    Names names = {"caf\u00e9-na\u00efve-\u00e9t\u00e9.txt", "r\u00e9sum\u00e9.txt"};
    script_keys({});
    EXPECT_THROW(choose_from_list(names, document_picker_header), ScriptExhausted);
    // The first name has 18 characters, so it is cut to its last 14 behind the mark. Each accented
    // letter, two bytes in UTF-8, becomes one screen byte.
    EXPECT_EQ(cells_text(12, 0, 16), "\xAE-na\x8bve-\x82t\x82.txt ");
    EXPECT_EQ(cells_text(13, 0, 10), "r\x82sum\x82.txt");
    // The second name has 10 characters but 12 UTF-8 bytes. Colouring by byte count would spill
    // into columns 10 and 11.
    EXPECT_EQ(screen.cells[13 * 80 + 9].attr, 2);
    EXPECT_EQ(screen.cells[13 * 80 + 10].attr, 7) << "no cell beyond the name's characters";
}

} // namespace
