#include "suggest/suggester.hpp"

#include "base/latin_letters.hpp"
#include "suggest/phonetic_key.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <utility>

namespace {

std::string_view without_quotes(std::string_view key) {
    while (!key.empty() && key.front() == '\'') key.remove_prefix(1);
    while (!key.empty() && key.back() == '\'') key.remove_suffix(1);
    return key;
}

// A phonetic key this long or longer also meets the keys one edit from it;
// a shorter one only its equals, as a short key one edit away is most keys.
constexpr std::size_t sound_key_with_neighbours = 4;
// Every word this many edits away or nearer is a candidate.
constexpr std::uint8_t near_edits = 2;
// A word list's word is a candidate for one slip: its index is small, but a
// search within two edits of it costs a third of master.dic's, near its
// root, where its short words crowd; and the words of computing are
// written, not said, so one that only sounds like the word is no guess
// (cxx for a run of q, x and z).
constexpr std::uint8_t list_edits = 1;

// Marks a word that the search of sounds found, whose edits it did not count.
constexpr std::uint8_t edits_not_counted = UINT8_MAX;

// The two-way search pays for a longer word: a short one has so few
// letters to hold to fewer edits that one search forwards visits fewer
// prefixes than the two.
constexpr std::size_t longest_searched_one_way = 5;

// The words of one index within two edits and those that sound alike,
// each found once or more; the count of hits of the search within two
// edits as it is made two ways, a word found both ways counting twice,
// when the search made them two ways.
std::optional<std::size_t> add_near_hits(const SuggestIndex& index, std::string_view written, const std::string& sound,
                                         const SuggestModel& model, std::vector<TrieHit>& hits,
                                         std::vector<TrieHit>& sounds) {
    std::optional<std::size_t> two_way_hits;
    if (written.size() <= longest_searched_one_way) {
        find_within_edits(index.words, written, near_edits, hits);
    } else {
        find_within_edits_two_ways(index.words, index.backwards, written, near_edits, hits);
        two_way_hits = hits.size();
    }
    if (!model.sound_alike_words) return two_way_hits;
    sounds.clear();
    find_within_edits(index.sounds, sound, sound.size() >= sound_key_with_neighbours ? 1 : 0, sounds);
    // The bounds hold in every index made; a damaged file's may not.
    for (const TrieHit& s : sounds) {
        if (std::size_t{s.word} + 1 >= index.sound_starts.size()) continue;
        std::uint32_t end = std::min<std::uint32_t>(index.sound_starts[s.word + 1],
                                                    static_cast<std::uint32_t>(index.sound_words.size()));
        for (std::uint32_t at = index.sound_starts[s.word]; at < end; ++at)
            hits.push_back({index.sound_words[at], edits_not_counted});
    }
    return two_way_hits;
}

// The hits of the search within two edits made two ways.
std::size_t two_way_hits(const SuggestIndex& index, std::string_view written) {
    thread_local std::vector<TrieHit> hits; // kept, as a Scratch is
    hits.clear();
    find_within_edits_two_ways(index.words, index.backwards, written, near_edits, hits);
    return hits.size();
}

// The indexes searched beside master.dic's: the personal words' first, then
// each word list's.
std::size_t other_indexes(const Suggester& suggester) { return 1 + suggester.lists.size(); }
const SuggestIndex& other_index(const Suggester& suggester, std::size_t i) {
    return i == 0 ? suggester.personal : suggester.lists[i - 1];
}

// The hits of the searches in one index, and the count of the search within
// two edits when it was made two ways.
struct IndexHits {
    std::vector<TrieHit> hits;
    std::optional<std::size_t> two_way;
};

// Whether to look farther: when the hits, each word counted as often as the
// searches within two edits made two ways and of sounds find it, are fewer
// than a few. The one-way search finds each word once, at most as often as
// the two ways do: only when its hits are fewer than a few are the two-way
// hits counted. found holds master.dic's hits first, then the personal
// words', then each word list's, whose hits count as they are.
bool looks_farther(const Suggester& suggester, std::string_view written, const SuggestModel& model,
                   std::span<const IndexHits> found) {
    std::size_t hits = 0;
    bool two_ways = false;
    for (const IndexHits& of : found) {
        hits += of.hits.size();
        two_ways = two_ways || of.two_way;
    }
    if (hits >= model.few_candidates && !two_ways) return false;
    auto sound_hits = [](const std::vector<TrieHit>& of) {
        return static_cast<std::size_t>(
            std::count_if(of.begin(), of.end(), [](const TrieHit& hit) { return hit.edits == edits_not_counted; }));
    };
    std::size_t counted = 0;
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (i >= 2) {
            counted += found[i].hits.size();
            continue;
        }
        const SuggestIndex& index = i == 0 ? suggester.master : suggester.personal;
        counted += sound_hits(found[i].hits) + (found[i].two_way ? *found[i].two_way : two_way_hits(index, written));
    }
    return counted < model.few_candidates;
}

