// The report's second reading: where each occurrence of the unrecognized
// words stands and how the document writes it. A long document is read in
// stretches side by side on several processors, each stretch from a word of
// its own; the stretches are joined where the reading of the one before ends,
// so the occurrences come out exactly as one reading from the start finds
// them.
#pragma once

#include "base/text_table.hpp"
#include "dict/word_set.hpp"
#include "files/byte_file.hpp"
#include "scan/skip_rules.hpp"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct Occurrence {
    std::uint64_t line = 0;   // from 1; a line ends at its LF
    std::uint64_t column = 0; // of the word's first letter, in bytes from 1
    std::string word;         // as the document writes it, a hyphen and line end that join it left out
    std::string key;          // its key, without a possessive's apostrophe and s
    // Where the word ends: the line of its last letter (the next one when a
    // hyphen joins it across a line end) and the column after that letter.
    std::uint64_t end_line = 0;
    std::uint64_t end_column = 0; // in bytes from 1
    // The two columns in UTF-16 units from 1 (base/utf8.hpp), as services
    // that count characters the way JavaScript does read them.
    std::uint64_t column_units = 0;
    std::uint64_t end_column_units = 0;
    std::uint32_t number = 0; // the key's place among the sought words (sought_number)
    // The keys of the words that the reading met right before and right
    // after it, where only blanks stand between (words_around's rule, with
    // the word that the reading met: text that the rules skip is none), ""
    // where there is none.
    std::string before;
    std::string after;
};

// The hash of the table of sought words.
inline std::size_t sought_hash(std::string_view key) { return static_cast<std::size_t>(key_hash(key)); }

// The words to find, by their keys, behind a filter of two bits of each
// one's hash: nearly every word of a document is none of them, and the
// filter, small enough to stay in the processor's cache, says so without a
// look into the table.
struct SoughtWords {
    std::vector<std::string> keys;    // the keys, when sought_words was given them to keep
    std::vector<const char*> texts;   // the keys' texts, by number
    std::vector<std::uint32_t> slots; // by hash: a key's number + 1, 0 for none
    std::vector<std::uint64_t> filter;
    std::size_t filter_mask = 0;
};

// Marks a key that is not sought.
constexpr std::uint32_t not_sought = UINT32_MAX;

SoughtWords sought_words(std::vector<std::string> keys);
// The same for keys whose texts outlive what it gives, which keeps no copy
// of them: a report of millions of distinct words would hold them twice.
SoughtWords sought_texts(std::vector<const char*> keys);
bool is_sought(const SoughtWords& sought, std::string_view key);
// The key's number: its place among the keys given (the first of equal
// ones), or not_sought.
std::uint32_t sought_number(const SoughtWords& sought, std::string_view key);

// How the document is shared out: stretches of about stretch_bytes, read by
// at most readers threads at a time. One reader, a document no longer than
// two stretches, or a Markdown document (whose code blocks only a reading
// from the start can tell) is read from the start in this thread.
struct ReadingShare {
    std::uint64_t stretch_bytes = std::uint64_t{1} << 18;
    unsigned readers = 1;
};

// Calls found for every occurrence of the sought words, in document order,
// from the start of the document, the words read by the rules. A read error
// ends it through stop_read_error once the occurrences read before it are
// given.
void find_occurrences(InFile& doc, const SoughtWords& sought, SkipRules rules,
                      const std::function<void(const Occurrence&)>& found, ReadingShare share = {});
