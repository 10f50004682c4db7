/*
 * Drives the results menu, the double-word report and the preview with scripted keys, and checks
 * the screen, the tones and the files they leave. The fixture fills the global run state by hand,
 * as if a document had just been read: open streams, word counts and a list of unrecognized words.
 * Each test then queues its keys before it starts a screen. A script that ends early throws
 * ScriptExhausted, which freezes the screen at the prompt to be examined; a script that ends the
 * menu gives a status or -1 instead.
 */
#include "base/arena.hpp"
#include "base/stops.hpp"
#include "console/keyboard.hpp"
#include "run/results_menu.hpp"
#include "run/run_state.hpp"
#include "support/console_script.hpp"
#include "support/flow.hpp"

#include <sys/stat.h>
#include <unistd.h>

namespace {

class ResultsMenu : public TempDirTest {
  protected:
    // Leaves the document open and the work file created, which is the state the menu has to clean
    // up. A failed ASSERT here keeps the test's body from running.
    void SetUp() override {
        TempDirTest::SetUp();
        write_file("letter.txt", "text");
        run.input_path = "letter.txt";
        run.work_path = "letter.$lx";
        ASSERT_TRUE(in_open(run.doc_stream, run.input_path));
        ASSERT_EQ(create_work_file(run.work_stream, run.work_path), WorkFileCreation::created);
        run.total_words = 250;
        run.unique_words = 120;
    }
    // Appends w000, w001 and so on, so the list file and the preview can be checked for order as
    // well as content.
    void add_unrecognized(int n) {
        for (int i = 0; i < n; ++i) {
            UnrecEntry* entry = arena_new<UnrecEntry>();
            char text[16];
            std::snprintf(text, sizeof text, "w%03d", i);
            // The text is copied because the buffer is gone at the end of each pass.
            entry->word = dup_string(text);
            (run.unrec_list.tail ? run.unrec_list.tail->next : run.unrec_list.head) = entry;
            // Moved only after the link above is made, which needs the old tail; with an empty
            // list there is no tail and the entry becomes the head.
            run.unrec_list.tail = entry;
            ++run.unrec_list.count;
        }
    }
    // Each word is stored once; the report prints it twice, as in "d3 d3".
    void add_double_words(int n) {
        for (int i = 0; i < n; ++i) run.double_words[i] = "d" + std::to_string(i);
    }
    // Runs the menu until it returns or the run ends; the exit status, or -1
    // when the menu returned.
    int menu() { return status_of(results_menu); }
    // Runs the menu until the script runs out, leaving the screen as it was then.
    void menu_until_out_of_keys() { EXPECT_THROW(results_menu(), ScriptExhausted); }
};

std::vector<ScreenText> menu_rows() {
    return {
        {0, 0, 14, std::string(header_line)},
        {10, 10, 2, "Which action would you prefer?"},
        {12, 17, 14, "(E)"},
        {12, 22, 2, "Edit the unrecognized words in context"},
        {14, 17, 14, "(L)"},
        {14, 22, 2, "List the unrecognized words to "},
        {14, 53, 14, "letter.unr"},
        {16, 17, 14, "(P)"},
        {16, 22, 2, "Preview the unrecognized words"},
        {18, 17, 14, "(Q)"},
        {18, 22, 2, "Quit, and return to DOS"},
    };
}

TEST_F(ResultsMenu, OneUnrecognizedWord) {
    add_unrecognized(1);
    menu_until_out_of_keys();
    auto rows = menu_rows();
    rows.push_back({7, 10, 2, "There is an unrecognized word in your document."});
    rows.push_back({24, 0, 14, "Your document contains 250 words, 120 of which are unique."});
    expect_screen(rows);
    int row, col;
    get_cursor(row, col);
    // Row and column in one number: 1042 is row 10, column 42, two blanks past the question, which
    // fills columns 10 to 39.
    EXPECT_EQ(row * 100 + col, 1042);
    ASSERT_EQ(script.tones.size(), 1u);
    EXPECT_EQ(script.tones[0].frequency, 220);
    EXPECT_EQ(script.tones[0].ms, 250);
}

TEST_F(ResultsMenu, TwelveUnrecognizedWordsInAOneWordDocument) {
    add_unrecognized(12);
    run.total_words = 1;
    run.unique_words = 1;
    menu_until_out_of_keys();
    auto rows = menu_rows();
    rows.push_back({7, 10, 2, "There are "});
    rows.push_back({7, 20, 14, "12"});
    rows.push_back({7, 23, 2, "unrecognized words in your document."});
    // A total of one takes the singular and drops the count of unique words.
    rows.push_back({24, 0, 14, "Your document contains 1 word."});
    expect_screen(rows);
}

TEST_F(ResultsMenu, RefusedKeysToneAgainAndCursorKeysRedraw) {
    add_unrecognized(2);
    script_keys({'x', key_up, '1', 'q'});
    EXPECT_EQ(menu(), -1);
    // Three keys that choose nothing and then q make four waits.
    EXPECT_EQ(script.tones.size(), 4u) << "a tone before every wait";
    EXPECT_EQ(script.presents >= 4, true);
}

TEST_F(ResultsMenu, EditOnAReadOnlyDocumentIsRefusedAndTheMenuStays) {
    add_unrecognized(2);
    ASSERT_EQ(::chmod("letter.txt", 0444), 0);
    script_keys({'e'});
    menu_until_out_of_keys();
    EXPECT_EQ(cells_text(21, 0, 76), "This file is read-only, so it cannot be corrected.  Please choose L, P or Q.");
    EXPECT_EQ(cells_text(10, 10, 30), "Which action would you prefer?");
    // One tone for the first wait and one for the wait after the refusal.
    EXPECT_EQ(script.tones.size(), 2u) << "the menu asks again";
    script_reset();
    script_keys({'e', 'q'});
    EXPECT_EQ(menu(), -1);
    EXPECT_EQ(read_file("letter.txt"), "text");
    EXPECT_FALSE(exists("letter.$lx"));
}

TEST_F(ResultsMenu, QuitDeletesTheWorkFileAndLeavesTheDocument) {
    add_unrecognized(2);
    script_keys({'q'});
    EXPECT_EQ(menu(), -1);
    EXPECT_FALSE(exists("letter.$lx"));
    EXPECT_EQ(read_file("letter.txt"), "text");
    EXPECT_FALSE(in_is_open(run.doc_stream));
}

TEST_F(ResultsMenu, ListWritesOneWordALineWithLfAndEnds) {
    add_unrecognized(3);
    // The old text has 42 bytes and the new list 15, so a file that was not cut short would show a
    // leftover tail.
    write_file("letter.unr", "old contents that are longer than the list");
    script_keys({'l'});
    // Listing ends the run with a status, where quitting returns from the menu and gives -1.
    EXPECT_EQ(menu(), status_ok);
    EXPECT_EQ(read_file("letter.unr"), "w000\nw001\nw002\n");
    EXPECT_FALSE(exists("letter.$lx"));
    expect_screen({{0, 0, 2, "Thanks for using LEXTRON!"}});
}

TEST_F(ResultsMenu, ListFileThatCannotBeCreatedEndsWithStatus1AtOnce) {
    add_unrecognized(3);
    // The link leads to a name that does not exist, so an open that followed it would create
    // elsewhere.
    ASSERT_EQ(::symlink("elsewhere", "letter.unr"), 0);
    script_keys({'L'});
    EXPECT_EQ(menu(), status_write_failed);
    EXPECT_FALSE(exists("letter.$lx"));
    EXPECT_FALSE(exists("elsewhere")) << "the list is never written through a link";
    EXPECT_EQ(cells_text(20, 0, 56), "Now writing the list of unrecognized words to letter.unr");
    EXPECT_EQ(cells_text(22, 0, 25), "Unable to open letter.unr");
    // Row 22, column 15: the first letter of the file name, after the 15 characters of "Unable to
    // open ".
    EXPECT_EQ(screen.cells[22 * 80 + 15].attr, 14);
    EXPECT_EQ(script_keys_left(), 0);
}

TEST_F(ResultsMenu, ListWriteErrorStopsDiskFullAndRemovesThePartialList) {
    // 400 words of five bytes each make 2000 bytes, far over the limit of 100 set below.
    add_unrecognized(400);
    script_keys({'l'});
    int status = -1;
    {
        // The limit lives only in this block, around the menu, and is gone before the checks.
        FileSizeLimit limit(100);
        status = menu();
    }
    EXPECT_EQ(status, status_write_failed);
    EXPECT_FALSE(exists("letter.unr"));
    EXPECT_FALSE(exists("letter.$lx"));
    EXPECT_EQ(cells_text(5, 0, 36), "Unable to continue with processing. ");
}

struct DoubleWordCase {
    int words;
    // Three rows below the first free word row: 8 + words % 10 + 3, so 3 and 13 words give 14, and
    // 10 words give 11.
    int final_prompt_row;
    friend void PrintTo(const DoubleWordCase& c, std::ostream* os) { *os << c.words; }
};

// ResultsMenu already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class DoubleWordReport : public ResultsMenu, public ::testing::WithParamInterface<DoubleWordCase> {};

TEST_P(DoubleWordReport, PagesOfTenThenTheFinalPrompt) {
    const int n = GetParam().words;
    add_unrecognized(1);
    add_double_words(n);
    // One key for each full page, none for the last prompt: 3 words need no key, 10 and 13 need
    // one. The script therefore runs out at the final prompt.
    std::vector<int> keys(static_cast<std::size_t>(n / 10), ' ');
    for (int k : keys) script_keys({k});
    EXPECT_THROW(show_double_words(), ScriptExhausted);
    std::vector<ScreenText> rows = {
        {0, 0, 14, std::string(header_line)},
        {3, 0, 2, "The following double words were found in this document."},
        {4, 0, 2, "Remember to correct these later with your word processor!"},
    };
    // A full page is blanked with bright blanks before the next one starts.
    if (n >= 10)
        for (int row = 8; row <= 19; ++row) rows.push_back({row, 10, 14, std::string(65, ' ')});
    // Starts at the first word of the last page: 13 words give d10 to d12 on rows 8 to 10, and 10
    // words give none. They come after the blank rows because they lie over them.
    for (int i = n / 10 * 10; i < n; ++i)
        rows.push_back({8 + i % 10, 10, 14, "d" + std::to_string(i) + " d" + std::to_string(i)});
    rows.push_back({GetParam().final_prompt_row, 0, 14, "Press any key to continue...  "});
    expect_screen(rows);
}

INSTANTIATE_TEST_SUITE_P(Counts, DoubleWordReport,
                         ::testing::Values(DoubleWordCase{3, 14}, DoubleWordCase{10, 11}, DoubleWordCase{13, 14}));

TEST_F(ResultsMenu, FullPageOfDoubleWordsWaitsAtRow19) {
    add_double_words(12);
    EXPECT_THROW(show_double_words(), ScriptExhausted);
    EXPECT_EQ(cells_text(19, 10, 30), "Press any key to continue...  ");
    // The tenth word is on row 17 (8 + 9) and row 18 stays blank above the prompt; d10 and d11
    // wait for a key.
    EXPECT_EQ(cells_text(17, 10, 7), "d9 d9  ");
    EXPECT_EQ(cells_text(18, 10, 3), "   ");
}

TEST_F(ResultsMenu, NoDoubleWordsShowsTheMenuAtOnce) {
    add_unrecognized(1);
    menu_until_out_of_keys();
    EXPECT_EQ(cells_text(10, 10, 30), "Which action would you prefer?");
}

std::vector<ScreenText> preview_rows(bool more) {
    std::vector<ScreenText> rows = {
        {0, 0, 14, std::string(header_line)},
        {3, 0, 14, "Following are the UNRECOGNIZED words from your file..."},
        {21, 0, 14, "Use the PgUp, and PgDn keys to move between pages of words."},
        {22, 0, 14, "Press any other key when you are done viewing the words."},
    };
    // Stands on the screen only while a further page follows.
    if (more) rows.push_back({19, 72, 14, "MORE..."});
    return rows;
}

TEST_F(ResultsMenu, PreviewOf42WordsIsOnePage) {
    add_unrecognized(42);
    script_keys({key_pgdn, key_pgup});
    EXPECT_THROW(preview_words(), ScriptExhausted);
    auto rows = preview_rows(false);
    for (int i = 0; i < 42; ++i) {
        char text[8];
        std::snprintf(text, sizeof text, "w%03d", i);
        // Fills downwards, 14 words to a column and 25 cells between columns: w014 is at row 5,
        // column 30, and w041, the last to fit, at row 18, column 55.
        rows.push_back({5 + i % 14, 5 + 25 * (i / 14), 2, text});
    }
    expect_screen(rows);
    EXPECT_EQ(script.tones.size(), 2u) << "PgDn past the last page and PgUp on the first both sound";
}

TEST_F(ResultsMenu, PreviewOf43WordsHasASecondPageWithOneWord) {
    add_unrecognized(43);
    script_keys({key_pgdn});
    EXPECT_THROW(preview_words(), ScriptExhausted);
    auto rows = preview_rows(false);
    // The 43rd word has index 42 and starts the second page at the top left, with nothing of the
    // first page left around it.
    rows.push_back({5, 5, 2, "w042"});
    expect_screen(rows);
    script_reset();
    script_keys({key_pgdn, key_pgup});
    EXPECT_THROW(preview_words(), ScriptExhausted);
    EXPECT_EQ(cells_text(19, 72, 7), "MORE...");
    EXPECT_EQ(cells_text(5, 5, 4), "w000");
    // Both keys had a page to go to, so neither sounds.
    EXPECT_TRUE(script.tones.empty());
}

TEST_F(ResultsMenu, PreviewReturnsToTheMenuOnAnyOtherKey) {
    add_unrecognized(5);
    // Esc only closes the preview; the q after it is read by the menu again.
    script_keys({'p', key_esc, 'q'});
    EXPECT_EQ(menu(), -1);
}

} // namespace
