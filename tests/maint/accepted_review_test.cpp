// The review screen: pages of 42 accepted words in three columns, the moves
// over them and the marks.
#include "console/keyboard.hpp"
#include "console/screen.hpp"
#include "maint/accepted_review.hpp"
#include "maint_test_support.hpp"
#include "support/console_script.hpp"
#include "support/flow.hpp"

namespace {

constexpr int bright = 14;
constexpr int normal = 2;
const std::string mark = "\xAF";

// Feeds scripted keys to review_accepted and then judges it by the screen cells, the marks in
// words and the recorded tones. An AcceptedWord holds a pointer to its text, so texts stays a
// member beside words and accept replaces the two together.
class Review : public TempDirTest {
  protected:
    std::vector<std::string> texts;
    AcceptedWords words;

    void accept(std::vector<std::string> given) {
        texts = std::move(given);
        words = accepted_from(texts);
    }
    // Runs the review with the keys; the screen stays as the last key left it.
    void review_with(std::initializer_list<int> keys) {
        script_keys(keys);
        // The keys given here hold no Enter or Esc, so the review asks for one more key than the
        // script has. The exception is the normal way out, and a review that returned early would
        // fail here.
        EXPECT_THROW(review_accepted(words), ScriptExhausted);
    }
    // Where the highlighted word begins: the first bright cell of the word
    // area that is not a mark cell; -1 when there is none.
    static int highlight() {
        // Words begin in columns 5, 30 and 55, two cells after their marks. Going down a column
        // before moving right follows the order of the words, so a long bright word that reaches
        // into the next column is still found at its own start.
        for (int col : {5, 30, 55})
            for (int row = 5; row <= 18; ++row)
                if (screen.cells[row * 80 + col].attr == bright) return row * 100 + col;
        return -1;
    }
    static int bright_cells_in_word_area() {
        int n = 0;
        for (int row = 5; row <= 18; ++row)
            for (int col = 0; col < 80; ++col)
                if (col != 3 && col != 28 && col != 53 && screen.cells[row * 80 + col].attr == bright) ++n;
        return n;
    }
    int tones() const { return static_cast<int>(script.tones.size()); }
};

// Holds what stands on a page whatever its words. MORE... is not part of it, because it shows only
// while another page follows.
std::vector<ScreenText> page_frame() {
    return {
        {0, 0, 14, std::string(header_line)},
        {3, 0, 2, "Following are the ACCEPTED words from your file..."},
        {21, 0, 14, "Use the cursor keys, PgUp, and PgDn to move between words and pages."},
        {22, 0, 14, "MARK words for your custom dictionary by pressing a letter key.  UNMARK by"},
        {23, 0, 14, "pressing the SPACE BAR.  An ASTERISK (*) marks all words, EQUALS (=) unmarks"},
        {24, 0, 14, "all words.  Press the ESC key or the ENTER key when done."},
    };
}

TEST_F(Review, TheFirstPageShowsEveryWordMarkedAndHighlightsTheFirst) {
    accept({"alpha", "beta", "gamma"});
    review_with({});
    auto expected = page_frame();
    expected.push_back({5, 3, bright, mark});
    expected.push_back({5, 5, bright, "alpha"});
    expected.push_back({6, 3, bright, mark});
    expected.push_back({6, 5, normal, "beta"});
    expected.push_back({7, 3, bright, mark});
    expected.push_back({7, 5, normal, "gamma"});
    expect_screen(expected);
    int row, col;
    get_cursor(row, col);
    EXPECT_EQ(row * 100 + col, 2500) << "the cursor waits below the screen";
    EXPECT_EQ(tones(), 0);
}

// Rows 5 to 18 give 14 words a column, 42 on three columns. The word at index 41 is in column 41 /
// 14 = 2 and row 5 + 41 % 14 = 18, the last place on the page.
TEST_F(Review, FortyTwoWordsFillOnePageWithoutMore) {
    accept(numbered_words(42));
    review_with({key_pgdn});
    EXPECT_EQ(cells_text(19, 72, 7), "       ");
    EXPECT_EQ(cells_text(18, 55, 5), texts[41]);
    EXPECT_EQ(cells_text(18, 53, 1), mark);
    EXPECT_EQ(tones(), 1) << "PgDn on the last page";
    EXPECT_EQ(highlight(), 505);
}

TEST_F(Review, FortyThreeWordsShowMoreAndTheLastAloneOnTheSecondPage) {
    accept(numbered_words(43));
    review_with({});
    EXPECT_EQ(cells_text(19, 72, 7), "MORE...");
    EXPECT_EQ(screen.cells[19 * 80 + 72].attr, bright);
    script_reset();
    review_with({key_pgdn});
    auto expected = page_frame();
    expected.push_back({5, 3, bright, mark});
    expected.push_back({5, 5, bright, texts[42]});
    expect_screen(expected);
    EXPECT_EQ(tones(), 0);
    script_reset();
    // The second PgDn and the second PgUp have no page to go to, so each sounds once and the
    // review ends on the first page again.
    review_with({key_pgdn, key_pgdn, key_pgup, key_pgup});
    EXPECT_EQ(tones(), 2) << "PgDn on the last page, PgUp on the first";
    EXPECT_EQ(cells_text(5, 5, 5), texts[0]);
    EXPECT_EQ(cells_text(19, 72, 7), "MORE...");
    EXPECT_EQ(highlight(), 505);
}

struct MoveCase {
    const char* name;
    std::vector<int> keys;
    int highlight; // row * 100 + column
    int tones;
    // GoogleTest prints a failing parameter through this function; the case's name says more than
    // the bytes of the struct.
    friend void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }
};

