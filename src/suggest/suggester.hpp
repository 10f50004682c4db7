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
#include "suggest/word_pairs.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The words that suggestions are drawn from, in indexes searched side by
// side. A word is in master.dic's or the personal one at most; a word
// list's index holds the list's words whatever the other indexes hold (it
// is made once for every variant), and a word that two indexes hold is one
// candidate.
struct Suggester {
    SuggestIndex master;             // master.dic's words
    SuggestIndex personal;           // the personal dictionaries' words that master.dic lacks
    std::vector<SuggestIndex> lists; // each bundled word list's words, an index a list
    // The tables of word frequencies that were found damaged, and passed
    // over, while it was made: the guesses rank otherwise than they would
    // with them, which the user is to be told.
    std::vector<DamagedFrequencyTable> passed_over;
    // The words around a word (word_pairs.hpp); none without the file, and
    // the guesses are then ranked by the word alone.
    std::optional<WordPairs> pairs;
    // The words that a document may mean as written; none without the file,
    // and every word is then judged as one that nothing knows.
    std::optional<KnownWords> known;
};

// The words around a word in its text, as keys (lower case, as the scanner
// keys them); "" where there is none: at the text's start or end, or where
// anything but blanks stands between the two (a stop, a comma, a blank
// line), since the model's pairs are counted only so.
struct WordContext {
    std::string_view before;
    std::string_view after;
};

// Whether every guess given so far came from the files as they were when the
// suggester mapped them: its indexes (the master's, the personal words', a
// word list's) and its two models. Asked after the guesses are made and
// before they are given. When it is not, a file it maps has changed
// (changed_files names which), and the guesses must be made again by a
// suggester without it.
inline bool suggester_intact(const Suggester& suggester) {
    if (!index_intact(suggester.master) || !index_intact(suggester.personal)) return false;
    for (const SuggestIndex& list : suggester.lists)
        if (!index_intact(list)) return false;
    return (!suggester.pairs || mapping_intact(suggester.pairs->mapped)) &&
           (!suggester.known || mapping_intact(suggester.known->mapped));
}

// The parts of a suggester whose files changed while it used them.
struct ChangedFiles {
    bool index = false; // master.dic's index, mapped from the file the build made
    bool pairs = false; // the model of word pairs
    bool known = false; // the model of known words
    bool any() const { return index || pairs || known; }
};
ChangedFiles changed_files(const Suggester& suggester);

// Lets the models whose files changed go: the guesses are then ranked, or
// judged, as without them. A changed index is the caller's to make again.
void drop_changed_models(Suggester& suggester, const ChangedFiles& changed);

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
    // The words around (WordContext): a candidate's score loses
    // context_weight times the bits by which the words before and after it
    // make it likelier than it is alone, log2 of P(word | before) / P(word)
    // and of P(word | after) / P(word) as the model of word pairs has them.
    // The best context_pool candidates without context are ranked again
    // with it.
    double context_weight = 0.3;
    std::size_t context_pool = 12;
    // Whether the best guess is likely (judge_guesses): the word taken as
    // meant as written scores unknown_word_bits when nothing knows it (the
    // cut: the one number that trades guesses shown on real misspellings
    // against those shown on names and terms), and frequency_weight times
    // known_word_bits when the larger word lists hold it (the cost of their
    // words in the word frequencies' estimate) or the texts' cost of it when
    // they write it and that is less; less name_capital_bits when its first letter is a capital,
    // abbreviation_bits when it is written as an abbreviation or a name in
    // mixed case.
    double unknown_word_bits = 15.0;
    double known_word_bits = 29.5;
    double name_capital_bits = 5.0;
    double abbreviation_bits = 10.0;
};

// A guess and what it scored: the lower, the likelier.
struct RankedGuess {
    std::string text;  // lower case; two words run together as "about the"
    double score = 0;  // bits: -log2 P(written | word) + weight x -log2 P(word)
    double typing = 0; // of those, the slips': -log2 P(written | word)
};

// The best guesses for key as suggest_words finds them, with their
// scores, ranked again by the words around when the suggester has the
// model of them.
std::vector<RankedGuess> rank_guesses(const Suggester& suggester, std::string_view key, std::size_t count,
                                      const WordContext& context = {}, const SuggestModel& model = {});

// The words of a candidate as the model of pairs numbers them: a split's
// first and last words, else the word twice.
struct CandidateNumbers {
    std::uint32_t first = no_pair_word;
    std::uint32_t last = no_pair_word;
};
CandidateNumbers candidate_numbers(const WordPairs& pairs, std::string_view candidate);

// The words around as the model numbers them; none where it holds neither.
struct AroundNumbers {
    std::uint32_t before = no_pair_word;
    std::uint32_t after = no_pair_word;

    bool any() const { return before != no_pair_word || after != no_pair_word; }
};
AroundNumbers around_numbers(const WordPairs& pairs, const WordContext& context);

// A word's candidates found once, for a mode that meets the word in many
// places and ranks them again by the words around each (the report, the pipe
// mode, the language server): the best of them by the word alone, as many as
// the words around rank again (context_pool, or count when the suggester has
// no model of pairs), and the judgement of the best (judge_guesses's margin).
struct WordCandidates {
    std::vector<RankedGuess> guesses;      // best first, by the word alone
    std::vector<CandidateNumbers> numbers; // each guess's words in the model of pairs, once number_candidates is asked
    double margin = 0; // the bits by which the best scores below the word as written, its shape aside
};
WordCandidates word_candidates(const Suggester& suggester, std::string_view key, std::size_t count,
                               const SuggestModel& model = {});

