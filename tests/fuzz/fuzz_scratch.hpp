// A scratch directory for the fuzz targets that write files: one for the
// whole run, removed when it ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <stdlib.h>

inline std::filesystem::path& scratch_path() {
    static std::filesystem::path path;
    return path;
}

inline void remove_scratch_dir() {
    std::error_code ignored;
    std::filesystem::remove_all(scratch_path(), ignored);
}

inline std::filesystem::path scratch_dir() {
    if (scratch_path().empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "lextron-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        scratch_path() = pattern;
        std::atexit(remove_scratch_dir);
    }
    return scratch_path();
}

// A file's bytes, all of them.
inline std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}
