/*
 * Checks the reading pass from a text to its results: double words, word counts and the sorted
 * distinct words. Most tests go through a fixture that writes the text to a temporary document,
 * reads it into the shared `run` and then compares the fields the pass left there, so a test reads
 * first and looks at `run` afterwards. The last two tests read Python programs by the code rules
 * into a `DocumentWords` of their own, which shows how names in code affect the words of comments
 * and strings. One test compares running times instead of results.
 */
#include "base/stops.hpp"
#include "interactive/run_state.hpp"
#include "scan/document_pass.hpp"
#include "support/console_script.hpp"
#include "support/flow.hpp"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

class DocumentPass : public TempDirTest {
  protected:
    // Runs the reading pass over the text; false when it ended the run.
    bool read(const std::string& text) {
        write_file("doc.txt", text);
        EXPECT_TRUE(in_open(run.doc_stream, (dir / "doc.txt").string(), 65536, ctrl_z));
        // The lambda needs no capture because `run` is global. A status of -1 means the pass
        // returned normally; another value is kept in `ended_status` and makes `read` return
        // false.
        ended_status = status_of([] { read_document(run.doc_stream, run, SkipRules::every_word); });
        return ended_status == -1;
    }

    // Stops at the first empty slot, which is enough while the slots fill from 0 upwards without
    // gaps. An expected list therefore also checks that no further double follows it.
    std::vector<std::string> filled_slots() const {
        std::vector<std::string> slots;
        for (const auto& slot : run.double_words) {
            if (slot.empty()) break;
            slots.push_back(slot);
        }
        return slots;
    }

    std::vector<std::string> distinct_words() const { return {run.ascending.begin(), run.ascending.end()}; }

    int ended_status = -1;
};

// `doubles` is in slot order and holds an entry for each repetition, so "the the the" gives two.
// `total` counts repeats, `unique` counts distinct keys.
struct DoubleCase {
    const char* name;
    const char* text;
    std::vector<std::string> doubles;
    unsigned total;
    unsigned unique;
    // Lets GoogleTest show a case by its name rather than by the bytes of the struct.
    friend void PrintTo(const DoubleCase& c, std::ostream* os) { *os << c.name; }
};

class DoubleWords : public DocumentPass, public ::testing::WithParamInterface<DoubleCase> {};

TEST_P(DoubleWords, AreFoundAndCounted) {
    ASSERT_TRUE(read(GetParam().text));
    EXPECT_EQ(filled_slots(), GetParam().doubles);
    EXPECT_EQ(run.total_words, GetParam().total);
    EXPECT_EQ(run.unique_words, GetParam().unique);
}

const DoubleCase double_cases[] = {
    {"case_is_folded", "The the cat", {"the"}, 3, 2},
    {"across_lines", "see the\nthe dog", {"the"}, 4, 3},
    {"across_punctuation", "the. The end", {"the"}, 3, 2},
    {"three_in_a_row", "the the the", {"the", "the"}, 3, 1},
    {"possessive_cut_first", "dog's dog", {"dog"}, 2, 1},
    {"hyphen_repeat", "re-re", {"re"}, 2, 1},
    {"lone_apostrophes_are_no_words", "a ' a", {"a"}, 2, 1},
    {"no_double", "one two one", {}, 3, 2},
    {"road_of_one_document", "Teh cat sat on the the mat.", {"the"}, 7, 6},
};

// The case name becomes part of the test's name, so it must be unique within its list and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DoubleWords, ::testing::ValuesIn(double_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Words are compared by their keys: accents and typographic apostrophes
// make no other word.
const DoubleCase utf8_double_cases[] = {
    {"accents_fold", "Caf\u00e9 cafe CAF\u00c9", {"cafe", "cafe"}, 3, 1},
    {"sharp_s_is_ss", "Stra\u00dfe strasse", {"strasse"}, 2, 1},
    {"curly_possessive_cut_first", "dog\u2019s dog", {"dog"}, 2, 1},
    {"curly_and_straight_apostrophes_agree", "don\u2019t don't don\u02bct", {"don't", "don't"}, 3, 1},
    {"latin1_bytes_separate", "caf\xe9 caf", {"caf"}, 2, 1},
};

