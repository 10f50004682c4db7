// Makes one bundled word list (data/words/NAME.txt) from the words that
// tools/make_word_lists.py drew from its sources: each keyed by the filter
// of the master dictionaries, so that the list holds exactly the keys a
// document can give, less every known misspelling and every spelling that
// some English variants have and others not (a list must never make
// `color` a word under British English, nor `colour` under American).
//
// Usage: make_word_list SCOWL_DIR WORDS ADDITIONS MISSPELLINGS OUTPUT
//
// WORDS, ADDITIONS and MISSPELLINGS hold one word a line; in ADDITIONS, the
// short list written by hand, a line that begins with "#" is a comment.
// OUTPUT is the keys in ascending byte order, one a line, LF ends: the form
// that src/dict/bundled_word_lists.hpp reads. The same inputs always give
// the same bytes.

#include "word_filter.hpp"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string& message) { throw std::runtime_error(message); }

std::vector<std::string> read_lines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail("cannot read " + path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    if (in.bad()) fail("cannot read " + path);
    return lines;
}

std::set<std::string> keys_of(const std::vector<std::string>& lines, bool comments) {
    std::set<std::string> keys;
    for (const std::string& line : lines) {
        if (comments && line.find_first_not_of(" \t") != std::string::npos &&
            line[line.find_first_not_of(" \t")] == '#')
            continue;
        if (std::optional<std::string> key = filter_entry(line)) keys.insert(*key);
    }
    return keys;
}

// SCOWL's spellings: each variant's own lists of words, upper-case words
// and proper names, every size, beside the common English ones. Its lists
// of abbreviations are no spellings, and its variant_* lists hold second
// spellings that no variant's master dictionary takes.
const char* const spellings[] = {"american", "british", "british_z", "canadian", "australian"};
const char* const subcategories[] = {"-words.", "-upper.", "-proper-names."};

bool is_list_of(const std::string& name, const std::string& spelling) {
    if (name.rfind(spelling, 0) != 0) return false;
    for (const char* sub : subcategories)
        if (name.compare(spelling.size(), std::strlen(sub), sub) == 0) return true;
    return false;
}

// The words that some variants spell so and others do not: each is for
// the variant's master dictionary to know or not, never for a word list.
std::set<std::string> variant_spellings(const std::string& scowl_dir) {
    DIR* listing = ::opendir(scowl_dir.c_str());
    if (!listing) fail("cannot read the directory " + scowl_dir);
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing)) names.emplace_back(entry->d_name);
    ::closedir(listing);
    std::sort(names.begin(), names.end());
    // Of the common lists, those of the master dictionaries' sizes: a
    // capitalized name of the largest sizes (`Fiber`, `Honors`) is no common
    // spelling of the word.
    auto words_of = [&](const std::string& spelling, int largest_size) {
        std::set<std::string> words;
        for (const std::string& name : names)
            if (is_list_of(name, spelling) && std::stoi(name.substr(name.rfind('.') + 1)) <= largest_size) {
                std::set<std::string> keys = keys_of(read_lines(scowl_dir + "/" + name), false);
                words.insert(keys.begin(), keys.end());
            }
        if (words.empty()) fail(scowl_dir + " holds no lists of " + spelling);
        return words;
    };
    std::set<std::string> common = words_of("english", 60);
    std::vector<std::set<std::string>> own;
    for (const char* spelling : spellings) own.push_back(words_of(spelling, 100));
    std::set<std::string> differing;
    for (const std::set<std::string>& words : own)
        for (const std::string& word : words) {
            if (common.count(word)) continue;
            bool everywhere = true;
            for (const std::set<std::string>& other : own) everywhere &= other.count(word) > 0;
            if (!everywhere) differing.insert(word);
        }
    return differing;
}

int run(int argc, char** argv) {
    if (argc != 6) {
        std::cerr << "Usage: make_word_list SCOWL_DIR WORDS ADDITIONS MISSPELLINGS OUTPUT\n";
        return 2;
    }
    std::set<std::string> words = keys_of(read_lines(argv[2]), false);
    std::set<std::string> additions = keys_of(read_lines(argv[3]), true);
    std::set<std::string> misspellings = keys_of(read_lines(argv[4]), false);
    std::set<std::string> spellings = variant_spellings(argv[1]);
    std::size_t drawn = words.size();
    words.insert(additions.begin(), additions.end());
    std::size_t misspelt = 0, variant = 0;
    std::string out;
    for (const std::string& word : words) {
        if (misspellings.count(word)) {
            ++misspelt;
            if (additions.count(word)) std::cerr << "make_word_list: " << word << ", an addition, is a misspelling\n";
            continue;
        }
        if (spellings.count(word)) {
            ++variant;
            continue;
        }
        out += word + "\n";
    }
    std::ofstream file(argv[5], std::ios::binary | std::ios::trunc);
    file << out;
    file.close();
    if (!file) fail(std::string("cannot write ") + argv[5]);
    std::cout << argv[5] << ": " << words.size() - misspelt - variant << " words (" << drawn << " drawn, "
              << additions.size() << " added, " << misspelt << " misspellings and " << variant
              << " variant spellings left out)\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "make_word_list: " << e.what() << "\n";
        return 1;
    }
}
