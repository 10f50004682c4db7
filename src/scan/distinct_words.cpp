#include "scan/distinct_words.hpp"

#include "base/side_by_side.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <span>

namespace {

// A store's block: the texts one after the other, and key_slack bytes after
// the last place a text may end, which the comparisons may read.
constexpr int block_bits = 20;
constexpr std::size_t block_size = std::size_t{1} << block_bits;
constexpr std::size_t length_bytes = 2;
constexpr std::uint64_t place_mask = (std::uint64_t{1} << 48) - 1;
// Fewer words are copied by one thread: a thread started costs more.
constexpr std::size_t least_words_a_part = std::size_t{1} << 16;

std::uint64_t load8(const char* bytes) {
    std::uint64_t chunk;
    std::memcpy(&chunk, bytes, 8);
    return chunk;
}

std::uint64_t mix(std::uint64_t h) {
    h = (h ^ (h >> 32)) * 0xD6E8FEB86659FD93ull;
    return h ^ (h >> 32);
}

// The hash of a longer key, eight bytes at a time.
std::uint64_t long_hash(const char* key, std::size_t length) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ length;
    std::size_t at = 0;
    for (; at + 8 <= length; at += 8) h = (h ^ load8(key + at)) * 0xFF51AFD7ED558CCDull;
    if (at < length) h = (h ^ key_bytes(key + at, length - at)) * 0xC4CEB9FE1A85EC53ull;
    return mix(h);
}

// Equal keys of the same length, compared eight bytes at a time.
bool same_key(const char* a, const char* b, std::size_t length) {
    std::size_t at = 0;
    for (; at + 8 <= length; at += 8)
        if (load8(a + at) != load8(b + at)) return false;
    return at == length || key_bytes(a + at, length - at) == key_bytes(b + at, length - at);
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
std::uint64_t store_text(WordStore& store, const char* key, std::size_t length) {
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

// Calls visit(place, text, length) for every text of the store, in the order stored.
template <typename Visit> void for_each_place(const WordStore& store, Visit visit) {
    for (std::size_t b = 0; b < store.blocks.size(); ++b) {
        const char* start = store.blocks[b].get();
        const char* at = start;
        const char* end = at + (b + 1 == store.blocks.size() ? store.used_in_last : block_size);
        while (at < end) {
            std::uint16_t length;
            std::memcpy(&length, at, length_bytes);
            if (length == 0) break;
            std::uint64_t place = (std::uint64_t{b} << block_bits) | static_cast<std::uint64_t>(at - start);
            visit(place, at + length_bytes, static_cast<std::size_t>(length));
            at += length_bytes + length + 1;
        }
    }
}

// Calls visit(text, length) for every text of the store, in the order stored.
template <typename Visit> void for_each_text(const WordStore& store, Visit visit) {
    for_each_place(store, [&](std::uint64_t, const char* text, std::size_t length) { visit(text, length); });
}

// The long table at twice its size. The slots are filled again from the
// store, walked in the order its texts were stored, rather than from the old
// slots: those lead to the texts in no order, and with millions of distinct
// words each look at a text there was a miss of the processor's cache (a
// third of the time of a list of two million distinct words).
void grow_long_table(DistinctWords& words) {
    std::vector<std::uint64_t>(words.long_slots.size() * 2, 0).swap(words.long_slots);
    std::size_t mask = words.long_slots.size() - 1;
    for_each_place(words.store, [&](std::uint64_t place, const char* text, std::size_t length) {
        if (length <= 8) return;
        std::uint64_t hash = long_hash(text, length);
        std::size_t at = hash & mask;
        while (words.long_slots[at]) at = (at + 1) & mask;
        words.long_slots[at] = slot_tag(hash) | (place + 1);
    });
}

std::uint64_t sort_prefix(const char* text, std::size_t length) {
    std::uint64_t little = key_bytes(text, std::min<std::size_t>(length, 8));
    if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(little);
    std::uint64_t order = 0;
    for (int i = 0; i < 8; ++i) order = order << 8 | ((little >> (8 * i)) & 0xFF);
    return order;
}

// Equal prefixes hold a word's whole text when its eighth byte is none (a
// key holds no zero byte); else the texts go on after the eighth.
bool sorts_before(const SortedWord& a, const SortedWord& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    return (a.prefix & 0xFF) != 0 && std::strcmp(a.text + 8, b.text + 8) < 0;
}

bool same_word(const SortedWord& a, const SortedWord& b) {
    return a.prefix == b.prefix && ((a.prefix & 0xFF) == 0 || std::strcmp(a.text + 8, b.text + 8) == 0);
}

} // namespace

void store_word(WordStore& store, const char* key, std::size_t length) { store_text(store, key, length); }

void store_short_key(WordStore& store, std::uint64_t bytes, std::size_t length) {
    char text[8];
    for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>(bytes >> (8 * i));
    store_text(store, text, length);
}

void store_medium_key(WordStore& store, MediumSlot key, std::size_t length) {
    char text[16];
    std::size_t n = std::min(length, sizeof text); // which it is
    for (std::size_t i = 0; i < n; ++i) text[i] = static_cast<char>((i < 8 ? key.first : key.rest) >> (8 * (i % 8)));
    store_text(store, text, n);
}

void grow_medium_table(DistinctWords& words) {
    std::vector<MediumSlot> old(words.medium_slots.size() * 2, MediumSlot{});
    old.swap(words.medium_slots);
    std::size_t mask = words.medium_slots.size() - 1;
    int bits = std::countr_zero(words.medium_slots.size());
    for (MediumSlot slot : old) {
        if (!slot.rest) continue;
        std::size_t at = medium_slot(slot.first, slot.rest, bits);
        while (words.medium_slots[at].rest) at = (at + 1) & mask;
        words.medium_slots[at] = slot;
    }
}

void grow_short_table(DistinctWords& words) {
    std::vector<std::uint64_t> old(words.short_slots.size() * 2, 0);
    old.swap(words.short_slots);
    std::size_t mask = words.short_slots.size() - 1;
    int bits = std::countr_zero(words.short_slots.size());
    for (std::uint64_t slot : old) {
        if (!slot) continue;
        std::size_t at = short_slot(slot, bits);
        while (words.short_slots[at]) at = (at + 1) & mask;
        words.short_slots[at] = slot;
    }
}

bool add_long_word(DistinctWords& words, const char* key, std::size_t length) {
    std::uint64_t hash = long_hash(key, length);
    std::size_t mask = words.long_slots.size() - 1;
    std::uint64_t tag = slot_tag(hash);
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        std::uint64_t slot = words.long_slots[at];
        if (!slot) {
            words.long_slots[at] = tag | (store_text(words.store, key, length) + 1);
            if (++words.long_count * 2 > words.long_slots.size()) grow_long_table(words);
            return true;
        }
        if ((slot & ~place_mask) == tag) {
            const char* text = place_text(words.store, (slot & place_mask) - 1);
            if (text_length(text) == length && same_key(text, key, length)) return false;
        }
    }
}

