// The patterns that say which text holds no words: what they match, each on
// its own and all together, the problems of patterns that do not compile,
// and a matching that runs away.
#include "scan/ignore_patterns.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Compiles lists of patterns and compares the byte ranges that ignored_ranges finds with those
// expected. A range runs from its first byte to one past its last, and the ranges come in
// ascending order, joined where they overlap or touch: "{{x}}" in "a {{x}} b" is {2, 7}. The table
// covers single texts; the tests after it take the same two steps for broken patterns, runaway
// matches, long texts and joined sets. At the end blank_text uses such ranges to overwrite a text.
struct RangesCase {
    const char* name;
    std::vector<std::string> patterns;
    std::string text;
    ByteRanges ranges;
    // GoogleTest finds this function through the argument's type and prints the case's name in
    // place of its raw bytes.
    friend void PrintTo(const RangesCase& c, std::ostream* os) { *os << c.name; }
};

// The plain tests further down carry the same suite name without a clash, since the cases of this
// class run as Cases/IgnoredRanges.
class IgnoredRanges : public ::testing::TestWithParam<RangesCase> {};

TEST_P(IgnoredRanges, AreTheStretchesThePatternsMatch) {
    EXPECT_EQ(ignored_ranges(compile_ignore_patterns(GetParam().patterns), GetParam().text), GetParam().ranges);
}

