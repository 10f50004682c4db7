// What the master dictionary tests share: the committed master.dic, its
// words, and the values its generator wrote beside it.
#pragma once

#include "dict/master_dictionary.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

inline std::string committed_master_path() { return LEXTRON_TEST_DATA_DIR "/master.dic"; }

inline std::string committed_master_bytes() {
    std::ifstream in(committed_master_path(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The committed master.dic decoded once for all the tests that read it.
inline const MasterWords& committed_master() {
    static const MasterWords master = [] {
        std::optional<MasterWords> read = read_master_file(committed_master_path());
        EXPECT_TRUE(read);
        return read ? std::move(*read) : MasterWords{};
    }();
    return master;
}

// The generator's values: words, file_size, with_apostrophe, ...
inline std::map<std::string, std::uint64_t> read_expected_master(const std::string& path = LEXTRON_TEST_DATA_DIR
                                                                 "/master_expected.txt") {
    std::map<std::string, std::uint64_t> values;
    std::ifstream in(path);
    EXPECT_TRUE(in) << path;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        fields >> values[key];
    }
    return values;
}

inline std::vector<std::string> lines_of(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}
