/*
 * Builds the tables that suggestions are looked up in: the words' letters with their offsets, a
 * cost for each word, and tries over the words, the words spelled backwards and their phonetic
 * keys. The makers first settle the keys and their costs, then hand both to index_of, which fills
 * the remaining tables, moves them into the index and only then takes views over them. The lookups
 * at the end read those views alone. Nothing here sorts the incoming words, so callers must pass
 * them ascending and distinct.
 */
#include "suggest/suggest_index.hpp"

#include "suggest/phonetic_key.hpp"

#include <algorithm>
#include <string>
#include <utility>

namespace {

bool is_key(std::string_view word) {
    return !word.empty() &&
           std::all_of(word.begin(), word.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '\''; });
}

// The views still point into the caller's text, and the order is kept, so sorted, distinct input
// gives sorted, distinct keys.
std::vector<std::string_view> keys_of(std::span<const std::string_view> words) {
    std::vector<std::string_view> keys;
    keys.reserve(words.size());
    for (std::string_view w : words)
        if (is_key(w)) keys.push_back(w);
    return keys;
}

// For an even count this takes the upper of the two middle values: costs 3, 9, 5, 7 give 7. An
// empty table gives 0.
std::uint8_t median_cost(const WordFrequencies& frequencies) {
    if (frequencies.costs.empty()) return 0;
    // A copy, because nth_element reorders and the costs must stay in step with the table's words.
    std::vector<std::uint8_t> sorted = frequencies.costs;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    return sorted[sorted.size() / 2];
}

// Word k spans starts[k] to starts[k + 1], so starts holds one entry more than there are words:
// "ab" and "c" give 0, 2, 3.
void append_word(std::vector<char>& letters, std::vector<std::uint32_t>& starts, std::string_view word) {
    if (starts.empty()) starts.push_back(0);
    letters.insert(letters.end(), word.begin(), word.end());
    starts.push_back(static_cast<std::uint32_t>(letters.size()));
}

// Each word's cost from the table, walking the two sorted lists side by
// side; the table's words that are not among them are kept apart.
void give_costs(IndexTables& tables, const std::vector<std::string_view>& words, const WordFrequencies& frequencies,
                std::uint8_t unlisted) {
    tables.costs.assign(words.size(), unlisted);
    tables.other_starts.assign(1, 0);
    std::size_t t = 0;
    // Called with rising positions, so the words kept apart stay ascending, as the binary search
    // in cost_of_other_word needs.
    auto keep_other = [&](std::size_t at) {
        append_word(tables.other_letters, tables.other_starts, frequencies.words[at]);
        tables.other_costs.push_back(frequencies.costs[at]);
    };
    // Both lists must ascend, since t never goes back. With words ant, cat and a table of ant,
    // bee, dog: ant takes its cost, bee is kept apart, cat keeps the unlisted cost, and dog is
    // left for the loop below.
    for (std::size_t k = 0; k < words.size(); ++k) {
        for (; t < frequencies.words.size() && frequencies.words[t] < words[k]; ++t) keep_other(t);
        if (t < frequencies.words.size() && frequencies.words[t] == words[k]) tables.costs[k] = frequencies.costs[t++];
    }
    for (; t < frequencies.words.size(); ++t) keep_other(t);
}

// Word 0, "cat", is entered as "tac" with the number 0, so that a match on the reversed text leads
// back to the forward word.
void index_backwards(IndexTables& tables, const std::vector<std::string_view>& words) {
    std::vector<std::pair<std::string, std::uint32_t>> reversed;
    reversed.reserve(words.size());
    for (std::uint32_t k = 0; k < words.size(); ++k)
        reversed.emplace_back(std::string(words[k].rbegin(), words[k].rend()), k);
    std::sort(reversed.begin(), reversed.end());
    // These views point into the strings of reversed, which must not change until the trie is
    // made.
    std::vector<std::string_view> texts;
    std::vector<std::uint32_t> numbers;
    texts.reserve(reversed.size());
    numbers.reserve(reversed.size());
    for (const auto& [text, number] : reversed) {
        texts.push_back(text);
        numbers.push_back(number);
    }
    tables.backwards = make_word_trie(texts, numbers);
}

// Groups word numbers by phonetic key: the words of the i-th distinct key lie in sound_words from
// sound_starts[i] up to sound_starts[i + 1]. If the list is just separate and seperate, which
// share a key, sound_starts is 0, 2 and sound_words is 0, 1.
void index_sounds(IndexTables& tables, const std::vector<std::string_view>& words) {
    std::vector<std::pair<std::string, std::uint32_t>> keyed;
    keyed.reserve(words.size());
    for (std::uint32_t k = 0; k < words.size(); ++k) keyed.emplace_back(phonetic_key(words[k]), k);
    std::sort(keyed.begin(), keyed.end());
    std::vector<std::string_view> keys;
    for (std::size_t k = 0; k < keyed.size(); ++k) {
        if (keys.empty() || keys.back() != keyed[k].first) {
            keys.push_back(keyed[k].first);
            tables.sound_starts.push_back(static_cast<std::uint32_t>(k));
        }
        tables.sound_words.push_back(keyed[k].second);
    }
    // Closes the last group; with no words it leaves the single entry 0.
    tables.sound_starts.push_back(static_cast<std::uint32_t>(keyed.size()));
    tables.sound_starts.shrink_to_fit();
    tables.sounds = make_word_trie(keys);
}