void drop_tables(DistinctWords& words) {
    std::vector<std::uint64_t>().swap(words.short_slots);
    std::vector<MediumSlot>().swap(words.medium_slots);
    std::vector<std::uint64_t>().swap(words.long_slots);
}

namespace {

// Sorts by the prefixes a byte at a time, the lowest first, each pass a
// count and a move that keep the order of equal bytes (a radix sort): no
// comparison, no branch that depends on the words, which on a busy
// processor cost several times as much as the passes. The words whose
// prefixes are equal and go on past them are then put in order by their
// texts, which few are.
void sort_by_prefix(std::vector<SortedWord>& words) {
    std::vector<SortedWord> moved(words.size());
    for (int shift = 0; shift < 64; shift += 8) {
        std::array<std::size_t, 257> at{};
        for (const SortedWord& word : words) ++at[((word.prefix >> shift) & 0xFF) + 1];
        // A byte that every prefix has there orders nothing.
        if (std::find(at.begin(), at.end(), words.size()) != at.end()) continue;
        for (std::size_t b = 1; b < at.size(); ++b) at[b] += at[b - 1];
        for (const SortedWord& word : words) moved[at[(word.prefix >> shift) & 0xFF]++] = word;
        words.swap(moved);
    }
    auto by_text = [](const SortedWord& a, const SortedWord& b) { return sorts_before(a, b); };
    for (std::size_t i = 0; i < words.size();) {
        std::size_t end = i + 1;
        while (end < words.size() && words[end].prefix == words[i].prefix) ++end;
        if (end - i > 1)
            std::sort(words.begin() + static_cast<std::ptrdiff_t>(i), words.begin() + static_cast<std::ptrdiff_t>(end),
                      by_text);
        i = end;
    }
}

// The parts of several sorted lists in one, a word that more than one holds
// once: each step gives the least of the parts' first words and passes over
// it in every part that holds it. Merged at once rather than two by two, the
// words are written once, as texts alone, and no list between is held.
std::vector<const char*> merged_parts(const std::vector<std::span<const SortedWord>>& parts) {
    std::vector<const char*> merged;
    std::size_t most = 0;
    for (std::span<const SortedWord> part : parts) most += part.size();
    merged.reserve(most);
    std::vector<std::size_t> at(parts.size(), 0);
    for (;;) {
        std::size_t least = parts.size();
        for (std::size_t p = 0; p < parts.size(); ++p)
            if (at[p] < parts[p].size() &&
                (least == parts.size() || sorts_before(parts[p][at[p]], parts[least][at[least]])))
                least = p;
        if (least == parts.size()) return merged;
        SortedWord word = parts[least][at[least]++];
        merged.push_back(word.text);
        // The word's own part is passed over without a look at its text,
        // which lies anywhere in the stores.
        for (std::size_t p = 0; p < parts.size(); ++p)
            if (p != least && at[p] < parts[p].size() && same_word(parts[p][at[p]], word)) ++at[p];
    }
}

} // namespace