// A candidate word, the index it is in, and how many edits from the word
// as written it lies at the least. Its letters are read when it is ranked:
// a short word has hundreds of candidates, and their first two letters,
// which tell whether it takes a slip at the first letter, spare the
// pricing of far more of them than reading them costs.
struct IndexWord {
    const SuggestIndex* index;
    std::uint32_t number;
    std::uint8_t edits;

    std::string_view text() const { return word_at(*index, number); }
};

// Each word once, ascending, with its fewest edits; a number that is no
// word of the index (only a damaged file has one) is left out. Of a word
// that only the search of sounds found, the search within two edits says
// that it lies farther.
void add_distinct_words(const SuggestIndex& index, std::vector<TrieHit>& hits, std::vector<IndexWord>& words) {
    std::sort(hits.begin(), hits.end(), [](const TrieHit& a, const TrieHit& b) {
        return a.word != b.word ? a.word < b.word : a.edits < b.edits;
    });
    for (std::size_t k = 0; k < hits.size(); ++k) {
        const TrieHit& hit = hits[k];
        if (hit.word >= word_count(index) || (k > 0 && hits[k - 1].word == hit.word)) continue;
        std::uint8_t edits = hit.edits == edits_not_counted ? near_edits + 1 : hit.edits;
        words.push_back({&index, hit.word, edits});
    }
}

// A candidate yet to be priced: its score is at least lowest.
struct Unpriced {
    double lowest;
    std::size_t place;
};

// What finding and ranking a word's candidates fill, kept by each thread
// from one word to the next: a thread guesses thousands of words, and
// vectors of their own for each would be allocated and let go again in
// the heap that the threads share, each waiting on the others' turns.
struct Scratch {
    std::vector<IndexHits> found; // master.dic's, then each other index's
    std::vector<TrieHit> sounds;
    std::vector<IndexWord> words;
    std::vector<Unpriced> unpriced;
    WrittenText priced;
};

// The words that may be meant: those within two edits, those that sound
// alike, and when these are fewer than a few, those some edits farther;
// each once, ascending by byte as the indexes' words together are. A word
// that two indexes hold (a word list's that master.dic or another list has
// too) is the candidate of the first of them.
void find_candidate_words(const Suggester& suggester, std::string_view written, const SuggestModel& model,
                          Scratch& scratch) {
    std::string sound = model.sound_alike_words ? phonetic_key(written) : std::string();
    const std::size_t indexes = 1 + other_indexes(suggester);
    auto index_of = [&](std::size_t i) -> const SuggestIndex& {
        return i == 0 ? suggester.master : other_index(suggester, i - 1);
    };
    std::vector<IndexHits>& found = scratch.found;
    found.resize(indexes);
    for (std::size_t i = 0; i < indexes; ++i) {
        found[i].hits.clear();
        found[i].two_way.reset();
        if (i < 2)
            found[i].two_way = add_near_hits(index_of(i), written, sound, model, found[i].hits, scratch.sounds);
        else
            find_within_edits(index_of(i).words, written, list_edits, found[i].hits);
    }
    // A word list is not searched farther, as it is not searched within two
    // edits.
    if (looks_farther(suggester, written, model, found))
        for (std::size_t i = 0; i < 2; ++i)
            find_within_edits_two_ways(index_of(i).words, index_of(i).backwards, written, model.farther_edits,
                                       found[i].hits);
    std::vector<IndexWord>& words = scratch.words;
    words.clear();
    auto by_text = [](const IndexWord& a, const IndexWord& b) { return a.text() < b.text(); };
    for (std::size_t i = 0; i < indexes; ++i) {
        std::size_t before = words.size();
        add_distinct_words(index_of(i), found[i].hits, words);
        // Equal words keep their order: the first index's comes first.
        if (before > 0 && words.size() > before)
            std::inplace_merge(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(before), words.end(),
                               by_text);
    }
    if (indexes > 2)
        words.erase(std::unique(words.begin(), words.end(),
                                [](const IndexWord& a, const IndexWord& b) { return a.text() == b.text(); }),
                    words.end());
}

