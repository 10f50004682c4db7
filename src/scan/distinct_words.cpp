#include "scan/distinct_words.hpp"

#include "base/side_by_side.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>

namespace {

// A store's block: the texts one after the other, and key_slack bytes after
// the last place a text may end, which the comparisons may read.
constexpr int block_bits = 20;
constexpr std::size_t block_size = std::size_t{1} << block_bits;
constexpr std::size_t length_bytes = 2;
constexpr std::uint64_t place_mask = (std::uint64_t{1} << 48) - 1;

std::uint64_t load8(const char* bytes) {
    std::uint64_t chunk;
    std::memcpy(&chunk, bytes, 8);
    return chunk;
}

// The first n (1 to 8) bytes at bytes, the rest of the eight zero: as a
// little-endian machine loads them, whatever the machine.
std::uint64_t load_first(const char* bytes, std::size_t n) {
    if constexpr (std::endian::native == std::endian::little) {
        return load8(bytes) & (~std::uint64_t{0} >> (64 - 8 * n));
    } else {
        std::uint64_t chunk = 0;
        for (std::size_t i = 0; i < n; ++i) chunk |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
        return chunk;
    }
}

std::uint64_t mix(std::uint64_t h) {
    h = (h ^ (h >> 32)) * 0xD6E8FEB86659FD93ull;
    return h ^ (h >> 32);
}

// Equal keys of the same length, compared eight bytes at a time.
bool same_key(const char* a, const char* b, std::size_t length) {
    std::size_t at = 0;
    for (; at + 8 <= length; at += 8)
        if (load8(a + at) != load8(b + at)) return false;
    return at == length || load_first(a + at, length - at) == load_first(b + at, length - at);
}

const char* place_text(const WordStore& store, std::uint64_t place) {
    return store.blocks[place >> block_bits].get() + (place & (block_size - 1)) + length_bytes;
}

std::size_t text_length(const char* text) {
    std::uint16_t length;
    std::memcpy(&length, text - length_bytes, length_bytes);
    return length;
}

// Copies the key into the store; its place.
std::uint64_t store_key(WordStore& store, const char* key, std::size_t length) {
    std::size_t need = length_bytes + length + 1;
    if (store.blocks.empty() || store.used_in_last + need > block_size) {
        // A length of zero ends the texts of a block that has no room left.
        if (!store.blocks.empty()) std::memset(store.blocks.back().get() + store.used_in_last, 0, length_bytes);
        store.blocks.emplace_back(new char[block_size + key_slack]);
        store.used_in_last = 0;
    }
    char* at = store.blocks.back().get() + store.used_in_last;
    auto stored_length = static_cast<std::uint16_t>(length);
    std::memcpy(at, &stored_length, length_bytes);
    std::memcpy(at + length_bytes, key, length);
    at[length_bytes + length] = '\0';
    std::uint64_t place = (std::uint64_t{store.blocks.size() - 1} << block_bits) | store.used_in_last;
    store.used_in_last += need;
    return place;
}

std::uint64_t slot_tag(std::uint64_t hash) { return hash & ~place_mask; }

void grow(DistinctWords& words) {
    std::vector<std::uint64_t> old(words.slots.size() * 2, 0);
    old.swap(words.slots);
    std::size_t mask = words.slots.size() - 1;
    for (std::uint64_t slot : old) {
        if (!slot) continue;
        const char* text = place_text(words.store, (slot & place_mask) - 1);
        std::size_t at = word_hash(text, text_length(text)) & mask;
        while (words.slots[at]) at = (at + 1) & mask;
        words.slots[at] = slot;
    }
}

// Calls visit(text, length) for every text of the store, in the order stored.
template <typename Visit> void for_each_text(const WordStore& store, Visit visit) {
    for (std::size_t b = 0; b < store.blocks.size(); ++b) {
        const char* at = store.blocks[b].get();
        const char* end = at + (b + 1 == store.blocks.size() ? store.used_in_last : block_size);
        while (at < end) {
            std::uint16_t length;
            std::memcpy(&length, at, length_bytes);
            if (length == 0) break;
            visit(at + length_bytes, static_cast<std::size_t>(length));
            at += length_bytes + length + 1;
        }
    }
}

// A word to sort: its first eight bytes as a number that orders them as
// their bytes do (a shorter word, padded with zeros, first), so that most
// comparisons compare two numbers and look at no text.
struct SortEntry {
    std::uint64_t prefix;
    const char* text;
};

std::uint64_t sort_prefix(const char* text, std::size_t length) {
    std::uint64_t little = load_first(text, std::min<std::size_t>(length, 8));
    if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(little);
    std::uint64_t order = 0;
    for (int i = 0; i < 8; ++i) order = order << 8 | ((little >> (8 * i)) & 0xFF);
    return order;
}

// Equal prefixes hold a word's whole text when its eighth byte is none (a
// key holds no zero byte); else the texts go on after the eighth.
bool sorts_before(const SortEntry& a, const SortEntry& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    return (a.prefix & 0xFF) != 0 && std::strcmp(a.text + 8, b.text + 8) < 0;
}

bool same_word(const SortEntry& a, const SortEntry& b) {
    return a.prefix == b.prefix && ((a.prefix & 0xFF) == 0 || std::strcmp(a.text + 8, b.text + 8) == 0);
}

constexpr std::size_t first_bytes = 256;

// Calls work(i) for i from 0 to count - 1 on at most threads threads, each
// thread taking the next i when it is done with one.
template <typename Work> void share_out(std::size_t count, unsigned threads, Work work) {
    std::atomic<std::size_t> next{0};
    side_by_side(std::min<std::size_t>(std::max(threads, 1u), count), [&](std::size_t) {
        for (std::size_t i; (i = next.fetch_add(1)) < count;) work(i);
    });
}

} // namespace

