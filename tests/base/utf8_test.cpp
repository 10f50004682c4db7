/*
 * Checks the decoding of the character at the front of a byte string, the test for a sequence cut
 * short, and the encoding. Each row gives the same bytes to decode_utf8 and is_cut_utf8, so it
 * tells malformed bytes from unfinished ones.
 */
#include "base/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

struct DecodeCase {
    const char* name;
    std::string bytes;
    char32_t code_point;
    std::size_t length; // 0: no well-formed character
    bool cut;           // is_cut_utf8
    friend void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }
};

class DecodeUtf8 : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeUtf8, TakesOnlyWellFormedCharacters) {
    const auto& c = GetParam();
    Utf8Char got = decode_utf8(c.bytes);
    EXPECT_EQ(got.length, c.length);
    // Without a character the code point is left open; the 0 in those rows is not compared.
    if (c.length) {
        EXPECT_EQ(got.code_point, c.code_point);
    }
    EXPECT_EQ(is_cut_utf8(c.bytes), c.cut);
}

// C3 alone may still become a character, so it is cut. ED A0 could only go on to a surrogate, from
// U+D800, so no further byte helps and it is not.
const DecodeCase decode_cases[] = {
    {"ascii", "a", 'a', 1, false},
    {"two_bytes", "\xc3\xa9!", 0xE9, 2, false},
    {"three_bytes", "\xe2\x80\x99", 0x2019, 3, false},
    {"four_bytes", "\xf0\x9f\x98\x80", 0x1F600, 4, false},
    {"last_code_point", "\xf4\x8f\xbf\xbf", 0x10FFFF, 4, false},
    {"overlong_two_bytes", "\xc1\xbf", 0, 0, false},
    {"overlong_three_bytes", "\xe0\x9f\xbf", 0, 0, false},
    {"overlong_four_bytes", "\xf0\x8f\xbf\xbf", 0, 0, false},
    {"surrogate", "\xed\xa0\x80", 0, 0, false},
    {"beyond_the_last_code_point", "\xf4\x90\x80\x80", 0, 0, false},
    {"stray_continuation", "\x80", 0, 0, false},
    {"bad_continuation", "\xe2\x28\xa1", 0, 0, false},
    {"cut_after_the_lead", "\xc3", 0, 0, true},
    {"cut_after_two_of_three", "\xe2\x80", 0, 0, true},
    {"cut_after_three_of_four", "\xf0\x9f\x98", 0, 0, true},
    {"cut_surrogate_is_not_a_beginning", "\xed\xa0", 0, 0, false},
    {"empty", "", 0, 0, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, DecodeUtf8, ::testing::ValuesIn(decode_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AppendUtf8, WritesOneToFourBytes) {
    std::string out;
    // All four go into one string, so each call must append and not overwrite.
    for (char32_t c : {char32_t{'a'}, char32_t{0xE9}, char32_t{0x2019}, char32_t{0x1F600}}) append_utf8(out, c);
    EXPECT_EQ(out, "a\xc3\xa9\xe2\x80\x99\xf0\x9f\x98\x80");
}

} // namespace
