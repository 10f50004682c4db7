// A long UTF-8 file name on every screen that shows one: drawn a cell a
// character, and kept within its row by giving way at its beginning, so that
// the file's own name stays and nothing below it is overwritten.
#include "base/arena.hpp"
#include "base/stops.hpp"
#include "console/screen.hpp"
#include "dict/personal_choice.hpp"
#include "files/path_compose.hpp"
#include "interactive/dictionary_menu.hpp"
#include "interactive/endings.hpp"
#include "interactive/results_menu.hpp"
#include "interactive/run_sequence.hpp"
#include "interactive/run_state.hpp"
#include "interactive/work_file.hpp"
#include "maint/maintenance_menu.hpp"
#include "support/console_script.hpp"
#include "support/flow.hpp"

#include <functional>

namespace {

// Draws menus, prompts and closing screens with a path far longer than a row, then inspects the
// cells they left. Each ScreenCase pairs a function that draws one screen with the rows where the
// name must appear, and LongName runs it and checks those rows. The closing screens, which may
// spread a name over several rows, are drawn through end_run() and searched as text instead. The
// run state, the screen and the script are shared globals, so the fixture resets them before each
// test.
std::string repeated(const std::string& part, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += part;
    return text;
}

// 240 characters of directories, then the file's own name.
const std::string long_dir = "/srv/" + repeated("r\u00e9pertoire-", 20);
// Each é is two bytes in UTF-8 but must take one cell: "/résumé.txt" is 13 bytes and 11 cells, so
// code that counts bytes cuts the name in the wrong place.
const std::string long_name = long_dir + "/r\u00e9sum\u00e9.txt";

// Where a screen shows the name: on one row after a label.
struct NameRow {
    // The row and column of the mark 0xAE, which stands where the shortened name begins.
    int row;
    int col;
    std::string own_end; // how the cells at the row's end must read
};

struct ScreenCase {
    const char* name;
    // Must leave its screen standing, as the checks run after it returns or throws
    // ScriptExhausted.
    std::function<void()> draw; // draws the screen, ending where it waits for a key or ends
    std::vector<NameRow> rows;
    friend void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }
};

class LongName : public TempDirTest, public ::testing::WithParamInterface<ScreenCase> {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        reset_run_state();
        reset_screen();
        script_reset();
    }
    void TearDown() override {
        // Clears the long paths again, so that no later test starts with them.
        reset_run_state();
        TempDirTest::TearDown();
    }
};

TEST_P(LongName, StaysOnItsRowAndKeepsItsOwnName) {
    const ScreenCase& c = GetParam();
    // A screen that waits for a key throws once the script is empty, which is the expected way
    // out; one that needs no key simply returns. Another exception still fails the test.
    try {
        c.draw();
    } catch (const ScriptExhausted&) {
    }
    for (const NameRow& at : c.rows) {
        std::string row = screen_row_text(at.row);
        // Row texts come without trailing blanks, so a full length means that the name reaches the
        // last cell. It is an ASSERT because the next check indexes the row at the mark's column.
        ASSERT_EQ(row.size(), static_cast<std::size_t>(screen_cols)) << "row " << at.row << ": " << row;
        EXPECT_EQ(row[at.col], '\xAE') << "the name gives way at its beginning: " << row;
        EXPECT_TRUE(row.ends_with(at.own_end)) << row;
        // A name on the bottom row has no row below it to check.
        if (at.row + 1 < screen_rows) {
            EXPECT_EQ(screen_row_text(at.row + 1), "") << "the name ran on";
        }
    }
    // 0xC3 is the first byte of é in UTF-8; finding it means that the name was drawn by bytes and
    // not by characters.
    for (const Cell& cell : screen.cells) EXPECT_NE(cell.ch, 0xC3) << "a UTF-8 byte in a cell:\n" << screen_text();
}

// The own name as cells hold it, each é being the single byte 0x82 of code page 437. It must be
// defined before screen_cases, which copies it during static initialization.
const std::string own = "r\x82sum\x82.txt";

void results_menu_of_long_name() {
    run.input_path = long_name;
    run.work_path = "letter.$lx";
    run.total_words = 2;
    run.unique_words = 2;
    UnrecEntry* entry = arena_new<UnrecEntry>();
    entry->word = dup_string("teh");
    // The list is linked by hand: with one entry, head and tail are the same node and count must
    // agree.
    run.unrec_list.head = run.unrec_list.tail = entry;
    run.unrec_list.count = 1;
}

