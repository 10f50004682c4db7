// The distinct words of a reading: each key kept once, found again through a
// flat hash table, and put in ascending byte order once, at the end. Most
// words of a long document are repeats; a repeat costs one probe of the
// table and one comparison of its key, and allocates nothing. Sorting the
// distinct words once costs less than keeping them in order word by word.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

// Bytes that may be read past the end of a key given to these functions: a
// key is taken eight bytes at a time. The buffers of the reading pass and
// the blocks of a WordStore leave this much room.
constexpr std::size_t key_slack = 8;

// The texts of the distinct words, each after its length (two bytes) and
// before its terminator, in blocks that never move: a text lives as long as
// the store that holds it.
struct WordStore {
    std::vector<std::unique_ptr<char[]>> blocks;
    std::size_t used_in_last = 0; // bytes taken in the newest block
};

// Three tables, open addressing with linear probing, each at most three
// quarters full (the longest at most half).
// Most words have at most eight letters: such a key is its own slot (its
// bytes as a number, zeros after them), so finding it again looks at no
// text. Nearly all the others have at most sixteen: such a key is its own
// slot too, as two numbers (a word that the text in the store decided cost
// three times as much as a short one). A longer key's slot holds the place of its text in the store plus 1
// in its low 48 bits and the top 16 bits of its hash above them, so that a
// probe turns nearly every other word away without a look at its text.
// 0 is an empty slot in both.
// A key of 9 to 16 bytes: its first eight and the rest, as key_bytes gives
// them. The rest is never 0, which marks an empty slot.
struct MediumSlot {
    std::uint64_t first = 0;
    std::uint64_t rest = 0;
};

struct DistinctWords {
    WordStore store;
    std::vector<std::uint64_t> short_slots = std::vector<std::uint64_t>(1024, 0);
    std::vector<MediumSlot> medium_slots = std::vector<MediumSlot>(512, MediumSlot{});
    std::vector<std::uint64_t> long_slots = std::vector<std::uint64_t>(256, 0);
    std::size_t short_count = 0;
    std::size_t medium_count = 0;
    std::size_t long_count = 0;
};

// The first n (1 to 8) bytes at key as a number, the bytes after them zero,
// as a little-endian machine loads them on any machine; the eight bytes at
// key may be read.
inline std::uint64_t key_bytes(const char* key, std::size_t n) {
    std::uint64_t chunk = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&chunk, key, 8);
        return chunk & (~std::uint64_t{0} >> (64 - 8 * n));
    } else {
        for (std::size_t i = 0; i < n; ++i) chunk |= std::uint64_t{static_cast<unsigned char>(key[i])} << (8 * i);
        return chunk;
    }
}

// The slot of a short key: a multiplication spreads its bytes over the top
// bits, which choose the slot.
inline std::size_t short_slot(std::uint64_t key, int slot_bits) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - slot_bits));
}

// The slot of a key of 9 to 16 bytes.
inline std::size_t medium_slot(std::uint64_t first, std::uint64_t rest, int slot_bits) {
    return static_cast<std::size_t>(((first ^ (rest * 0xC2B2AE3D27D4EB4Full)) * 0x9E3779B97F4A7C15ull) >>
                                    (64 - slot_bits));
}

void grow_short_table(DistinctWords& words);
void grow_medium_table(DistinctWords& words);
bool add_long_word(DistinctWords& words, const char* key, std::size_t length);
void store_word(WordStore& store, const char* key, std::size_t length);
void store_short_key(WordStore& store, std::uint64_t bytes, std::size_t length);
void store_medium_key(WordStore& store, MediumSlot key, std::size_t length);

// Copies a key of length bytes (1 to 512, with key_slack bytes after them
// that may be read) to `to`, bit 5 set in each byte and a terminator after
// them, eight bytes at a time: `to` has room for key_slack bytes more.
inline void lowered_copy(char* to, const char* from, std::size_t length) {
    for (std::size_t at = 0; at < length; at += 8) {
        std::uint64_t chunk;
        std::memcpy(&chunk, from + at, 8);
        chunk |= 0x2020202020202020ull;
        std::memcpy(to + at, &chunk, 8);
    }
    to[length] = '\0';
}

// Adds a short key (1 to 8 bytes), given as key_bytes gives it, when it is
// not held yet; true when it was new.
inline bool add_short_key(DistinctWords& words, std::uint64_t bytes, std::size_t length) {
    std::size_t mask = words.short_slots.size() - 1;
    for (std::size_t at = short_slot(bytes, std::countr_zero(words.short_slots.size()));; at = (at + 1) & mask) {
        std::uint64_t slot = words.short_slots[at];
        if (slot == bytes) return false;
        if (slot == 0) {
            words.short_slots[at] = bytes;
            store_short_key(words.store, bytes, length);
            if (++words.short_count * 4 > words.short_slots.size() * 3) grow_short_table(words);
            return true;
        }
    }
}

// Adds a key of 9 to 16 bytes, given as its MediumSlot, when it is not
// held yet; true when it was new.
inline bool add_medium_key(DistinctWords& words, MediumSlot key, std::size_t length) {
    std::size_t mask = words.medium_slots.size() - 1;
    for (std::size_t at = medium_slot(key.first, key.rest, std::countr_zero(words.medium_slots.size()));;
         at = (at + 1) & mask) {
        MediumSlot slot = words.medium_slots[at];
        if (slot.first == key.first && slot.rest == key.rest) return false;
        if (slot.rest == 0) {
            words.medium_slots[at] = key;
            store_medium_key(words.store, key, length);
            if (++words.medium_count * 4 > words.medium_slots.size() * 3) grow_medium_table(words);
            return true;
        }
    }
}

// Adds the key (1 to 512 bytes, which may be read key_slack bytes past its
// end) when it is not held yet; true when it was new. Inlined into the
// reading loop, where a repeat of a short word costs a few instructions.
inline bool add_distinct(DistinctWords& words, const char* key, std::size_t length) {
    if (length > 16) return add_long_word(words, key, length);
    if (length > 8) return add_medium_key(words, {key_bytes(key, 8), key_bytes(key + 8, length - 8)}, length);
    return add_short_key(words, key_bytes(key, length), length);
}

inline std::size_t distinct_count(const DistinctWords& words) {
    return words.short_count + words.medium_count + words.long_count;
}

// Lets go of the tables, keeping the texts: a finished reading needs only them.
void drop_tables(DistinctWords& words);

// A word in a sorted list: its first eight bytes as a number that orders
// them as their bytes do (a shorter word, padded with zeros, first), so that
// most comparisons of two words compare two numbers and look at no text.
struct SortedWord {
    std::uint64_t prefix;
    const char* text;
};

// The texts of a store, which are distinct, in ascending byte order (a
// prefix first).
std::vector<SortedWord> sorted_words(const WordStore& store);

// The words of several sorted lists in one ascending list, a word that more
// than one holds given once, merged side by side on up to threads threads;
// the lists are used up.
std::vector<const char*> merged_words(std::vector<std::vector<SortedWord>>& lists, unsigned threads);

// The texts of words (ascending, as merged_words gives them) copied into
// stores of their own in that order, side by side on up to threads threads,
// and words pointed at the copies; the new stores, which the words now need
// instead of the old ones. The words were met in the document's order, all
// over the readers' stores: each pass over the list in ascending order (the
// check against the dictionaries, the list written) would take a miss of
// the processor's cache a word, where the copy takes one.
std::vector<WordStore> stored_in_order(std::vector<const char*>& words, unsigned threads);
