#include "engine/text_words.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<TextWord> words_of(std::string_view text, SkipRules rules = SkipRules::plain) {
    std::vector<TextWord> words;
    ScanState state{rules};
    for_each_text_word(text, state, [&](TextWord& word) { words.push_back(word); });
    return words;
}

TEST(TextWords, GiveEachWordItsKeyWrittenFormAndBytes) {
    std::string text = "Teh caf\xC3\xA9's door, re-\ncieve see https://exmaple.com/x end";
    std::vector<TextWord> words = words_of(text);
    ASSERT_EQ(words.size(), 6u);
    EXPECT_EQ(words[0].key, "teh");
    EXPECT_EQ(words[0].written, "Teh");
    EXPECT_EQ(words[0].offset, 0u);
    // The possessive's 's is no part of the word, the accent is.
    EXPECT_EQ(words[1].key, "cafe");
    EXPECT_EQ(words[1].written, "caf\xC3\xA9");
    EXPECT_EQ(text.substr(words[1].offset, words[1].length), "caf\xC3\xA9");
    // A word joined across a hyphenated line end spans the joint.
    EXPECT_EQ(words[3].key, "recieve");
    EXPECT_EQ(words[3].written, "recieve");
    EXPECT_EQ(text.substr(words[3].offset, words[3].length), "re-\ncieve");
    // The URL is skipped by the rules, and the reading goes on after it.
    EXPECT_EQ(words[4].key, "see");
    EXPECT_EQ(words[5].key, "end");
    EXPECT_EQ(text.substr(words[5].offset, words[5].length), "end");
}

TEST(TextWords, OffsetsCountFromTheBaseGiven) {
    std::vector<TextWord> words;
    ScanState state{SkipRules::plain};
    for_each_text_word(
        "a bc", state, [&](TextWord& word) { words.push_back(word); }, 100);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].offset, 100u);
    EXPECT_EQ(words[1].offset, 102u);
}

TEST(TextWords, EveryWordRulesTakeWhatTheRulesWouldSkip) {
    EXPECT_EQ(words_of("see https://exmaple.com", SkipRules::plain).size(), 1u);
    EXPECT_EQ(words_of("see https://exmaple.com", SkipRules::every_word).size(), 4u);
}

struct PlaceCase {
    const char* text;
    std::uint64_t offset;
    TextPlace place;
};

class TextPlaces : public testing::TestWithParam<PlaceCase> {};

TEST_P(TextPlaces, CountColumnsInBytesCharactersAndUtf16Units) {
    const PlaceCase& c = GetParam();
    std::string_view text = c.text;
    TextPlace got = place_of(text, line_starts(text), c.offset);
    EXPECT_EQ(got.line, c.place.line);
    EXPECT_EQ(got.byte_column, c.place.byte_column);
    EXPECT_EQ(got.character_column, c.place.character_column);
    EXPECT_EQ(got.utf16_column, c.place.utf16_column);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextPlaces,
    testing::Values(PlaceCase{"abc def", 4, {0, 4, 4, 4}},      // ASCII
                    PlaceCase{"ab\ncd\r\nef", 7, {2, 0, 0, 0}}, // after LF and CR LF
                    PlaceCase{"ab\ncd\r\nef", 4, {1, 1, 1, 1}},
                    PlaceCase{"\xC3\xA9t\xC3\xA9 x", 6, {0, 6, 4, 4}},  // two-byte letters count one
                    PlaceCase{"\xF0\x9F\x98\x80 teh", 5, {0, 5, 2, 3}}, // above U+FFFF: two UTF-16 units
                    PlaceCase{"\xE2\x80\x99s x", 5, {0, 5, 3, 3}},      // three bytes, one unit
                    PlaceCase{"\xFF\xFE x", 3, {0, 3, 3, 3}},           // stray bytes count one each
                    PlaceCase{"abc", 3, {0, 3, 3, 3}},                  // the end of the text
                    PlaceCase{"abc\n", 4, {1, 0, 0, 0}}));

TEST(TextPlaces, CountingHelpersAgreeWithPlaces) {
    EXPECT_EQ(characters_in("\xF0\x9F\x98\x80\xC3\xA9"), 2u);
    EXPECT_EQ(utf16_units_in("\xF0\x9F\x98\x80\xC3\xA9"), 3u);
    EXPECT_EQ(utf16_units_in("\xF0\x9F\x98"), 3u); // a character cut short is three stray bytes
}

} // namespace

