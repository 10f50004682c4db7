// The ranked suggester: for a word the dictionaries do not hold, the
// dictionary words it most likely stands for, best first. A candidate is a
// word within two edits of it, a word that sounds like it, or two words it
// runs together; candidates rank by P(word) x P(written | word), the first
// from the word frequencies, the second from the typing costs.
//
// A Suggester is made once from the dictionaries and is only read after, so
// any number of threads may share it.
#pragma once

#include "dict/dictionaries.hpp"
#include "suggest/suggest_index.hpp"
#include "suggest/typing_cost.hpp"
#include "suggest/word_frequencies.hpp"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The words that suggestions are drawn from, in two indexes searched side
// by side: a word is in one of them at most.
struct Suggester {
    SuggestIndex master;   // master.dic's words
    SuggestIndex personal; // the personal dictionaries' words that master.dic lacks
    // The tables of word frequencies that were found damaged, and passed
    // over, while it was made: the guesses rank otherwise than they would
    // with them, which the user is to be told.
    std::vector<DamagedFrequencyTable> passed_over;
};

// Whether every guess given so far came from the indexes as they were made:
// asked after the guesses are made and before they are given. When it is
// not, the file of the master index (suggester.master.mapped.path) has
// changed, and the guesses must be made again by a suggester made without
// it.
inline bool suggester_intact(const Suggester& suggester) {
    return index_intact(suggester.master) && index_intact(suggester.personal);
}

// The suggester of master.dic's words and the personal dictionary's, with
// the frequency table's costs, both indexes made now. Both lists are
// lower-case keys as the scanner makes them (ASCII letters and apostrophes),
// ascending by byte and distinct; a word may be in both, and anything else
// is left out. A word the table lacks is given the table's median cost: the
// user chose it, so it is taken for an ordinary word of their documents. The
// frequency table may be dropped once the suggester is made.
Suggester make_suggester(std::span<const std::string_view> master_words,
                         std::span<const std::string_view> personal_words, const WordFrequencies& frequencies);
Suggester make_suggester(std::span<const std::string_view> master_words, const WordFrequencies& frequencies);

// The personal words of a check's dictionaries, every dictionary's, ascending
// and each once; they look into the dictionaries.
std::vector<std::string_view> personal_words_of(const Dictionaries& dictionaries);

// Which parts of the score and which candidates are used. The defaults are
// the suggester; a benchmark turns one part off to see what it gains.
struct SuggestModel {
    TypingCosts typing;             // P(written | word)
    double frequency_weight = 0.3;  // how much P(word) counts: 0 ranks by typing alone
    bool sound_alike_words = true;  // candidates by phonetic key
    bool split_words = true;        // two words run together
    double run_together = 4.0;      // the cost of the missing space, in bits
    std::size_t few_candidates = 3; // fewer candidates than this are looked for farther,
    int farther_edits = 3;          // within this many edits
};

// The dictionary words that key most likely stands for, best first, at most
// count of them, in lower case; two words run together come as "about the".
// key is the word as the scanner keys it; apostrophes around it are quotes,
// not part of it. Nothing when the word without them is a dictionary word:
// it stands for itself, and a word never suggests itself.
std::vector<std::string> suggest_words(const Suggester& suggester, std::string_view key, std::size_t count,
                                       const SuggestModel& model = {});

// A suggestion in the case of the word as written: every letter a capital
// when the word's letters all are (at least two of them), the first a
// capital when the word's first is, otherwise as it is (TEH -> THE, Teh ->
// The, teh -> the). written may hold UTF-8 letters.
std::string cased_as_written(std::string_view suggestion, std::string_view written);

// suggest_words for the key, each suggestion cased as written.
std::vector<std::string> suggest_as_written(const Suggester& suggester, std::string_view key, std::string_view written,
                                            std::size_t count, const SuggestModel& model = {});

// What every mode that offers words asks: up to count guesses for the key
// of a word as written, best first, in its case.
inline std::vector<std::string> guesses_for(const Suggester& suggester, std::string_view key, std::string_view written,
                                            std::size_t count) {
    return suggest_as_written(suggester, key, written, count);
}

// Whether the suggester holds the word.
bool is_suggest_word(const Suggester& suggester, std::string_view word);

// The bytes the suggester's tables hold.
std::size_t suggester_bytes(const Suggester& suggester);
