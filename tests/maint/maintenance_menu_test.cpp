// The custom dictionary maintenance menu: its counts, its choices and the
// answer loop.
#include "base/stops.hpp"
#include "console/keyboard.hpp"
#include "maint/maintenance_menu.hpp"
#include "support/console_script.hpp"
#include "support/flow.hpp"

#include "maint_test_support.hpp"

#include <filesystem>

namespace {

// Each test fills the list and the dictionary settings, queues keys, runs the menu until it
// returns or the keys run out, then checks the screen, the tones and the files left in the test's
// own directory.
class MaintenanceMenu : public TempDirTest {
  protected:
    UnrecList list;
    PersonalDictionary personal;

    void SetUp() override {
        TempDirTest::SetUp();
        personal.personal_name = "UNDEFINED";
    }
    // Words start at "waaaa" on each call, so a second call on the same list would break its
    // ascending order; empty the list first.
    void accept(int n) {
        for (const std::string& word : numbered_words(n)) add_unrecognized(list, word);
    }
    void use_dictionary(const std::string& name, const std::string& bytes) {
        write_file(name, bytes);
        personal.personal_name = name;
        personal.personal_in_use = true;
    }
    // The menu until it returns or the run ends: -1, or the end's status.
    int menu() {
        return status_of([this] { maintenance_menu(list, personal, {}); });
    }
    // Running out of keys stops the menu at its next wait, which leaves the screen of that moment
    // for the test to read.
    void menu_until_out_of_keys() { EXPECT_THROW(maintenance_menu(list, personal, {}), ScriptExhausted); }
    std::size_t files_here() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
    }
};

struct MenuCase {
    const char* name;
    int words;
    bool in_use;
    std::string personal_name;
    std::string sentence;
    std::string letter;
    std::string choice;
    std::string shown_name;
    // Lets a failed case print its name instead of its raw bytes.
    friend void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }
};

class MenuScreen : public MaintenanceMenu, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuScreen, ShowsTheCountsTheChoicesAndTheDictionary) {
    const MenuCase& c = GetParam();
    // The largest case, 20000 words, ends at "wbdpf" (19999 is 1, 3, 15, 5 in base 26), so four
    // letters are enough for distinct words.
    accept(c.words);
    if (c.in_use)
        use_dictionary(c.personal_name, "0cat");
    else
        personal.personal_name = c.personal_name;
    menu_until_out_of_keys();
    expect_screen({
        {0, 0, 14, std::string(header_line)},
        {3, 0, 14, "Custom Dictionary Maintenance Procedure"},
        {5, 0, 2, c.sentence},
        {10, 10, 2, "Which action would you prefer?"},
        {12, 17, 14, c.letter},
        {12, 22, 2, c.choice},
        {14, 17, 14, "(R)"},
        {14, 22, 2, "Review and choose words for your dictionary"},
        {16, 17, 14, "(Q)"},
        {16, 22, 2, "Quit, and return to DOS"},
        {24, 0, 2, "Custom Dictionary File:"},
        {24, 25, 14, c.shown_name},
    });
    int row, col;
    get_cursor(row, col);
    // Row and column packed in one number: 1042 is row 10, column 42. The question fills columns
    // 10 to 39, so two columns separate it from the cursor.
    EXPECT_EQ(row * 100 + col, 1042);
    ASSERT_EQ(script.tones.size(), 1u) << "the first wait is announced";
    EXPECT_EQ(script.tones[0].frequency, 220);
    EXPECT_EQ(script.tones[0].ms, 250);
    EXPECT_EQ(personal.personal_name, c.personal_name) << "upper case on the screen only";
}