// The views of an index over the tables it holds; they stay valid when the
// index moves, as a vector's elements do.
void view_tables(SuggestIndex& index) {
    const IndexTables& t = index.made;
    index.letters = t.letters;
    index.starts = t.starts;
    index.costs = t.costs;
    index.words = view_of(t.words);
    index.backwards = view_of(t.backwards);
    index.sounds = view_of(t.sounds);
    index.sound_starts = t.sound_starts;
    index.sound_words = t.sound_words;
    index.other_letters = t.other_letters;
    index.other_starts = t.other_starts;
    index.other_costs = t.other_costs;
}

// How much of an index is made: a word list's is searched forwards only.
enum class IndexSearches { every, forwards_only };

// The index of words (keys, ascending, distinct) whose costs are given.
SuggestIndex index_of(const std::vector<std::string_view>& words, IndexTables tables, std::uint8_t unlisted,
                      IndexSearches searches = IndexSearches::every) {
    SuggestIndex index;
    index.unlisted_cost = unlisted;
    std::size_t total = 0;
    for (std::string_view w : words) total += w.size();
    tables.letters.reserve(total);
    tables.starts.reserve(words.size() + 1);
    tables.starts.push_back(0);
    for (std::string_view w : words) append_word(tables.letters, tables.starts, w);
    tables.words = make_word_trie(words);
    if (searches == IndexSearches::every) {
        index_backwards(tables, words);
        index_sounds(tables, words);
    } else {
        // The same shape that an empty word list would give, so the unused searches have valid
        // tables that hold nothing.
        tables.backwards = make_word_trie({});
        tables.sounds = make_word_trie({});
        tables.sound_starts = {0};
    }
    index.made = std::move(tables);
    // Must follow the move, so that the views are taken from the tables the index owns.
    view_tables(index);
    return index;
}

// The word between two starts, or nothing when a damaged file's starts do
// not lie within the letters.
std::string_view between(std::span<const char> letters, std::uint32_t from, std::uint32_t to) {
    // The first test also keeps to - from from wrapping round, as both are unsigned.
    if (from > to || to > letters.size()) return {};
    return {letters.data() + from, to - from};
}

} // namespace

SuggestIndex make_suggest_index(std::span<const std::string_view> words, const WordFrequencies& frequencies) {
    std::vector<std::string_view> keys = keys_of(words);
    std::uint8_t unlisted = median_cost(frequencies);
    IndexTables tables;
    give_costs(tables, keys, frequencies, unlisted);
    return index_of(keys, std::move(tables), unlisted);
}

// Unlike make_suggest_index, this drops the table's words that are not in the list, so
// cost_of_other_word on the result gives the unlisted cost for whatever it is asked.
SuggestIndex make_list_index(std::span<const std::string_view> words, const WordFrequencies& frequencies) {
    std::vector<std::string_view> keys = keys_of(words);
    std::uint8_t unlisted = median_cost(frequencies);
    IndexTables tables;
    tables.costs.assign(keys.size(), unlisted);
    tables.other_starts.assign(1, 0);
    std::size_t t = 0;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        while (t < frequencies.words.size() && frequencies.words[t] < keys[k]) ++t;
        if (t < frequencies.words.size() && frequencies.words[t] == keys[k]) tables.costs[k] = frequencies.costs[t++];
    }
    return index_of(keys, std::move(tables), unlisted, IndexSearches::forwards_only);
}

// Words that master already holds are left out, so the two indexes share none. The rest take the
// cost master kept for them among its other words, or its unlisted cost.
SuggestIndex make_personal_index(std::span<const std::string_view> words, const SuggestIndex& master) {
    std::vector<std::string_view> keys;
    for (std::string_view w : keys_of(words))
        if (number_of(master, w) == no_trie_word) keys.push_back(w);
    IndexTables tables;
    tables.other_starts.assign(1, 0);
    for (std::string_view w : keys) tables.costs.push_back(cost_of_other_word(master, w));
    return index_of(keys, std::move(tables), master.unlisted_cost);
}

// k must be below the number of words, because starts[k + 1] is read too.
std::string_view word_at(const SuggestIndex& index, std::uint32_t k) {
    return between(index.letters, index.starts[k], index.starts[k + 1]);
}

// Searches only the words kept apart: one that the index itself holds is not found here and gets
// the unlisted cost.
std::uint8_t cost_of_other_word(const SuggestIndex& index, std::string_view word) {
    std::size_t low = 0, high = index.other_costs.size();
    while (low < high) {
        std::size_t middle = low + (high - low) / 2;
        std::string_view other =
            between(index.other_letters, index.other_starts[middle], index.other_starts[middle + 1]);
        if (other == word) return index.other_costs[middle];
        if (other < word)
            low = middle + 1;
        else
            high = middle;
    }
    return index.unlisted_cost;
}

// Counts what the views cover, whether or not the index owns the memory; spare vector capacity is
// not included.
std::size_t suggest_index_bytes(const SuggestIndex& index) {
    return index.letters.size_bytes() + index.starts.size_bytes() + index.costs.size_bytes() + trie_bytes(index.words) +
           trie_bytes(index.backwards) + trie_bytes(index.sounds) + index.sound_starts.size_bytes() +
           index.sound_words.size_bytes() + index.other_letters.size_bytes() + index.other_starts.size_bytes() +
           index.other_costs.size_bytes();
}
