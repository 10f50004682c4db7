// What the tools that make data at build time share: reading and writing
// whole files, and master.dic decoded as strictly as a run decodes it.
#pragma once

#include "dict/master_words.hpp"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

inline std::string bytes_of_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in) throw std::runtime_error("cannot read " + path);
    return bytes.str();
}

// Written under a temporary name and renamed, so that a run never maps a
// file half written.
inline void write_file(const std::string& path, const std::string& bytes) {
    std::string partial = path + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) throw std::runtime_error("cannot write " + partial);
    }
    if (std::rename(partial.c_str(), path.c_str()) != 0) throw std::runtime_error("cannot rename " + partial);
}

// The words of the master.dic whose bytes are given, read from path; a file
// that a run would refuse stops the tool, named with what is wrong.
inline WordSet strictly_decoded_master(const std::string& path, const std::string& bytes) {
    MasterDecoding decoding = decode_master(bytes);
    if (!decoding.problem) decoding.problem = missing_letter(decoding.words, bytes.size());
    if (decoding.problem) throw std::runtime_error(path + " " + describe(*decoding.problem));
    return std::move(decoding.words);
}
