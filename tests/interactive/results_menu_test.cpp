/*
 * Drives the results menu, the double-word report and the word preview with scripted keys, then
 * compares the simulated screen, cursor, tones and files with what is expected. The fixture puts
 * the global run state where the menu expects it: document open, work file created, counts filled
 * in. Tests add words to that state before they call the code. A menu that ends the run yields its
 * exit status, one that returns yields -1, and one that asks for more keys than were scripted
 * throws, which leaves the screen as it stood at that wait. Keys therefore have to be scripted
 * before the call.
 */
#include "base/arena.hpp"
#include "base/stops.hpp"
#include "console/keyboard.hpp"
#include "interactive/results_menu.hpp"
#include "interactive/run_state.hpp"
#include "support/console_script.hpp"
#include "support/flow.hpp"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Expected on row 23 for a symbolic link and for a second hard link under the list's name; what
// such a file holds does not change the text.
const std::string not_a_list_of_this_users = "It is not a plain list file of yours; move it away and try again.";

// The menu is called without the steps that come before it in a run, so the fixture does their
// work by hand. Derived fixtures add only a test parameter.
class ResultsMenu : public TempDirTest {
  protected:
    // The base set-up comes first because the relative names below belong to the directory it
    // prepares. A failed ASSERT here makes the framework skip the test body, so no test runs on
    // half a state.
    void SetUp() override {
        TempDirTest::SetUp();
        write_file("letter.txt", "text");
        run.input_path = "letter.txt";
        run.work_path = "letter.$lx";
        ASSERT_TRUE(in_open(run.doc_stream, run.input_path));
        // The work file has to exist before the menu starts; otherwise the later checks that
        // letter.$lx is gone would pass without anything having been deleted.
        ASSERT_EQ(create_work_file(run.work_stream, run.work_path), WorkFileCreation::created);
        // The two counts only feed the footer on row 24. They are not derived from the words that
        // a test adds, so the two may disagree.
        run.total_words = 250;
        run.unique_words = 120;
    }
    // Appends n entries named w000, w001 and so on. The zero padding keeps them in ascending order
    // up to w999, and each line of a written list is then five bytes long. Numbering starts at
    // w000 on each call, so a second call in one test would add duplicates.
    void add_unrecognized(int n) {
        for (int i = 0; i < n; ++i) {
            UnrecEntry* entry = arena_new<UnrecEntry>();
            char text[16];
            std::snprintf(text, sizeof text, "w%03d", i);
            // The word must outlive the loop's local buffer, which the next pass fills again.
            entry->word = dup_string(text);
            (run.unrec_list.tail ? run.unrec_list.tail->next : run.unrec_list.head) = entry;
            // The statement above links through the old tail, or sets the head when the list is
            // empty, so the tail may move only after it.
            run.unrec_list.tail = entry;
            ++run.unrec_list.count;
        }
    }
    // Stores each word once, from the first slot on; the report shows d0 as the pair "d0 d0". No
    // count is set beside the words.
    void add_double_words(int n) {
        for (int i = 0; i < n; ++i) run.double_words[i] = "d" + std::to_string(i);
    }
    // Runs the menu until it returns or the run ends; the exit status, or -1
    // when the menu returned.
    int menu() { return status_of(results_menu); }
    // Runs the menu until the script runs out, leaving the screen as it was then.
    void menu_until_out_of_keys() { EXPECT_THROW(results_menu(), ScriptExhausted); }
};

// The part of the menu that is the same for any count. Tests add the sentence on row 7 and the
// footer on row 24. The list's name stands at column 53 because the 31 characters before it start
// at column 22.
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

// One word takes the singular sentence, which is a single piece in one colour, while a larger
// count is split so that the number can be bright.
TEST_F(ResultsMenu, OneUnrecognizedWord) {
    add_unrecognized(1);
    menu_until_out_of_keys();
    auto rows = menu_rows();
    rows.push_back({7, 10, 2, "There is an unrecognized word in your document."});
    rows.push_back({24, 0, 14, "Your document contains 250 words, 120 of which are unique."});
    expect_screen(rows);
    EXPECT_EQ(screen.cursor_row, 10);
    // The question is 30 characters long from column 10 and so ends before column 40; the cursor
    // waits two columns further on.
    EXPECT_EQ(screen.cursor_col, 42);
    ASSERT_EQ(script.tones.size(), 1u);
    EXPECT_EQ(script.tones[0].frequency, 220);
    EXPECT_EQ(script.tones[0].ms, 250);
}

