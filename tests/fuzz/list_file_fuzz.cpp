// libFuzzer target: the list file written over whatever stands under its
// name, as L writes the unrecognized words beside the document.
//
// Input: byte 0 says whether the file is also one of the run's files (the
// document); the rest is what the file holds before the list is written.
//
// Whatever the bytes: the file is emptied for the list only when it held
// nothing or a list that the program could have written (lines of small
// letters and apostrophes, each ended by LF, strictly ascending), checked
// against that definition written as whole-text steps; it is never emptied
// when it is one of the run's files; a file that is refused holds its bytes
// exactly as before; and nothing else appears in the directory.
#include "files/byte_file.hpp"
#include "fuzz_scratch.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A list as the program writes one: the text cut at every LF into lines,
// the last of them empty, each other one a word of small letters and
// apostrophes (no word is longer than 4096) and greater than the one before.
bool is_written_list(const std::string& text) {
    if (text.empty()) return true;
    if (text.back() != '\n') return false;
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line, '\n');) lines.push_back(line);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& w = lines[i];
        if (w.empty() || w.size() > 4096 || w.find_first_not_of("abcdefghijklmnopqrstuvwxyz'") != std::string::npos)
            return false;
        if (i > 0 && !(lines[i - 1] < w)) return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    bool is_the_document = data[0] & 1;
    std::string before(reinterpret_cast<const char*>(data + 1), size - 1);
    std::filesystem::path dir = scratch_dir();
    std::filesystem::path path = dir / "letter.unr";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << before;
    }
    std::vector<FileIdentity> run_files;
    FileIdentity document;
    if (is_the_document && identity_of(path.string(), document)) run_files.push_back(document);

    OutFile list;
    ListFileCreation made = create_list_file(list, path.string(), run_files);
    out_write(list, "zorblax\n");
    if (!out_close(list)) std::abort();

    std::string after = contents(path);
    bool may_write = !is_the_document && is_written_list(before);
    if (made == ListFileCreation::created) {
        if (!may_write || after != "zorblax\n") std::abort();
    } else {
        if (may_write || after != before) std::abort();
        if (made != (is_the_document ? ListFileCreation::run_file : ListFileCreation::not_a_list)) std::abort();
    }
    if (std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()) != 1)
        std::abort();
    std::filesystem::remove(path);
    return 0;
}
