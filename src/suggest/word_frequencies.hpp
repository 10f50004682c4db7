// How often each word is written: the table that data/word-frequencies.dat
// holds (tools/make_word_frequencies.py makes it; docs/suggestions.md says
// from what), decoded whole and strictly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

constexpr std::string_view word_frequencies_name = "word-frequencies.dat";

// Each word's cost: -log2 of the chance that a word written is this one, in
// quarter bits (the 4 for "the", about 100 for a rare word).
struct WordFrequencies {
    std::vector<std::string> words;  // ascending by byte, distinct
    std::vector<std::uint8_t> costs; // costs[k] is the cost of words[k]
};

// The table in bytes (the whole file). Nothing when a byte is not as the
// format says (the words must ascend); bad_offset then tells where.
std::optional<WordFrequencies> decode_word_frequencies(std::span<const unsigned char> bytes,
                                                       std::size_t* bad_offset = nullptr);

// The table in the file at path; nothing when it cannot be read or decoded.
// When a file was read that does not decode, bad_offset (when given) is set
// to where it goes wrong, and is left alone otherwise.
std::optional<WordFrequencies> load_word_frequencies(const std::string& path, std::size_t* bad_offset = nullptr);

// A file of word frequencies that was read and does not decode.
struct DamagedFrequencyTable {
    std::string path;
    std::size_t offset = 0; // where it goes wrong
};

// The table of the first of the directories ("" for the current one) whose
// word-frequencies.dat reads and decodes, as master.dic is looked for in
// several; nothing when none does. The files met before it that do not
// decode are added to passed_over, when it is given.
std::optional<WordFrequencies> load_word_frequencies_in(const std::vector<std::string>& dirs,
                                                        std::vector<DamagedFrequencyTable>* passed_over = nullptr);

// The cost of a word, nothing when the table has no entry for it.
std::optional<std::uint8_t> frequency_cost(const WordFrequencies& table, std::string_view word);
