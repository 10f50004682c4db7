/*
 * Decodes a table of words stored with shared prefixes into two parallel vectors, words and costs,
 * and finds a word's cost by binary search. Loading tries the directories in order and hands each
 * file's bytes to the decoder, which accepts the whole table or returns none of it. The search
 * relies on the ascending order that the decoder enforces, and on both vectors growing together.
 */
#include "suggest/word_frequencies.hpp"

#include "files/whole_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view magic = "LEXTRON word frequencies 1\n";

bool is_key_byte(unsigned char c) { return (c >= 'a' && c <= 'z') || c == '\''; }

} // namespace

// Each entry: the count of characters shared with the word before, the count
// of those that follow, the characters, the cost.
std::optional<WordFrequencies> decode_word_frequencies(std::span<const unsigned char> bytes, std::size_t* bad_offset) {
    auto refuse = [&](std::size_t at) -> std::optional<WordFrequencies> {
        if (bad_offset) *bad_offset = at;
        return std::nullopt;
    };
    // A file that holds the magic alone decodes to an empty table.
    if (bytes.size() < magic.size() || !std::equal(magic.begin(), magic.end(), bytes.begin())) return refuse(0);
    WordFrequencies table;
    std::string word;
    for (std::size_t at = magic.size(); at < bytes.size();) {
        const std::size_t entry = at;
        if (bytes.size() - at < 2) return refuse(entry);
        std::size_t shared = bytes[at], rest = bytes[at + 1];
        at += 2;
        // The + 1 is the cost byte after the characters. With "the" before, the bytes 3, 1, 'n',
        // 40 give "then" at cost 40.
        if (shared > word.size() || rest == 0 || bytes.size() - at < rest + 1) return refuse(entry);
        std::string next = word.substr(0, shared);
        for (std::size_t k = 0; k < rest; ++k, ++at) {
            // Refuses at the byte itself, where the other checks give the start of the entry.
            if (!is_key_byte(bytes[at])) return refuse(at);
            next += static_cast<char>(bytes[at]);
        }
        if (!table.words.empty() && !(word < next)) return refuse(entry);
        table.costs.push_back(bytes[at++]);
        // Copied before next is moved from, as the next entry takes its prefix from it.
        word = next;
        table.words.push_back(std::move(next));
    }
    return table;
}

std::optional<WordFrequencies> load_word_frequencies(const std::string& path, std::size_t* bad_offset) {
    WholeFile file = read_whole_file(path);
    if (file.state != WholeRead::read) return std::nullopt;
    return decode_word_frequencies(
        std::span(reinterpret_cast<const unsigned char*>(file.bytes.data()), file.bytes.size()), bad_offset);
}

std::optional<WordFrequencies> load_word_frequencies_in(const std::vector<std::string>& dirs,
                                                        std::vector<DamagedFrequencyTable>* passed_over) {
    for (const std::string& dir : dirs) {
        std::string path = (dir.empty() ? std::string() : dir + "/") + std::string(word_frequencies_name);
        // Still SIZE_MAX after a failed load means that no file was read, so a missing table is
        // not reported as damaged.
        std::size_t bad_offset = SIZE_MAX;
        if (std::optional<WordFrequencies> table = load_word_frequencies(path, &bad_offset)) return table;
        if (bad_offset != SIZE_MAX && passed_over) passed_over->push_back({path, bad_offset});
    }
    return std::nullopt;
}

std::optional<std::uint8_t> frequency_cost(const WordFrequencies& table, std::string_view word) {
    auto found = std::lower_bound(table.words.begin(), table.words.end(), word);
    if (found == table.words.end() || *found != word) return std::nullopt;
    return table.costs[static_cast<std::size_t>(found - table.words.begin())];
}
