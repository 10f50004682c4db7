// Plain lists of words read into dictionary keys: what is a word, what is
// passed over, and each line that cannot be one named with its number.
#include "dict/word_list.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Carries the line, text and why of a WordListProblem so that two lists of problems compare with
// one == and print readably on failure. The cut flag is not carried, so the rows of list_cases
// leave it unchecked.
struct Problem {
    std::size_t line;
    std::string text;
    std::string why;
    friend bool operator==(const Problem&, const Problem&) = default;
    friend void PrintTo(const Problem& p, std::ostream* os) { *os << p.line << ": " << p.text << ": " << p.why; }
};

// Words stand in the order of the list, repeats included. PrintTo gives only the name, which keeps
// GoogleTest from dumping the raw bytes of a row into its output.
struct ListCase {
    const char* name;
    std::string text;
    std::vector<std::string> words;
    std::vector<Problem> problems;
    friend void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }
};

// Two tests run on this suite, so a row added to list_cases is read both whole and in pieces.
class ReadWordList : public ::testing::TestWithParam<ListCase> {};

TEST_P(ReadWordList, GivesTheKeysAndNamesTheLinesThatAreNoWords) {
    WordListReading reading = read_word_list(GetParam().text);
    EXPECT_EQ(reading.words, GetParam().words);
    std::vector<Problem> problems;
    for (const WordListProblem& p : reading.problems) problems.push_back({p.line, p.text, p.why});
    EXPECT_EQ(problems, GetParam().problems);
}

// The tail of the reason for a character that cannot stand in a word. The character goes before it
// in quotes, with all the bytes of its UTF-8 sequence, or as a lone byte where there is no such
// sequence. It must stay above both case tables, since they append it while they are initialised.
const std::string not_a_letter = " is no letter or apostrophe";

// Some literals are split because a hex escape swallows every hex digit after it: "\x9F" followed
// directly by "e" would be one escape. The row with a NUL gives its lengths (5, 4 and 3 bytes), as
// a string built from a plain literal would end at the NUL.
const ListCase list_cases[] = {
    {"any_order_any_case_repeats_kept", "Tmux\nadduser\nGZIP\ntmux\n", {"tmux", "adduser", "gzip", "tmux"}, {}},
    {"blank_lines_and_comments", "\n   \n# words of the project\n\t# indented too\nword\n", {"word"}, {}},
    {"blanks_around_a_word", "  word \t\n", {"word"}, {}},
    {"cr_lf_line_ends", "one\r\ntwo\r\n", {"one", "two"}, {}},
    {"a_last_line_without_its_end", "one\ntwo", {"one", "two"}, {}},
    {"a_byte_order_mark_before_the_first_word", "\xEF\xBB\xBFone\n", {"one"}, {}},
    // Only at the very start of the list is it a mark.
    {"a_byte_order_mark_after_a_blank",
     "\r\xEF\xBB\xBF\r\n",
     {},
     {{1, "\xEF\xBB\xBF", "\"\xEF\xBB\xBF\"" + not_a_letter}}},
    {"a_byte_order_mark_cut_short", "\xEF\xBBone\n", {}, {{1, "\xEF\xBBone", "\"\xEF\xBB\"" + not_a_letter}}},
    {"nothing_at_all", "", {}, {}},
    {"latin_letters_folded",
     "Caf\xC3\xA9\nStra\xC3\x9F"
     "e\n\xC3\x86sir\n",
     {"cafe", "strasse", "aesir"},
     {}},
    {"typographic_apostrophes",
     "wouldn\xE2\x80\x99t\nma\xCA\xBC"
     "am\n",
     {"wouldn't", "ma'am"},
     {}},
    {"apostrophes_inside_kept", "rock'n'roll\no'clock\n", {"rock'n'roll", "o'clock"}, {}},
    // The scanner drops one apostrophe at each end, then a final 's.
    {"apostrophes_at_the_ends_dropped", "'tis\ndogs'\n''quoted''\n", {"tis", "dogs", "'quoted'"}, {}},
    {"possessive_cut", "John's\nJOHN'S\nJames's'\n", {"john", "john", "james"}, {}},
    {"the_longest_key", std::string(79, 'a') + "\n", {std::string(79, 'a')}, {}},
    {"a_hyphen", "well-known\n", {}, {{1, "well-known", "\"-\"" + not_a_letter}}},
    {"two_words", "New York\n", {}, {{1, "New York", "it is more than one word"}}},
    {"a_digit", "utf8\n", {}, {{1, "utf8", "\"8\"" + not_a_letter}}},
    {"a_dot", "example.com\n", {}, {{1, "example.com", "\".\"" + not_a_letter}}},
    {"a_hash_after_a_letter", "c#\n", {}, {{1, "c#", "\"#\"" + not_a_letter}}},
    {"a_sign_among_the_latin_letters",
     "a\xC3\x97"
     "b\n",
     {},
     {{1,
       "a\xC3\x97"
       "b",
       "\"\xC3\x97\"" + not_a_letter}}},
    {"a_latin_1_byte", "caf\xE9\n", {}, {{1, "caf\xE9", "\"\xE9\"" + not_a_letter}}},
    {"a_greek_letter", "\xCE\xB1lpha\n", {}, {{1, "\xCE\xB1lpha", "\"\xCE\xB1\"" + not_a_letter}}},
    {"apostrophes_alone", "'''\n", {}, {{1, "'''", "it has no letter"}}},
    {"a_possessive_alone", "'s\n", {"s"}, {}},
    {"too_long", std::string(80, 'a') + "\n", {}, {{1, std::string(80, 'a'), "it is longer than 79 characters"}}},
    // The limit counts the key: sz is two letters of it.
    {"too_long_once_folded",
     std::string(78, 'a') + "\xC3\x9F\n",
     {},
     {{1, std::string(78, 'a') + "\xC3\x9F", "it is longer than 79 characters"}}},
    {"every_bad_line_named_by_its_number",
     "good\n\n# note\nbad-one\nfine\nbad two\n",
     {"good", "fine"},
     {{4, "bad-one", "\"-\"" + not_a_letter}, {6, "bad two", "it is more than one word"}}},
    {"a_nul_byte",
     std::string("nu\0l\n", 5),
     {},
     {{1, std::string("nu\0l", 4), std::string("\"\0\"", 3) + not_a_letter}}},
};

