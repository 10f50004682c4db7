#include "dict/word_set.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr std::uint32_t tag_bits = 8;
constexpr std::uint32_t tag_mask = (1u << tag_bits) - 1;

// The slot's tag comes from the hash's top bits, its place from the low ones,
// so the two say different things about the text.
std::uint32_t tag_of(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 56) & tag_mask; }

} // namespace

bool add_ascending(WordSet& set, std::string_view word) {
    if (word_count(set) > 0 && !(word_at(set, word_count(set) - 1) < word)) return false;
    set.pool.append(word);
    set.pool.push_back('\0');
    set.starts.push_back(static_cast<std::uint32_t>(set.pool.size()));
    return true;
}

void index_words(WordSet& set) {
    // At most two thirds full: the tags keep the probes of a miss cheap, and
    // a smaller table is quicker to fill at start-up and stays in the cache.
    std::size_t count = word_count(set);
    std::size_t size = std::bit_ceil(std::max<std::size_t>(16, count + count / 2));
    set.slots.assign(size, 0);
    std::size_t mask = size - 1;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint64_t hash = key_hash(word_at(set, i));
        std::size_t at = hash & mask;
        while (set.slots[at]) at = (at + 1) & mask;
        set.slots[at] = static_cast<std::uint32_t>(i + 1) << tag_bits | tag_of(hash);
    }
}

namespace {

// The first eight bytes of a word as a number that orders as the bytes do
// (a shorter word padded with zero bytes, which sort first).
std::uint64_t order_prefix(std::string_view word) {
    std::uint64_t prefix = 0;
    for (std::size_t i = 0; i < 8; ++i)
        prefix = prefix << 8 | (i < word.size() ? static_cast<unsigned char>(word[i]) : 0u);
    return prefix;
}

// Sorts words in byte order, most of them told apart by their first eight
// bytes as one number rather than as texts (ten thousand words in no order:
// 0.97 ms to 0.67 ms).
void sort_by_prefix(std::vector<std::string_view>& words) {
    std::vector<std::pair<std::uint64_t, std::string_view>> keyed;
    keyed.reserve(words.size());
    for (std::string_view word : words) keyed.emplace_back(order_prefix(word), word);
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t i = 0; i < words.size(); ++i) words[i] = keyed[i].second;
}

} // namespace

WordSet word_set_of(std::vector<std::string> words) {
    // Views are sorted rather than the strings, which move in far more
    // bytes; a list that people keep is mostly in order already.
    std::vector<std::string_view> views(words.begin(), words.end());
    if (!std::is_sorted(views.begin(), views.end())) sort_by_prefix(views);
    views.erase(std::unique(views.begin(), views.end()), views.end());
    WordSet set;
    std::size_t bytes = 0;
    for (std::string_view word : views) bytes += word.size() + 1;
    set.pool.reserve(bytes);
    set.starts.reserve(views.size() + 1);
    for (std::string_view word : views) add_ascending(set, word);
    return set;
}

bool holds(const WordSet& set, std::string_view word) {
    if (set.slots.empty()) {
        std::size_t at = lower_bound_of(set, word);
        return at < word_count(set) && word_at(set, at) == word;
    }
    std::uint64_t hash = key_hash(word);
    std::uint32_t tag = tag_of(hash);
    std::size_t mask = set.slots.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        std::uint32_t slot = set.slots[at];
        if (!slot) return false;
        if ((slot & tag_mask) == tag && word_at(set, (slot >> tag_bits) - 1) == word) return true;
    }
}

std::size_t lower_bound_of(const WordSet& set, std::string_view text) {
    std::size_t low = 0, high = word_count(set);
    while (low < high) {
        std::size_t middle = low + (high - low) / 2;
        if (word_at(set, middle) < text)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

std::vector<std::string_view> words_of(const WordSet& set) {
    std::vector<std::string_view> words;
    words.reserve(word_count(set));
    for (std::size_t i = 0; i < word_count(set); ++i) words.push_back(word_at(set, i));
    return words;
}
