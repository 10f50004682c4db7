// libFuzzer target: the models of word pairs and of known words from
// arbitrary bytes.
//
// The bytes are taken twice: as a file of each model whole, and as the
// tables of a file whose header is written to fit them (which a file made
// on purpose could have). Either way every lookup in a model taken reads
// within the file and ends; a file not taken gives nothing.
#include "base/fingerprint.hpp"
#include "fuzz_file.hpp"
#include "suggest/word_pairs.hpp"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* probes[] = {"the", "a", "letter", "later", "time", "zzz", "", "x'", "qzxv"};

void put_u64(std::string& out, std::size_t at, std::uint64_t value) {
    for (int k = 0; k < 8; ++k) out[at + k] = static_cast<char>(value >> (8 * k));
}

// A file of the tables behind a header that fits them, as
// tools/make_word_pairs.py writes one.
std::string file_of(const char (&magic)[16], std::initializer_list<std::uint64_t> counts,
                    const std::vector<std::string_view>& tables) {
    std::string out(word_data_header_bytes, '\0');
    std::vector<std::pair<std::uint64_t, std::uint64_t>> places;
    for (std::string_view table : tables) {
        out.resize((out.size() + 7) / 8 * 8, '\0');
        places.emplace_back(out.size(), table.size());
        out += table;
    }
    out.resize((out.size() + 7) / 8 * 8, '\0');
    std::memcpy(out.data() + 8, magic, 16);
    put_u64(out, 24, out.size());
    std::size_t at = 32;
    for (std::uint64_t count : counts) put_u64(out, at, count), at += 8;
    for (auto [offset, length] : places) put_u64(out, at, offset), put_u64(out, at + 8, length), at += 16;
    put_u64(out, 0, fingerprint_of(std::string_view(out.data(), word_data_header_bytes)));
    return out;
}

void look_up_pairs(const std::optional<WordPairs>& model) {
    if (!model) return;
    std::vector<std::uint32_t> numbers;
    for (const char* word : probes) numbers.push_back(pair_word_number(*model, word));
    for (std::uint32_t k = 0; k < model->words && k < 64; ++k) numbers.push_back(k);
    numbers.push_back(no_pair_word);
    for (std::uint32_t a : numbers) {
        if (a != no_pair_word && a >= model->words) std::abort();
        (void)word_count_in_texts(*model, a);
        (void)distinct_followers(*model, a);
        (void)distinct_leaders(*model, a);
        for (std::uint32_t b : numbers) (void)pair_count(*model, a, b);
    }
}

void look_up_known(const std::optional<KnownWords>& known) {
    if (!known) return;
    for (const char* word : probes) {
        KnownWord found = known_word(*known, word);
        if (found.doublings < 0 || found.doublings > 15) std::abort();
    }
}

std::optional<MappedFile> mapped(const std::string& bytes) {
    std::string path = fuzz_file("word_pairs", bytes.data(), bytes.size());
    return path.empty() ? std::nullopt : map_file(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (std::optional<MappedFile> file = mapped(bytes)) look_up_pairs(mapped_word_pairs(std::move(*file)));
    if (std::optional<MappedFile> file = mapped(bytes)) look_up_known(mapped_known_words(std::move(*file)));
    // The first byte says how many words (1 to 16), the second how many
    // pairs (0 to 63); the tables of their lengths follow, whatever they
    // hold, the slots last.
    if (size < 2) return 0;
    std::size_t words = data[0] % 16 + 1, pairs = data[1] % 64;
    std::string_view rest = std::string_view(bytes).substr(2);
    auto take = [&](std::size_t length) {
        std::string_view table = rest.substr(0, std::min(length, rest.size()));
        rest.remove_prefix(table.size());
        return std::string(table) + std::string(length - table.size(), '\0');
    };
    std::string counts = take(4 * words), followers = take(4 * words), leaders = take(4 * words),
                starts = take(4 * (words + 1)), entries = take(4 * pairs), slots = take(4 * 32);
    std::string pairs_file =
        file_of("LEXTRON pairs 2", {1u + data[0], words, pairs}, {slots, counts, followers, leaders, starts, entries});
    std::optional<MappedFile> file = mapped(pairs_file);
    if (file) {
        std::optional<WordPairs> model = mapped_word_pairs(std::move(*file));
        if (!model) std::abort(); // the header fits the tables: the file is taken
        look_up_pairs(model);
    }
    std::string known_slots = take(2 * 64);
    std::string known_file = file_of("LEXTRON known 1", {64u, 1u + data[1]}, {known_slots});
    if (std::optional<MappedFile> known = mapped(known_file)) look_up_known(mapped_known_words(std::move(*known)));
    return 0;
}
