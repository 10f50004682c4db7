#include "dict/master_image.hpp"

#include "base/fingerprint.hpp"

#include <cstring>

namespace {

// Changes whenever the layout or the meaning of a field does.
constexpr char image_magic[8] = {'L', 'X', 'M', 'W', 'O', 'R', 'D', '1'};

struct ImageHeader {
    char magic[8];
    std::uint64_t master_fingerprint;
    std::uint64_t master_size;
    std::uint64_t word_count;
    std::uint64_t pool_bytes;
    std::uint64_t tables_fingerprint; // of the starts and the pool, as they follow the header
    std::uint64_t header_fingerprint; // of the fields above
};
static_assert(sizeof(ImageHeader) == 56);

std::uint64_t fingerprint_of_header(const ImageHeader& header) {
    return fingerprint_of(
        std::string_view(reinterpret_cast<const char*>(&header), offsetof(ImageHeader, header_fingerprint)));
}

// The starts lead from 0 up to the pool's end, each word ending in its '\0':
// then no word of the set reaches outside the pool, whatever the bytes.
bool frames_words(const std::uint32_t* starts, std::uint64_t count, std::string_view pool) {
    if (starts[0] != 0 || starts[count] != pool.size()) return false;
    bool rising = true;
    for (std::uint64_t i = 0; i < count; ++i) rising &= starts[i] < starts[i + 1];
    if (!rising) return false;
    bool ended = true;
    for (std::uint64_t i = 1; i <= count; ++i) ended &= pool[starts[i] - 1] == '\0';
    return ended;
}

} // namespace

std::string encode_master_image(const WordSet& words, std::uint64_t master_fingerprint, std::uint64_t master_size) {
    ImageHeader header{};
    std::memcpy(header.magic, image_magic, sizeof image_magic);
    header.master_fingerprint = master_fingerprint;
    header.master_size = master_size;
    header.word_count = word_count(words);
    header.pool_bytes = words.pool.size();
    std::string tables(reinterpret_cast<const char*>(words.starts.data()), words.starts.size() * sizeof(std::uint32_t));
    tables += words.pool;
    header.tables_fingerprint = fingerprint_of(tables);
    header.header_fingerprint = fingerprint_of_header(header);
    return std::string(reinterpret_cast<const char*>(&header), sizeof header) + tables;
}

std::optional<WordSet> master_image_words(std::string_view image, std::uint64_t master_fingerprint,
                                          std::uint64_t master_size) {
    ImageHeader header;
    if (image.size() < sizeof header) return std::nullopt;
    std::memcpy(&header, image.data(), sizeof header);
    if (std::memcmp(header.magic, image_magic, sizeof image_magic) != 0 ||
        header.header_fingerprint != fingerprint_of_header(header) || header.master_fingerprint != master_fingerprint ||
        header.master_size != master_size)
        return std::nullopt;
    std::string_view tables = image.substr(sizeof header);
    // Each word takes at least two bytes of the pool, so neither size can
    // make the other overflow.
    if (header.word_count == 0 || header.word_count > tables.size() / 2 || header.pool_bytes > tables.size() ||
        tables.size() != (header.word_count + 1) * sizeof(std::uint32_t) + header.pool_bytes ||
        fingerprint_of(tables) != header.tables_fingerprint)
        return std::nullopt;
    WordSet words;
    words.starts.resize(header.word_count + 1);
    std::memcpy(words.starts.data(), tables.data(), words.starts.size() * sizeof(std::uint32_t));
    words.pool.assign(tables.substr(words.starts.size() * sizeof(std::uint32_t)));
    if (!frames_words(words.starts.data(), header.word_count, words.pool)) return std::nullopt;
    return words;
}
