/*
 * Turns an index into one block of bytes and a mapped block back into an index without copying its
 * tables. Writing appends each table at an aligned offset, notes that offset and the element count
 * in the header, and seals the header last. Reading goes the other way: the header is checked
 * against this build and the caller's sources, each table becomes a view into the mapping, and
 * then the tables' sizes are checked against one another. Both directions share the header struct
 * and the section numbering, so they must change together.
 */
#include "suggest/suggest_index_file.hpp"

#include "base/fingerprint.hpp"

#include <cstring>
#include <type_traits>
#include <utility>

namespace {

// Fifteen characters and the closing zero fill the array exactly, and all sixteen bytes are
// compared.
constexpr char file_magic[16] = "LEXTRON suggest";
// Written as the machine writes it: a machine of the other byte order
// reads it otherwise, and passes the file over.
constexpr std::uint32_t byte_order_mark = 0x01020304;
// Raised whenever the tables are made or laid out otherwise, so that a file
// an older build made is passed over even when the version is the same.
constexpr std::uint32_t index_layout = 1;
// No word, and so no trie, is longer than this.
constexpr std::uint32_t deepest_trie = 255;

struct Section {
    std::uint64_t offset; // from the start of the file, a multiple of 8
    std::uint64_t count;  // of elements
};

// Places in the header's section table. Renumbering them changes what a stored file means, so
// index_layout has to be raised with it.
enum SectionName : std::size_t {
    letters,
    starts,
    costs,
    words,
    backwards,
    sounds,
    sound_starts,
    sound_words,
    other_letters,
    other_starts,
    other_costs,
    section_count
};

enum TrieName : std::size_t { words_trie, backwards_trie, sounds_trie, trie_count };

// The fields leave no padding: 88 bytes up to sections, then 11 sections of 16 bytes, 264 in all.
// So the fingerprint covers only bytes that are set.
struct FileHeader {
    std::uint64_t header_fingerprint; // of the header with this field 0
    char magic[16];
    std::uint32_t byte_order;
    std::uint32_t layout;
    char version[16]; // the program's, padded with zeros
    std::uint64_t file_size;
    std::uint64_t master_fingerprint;
    std::uint64_t frequencies_fingerprint;
    std::uint32_t deepest[trie_count];
    std::uint32_t unlisted_cost;
    Section sections[section_count];
};
static_assert(std::is_trivially_copyable_v<FileHeader> && sizeof(FileHeader) == suggest_index_header_bytes);

// Takes the header by value, so that clearing the field leaves the caller's own untouched. Writer
// and reader thus hash the same bytes.
std::uint64_t fingerprint_of_header(FileHeader header) {
    header.header_fingerprint = 0;
    return fingerprint_of(std::string_view(reinterpret_cast<const char*>(&header), sizeof header));
}

// At most 15 characters are copied over zeros, so the rest of the field is the same in each file
// of a version and can be compared whole.
void program_version(char (&version)[16]) {
    std::memset(version, 0, sizeof version);
    std::strncpy(version, LEXTRON_BUILD_VERSION, sizeof version - 1);
}

template <typename T> void put_section(std::string& file, Section& section, std::span<const T> items) {
    // Rounds the end up to a multiple of 8: a file of 265 bytes grows to 272, and the section
    // starts there.
    file.resize((file.size() + 7) / 8 * 8, '\0');
    section = {file.size(), items.size()};
    file.append(reinterpret_cast<const char*>(items.data()), items.size_bytes());
}

// The elements of a section, when it lies within the file, aligned.
template <typename T> bool take_section(const MappedFile& file, const Section& section, std::span<const T>& items) {
    static_assert(alignof(T) <= 8);
    // The offset is compared with the size first, so the subtraction cannot wrap, and dividing
    // avoids a product that could overflow. With 1000 bytes and offset 992, at most two 4-byte
    // elements fit.
    if (section.offset % 8 != 0 || section.offset > file.size ||
        section.count > (file.size - section.offset) / sizeof(T))
        return false;
    items = {reinterpret_cast<const T*>(file.data + section.offset), static_cast<std::size_t>(section.count)};
    return true;
}

// Unlike a plain section, which may be empty, a trie must have at least one node.
bool take_trie(const MappedFile& file, const FileHeader& header, SectionName name, TrieName trie, WordTrie& into) {
    if (header.deepest[trie] > deepest_trie) return false;
    into.deepest = header.deepest[trie];
    return take_section(file, header.sections[name], into.nodes) && !into.nodes.empty();
}

// Offsets into letters: the first 0, the last the letters' end. Those
// between are checked where they are read.
bool frames(std::span<const std::uint32_t> starts, std::size_t length) {
    // A list of no words passes with the single start 0 and length 0; a table without even that is
    // refused before front() is called.
    return !starts.empty() && starts.front() == 0 && starts.back() == length;
}

bool made_here(const FileHeader& header, std::size_t file_size, IndexSources sources) {
    char version[16];
    program_version(version);
    // A master fingerprint of 0 stands for no file and so never matches, while frequencies may be
    // 0 on both sides. The bound on unlisted_cost lets it be narrowed to a byte later without
    // loss.
    return header.header_fingerprint == fingerprint_of_header(header) &&
           std::memcmp(header.magic, file_magic, sizeof file_magic) == 0 && header.byte_order == byte_order_mark &&
           header.layout == index_layout && std::memcmp(header.version, version, sizeof version) == 0 &&
           header.file_size == file_size && sources.master != 0 && header.master_fingerprint == sources.master &&
           header.frequencies_fingerprint == sources.frequencies && header.unlisted_cost <= 255;
}

} // namespace

