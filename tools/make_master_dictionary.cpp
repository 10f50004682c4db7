// Builds master.dic, or the master.dic of another English variant, and the
// values the tests expect of it, from the SCOWL word lists.
//
// Usage: make_master_dictionary [--variant NAME] SCOWL_DIR EXTRA_WORDS MASTER_DIC EXPECTED [WORD_LIST]
//
// NAME is one of src/dict/english_variants.cpp (en_US when not given).
//
// The same lists give the same bytes: nothing depends on the locale, the
// clock or the order in which the lists are read.

#include "dict/english_variants.hpp"
#include "dict/master_words.hpp"
#include "word_filter.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// SCOWL's common English lists and its special ones, every subcategory,
// every size up to 60; a variant adds the lists of its spelling (below).
// No variant_* lists: they hold the second spellings of each variant.
const char* const english_files[] = {
    "english-abbreviations.10", "english-abbreviations.20",  "english-abbreviations.35", "english-abbreviations.40",
    "english-abbreviations.50", "english-abbreviations.55",  "english-abbreviations.60", "english-contractions.10",
    "english-contractions.35",  "english-contractions.40",   "english-contractions.50",  "english-contractions.60",
    "english-proper-names.35",  "english-proper-names.40",   "english-proper-names.50",  "english-proper-names.60",
    "english-upper.10",         "english-upper.35",          "english-upper.40",         "english-upper.50",
    "english-upper.60",         "english-words.10",          "english-words.20",         "english-words.35",
    "english-words.40",         "english-words.50",          "english-words.55",         "english-words.60",
    "special-hacker.50",        "special-roman-numerals.35",
};

// Each spelling's lists of sizes up to 60, every subcategory it has there
// (the package has no others: its proper names of British, British -ize
// and Canadian begin at 80, and only Australian has contractions).
struct SpellingFiles {
    std::string_view spelling;
    std::vector<std::string_view> files;
};
const SpellingFiles spelling_files[] = {
    {"american",
     {"american-proper-names.50", "american-upper.50", "american-upper.60", "american-words.10", "american-words.20",
      "american-words.35", "american-words.40", "american-words.50", "american-words.55", "american-words.60"}},
    {"british",
     {"british-abbreviations.35", "british-abbreviations.55", "british-upper.35", "british-upper.50",
      "british-upper.60", "british-words.10", "british-words.20", "british-words.35", "british-words.40",
      "british-words.50", "british-words.55", "british-words.60"}},
    {"british_z",
     {"british_z-abbreviations.35", "british_z-abbreviations.55", "british_z-upper.50", "british_z-upper.60",
      "british_z-words.10", "british_z-words.20", "british_z-words.35", "british_z-words.40", "british_z-words.50",
      "british_z-words.55", "british_z-words.60"}},
    {"canadian",
     {"canadian-abbreviations.55", "canadian-upper.35", "canadian-upper.50", "canadian-upper.60", "canadian-words.10",
      "canadian-words.20", "canadian-words.35", "canadian-words.40", "canadian-words.50", "canadian-words.55",
      "canadian-words.60"}},
    {"australian",
     {"australian-abbreviations.35", "australian-abbreviations.55", "australian-contractions.35",
      "australian-proper-names.35", "australian-proper-names.50", "australian-upper.35", "australian-upper.50",
      "australian-upper.60", "australian-words.10", "australian-words.20", "australian-words.35", "australian-words.40",
      "australian-words.50", "australian-words.55", "australian-words.60"}},
};

constexpr int group_count = last_group_code - first_group_code + 1;

[[noreturn]] void fail(const std::string& message) { throw std::runtime_error(message); }

