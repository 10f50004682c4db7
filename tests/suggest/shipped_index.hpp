// The suggester of the shipped master.dic and word frequencies, made once
// for the tests of a process.
#pragma once

#include "dict/master_dictionary.hpp"
#include "suggest/suggester.hpp"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The words of data/master.dic, ascending.
inline const std::vector<std::string_view>& shipped_master_words() {
    // Made at the first call and kept to the end of the process. If the lambda throws, the static
    // stays unmade and the next call tries again.
    static const MasterWords master = [] {
        std::optional<MasterWords> read = read_master_file(std::string(LEXTRON_TEST_DATA_DIR) + "/master.dic");
        if (!read) throw std::runtime_error("data/master.dic cannot be read");
        return std::move(*read);
    }();
    // Views own no text, so master has to be static too.
    static const std::vector<std::string_view> words = words_of(master.words);
    return words;
}

// A file that does not decode throws, so no test runs on without frequencies.
inline const WordFrequencies& shipped_frequencies() {
    static const WordFrequencies table = [] {
        std::optional<WordFrequencies> read =
            load_word_frequencies(std::string(LEXTRON_TEST_DATA_DIR) + "/" + std::string(word_frequencies_name));
        if (!read) throw std::runtime_error("data/word-frequencies.dat does not decode");
        return *read;
    }();
    return table;
}

// The first call also makes the words and the frequencies; later calls return the same object.
inline const Suggester& shipped_suggester() {
    static const Suggester suggester = make_suggester(shipped_master_words(), shipped_frequencies());
    return suggester;
}
