#include "suggest/word_pairs.hpp"

#include "base/fingerprint.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr char file_magic[16] = {'L', 'E', 'X', 'T', 'R', 'O', 'N', ' ', 'p', 'a', 'i', 'r', 's', ' ', '1', '\0'};

// The file is little-endian whatever the machine, and its numbers need not
// lie on their own alignment.
std::uint64_t little_endian(const unsigned char* at, std::size_t bytes) {
    std::uint64_t value = 0;
    for (std::size_t k = bytes; k-- > 0;) value = value << 8 | at[k];
    return value;
}

std::uint32_t u32_at(std::span<const unsigned char> table, std::size_t k) {
    return static_cast<std::uint32_t>(little_endian(table.data() + 4 * k, 4));
}

enum SectionName : std::size_t {
    letters_section,
    starts_section,
    counts_section,
    followers_section,
    leaders_section,
    pair_starts_section,
    pairs_section,
    rare_blocks_section,
    rare_words_section,
    section_count
};

// The header's fields, where each lies.
constexpr std::size_t fingerprint_at = 0, magic_at = 8, size_at = 24, total_at = 32, words_at = 40, pair_count_at = 44,
                      rare_count_at = 48, rare_block_at = 52, sections_at = 56;
static_assert(sections_at + 16 * section_count <= word_pairs_header_bytes);

bool header_is_sound(const unsigned char* header, std::size_t file_size) {
    unsigned char copy[word_pairs_header_bytes];
    std::memcpy(copy, header, sizeof copy);
    std::memset(copy, 0, 8);
    std::uint64_t fingerprint = fingerprint_of(std::string_view(reinterpret_cast<const char*>(copy), sizeof copy));
    return little_endian(header + fingerprint_at, 8) == fingerprint &&
           std::memcmp(header + magic_at, file_magic, sizeof file_magic) == 0 &&
           little_endian(header + size_at, 8) == file_size;
}

// A table of the file, when it lies within it.
bool take_section(const MappedFile& file, const unsigned char* header, SectionName name,
                  std::span<const unsigned char>& table) {
    std::uint64_t offset = little_endian(header + sections_at + 16 * name, 8);
    std::uint64_t length = little_endian(header + sections_at + 16 * name + 8, 8);
    if (offset < word_pairs_header_bytes || offset > file.size || length > file.size - offset) return false;
    table = {reinterpret_cast<const unsigned char*>(file.data) + offset, static_cast<std::size_t>(length)};
    return true;
}

// Word k of the texts; empty when its offsets are not within the letters
// (only a damaged file has such).
std::string_view pair_word_at(const WordPairs& model, std::size_t k) {
    std::uint32_t from = u32_at(model.starts, k), to = u32_at(model.starts, k + 1);
    if (from > to || to > model.letters.size()) return {};
    return {reinterpret_cast<const char*>(model.letters.data()) + from, to - from};
}

// A block of rare words read one word at a time, every length checked.
struct RareBlock {
    std::span<const unsigned char> bytes;
    std::size_t at = 0;
    std::string word;

    // The next word into word; false at the end of the block or a damaged entry.
    bool next() {
        if (bytes.size() - at < 2) return false;
        std::size_t shared = bytes[at], rest = bytes[at + 1];
        if (shared > word.size() || rest > bytes.size() - at - 2) return false;
        word.resize(shared);
        word.append(reinterpret_cast<const char*>(bytes.data()) + at + 2, rest);
        at += 2 + rest;
        return true;
    }
};

RareBlock rare_block(const WordPairs& model, std::size_t b) {
    std::uint32_t from = u32_at(model.rare_blocks, b), to = u32_at(model.rare_blocks, b + 1);
    if (from > to || to > model.rare_words.size()) return {};
    RareBlock block;
    block.bytes = model.rare_words.subspan(from, to - from);
    return block;
}

} // namespace

