// Plain lists of words read into dictionary keys: what is a word, what is
// passed over, and each line that cannot be one named with its number.
#include "dict/word_list.hpp"

#include <gtest/gtest.h>

namespace {

// The three fields of a WordListProblem, copied into a type that GoogleTest can compare and print.
struct Problem {
    std::size_t line;
    std::string text;
    std::string why;
    friend bool operator==(const Problem&, const Problem&) = default;
    friend void PrintTo(const Problem& p, std::ostream* os) { *os << p.line << ": " << p.text << ": " << p.why; }
};

struct ListCase {
    const char* name;
    std::string text;
    std::vector<std::string> words;
    // Lines count from 1, with blank lines and comments included: in "good\n\n# note\nbad-one\n"
    // the bad line is number 4.
    std::vector<Problem> problems;
    friend void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }
};

class ReadWordList : public ::testing::TestWithParam<ListCase> {};

TEST_P(ReadWordList, GivesTheKeysAndNamesTheLinesThatAreNoWords) {
    WordListReading reading = read_word_list(GetParam().text);
    EXPECT_EQ(reading.words, GetParam().words);
    std::vector<Problem> problems;
    for (const WordListProblem& p : reading.problems) problems.push_back({p.line, p.text, p.why});
    EXPECT_EQ(problems, GetParam().problems);
}

// Must stand above list_cases: objects at namespace scope in one file are constructed in the order
// they are defined, and the cases below copy this string while they are built.
const std::string not_a_letter = " is no letter or apostrophe";

// Some literals are split because a hex escape takes in every hex digit after it: "\x9F" followed
// directly by e would be read as \x9Fe. "James's'" loses its last apostrophe, then the 's, and
// becomes james; "''quoted''" loses one apostrophe at each end and keeps the other. 78 letters and
// a sharp s are 79 characters but 80 letters of key, one too many. Texts with a NUL byte give
// their length, since a std::string made from a bare literal would stop at the NUL.
const ListCase list_cases[] = {
    {"any_order_any_case_repeats_kept", "Tmux\nadduser\nGZIP\ntmux\n", {"tmux", "adduser", "gzip", "tmux"}, {}},
    {"blank_lines_and_comments", "\n   \n# words of the project\n\t# indented too\nword\n", {"word"}, {}},
    {"blanks_around_a_word", "  word \t\n", {"word"}, {}},
    {"cr_lf_line_ends", "one\r\ntwo\r\n", {"one", "two"}, {}},
    {"a_last_line_without_its_end", "one\ntwo", {"one", "two"}, {}},
    {"a_byte_order_mark_before_the_first_word", "\xEF\xBB\xBFone\n", {"one"}, {}},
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

INSTANTIATE_TEST_SUITE_P(Cases, ReadWordList, ::testing::ValuesIn(list_cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