// A candidate: a word or two, and where it stands among the candidates
// (the words in byte order, then the splits), which breaks equal scores.
struct Candidate {
    double score; // bits: the lower, the likelier
    std::size_t place;
    std::string text;
    double typing = 0; // the bits of the score that the slips cost
};

bool ranks_before(const Candidate& a, const Candidate& b) {
    return a.score != b.score ? a.score < b.score : a.place < b.place;
}

// The best candidates, at most count of them. Pricing a word (its typing
// cost) is most of the work, and most candidates of a short word cannot
// rank among the few best: they are priced from the likeliest by their
// least score up, until the least score of the next is above the score of
// the last of the best so far. What comes out is what pricing them all and
// sorting them would give.
struct Ranking {
    const Suggester& suggester;
    std::string_view written;
    const SuggestModel& model;
    std::size_t count;
    Scratch& scratch;
    const std::vector<IndexWord>& words; // the scratch's
    std::vector<Candidate> splits;
    std::vector<Candidate> best; // sorted, at most count
    // When no candidate scores below this, the ranking is given up: a mode
    // that keeps only the likely guesses of a word needs none of it.
    double give_up_at = std::numeric_limits<double>::infinity();
    bool given_up = false;
    // Of the best, the first shown are what the words around rank the rest
    // against; a candidate that scores more than lift above the last of
    // those never ranks among them, whatever the words around, and is left
    // out.
    std::size_t shown = SIZE_MAX;
    double lift = std::numeric_limits<double>::infinity();

    double never_shown_above() const {
        return best.size() >= shown ? best[shown - 1].score + lift : std::numeric_limits<double>::infinity();
    }

    double frequency_bits(const SuggestIndex& index, std::uint32_t k) const {
        return model.frequency_weight * index.costs[k] / 4.0;
    }

    // The bits of a word that either index holds; none when neither does.
    std::optional<double> known_word_bits(std::string_view word) const {
        for (const SuggestIndex* index : {&suggester.master, &suggester.personal})
            if (std::uint32_t k = number_of(*index, word); k != no_trie_word) return frequency_bits(*index, k);
        for (const SuggestIndex& index : suggester.lists)
            if (std::uint32_t k = number_of(index, word); k != no_trie_word) return frequency_bits(index, k);
        return std::nullopt;
    }

    // Both halves must be words, and a half of one letter only a or i: the
    // dictionary holds every letter, but no one writes them run together.
    void find_splits() {
        for (std::size_t cut = 1; cut < written.size(); ++cut) {
            std::string_view first = written.substr(0, cut), second = written.substr(cut);
            if ((first.size() == 1 && first != "a" && first != "i") || (second.size() == 1 && second != "a")) continue;
            std::optional<double> a = known_word_bits(first), b = known_word_bits(second);
            if (!a || !b) continue;
            double score = model.run_together + *a + *b;
            splits.push_back({score, words.size() + splits.size(), std::string(first) + " " + std::string(second),
                              model.run_together});
        }
    }

    void offer(Candidate candidate) {
        if (best.size() == count && !ranks_before(candidate, best.back())) return;
        auto at = std::upper_bound(best.begin(), best.end(), candidate, ranks_before);
        best.insert(at, std::move(candidate));
        if (best.size() > count) best.pop_back();
    }

