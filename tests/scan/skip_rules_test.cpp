// The skip rules as functions of the bytes ahead: what each rule takes for a
// token that is no words, and the near misses that stay prose.
#include "scan/skip_rules.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TokenCase {
    const char* name;
    std::string ahead;   // from the token's first byte
    std::size_t skipped; // the bytes skipped: the token's length, or 0
    friend void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.name; }
};

class SkippedTokenBytes : public ::testing::TestWithParam<TokenCase> {};

TEST_P(SkippedTokenBytes, AreTheWholeTokenOrNone) {
    const TokenCase& c = GetParam();
    EXPECT_EQ(skipped_token_bytes(c.ahead), c.skipped);
    // Nothing after the token's end changes the judgement.
    std::size_t length = token_length(c.ahead);
    EXPECT_EQ(skipped_token_bytes(c.ahead.substr(0, length)), c.skipped);
    EXPECT_TRUE(c.skipped == 0 || c.skipped == length);
}

const TokenCase token_cases[] = {
    {"url", "https://example.com/a?b=c teh", 25},
    {"url_to_a_closing_bracket", "http://x.org/a) teh", 14},
    {"file_url", "file:///etc/qzx", 15},
    {"no_scheme_before_the_slashes", "1://x", 0},
    {"www_name", "www.qzx.org, teh", 12},
    {"www_alone_is_a_word", "www teh", 0},
    {"mail_address", "bob@qzx.org.", 12},
    {"an_at_sign_first_is_a_tag_or_handle", "@param teh", 6},
    {"an_at_sign_alone", "@ teh", 0},
    {"an_at_sign_last_is_no_address", "qzx@ teh", 0},
    {"host_name_with_its_full_stop", "ftp.gnu.org. teh", 12},
    {"a_name_in_mixed_case", "WheelDownPane teh", 13},
    {"mixed_case_with_a_small_letter_first", "iPhone, teh", 7},
    {"mixed_case_with_its_possessive", "JavaScript's teh", 12},
    {"mixed_case_ending_a_sentence", "OpenSSH. teh", 8},
    {"mixed_case_in_quotes", "'getElementById' teh", 16},
    {"a_capital_first_is_prose", "Receive teh", 0},
    {"all_capitals_is_prose", "RECEIVE teh", 0},
    {"two_capitals_first_is_prose", "THe teh", 0},
    {"a_capital_after_an_apostrophe_is_prose", "O'Brien teh", 0},
    {"mixed_case_after_a_hyphen_is_two_words", "well-Known teh", 0},
    {"host_name_of_many_labels", "a.b-c.qzx.co.uk", 15},
    {"host_name_and_port", "qzx.example.org:8080/x", 22},
    {"a_word_after_the_dot_is_no_domain", "end.The", 0},
    {"no_domain_of_one_letter", "e.g.", 0},
    {"a_capital_domain_is_no_domain", "end.It", 0},
    {"a_small_domain_after_a_word", "end.it", 6},
    {"a_hyphen_cannot_end_a_label", "qzx-.com", 0},
    {"an_empty_label", "qzx..com", 0},
    {"absolute_path", "/usr/share/doc/qzx.", 19},
    {"relative_path", "./configure", 11},
    {"parent_path", "../qzx", 6},
    {"home_path", "~/notes", 7},
    {"file_path_with_an_extension", "src/qzx.cpp,", 12},
    {"a_slash_between_words_is_prose", "and/or", 0},
    {"an_extension_in_capitals_is_prose", "either/or.Then", 0},
    {"letter_then_digit", "utf8", 4},
    {"digit_then_letter", "3rd", 3},
    {"underscore_inside", "LEXTRON_DIR", 11},
    {"underscores_around_emphasis", "__init__", 0},
    {"letters_hyphen_number", "UTF-8", 5},
    {"number_hyphen_letters", "10-year-old", 0},
    {"hexadecimal_number", "0xdeadbeef", 10},
    {"digits_only", "1990,", 0},
    {"a_plain_word", "hello,", 0},
    {"a_quoted_word", "\u201chello\u201d", 0},
    {"a_quoted_url", "\u201chttps://qzx.org\u201d", 21},
    {"quoted_in_apostrophes", "'utf8'", 6},
    {"ends_at_a_delimiter", "utf8(x)", 4},
    {"an_option", "-cftuvSUX teh", 9},
    {"a_long_option", "--every-word,", 13},
    {"a_dash_and_a_space_is_prose", "- teh", 0},
    {"a_negative_number", "-5 teh", 0},
    {"a_hyphenated_word_is_prose", "well-known teh", 0},
    {"a_variable", "$TMPDIR/qzx", 11},
    {"a_variable_before_a_comma", "$HOME, teh", 6},
    {"a_sum_of_money", "$5 teh", 0},
    {"an_escape", "\\fBqzx\\fR teh", 9},
    {"a_hidden_file", ".hgignore.", 10},
    {"an_ellipsis_is_prose", "...and teh", 0},
    {"a_file_name", "robots.txt,", 11},
    {"a_build_file", "configure.in", 12},
    {"a_manual_page", "ls.1", 4},
    {"an_abbreviation_is_prose", "i.e.", 0},
    {"a_capital_extension_is_prose", "end.In", 0},
    {"an_unknown_extension_is_prose", "end.qzx", 0},
    {"a_setting", "CC=gcc teh", 6},
    {"an_equals_between_spaces_is_prose", "= teh", 0},
    {"empty", "", 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, SkippedTokenBytes, ::testing::ValuesIn(token_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TokenCore, LosesThePunctuationAroundAWord) {
    EXPECT_EQ(token_core("'(x"), "(x");
    EXPECT_EQ(token_core("*emphasis*,"), "emphasis");
    EXPECT_EQ(token_core("--option"), "option");
    EXPECT_EQ(token_core("\u00abmot\u00bb"), "mot");
    EXPECT_EQ(token_core("./configure."), "./configure");
    EXPECT_EQ(token_core("~/notes"), "~/notes");
    EXPECT_EQ(token_core("'''"), "");
}

TEST(TopLevelDomain, IsOneOfTheListInSmallLetters) {
    for (const char* name : {"com", "org", "net", "io", "uk", "de", "museum", "xn--p1ai"})
        EXPECT_EQ(is_top_level_domain(name), std::string(name) != "xn--p1ai") << name;
    for (const char* name : {"the", "txt", "COM", "", "c"}) EXPECT_FALSE(is_top_level_domain(name)) << name;
}

} // namespace