std::string encode_suggest_index(const SuggestIndex& index, IndexSources sources) {
    FileHeader header{};
    std::memcpy(header.magic, file_magic, sizeof file_magic);
    header.byte_order = byte_order_mark;
    header.layout = index_layout;
    program_version(header.version);
    header.master_fingerprint = sources.master;
    header.frequencies_fingerprint = sources.frequencies;
    header.deepest[words_trie] = static_cast<std::uint32_t>(index.words.deepest);
    header.deepest[backwards_trie] = static_cast<std::uint32_t>(index.backwards.deepest);
    header.deepest[sounds_trie] = static_cast<std::uint32_t>(index.sounds.deepest);
    header.unlisted_cost = index.unlisted_cost;
    // Room for the header, whose offsets and size are known only after the sections are appended.
    std::string file(sizeof header, '\0');
    put_section(file, header.sections[letters], index.letters);
    put_section(file, header.sections[starts], index.starts);
    put_section(file, header.sections[costs], index.costs);
    put_section(file, header.sections[words], index.words.nodes);
    put_section(file, header.sections[backwards], index.backwards.nodes);
    put_section(file, header.sections[sounds], index.sounds.nodes);
    put_section(file, header.sections[sound_starts], index.sound_starts);
    put_section(file, header.sections[sound_words], index.sound_words);
    put_section(file, header.sections[other_letters], index.other_letters);
    put_section(file, header.sections[other_starts], index.other_starts);
    put_section(file, header.sections[other_costs], index.other_costs);
    header.file_size = file.size();
    // Has to follow every other change to the header, since it covers them all.
    header.header_fingerprint = fingerprint_of_header(header);
    std::memcpy(file.data(), &header, sizeof header);
    return file;
}

std::optional<SuggestIndex> mapped_suggest_index(MappedFile file, IndexSources sources) {
    FileHeader header;
    if (file.size < sizeof header) return std::nullopt;
    // Works on a copy, so the values checked are the values used even if the file changes
    // meanwhile.
    std::memcpy(&header, file.data, sizeof header);
    if (!made_here(header, file.size, sources)) return std::nullopt;
    SuggestIndex index;
    const Section* s = header.sections;
    bool whole = take_section(file, s[letters], index.letters) && take_section(file, s[starts], index.starts) &&
                 take_section(file, s[costs], index.costs) && take_trie(file, header, words, words_trie, index.words) &&
                 take_trie(file, header, backwards, backwards_trie, index.backwards) &&
                 take_trie(file, header, sounds, sounds_trie, index.sounds) &&
                 take_section(file, s[sound_starts], index.sound_starts) &&
                 take_section(file, s[sound_words], index.sound_words) &&
                 take_section(file, s[other_letters], index.other_letters) &&
                 take_section(file, s[other_starts], index.other_starts) &&
                 take_section(file, s[other_costs], index.other_costs);
    // For n words there must be n + 1 starts, n costs and n entries in sound_words, as each word
    // is listed under one key. The mapping is asked last, because frames has just read from it.
    if (!whole || index.starts.size() != index.costs.size() + 1 || !frames(index.starts, index.letters.size()) ||
        index.sound_words.size() != index.costs.size() || !frames(index.sound_starts, index.sound_words.size()) ||
        index.other_starts.size() != index.other_costs.size() + 1 ||
        !frames(index.other_starts, index.other_letters.size()) || !mapping_intact(file))
        return std::nullopt;
    index.unlisted_cost = static_cast<std::uint8_t>(header.unlisted_cost);
    // The views already point into the mapping, so the index must own it for as long as they are
    // used.
    index.mapped = std::move(file);
    return index;
}