// Twelve unrecognized words in a document of one word cannot happen in a real run. The mix checks
// the plural on row 7 and the singular footer, which drops the unique count, in a single screen.
TEST_F(ResultsMenu, TwelveUnrecognizedWordsInAOneWordDocument) {
    add_unrecognized(12);
    run.total_words = 1;
    run.unique_words = 1;
    menu_until_out_of_keys();
    auto rows = menu_rows();
    rows.push_back({7, 10, 2, "There are "});
    // The columns follow from the widths: ten characters from column 10 put the number at 20, and
    // two digits and a blank put the rest at 23.
    rows.push_back({7, 20, 14, "12"});
    rows.push_back({7, 23, 2, "unrecognized words in your document."});
    rows.push_back({24, 0, 14, "Your document contains 1 word."});
    expect_screen(rows);
}

// Four keys mean four waits, and the hook looks at the screen at each of them. The x and the 1 are
// refused, the cursor key draws the menu again and q leaves it.
TEST_F(ResultsMenu, RefusedKeysToneAgainAndCursorKeysRedraw) {
    add_unrecognized(2);
    script_keys({'x', key_up, '1', 'q'});
    std::vector<bool> at_the_menu, mark_still_there;
    script.at_key_wait = [&](int) {
        at_the_menu.push_back(screen_row_text(10) == "          Which action would you prefer?" &&
                              screen.cursor_row == 10 && screen.cursor_col == 42);
        // A mark that only drawing the whole menu again wipes out.
        mark_still_there.push_back(screen.cells[2 * 80].ch == '@');
        // Cell 160 is the first cell of row 2, which the menu leaves blank. The old value is
        // recorded before the mark is set again, so each wait reports what happened since the one
        // before.
        screen.cells[2 * 80].ch = '@';
    };
    EXPECT_EQ(menu(), -1);
    // The hook refers to local vectors, so it is taken out once the menu has returned.
    script.at_key_wait = nullptr;
    EXPECT_EQ(at_the_menu, std::vector<bool>(4, true)) << "every key is asked for at the menu";
    // The first false is the fresh menu, the true after x shows that nothing was redrawn, the
    // second false follows the cursor key, and the last true follows the 1.
    EXPECT_EQ(mark_still_there, (std::vector<bool>{false, true, false, true})) << "only the cursor key redraws";
    ASSERT_EQ(script.tones.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(script.tones[i].keys_read, i) << "a tone before every wait";
}

// A refused E must neither end the run nor leave the menu: the message appears on row 21 while the
// question stays on row 10.
TEST_F(ResultsMenu, EditOnAReadOnlyDocumentIsRefusedAndTheMenuStays) {
    add_unrecognized(2);
    ASSERT_EQ(::chmod("letter.txt", 0444), 0);
    script_keys({'e'});
    menu_until_out_of_keys();
    EXPECT_EQ(cells_text(21, 0, 76), "This file is read-only, so it cannot be corrected.  Please choose L, P or Q.");
    EXPECT_EQ(cells_text(10, 10, 30), "Which action would you prefer?");
    EXPECT_EQ(script.tones.size(), 2u) << "the menu asks again";
    // The first call was cut off at a key wait, with the document and work file still in the run
    // state, so a second menu can go on from there. This time q follows the refusal and deletes
    // the work file.
    script_reset();
    script_keys({'e', 'q'});
    EXPECT_EQ(menu(), -1);
    EXPECT_EQ(read_file("letter.txt"), "text");
    EXPECT_FALSE(exists("letter.$lx"));
}

// Quitting returns to the caller, hence -1 and not a status. By then the menu has closed the
// document and removed the work file.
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
    // An older list, longer than the new one.
    write_file("letter.unr", "aardvark\nabacus\nwaaa\nwaab\nwaac\nwaad\nzebra\n");
    script_keys({'l'});
    EXPECT_EQ(menu(), status_ok);
    // The old list is 42 bytes and the new one 15, so writing over it without cutting it short
    // would leave 27 old bytes at the end.
    EXPECT_EQ(read_file("letter.unr"), "w000\nw001\nw002\n");
    EXPECT_FALSE(exists("letter.$lx"));
    expect_screen({{0, 0, 2, "Thanks for using LEXTRON!"}});
}