// The names become test names, so each must be unique and hold only letters, digits and
// underscores. This also instantiates the test in pieces that is defined further down.
INSTANTIATE_TEST_SUITE_P(Cases, ReadWordList, ::testing::ValuesIn(list_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The same list given a byte at a time, in pieces of odd sizes, or whole
// gives the same reading.
TEST_P(ReadWordList, GivesTheSameReadingInPieces) {
    // Pieces of one byte part every CR from its LF and every UTF-8 sequence in the middle, so the
    // reader has to carry its state from call to call.
    for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{7}}) {
        WordListReader reader;
        std::string_view text = GetParam().text;
        for (std::size_t at = 0; at < text.size(); at += piece) feed_word_list(reader, text.substr(at, piece));
        // Only this call tells the reader that the text is over: in "one\ntwo" no line end
        // completes "two". For an empty text it is the only call made.
        end_word_list(reader);
        WordListReading whole = read_word_list(text);
        EXPECT_EQ(reader.reading.words, whole.words) << piece;
        // Stops here on a difference, because the loop below indexes both lists by the size of
        // one.
        ASSERT_EQ(reader.reading.problems.size(), whole.problems.size()) << piece;
        for (std::size_t i = 0; i < whole.problems.size(); ++i) {
            EXPECT_EQ(reader.reading.problems[i].line, whole.problems[i].line);
            EXPECT_EQ(reader.reading.problems[i].text, whole.problems[i].text);
            EXPECT_EQ(reader.reading.problems[i].why, whole.problems[i].why);
        }
    }
}

// However long a line is, a problem shows its first 80 characters and says
// what is wrong with the whole line; what the reader keeps of a line stays
// bounded while it reads on.
struct LongLineCase {
    const char* name;
    std::string line;
    std::vector<std::string> words;
    // Empty also tells the test to expect no problem at all.
    std::string shown; // the problem's text, when the line is no word
    // True when the text shown is only the start of the line, as with 80 of 81 letters.
    bool cut;
    std::string why;
    friend void PrintTo(const LongLineCase& c, std::ostream* os) { *os << c.name; }
};