std::vector<std::string> read_lines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail("cannot read " + path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// Byte order: std::string compares as unsigned char, a prefix first.
std::vector<std::string> build_word_list(const EnglishVariant& variant, const std::string& scowl_dir,
                                         const std::string& extra_path) {
    const SpellingFiles* spelling = nullptr;
    for (const SpellingFiles& s : spelling_files)
        if (s.spelling == variant.scowl_spelling) spelling = &s;
    if (!spelling) fail("no SCOWL lists for the spelling " + std::string(variant.scowl_spelling));
    std::vector<std::string> names(std::begin(english_files), std::end(english_files));
    names.insert(names.end(), spelling->files.begin(), spelling->files.end());
    std::set<std::string> words;
    for (const std::string& name : names)
        for (const std::string& line : read_lines(scowl_dir + "/" + name))
            if (auto word = filter_entry(line)) words.insert(*word);
    for (const std::string& line : read_lines(extra_path))
        if (auto word = filter_entry(line)) words.insert(*word);
    return {words.begin(), words.end()};
}

// The units of the characters after the shared prefix: at each position the
// first group of the table that matches (the longest), else the character.
void append_units(std::string& out, const std::string& rest) {
    std::size_t pos = 0;
    while (pos < rest.size()) {
        int code = -1;
        std::size_t length = 1;
        for (int g = 0; g < group_count; ++g) {
            std::size_t n = std::strlen(fragment_table[g]);
            if (rest.compare(pos, n, fragment_table[g]) == 0) {
                code = first_group_code + g;
                length = n;
                break;
            }
        }
        out += code < 0 ? rest[pos] : static_cast<char>(code);
        pos += length;
    }
}

std::size_t shared_length(const std::string& a, const std::string& b) {
    std::size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
    return n;
}

struct MasterFile {
    std::string bytes;
    std::size_t max_shared = 0;
};

// The dummy "-" comes first: it sorts before every word and no document word
// has a hyphen.
MasterFile encode_master(const std::vector<std::string>& words) {
    MasterFile file;
    std::string previous = "-";
    file.bytes += static_cast<char>(master_prefix_base);
    file.bytes += '-';
    for (const std::string& word : words) {
        std::size_t shared = shared_length(previous, word);
        if (shared > 48) fail("a word shares more than 48 characters with the one before: " + word);
        file.max_shared = std::max(file.max_shared, shared);
        file.bytes += static_cast<char>(master_prefix_base + static_cast<int>(shared));
        append_units(file.bytes, word.substr(shared));
        previous = word;
    }
    return file;
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    if (!out) fail("cannot write " + path);
}

std::string expected_values(const EnglishVariant& variant, const std::vector<std::string>& words,
                            const MasterFile& file) {
    std::size_t apostrophes = 0, longest = 0;
    for (const std::string& w : words) {
        apostrophes += w.find('\'') != std::string::npos;
        longest = std::max(longest, w.size());
    }
    std::ostringstream out;
    std::string dic = variant.directory.empty() ? "master.dic" : std::string(variant.directory) + "/master.dic";
    out << "# Generated by tools/make_master_dictionary with data/" << dic
        << ":\n"
           "# what the tests expect of it.\n";
    out << "words " << words.size() << "\n";
    out << "file_size " << file.bytes.size() << "\n";
    out << "with_apostrophe " << apostrophes << "\n";
    out << "longest_word " << longest << "\n";
    out << "longest_shared " << file.max_shared << "\n";
    return out.str();
}

int run(int argc, char** argv) {
    const EnglishVariant* variant = &american_english();
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 2 && args[0] == "--variant") {
        variant = variant_named(args[1]);
        if (!variant) fail("no English variant is named " + args[1] + "; known: " + known_variant_names());
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() != 4 && args.size() != 5) {
        std::cerr << "Usage: make_master_dictionary [--variant NAME] SCOWL_DIR EXTRA_WORDS MASTER_DIC EXPECTED "
                     "[WORD_LIST]\n";
        return 2;
    }
    std::vector<std::string> words = build_word_list(*variant, args[0], args[1]);
    MasterFile file = encode_master(words);
    write_file(args[2], file.bytes);
    write_file(args[3], expected_values(*variant, words, file));
    if (args.size() == 5) {
        std::string list;
        for (const std::string& w : words) list += w + "\n";
        write_file(args[4], list);
    }
    std::cout << variant->name << ": " << words.size() << " words, " << file.bytes.size()
              << " bytes, longest shared prefix " << file.max_shared << "\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "make_master_dictionary: " << e.what() << "\n";
        return 1;
    }
}