    // Whether no candidate whose score is at least lowest can rank among the
    // best; the margin keeps rounding from ever leaving one out.
    bool out_of_reach(double lowest) const {
        return (best.size() == count && lowest - 1e-6 > best.back().score) || lowest - 1e-6 > never_shown_above();
    }

    // What a word of the given frequency bits may cost to type and still
    // rank among the best: priced beyond it, it is no longer priced. The
    // margin is out_of_reach's.
    double limit_of_typing(double bits) const {
        double limit = never_shown_above() - bits + 1e-6;
        if (best.size() < count) return limit;
        return std::min(limit, best.back().score - bits + 1e-6);
    }

    void rank() {
        const WrittenText& priced = prepare_written_text(scratch.priced, written, model.typing);
        std::vector<Unpriced>& unpriced = scratch.unpriced;
        unpriced.clear();
        for (std::size_t k = 0; k < words.size(); ++k)
            unpriced.push_back({least_typing_cost(priced, words[k].text(), words[k].edits) +
                                    frequency_bits(*words[k].index, words[k].number),
                                k});
        for (const Candidate& split : splits) unpriced.push_back({split.score, split.place});
        std::sort(unpriced.begin(), unpriced.end(),
                  [](const Unpriced& a, const Unpriced& b) { return a.lowest < b.lowest; });
        for (const Unpriced& u : unpriced) {
            if (out_of_reach(u.lowest)) break;
            // The margin keeps rounding from ever giving one up.
            if (u.lowest - 1e-6 >= give_up_at && (best.empty() || best.front().score >= give_up_at)) {
                given_up = true;
                break;
            }
            if (u.place >= words.size()) {
                offer(splits[u.place - words.size()]);
                continue;
            }
            const IndexWord& word = words[u.place];
            std::string_view text = word.text();
            double bits = frequency_bits(*word.index, word.number);
            double limit = limit_of_typing(bits);
            double typing = typing_cost(priced, text, limit);
            // Priced no further than the limit, it does not rank.
            if (typing > limit) continue;
            double score = typing + bits;
            if (best.size() < count || ranks_before({score, u.place, {}}, best.back()))
                offer({score, u.place, std::string(text), typing});
        }
    }
};

} // namespace

Suggester make_suggester(std::span<const std::string_view> master_words,
                         std::span<const std::string_view> personal_words, const WordFrequencies& frequencies) {
    Suggester suggester;
    suggester.master = make_suggest_index(master_words, frequencies);
    suggester.personal = make_personal_index(personal_words, suggester.master);
    return suggester;
}

Suggester make_suggester(std::span<const std::string_view> master_words, const WordFrequencies& frequencies) {
    return make_suggester(master_words, {}, frequencies);
}

std::vector<std::string_view> personal_words_of(const Dictionaries& dictionaries) {
    std::vector<std::string_view> personal;
    for (const auto* kind : {&dictionaries.personal, &dictionaries.plain_lists})
        for (const PersonalWords& p : *kind) {
            std::vector<std::string_view> words = words_of(p.words);
            personal.insert(personal.end(), words.begin(), words.end());
        }
    std::sort(personal.begin(), personal.end());
    personal.erase(std::unique(personal.begin(), personal.end()), personal.end());
    return personal;
}

bool is_suggest_word(const Suggester& suggester, std::string_view word) {
    if (number_of(suggester.master, word) != no_trie_word || number_of(suggester.personal, word) != no_trie_word)
        return true;
    return std::any_of(suggester.lists.begin(), suggester.lists.end(),
                       [&](const SuggestIndex& index) { return number_of(index, word) != no_trie_word; });
}

