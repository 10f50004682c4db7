#include "suggest/typing_cost.hpp"
#include "suggest/word_trie.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// Pairs of slips where the first is the likelier, so cheaper: each row
// writes one word two ways, or two words one way.
struct CheaperCase {
    const char* name;
    const char* written_a;
    const char* meant_a;
    const char* written_b;
    const char* meant_b;
};

const CheaperCase cheaper_cases[] = {
    {"neighbour_key_before_far_key", "cst", "cat", "cpt", "cat"}, // s is beside a, p is not
    {"vowel_before_consonant", "cet", "cat", "cmt", "cat"},       // a vowel for a vowel
    {"doubled_letter_once_before_letter_left_out", "leter", "letter", "bead", "bread"},
    {"single_letter_twice_before_other_added", "untill", "until", "untilk", "until"},
    {"swap_before_two_substitutions", "hte", "the", "hre", "the"},
    {"silent_letter_before_sounded_one", "rythm", "rhythm", "rhyhm", "rhythm"},
    {"ending_said_alike_before_vowel_change", "independant", "independent", "indipendent", "independent"},
    {"f_for_ph_before_letter_left_out", "grafic", "graphic", "grahic", "graphic"},
    {"slip_inside_before_slip_at_first_letter", "cst", "cat", "xat", "cat"},
    {"left_out_inside_before_at_the_end", "calculaor", "calculator", "calculato", "calculator"},
    {"silent_e_added_at_the_end_costs_no_more", "develope", "develop", "develope", "developer"},
};

void PrintTo(const CheaperCase& c, std::ostream* out) { *out << c.name; }

class Cheaper : public ::testing::TestWithParam<CheaperCase> {};

TEST_P(Cheaper, TheLikelierSlipCostsLess) {
    const CheaperCase& c = GetParam();
    EXPECT_LT(typing_cost(c.written_a, c.meant_a), typing_cost(c.written_b, c.meant_b));
}

INSTANTIATE_TEST_SUITE_P(Cases, Cheaper, ::testing::ValuesIn(cheaper_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TypingCost, AWordWrittenRightCostsNothing) {
    EXPECT_EQ(typing_cost("", ""), 0);
    EXPECT_EQ(typing_cost("letter", "letter"), 0);
    EXPECT_EQ(typing_cost("don't", "don't"), 0);
}

TEST(TypingCost, EachSlipHasItsCost) {
    TypingCosts c;
    EXPECT_DOUBLE_EQ(typing_cost("teh", "the"), c.swap);
    EXPECT_DOUBLE_EQ(typing_cost("ocurred", "occurred"), c.double_written_once);
    EXPECT_DOUBLE_EQ(typing_cost("untill", "until"), c.single_written_twice);
    EXPECT_DOUBLE_EQ(typing_cost("dont", "don't"), c.apostrophe_left_out);
    EXPECT_DOUBLE_EQ(typing_cost("recieve", "receive"), c.spelling);
    EXPECT_DOUBLE_EQ(typing_cost("visable", "visible"), c.ending);
    EXPECT_DOUBLE_EQ(typing_cost("cet", "cat"), c.vowel_for_vowel);
    EXPECT_DOUBLE_EQ(typing_cost("cst", "cat"), c.neighbour_key);
    EXPECT_DOUBLE_EQ(typing_cost("xat", "cat"), c.neighbour_key + c.at_first_letter);
    EXPECT_DOUBLE_EQ(typing_cost("wat", "what"), c.silent_left_out);
    EXPECT_DOUBLE_EQ(typing_cost("catt", "cat"), c.single_written_twice);
    EXPECT_DOUBLE_EQ(typing_cost("cats", "cat"), c.added + c.past_the_end);
}

TEST(TypingCost, TheCheapestWayCounts) {
    TypingCosts dear_swaps;
    dear_swaps.swap = 20;
    // Without a cheap swap, teh is still the by some dearer way, never at 20.
    double cost = typing_cost("teh", "the", dear_swaps);
    EXPECT_GT(cost, typing_cost("teh", "the"));
    EXPECT_LT(cost, dear_swaps.swap);
}

TEST(TypingCost, LongTextsAreAligned) {
    std::string word(300, 'a'), written = word;
    written[150] = 'e';
    EXPECT_DOUBLE_EQ(typing_cost(written, word), TypingCosts{}.vowel_for_vowel);
}

// Words near each other, over letters that the slips and the spelling
// rules treat in every way (vowels, neighbour keys, sounds alike, silent
// letters, ph, ck, tion, able and ible, apostrophes).
std::string random_word(std::mt19937& random) {
    static const std::vector<std::string> pieces = {"a",    "e",    "i",    "b",    "l", "ph", "f", "ck", "k", "c",
                                                    "tion", "sion", "able", "ible", "h", "s",  "t", "'",  "n", "gh"};
    std::uniform_int_distribution<std::size_t> count(0, 4), piece(0, pieces.size() - 1);
    std::string word;
    for (std::size_t n = count(random); n > 0; --n) word += pieces[piece(random)];
    return word;
}

// A text made once and priced against many words prices each as the text
// given each time does; with a limit, a word dearer than the limit is
// priced above it and at most at its cost, and any other at its cost.
TEST(TypingCost, ALimitCutsOnlyWhatCostsMore) {
    std::mt19937 random(17);
    for (int round = 0; round < 3000; ++round) {
        std::string written = random_word(random), meant = random_word(random);
        double cost = typing_cost(written, meant);
        WrittenText text = written_text(written);
        EXPECT_EQ(typing_cost(text, meant), cost) << written << " " << meant;
        for (double limit : {0.0, 1.5, cost - 0.25, cost, cost + 0.25, 8.0}) {
            double priced = typing_cost(text, meant, limit);
            if (cost <= limit) {
                EXPECT_EQ(priced, cost) << written << " " << meant << " " << limit;
            } else {
                EXPECT_GT(priced, limit) << written << " " << meant << " " << limit;
                EXPECT_LE(priced, cost) << written << " " << meant << " " << limit;
            }
        }
    }
}

// The least cost is a bound the pricing never goes below, at the
// first letter as elsewhere, and is met where it can be.
TEST(TypingCost, TheLeastCostBoundsTheCost) {
    std::mt19937 random(19);
    for (int round = 0; round < 3000; ++round) {
        std::string written = random_word(random), meant = random_word(random);
        WrittenText text = written_text(written);
        EXPECT_LE(least_typing_cost(text, meant, edit_distance(written, meant)), typing_cost(written, meant))
            << written << " " << meant;
    }
    TypingCosts c;
    EXPECT_DOUBLE_EQ(least_typing_cost(written_text("xat"), "cat", 1), cheapest_edit() + c.at_first_letter);
    EXPECT_DOUBLE_EQ(least_typing_cost(written_text("hte"), "the", 1), cheapest_edit());
    EXPECT_DOUBLE_EQ(least_typing_cost(written_text("cst"), "cat", 1), cheapest_edit());
}

// Costs below 0 bound nothing: neither the least cost nor a limit cuts.
TEST(TypingCost, CostsBelowZeroAreNeverCut) {
    TypingCosts odd;
    odd.added = -1;
    WrittenText text = written_text("catss", odd);
    EXPECT_EQ(least_typing_cost(text, "cat", 2), 0);
    EXPECT_EQ(typing_cost(text, "cat", -5), typing_cost("catss", "cat", odd));
}

} // namespace
