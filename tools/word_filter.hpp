// The filter that makes a line of a word list into the key the scanner
// looks up, shared by the tools that make the master dictionaries and the
// bundled word lists, so that both hold exactly the words a document can
// give.
#pragma once

#include "base/latin_letters.hpp"
#include "dict/master_words.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace word_filter {

// Spells the Latin letters and the typographic apostrophes as the scanner
// spells them in keys; nullopt for malformed text or any other character
// outside ASCII.
inline std::optional<std::string> fold_to_ascii(const std::string& text) {
    std::string out;
    for (std::string_view rest = text; !rest.empty();) {
        if (static_cast<unsigned char>(rest[0]) < 0x80) {
            out += rest[0];
            rest.remove_prefix(1);
            continue;
        }
        WordChar c = word_char_at(rest);
        if (!c.length) return std::nullopt;
        out += key_spelling(c.code_point);
        rest.remove_prefix(c.length);
    }
    return out;
}

inline bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

inline bool is_word_char(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\''; }

// One line of a word list as the word the scanner would look up, or nullopt
// when no document word can ever be it.
inline std::optional<std::string> filter_entry(const std::string& line) {
    std::size_t begin = 0, end = line.size();
    while (begin < end && is_space(line[begin])) ++begin;
    while (end > begin && is_space(line[end - 1])) --end;
    if (begin == end) return std::nullopt;
    std::optional<std::string> folded = fold_to_ascii(line.substr(begin, end - begin));
    if (!folded) return std::nullopt;
    std::string word = *folded;
    if (!std::all_of(word.begin(), word.end(), is_word_char)) return std::nullopt;
    for (char& c : word)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // The scanner cuts a possessive before the lookup.
    if (word.size() >= 2 && word.compare(word.size() - 2, 2, "'s") == 0) word.resize(word.size() - 2);
    if (!word.empty() && word.back() == '\'') word.pop_back();
    if (!word.empty() && word.front() == '\'') word.erase(0, 1);
    if (word.empty() || word.size() > static_cast<std::size_t>(max_dict_word)) return std::nullopt;
    return word;
}

} // namespace word_filter

using word_filter::filter_entry;
