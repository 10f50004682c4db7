// The suggester's index of one list of words: the words themselves, their
// frequency costs, a trie of them forwards and one backwards for the search
// within a few edits, and their phonetic keys. The index of master.dic's
// words is made at build time into a file (suggest_index_file.hpp) that the
// program maps, or made at start when no such file fits; the personal
// dictionaries' words, which master.dic lacks, get a small index of their
// own. Either way the index is a set of views, over vectors of its own or
// over the mapping, and is only read once made: any number of threads may
// share it.
#pragma once

#include "files/mapped_file.hpp"
#include "suggest/word_frequencies.hpp"
#include "suggest/word_trie.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// The tables of an index made at run time, which its views look into.
struct IndexTables {
    std::vector<char> letters;
    std::vector<std::uint32_t> starts;
    std::vector<std::uint8_t> costs;
    TrieNodes words, backwards, sounds;
    std::vector<std::uint32_t> sound_starts, sound_words;
    std::vector<char> other_letters;
    std::vector<std::uint32_t> other_starts;
    std::vector<std::uint8_t> other_costs;
};

struct SuggestIndex {
    std::span<const char> letters;               // every word's letters, one word after another
    std::span<const std::uint32_t> starts;       // word k is letters from starts[k] to starts[k + 1]
    std::span<const std::uint8_t> costs;         // word k's frequency cost, in quarter bits
    WordTrie words;                              // the words; word k is number k
    WordTrie backwards;                          // the words written backwards, numbered as in words
    WordTrie sounds;                             // the distinct phonetic keys of the words
    std::span<const std::uint32_t> sound_starts; // the words of key g: sound_words[sound_starts[g] ...
    std::span<const std::uint32_t> sound_words;  // ... sound_starts[g + 1]), ascending
    // The frequency table's words that the index does not hold, ascending,
    // with their costs: a personal word that master.dic lacks may have one.
    std::span<const char> other_letters;
    std::span<const std::uint32_t> other_starts;
    std::span<const std::uint8_t> other_costs;
    std::uint8_t unlisted_cost = 0; // the cost of a word the table has no entry for: its median cost

    // What the views look into: the tables made at run time, or the file.
    IndexTables made;
    MappedFile mapped;
};

// The index of a list of lower-case keys as the scanner makes them (ASCII
// letters and apostrophes), ascending by byte and distinct; anything else
// is left out. A word's cost is the table's, or the table's median cost for
// a word it lacks: such a word is taken for an ordinary one. The table may
// be dropped once the index is made.
SuggestIndex make_suggest_index(std::span<const std::string_view> words, const WordFrequencies& frequencies);

// The index of the personal words (ascending, distinct) that the master
// index does not hold, each with the cost that the frequency table the
// master index was made with gives it.
SuggestIndex make_personal_index(std::span<const std::string_view> words, const SuggestIndex& master);

// How many words the index holds, and word k of them (k below that).
inline std::size_t word_count(const SuggestIndex& index) { return index.costs.size(); }
std::string_view word_at(const SuggestIndex& index, std::uint32_t k);

// The number of the word, or no_trie_word when the index does not hold it.
inline std::uint32_t number_of(const SuggestIndex& index, std::string_view word) {
    std::uint32_t k = find_trie_word(index.words, word);
    return k < word_count(index) ? k : no_trie_word;
}

// Whether what the index gave so far came from its tables as they were made
// or mapped: not when the file it is mapped from has changed since, or lost
// pages. Asked after a search, before its words are given.
inline bool index_intact(const SuggestIndex& index) { return mapping_intact(index.mapped); }

// The cost that the index's frequency table gives a word it does not hold.
std::uint8_t cost_of_other_word(const SuggestIndex& index, std::string_view word);

// The bytes the index's tables hold.
std::size_t suggest_index_bytes(const SuggestIndex& index);
