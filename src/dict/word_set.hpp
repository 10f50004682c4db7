// A dictionary's words in memory: distinct keys in ascending byte order, for
// membership tests (the check, the guesses, the suggester's candidates) and
// for ordered walks (the merges of the dictionary writers). Nothing changes
// it once it is made, so any number of threads may read one at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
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

// The bytes of a key that are not a whole eight, as a number, loaded whole
// rather than a byte at a time or by a copy of a length known only now (a
// call of its own): overlapping loads of its first and last bytes, which
// with the key's length give every byte.
inline std::uint64_t key_tail(const char* bytes, std::size_t n) {
    if (n >= 4) {
        std::uint32_t first, last;
        std::memcpy(&first, bytes, 4);
        std::memcpy(&last, bytes + n - 4, 4);
        return std::uint64_t{last} << 32 | first;
    }
    if (n >= 2) {
        std::uint16_t first, last;
        std::memcpy(&first, bytes, 2);
        std::memcpy(&last, bytes + n - 2, 2);
        return std::uint64_t{last} << 16 | first;
    }
    return n == 1 ? static_cast<unsigned char>(bytes[0]) : 0;
}

// The hash of a key, eight bytes at a time: a guess looks up hundreds of
// candidates of a word's length, and the report's second reading every word
// of the document; a multiplication a byte would be most of each lookup.
// Its low half and its high half are each well mixed.
inline std::uint64_t key_hash(std::string_view text) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ text.size();
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t chunk;
        std::memcpy(&chunk, text.data() + at, 8);
        h = (h ^ chunk) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    if (at < text.size()) h = (h ^ key_tail(text.data() + at, text.size() - at)) * 0xC4CEB9FE1A85EC53ull;
    h = (h ^ (h >> 32)) * 0xD6E8FEB86659FD93ull;
    return h ^ (h >> 32);
}
