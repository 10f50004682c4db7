// master.dic decoded whole into memory. The file is a sequence of entries in
// strictly ascending word order, each a prefix byte (48 + the count of
// characters shared with the word before) and the rest of the word in units:
// a letter or apostrophe as itself, or a code from 130 to 217 for a letter
// group of fragment_table. Its first entry is the dummy word "-", which
// sorts before every word and is none.
#pragma once

#include "dict/word_set.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The longest word a dictionary holds.
constexpr int max_dict_word = 79;

constexpr int master_prefix_base = 48;
constexpr int first_group_code = 130;
constexpr int last_group_code = 217;
extern const char* const fragment_table[88]; // letter groups of the codes 130 to 217

struct MasterWords {
    std::string path; // where it was read from
    WordSet words;
    // The fingerprint of the file's bytes (base/fingerprint.hpp), which stand
    // for exactly its words; 0 for words that were not read from a file.
    std::uint64_t fingerprint = 0;
};

// Where a file stops being one the decoder can trust, and why.
struct DecodeProblem {
    std::uint64_t offset = 0; // the byte where it goes wrong
    std::string what;         // what was found there and what was expected
};

// What decoding made of a file's bytes: its words, or the first problem.
struct MasterDecoding {
    WordSet words;
    std::optional<DecodeProblem> problem;
};

// Decodes master.dic's bytes strictly: every entry well formed (a prefix
// byte whose count the word before has, units that are letters, apostrophes
// or letter groups, at most 79 characters), the words strictly ascending,
// the dummy entry first. A file that breaks any of these could make lookups
// answer wrongly without a sign, so nothing of it is kept.
MasterDecoding decode_master(std::string_view bytes);

// A file cut short still ends on whole entries more often than not: a
// master dictionary of English has words of every letter, so a letter that
// no word begins with gives the cut away (unless it falls among the last
// letter's words). The problem, at the file's end, or none.
std::optional<DecodeProblem> missing_letter(const WordSet& words, std::uint64_t file_size);

// "at byte N: what", for messages.
std::string describe(const DecodeProblem& problem);
