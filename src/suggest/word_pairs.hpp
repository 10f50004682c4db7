// The suggester's models of the words around a word and of the words that a
// document may mean as written, made by tools/make_word_pairs.py from public
// texts and word lists (docs/suggestions.md says which):
//
//  - data/word-pairs.dat: how often the texts write each word, and each pair
//    of words side by side, with how many distinct words each word meets on
//    either side;
//  - data/known-words.dat: the words that master.dic lacks and that the
//    larger word lists hold or the texts write (rare words, names, terms).
//
// Both are mapped, not read: a run reads only the pages its lookups touch,
// and words are found by a hash of them in small tables of slots, so that a
// lookup touches a slot or two. A file is taken only when its header is
// sound in every byte (a fingerprint of its own) and its tables lie within
// it as the header says; a table's bytes are checked where they are read, so
// no byte of any file can make a lookup read outside it. A damaged table can
// only make the answers odd.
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
constexpr std::string_view known_words_name = "known-words.dat";
constexpr std::size_t word_data_header_bytes = 256;

struct WordPairs {
    std::uint64_t total = 0;                    // the words the texts write, counted with repeats
    std::span<const unsigned char> word_slots;  // the words by their hash: its top 16 bits, number + 1: 32-bit
    std::span<const unsigned char> counts;      // how often word k is written: 32-bit
    std::span<const unsigned char> followers;   // how many distinct words follow word k: 32-bit
    std::span<const unsigned char> leaders;     // how many distinct words come before word k: 32-bit
    std::span<const unsigned char> pair_starts; // word k's pairs are pairs [k, k + 1): 32-bit
    std::span<const unsigned char> pairs;       // a pair: the next word's number << 8 | count code: 32-bit
    std::size_t words = 0, pair_count = 0;
    MappedFile mapped; // what the spans look into
};

struct KnownWords {
    std::uint64_t total = 0;              // the words the texts write, counted with repeats
    std::span<const unsigned char> slots; // by the hash's high half: its low 12 bits, its class: 16-bit
    MappedFile mapped;
};

// The model that a file's bytes hold, keeping the mapping; none when the
// header is not sound or a table does not lie within the file.
std::optional<WordPairs> mapped_word_pairs(MappedFile file);
std::optional<KnownWords> mapped_known_words(MappedFile file);

// The model of the first of the directories whose file maps and is sound;
// none when none is.
std::optional<WordPairs> load_word_pairs_in(const std::vector<std::string>& dirs);
std::optional<KnownWords> load_known_words_in(const std::vector<std::string>& dirs);

// Marks a word that the texts do not write (at least twice).
constexpr std::uint32_t no_pair_word = UINT32_MAX;

// The number of a word of the texts, or no_pair_word. Words are told apart
// by a hash: one that the texts do not write is taken for one of theirs
// about once in fifty thousand lookups.
std::uint32_t pair_word_number(const WordPairs& model, std::string_view word);

// How often the texts write word k (0 for no_pair_word).
std::uint64_t word_count_in_texts(const WordPairs& model, std::uint32_t k);

// How many distinct words the texts write right after word k, and right
// before it (0 for no_pair_word), every pair counted, even one seen once.
std::uint64_t distinct_followers(const WordPairs& model, std::uint32_t k);
std::uint64_t distinct_leaders(const WordPairs& model, std::uint32_t k);

// How often the texts write word a right before word b (0 when either is
// no_pair_word, or they never do at least twice).
std::uint64_t pair_count(const WordPairs& model, std::uint32_t a, std::uint32_t b);

// The count that a pair's count code stands for: exact below 128, then in
// steps of a sixteenth of a doubling.
std::uint64_t count_of_code(std::uint8_t code);

// What is known of a word that master.dic lacks: whether the larger word
// lists hold it or the texts write it, and then how often the texts write
// it, in doublings (0 for less than twice: a word of the lists alone), as
// far as a hash of it tells: one that neither knows is taken for such a
// word about once in two thousand.
struct KnownWord {
    bool known = false;
    int doublings = 0; // how often the texts write it: at least 2 to the power of this, 0 for less than twice
};
KnownWord known_word(const KnownWords& known, std::string_view word);

// known_word read from the model's file rather than its mapping: the same
// answer, for a run that looks up a few words and should hold none of the
// model's pages (the kernel maps a large part of a file around a page that
// is touched). A file that cannot be read gives none.
KnownWord known_word_read(const KnownWords& known, std::string_view word);