namespace {

// The words around a word stand side by side with it only across blanks:
// spaces, tabs and at most one line end.
struct NeighbourCase {
    const char* name;
    const char* before; // the text before the word
    const char* after;  // the text after it
    const char* key_before;
    const char* key_after;
};

const NeighbourCase neighbour_cases[] = {
    {"spaces", "I hope this ", " finds you", "this", "finds"},
    {"tabs_and_a_line_end", "this\t\r\n  ", " \n\tfinds", "this", "finds"},
    {"a_blank_line_parts", "this\n\n", "\n\nfinds", "", ""},
    {"punctuation_parts", "this, ", ". Finds", "", ""},
    {"at_the_ends", "", "", "", ""},
    {"keys", "L\u00c9TTRE's ", " Don\u2019t", "lettre", "don't"},
    {"quotes_around", "'this' ", " 'finds'", "this", "finds"},
    {"the_word_at_the_edge", "this", "finds", "this", "finds"},
};

class Neighbours : public ::testing::TestWithParam<NeighbourCase> {};

TEST_P(Neighbours, AreTheKeysOfTheWordsAcrossBlanks) {
    const NeighbourCase& c = GetParam();
    EXPECT_EQ(key_of_word_ending(c.before), c.key_before);
    EXPECT_EQ(key_of_word_starting(c.after), c.key_after);
}

INSTANTIATE_TEST_SUITE_P(Cases, Neighbours, ::testing::ValuesIn(neighbour_cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// The words beside a word of a text, as the pipe mode and the language
// server find them: only blanks between (at least one), none past a blank
// line or punctuation, and none farther than the reach or cut by it.
struct AroundCase {
    const char* name;
    std::string text;
    std::string word; // found at its first place in text
    std::string before;
    std::string after;
};

const AroundCase around_cases[] = {
    {"spaces", "I hope this leter finds you", "leter", "this", "finds"},
    {"a_line_end_between", "at a\n  leter\r\n time", "leter", "a", "time"},
    {"a_blank_line_parts", "a\n\nleter\n\ntime", "leter", "", ""},
    {"punctuation_parts", "a, leter. time", "leter", "", ""},
    {"the_text_s_ends", "leter", "leter", "", ""},
    {"a_part_of_a_name_in_code_stands_beside_nothing", "getLeterCount", "Leter", "", ""},
    {"keys_as_the_scanner_makes_them", "L\u00c9TTRE's leter Don\u2019t", "leter", "lettre", "don't"},
    {"blanks_within_the_reach", "a" + std::string(200, ' ') + "leter" + std::string(200, ' ') + "time", "leter", "a",
     "time"},
    {"blanks_past_the_reach", "a" + std::string(300, ' ') + "leter" + std::string(300, ' ') + "time", "leter", "", ""},
    {"a_word_cut_by_the_reach", std::string(300, 'q') + " leter " + std::string(300, 'z'), "leter", "", ""},
    {"a_long_word_at_the_text_s_start", std::string(200, 'q') + " leter", "leter", std::string(200, 'q'), ""},
};

class Beside : public ::testing::TestWithParam<AroundCase> {};

TEST_P(Beside, AreTheWordsAcrossBlanksWithinReach) {
    const AroundCase& c = GetParam();
    std::size_t at = c.text.find(c.word);
    ASSERT_NE(at, std::string::npos);
    WordsAround around = words_around(c.text, at, c.word.size());
    EXPECT_EQ(around.before, c.before);
    EXPECT_EQ(around.after, c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, Beside, ::testing::ValuesIn(around_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Beside, BlanksBetweenWordsAreOneLineEndAtMostAndSomeBlank) {
    EXPECT_TRUE(blanks_between_words(" "));
    EXPECT_TRUE(blanks_between_words(" \t\r\n  "));
    EXPECT_FALSE(blanks_between_words(""));
    EXPECT_FALSE(blanks_between_words("\n\n"));
    EXPECT_FALSE(blanks_between_words(" , "));
    EXPECT_FALSE(blanks_between_words(std::string(words_around_reach + 1, ' ')));
}

} // namespace