// Twenty words fill the first column, rows 5 to 18, and put six in the second, rows 5 to 10. The
// expected positions in move_cases depend on that shape.
class MovesOnAPageOfTwenty : public Review, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MovesOnAPageOfTwenty, EndWhereTheyShould) {
    accept(numbered_words(20));
    script_keys({});
    for (int key : GetParam().keys) script_keys({key});
    EXPECT_THROW(review_accepted(words), ScriptExhausted);
    EXPECT_EQ(highlight(), GetParam().highlight);
    EXPECT_EQ(tones(), GetParam().tones);
    // The numbered words here are five characters long, so five bright cells mean one highlighted
    // word; ten would show that a move left the old one bright.
    EXPECT_EQ(bright_cells_in_word_area(), 5) << "one word highlighted, the rest lowered";
}

// The round brackets matter: they ask for that many copies of the key, where braces would list the
// two numbers as elements.
std::vector<int> repeated(int key, int times) { return std::vector<int>(static_cast<std::size_t>(times), key); }
std::vector<int> then(std::vector<int> keys, std::initializer_list<int> more) {
    keys.insert(keys.end(), more);
    return keys;
}

// A position is row * 100 + column. Seven downs reach row 12, index 7; right would go to index 21,
// past the last word at 19, so it stays at 1205 with a tone. Nineteen downs reach that last word,
// from which down and space wrap silently to 505, while up on the first word does not wrap.
const MoveCase move_cases[] = {
    {"right_goes_to_the_same_row_of_the_next_column", {key_right}, 530, 0},
    {"right_with_no_word_to_the_right_stays_with_a_tone", {key_right, key_right}, 530, 1},
    {"right_from_row_12_is_past_the_page", then(repeated(key_down, 7), {key_right}), 1205, 1},
    {"up_from_row_5_goes_to_row_18_of_the_previous_column", {key_right, key_up}, 1805, 0},
    {"up_on_the_first_word_stays_with_a_tone", {key_up}, 505, 1},
    {"left_in_the_first_column_stays_with_a_tone", {key_down, key_left}, 605, 1},
    {"left_goes_back_a_column", {key_right, key_down, key_left}, 605, 0},
    {"down_from_row_18_goes_to_row_5_of_the_next_column", repeated(key_down, 14), 530, 0},
    {"down_on_the_last_word_goes_to_the_first_without_a_tone", then(repeated(key_down, 19), {key_down}), 505, 0},
    {"space_on_the_last_word_goes_to_the_first_without_a_tone", then(repeated(key_down, 19), {' '}), 505, 0},
    {"pgup_on_the_first_page_only_sounds", {key_down, key_pgup}, 605, 1},
    {"pgdn_on_the_last_page_only_sounds", {key_down, key_pgdn}, 605, 1},
};

