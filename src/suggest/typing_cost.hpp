// How likely a word is to be written as a given text: the cost, in bits
// (-log2 of the chance), of the cheapest set of slips that turns the word into
// the text. Slips that people make often cost little: a neighbouring key, a
// vowel for a vowel, a doubled letter written once or a single one twice, two
// letters swapped, a silent letter left out, -ible for -able.
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

// What each kind of slip costs, in bits. The defaults are the model; a
// benchmark may price one kind like an ordinary slip to see what it gains.
struct TypingCosts {
    // A letter typed in the place of another.
    double other_letter = 5.0;    // any letter for any other
    double neighbour_key = 4.0;   // a key beside it on a QWERTY keyboard
    double vowel_for_vowel = 2.5; // a for e, i for y, ...
    double sound_alike = 3.0;     // c for k or s, s for z, f for v, ...
    // A letter of the word left out.
    double left_out = 2.0;
    double vowel_left_out = 1.5;
    double double_written_once = 1.0; // one of a doubled letter: `ocurred`
    double silent_left_out = 1.5;     // a letter not said: the h of rhyme, the e at the end
    double apostrophe_left_out = 1.0; // `dont`
    // A letter added that the word does not have.
    double added = 4.5;
    double vowel_added = 2.5;
    double single_written_twice = 1.5; // `untill`
    double neighbour_added = 3.0;      // a key beside the letter before or after it
    double silent_added = 2.5;         // a letter that would not be said: the e of `develope`
    // Two neighbouring letters in each other's place.
    double swap = 2.0;
    // A group of letters for another that sounds the same: ph and f, ck and
    // k, `tion` and `sion`, `ie` and `ei`.
    double spelling = 1.5;
    // Endings said alike: -able/-ible, -ance/-ence, -ant/-ent, -ary/-ery,
    // -ise/-ize, -our/-or.
    double ending = 1.0;
    // Where a slip falls: people seldom get the first letter wrong, and
    // seldom add letters after the end of a word or drop its last ones.
    double at_first_letter = 2.0; // added to a slip at the first letter of either
    double past_the_end = 2.0;    // added to a letter added after the word's end or dropped from it
};

// The cost of writing meant (a dictionary word) as written; both are lower
// case ASCII letters and apostrophes.
double typing_cost(std::string_view written, std::string_view meant, const TypingCosts& costs = {});

// What typing_cost works out from the written text alone, once for all the
// words that it is priced against.
struct WrittenText {
    std::string_view written;
    TypingCosts costs;
    double per_edit = 0;                        // cheapest_edit: above 0 only when no cost is below 0
    std::vector<double> typed_for;              // each letter of the text typed for each letter a to z of a word
    std::vector<double> added_there;            // each letter added: inside the word, then after its end
    std::vector<std::uint32_t> rule_ends;       // where the written side of each spelling rule ends
    std::vector<std::uint32_t> rule_end_starts; // rule r's ends from rule_end_starts[r] to [r + 1]
};
WrittenText written_text(std::string_view written, const TypingCosts& costs = {});
// The same made in text, whose vectors are used again; text is returned.
WrittenText& prepare_written_text(WrittenText& text, std::string_view written, const TypingCosts& costs = {});

// The least that typing_cost of meant as the text can be, when they are at
// least edits apart: cheapest_edit for each, and a slip at the first
// letter when their first letters differ and are not the two first
// swapped. Only meant's first two letters are read.
double least_typing_cost(const WrittenText& text, std::string_view meant, std::size_t edits);

// typing_cost of meant as the text; or, once it is plain that the cost is
// above limit, some value above limit that is at most the cost.
double typing_cost(const WrittenText& text, std::string_view meant,
                   double limit = std::numeric_limits<double>::infinity());

// The least that each edit costs: typing_cost of two texts d edits apart
// (insertions, deletions, substitutions and swaps of neighbours, each letter
// in one edit at most) is never below d times this. The suggester so knows,
// before it prices a candidate, that it cannot rank among the best.
double cheapest_edit(const TypingCosts& costs = {});