namespace {

// The chance that a word of the texts is word k, a word they never write
// counted as half a word.
double text_chance(const WordPairs& pairs, std::uint32_t k) {
    return (static_cast<double>(word_count_in_texts(pairs, k)) + 0.5) / static_cast<double>(pairs.total);
}

// log2 of P(word | the word around) / P(word): how much likelier the word
// around makes the candidate than it is alone. The pair's share of the
// word around's pairs on that side is smoothed towards the candidate's own
// chance by as many words as the word around has distinct neighbours on
// that side (Witten and Bell). Both are the word around's, the same for
// every candidate, so a pair that the texts never write costs every
// candidate alike: only the pairs they do write tell the candidates apart,
// however often each candidate is written.
double pair_bits(const WordPairs& pairs, std::uint64_t together, std::uint32_t candidate, std::uint32_t around,
                 std::uint64_t around_neighbours) {
    double chance = text_chance(pairs, candidate);
    double around_count = static_cast<double>(word_count_in_texts(pairs, around));
    double distinct = static_cast<double>(around_neighbours) + 1;
    return std::log2((static_cast<double>(together) + distinct * chance) / ((around_count + distinct) * chance));
}

// The bits by which the words around make a candidate likelier than it is
// alone; a split's first word meets the word before, its second the word
// after.
double context_bits(const WordPairs& pairs, CandidateNumbers candidate, AroundNumbers around) {
    double bits = 0;
    if (around.before != no_pair_word)
        bits += pair_bits(pairs, pair_count(pairs, around.before, candidate.first), candidate.first, around.before,
                          distinct_followers(pairs, around.before));
    if (around.after != no_pair_word)
        bits += pair_bits(pairs, pair_count(pairs, candidate.last, around.after), candidate.last, around.after,
                          distinct_leaders(pairs, around.after));
    return bits;
}

// The best count candidates by the word alone; none when give_up_at is
// given and no candidate scores below it.
// Of the best count candidates by the word alone, those that may rank among
// the first shown in some words around (all of them, when shown is count);
// none when give_up_at is given and no candidate scores below it.
std::vector<RankedGuess> ranked_alone(const Suggester& suggester, std::string_view written, std::size_t count,
                                      const SuggestModel& model, std::size_t shown = SIZE_MAX,
                                      double give_up_at = std::numeric_limits<double>::infinity()) {
    thread_local Scratch scratch;
    find_candidate_words(suggester, written, model, scratch);
    Ranking ranking{suggester, written, model, count, scratch, scratch.words, {}, {}};
    ranking.give_up_at = give_up_at;
    if (shown < count && suggester.pairs) {
        ranking.shown = shown;
        ranking.lift = most_lift_in_context(*suggester.pairs, model);
    }
    if (model.split_words) ranking.find_splits();
    ranking.rank();
    if (ranking.given_up || (!ranking.best.empty() && ranking.best.front().score >= give_up_at)) return {};
    std::vector<RankedGuess> best;
    best.reserve(ranking.best.size());
    for (Candidate& c : ranking.best) best.push_back({std::move(c.text), c.score, c.typing});
    return best;
}

// Whether the words around rank the guesses: the suggester has the model,
// and it holds one of them.
bool ranks_in_context(const Suggester& suggester, const SuggestModel& model) {
    return suggester.pairs && model.context_weight > 0;
}

// How many candidates the word alone gives to be ranked by the words around.
std::size_t pool_size(const Suggester& suggester, std::size_t count, const SuggestModel& model) {
    return ranks_in_context(suggester, model) ? std::max(count, model.context_pool) : count;
}

// The best count of the candidates in the words around: their scores in
// context, sorted, equal scores keeping the order alone.
std::vector<RankedGuess> reranked(const Suggester& suggester, std::vector<RankedGuess> pool,
                                  const std::vector<CandidateNumbers>& numbers, std::size_t count, AroundNumbers around,
                                  const SuggestModel& model) {
    // The scores alone to a float's precision, as a mode that keeps many
    // words' candidates (the report) keeps them.
    for (std::size_t k = 0; k < pool.size(); ++k)
        pool[k].score = score_in_context(
            *suggester.pairs, static_cast<float>(pool[k].score),
            k < numbers.size() ? numbers[k] : candidate_numbers(*suggester.pairs, pool[k].text), around, model);
    std::stable_sort(pool.begin(), pool.end(),
                     [](const RankedGuess& a, const RankedGuess& b) { return a.score < b.score; });
    if (pool.size() > count) pool.resize(count);
    return pool;
}

// The best guesses ranked alone, or when the words around are known, the
// best of a larger pool ranked again with them.
std::vector<RankedGuess> ranked(const Suggester& suggester, std::string_view written, std::size_t count,
                                const WordContext& context, const SuggestModel& model) {
    AroundNumbers around;
    if (ranks_in_context(suggester, model)) around = around_numbers(*suggester.pairs, context);
    if (!around.any()) return ranked_alone(suggester, written, count, model);
    return reranked(suggester, ranked_alone(suggester, written, pool_size(suggester, count, model), model, count), {},
                    count, around, model);
}

// How a word is written: a name's first capital, or the capitals of an
// abbreviation (GPL, POSIX) or of a name in mixed case (APIs, iPhone).
enum class WrittenShape { plain, first_capital, capitals };

// A capital after a small letter, or all of two to five letters capitals,
// but for a plural's s (APIs): a longer word in capitals is a shouted word (a
// heading, a licence's disclaimer), as likely misspelt as any.
constexpr std::size_t longest_abbreviation = 5;

WrittenShape shape_of(std::string_view written) {
    std::size_t letters = 0, capitals = 0;
    bool first = false, small_before = false, plural_s = false;
    for (char c : written) {
        bool capital = c >= 'A' && c <= 'Z', small = c >= 'a' && c <= 'z';
        if (!capital && !small) continue;
        if (capital && small_before) return WrittenShape::capitals;
        plural_s = c == 's' && letters >= 2 && capitals == letters;
        if (letters == 0) first = capital;
        ++letters;
        capitals += capital ? 1 : 0;
        small_before = small;
    }
    std::size_t capitals_needed = plural_s ? letters - 1 : letters;
    if (capitals >= 2 && capitals <= longest_abbreviation && capitals == capitals_needed) return WrittenShape::capitals;
    return first ? WrittenShape::first_capital : WrittenShape::plain;
}

} // namespace

