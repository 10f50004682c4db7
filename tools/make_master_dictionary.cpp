// Builds master.dic, the source of the built-in index that matches it, and
// the values the tests expect of both, from the SCOWL word lists.
//
// Usage: make_master_dictionary SCOWL_DIR EXTRA_WORDS MASTER_DIC INDEX_SOURCE EXPECTED [WORD_LIST]
//
// The same lists give the same bytes: nothing depends on the locale, the
// clock or the order in which the lists are read.

#include "base/latin_letters.hpp"
#include "dict/dict_reader.hpp"
#include "dict/master_dictionary.hpp"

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

constexpr std::size_t index_count = 1884;
constexpr int group_count = last_group_code - first_group_code + 1;

// Index words that keep their numbers. A word marked first_of_letter is the
// first index word of its letter, so no index word before it may begin with
// that letter.
struct FixedIndexWord {
    const char* word;
    std::size_t number;
    bool first_of_letter;
};

const FixedIndexWord fixed_index_words[] = {
    {"a", 0, true},       {"abduct", 1, false},    {"able", 2, false},      {"about", 3, false},
    {"back", 128, true},  {"can", 226, false},     {"can't", 227, false},   {"xenophobia", 1866, true},
    {"you", 1873, false}, {"you'd", 1874, false},  {"you'll", 1875, false}, {"you're", 1876, false},
    {"zany", 1880, true}, {"zygote", 1883, false},
};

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
    std::vector<std::uint32_t> offsets; // where each word's entry begins
    std::size_t max_shared = 0;
};

// The dummy "-" comes first: it sorts before every word, no document word has
// a hyphen, and it puts the first real word at offset 2, so no index offset is 0.
MasterFile encode_master(const std::vector<std::string>& words) {
    MasterFile file;
    std::string previous = "-";
    file.bytes += static_cast<char>(master_prefix_base);
    file.bytes += '-';
    for (const std::string& word : words) {
        std::size_t shared = shared_length(previous, word);
        if (shared > 48) fail("a word shares more than 48 characters with the one before: " + word);
        file.max_shared = std::max(file.max_shared, shared);
        file.offsets.push_back(static_cast<std::uint32_t>(file.bytes.size()));
        file.bytes += static_cast<char>(master_prefix_base + static_cast<int>(shared));
        append_units(file.bytes, word.substr(shared));
        previous = word;
    }
    return file;
}

std::size_t position_of(const std::vector<std::string>& words, const std::string& word) {
    auto it = std::lower_bound(words.begin(), words.end(), word);
    if (it == words.end() || *it != word) fail("the index word \"" + word + "\" is not in the word list");
    return static_cast<std::size_t>(it - words.begin());
}

// The fewest index words that keep every span of [start, end] within
// max_span, taken greedily as far as each span reaches; empty with ok false
// when no choice can.
std::vector<std::size_t> farthest_reaching(const std::vector<std::uint32_t>& candidate_offsets, std::uint32_t start,
                                           std::uint32_t end, std::uint32_t max_span, bool& ok) {
    std::vector<std::size_t> picked;
    std::uint32_t current = start;
    std::size_t next = 0;
    ok = true;
    while (end - current > max_span) {
        std::optional<std::size_t> best;
        while (next < candidate_offsets.size() && candidate_offsets[next] - current <= max_span) best = next++;
        if (!best) {
            ok = false;
            return {};
        }
        picked.push_back(*best);
        current = candidate_offsets[*best];
    }
    return picked;
}

// Places `wanted` index words with no span above max_span (which must allow
// it), each as near as it can be to an even share of what remains, so that the
// spans are all alike except where the words force a longer one.
std::vector<std::size_t> walk_evenly(const std::vector<std::uint32_t>& offsets, std::uint32_t start, std::uint32_t end,
                                     std::uint32_t max_span, std::size_t wanted) {
    const std::size_t n = offsets.size();
    constexpr std::size_t unreachable = SIZE_MAX / 2;
    // need[i]: the fewest further index words after candidate i.
    std::vector<std::size_t> need(n, unreachable);
    std::size_t far = n;
    for (std::size_t i = n; i-- > 0;) {
        if (end - offsets[i] <= max_span) {
            need[i] = 0;
            continue;
        }
        while (far > i + 1 && offsets[far - 1] - offsets[i] > max_span) --far;
        if (far > i + 1 && need[far - 1] != unreachable) need[i] = need[far - 1] + 1;
    }
    std::vector<std::size_t> picked;
    std::uint32_t current = start;
    std::size_t next = 0;
    for (std::size_t left = wanted; left > 0; --left) {
        std::uint32_t ideal = current + (end - current) / static_cast<std::uint32_t>(left + 1);
        std::optional<std::size_t> best;
        auto distance = [&](std::size_t c) { return offsets[c] > ideal ? offsets[c] - ideal : ideal - offsets[c]; };
        for (std::size_t c = next; c < n && offsets[c] - current <= max_span; ++c) {
            if (need[c] > left - 1 || n - 1 - c < left - 1) continue;
            if (!best || distance(c) < distance(*best)) best = c;
        }
        if (!best) fail("no index word can be placed within the span");
        picked.push_back(*best);
        current = offsets[*best];
        next = *best + 1;
    }
    return picked;
}