// Offsets count bytes, not letters: the é takes two, so "café" is {0, 5}. Patterns keep their own
// groups and options though they are matched together: \1 in the second pattern means that
// pattern's first group, a group name may occur in two patterns, and (*CRLF) serves the pattern it
// opens. \K drops what was matched before it, so "key=value" gives {4, 9}.
const RangesCase ranges_cases[] = {
    {"none", {}, "any text", {}},
    {"no_match", {"zzz"}, "any text", {}},
    {"every_match", {"\\{\\{[^}]*\\}\\}"}, "a {{x}} b {{y z}}", {{2, 7}, {10, 17}}},
    {"several_patterns_each_their_own", {"x+", "[0-9]+"}, "axxb 12 x", {{1, 3}, {5, 7}, {8, 9}}},
    {"overlapping_matches_joined", {"abc", "bcd"}, "abcd abcd", {{0, 4}, {5, 9}}},
    {"one_match_inside_another", {"a+", "xaaay"}, "xaaay aa", {{0, 5}, {6, 8}}},
    {"touching_matches_joined", {"ab", "cd"}, "abcd", {{0, 4}}},
    {"a_match_of_nothing_blanks_nothing", {"x*"}, "axxbx", {{1, 3}, {4, 5}}},
    {"lines_start_and_end_at_every_line", {"^#.*$"}, "a\n# one\nb # no\n#two", {{2, 7}, {15, 19}}},
    {"dot_stops_at_a_line_end", {"<!--.*-->"}, "<!-- a\nb -->", {}},
    {"dot_across_lines_when_asked", {"(?s)<!--.*?-->"}, "x <!-- a\nb --> y <!--c-->", {{2, 14}, {17, 25}}},
    {"letters_of_every_language_for_w_and_b", {"\\bcaf\\w\\b"}, "caf\xc3\xa9 cafx caf\xc3\xa9s", {{0, 5}, {6, 10}}},
    {"a_text_that_is_no_utf8",
     {"[a-z]+"},
     "ab\xff\xfe"
     "cd\xc3",
     {{0, 2}, {4, 6}}},
    {"back_references_by_number", {"(\\w)\\1", "(x)y\\1"}, "aa xyx bb", {{0, 2}, {3, 6}, {7, 9}}},
    {"named_groups_of_one_name", {"(?<q>a)b", "(?<q>c)d"}, "ab cd", {{0, 2}, {3, 5}}},
    {"a_verb_at_the_start", {"(*CRLF)^x$", "y"}, "x\r\ny", {{0, 1}, {3, 4}}},
    {"keep_out_moves_the_start", {"key=\\K\\w+"}, "key=value", {{4, 9}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, IgnoredRanges, ::testing::ValuesIn(ranges_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PatternProblem, SaysWhereAndWhyAPatternDoesNotCompile) {
    EXPECT_FALSE(pattern_problem("\\{\\{.*?\\}\\}"));
    EXPECT_FALSE(pattern_problem("(?i)todo\\(\\w+\\)"));
    struct Case {
        const char* pattern;
        std::size_t offset;
        const char* words; // a part of the compiler's words
    };
    // The offset is a place in the pattern: "(abc" fails at 4, its end, where the bracket is still
    // open. Only a part of the message is looked for, so the rest of its wording may change.
    for (const Case& c : {Case{"(abc", 4, "missing closing parenthesis"}, Case{"[a-", 3, "missing terminating ]"},
                          Case{"a{2,1}", 5, "out of order"}, Case{"x**", 2, "quantifier does not follow"},
                          Case{"\\", 1, "\\ at end of pattern"}}) {
        std::optional<PatternProblem> problem = pattern_problem(c.pattern);
        // Fatal, because the lines below read through the optional, which must not be empty.
        ASSERT_TRUE(problem) << c.pattern;
        EXPECT_EQ(problem->offset, c.offset) << c.pattern;
        EXPECT_NE(problem->why.find(c.words), std::string::npos) << c.pattern << ": " << problem->why;
    }
    // One broken pattern makes the whole list throw, although the other compiles.
    EXPECT_THROW(compile_ignore_patterns({"ok", "(bad"}), std::invalid_argument);
}

// Short texts and long ones (which are matched by machine code) alike.
TEST(IgnoredRanges, AMatchingThatRunsAwayIsAFailureNamingThePattern) {
    // The b at the end keeps $ from matching, and 40 letters can be shared out among the repeated
    // groups in 2^39 ways, so the matcher meets its limit. The harmless first pattern shows that
    // the failure names the one at fault.
    IgnorePatterns patterns = compile_ignore_patterns({"x", "(a+)+$"});
    for (std::size_t size : {40, 100'000}) {
        std::string text = std::string(size, 'a') + "b";
        try {
            ignored_ranges(patterns, text);
            ADD_FAILURE() << "the matching ended, " << size;
        } catch (const IgnoreMatchFailure& failure) {
            EXPECT_NE(std::string(failure.what()).find("(a+)+$"), std::string::npos) << failure.what();
        }
    }
}

// A long text finds what a short one finds, the same patterns matched both ways.
TEST(IgnoredRanges, ALongTextIsMatchedAsAShortOne) {
    // The line has 19 bytes and gives {2, 7} and {8, 16}. Repeated past 200,000 bytes it makes
    // 10527 lines, and so 21054 ranges.
    IgnorePatterns patterns = compile_ignore_patterns({"\\{\\{[^}]*\\}\\}", "(?i)todo\\(\\w+\\)"});
    std::string line = "a {{b}} TODO(me) c\n";
    ByteRanges one = ignored_ranges(patterns, line);
    std::string text;
    while (text.size() < 200'000) text += line;
    ByteRanges all = ignored_ranges(patterns, text);
    ASSERT_EQ(all.size(), one.size() * (text.size() / line.size()));
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Range i belongs to line i / 2, as a line has two. For i = 3 the shift is 19, which turns
        // {8, 16} into {27, 35}.
        std::uint64_t shift = (i / one.size()) * line.size();
        EXPECT_EQ(all[i], (ByteRange{one[i % one.size()].from + shift, one[i % one.size()].to + shift})) << i;
    }
}

TEST(IgnorePatterns, JoinedPatternsMatchWhatEitherMatches) {
    // none is left without patterns, the neutral value of joining: on either side it leaves the
    // other's matches as they were.
    IgnorePatterns a = compile_ignore_patterns({"ab"}), b = compile_ignore_patterns({"[0-9]+"}), none;
    EXPECT_EQ(joined_patterns(a, b).sources, (std::vector<std::string>{"ab", "[0-9]+"}));
    EXPECT_EQ(ignored_ranges(joined_patterns(a, b), "ab 12"), (ByteRanges{{0, 2}, {3, 5}}));
    EXPECT_EQ(ignored_ranges(joined_patterns(none, b), "ab 12"), (ByteRanges{{3, 5}}));
    EXPECT_EQ(ignored_ranges(joined_patterns(a, none), "ab 12"), (ByteRanges{{0, 2}}));
    EXPECT_FALSE(has_patterns(joined_patterns(none, none)));
}

TEST(BlankText, BlanksTheRangesOfATextInMemory) {
    std::string text = "see {{teh}} here";
    // The range {4, 11} becomes seven blanks. The length stays the same, so offsets found later
    // still fit the original text.
    blank_text(text, ignored_ranges(compile_ignore_patterns({"\\{\\{\\w+\\}\\}"}), text));
    EXPECT_EQ(text, "see         here");
}

} // namespace