std::vector<SortedWord> sorted_words(const WordStore& store) {
    std::vector<SortedWord> words;
    for_each_text(store, [&](const char* text, std::size_t length) {
        words.push_back({sort_prefix(text, length), text});
    });
    sort_by_prefix(words);
    return words;
}

std::vector<const char*> merged_words(std::vector<std::vector<SortedWord>>& lists, unsigned threads) {
    // The words of each first byte lie together in every list: those of one
    // first byte are merged apart from the others, side by side.
    constexpr std::size_t first_bytes = 256;
    std::vector<std::array<std::size_t, first_bytes + 1>> starts(lists.size());
    for (std::size_t l = 0; l < lists.size(); ++l) {
        std::array<std::size_t, first_bytes + 1>& at = starts[l];
        at.fill(0);
        for (const SortedWord& word : lists[l]) ++at[(word.prefix >> 56) + 1];
        for (std::size_t b = 1; b <= first_bytes; ++b) at[b] += at[b - 1];
    }
    std::vector<std::vector<const char*>> merged(first_bytes);
    std::atomic<std::size_t> next{0};
    // A thread is started only for enough words to pay for its start: a
    // small document's few words are merged by this one alone.
    std::size_t total = 0;
    for (const std::vector<SortedWord>& list : lists) total += list.size();
    std::size_t helpers = std::clamp<std::size_t>(total / least_words_a_part, 1, std::max(threads, 1u));
    side_by_side(helpers, [&](std::size_t) {
        for (std::size_t b; (b = next.fetch_add(1)) < first_bytes;) {
            std::vector<std::span<const SortedWord>> parts;
            for (std::size_t l = 0; l < lists.size(); ++l)
                if (starts[l][b + 1] > starts[l][b])
                    parts.emplace_back(lists[l].data() + starts[l][b], starts[l][b + 1] - starts[l][b]);
            merged[b] = merged_parts(parts);
        }
    });
    // Each list, and each merged part once it is copied, is let go at once:
    // a document of many distinct words holds them several times over here.
    for (std::vector<SortedWord>& list : lists) std::vector<SortedWord>().swap(list);
    std::vector<const char*> words;
    std::size_t count = 0;
    for (const std::vector<const char*>& part : merged) count += part.size();
    words.reserve(count);
    for (std::vector<const char*>& part : merged) {
        words.insert(words.end(), part.begin(), part.end());
        std::vector<const char*>().swap(part);
    }
    return words;
}

std::vector<WordStore> stored_in_order(std::vector<const char*>& words, unsigned threads) {
    std::size_t parts = std::clamp<std::size_t>(words.size() / least_words_a_part, 1, std::max(threads, 1u));
    std::vector<WordStore> stores(parts);
    side_by_side(parts, [&](std::size_t part) {
        std::size_t from = words.size() * part / parts, until = words.size() * (part + 1) / parts;
        for (std::size_t i = from; i < until; ++i) {
            std::size_t length = text_length(words[i]);
            words[i] = place_text(stores[part], store_text(stores[part], words[i], length));
        }
    });
    return stores;
}
