// The words of master.dic for the suggester's tests and benchmark, decoded
// here from the file's bytes so that they need nothing of the dictionary
// layer: a dummy first entry "-", then for each word a byte 48 + the count of
// characters it shares with the word before and its other characters, bytes
// 97 to 129 as themselves (and the apostrophe) and 130 to 217 as letter groups.
#pragma once

#include <cstddef>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace master_words_for_tests {

inline constexpr const char* letter_groups[88] = {
    "ation", "ties", "able", "ally", "tion", "ness", "ment", "less", "ance", "ence", "ious", "sion", "ward",
    "ing",   "ies",  "ous",  "ion",  "ate",  "and",  "ent",  "nce",  "men",  "ity",  "ism",  "ial",  "ful",
    "cal",   "age",  "ure",  "ant",  "ish",  "for",  "the",  "ic",   "oo",   "er",   "ed",   "ly",   "al",
    "ty",    "es",   "ve",   "ar",   "is",   "le",   "st",   "it",   "ti",   "ea",   "nt",   "or",   "en",
    "at",    "nd",   "in",   "he",   "re",   "on",   "an",   "th",   "ee",   "tt",   "ff",   "ll",   "ph",
    "de",    "as",   "rt",   "ha",   "ne",   "ng",   "og",   "ce",   "am",   "ra",   "ss",   "te",   "ne",
    "um",    "il",   "us",   "ab",   "ia",   "ct",   "sm",   "ec",   "pt",   "ac",
};

} // namespace master_words_for_tests

// The words of the master.dic at path, ascending; throws when it cannot be read.
inline std::vector<std::string> read_master_words(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto is_word_byte = [](unsigned char c) { return c >= 97 || c == '-' || c == '\''; };
    std::vector<std::string> words;
    std::string word;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t shared = static_cast<unsigned char>(bytes[at++]) - 48;
        if (shared > word.size()) throw std::runtime_error("a damaged entry in " + path);
        word.resize(shared);
        for (; at < bytes.size() && is_word_byte(static_cast<unsigned char>(bytes[at])); ++at) {
            unsigned char c = static_cast<unsigned char>(bytes[at]);
            if (c <= 129)
                word += static_cast<char>(c);
            else if (c <= 217)
                word += master_words_for_tests::letter_groups[c - 130];
        }
        words.push_back(word);
    }
    if (!words.empty()) words.erase(words.begin()); // the dummy "-"
    return words;
}

// Views of the words, as the index is built from.
inline std::vector<std::string_view> views_of(const std::vector<std::string>& words) {
    return {words.begin(), words.end()};
}
