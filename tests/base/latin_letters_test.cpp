/*
 * Checks the table of Latin letters and the functions over it at three levels: single code points,
 * the character at the front of a UTF-8 string, and whole texts. The expected values stand in rows
 * of a struct; a TEST_P body reads one row through GetParam, and the instantiation names the test
 * after it. Two plain tests add what rows do not show: code points that must have no entry, and
 * rules that hold between the entries over the whole range. The rows share no state, so their
 * order does not matter.
 */
#include "base/latin_letters.hpp"
#include "base/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// ------------------------------------------------------------ the folding table

struct LetterCase {
    // The generator makes this the last part of the test's name, so it must be unique among the
    // rows and hold only ASCII letters, digits and underscores.
    const char* name;
    char32_t code_point;
    std::string key;
    bool capital;
    // Where there is no other case to give, the row expects the code point itself back: U+00DF is
    // its own capital form, U+0130 its own small form.
    char32_t capital_form; // capital_of
    char32_t small_form;   // small_of
    // GoogleTest finds this through the argument's type and prints the row by name; without it a
    // failure would show the struct's raw bytes.
    friend void PrintTo(const LetterCase& c, std::ostream* os) { *os << c.name; }
};

class FoldingTable : public ::testing::TestWithParam<LetterCase> {};

TEST_P(FoldingTable, GivesTheKeyTheCaseAndTheOtherCase) {
    const auto& c = GetParam();
    // An ASSERT, so a row without an entry stops here.
    ASSERT_NE(latin_letter(c.code_point), nullptr);
    EXPECT_EQ(key_spelling(c.code_point), c.key);
    EXPECT_EQ(is_capital(c.code_point), c.capital);
    EXPECT_EQ(capital_of(c.code_point), c.capital_form);
    EXPECT_EQ(small_of(c.code_point), c.small_form);
}

// The rows take both ends of the range, keys of two letters, and pairs that no fixed offset would
// give: U+00E9 and U+00C9 lie 0x20 apart, U+0153 and U+0152 only 1, U+00FF and U+0178 0x79. Some
// capitals lie outside the range, such as 'S' for U+017F. U+01C5 counts as a capital although its
// capital form is another code point, U+01C4.
const LetterCase letter_cases[] = {
    {"a_grave_first_of_the_range", 0x00C0, "a", true, 0x00C0, 0x00E0},
    {"e_acute", 0x00E9, "e", false, 0x00C9, 0x00E9},
    {"capital_e_acute", 0x00C9, "e", true, 0x00C9, 0x00E9},
    {"n_tilde", 0x00F1, "n", false, 0x00D1, 0x00F1},
    {"c_cedilla", 0x00E7, "c", false, 0x00C7, 0x00E7},
    {"sharp_s_has_no_capital_of_its_own", 0x00DF, "ss", false, 0x00DF, 0x00DF},
    {"ae", 0x00E6, "ae", false, 0x00C6, 0x00E6},
    {"capital_ae", 0x00C6, "ae", true, 0x00C6, 0x00E6},
    {"oe", 0x0153, "oe", false, 0x0152, 0x0153},
    {"o_stroke", 0x00F8, "o", false, 0x00D8, 0x00F8},
    {"thorn", 0x00FE, "th", false, 0x00DE, 0x00FE},
    {"capital_thorn", 0x00DE, "th", true, 0x00DE, 0x00FE},
    {"eth", 0x00F0, "d", false, 0x00D0, 0x00F0},
    {"l_stroke", 0x0142, "l", false, 0x0141, 0x0142},
    {"d_stroke", 0x0111, "d", false, 0x0110, 0x0111},
    {"y_diaeresis_whose_capital_is_far_off", 0x00FF, "y", false, 0x0178, 0x00FF},
    {"capital_y_diaeresis", 0x0178, "y", true, 0x0178, 0x00FF},
    {"ij_ligature", 0x0133, "ij", false, 0x0132, 0x0133},
    {"l_middle_dot", 0x0140, "l", false, 0x013F, 0x0140},
    {"n_after_apostrophe", 0x0149, "n", false, 0x0149, 0x0149},
    {"dotless_i_has_an_ascii_capital", 0x0131, "i", false, 'I', 0x0131},
    {"capital_i_dot_above", 0x0130, "i", true, 0x0130, 0x0130},
    {"long_s", 0x017F, "s", false, 'S', 0x017F},
    {"z_caron", 0x017E, "z", false, 0x017D, 0x017E},
    {"title_case_dz", 0x01C5, "dz", true, 0x01C4, 0x01C6},
    {"ezh_caron_through_ezh", 0x01EF, "z", false, 0x01EE, 0x01EF},
    {"f_hook", 0x0192, "f", false, 0x0191, 0x0192},
    {"s_swash_tail_whose_capital_lies_beyond", 0x023F, "s", false, 0x2C7E, 0x023F},
    {"y_stroke_last_of_the_range", 0x024F, "y", false, 0x024E, 0x024F},
};

