// The skip rules as functions of the bytes ahead: what each rule takes for a
// token that is no words, and the near misses that stay prose.
#include "scan/skip_rules.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks how many bytes are skipped at the start of a text because the token there is no prose:
// the token's whole length, or 0 when its words are to be read. skipped_token_bytes is tried under
// its default rules, then with a SlipCheck that tells slips of the keyboard from names, then under
// the rules for comments and strings in code. The remaining tests cover is_code_string, which
// judges a whole string literal, token_core, which strips punctuation, and the list of top-level
// domains.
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
    // token_length says where the token ends. The same text cut off there must give the same
    // answer, so a rule may not depend on what comes after the blank or delimiter.
    EXPECT_EQ(skipped_token_bytes(c.ahead.substr(0, length)), c.skipped);
    // Skipping a part of a token would leave its tail to be read as a word.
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
    {"mixed_case_with_capitals_last", "macOS teh", 5},
    {"a_one_letter_prefix_before_capitals", "eBay teh", 4},
    // The shapes of a slip of the keyboard stay words to check.
    {"caps_lock_on", "tHE teh", 0},
    {"caps_lock_on_over_a_long_word", "iNTERNATIONAL teh", 0},
    {"shift_held_too_long", "recIeve teh", 0},
    {"a_slip_with_its_possessive", "recIeve's teh", 0},
    {"two_capitals_inside_are_a_name", "getElementById teh", 14},
    {"a_capital_then_capitals_inside_is_a_name", "OpenSSH teh", 7},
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
    {"a_small_domain_after_a_word", "end.io", 6},
    // A word, a full stop and a domain that is a common word, then a blank:
    // a sentence that lost its space.
    {"a_word_domain_is_a_missing_space", "tommorow.it was", 0},
    {"a_missing_space_before_in", "untill.in teh", 0},
    {"a_missing_space_before_is", "packge.is", 0},
    {"a_missing_space_before_am", "finaly.am teh", 0},
    {"a_missing_space_before_so", "yesterady.so teh", 0},
    {"a_word_domain_of_three_labels_is_a_host", "qzx.example.it teh", 14},
    {"a_word_domain_with_a_path_is_a_host", "example.it/qzx teh", 14},
    {"a_word_domain_then_a_full_stop_is_a_host", "example.it. teh", 11},
    {"a_word_domain_after_digits_is_a_host", "qzx2.it teh", 7},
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
    {"a_build_file", "configure.ac", 12},
    {"a_build_file_named_like_a_missing_space_is_prose", "configure.in", 0},
    {"a_manual_page", "ls.1", 4},
    {"an_abbreviation_is_prose", "i.e.", 0},
    {"a_capital_extension_is_prose", "end.In", 0},
    {"an_unknown_extension_is_prose", "end.qzx", 0},
    {"a_setting", "CC=gcc teh", 6},
    {"an_equals_between_spaces_is_prose", "= teh", 0},
    {"empty", "", 0},
};

// The case's name becomes the end of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SkippedTokenBytes, ::testing::ValuesIn(token_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// With the dictionaries' check of slips named, a word of a slip's shape is a
// word only when its small letters are a word or one edit from one.
struct SlipCase {
    const char* token;
    std::size_t skipped;
};

TEST(SkippedTokenBytes, ASlipsShapeIsANameUnlessTheCheckKnowsItsWord) {
    // Static because the lambda below captures nothing, and a static variable can be used without
    // a capture.
    static const std::string known[] = {"receive", "the", "international", "mans"};
    // The callback is given the word in small letters: for "recIeve" the key is "recieve".
    const SlipCheck slips{[](const SlipCheck&, std::string_view key) {
                              // The words themselves, and recieve as the slip of receive.
                              for (const std::string& word : known)
                                  if (key == word) return true;
                              // One misspelling stands in for a real search for words one edit
                              // away.
                              return key == "recieve";
                          },
                          nullptr, 1};
    // "tHE" gives "the", which is known, so it stays a word to check. "barBaz" gives "barbaz",
    // which is neither known nor the slip, so it is a name and all 6 bytes are skipped.
    // "WheelDownPane" has several capitals inside and is a name with or without the check.
    for (SlipCase c :
         {SlipCase{"recIeve", 0}, SlipCase{"barBaz", 6}, SlipCase{"tHE", 0}, SlipCase{"eBPF", 4},
          SlipCase{"iNTERNATIONAL", 0}, SlipCase{"getName", 7}, SlipCase{"WheelDownPane", 13}, SlipCase{"iPhone", 6}}) {
        EXPECT_EQ(skipped_token_bytes(c.token, nullptr, TokenRules::prose, &slips), c.skipped) << c.token;
        // Without a check every word of a slip's shape is checked.
        bool slip_shape = c.skipped == 0 || std::string_view(c.token) == "barBaz";
        // Picks the tokens that stayed words and "barBaz", the one whose answer changes: 6 with
        // the check, 0 without it. The string_view is needed because == on two char pointers would
        // compare addresses and not letters.
        if (slip_shape) {
            EXPECT_EQ(skipped_token_bytes(c.token), 0u) << c.token;
        }
    }
}

