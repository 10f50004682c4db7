#include "suggest/word_pairs.hpp"

#include "files/whole_file.hpp"

#include "base/fingerprint.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr char pairs_magic[16] = {'L', 'E', 'X', 'T', 'R', 'O', 'N', ' ', 'p', 'a', 'i', 'r', 's', ' ', '2', '\0'};
constexpr char known_magic[16] = {'L', 'E', 'X', 'T', 'R', 'O', 'N', ' ', 'k', 'n', 'o', 'w', 'n', ' ', '1', '\0'};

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

std::uint32_t u16_at(std::span<const unsigned char> table, std::size_t k) {
    return static_cast<std::uint32_t>(little_endian(table.data() + 2 * k, 2));
}

// The header: its fingerprint (of the header with this field 0), the mark,
// the file's size, counts, then each table's offset and length.
constexpr std::size_t magic_at = 8, size_at = 24, counts_at = 32;

// A file's header and tables, as the header says they lie.
struct DataFile {
    std::array<unsigned char, word_data_header_bytes> header{};
    const unsigned char* bytes = nullptr; // the mapping
    std::size_t size = 0;
    std::size_t count_fields = 0;

    std::uint64_t count(std::size_t k) const { return little_endian(header.data() + counts_at + 8 * k, 8); }

    // Table k, when it lies within the file.
    bool table(std::size_t k, std::span<const unsigned char>& into) const {
        std::size_t at = counts_at + 8 * count_fields + 16 * k;
        if (at + 16 > word_data_header_bytes) return false;
        std::uint64_t offset = little_endian(header.data() + at, 8), length = little_endian(header.data() + at + 8, 8);
        if (offset < word_data_header_bytes || offset > size || length > size - offset) return false;
        into = {bytes + offset, static_cast<std::size_t>(length)};
        return true;
    }
};

// The file's tables, when header (its first bytes) is sound in every byte.
std::optional<DataFile> data_file(const MappedFile& file, std::span<const unsigned char> header,
                                  const char (&magic)[16], std::size_t count_fields) {
    if (file.size < word_data_header_bytes || header.size() < word_data_header_bytes) return std::nullopt;
    DataFile data;
    std::memcpy(data.header.data(), header.data(), word_data_header_bytes);
    std::array<unsigned char, word_data_header_bytes> unsigned_copy = data.header;
    std::memset(unsigned_copy.data(), 0, 8);
    std::uint64_t fingerprint =
        fingerprint_of(std::string_view(reinterpret_cast<const char*>(unsigned_copy.data()), unsigned_copy.size()));
    if (little_endian(data.header.data(), 8) != fingerprint ||
        std::memcmp(data.header.data() + magic_at, magic, sizeof magic) != 0 ||
        little_endian(data.header.data() + size_at, 8) != file.size)
        return std::nullopt;
    data.bytes = reinterpret_cast<const unsigned char*>(file.data);
    data.size = file.size;
    data.count_fields = count_fields;
    return data;
}

std::span<const unsigned char> mapped_header(const MappedFile& file) {
    return {reinterpret_cast<const unsigned char*>(file.data), std::min(file.size, word_data_header_bytes)};
}

// The first bytes of the file at path, read rather than taken from a
// mapping: a page of the mapping touched maps the page cache's whole folio
// around it, which may be the whole file, and a run that never looks a word
// up in it should hold none of it.
std::optional<std::array<unsigned char, word_data_header_bytes>> read_header(const std::string& path) {
    std::array<unsigned char, word_data_header_bytes> header{};
    if (!read_file_start(path, header)) return std::nullopt;
    return header;
}

// The 64-bit FNV-1a hash of a word, as tools/make_word_pairs.py takes it.
std::uint64_t hash_of(std::string_view word) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (char c : word) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    return h;
}

// A table of hashed slots: a power of two of them, each of width bytes.
bool is_slot_table(std::span<const unsigned char> table, std::size_t width) {
    std::size_t slots = table.size() / width;
    return table.size() % width == 0 && slots > 0 && (slots & (slots - 1)) == 0;
}

// Calls found(value) with each filled slot's value from the slot of hash on,
// until it returns true or an empty slot ends the run; every slot at most
// once, so a table without an empty slot ends too.
template <std::size_t width, typename Found>
void probe(std::span<const unsigned char> table, std::uint64_t hash, Found found) {
    std::size_t slots = table.size() / width;
    for (std::size_t n = 0, at = hash & (slots - 1); n < slots; ++n, at = (at + 1) & (slots - 1)) {
        std::uint32_t value = width == 4 ? u32_at(table, at) : u16_at(table, at);
        if (value == 0 || found(value)) return;
    }
}

template <typename Model, typename Mapper>
std::optional<Model> load_in(const std::vector<std::string>& dirs, std::string_view name, Mapper mapper) {
    for (const std::string& dir : dirs) {
        std::string path = dir.empty() ? std::string(name) : dir + "/" + std::string(name);
        std::optional<std::array<unsigned char, word_data_header_bytes>> header = read_header(path);
        if (!header) continue;
        if (std::optional<MappedFile> file = map_file(path))
            if (std::optional<Model> model = mapper(std::move(*file), *header)) return model;
    }
    return std::nullopt;
}