// The columns follow from each screen's label. The input file's name starts at column 18, which
// leaves 62 cells: the mark and the last 61 characters, 11 of them "/résumé.txt". Some screens
// alter the name first, to the .unr extension, to capitals or by adding .dic, and own_end follows
// them.
const ScreenCase screen_cases[] = {
    {"the_input_file",
     [] {
         run.input_path = long_name;
         show_input_file();
     },
     {{5, 18, own}}},
    {"the_results_menu",
     [] {
         results_menu_of_long_name();
         results_menu();
     },
     {{14, 53, "r\x82sum\x82.unr"}}},
    {"the_list_file_that_cannot_be_created",
     [] {
         results_menu_of_long_name();
         script_keys({'L'});
         status_of(results_menu);
     },
     {{20, 46, "r\x82sum\x82.unr"}, {22, 15, "r\x82sum\x82.unr"}}},
    {"the_maintenance_menu",
     [] {
         UnrecList list;
         UnrecEntry* entry = arena_new<UnrecEntry>();
         entry->word = dup_string("zorblax");
         entry->accept_all = true;
         list.head = list.tail = entry;
         list.count = 1;
         PersonalDictionary personal;
         personal.personal_name = long_dir + "/mots.dic";
         personal.personal_in_use = true;
         maintenance_menu(list, personal, {});
     },
     {{24, 25, "MOTS.DIC"}}},
    {"the_dictionary_named_but_not_found",
     [] {
         PersonalDictionary personal;
         choose_personal_dictionary((long_dir + "/mots").c_str(), personal);
     },
     {{5, 44, "mots.dic"}}},
    {"the_dictionary_chosen_but_not_opened",
     [] {
         end_run(ProgramEnd{Ending::personal_unopened, status_fatal, long_dir + "/mots.dic", {}});
     },
     {{24, 45, "mots.dic"}}},
};

INSTANTIATE_TEST_SUITE_P(Screens, LongName, ::testing::ValuesIn(screen_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The closing screens give a name rows of their own, up to three; a longer
// one keeps its end. Every such screen shows the file's own name.
class LongNameAtTheEnd : public LongName {};

TEST_F(LongNameAtTheEnd, EveryClosingScreenShowsTheOwnNameOfEachFile) {
    const std::string other = long_dir + "/caf\u00e9.$lx";
    for (Ending ending : {Ending::read_failed, Ending::rename_failed, Ending::sync_failed, Ending::document_changed,
                          Ending::master_damaged, Ending::dictionary_failed, Ending::dictionary_unopened,
                          Ending::signal_after_correction}) {
        // One test draws several endings, so text from the one before must not satisfy the
        // searches below.
        reset_screen();
        run.corrected_at = long_name;
        // These two endings carry a second path in the detail, where most others here carry a
        // reason. For dictionary_failed the long name is itself the detail.
        bool second_name = ending == Ending::rename_failed || ending == Ending::document_changed;
        end_run(ProgramEnd{ending, 1, ending == Ending::dictionary_failed ? "mots.dic" : long_name,
                           second_name                           ? other
                           : ending == Ending::dictionary_failed ? long_name
                                                                 : "a reason"});
        std::string text = screen_text();
        // The line end after the name shows that it closes its row, and so was not cut at its end.
        EXPECT_NE(text.find(own + "\n"), std::string::npos) << static_cast<int>(ending) << "\n" << text;
        for (const Cell& cell : screen.cells) EXPECT_NE(cell.ch, 0xC3) << static_cast<int>(ending) << "\n" << text;
        if (second_name) {
            EXPECT_NE(text.find("caf\x82.$lx\n"), std::string::npos) << text;
        }
    }
}

TEST_F(LongNameAtTheEnd, TheDictionaryThatFailedIsNamedOnRowsOfItsOwn) {
    // The second path has 225 + 9 = 234 characters, more than two rows of 80 can hold, so it takes
    // rows 6 to 8 and the closing sentence must start on row 9.
    end_run(ProgramEnd{Ending::dictionary_failed, 1, long_dir + "/mots.dic", long_dir + "/mots.asc"});
    EXPECT_EQ(screen_row_text(5), "It is in");
    EXPECT_TRUE(screen_row_text(8).ends_with("/mots.asc")) << screen_text();
    EXPECT_EQ(screen_row_text(9), "The .DIC file is as it was.");
}

} // namespace
