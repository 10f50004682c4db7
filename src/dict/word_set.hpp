// A dictionary's words in memory: distinct keys in ascending byte order, for
// membership tests (the check, the guesses, the suggester's candidates) and
// for ordered walks (the merges of the dictionary writers). Nothing changes
// it once it is made, so any number of threads may read one at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct WordSet {
    std::string pool; // the words one after the other, each followed by '\0'
    // Where each word begins in pool, in ascending word order, and at the end
    // where the next would: a word's length is the distance to the next start.
    std::vector<std::uint32_t> starts = {0};
    // Open addressing over the words, for users that ask many times (the
    // guesses of a report): each slot holds a word's number + 1 above eight
    // bits of its hash, 0 when empty, so that nearly every text that is no
    // word is turned away without a look into the pool. Empty until
    // index_words: a search in the sorted words serves the rest.
    std::vector<std::uint32_t> slots;
};

// Adds a word to a set being made; false (nothing added) unless it sorts
// after every word added before.
bool add_ascending(WordSet& set, std::string_view word);
// Adds the hash index to a set whose pool and starts hold its words in
// ascending order: lookups then cost one probe instead of a search. It
// takes about as long as decoding master.dic, so only the modes that make
// many lookups build it.
void index_words(WordSet& set);
// A set of words given in any order, repeats allowed.
WordSet word_set_of(std::vector<std::string> words);

inline std::size_t word_count(const WordSet& set) { return set.starts.size() - 1; }
inline std::string_view word_at(const WordSet& set, std::size_t i) {
    return std::string_view(set.pool.data() + set.starts[i], set.starts[i + 1] - set.starts[i] - 1);
}
// The same word as a NUL-terminated text, valid as long as the set.
inline const char* word_text_at(const WordSet& set, std::size_t i) { return set.pool.data() + set.starts[i]; }
bool holds(const WordSet& set, std::string_view word);
// The number of the first word not below text (word_count when none is).
std::size_t lower_bound_of(const WordSet& set, std::string_view text);
// Every word in ascending order.
std::vector<std::string_view> words_of(const WordSet& set);

// The hash of a key, eight bytes at a time: a guess looks up hundreds of
// candidates of a word's length, and a multiplication a byte would be most
// of each lookup.
std::uint64_t key_hash(std::string_view text);