std::uint64_t word_hash(const char* key, std::size_t length) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ length;
    std::size_t at = 0;
    for (; at + 8 <= length; at += 8) h = (h ^ load8(key + at)) * 0xFF51AFD7ED558CCDull;
    if (at < length) h = (h ^ load_first(key + at, length - at)) * 0xC4CEB9FE1A85EC53ull;
    return mix(h);
}

const char* add_distinct(DistinctWords& words, const char* key, std::size_t length, std::uint64_t hash,
                         bool& new_word) {
    std::size_t mask = words.slots.size() - 1;
    std::uint64_t tag = slot_tag(hash);
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        std::uint64_t slot = words.slots[at];
        if (!slot) {
            std::uint64_t place = store_key(words.store, key, length);
            words.slots[at] = tag | (place + 1);
            new_word = true;
            if (++words.count * 2 > words.slots.size()) grow(words);
            return place_text(words.store, place);
        }
        if ((slot & ~place_mask) == tag) {
            const char* text = place_text(words.store, (slot & place_mask) - 1);
            if (text_length(text) == length && same_key(text, key, length)) {
                new_word = false;
                return text;
            }
        }
    }
}

void drop_table(DistinctWords& words) { std::vector<std::uint64_t>().swap(words.slots); }

std::vector<const char*> ascending_words(const std::vector<const WordStore*>& stores, unsigned threads) {
    // Put in order by their first byte with a count of each, store by store
    // side by side into parts of one array that do not overlap; then each
    // first byte's words are sorted, and their repeats dropped, side by side.
    std::vector<std::array<std::size_t, first_bytes>> counts(stores.size());
    share_out(stores.size(), threads, [&](std::size_t s) {
        counts[s].fill(0);
        for_each_text(*stores[s],
                      [&](const char* text, std::size_t) { ++counts[s][static_cast<unsigned char>(*text)]; });
    });
    std::vector<std::size_t> bucket_start(first_bytes + 1, 0);
    std::vector<std::array<std::size_t, first_bytes>> fill_at(stores.size());
    std::size_t total = 0;
    for (std::size_t b = 0; b < first_bytes; ++b) {
        bucket_start[b] = total;
        for (std::size_t s = 0; s < stores.size(); ++s) {
            fill_at[s][b] = total;
            total += counts[s][b];
        }
    }
    bucket_start[first_bytes] = total;
    std::vector<SortEntry> entries(total);
    share_out(stores.size(), threads, [&](std::size_t s) {
        std::array<std::size_t, first_bytes>& at = fill_at[s];
        for_each_text(*stores[s], [&](const char* text, std::size_t length) {
            entries[at[static_cast<unsigned char>(*text)]++] = {sort_prefix(text, length), text};
        });
    });
    std::vector<std::size_t> kept(first_bytes, 0);
    share_out(first_bytes, threads, [&](std::size_t b) {
        auto first = entries.begin() + static_cast<std::ptrdiff_t>(bucket_start[b]);
        auto last = entries.begin() + static_cast<std::ptrdiff_t>(bucket_start[b + 1]);
        std::sort(first, last, sorts_before);
        if (stores.size() > 1) last = std::unique(first, last, same_word);
        kept[b] = static_cast<std::size_t>(last - first);
    });
    std::vector<const char*> words;
    std::size_t unique = 0;
    for (std::size_t k : kept) unique += k;
    words.reserve(unique);
    for (std::size_t b = 0; b < first_bytes; ++b)
        for (std::size_t i = 0; i < kept[b]; ++i) words.push_back(entries[bucket_start[b] + i].text);
    return words;
}