INSTANTIATE_TEST_SUITE_P(Cases, MovesOnAPageOfTwenty, ::testing::ValuesIn(move_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Review, SpaceUnmarksAndMovesOnAndALetterMarksAgain) {
    accept(numbered_words(5));
    // Backspace works as the space bar does: the two keys unmark the first two words and leave the
    // highlight on the third, in row 7.
    review_with({' ', key_backspace});
    EXPECT_FALSE(words[0].marked);
    EXPECT_FALSE(words[1].marked);
    EXPECT_TRUE(words[2].marked);
    EXPECT_EQ(cells_text(5, 3, 1), " ");
    EXPECT_EQ(cells_text(6, 3, 1), " ");
    EXPECT_EQ(cells_text(7, 3, 1), mark);
    EXPECT_EQ(highlight(), 705);
    script_reset();
    // The first run left two words unmarked, so the list is built afresh with its marks set before
    // the second run.
    words = accepted_from(texts);
    review_with({' ', key_up, 'm'});
    EXPECT_TRUE(words[0].marked);
    EXPECT_EQ(cells_text(5, 3, 1), mark);
    EXPECT_EQ(screen.cells[5 * 80 + 3].attr, bright);
    EXPECT_EQ(highlight(), 605);
}

class AnyOtherKey : public Review, public ::testing::WithParamInterface<int> {};

TEST_P(AnyOtherKey, MarksTheWordAndMovesOn) {
    accept(numbered_words(3));
    // Words start marked, so the space first takes the mark away and up returns to the word. The
    // mark seen afterwards can then come only from the key under test.
    review_with({' ', key_up, GetParam()});
    EXPECT_TRUE(words[0].marked);
    EXPECT_EQ(cells_text(5, 3, 1), mark);
    EXPECT_EQ(highlight(), 605);
    EXPECT_EQ(tones(), 0);
}

// Home, End, Tab, Ins, Del and the function keys have no movement of their own here; they mark a
// word just as a letter does.
INSTANTIATE_TEST_SUITE_P(Keys, AnyOtherKey,
                         ::testing::Values('x', 'Q', '7', '-', key_tab, key_home, key_end, key_ins, key_del, key_f1,
                                           key_f10));

TEST_F(Review, EqualsUnmarksAndAsteriskMarksEveryWordOnEveryPage) {
    accept(numbered_words(50));
    review_with({key_down, '='});
    for (const AcceptedWord& word : words) EXPECT_FALSE(word.marked) << word.word;
    for (int row = 5; row <= 18; ++row)
        for (int col : {3, 28, 53}) EXPECT_EQ(cells_text(row, col, 1), " ") << row << " " << col;
    EXPECT_EQ(highlight(), 605) << "the position stays";
    script_reset();
    // The words are still unmarked from the run before, so the asterisk has to set them, including
    // the 42 on the page not shown. The eight words of the second page end in row 12.
    review_with({key_pgdn, '*'});
    for (const AcceptedWord& word : words) EXPECT_TRUE(word.marked) << word.word;
    EXPECT_EQ(cells_text(12, 3, 1), mark);
    EXPECT_EQ(highlight(), 505);
}

TEST_F(Review, EnterAndEscEndTheReviewWithTheMarksKept) {
    for (int key : {key_enter, key_esc}) {
        accept(numbered_words(3));
        script_reset();
        script_keys({' ', key});
        // Called directly, because here the review must return by itself. If it asked for a key
        // after Enter or Esc, ScriptExhausted would escape and fail the test.
        review_accepted(words);
        EXPECT_FALSE(words[0].marked);
        EXPECT_TRUE(words[1].marked);
        EXPECT_EQ(script_keys_left(), 0);
    }
}

TEST_F(Review, ALongWordRunsOverTheFreeSpaceOfTheNextColumn) {
    std::string long_word(30, 'l');
    accept({long_word});
    review_with({});
    EXPECT_EQ(cells_text(5, 5, 30), long_word);
    EXPECT_EQ(highlight(), 505);
    // Thirty letters from column 5 end in column 34, so the highlight must cover the part that
    // lies in the second column too.
    EXPECT_EQ(screen.cells[5 * 80 + 34].attr, bright);
}

TEST_F(Review, TheNextColumnsWordStaysWholeOverALongWordWhateverIsHighlighted) {
    std::vector<std::string> given = numbered_words(15);
    given[0] = "a" + std::string(29, 'l'); // still the first in order
    accept(given);
    // An unmarked word has a blank mark cell. That blank must still be drawn over the long word in
    // column 28, which leaves 23 of its letters visible, columns 5 to 27.
    words[14].marked = false;
    review_with({});
    // The word at position 14 and its (empty) mark cell cover the long word.
    EXPECT_EQ(cells_text(5, 5, 23), given[0].substr(0, 23));
    EXPECT_EQ(cells_text(5, 30, 5), given[14]);
    EXPECT_EQ(screen.cells[5 * 80 + 30].attr, normal);
    script_reset();
    // The keys move the highlight off the long word and back, then onto the word in column 30 and
    // back. Both words are thus redrawn in both tones, and neither redraw may damage the shorter
    // one.
    review_with({key_down, key_up, key_right, key_left});
    EXPECT_EQ(cells_text(5, 30, 5), given[14]);
    EXPECT_EQ(screen.cells[5 * 80 + 30].attr, normal);
    EXPECT_EQ(cells_text(5, 5, 23), given[0].substr(0, 23));
    EXPECT_EQ(screen.cells[5 * 80 + 5].attr, bright);
    EXPECT_EQ(screen.cells[5 * 80 + 27].attr, bright);
}

// The word at index 28 opens the third column, with 25 cells from column 55 to the edge. The cells
// lie row after row in one array, so a longer write would run into the start of row 6.
TEST_F(Review, ALongWordInTheLastColumnStopsAtTheRightEdge) {
    std::vector<std::string> given = numbered_words(29);
    given[28] += std::string(40, 'z');
    accept(given);
    review_with({});
    EXPECT_EQ(cells_text(5, 55, 25), given[28].substr(0, 25));
    EXPECT_EQ(cells_text(6, 0, 5), "   \xAF ") << "the next row's mark and word are untouched";
    EXPECT_EQ(cells_text(6, 5, 5), given[1]);
}

TEST_F(Review, CollectingTakesTheWordsAcceptedForTheEntireFileInOrder) {
    UnrecList list;
    add_unrecognized(list, "alpha", true);
    add_unrecognized(list, "beta", false);
    add_unrecognized(list, "gamma", true);
    AcceptedWords collected = collect_accepted_words(list);
    ASSERT_EQ(collected.size(), 2u);
    EXPECT_STREQ(collected[0].word, "alpha");
    EXPECT_STREQ(collected[1].word, "gamma");
    // Compares the addresses, not the letters: the collected words point into the list, which
    // therefore has to outlive them.
    EXPECT_EQ(collected[0].word, list.head->word) << "the text is shared, not copied";
    EXPECT_TRUE(collected[0].marked && collected[1].marked);
}

} // namespace