// Chooses `wanted` candidates strictly inside [start, end] so that the
// largest span is as small as it can be.
std::vector<std::size_t> spread_segment(const std::vector<std::uint32_t>& offsets, std::uint32_t start,
                                        std::uint32_t end, std::size_t wanted) {
    if (wanted == 0) return {};
    if (offsets.size() < wanted) fail("too few words to place the index words between two fixed ones");
    std::uint32_t low = 1, high = end - start;
    while (low < high) {
        std::uint32_t mid = low + (high - low) / 2;
        bool ok;
        std::vector<std::size_t> picked = farthest_reaching(offsets, start, end, mid, ok);
        if (ok && picked.size() <= wanted)
            high = mid;
        else
            low = mid + 1;
    }
    return walk_evenly(offsets, start, end, low, wanted);
}

// The word positions of the index words, in order.
std::vector<std::size_t> choose_index(const std::vector<std::string>& words, const MasterFile& file) {
    std::vector<std::size_t> index;
    const std::size_t fixed_count = std::size(fixed_index_words);
    for (std::size_t f = 0; f < fixed_count; ++f) {
        const FixedIndexWord& here = fixed_index_words[f];
        std::size_t at = position_of(words, here.word);
        if (index.size() != here.number) fail("fixed index words out of order");
        index.push_back(at);
        if (f + 1 == fixed_count) break;
        const FixedIndexWord& next = fixed_index_words[f + 1];
        std::size_t until = position_of(words, next.word);
        std::vector<std::size_t> positions;
        std::vector<std::uint32_t> offsets;
        for (std::size_t p = at + 1; p < until; ++p) {
            if (next.first_of_letter && words[p][0] == next.word[0]) continue;
            positions.push_back(p);
            offsets.push_back(file.offsets[p]);
        }
        for (std::size_t c :
             spread_segment(offsets, file.offsets[at], file.offsets[until], next.number - here.number - 1))
            index.push_back(positions[c]);
    }
    if (index.size() != index_count) fail("the index does not have 1884 words");
    return index;
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    if (!out) fail("cannot write " + path);
}

std::string index_source(const std::vector<std::string>& words, const MasterFile& file,
                         const std::vector<std::size_t>& index) {
    std::ostringstream out;
    out << "// Generated by tools/make_master_dictionary together with data/master.dic; regenerate\n"
           "// both as data/README says instead of editing. Each span is the distance from the\n"
           "// previous index word's entry (from the start of the file for the first).\n"
           "#include \"dict/master_dictionary.hpp\"\n\n"
           "// clang-format off\n"
           "const MasterIndexEntry master_index[] = {\n";
    std::uint32_t previous = 0;
    for (std::size_t k = 0; k < index.size(); ++k) {
        std::uint32_t offset = file.offsets[index[k]];
        out << "    {" << offset - previous << ", \"" << words[index[k]] << "\"}, // " << k << "\n";
        previous = offset;
    }
    out << "    {0, nullptr},\n};\n// clang-format on\n";
    return out.str();
}

std::string expected_values(const std::vector<std::string>& words, const MasterFile& file,
                            const std::vector<std::size_t>& index) {
    std::uint32_t smallest = UINT32_MAX, largest = 0, previous = 0;
    for (std::size_t p : index) {
        std::uint32_t span = file.offsets[p] - previous;
        smallest = std::min(smallest, span);
        largest = std::max(largest, span);
        previous = file.offsets[p];
    }
    if (largest > 0xFFFF) fail("an index span does not fit 16 bits");
    std::ostringstream out;
    out << "# Generated by tools/make_master_dictionary with data/master.dic and\n"
           "# src/dict/master_index.cpp: what the tests expect of the two.\n";
    out << "words " << words.size() << "\n";
    out << "file_size " << file.bytes.size() << "\n";
    out << "index_count " << index.size() << "\n";
    out << "first_offset " << file.offsets[index.front()] << "\n";
    out << "last_offset " << file.offsets[index.back()] << "\n";
    out << "smallest_span " << smallest << "\n";
    out << "largest_span " << largest << "\n";
    for (const FixedIndexWord& f : fixed_index_words)
        out << "fixed " << f.word << " " << f.number << " " << file.offsets[index[f.number]] << "\n";
    return out.str();
}

int run(int argc, char** argv) {
    if (argc != 6 && argc != 7) {
        std::cerr << "Usage: make_master_dictionary SCOWL_DIR EXTRA_WORDS MASTER_DIC INDEX_SOURCE EXPECTED "
                     "[WORD_LIST]\n";
        return 2;
    }
    std::vector<std::string> words = build_word_list(argv[1], argv[2]);
    MasterFile file = encode_master(words);
    std::vector<std::size_t> index = choose_index(words, file);
    write_file(argv[3], file.bytes);
    write_file(argv[4], index_source(words, file, index));
    write_file(argv[5], expected_values(words, file, index));
    if (argc == 7) {
        std::string list;
        for (const std::string& w : words) list += w + "\n";
        write_file(argv[6], list);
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