INSTANTIATE_TEST_SUITE_P(Utf8, DoubleWords, ::testing::ValuesIn(utf8_double_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Pair i goes to slot (i - 1) % 99: pair 99 fills slot 98, and pair 100 returns to slot 0 over
// pair 1. Slots 1 to 98 still hold pairs 2 to 99, and slot 99 stays empty. The two letters after
// the "w" are i in base 26, such as "wab" for 1 and "wdw" for 100, so neighbouring pairs differ
// and add no doubles.
TEST_F(DocumentPass, TheRingHolds99DoubleWordsAndOverwritesTheOldest) {
    std::string text;
    for (int i = 1; i <= 100; ++i) {
        std::string word = "w" + std::string(1, char('a' + i / 26 % 26)) + std::string(1, char('a' + i % 26));
        text += word + " " + word + " ";
    }
    ASSERT_TRUE(read(text));
    auto word_of = [](int i) {
        return "w" + std::string(1, char('a' + i / 26 % 26)) + std::string(1, char('a' + i % 26));
    };
    EXPECT_EQ(run.double_words[0], word_of(100));
    for (int slot = 1; slot <= 98; ++slot) EXPECT_EQ(run.double_words[slot], word_of(slot + 1)) << slot;
    EXPECT_TRUE(run.double_words[99].empty());
}

TEST_F(DocumentPass, TheDistinctWordsAreEachWordOnceInOrder) {
    ASSERT_TRUE(read("pear apple Pear fig apple banana fig"));
    EXPECT_EQ(distinct_words(), (std::vector<std::string>{"apple", "banana", "fig", "pear"}));
    EXPECT_EQ(run.total_words, 7u);
    EXPECT_EQ(run.unique_words, 4u);
}

// Six words give five keys, because both spellings of école fold to one. A folded letter may
// become two, as æ becomes "ae", and the possessive ending is cut from the last name.
TEST_F(DocumentPass, TheDistinctWordsAreKeys) {
    ASSERT_TRUE(read("\u00c9cole na\u00efve \u0141\u00f3d\u017a Zo\u00eb\u2019s \u00e6on \u00e9cole"));
    EXPECT_EQ(distinct_words(), (std::vector<std::string>{"aeon", "ecole", "lodz", "naive", "zoe"}));
}

// The pass computes and draws nothing: the run decides what a document
// without words means, and the batch modes have no screen.
TEST_F(DocumentPass, ADocumentWithoutWordsIsReadToItsEndAndNothingIsDrawn) {
    reset_screen();
    ScreenModel before = screen;
    EXPECT_TRUE(read("123 -- 456 ' ''\n"));
    EXPECT_EQ(run.total_words, 0u);
    EXPECT_TRUE(run.ascending.empty());
    EXPECT_EQ(std::memcmp(screen.cells.data(), before.cells.data(), sizeof(Cell) * screen.cells.size()), 0);
    ASSERT_TRUE(read("word"));
    EXPECT_EQ(run.total_words, 1u);
    EXPECT_EQ(std::memcmp(screen.cells.data(), before.cells.data(), sizeof(Cell) * screen.cells.size()), 0);
}

// Writes i as four base-26 digits, lowest first, then reverses them so that alphabetical order is
// numeric order: 27 gives "bbaa", then "aabb". Four letters tell 456976 numbers apart, more than
// the 200000 used below; from there on words would repeat.
std::string numbered_word(int i) {
    std::string word;
    for (int k = 0; k < 4; ++k) {
        word += char('a' + i % 26);
        i /= 26;
    }
    std::reverse(word.begin(), word.end());
    return word;
}

// Words that first appear in sorted order cost no more than shuffled ones.
TEST_F(DocumentPass, AscendingWordsReadAsFastAsShuffledOnes) {
    constexpr int count = 200000;
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    // The text is built and the earlier results are dropped before the clock starts. The time does
    // include writing and opening the document, which costs both orders about the same since their
    // texts have equal length.
    auto time_reading = [&](const std::vector<int>& sequence) {
        std::string text;
        for (int i : sequence) text += numbered_word(i) + " ";
        reset_run_state();
        auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(read(text));
        auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(run.unique_words, unsigned(count));
        return std::chrono::duration<double>(took).count();
    };
    double ascending = time_reading(order);
    // These are copies as strings, so they remain valid when the second reading resets `run`.
    auto words = distinct_words();
    EXPECT_TRUE(std::is_sorted(words.begin(), words.end()));
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    double shuffled = time_reading(order);
    EXPECT_EQ(distinct_words(), words) << "the order of first appearance changes nothing";
    // The factor of three and the extra 0.05 seconds leave room for timing noise; only a much
    // slower ascending reading fails.
    EXPECT_LT(ascending, shuffled * 3 + 0.05);
}

} // namespace

namespace {

// By the code rules the reading pass collects the words of the code's
// identifiers, and leaves a word of a comment or string that is among them
// out of the distinct words (it is counted all the same).
TEST_F(DocumentPass, TheCodesNamesAreLeftOutOfTheWordsOfItsTexts) {
    write_file("wrap.py", "# wrap text to tabsize; see getElementById, teh\n"
                          "def wrap(tabSize, zorbly_count):\n    return \"teh zorbly tabsize\"\n");
    InFile doc;
    ASSERT_TRUE(in_open(doc, (dir / "wrap.py").string(), 65536, ctrl_z));
    DocumentWords words;
    read_document(doc, words, SkipRules::code(Language::python));
    in_close(doc);
    std::vector<std::string> ascending(words.ascending.begin(), words.ascending.end());
    EXPECT_EQ(ascending, (std::vector<std::string>{"element", "get", "see", "teh", "text", "to"}));
    // "tabsize" is left out because `tabSize` yields its whole folded name besides "tab" and
    // "size". "zorbly" is left out as a part of `zorbly_count`.
    EXPECT_EQ(words.left_out, (std::vector<std::string>{"tabsize", "wrap", "zorbly"}));
    std::vector<std::string> identifiers(words.identifiers.begin(), words.identifiers.end());
    EXPECT_EQ(identifiers,
              (std::vector<std::string>{"count", "def", "return", "size", "tab", "tabsize", "wrap", "zorbly"}));
    // Repeats and left-out words count here: six plain words in the comment, "get" and "element"
    // from the name in it, and three in the string. Of the nine distinct ones, three are left out,
    // so `unique_words` is 6.
    EXPECT_EQ(words.total_words, 11u);
    EXPECT_EQ(words.unique_words, 6u);
}

} // namespace

namespace {

// A double word stands within a program's text, or across texts with only
// blanks and line ends between them (consecutive line comments); code
// between two texts parts their words.
TEST_F(DocumentPass, DoubleWordsOfAProgramAreNotPartedOnlyByCode) {
    // The code `x = 1` and `y` parts the first three "cat"s. The fourth follows the third across a
    // line end only, and the string's "cat" follows the fourth likewise, which gives two doubles.
    // The `+` parts the two "and"s, so slot 3 stays empty.
    write_file("a.py", "# the the cat\nx = 1  # cat\ny # cat\n# cat\n\"cat and\" + \"and cat\"\n");
    InFile doc;
    ASSERT_TRUE(in_open(doc, (dir / "a.py").string(), 65536, ctrl_z));
    DocumentWords words;
    read_document(doc, words, SkipRules::code(Language::python));
    in_close(doc);
    EXPECT_EQ(words.double_words[0], "the");
    EXPECT_EQ(words.double_words[1], "cat");
    EXPECT_EQ(words.double_words[2], "cat");
    EXPECT_EQ(words.double_words[3], "");
}

} // namespace
