// Builds master.dic, and the values the tests expect of it, from the SCOWL
// word lists.
//
// Usage: make_master_dictionary SCOWL_DIR EXTRA_WORDS MASTER_DIC EXPECTED [WORD_LIST]
//
// The same lists give the same bytes: nothing depends on the locale, the
// clock or the order in which the lists are read.

#include "base/latin_letters.hpp"
#include "dict/master_words.hpp"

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

// American English, every subcategory, sizes up to 60, no variants.
const char* const scowl_files[] = {
    "english-abbreviations.10", "english-abbreviations.20", "english-abbreviations.35", "english-abbreviations.40",
    "english-abbreviations.50", "english-abbreviations.55", "english-abbreviations.60", "english-contractions.10",
    "english-contractions.35",  "english-contractions.40",  "english-contractions.50",  "english-contractions.60",
    "english-proper-names.35",  "english-proper-names.40",  "english-proper-names.50",  "english-proper-names.60",
    "english-upper.10",         "english-upper.35",         "english-upper.40",         "english-upper.50",
    "english-upper.60",         "english-words.10",         "english-words.20",         "english-words.35",
    "english-words.40",         "english-words.50",         "english-words.55",         "english-words.60",
    "american-proper-names.50", "american-upper.50",        "american-upper.60",        "american-words.10",
    "american-words.20",        "american-words.35",        "american-words.40",        "american-words.50",
    "american-words.55",        "american-words.60",        "special-hacker.50",        "special-roman-numerals.35",
};

constexpr int group_count = last_group_code - first_group_code + 1;

[[noreturn]] void fail(const std::string& message) { throw std::runtime_error(message); }

// Spells the Latin letters and the typographic apostrophes as the scanner
// spells them in keys; nullopt for malformed text or any other character
// outside ASCII.
std::optional<std::string> fold_to_ascii(const std::string& text) {
    std::string out;
    for (std::string_view rest = text; !rest.empty();) {
        if (static_cast<unsigned char>(rest[0]) < 0x80) {
            out += rest[0];
            rest.remove_prefix(1);
            continue;
        }
        WordChar c = word_char_at(rest);
        if (!c.length) return std::nullopt;
        out += key_spelling(c.code_point);
        rest.remove_prefix(c.length);
    }
    return out;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

bool is_word_char(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\''; }

// One line of a word list as the word the scanner would look up, or nullopt
// when no document word can ever be it.
std::optional<std::string> filter_entry(const std::string& line) {
    std::size_t begin = 0, end = line.size();
    while (begin < end && is_space(line[begin])) ++begin;
    while (end > begin && is_space(line[end - 1])) --end;
    if (begin == end) return std::nullopt;
    std::optional<std::string> folded = fold_to_ascii(line.substr(begin, end - begin));
    if (!folded) return std::nullopt;
    std::string word = *folded;
    if (!std::all_of(word.begin(), word.end(), is_word_char)) return std::nullopt;
    for (char& c : word)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // The scanner cuts a possessive before the lookup.
    if (word.size() >= 2 && word.compare(word.size() - 2, 2, "'s") == 0) word.resize(word.size() - 2);
    if (!word.empty() && word.back() == '\'') word.pop_back();
    if (!word.empty() && word.front() == '\'') word.erase(0, 1);
    if (word.empty() || word.size() > static_cast<std::size_t>(max_dict_word)) return std::nullopt;
    return word;
}

std::vector<std::string> read_lines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail("cannot read " + path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// Byte order: std::string compares as unsigned char, a prefix first.
std::vector<std::string> build_word_list(const std::string& scowl_dir, const std::string& extra_path) {
    std::set<std::string> words;
    for (const char* name : scowl_files)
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

std::string expected_values(const std::vector<std::string>& words, const MasterFile& file) {
    std::size_t apostrophes = 0, longest = 0;
    for (const std::string& w : words) {
        apostrophes += w.find('\'') != std::string::npos;
        longest = std::max(longest, w.size());
    }
    std::ostringstream out;
    out << "# Generated by tools/make_master_dictionary with data/master.dic:\n"
           "# what the tests expect of it.\n";
    out << "words " << words.size() << "\n";
    out << "file_size " << file.bytes.size() << "\n";
    out << "with_apostrophe " << apostrophes << "\n";
    out << "longest_word " << longest << "\n";
    out << "longest_shared " << file.max_shared << "\n";
    return out.str();
}

int run(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::cerr << "Usage: make_master_dictionary SCOWL_DIR EXTRA_WORDS MASTER_DIC EXPECTED [WORD_LIST]\n";
        return 2;
    }
    std::vector<std::string> words = build_word_list(argv[1], argv[2]);
    MasterFile file = encode_master(words);
    write_file(argv[3], file.bytes);
    write_file(argv[4], expected_values(words, file));
    if (argc == 6) {
        std::string list;
        for (const std::string& w : words) list += w + "\n";
        write_file(argv[5], list);
    }
    std::cout << words.size() << " words, " << file.bytes.size() << " bytes, longest shared prefix " << file.max_shared
              << "\n";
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