// In the comments and strings of a program a name is split into its words
// rather than skipped, and data is skipped.
const TokenCase code_text_cases[] = {
    {"a_name_in_mixed_case_is_split", "getElementById teh", 0},
    {"letters_glued_to_digits_are_split", "parseURL2 teh", 0},
    {"letters_glued_to_underscores_are_split", "max_line_length teh", 0},
    {"a_url_is_skipped", "https://qzx.org/a teh", 17},
    {"a_path_is_skipped", "/usr/share/qzx teh", 14},
    {"an_option_is_skipped", "--qzx-flag teh", 10},
    {"a_hash", "3f2a9c0d1e7b teh", 12},
    {"a_uuid", "123e4567-e89b-12d3-a456-426614174000 teh", 36},
    {"base64", "aGVsbG8gd29ybGQgaGVsbG8gd29ybGQ= teh", 32},
    {"hex_letters_without_a_digit_are_a_word", "deadbeefcafe teh", 0},
    {"a_short_hex_run_is_split", "a1b2c3 teh", 0},
    {"a_long_name_is_no_base64", "getElementByIdForTheWin2 teh", 0},
};

// A class of its own lets the same kind of case run under other rules.
class CodeTextTokens : public ::testing::TestWithParam<TokenCase> {};

TEST_P(CodeTextTokens, SkipDataAndSplitNames) {
    // The same token can get another answer here: "getElementById" is skipped in prose as 14
    // bytes, but gives 0 in code, so that its parts are read as words. Length and digits decide
    // what is data: "3f2a9c0d1e7b" is skipped as a hash, while "a1b2c3" is too short and
    // "deadbeefcafe" has no digit.
    EXPECT_EQ(skipped_token_bytes(GetParam().ahead, nullptr, TokenRules::code_text), GetParam().skipped);
}

INSTANTIATE_TEST_SUITE_P(Cases, CodeTextTokens, ::testing::ValuesIn(code_text_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A string literal whose content is code or data is skipped whole.
struct StringCase {
    // The content without the quotes around it.
    const char* content;
    bool code;
};

TEST(IsCodeString, OneTokenPatternsAndNoLettersAreCodeAndSentencesText) {
    // One word in small letters counts as code even when misspelt, as "recieve" does, since it may
    // be a key or an identifier. "Cancel", with its capital, is text for a reader, and so are
    // "Error:" and "Helo!". Several words are text unless they look like a pattern: "[a-z]+ qzx$"
    // is code, but the lone $ in "Price in $ and cents" does not make it so. Content with no
    // letters, the empty one included, has nothing to check and counts as code.
    for (StringCase c : {StringCase{"utf-8", true},
                         StringCase{"max_line_length", true},
                         StringCase{"recieve", true},
                         StringCase{"application/json", true},
                         StringCase{"%d", true},
                         StringCase{"", true},
                         StringCase{"  ", true},
                         StringCase{"12:30", true},
                         StringCase{"^foo", true},
                         StringCase{"[a-z]+ qzx$", true},
                         StringCase{"\\d+ items", true},
                         StringCase{"(?P<name> qzx)", true},
                         StringCase{"GET", true},
                         StringCase{"Cancel", false},
                         StringCase{"Error:", false},
                         StringCase{"Helo!", false},
                         StringCase{"Helo world", false},
                         StringCase{"Cannot opne the file %s\n", false},
                         StringCase{"Price in $ and cents", false},
                         StringCase{"Ok", true}})
        EXPECT_EQ(is_code_string(c.content), c.code) << c.content;
}

TEST(TokenCore, LosesThePunctuationAroundAWord) {
    // The apostrophe goes but the bracket stays, so not every mark is stripped from the front.
    EXPECT_EQ(token_core("'(x"), "(x");
    EXPECT_EQ(token_core("*emphasis*,"), "emphasis");
    EXPECT_EQ(token_core("--option"), "option");
    // These quotation marks take two bytes each in UTF-8 and have to go whole, as half of one
    // would leave broken text around the word.
    EXPECT_EQ(token_core("\u00abmot\u00bb"), "mot");
    // The full stop at the end is punctuation, but the dot at the start belongs to the path and is
    // kept.
    EXPECT_EQ(token_core("./configure."), "./configure");
    EXPECT_EQ(token_core("~/notes"), "~/notes");
    // A token of nothing but marks has an empty core, which a caller must be ready for.
    EXPECT_EQ(token_core("'''"), "");
}

TEST(TopLevelDomain, IsOneOfTheListInSmallLetters) {
    // The last name is the odd one out: the comparison expects true for the others and false for
    // "xn--p1ai", an encoded name that is not in the list.
    for (const char* name : {"com", "org", "net", "io", "uk", "de", "museum", "xn--p1ai"})
        EXPECT_EQ(is_top_level_domain(name), std::string(name) != "xn--p1ai") << name;
    // The letters are compared as they are, so "COM" is not found. "txt" is refused as well,
    // though a file name puts it in the same place.
    for (const char* name : {"the", "txt", "COM", "", "c"}) EXPECT_FALSE(is_top_level_domain(name)) << name;
}

} // namespace