// A row runs as, for example, Letters/FoldingTable.GivesTheKeyTheCaseAndTheOtherCase/e_acute,
// which is the name a test filter has to match.
INSTANTIATE_TEST_SUITE_P(Letters, FoldingTable, ::testing::ValuesIn(letter_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FoldingTable, TheSignsAndTheNeighboursOfTheRangeAreNoLetters) {
    // U+00D7 and U+00F7 lie among the letters, U+00BF and U+0250 just outside them. U+2019 is
    // accepted by word_char_at as an apostrophe, yet must not count as a letter.
    for (char32_t cp : {char32_t{0x00D7}, char32_t{0x00F7}, char32_t{0x00BF}, char32_t{0x0250}, char32_t{0x2019}}) {
        // The cast gives the stream a number to print in hex; C++20 deletes the insertion of a
        // char32_t into a char stream.
        EXPECT_EQ(latin_letter(cp), nullptr) << std::hex << static_cast<unsigned>(cp);
        EXPECT_FALSE(is_letter_code(cp)) << std::hex << static_cast<unsigned>(cp);
    }
}

// Whatever the table holds, every key is one or two small ASCII letters, a
// letter and its other case have the same key, and the capital of a letter
// is a capital.
TEST(FoldingTable, EveryKeyIsOneOrTwoSmallAsciiLettersSharedWithTheOtherCase) {
    for (char32_t cp = first_latin_letter; cp <= last_latin_letter; ++cp) {
        const LatinLetter* letter = latin_letter(cp);
        // Gaps within the range, such as U+00D7, have no entry to check.
        if (!letter) continue;
        std::string key = letter->key;
        unsigned at = static_cast<unsigned>(cp);
        ASSERT_TRUE(key.size() == 1 || key.size() == 2) << std::hex << at;
        for (char k : key) EXPECT_TRUE(k >= 'a' && k <= 'z') << std::hex << at;
        // An upper form without an entry gives null and is not compared. An entry such as U+00DF,
        // which is no capital, must not name itself as upper, or the check for a capital below
        // would fail.
        if (const LatinLetter* upper = latin_letter(letter->upper)) {
            EXPECT_EQ(std::string(upper->key), key) << std::hex << at;
            EXPECT_TRUE(upper->capital) << std::hex << at;
        }
        // The mirror case: U+0130 is a capital, so its entry would fail here if it named itself as
        // lower.
        if (const LatinLetter* lower = latin_letter(letter->lower)) {
            EXPECT_EQ(std::string(lower->key), key) << std::hex << at;
            EXPECT_FALSE(lower->capital) << std::hex << at;
        }
    }
}

// ------------------------------------------------------------- word characters

struct WordCharCase {
    const char* name;
    std::string text;
    char32_t code_point; // 0: no word character
    // Bytes taken at the front, 2 for C3 A9 and 3 for E2 80 99; 0 goes with code point 0.
    std::size_t length;
    friend void PrintTo(const WordCharCase& c, std::ostream* os) { *os << c.name; }
};

class WordCharAt : public ::testing::TestWithParam<WordCharCase> {};

TEST_P(WordCharAt, TellsTheLetterOrApostropheAtTheFront) {
    WordChar c = word_char_at(GetParam().text);
    EXPECT_EQ(c.code_point, GetParam().code_point);
    EXPECT_EQ(c.length, GetParam().length);
}

// The refused rows are of two kinds: well-formed characters that belong to no word, such as C9 90,
// which is U+0250, and bytes that form no character. In the Latin-1 row E9 is the lead of a
// three-byte sequence, but 't' cannot continue it.
const WordCharCase word_char_cases[] = {
    {"ascii_letter", "ab", 'a', 1},
    {"ascii_apostrophe", "'s", '\'', 1},
    {"digit", "1a", 0, 0},
    {"e_acute", "\xc3\xa9x", 0xE9, 2},
    {"right_single_quote", "\xe2\x80\x99s", 0x2019, 3},
    {"modifier_apostrophe", "\xca\xbc", 0x02BC, 2},
    {"left_single_quote", "\xe2\x80\x98", 0, 0},
    {"multiplication_sign", "\xc3\x97", 0, 0},
    {"turned_a_after_the_range", "\xc9\x90", 0, 0},
    {"cut_short", "\xc3", 0, 0},
    {"apostrophe_cut_short", "\xe2\x80", 0, 0},
    {"bad_continuation", "\xc3(", 0, 0},
    {"latin1_e_acute", "\xe9t\xe9", 0, 0},
    {"stray_continuation", "\xa9", 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, WordCharAt, ::testing::ValuesIn(word_char_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------------- texts

struct TextCase {
    const char* name;
    std::string text;
    std::string expected;
    friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
};

class KeyOfText : public ::testing::TestWithParam<TextCase> {};

TEST_P(KeyOfText, SpellsLettersAndApostrophesAsKeys) { EXPECT_EQ(key_of_text(GetParam().text), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Cases, KeyOfText,
                         ::testing::Values(TextCase{"sharp_s", "Stra\u00dfe", "strasse"},
                                           TextCase{"curly_apostrophe", "Don\u2019t", "don't"},
                                           TextCase{"other_bytes_stay", "CAF\u00c9 2\u20ac caf\xe9",
                                                    "cafe 2\u20ac caf\xe9"},
                                           TextCase{"ascii", "Tesst", "tesst"}),
                         [](const auto& info) { return std::string(info.param.name); });

class SmallLetters : public ::testing::TestWithParam<TextCase> {};

// Unlike a key, the result keeps its accents: U+00C9 becomes U+00E9 here, not "e", and a curly
// apostrophe stays curly.
TEST_P(SmallLetters, TurnsCapitalsToSmallLetters) { EXPECT_EQ(small_letters(GetParam().text), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Cases, SmallLetters,
    ::testing::Values(TextCase{"accented", "\u00c9COLE \u00c7A \u0178", "\u00e9cole \u00e7a \u00ff"},
                      TextCase{"other_characters_stay", "\u00bd\u00df\u2019X\xe9", "\u00bd\u00df\u2019x\xe9"}),
    [](const auto& info) { return std::string(info.param.name); });

class FirstCapital : public ::testing::TestWithParam<TextCase> {};

TEST_P(FirstCapital, MakesTheFirstLetterACapital) {
    // A copy, because make_first_capital changes its argument in place and the parameter is const.
    std::string text = GetParam().text;
    make_first_capital(text);
    EXPECT_EQ(text, GetParam().expected);
}

// Only the first character is considered: "'tis" stays as it is, since the apostrophe is not
// skipped to reach the t.
INSTANTIATE_TEST_SUITE_P(Cases, FirstCapital,
                         ::testing::Values(TextCase{"ascii", "the", "The"},
                                           TextCase{"e_acute", "\u00e9cole", "\u00c9cole"},
                                           TextCase{"y_diaeresis", "\u00ffes", "\u0178es"},
                                           TextCase{"sharp_s_stays", "\u00dfa", "\u00dfa"},
                                           TextCase{"not_a_letter", "'tis", "'tis"}, TextCase{"empty", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