// word_candidates of a word whose best is likely for some way of writing
// it (a margin above 0), none for any other: a mode that shows only likely
// guesses (the report) pays little for the words that have none, as the
// ranking stops once no candidate can score below a word that nothing
// knows, and only a likely word's are ranked for the words around.
// as_written gives the score of the word as written for its key
// (meant_as_written_bits, which a caller may look up its own way); without
// it, the suggester's model of known words does.
WordCandidates likely_candidates(const Suggester& suggester, std::string_view key, std::size_t count,
                                 const std::function<double(std::string_view)>& as_written = {},
                                 const SuggestModel& model = {});

// Numbers the candidates' words in the model of pairs, so that ranking them
// in context looks the words up no more: a word met in many places. (Its
// lookups touch the model's pages, which a mode may rather touch only when
// it ranks.)
void number_candidates(const WordPairs& pairs, WordCandidates& candidates);

// The best count of a word's candidates in the words around, best first:
// what rank_guesses gives for the word in that context. The scores alone
// count to a float's precision (a ten-millionth of a bit), as a mode that
// keeps many words' candidates keeps them.
std::vector<RankedGuess> ranked_in_context(const Suggester& suggester, const WordCandidates& candidates,
                                           std::size_t count, const WordContext& context,
                                           const SuggestModel& model = {});

// The most by which the words around can lift a candidate's score over
// another's, in bits: on either side, log2(1 + t x total / (d x (c + 1/2)))
// at most, for a pair written t times (no more than the candidate's count c,
// a coded count a thirty-second more) and d the word around's distinct
// neighbours and one. A candidate that scores that much above the last of
// the guesses shown never takes its place.
double most_lift_in_context(const WordPairs& pairs, const SuggestModel& model = {});

// The score of a candidate in the words around: its score alone, less the
// weighted bits by which they make it likelier than it is alone. A mode that
// keeps the candidates' numbers ranks them again with this, as
// ranked_in_context does.
double score_in_context(const WordPairs& pairs, double score, CandidateNumbers candidate, AroundNumbers around,
                        const SuggestModel& model = {});

// The guesses for a word and whether the best is likely enough the word
// meant to be offered unasked: when its score is below that of the word
// taken as meant as written, a real word that the dictionaries lack (a
// name, a term). That word costs what SuggestModel says: less when the
// larger word lists hold it or the texts write it; and less when it is written as names and
// abbreviations are (written_shape_bits). written decides only that. The
// judgement is the word's alone, wherever it stands; the words around rank
// the guesses shown.
struct JudgedGuesses {
    std::vector<RankedGuess> guesses; // best first
    double margin = 0;                // the bits by which the best scores below the word as written, its shape aside
    bool likely = false;
};
JudgedGuesses judge_guesses(const Suggester& suggester, std::string_view key, std::string_view written,
                            std::size_t count, const WordContext& context = {}, const SuggestModel& model = {});

// The score of the word taken as meant as written, which its best guess
// must beat to be likely (before the shape of the word as written): less
// than unknown_word_bits when the model of known words knows it. key is as
// for judge_guesses.
double meant_as_written_bits(const KnownWords* known, std::string_view key, const SuggestModel& model = {});
// The same with the model's slots read from its file (known_word_read).
double meant_as_written_bits_read(const KnownWords* known, std::string_view key, const SuggestModel& model = {});

// The bits by which a word written so is likelier meant as written:
// name_capital_bits for a first capital, abbreviation_bits for the capitals
// of an abbreviation (two to five letters, all capitals) or of a name in
// mixed case (a capital after a small letter), otherwise none.
double written_shape_bits(std::string_view written, const SuggestModel& model = {});

// Whether guesses of that margin are likely for a word written so: a mode
// that judges a word once and writes it in several places (the report)
// asks this at each.
bool likely_as_written(double margin, std::string_view written, const SuggestModel& model = {});

// The dictionary words that key most likely stands for, best first, at most
// count of them, in lower case; two words run together come as "about the".
// key is the word as the scanner keys it; apostrophes around it are quotes,
// not part of it. Nothing when the word without them is a dictionary word:
// it stands for itself, and a word never suggests itself.
std::vector<std::string> suggest_words(const Suggester& suggester, std::string_view key, std::size_t count,
                                       const SuggestModel& model = {});

// A suggestion in the case of the word as written: every letter a capital
// when the word's letters all are (at least two of them), the first a
// capital when the word's first is, otherwise as it is (`TEH` -> `THE`, `Teh` ->
// `The`, `teh` -> `the`). written may hold UTF-8 letters.
std::string cased_as_written(std::string_view suggestion, std::string_view written);

// suggest_words for the key, each suggestion cased as written.
std::vector<std::string> suggest_as_written(const Suggester& suggester, std::string_view key, std::string_view written,
                                            std::size_t count, const SuggestModel& model = {});

// Whether the suggester holds the word.
bool is_suggest_word(const Suggester& suggester, std::string_view word);

// The bytes the suggester's tables hold.
std::size_t suggester_bytes(const Suggester& suggester);