namespace {

double bits_as_known(const KnownWords& known, KnownWord found, const SuggestModel& model) {
    if (!found.known) return model.unknown_word_bits;
    double bits = model.known_word_bits;
    // A word that the texts write costs their frequency of it, when that is less.
    if (found.doublings > 0) bits = std::min(bits, std::log2(static_cast<double>(known.total)) - found.doublings);
    return std::min(model.unknown_word_bits, model.frequency_weight * bits);
}

} // namespace

double meant_as_written_bits(const KnownWords* known, std::string_view key, const SuggestModel& model) {
    if (!known) return model.unknown_word_bits;
    return bits_as_known(*known, known_word(*known, without_quotes(key)), model);
}

double meant_as_written_bits_read(const KnownWords* known, std::string_view key, const SuggestModel& model) {
    if (!known) return model.unknown_word_bits;
    return bits_as_known(*known, known_word_read(*known, without_quotes(key)), model);
}

namespace {

// The bits of the word taken as meant as written: a word that the larger
// lists or the texts know, or one that nothing knows.
double as_written_bits(const Suggester& suggester, std::string_view word, const SuggestModel& model) {
    return meant_as_written_bits(suggester.known ? &*suggester.known : nullptr, word, model);
}

} // namespace

std::vector<RankedGuess> rank_guesses(const Suggester& suggester, std::string_view key, std::size_t count,
                                      const WordContext& context, const SuggestModel& model) {
    std::string_view written = without_quotes(key);
    if (written.empty() || count == 0 || is_suggest_word(suggester, written)) return {};
    return ranked(suggester, written, count, context, model);
}

namespace {

// The margin of the best of a word's guesses alone over the word as written.
double margin_of(const Suggester& suggester, std::string_view word, const std::vector<RankedGuess>& alone,
                 const SuggestModel& model) {
    if (alone.empty()) return 0;
    // A guess that scores above a word that nothing knows is never likely:
    // the model need not be asked about the word.
    double as_written = model.unknown_word_bits;
    if (alone.front().score < as_written) as_written = as_written_bits(suggester, word, model);
    return as_written - alone.front().score;
}

} // namespace