// The link points to a name that does not exist, so an open that followed it would create that
// file. Only L is scripted: a question after the failure would find no key.
TEST_F(ResultsMenu, ListFileThatCannotBeCreatedEndsWithStatus1AtOnce) {
    add_unrecognized(3);
    ASSERT_EQ(::symlink("elsewhere", "letter.unr"), 0);
    script_keys({'L'});
    EXPECT_EQ(menu(), status_write_failed);
    EXPECT_FALSE(exists("letter.$lx"));
    EXPECT_FALSE(exists("elsewhere")) << "the list is never written through a link";
    EXPECT_EQ(cells_text(20, 0, 56), "Now writing the list of unrecognized words to letter.unr");
    EXPECT_EQ(cells_text(22, 0, 25), "Unable to open letter.unr");
    // "Unable to open " is 15 characters long, so this is the first character of the file name,
    // which is shown bright.
    EXPECT_EQ(screen.cells[22 * 80 + 15].attr, 14);
    EXPECT_EQ(screen_row_text(23), not_a_list_of_this_users);
    EXPECT_EQ(script_keys_left(), 0);
}

// What may stand under the list's name: the list is written over an empty
// file or a list that LEXTRON could have written, and over nothing else.
struct ListNameCase {
    const char* name;
    // A std::string and not a char pointer, because the binary case holds a NUL byte.
    std::string before; // the file under the list's name before the run
    // False means that the run ends with status 1 and the file keeps its bytes.
    bool written;
    // The test framework finds this by argument type and prints the case's name where it would
    // otherwise dump the object's bytes.
    friend void PrintTo(const ListNameCase& c, std::ostream* os) { *os << c.name; }
};

class ListName : public ResultsMenu, public ::testing::WithParamInterface<ListNameCase> {};

// Both outcomes start from the same two words and the same key, so the earlier content of the file
// alone decides between them.
TEST_P(ListName, IsWrittenOnlyOverAnEmptyFileOrAList) {
    const ListNameCase& c = GetParam();
    add_unrecognized(2);
    write_file("letter.unr", c.before);
    script_keys({'L'});
    if (c.written) {
        EXPECT_EQ(menu(), status_ok);
        EXPECT_EQ(read_file("letter.unr"), "w000\nw001\n");
        return;
    }
    EXPECT_EQ(menu(), status_write_failed);
    EXPECT_EQ(read_file("letter.unr"), c.before);
    EXPECT_FALSE(exists("letter.$lx"));
    EXPECT_EQ(cells_text(22, 0, 25), "Unable to open letter.unr");
    EXPECT_EQ(screen_row_text(23), "It holds something that is not a list of words; move it away and try again.");
}

// The refused rows break the form of a list in different ways: lower-case words, one to a line,
// strictly ascending, each closed by a bare LF. An apostrophe is allowed, as in don't. The binary
// row needs its explicit length of 4, since a string built from the literal alone would stop at
// the leading NUL and become the empty case, which is written.
const ListNameCase list_name_cases[] = {
    {"empty", "", true},
    {"an_older_list", "alpha\nbeta\ndon't\n", true},
    {"one_word", "zorblax\n", true},
    {"prose", "Dear Sir, my notes.\n", false},
    {"a_list_not_ascending", "beta\nalpha\n", false},
    {"a_word_twice", "alpha\nalpha\n", false},
    {"capitals", "Alpha\nbeta\n", false},
    {"an_empty_line", "alpha\n\nbeta\n", false},
    {"without_its_last_line_end", "alpha\nbeta", false},
    {"crlf_line_ends", "alpha\r\nbeta\r\n", false},
    {"words_after_a_blank", "alpha beta\n", false},
    {"binary", std::string("\0\x01\xff\n", 4), false},
};

// The names become parts of test names, so they must be unique and may hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ListName, ::testing::ValuesIn(list_name_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// "precious" would also fail as a list of words, yet row 23 gives the other reason, so the extra
// link is noticed before the content counts.
TEST_F(ResultsMenu, AListFileNameThatIsAnotherFilesSecondNameIsNotWrittenThrough) {
    add_unrecognized(3);
    write_file("precious.txt", "precious");
    ASSERT_EQ(::link("precious.txt", "letter.unr"), 0);
    script_keys({'L'});
    EXPECT_EQ(menu(), status_write_failed);
    EXPECT_EQ(read_file("precious.txt"), "precious");
    EXPECT_EQ(cells_text(22, 0, 25), "Unable to open letter.unr");
    EXPECT_EQ(screen_row_text(23), not_a_list_of_this_users);
}