std::optional<WordPairs> pairs_of(MappedFile file, std::span<const unsigned char> header) {
    std::optional<DataFile> data = data_file(file, header, pairs_magic, 3);
    if (!data) return std::nullopt;
    WordPairs model;
    model.total = data->count(0);
    model.words = static_cast<std::size_t>(std::min<std::uint64_t>(data->count(1), 0xFFFF));
    model.pair_count = static_cast<std::size_t>(std::min<std::uint64_t>(data->count(2), SIZE_MAX / 4));
    if (!data->table(0, model.word_slots) || !data->table(1, model.counts) || !data->table(2, model.followers) ||
        !data->table(3, model.leaders) || !data->table(4, model.pair_starts) || !data->table(5, model.pairs))
        return std::nullopt;
    // The tables' lengths agree with the counts; their bytes are checked
    // where they are read.
    if (model.words != data->count(1) || model.counts.size() != 4 * model.words ||
        model.followers.size() != 4 * model.words || model.leaders.size() != 4 * model.words ||
        model.pair_starts.size() != 4 * (model.words + 1) || model.pairs.size() != 4 * model.pair_count ||
        !is_slot_table(model.word_slots, 4) || model.total == 0)
        return std::nullopt;
    model.mapped = std::move(file);
    return model;
}

std::optional<KnownWords> known_of(MappedFile file, std::span<const unsigned char> header) {
    std::optional<DataFile> data = data_file(file, header, known_magic, 2);
    if (!data) return std::nullopt;
    KnownWords known;
    known.total = data->count(1);
    if (!data->table(0, known.slots) || !is_slot_table(known.slots, 2) || known.total == 0) return std::nullopt;
    known.mapped = std::move(file);
    return known;
}

} // namespace

std::optional<WordPairs> mapped_word_pairs(MappedFile file) {
    std::span<const unsigned char> header = mapped_header(file);
    return pairs_of(std::move(file), header);
}

std::optional<KnownWords> mapped_known_words(MappedFile file) {
    std::span<const unsigned char> header = mapped_header(file);
    return known_of(std::move(file), header);
}

std::optional<WordPairs> load_word_pairs_in(const std::vector<std::string>& dirs) {
    return load_in<WordPairs>(dirs, word_pairs_name, pairs_of);
}

std::optional<KnownWords> load_known_words_in(const std::vector<std::string>& dirs) {
    return load_in<KnownWords>(dirs, known_words_name, known_of);
}

std::uint32_t pair_word_number(const WordPairs& model, std::string_view word) {
    std::uint64_t hash = hash_of(word);
    std::uint32_t check = static_cast<std::uint32_t>(hash >> 48), number = no_pair_word;
    probe<4>(model.word_slots, hash, [&](std::uint32_t value) {
        std::uint32_t k = (value & 0xFFFF) - 1;
        if ((value >> 16) == check && k < model.words) number = k;
        return number != no_pair_word;
    });
    return number;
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

KnownWord known_word(const KnownWords& known, std::string_view word) {
    std::uint64_t hash = hash_of(word);
    std::uint32_t mark = (hash & 0xFFF) == 0 ? 1 : static_cast<std::uint32_t>(hash & 0xFFF);
    KnownWord found;
    probe<2>(known.slots, hash >> 32, [&](std::uint32_t value) {
        if ((value >> 4) != mark) return false;
        found = {true, static_cast<int>(value & 0xF)};
        return true;
    });
    return found;
}

KnownWord known_word_read(const KnownWords& known, std::string_view word) {
    std::uint64_t hash = hash_of(word);
    std::uint32_t mark = (hash & 0xFFF) == 0 ? 1 : static_cast<std::uint32_t>(hash & 0xFFF);
    std::size_t slots = known.slots.size() / 2;
    const char* mapped = known.mapped.data;
    if (slots == 0 || !mapped) return {};
    off_t first = static_cast<off_t>(reinterpret_cast<const char*>(known.slots.data()) - mapped);
    // A few slots at a time: a run of them ends at an empty one.
    constexpr std::size_t read_at_once = 8;
    unsigned char bytes[2 * read_at_once];
    std::size_t at = (hash >> 32) & (slots - 1);
    for (std::size_t n = 0; n < slots;) {
        std::size_t take = std::min(read_at_once, slots - at);
        ssize_t got;
        do {
            got = ::pread(known.mapped.fd, bytes, 2 * take, first + static_cast<off_t>(2 * at));
        } while (got < 0 && errno == EINTR);
        if (got < static_cast<ssize_t>(2 * take)) return {};
        for (std::size_t k = 0; k < take && n < slots; ++k, ++n) {
            std::uint32_t value = static_cast<std::uint32_t>(bytes[2 * k] | bytes[2 * k + 1] << 8);
            if (value == 0) return {};
            if ((value >> 4) == mark) return {true, static_cast<int>(value & 0xF)};
        }
        at = (at + take) & (slots - 1);
    }
    return {};
}