WordCandidates word_candidates(const Suggester& suggester, std::string_view key, std::size_t count,
                               const SuggestModel& model) {
    WordCandidates candidates;
    std::string_view word = without_quotes(key);
    if (word.empty() || count == 0 || is_suggest_word(suggester, word)) return candidates;
    candidates.guesses = ranked_alone(suggester, word, pool_size(suggester, count, model), model, count);
    candidates.margin = margin_of(suggester, word, candidates.guesses, model);
    return candidates;
}

WordCandidates likely_candidates(const Suggester& suggester, std::string_view key, std::size_t count,
                                 const std::function<double(std::string_view)>& as_written, const SuggestModel& model) {
    WordCandidates candidates;
    std::string_view word = without_quotes(key);
    if (word.empty() || count == 0 || is_suggest_word(suggester, word)) return candidates;
    thread_local Scratch scratch;
    find_candidate_words(suggester, word, model, scratch);
    // First the guesses shown, given up once none can score below a word
    // that nothing knows, which is what the word as written scores at most.
    Ranking shown{suggester, word, model, count, scratch, scratch.words, {}, {}};
    shown.give_up_at = model.unknown_word_bits;
    if (model.split_words) shown.find_splits();
    shown.rank();
    if (shown.given_up || shown.best.empty() || shown.best.front().score >= model.unknown_word_bits) return candidates;
    double margin = (as_written ? as_written(key) : as_written_bits(suggester, word, model)) - shown.best.front().score;
    if (margin <= 0) return candidates;
    // Then, for a word likely so, the rest of what the words around rank,
    // among the same candidates.
    std::size_t pool = pool_size(suggester, count, model);
    Ranking ranking{suggester, word, model, pool, scratch, scratch.words, {}, {}};
    std::vector<Candidate>* best = &shown.best;
    if (pool > count) {
        if (suggester.pairs) {
            ranking.shown = count;
            ranking.lift = most_lift_in_context(*suggester.pairs, model);
        }
        if (model.split_words) ranking.find_splits();
        ranking.rank();
        best = &ranking.best;
    }
    candidates.margin = margin;
    candidates.guesses.reserve(best->size());
    for (Candidate& c : *best) candidates.guesses.push_back({std::move(c.text), c.score, c.typing});
    return candidates;
}

void number_candidates(const WordPairs& pairs, WordCandidates& candidates) {
    candidates.numbers.clear();
    candidates.numbers.reserve(candidates.guesses.size());
    for (const RankedGuess& guess : candidates.guesses)
        candidates.numbers.push_back(candidate_numbers(pairs, guess.text));
}

std::vector<RankedGuess> ranked_in_context(const Suggester& suggester, const WordCandidates& candidates,
                                           std::size_t count, const WordContext& context, const SuggestModel& model) {
    AroundNumbers around;
    if (ranks_in_context(suggester, model)) around = around_numbers(*suggester.pairs, context);
    if (!around.any()) {
        std::size_t kept = std::min(count, candidates.guesses.size());
        return {candidates.guesses.begin(), candidates.guesses.begin() + static_cast<std::ptrdiff_t>(kept)};
    }
    return reranked(suggester, candidates.guesses, candidates.numbers, count, around, model);
}

CandidateNumbers candidate_numbers(const WordPairs& pairs, std::string_view candidate) {
    std::size_t space = candidate.find(' ');
    CandidateNumbers numbers;
    numbers.first = pair_word_number(pairs, candidate.substr(0, space));
    numbers.last =
        space == std::string_view::npos ? numbers.first : pair_word_number(pairs, candidate.substr(space + 1));
    return numbers;
}

AroundNumbers around_numbers(const WordPairs& pairs, const WordContext& context) {
    AroundNumbers numbers;
    if (!context.before.empty()) numbers.before = pair_word_number(pairs, context.before);
    if (!context.after.empty()) numbers.after = pair_word_number(pairs, context.after);
    return numbers;
}

