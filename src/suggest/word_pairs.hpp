// The suggester's model of the words around a word: data/word-pairs.dat,
// made by tools/make_word_pairs.py from public texts and word lists
// (docs/suggestions.md says which). It holds how often the texts write each
// word and each pair of words side by side, and the words of the larger
// word lists that master.dic lacks (real words, names and abbreviations
// that a document may mean as written).
//
// The file is mapped, not read: a run reads only the pages its lookups
// touch. It is taken only when its header is sound in every byte (a
// fingerprint of its own) and its tables lie within the file as the header
// says; a table's bytes are checked where they are read, so that no byte of
// any file can make a lookup read outside it. A damaged table can only make
// the answers odd.
#pragma once

#include "files/mapped_file.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

constexpr std::string_view word_pairs_name = "word-pairs.dat";
constexpr std::size_t word_pairs_header_bytes = 256;

struct WordPairs {
    std::uint64_t total = 0;                    // the words the texts write, counted with repeats
    std::span<const unsigned char> letters;     // the texts' words, one after another, ascending
    std::span<const unsigned char> starts;      // word k is letters [start k, start k + 1): 32-bit
    std::span<const unsigned char> counts;      // how often word k is written: 32-bit
    std::span<const unsigned char> followers;   // how many distinct words follow word k: 32-bit
    std::span<const unsigned char> leaders;     // how many distinct words come before word k: 32-bit
    std::span<const unsigned char> pair_starts; // word k's pairs are pairs [k, k + 1): 32-bit
    std::span<const unsigned char> pairs;       // a pair: the next word's number << 8 | count_code
    std::span<const unsigned char> rare_blocks; // where each block of rare words starts: 32-bit
    std::span<const unsigned char> rare_words;  // the blocks, each word after the first front-coded
    std::size_t words = 0, pair_count = 0, rare_block_count = 0;
    MappedFile mapped; // what the spans look into
};

// The model that a file's bytes hold, keeping the mapping; none when the
// header is not sound or a table does not lie within the file.
std::optional<WordPairs> mapped_word_pairs(MappedFile file);

// The model of the first of the directories whose word-pairs.dat maps and
// is sound; none when none is.
std::optional<WordPairs> load_word_pairs_in(const std::vector<std::string>& dirs);

// Marks a word that the texts do not write (at least twice).
constexpr std::uint32_t no_pair_word = UINT32_MAX;

// The number of a word of the texts, or no_pair_word.
std::uint32_t pair_word_number(const WordPairs& model, std::string_view word);

// How often the texts write word k (0 for no_pair_word).
std::uint64_t word_count_in_texts(const WordPairs& model, std::uint32_t k);

// How many distinct words the texts write right after word k (0 for
// no_pair_word), every pair counted, even one seen once.
std::uint64_t distinct_followers(const WordPairs& model, std::uint32_t k);
// How many distinct words the texts write right before word k.
std::uint64_t distinct_leaders(const WordPairs& model, std::uint32_t k);

// How often the texts write word a right before word b (0 when either is
// no_pair_word, or they never do at least twice).
std::uint64_t pair_count(const WordPairs& model, std::uint32_t a, std::uint32_t b);

// Whether the larger word lists hold the word.
bool is_rare_word(const WordPairs& model, std::string_view word);

// The count that a pair's count code stands for: exact below 128, then in
// steps of a sixteenth of a doubling.
std::uint64_t count_of_code(std::uint8_t code);