// Even one that reads as a list: a dictionary of the run under the list's
// name stays as it is.
TEST_F(ResultsMenu, AListNameThatStandsForAFileTheRunReadsIsNotWrittenOver) {
    add_unrecognized(2);
    write_file("letter.unr", "alpha\nbeta\n");
    // The content above would pass as an older list. Only the entry's name is filled in here, so
    // the refusal has to come from the name's standing for a file of the run.
    run.dictionaries.personal.push_back({"letter.unr", {}});
    script_keys({'L'});
    EXPECT_EQ(menu(), status_write_failed);
    EXPECT_EQ(read_file("letter.unr"), "alpha\nbeta\n");
    EXPECT_EQ(screen_row_text(23), "That is the document itself or another file of this run; it stays as it is.");
}

// 400 words of five bytes each make 2000 bytes, far over the limit of 100, so the write fails with
// part of the list on disk. That part must go, as must the work file.
TEST_F(ResultsMenu, ListWriteErrorStopsDiskFullAndRemovesThePartialList) {
    add_unrecognized(400);
    script_keys({'l'});
    int status = -1;
    {
        // The limit lasts for this block only; the checks after it run without it.
        FileSizeLimit limit(100);
        status = menu();
    }
    EXPECT_EQ(status, status_write_failed);
    EXPECT_FALSE(exists("letter.unr"));
    EXPECT_FALSE(exists("letter.$lx"));
    EXPECT_EQ(cells_text(5, 0, 36), "Unable to continue with processing. ");
}

struct DoubleWordCase {
    const char* name;
    int words;
    bool page_blanked;                  // a full page was shown and blanked for the next
    std::vector<std::string> last_page; // from row 8 down
    // Three rows below the row after the last pair: three pairs fill rows 8 to 10 and give 8 + 3 +
    // 3 = 14, and an empty last page gives 8 + 0 + 3 = 11.
    int final_prompt_row;
    friend void PrintTo(const DoubleWordCase& c, std::ostream* os) { *os << c.name; }
};

class DoubleWordReport : public ResultsMenu, public ::testing::WithParamInterface<DoubleWordCase> {};

TEST_P(DoubleWordReport, PagesOfTenThenTheFinalPrompt) {
    const auto& c = GetParam();
    add_unrecognized(1);
    add_double_words(c.words);
    // A full page waits for a key before it is blanked. The final prompt gets none, so the report
    // stops there with its last page showing.
    if (c.page_blanked) script_keys({' '});
    EXPECT_THROW(show_double_words(), ScriptExhausted);
    std::vector<ScreenText> rows = {
        {0, 0, 14, std::string(header_line)},
        {3, 0, 2, "The following double words were found in this document."},
        {4, 0, 2, "Remember to correct these later with your word processor!"},
    };
    // A full page is blanked with bright blanks before the next one starts.
    if (c.page_blanked)
        for (int row = 8; row <= 19; ++row) rows.push_back({row, 10, 14, std::string(65, ' ')});
    // The pairs and the prompt go in after the blanks because they overlap them; on a second page
    // the words stand on rows that were blanked.
    int row = 8;
    for (const std::string& pair : c.last_page) rows.push_back({row++, 10, 14, pair});
    rows.push_back({c.final_prompt_row, 0, 14, "Press any key to continue...  "});
    expect_screen(rows);
}