double most_lift_in_context(const WordPairs& pairs, const SuggestModel& model) {
    return model.context_weight * 2 * std::log2(1 + 1.05 * static_cast<double>(pairs.total));
}

double score_in_context(const WordPairs& pairs, double score, CandidateNumbers candidate, AroundNumbers around,
                        const SuggestModel& model) {
    return score - model.context_weight * context_bits(pairs, candidate, around);
}

JudgedGuesses judge_guesses(const Suggester& suggester, std::string_view key, std::string_view written,
                            std::size_t count, const WordContext& context, const SuggestModel& model) {
    JudgedGuesses judged;
    WordCandidates candidates = word_candidates(suggester, key, count, model);
    judged.margin = candidates.margin;
    judged.likely = !candidates.guesses.empty() && likely_as_written(judged.margin, written, model);
    judged.guesses = ranked_in_context(suggester, candidates, count, context, model);
    return judged;
}

double written_shape_bits(std::string_view written, const SuggestModel& model) {
    switch (shape_of(written)) {
    case WrittenShape::plain: break;
    case WrittenShape::first_capital: return model.name_capital_bits;
    case WrittenShape::capitals: return model.abbreviation_bits;
    }
    return 0;
}

bool likely_as_written(double margin, std::string_view written, const SuggestModel& model) {
    return margin > written_shape_bits(written, model);
}

std::vector<std::string> suggest_words(const Suggester& suggester, std::string_view key, std::size_t count,
                                       const SuggestModel& model) {
    std::vector<std::string> best;
    for (RankedGuess& guess : rank_guesses(suggester, key, count, {}, model)) best.push_back(std::move(guess.text));
    return best;
}

namespace {

// Whether the word's letters are all capitals, and whether its first is.
struct WrittenCase {
    bool all_capitals = false;
    bool first_capital = false;
};

WrittenCase case_of(std::string_view written) {
    WrittenCase found;
    std::size_t letters = 0, capitals = 0;
    while (!written.empty()) {
        WordChar c = word_char_at(written);
        if (c.length == 0) {
            written.remove_prefix(1);
            continue;
        }
        if (is_letter_code(c.code_point)) {
            bool capital = is_capital(c.code_point);
            if (letters == 0) found.first_capital = capital;
            ++letters;
            capitals += capital ? 1 : 0;
        }
        written.remove_prefix(c.length);
    }
    found.all_capitals = letters >= 2 && capitals == letters;
    return found;
}

} // namespace

std::string cased_as_written(std::string_view suggestion, std::string_view written) {
    WrittenCase found = case_of(written);
    std::string out(suggestion);
    if (found.all_capitals) {
        for (char& c : out)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    } else if (found.first_capital && !out.empty() && out[0] >= 'a' && out[0] <= 'z') {
        out[0] = static_cast<char>(out[0] - 'a' + 'A');
    }
    return out;
}

std::vector<std::string> suggest_as_written(const Suggester& suggester, std::string_view key, std::string_view written,
                                            std::size_t count, const SuggestModel& model) {
    std::vector<std::string> out = suggest_words(suggester, key, count, model);
    for (std::string& s : out) s = cased_as_written(s, written);
    return out;
}

std::size_t suggester_bytes(const Suggester& suggester) {
    std::size_t bytes = suggest_index_bytes(suggester.master) + suggest_index_bytes(suggester.personal);
    for (const SuggestIndex& index : suggester.lists) bytes += suggest_index_bytes(index);
    return bytes;
}

ChangedFiles changed_files(const Suggester& suggester) {
    ChangedFiles changed;
    changed.index = !index_intact(suggester.master) || !index_intact(suggester.personal);
    changed.pairs = suggester.pairs && !mapping_intact(suggester.pairs->mapped);
    changed.known = suggester.known && !mapping_intact(suggester.known->mapped);
    return changed;
}

void drop_changed_models(Suggester& suggester, const ChangedFiles& changed) {
    if (changed.pairs) suggester.pairs.reset();
    if (changed.known) suggester.known.reset();
}