std::optional<WordPairs> mapped_word_pairs(MappedFile file) {
    if (file.size < word_pairs_header_bytes) return std::nullopt;
    const auto* header = reinterpret_cast<const unsigned char*>(file.data);
    if (!header_is_sound(header, file.size)) return std::nullopt;
    WordPairs model;
    model.total = little_endian(header + total_at, 8);
    model.words = static_cast<std::size_t>(little_endian(header + words_at, 4));
    model.pair_count = static_cast<std::size_t>(little_endian(header + pair_count_at, 4));
    if (!take_section(file, header, letters_section, model.letters) ||
        !take_section(file, header, starts_section, model.starts) ||
        !take_section(file, header, counts_section, model.counts) ||
        !take_section(file, header, followers_section, model.followers) ||
        !take_section(file, header, leaders_section, model.leaders) ||
        !take_section(file, header, pair_starts_section, model.pair_starts) ||
        !take_section(file, header, pairs_section, model.pairs) ||
        !take_section(file, header, rare_blocks_section, model.rare_blocks) ||
        !take_section(file, header, rare_words_section, model.rare_words))
        return std::nullopt;
    // The tables' lengths agree with the counts; their bytes are checked
    // where they are read.
    if (model.starts.size() != 4 * (model.words + 1) || model.counts.size() != 4 * model.words ||
        model.followers.size() != 4 * model.words || model.leaders.size() != 4 * model.words ||
        model.pair_starts.size() != 4 * (model.words + 1) || model.pairs.size() != 4 * model.pair_count ||
        model.total == 0)
        return std::nullopt;
    std::uint64_t rare = little_endian(header + rare_count_at, 4), block = little_endian(header + rare_block_at, 4);
    if (block == 0 || model.rare_blocks.size() != 4 * ((rare + block - 1) / block + 1)) return std::nullopt;
    model.rare_block_count = model.rare_blocks.size() / 4 - 1;
    model.mapped = std::move(file);
    return model;
}

std::optional<WordPairs> load_word_pairs_in(const std::vector<std::string>& dirs) {
    for (const std::string& dir : dirs)
        if (std::optional<MappedFile> file =
                map_file(dir.empty() ? std::string(word_pairs_name) : dir + "/" + std::string(word_pairs_name)))
            if (std::optional<WordPairs> model = mapped_word_pairs(std::move(*file))) return model;
    return std::nullopt;
}

std::uint32_t pair_word_number(const WordPairs& model, std::string_view word) {
    std::size_t low = 0, high = model.words;
    while (low < high) {
        std::size_t mid = low + (high - low) / 2;
        if (pair_word_at(model, mid) < word)
            low = mid + 1;
        else
            high = mid;
    }
    if (low < model.words && pair_word_at(model, low) == word) return static_cast<std::uint32_t>(low);
    return no_pair_word;
}

std::uint64_t word_count_in_texts(const WordPairs& model, std::uint32_t k) {
    return k < model.words ? u32_at(model.counts, k) : 0;
}

std::uint64_t distinct_followers(const WordPairs& model, std::uint32_t k) {
    return k < model.words ? u32_at(model.followers, k) : 0;
}

std::uint64_t distinct_leaders(const WordPairs& model, std::uint32_t k) {
    return k < model.words ? u32_at(model.leaders, k) : 0;
}

std::uint64_t count_of_code(std::uint8_t code) {
    if (code < 128) return code;
    return static_cast<std::uint64_t>(std::llround(128.0 * std::exp2((code - 128) / 16.0)));
}

std::uint64_t pair_count(const WordPairs& model, std::uint32_t a, std::uint32_t b) {
    if (a >= model.words || b >= model.words) return 0;
    std::size_t low = std::min<std::size_t>(u32_at(model.pair_starts, a), model.pair_count);
    std::size_t high = std::min<std::size_t>(u32_at(model.pair_starts, a + 1), model.pair_count);
    while (low < high) {
        std::size_t mid = low + (high - low) / 2;
        std::uint32_t entry = u32_at(model.pairs, mid);
        if ((entry >> 8) == b) return count_of_code(static_cast<std::uint8_t>(entry & 0xFF));
        if ((entry >> 8) < b)
            low = mid + 1;
        else
            high = mid;
    }
    return 0;
}

bool is_rare_word(const WordPairs& model, std::string_view word) {
    // The last block whose first word is not after the word holds it, if any does.
    std::size_t low = 0, high = model.rare_block_count;
    while (low < high) {
        std::size_t mid = low + (high - low) / 2;
        RareBlock block = rare_block(model, mid);
        if (block.next() && block.word <= word)
            low = mid + 1;
        else
            high = mid;
    }
    if (low == 0) return false;
    RareBlock block = rare_block(model, low - 1);
    while (block.next()) {
        if (block.word == word) return true;
        if (std::string_view(block.word) > word) return false;
    }
    return false;
}