// The cases cover the singular and plural sentence, C against A by whether a dictionary is in use,
// and an empty name, which is shown as nothing.
const MenuCase menu_cases[] = {
    {"one_word_no_dictionary_chosen", 1, false, "UNDEFINED", "There is 1 ACCEPTED word in your file.", "(C)",
     "Create a personal dictionary", "UNDEFINED"},
    {"two_words_with_a_dictionary", 2, true, "My-Words.dic", "There are 2 ACCEPTED words in your file.", "(A)",
     "Add ACCEPTED words to the custom dictionary ", "MY-WORDS.DIC"},
    {"more_than_16383_words_after_a_dictionary_that_did_not_open", 20000, false, "",
     "There are 20000 ACCEPTED words in your file.", "(C)", "Create a personal dictionary", ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, MenuScreen, ::testing::ValuesIn(menu_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MaintenanceMenu, NoWordAcceptedForTheFileShowsNothing) {
    add_unrecognized(list, "alpha", false);
    add_unrecognized(list, "beta", false);
    EXPECT_EQ(menu(), -1);
    expect_screen({});
    EXPECT_TRUE(script.tones.empty());
    EXPECT_EQ(files_here(), 0u);
}

TEST_F(MaintenanceMenu, RefusedKeysSoundTheToneAgainAndLowerCaseQQuits) {
    accept(2);
    // Six refused keys and the q make seven waits, hence seven tones.
    script_keys({'x', key_up, key_f1, key_enter, key_esc, '1', 'q'});
    EXPECT_EQ(menu(), -1);
    EXPECT_EQ(script.tones.size(), 7u) << "a tone before every wait";
    EXPECT_EQ(script_keys_left(), 0);
    EXPECT_EQ(files_here(), 0u) << "Q writes nothing";
}

TEST_F(MaintenanceMenu, AfterTheReviewTheMenuIsDrawnAgainWithTheSameCounts) {
    accept(3);
    // Enter leaves the review, and the keys run out at the second menu wait. The two tones belong
    // to the two menu waits; the review adds none.
    script_keys({'r', ' ', ' ', key_enter});
    menu_until_out_of_keys();
    EXPECT_EQ(screen_row_text(3), "Custom Dictionary Maintenance Procedure");
    EXPECT_EQ(screen_row_text(5), "There are 3 ACCEPTED words in your file.");
    EXPECT_EQ(script.tones.size(), 2u) << "the new answer is announced";
}

TEST_F(MaintenanceMenu, UnmarkingAllThenReviewingAgainShowsNoMarksAndCreateWritesNoWord) {
    accept(3);
    // The keys end inside the second review, so the screen checked next is the review's, with
    // column 3 blank beside the three words.
    script_keys({'r', '=', key_enter, 'r'});
    menu_until_out_of_keys();
    EXPECT_EQ(screen_row_text(3), "Following are the ACCEPTED words from your file...");
    for (int row = 5; row <= 7; ++row) EXPECT_EQ(cells_text(row, 3, 1), " ") << row;
    script_reset();
    // This run leaves the second review and goes on to C: both files are still created, but empty.
    script_keys({'r', '=', key_enter, 'R', key_enter, 'C'});
    script_text("none");
    script_keys({key_enter});
    EXPECT_EQ(menu(), -1);
    EXPECT_EQ(read_file("none.asc"), "");
    EXPECT_EQ(read_file("none.dic"), "");
}

TEST_F(MaintenanceMenu, AWithoutADictionaryCreatesOneAndNeverWritesUndefined) {
    for (const char* name : {"UNDEFINED", ""}) {
        SCOPED_TRACE(name);
        script_reset();
        // Without this the second pass would append "waaaa" after "waaab" and offer four words.
        list = {};
        accept(2);
        personal.personal_name = name;
        // A is taken as C here: it asks for a file name, which the script then types.
        script_keys({'a'});
        script_text("mine");
        script_keys({key_enter});
        EXPECT_EQ(menu(), -1);
        EXPECT_EQ(read_file("mine.asc"), "waaaa\nwaaab\n");
        EXPECT_EQ(dic_words("mine.dic"), (std::vector<std::string>{"waaaa", "waaab"}));
        EXPECT_EQ(files_here(), 2u) << "no UNDEFINED.asc, no .asc";
        // The second pass must find the directory empty, or its count and contents could come from
        // the first.
        std::filesystem::remove(dir / "mine.asc");
        std::filesystem::remove(dir / "mine.dic");
    }
}

TEST_F(MaintenanceMenu, CWithADictionaryInUseCreatesAFurtherOne) {
    accept(1);
    use_dictionary("mine.dic", "0cat");
    // C is accepted although the menu displays A when a dictionary is in use. The new dictionary
    // gets the accepted word alone, without "cat".
    script_keys({'c'});
    script_text("other");
    script_keys({key_enter});
    EXPECT_EQ(menu(), -1);
    EXPECT_EQ(read_file("mine.dic"), "0cat");
    EXPECT_EQ(dic_words("other.dic"), (std::vector<std::string>{"waaaa"}));
}

TEST_F(MaintenanceMenu, AAddsToTheDictionaryUnderItsRealName) {
    accept(1);
    use_dictionary("Mine.dic", "0cat");
    // A single key is enough, as the name is already known. The mixed-case name matters: the
    // screen shows capitals, and writing under those would leave extra files.
    script_keys({'a'});
    EXPECT_EQ(menu(), -1);
    EXPECT_EQ(dic_words("Mine.dic"), (std::vector<std::string>{"cat", "waaaa"}));
    // No .asc file existed before, so it is written with the old word as well as the added one.
    EXPECT_EQ(read_file("Mine.asc"), "cat\nwaaaa\n");
    EXPECT_EQ(files_here(), 2u) << "nothing under the upper-case name";
    EXPECT_EQ(script_keys_left(), 0);
}

} // namespace
