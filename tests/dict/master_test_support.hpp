// What the master dictionary tests share: the committed file and the values
// its generator wrote beside it.
#pragma once

#include "dict/dict_reader.hpp"
#include "dict/master_dictionary.hpp"
#include "run/run_state.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

inline std::string committed_master_path() { return LEXTRON_TEST_DATA_DIR "/master.dic"; }

struct FixedIndexValue {
    std::string word;
    std::size_t number;
    std::uint32_t offset;
};

struct ExpectedMaster {
    std::map<std::string, std::uint64_t> values; // words, file_size, index_count, ...
    std::vector<FixedIndexValue> fixed;
};

inline ExpectedMaster read_expected_master(const std::string& path = LEXTRON_TEST_DATA_DIR
                                           "/master_index_expected.txt") {
    ExpectedMaster expected;
    std::ifstream in(path);
    EXPECT_TRUE(in) << path;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        if (key == "fixed") {
            FixedIndexValue f;
            fields >> f.word >> f.number >> f.offset;
            expected.fixed.push_back(f);
        } else {
            fields >> expected.values[key];
        }
    }
    return expected;
}

inline std::vector<std::string> lines_of(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// Opens the committed master.dic for master_reader as the program does, with
// the index built.
inline void open_committed_master() {
    in_close(run.master_stream);
    ASSERT_TRUE(in_open(run.master_stream, committed_master_path(), master_buffer_size));
    start_reader(master_reader, run.master_stream, DictFormat::master);
    build_master_index();
}

// Every word of the open master_reader from where it stands to the end.
inline std::vector<std::string> read_rest(DictReader& reader) {
    std::vector<std::string> words;
    while (const char* w = next_word(reader)) words.push_back(w);
    return words;
}
