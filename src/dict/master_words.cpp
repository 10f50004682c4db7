#include "dict/master_words.hpp"

#include <cstdio>
#include <cstring>

namespace {

std::string byte_name(unsigned char c) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", c);
    return text;
}

// What each byte of an entry is: the characters it stands for (a letter or
// apostrophe itself, a code its letter group, padded with zeros to eight
// bytes so that one fixed-size copy takes any of them), the start of the
// next entry, or nothing any writer makes.
struct UnitTable {
    std::uint64_t text[256] = {};
    unsigned char length[256] = {}; // 0: no writer makes it; ends_word: the next entry's prefix byte
};

constexpr unsigned char ends_word = 255;

UnitTable make_unit_table() {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz'";
    UnitTable table;
    for (const char* c = letters; *c; ++c) {
        auto b = static_cast<unsigned char>(*c);
        table.text[b] = b;
        table.length[b] = 1;
    }
    for (int code = first_group_code; code <= last_group_code; ++code) {
        const char* group = fragment_table[code - first_group_code];
        std::size_t length = std::strlen(group);
        std::memcpy(&table.text[code], group, length);
        table.length[code] = static_cast<unsigned char>(length);
    }
    for (int b = master_prefix_base; b < 'a'; ++b) table.length[b] = ends_word;
    return table;
}

const UnitTable unit_table = make_unit_table();

// The units of one entry from at, decoded into word after its first length
// characters, up to the next entry's prefix byte or the end; a loop of its
// own, so that the stores into word are not taken to touch anything else.
struct Units {
    std::size_t at;     // where they end, or the byte that no writer makes
    std::size_t length; // of the word
    bool well_formed;   // false: a byte no writer makes, or a word past 79 characters
};

Units take_units(const unsigned char* __restrict bytes, std::size_t at, std::size_t end, char* __restrict word,
                 std::size_t length) {
    for (; at < end; ++at) {
        unsigned char c = bytes[at];
        std::size_t n = unit_table.length[c];
        if (n == ends_word) break;
        if (n == 0 || length + n > static_cast<std::size_t>(max_dict_word)) return {at, length, false};
        std::memcpy(word + length, &unit_table.text[c], 8);
        length += n;
    }
    return {at, length, true};
}

// Whether the word sorts after the one before, which it shares its first
// `shared` characters with: nearly always told by the next character alone.
bool ascends(const char* word, std::size_t length, const char* before, std::size_t before_length, std::size_t shared) {
    if (shared == before_length) return length > shared;
    if (word[shared] != before[shared])
        return static_cast<unsigned char>(word[shared]) > static_cast<unsigned char>(before[shared]);
    return std::string_view(before, before_length) < std::string_view(word, length);
}

// What a word may take of the pool: its longest, its terminator and the
// eight-byte copy of its last unit.
constexpr std::size_t room_for_word = max_dict_word + 1 + 32;

} // namespace

MasterDecoding decode_master(std::string_view bytes) {
    MasterDecoding decoding;
    auto fail = [&](std::uint64_t offset, std::string what) {
        decoding.words = WordSet{};
        decoding.problem = DecodeProblem{offset, std::move(what)};
        return std::move(decoding);
    };
    if (bytes.size() < 2 || bytes[0] != master_prefix_base || bytes[1] != '-')
        return fail(0, "the file does not begin with the entry of the dummy word \"-\" (bytes 0x30 0x2D)");
    // Each word is decoded straight into the pool, after the word before,
    // whose shared prefix it copies: no word is built twice.
    // The words take about four times the bytes of their coding.
    std::string pool(bytes.size() * 4 + room_for_word, '\0');
    std::vector<std::uint32_t> starts(bytes.size() / 2 + 2);
    std::size_t count = 0, end = 0;
    const char* before = "-";
    std::size_t before_length = 1;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t at = 2;
    while (at < bytes.size()) {
        std::size_t entry = at;
        unsigned char prefix = b[at++];
        std::size_t shared = static_cast<std::size_t>(prefix) - master_prefix_base;
        // Only the dummy word precedes the first word, and none of it is shared.
        std::size_t most = count == 0 ? 0 : before_length;
        if (prefix < master_prefix_base || shared > most)
            return fail(entry, "the prefix byte " + byte_name(prefix) + " claims " +
                                   std::to_string(static_cast<int>(prefix) - master_prefix_base) +
                                   " shared characters, but the word before (\"" + std::string(before, before_length) +
                                   "\") allows " + std::to_string(most));
        if (pool.size() - end < room_for_word) {
            std::size_t before_at = static_cast<std::size_t>(before - pool.data());
            pool.resize(pool.size() * 2);
            if (count > 0) before = pool.data() + before_at;
        }
        char* word = pool.data() + end;
        // The word before ends right where this one begins: a move of a
        // fixed 32 bytes (its loads all before its stores) takes nearly any
        // shared prefix without a call.
        if (shared > 32)
            std::memmove(word, before, shared);
        else if (shared > 0)
            __builtin_memmove(word, before, 32);
        Units units = take_units(b, at, bytes.size(), word, shared);
        at = units.at;
        if (!units.well_formed) {
            if (unit_table.length[b[at]] == 0)
                return fail(at, "byte " + byte_name(b[at]) +
                                    " is neither a prefix byte, a letter, an apostrophe nor a letter-group code");
            return fail(at, "the word \"" + std::string(word, 20) + "...\" runs past " + std::to_string(max_dict_word) +
                                " characters");
        }
        std::size_t length = units.length;
        if (length == shared) return fail(entry, "an entry ends before its first letter");
        if (!ascends(word, length, before, before_length, shared))
            return fail(entry, "the word \"" + std::string(word, length) + "\" does not sort after \"" +
                                   std::string(before, before_length) + "\": the words must ascend");
        word[length] = '\0';
        end += length + 1;
        starts[++count] = static_cast<std::uint32_t>(end);
        before = word;
        before_length = length;
    }
    pool.resize(end);
    starts.resize(count + 1);
    decoding.words.pool = std::move(pool);
    decoding.words.starts = std::move(starts);
    return decoding;
}

std::optional<DecodeProblem> missing_letter(const WordSet& words, std::uint64_t file_size) {
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        std::size_t at = lower_bound_of(words, std::string_view(&letter, 1));
        if (at == word_count(words) || word_at(words, at)[0] != letter)
            return DecodeProblem{file_size, std::string("no word begins with the letter ") + letter +
                                                ": the file is cut short, or it is no master dictionary"};
    }
    return std::nullopt;
}

std::string describe(const DecodeProblem& problem) {
    return "at byte " + std::to_string(problem.offset) + ": " + problem.what;
}
