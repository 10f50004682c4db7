// The suggester's index of the shipped master.dic and word frequencies,
// built once for the tests of a process.
#pragma once

#include "master_words.hpp"
#include "suggest/suggester.hpp"

#include <stdexcept>
#include <string>

inline const std::vector<std::string>& shipped_master_words() {
    static const std::vector<std::string> words = read_master_words(std::string(LEXTRON_TEST_DATA_DIR) + "/master.dic");
    return words;
}

inline const WordFrequencies& shipped_frequencies() {
    static const WordFrequencies table = [] {
        std::optional<WordFrequencies> read =
            load_word_frequencies(std::string(LEXTRON_TEST_DATA_DIR) + "/" + std::string(word_frequencies_name));
        if (!read) throw std::runtime_error("data/word-frequencies.dat does not decode");
        return *read;
    }();
    return table;
}

inline const SuggestIndex& shipped_index() {
    static const SuggestIndex index = [] {
        std::vector<std::string_view> views = views_of(shipped_master_words());
        return make_suggest_index(views, shipped_frequencies());
    }();
    return index;
}
