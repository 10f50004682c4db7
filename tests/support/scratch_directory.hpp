// A directory of a test's own under the temporary directory, made when the
// test starts and removed with all it holds when the test ends; the unit
// tests, the batch tests and the terminal tests all work in one.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>

#include <stdlib.h>

struct ScratchDirectory {
    std::filesystem::path path;

    explicit ScratchDirectory(const std::string& purpose) {
        std::string pattern = (std::filesystem::temp_directory_path() / ("lextron-" + purpose + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("no scratch directory: " + pattern);
        path = pattern;
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(path / name, std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out) throw std::runtime_error("cannot write " + (path / name).string());
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path / name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // A name that stands for anything, a dangling link included.
    bool exists(const std::string& name) const {
        std::error_code ignored;
        return std::filesystem::exists(std::filesystem::symlink_status(path / name, ignored));
    }
};
