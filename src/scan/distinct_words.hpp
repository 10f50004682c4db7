// The distinct words of a reading: each key kept once, found again through a
// flat hash table, and put in ascending byte order once, at the end. Most
// words of a long document are repeats; a repeat costs one probe of the
// table and one comparison of its key, and allocates nothing. Sorting the
// distinct words once costs less than keeping them in order word by word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// Bytes that may be read past the end of a key given to these functions: the
// hash and the comparison take a key eight bytes at a time. The buffers of
// the reading pass and the blocks of a WordStore leave this much room.
constexpr std::size_t key_slack = 8;

// The texts of the distinct words, each after its length (two bytes) and
// before its terminator, in blocks that never move: a text lives as long as
// the store that holds it.
struct WordStore {
    std::vector<std::unique_ptr<char[]>> blocks;
    std::size_t used_in_last = 0; // bytes taken in the newest block
};

struct DistinctWords {
    WordStore store;
    // Open addressing with linear probing, at most half full. A slot holds the
    // place of a text in the store plus 1 (0: empty) in its low 48 bits and
    // the top 16 bits of the text's hash above them, so that a probe turns
    // nearly every other word away without a look at its text.
    std::vector<std::uint64_t> slots = std::vector<std::uint64_t>(1024, 0);
    std::size_t count = 0; // the words held
};

// The hash of a key that key_slack bytes past its end may be read.
std::uint64_t word_hash(const char* key, std::size_t length);

// The stored text of the key (length at most 512), stored now if it is new;
// the key may be read key_slack bytes past its end. new_word tells whether it
// was.
const char* add_distinct(DistinctWords& words, const char* key, std::size_t length, std::uint64_t hash, bool& new_word);

// Lets go of the table, keeping the texts: a finished reading needs only them.
void drop_table(DistinctWords& words);

// Every text of the stores once, in ascending byte order (a prefix first):
// the words of several readings, each store's words distinct among
// themselves, a word in more than one store given once. The sorting is
// shared out over at most threads threads.
std::vector<const char*> ascending_words(const std::vector<const WordStore*>& stores, unsigned threads);