class LongLine : public ::testing::TestWithParam<LongLineCase> {};

TEST_P(LongLine, IsJudgedWholeAndShownInPart) {
    const LongLineCase& c = GetParam();
    WordListReader reader;
    std::string text = "first\n" + c.line + "\nlast\n";
    std::size_t most_kept = 0;
    for (std::size_t at = 0; at < text.size(); at += 65536) {
        feed_word_list(reader, std::string_view(text).substr(at, 65536));
        // Taken after each piece, and as capacity rather than size, so that memory still held by
        // an emptied buffer counts too.
        most_kept = std::max(most_kept, reader.kept.capacity() + reader.blanks.capacity());
    }
    end_word_list(reader);
    // The bound is below one piece of 65536 bytes, so keeping even a single full piece would fail.
    // The rows of a megabyte and more are the ones that prove it; a line of 10001 bytes would fit.
    EXPECT_LT(most_kept, 20000u) << "the reader held the line";
    std::vector<std::string> words = {"first"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    words.push_back("last");
    EXPECT_EQ(reader.reading.words, words);
    if (c.shown.empty()) {
        EXPECT_TRUE(reader.reading.problems.empty());
        return;
    }
    ASSERT_EQ(reader.reading.problems.size(), 1u);
    const WordListProblem& problem = reader.reading.problems[0];
    EXPECT_EQ(problem.line, 2u);
    EXPECT_EQ(problem.text, c.shown);
    EXPECT_EQ(problem.cut, c.cut);
    EXPECT_EQ(problem.why, c.why);
}

// Two bytes but one character, so counting bytes instead of characters would show 40 of them
// rather than 80.
const std::string e_acute = "\xC3\xA9";

std::string repeated(const std::string& piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

// The reason is the one met first along the line: "digits" fails at its first character, while
// "a_digit_far_along" is too long well before its 7. In "two_words_far_apart" the 6 letters and 74
// blanks fill the 80 characters shown, so "qux" is judged but not seen.
const LongLineCase long_line_cases[] = {
    {"letters", std::string(3 << 20, 'x'), {}, std::string(80, 'x'), true, "it is longer than 79 characters"},
    {"eighty_one_letters", std::string(81, 'x'), {}, std::string(80, 'x'), true, "it is longer than 79 characters"},
    {"latin_letters_counted_as_characters",
     repeated(e_acute, 1 << 20),
     {},
     repeated(e_acute, 80),
     true,
     "it is longer than 79 characters"},
    {"digits", std::string(1 << 20, '7'), {}, std::string(80, '7'), true, "\"7\"" + not_a_letter},
    {"a_digit_far_along",
     std::string(10000, 'x') + "7",
     {},
     std::string(80, 'x'),
     true,
     "it is longer than 79 characters"},
    {"a_word_among_blanks",
     std::string(1 << 20, ' ') + "zorbly" + std::string(1 << 20, '\t'),
     {"zorbly"},
     "",
     false,
     ""},
    {"two_words_far_apart",
     "zorbly" + std::string(1 << 20, ' ') + "qux",
     {},
     "zorbly" + std::string(74, ' '),
     true,
     "it is more than one word"},
    {"a_long_comment", "# " + std::string(1 << 20, 'x'), {}, "", false, ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, LongLine, ::testing::ValuesIn(long_line_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the first problems are kept; every one is counted.
TEST(WordListProblems, TheFirstTwentyAreKeptAndAllCounted) {
    std::string text;
    for (int i = 0; i < 1000; ++i) text += "bad" + std::to_string(i) + "\ngood\n";
    WordListReading reading = read_word_list(text);
    EXPECT_EQ(reading.problem_count, 1000u);
    ASSERT_EQ(reading.problems.size(), problems_kept);
    EXPECT_EQ(reading.problems.back().line, 39u);
    EXPECT_EQ(reading.problems.back().text, "bad19");
    // The limit on problems does not touch the words: those after the twentieth bad line are still
    // read.
    EXPECT_EQ(reading.words.size(), 1000u);
    // A limit above the number of problems keeps them all.
    EXPECT_EQ(read_word_list(text, 5000).problems.size(), 1000u);
}

} // namespace