// Ten words are the boundary: the page is full, so it waits and is blanked although no word
// follows, and the final prompt comes under an empty page.
INSTANTIATE_TEST_SUITE_P(Counts, DoubleWordReport,
                         ::testing::Values(DoubleWordCase{"three", 3, false, {"d0 d0", "d1 d1", "d2 d2"}, 14},
                                           DoubleWordCase{"one_full_page", 10, true, {}, 11},
                                           DoubleWordCase{
                                               "a_page_and_three", 13, true, {"d10 d10", "d11 d11", "d12 d12"}, 14}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a key the report stops at the first page's prompt. Ten pairs fill rows 8 to 17, row 18
// stays blank, and this prompt starts at column 10, unlike the final one at column 0.
TEST_F(ResultsMenu, FullPageOfDoubleWordsWaitsAtRow19) {
    add_double_words(12);
    EXPECT_THROW(show_double_words(), ScriptExhausted);
    EXPECT_EQ(cells_text(19, 10, 30), "Press any key to continue...  ");
    EXPECT_EQ(cells_text(17, 10, 7), "d9 d9  ");
    EXPECT_EQ(cells_text(18, 10, 3), "   ");
}

// No key is scripted, so a wait in the double-word report would stop the test before the menu was
// drawn.
TEST_F(ResultsMenu, NoDoubleWordsShowsTheMenuAtOnce) {
    add_unrecognized(1);
    menu_until_out_of_keys();
    EXPECT_EQ(cells_text(10, 10, 30), "Which action would you prefer?");
}

// The frame of a preview page, all bright, while the words are not. MORE... belongs only to a page
// that another one follows.
std::vector<ScreenText> preview_rows(bool more) {
    std::vector<ScreenText> rows = {
        {0, 0, 14, std::string(header_line)},
        {3, 0, 14, "Following are the UNRECOGNIZED words from your file..."},
        {21, 0, 14, "Use the PgUp, and PgDn keys to move between pages of words."},
        {22, 0, 14, "Press any other key when you are done viewing the words."},
    };
    if (more) rows.push_back({19, 72, 14, "MORE..."});
    return rows;
}

// Where a text stands on the screen, every place it is found.
std::vector<std::pair<int, int>> places_of(const std::string& text) {
    std::vector<std::pair<int, int>> places;
    // A match never runs on into the next row: a word of four characters can start no later than
    // column screen_cols - 4.
    for (int row = 0; row < screen_rows; ++row)
        for (int col = 0; col + static_cast<int>(text.size()) <= screen_cols; ++col)
            if (cells_text(row, col, text.size()) == text) places.emplace_back(row, col);
    return places;
}

// Must give the same text as add_unrecognized, since the preview tests look up its words by
// number.
std::string numbered(int i) {
    char text[8];
    std::snprintf(text, sizeof text, "w%03d", i);
    return text;
}

TEST_F(ResultsMenu, PreviewOf42WordsIsOnePage) {
    add_unrecognized(42);
    script_keys({key_pgdn, key_pgup});
    EXPECT_THROW(preview_words(), ScriptExhausted);
    // Three columns of 14, filled downwards.
    using Place = std::pair<int, int>;
    // Word i stands at row 5 + i % 14 and column 5 + 25 * (i / 14). For w041 that is row 5 + 13 =
    // 18 and column 5 + 50 = 55.
    EXPECT_EQ(places_of("w000"), std::vector<Place>{Place(5, 5)});
    EXPECT_EQ(places_of("w013"), std::vector<Place>{Place(18, 5)});
    EXPECT_EQ(places_of("w014"), std::vector<Place>{Place(5, 30)});
    EXPECT_EQ(places_of("w041"), std::vector<Place>{Place(18, 55)});
    // Every word once, in attr_normal, and nothing else on the page.
    auto rows = preview_rows(false);
    // The place comes from the screen itself, so this loop proves that each word appears once; the
    // full comparison after it proves the colour and that nothing else is there.
    for (int i = 0; i < 42; ++i) {
        auto places = places_of(numbered(i));
        ASSERT_EQ(places.size(), 1u) << numbered(i);
        rows.push_back({places[0].first, places[0].second, 2, numbered(i)});
    }
    expect_screen(rows);
    EXPECT_EQ(script.tones.size(), 2u) << "PgDn past the last page and PgUp on the first both sound";
}

// One word over a full page. The second page must have lost the first page's words and its MORE...
// mark, or the comparison fails.
TEST_F(ResultsMenu, PreviewOf43WordsHasASecondPageWithOneWord) {
    add_unrecognized(43);
    script_keys({key_pgdn});
    EXPECT_THROW(preview_words(), ScriptExhausted);
    auto rows = preview_rows(false);
    rows.push_back({5, 5, 2, "w042"});
    expect_screen(rows);
    // The second run goes down and back up. Both moves reach a page, so neither sounds, and the
    // first page has its MORE... again.
    script_reset();
    script_keys({key_pgdn, key_pgup});
    EXPECT_THROW(preview_words(), ScriptExhausted);
    EXPECT_EQ(cells_text(19, 72, 7), "MORE...");
    EXPECT_EQ(cells_text(5, 5, 4), "w000");
    EXPECT_TRUE(script.tones.empty());
}

// ESC ends only the preview. The q must still be there for the menu to read, which is what makes
// it return.
TEST_F(ResultsMenu, PreviewReturnsToTheMenuOnAnyOtherKey) {
    add_unrecognized(5);
    script_keys({'p', key_esc, 'q'});
    EXPECT_EQ(menu(), -1);
}

} // namespace
