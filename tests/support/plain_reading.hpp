// The reading pass written out plainly over read_word, one word after
// another, which the tests and the fuzz target hold the pass to: a
// possessive's "'s" cut off, empty keys no words, a word equal to the one
// before it a double word, the doubles in turn in the slots 0 to 98; by the
// code rules, a word that is an identifier's word left out of the distinct
// words (but counted), and two words with code between them no double.
// Header only: the fuzz targets build without the tests' support library.
#pragma once

#include "files/byte_file.hpp"
#include "scan/document_pass.hpp"
#include "scan/word_scanner.hpp"

#include <array>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

struct PlainReading {
    std::uint64_t total = 0;
    std::vector<std::string> ascending;
    std::array<std::string, double_word_slots> doubles;
    bool operator==(const PlainReading&) const = default;
    friend void PrintTo(const PlainReading& r, std::ostream* os) {
        *os << r.total << " words, " << r.ascending.size() << " distinct, doubles";
        for (std::size_t i = 0; i < 4; ++i) *os << " '" << r.doubles[i] << "'";
    }
};

// What one word after another through read_word finds in an open stream.
inline PlainReading read_word_by_word(InFile& in, SkipRules rules) {
    PlainReading reading;
    std::set<std::string> distinct;
    std::string previous;
    std::uint64_t doubles = 0;
    static char key[max_word_length + 1];
    std::size_t length = 0;
    ScanState state{rules};
    DistinctWords identifiers;
    if (rules.kind == RuleKind::code) state.identifiers = &identifiers;
    while (read_word(in, state, key, &length) == WordScan::word) {
        std::string word(key, length);
        if (word.size() >= 2 && word[word.size() - 2] == '\'' && word.back() == 's') word.resize(word.size() - 2);
        if (word.empty()) continue;
        ++reading.total;
        if (word == previous && !state.after_code) reading.doubles[doubles++ % (double_word_slots - 1)] = word;
        previous = word;
        distinct.insert(word);
    }
    for (const SortedWord& name : sorted_words(identifiers.store)) distinct.erase(name.text);
    reading.ascending.assign(distinct.begin(), distinct.end());
    return reading;
}

// What the reading pass found, in the same terms.
inline PlainReading reading_of(const DocumentWords& words) {
    return {words.total_words, {words.ascending.begin(), words.ascending.end()}, words.double_words};
}
