#include "suggest/word_trie.hpp"

#include <algorithm>
#include <array>
#include <deque>
#include <string>

namespace {

// A node still to be given its children: the words from begin to end share
// its prefix of depth letters.
struct PendingNode {
    std::uint32_t node;
    std::size_t begin, end, depth;
};

std::uint8_t clipped(std::size_t n) { return static_cast<std::uint8_t>(std::min<std::size_t>(n, 255)); }

// How long the words below each node run on, from the deepest nodes up: children always come
// after their parent, so walking the nodes backwards meets children first.
void note_what_lies_below(TrieNodes& trie) {
    for (std::size_t k = trie.nodes.size(); k-- > 0;) {
        TrieNode& node = trie.nodes[k];
        std::size_t shortest = node.word != no_trie_word ? 0 : SIZE_MAX, longest = 0;
        for (std::uint32_t c = 0; c < node.child_count; ++c) {
            const TrieNode& child = trie.nodes[node.first_child + c];
            shortest = std::min<std::size_t>(shortest, child.shortest_rest + 1);
            longest = std::max<std::size_t>(longest, child.longest_rest + 1);
        }
        node.shortest_rest = clipped(shortest == SIZE_MAX ? 0 : shortest);
        node.longest_rest = clipped(longest);
    }
}

} // namespace

// Breadth first, so each node's children are made together and lie side by side.
TrieNodes make_word_trie(std::span<const std::string_view> words, std::span<const std::uint32_t> numbers) {
    TrieNodes trie;
    trie.nodes.emplace_back();
    std::deque<PendingNode> pending{{0, 0, words.size(), 0}};
    while (!pending.empty()) {
        PendingNode at = pending.front();
        pending.pop_front();
        std::size_t k = at.begin;
        // The word that is the prefix itself sorts first of its range.
        if (k < at.end && words[k].size() == at.depth) {
            trie.nodes[at.node].word = numbers.empty() ? static_cast<std::uint32_t>(k) : numbers[k];
            trie.deepest = std::max(trie.deepest, at.depth);
            ++k;
        }
        trie.nodes[at.node].first_child = static_cast<std::uint32_t>(trie.nodes.size());
        while (k < at.end) {
            char letter = words[k][at.depth];
            std::size_t last = k;
            while (last < at.end && words[last][at.depth] == letter) ++last;
            TrieNode child;
            child.letter = letter;
            pending.push_back({static_cast<std::uint32_t>(trie.nodes.size()), k, last, at.depth + 1});
            trie.nodes.push_back(child);
            ++trie.nodes[at.node].child_count;
            k = last;
        }
    }
    note_what_lies_below(trie);
    trie.nodes.shrink_to_fit(); // it grew by doubling, and is kept for the run
    return trie;
}

namespace {

// Whether the node's children lie within the trie, as they always do in one
// that make_word_trie made; a damaged file's node may point anywhere.
bool children_within(const WordTrie& trie, const TrieNode& node) {
    return std::uint64_t{node.first_child} + node.child_count <= trie.nodes.size();
}

// Asks for the children of node's children to be read from memory while
// the children are looked at: a search that a run makes first finds its
// nodes in no cache, and waiting for each, one after the other, is most of
// its time. (A prefetch of any address is harmless.)
void read_ahead(const WordTrie& trie, const TrieNode& node) {
    for (std::uint32_t c = 0; c < node.child_count; ++c)
        __builtin_prefetch(trie.nodes.data() + trie.nodes[node.first_child + c].first_child);
}

} // namespace

std::uint32_t find_trie_word(const WordTrie& trie, std::string_view word) {
    if (trie.nodes.empty()) return no_trie_word;
    const TrieNode* node = &trie.nodes[0];
    for (char letter : word) {
        if (!children_within(trie, *node)) return no_trie_word;
        auto first = trie.nodes.begin() + node->first_child;
        auto found = std::lower_bound(first, first + node->child_count, letter,
                                      [](const TrieNode& child, char c) { return child.letter < c; });
        if (found == first + node->child_count || found->letter != letter) return no_trie_word;
        node = &*found;
    }
    return node->word;
}

namespace {

// The search walks the trie depth first and keeps, for the prefix at each
// depth i, the row of the edit distances between that prefix and every
// prefix of the text (restricted Damerau-Levenshtein). Only the cells from
// i - max_edits to i + max_edits can be within reach; the others keep
// max_edits + 1. A branch is left when no cell of its row, with the edits
// that the length of the text's rest still needs below it, is within reach.
// A search may also hold the text's first head_columns characters to fewer
// edits, head_edits (see find_within_two_edits).
struct EditSearch {
    const WordTrie& trie;
    std::string_view text;
    int max_edits;
    std::size_t head_columns;
    int head_edits;
    std::vector<TrieHit>& hits;
    std::vector<std::uint8_t> rows; // row d at d * (text.size() + 1)
    std::vector<char> path;         // the letters of the prefix

    std::uint8_t* row(std::size_t depth) { return rows.data() + depth * (text.size() + 1); }

    // A rest of the text longer or shorter than every word's rest below node
    // costs an insertion or deletion for each letter of difference.
    int rest_needs(const TrieNode& node, std::size_t j) const {
        int rest = static_cast<int>(text.size() - j);
        if (rest < node.shortest_rest) return node.shortest_rest - rest;
        if (rest > node.longest_rest) return rest - node.longest_rest;
        return 0;
    }

    // No node lies deeper than the longest word, and the rows end there.
    // Children come in ascending order of their letters, so that no two
    // ways down spell the same prefix: a damaged file's nodes that do not
    // are passed over, as their sharing could make the walk endless.
    void walk(const TrieNode& node, std::size_t depth) {
        if (depth >= trie.deepest || !children_within(trie, node)) return;
        for (std::uint32_t c = 0; c < node.child_count; ++c) {
            const TrieNode& child = trie.nodes[node.first_child + c];
            if (c > 0 && static_cast<unsigned char>(child.letter) <=
                             static_cast<unsigned char>(trie.nodes[node.first_child + c - 1].letter))
                return;
            path[depth] = child.letter;
            if (fill_row(child, depth + 1)) {
                std::uint8_t edits = row(depth + 1)[text.size()];
                if (child.word != no_trie_word && edits <= max_edits) hits.push_back({child.word, edits});
                walk(child, depth + 1);
            }
        }
    }

    // Row i for the prefix ending at node; true when its branch is within reach.
    bool fill_row(const TrieNode& node, std::size_t i) {
        const std::size_t n = text.size();
        const char letter = node.letter;
        const int far = max_edits + 1;
        const std::uint8_t* above = row(i - 1);
        const std::uint8_t* two_above = i >= 2 ? row(i - 2) : nullptr;
        std::uint8_t* cells = row(i);
        const std::size_t reach = static_cast<std::size_t>(max_edits);
        std::size_t low = i > reach ? i - reach : 0;
        const std::size_t high = std::min(n, i + reach);
        if (low > n) return false;
        bool reachable = false;
        if (low == 0) {
            int best = static_cast<int>(i);
            if (head_columns > 0 && best > head_edits) best = far;
            cells[0] = static_cast<std::uint8_t>(std::min(best, far));
            reachable = best + rest_needs(node, 0) <= max_edits;
            low = 1;
        }
        for (std::size_t j = low; j <= high; ++j) {
            int best = std::min(above[j], cells[j - 1]) + 1;
            best = std::min(best, above[j - 1] + (text[j - 1] == letter ? 0 : 1));
            if (two_above && j >= 2 && text[j - 2] == letter && text[j - 1] == path[i - 2])
                best = std::min(best, two_above[j - 2] + 1);
            if (j < head_columns && best > head_edits) best = far;
            cells[j] = static_cast<std::uint8_t>(std::min(best, far));
            if (!reachable && best <= max_edits) reachable = best + rest_needs(node, j) <= max_edits;
        }
        return reachable;
    }
};

// Texts this long or shorter are searched in bits, within at most
// most_edits_in_bits edits.
constexpr std::size_t longest_text_in_bits = 63;
constexpr int most_edits_in_bits = 4;

// The same search for a text of at most 63 characters, a row at a time in
// bits instead of a cell at a time: for each count of edits e, the columns j
// whose cell holds at most e are the set bits of one word (bit j: the
// text's first j characters). A row then takes a few shifts and bitwise operations
// for each e, without a branch, where the cells took a comparison or more
// each. What it finds, and in what order, is what EditSearch finds.
//
// The count of edits is known when it is compiled: the loops over e unroll
// and the rows lie in a fixed array, each a few words, with no indexing
// through a vector (the search of short words visits thousands of nodes,
// and a node's row is most of its work).
template <int max_edits> struct BitSearch {
    // A prefix within reach is at most max_edits longer than the text: its
    // row reaches no deeper.
    static constexpr std::size_t depths = longest_text_in_bits + max_edits + 2;
    using Row = std::array<std::uint64_t, max_edits + 1>;

    const WordTrie& trie;
    std::string_view text;
    std::size_t head_edits; // at most max_edits
    std::uint64_t head;     // the columns before head_columns
    std::uint64_t columns;  // 0 to the text's length
    std::size_t deepest;    // the depth below which no row is within reach, or the trie's deepest
    std::vector<TrieHit>& hits;
    // Bit j set where the text's character j - 1 is the byte: a cell that
    // can come from the one diagonally above without an edit.
    std::uint64_t after[256] = {};
    Row rows[depths] = {};  // the row of each depth
    char path[depths] = {}; // the letters of the prefix

    // The columns from low to high, as far as the text goes.
    std::uint64_t between(int low, int high) const {
        low = std::max(low, 0);
        high = std::min(high, static_cast<int>(text.size()));
        if (low > high) return 0;
        return (~std::uint64_t{0} >> (63 - high)) & (~std::uint64_t{0} << low);
    }

    // A search that holds the head columns to head_edits has them out of
    // reach at more edits: they keep the columns of head_edits.
    void first_row() {
        Row& words = rows[0];
        for (int e = 0; e <= max_edits; ++e)
            words[e] = static_cast<std::size_t>(e) > head_edits ? (between(0, e) & ~head) | (words[head_edits] & head)
                                                                : between(0, e);
    }

    // The columns within reach: a cell of e edits in a column whose rest of
    // the text needs at most max_edits - e more below node (the rest, of
    // n - j characters, runs to between shortest_rest and longest_rest
    // letters at one edit for each letter of difference). A column out of
    // reach at a node is out of reach at every node below it: the search
    // follows only the others. It notes the fewest edits of those, and the
    // columns of max_edits.
    struct Reach {
        int fewest;          // -1 when no column is within reach
        std::uint64_t spent; // the columns of max_edits within reach
    };

    template <int least> Reach within_reach(const Row& words, const TrieNode& node) const {
        const int n = static_cast<int>(text.size());
        const int low = n - node.longest_rest, high = n - node.shortest_rest;
        Reach reach{-1, words[max_edits] & between(low, high)};
        for (int e = max_edits - 1; e >= least; --e)
            if (words[e] & between(low - (max_edits - e), high + (max_edits - e))) reach.fewest = e;
        if (reach.fewest < 0 && reach.spent != 0) reach.fewest = max_edits;
        return reach;
    }

    // Row i for the prefix ending at node, and its columns within reach,
    // when no column within reach above it holds fewer than least edits:
    // the cells of fewer are left empty, as no way down from them comes
    // within reach.
    template <int least> Reach fill_row(const TrieNode& node, std::size_t i) {
        const Row& above = rows[i - 1];
        Row& words = rows[i];
        const std::uint64_t same = after[static_cast<unsigned char>(node.letter)];
        for (int e = 0; e < least; ++e) words[e] = 0;
        hold_head(words, least, (above[least] << 1) & same & columns);
        if (i >= 2) {
            const Row& two_above = rows[i - 2];
            // A swap: the letter stands in the text before the one of the
            // prefix before it.
            const std::uint64_t swapped = (same << 1) & after[static_cast<unsigned char>(path[i - 2])];
            for (int e = least + 1; e <= max_edits; ++e) {
                std::uint64_t w = ((above[e] << 1) & same) | (above[e - 1] << 1) | above[e - 1] | (words[e - 1] << 1) |
                                  ((two_above[e - 1] << 2) & swapped);
                hold_head(words, e, w & columns);
            }
        } else {
            for (int e = least + 1; e <= max_edits; ++e) {
                std::uint64_t w = ((above[e] << 1) & same) | (above[e - 1] << 1) | above[e - 1] | (words[e - 1] << 1);
                hold_head(words, e, w & columns);
            }
        }
        return within_reach<least>(words, node);
    }

    // Held before the next count takes its insertions from it.
    void hold_head(Row& words, int e, std::uint64_t w) const {
        words[e] = static_cast<std::size_t>(e) > head_edits ? (w & ~head) | (words[head_edits] & head) : w;
    }

    // The fewest edits of the whole text, when at most max_edits.
    int edits_at_end(const Row& words) const {
        const std::uint64_t end = std::uint64_t{1} << text.size();
        for (int e = 0; e <= max_edits; ++e)
            if (words[e] & end) return e;
        return -1;
    }

    // As EditSearch::walk, below a prefix whose columns within reach hold
    // at least least edits.
    template <int least> void walk(const TrieNode& node, std::size_t depth) {
        if (depth >= deepest || !children_within(trie, node)) return;
        read_ahead(trie, node);
        const TrieNode* children = trie.nodes.data() + node.first_child;
        for (std::uint32_t c = 0; c < node.child_count; ++c) {
            const TrieNode& child = children[c];
            if (c > 0 && static_cast<unsigned char>(child.letter) <= static_cast<unsigned char>(children[c - 1].letter))
                return;
            path[depth] = child.letter;
            Reach reach = fill_row<least>(child, depth + 1);
            if (reach.fewest < 0) continue;
            if (child.word != no_trie_word)
                if (int edits = edits_at_end(rows[depth + 1]); edits >= 0)
                    hits.push_back({child.word, static_cast<std::uint8_t>(edits)});
            int fewest = swaps_in_below(child, depth + 1, reach.fewest) ? least : reach.fewest;
            walk_from<least>(child, depth + 1, fewest, reach.spent);
        }
    }

    // Whether a swap may take a cell of fewer than fewest edits from the row
    // above node's to the rows below it, past node's own: a letter of the
    // text that is node's may follow such a cell's column. The walk then
    // keeps the cells of fewer.
    bool swaps_in_below(const TrieNode& node, std::size_t i, int fewest) const {
        return fewest > 0 && ((rows[i - 1][fewest - 1] << 2) & after[static_cast<unsigned char>(node.letter)]) != 0;
    }

    // The walk below node, whose columns within reach hold at least fewest
    // edits (at least least), with the rows of fewer left out: the deeper a
    // prefix, the more edits its columns have spent, and the fewer the
    // counts its rows are made for.
    template <int least> void walk_from(const TrieNode& node, std::size_t depth, int fewest, std::uint64_t spent) {
        if (fewest == max_edits) return walk_spent(node, depth, spent);
        if constexpr (least < max_edits) {
            if (fewest > least) return walk_from<least + 1>(node, depth, fewest, spent);
            walk<least>(node, depth);
        }
    }

    // The walk below a prefix whose columns within reach all hold
    // max_edits, and to which no swap comes from above: no edit is left, so
    // the rest of a word found is the rest of the text after one of those
    // columns, letter for letter, and its edits are max_edits. A child
    // keeps the columns before its letter, moved on by one, in place of a
    // row: most prefixes that a search visits lie below such a one, and
    // most of their children end there.
    void walk_spent(const TrieNode& node, std::size_t depth, std::uint64_t spent) {
        if (depth >= deepest || !children_within(trie, node)) return;
        const int n = static_cast<int>(text.size());
        const TrieNode* children = trie.nodes.data() + node.first_child;
        for (std::uint32_t c = 0; c < node.child_count; ++c) {
            const TrieNode& child = children[c];
            if (c > 0 && static_cast<unsigned char>(child.letter) <= static_cast<unsigned char>(children[c - 1].letter))
                return;
            std::uint64_t next = (spent << 1) & after[static_cast<unsigned char>(child.letter)];
            if (next == 0) continue;
            next &= between(n - child.longest_rest, n - child.shortest_rest);
            if (next == 0) continue;
            if (child.word != no_trie_word && ((next >> n) & 1) != 0)
                hits.push_back({child.word, static_cast<std::uint8_t>(max_edits)});
            walk_spent(child, depth + 1, next);
        }
    }
};

template <int max_edits> void search_trie_in_bits(const WordTrie& trie, std::string_view text, std::size_t head_columns,
                                                  int head_edits, std::vector<TrieHit>& hits) {
    BitSearch<max_edits> search{trie, text, static_cast<std::size_t>(std::clamp(head_edits, 0, max_edits)), 0, 0,
                                0,    hits};
    search.head = head_columns == 0 ? 0 : search.between(0, static_cast<int>(head_columns) - 1);
    search.columns = search.between(0, static_cast<int>(text.size()));
    search.deepest = std::min(trie.deepest, text.size() + max_edits);
    for (std::size_t j = 1; j <= text.size(); ++j)
        search.after[static_cast<unsigned char>(text[j - 1])] |= std::uint64_t{1} << j;
    search.first_row();
    int edits = search.edits_at_end(search.rows[0]);
    if (trie.nodes[0].word != no_trie_word && edits >= 0)
        hits.push_back({trie.nodes[0].word, static_cast<std::uint8_t>(edits)});
    search.template walk<0>(trie.nodes[0], 0);
}

// The search in bits for the count of edits.
void search_trie_in_bits(const WordTrie& trie, std::string_view text, int max_edits, std::size_t head_columns,
                         int head_edits, std::vector<TrieHit>& hits) {
    switch (max_edits) {
    case 0: return search_trie_in_bits<0>(trie, text, head_columns, head_edits, hits);
    case 1: return search_trie_in_bits<1>(trie, text, head_columns, head_edits, hits);
    case 2: return search_trie_in_bits<2>(trie, text, head_columns, head_edits, hits);
    case 3: return search_trie_in_bits<3>(trie, text, head_columns, head_edits, hits);
    default: return search_trie_in_bits<4>(trie, text, head_columns, head_edits, hits);
    }
}

void search_trie_by_cells(const WordTrie& trie, std::string_view text, int max_edits, std::size_t head_columns,
                          int head_edits, std::vector<TrieHit>& hits) {
    EditSearch search{trie, text, max_edits, head_columns, head_edits, hits, {}, {}};
    const std::uint8_t far = static_cast<std::uint8_t>(max_edits + 1);
    // Cells outside a depth's band are never written and stay out of reach.
    search.rows.assign((trie.deepest + 2) * (text.size() + 1), far);
    search.path.resize(trie.deepest + 1);
    std::uint8_t* first = search.row(0);
    for (std::size_t j = 0; j <= std::min<std::size_t>(text.size(), max_edits); ++j)
        if (j >= head_columns || static_cast<int>(j) <= head_edits) first[j] = static_cast<std::uint8_t>(j);
    if (trie.nodes[0].word != no_trie_word && first[text.size()] <= max_edits)
        hits.push_back({trie.nodes[0].word, first[text.size()]});
    search.walk(trie.nodes[0], 0);
}

void search_trie(const WordTrie& trie, std::string_view text, int max_edits, std::size_t head_columns, int head_edits,
                 std::vector<TrieHit>& hits, bool by_cells = false) {
    if (trie.nodes.empty() || max_edits < 0) return;
    if (!by_cells && text.size() <= longest_text_in_bits && max_edits <= most_edits_in_bits)
        search_trie_in_bits(trie, text, max_edits, head_columns, head_edits, hits);
    else
        search_trie_by_cells(trie, text, max_edits, head_columns, head_edits, hits);
}

} // namespace

void find_within_edits(const WordTrie& trie, std::string_view text, int max_edits, std::vector<TrieHit>& hits) {
    search_trie(trie, text, max_edits, 0, max_edits, hits);
}

void find_held_within_edits(const WordTrie& trie, std::string_view text, int max_edits, std::size_t head_columns,
                            int head_edits, std::vector<TrieHit>& hits, bool by_cells) {
    search_trie(trie, text, max_edits, head_columns, head_edits, hits, by_cells);
}

// Of max_edits edits, one half of the text holds at most max_edits / 2:
// either the cells before the middle column stay within that (found
// forwards), or those after it do (found backwards, in the trie of the words
// written backwards, where they come first). Each search so holds its first
// letters to fewer edits and visits far fewer prefixes than a search allowing
// them all from the start.
void find_within_edits_two_ways(const WordTrie& forwards, const WordTrie& backwards, std::string_view text,
                                int max_edits, std::vector<TrieHit>& hits) {
    const std::size_t middle = text.size() / 2;
    const int head_edits = max_edits / 2;
    search_trie(forwards, text, max_edits, middle, head_edits, hits);
    // Kept by the thread: a string of its own each time is an allocation
    // in a heap that guessing threads share.
    thread_local std::string reversed;
    reversed.assign(text.rbegin(), text.rend());
    search_trie(backwards, reversed, max_edits, text.size() - middle, head_edits, hits);
}

std::size_t edit_distance(std::string_view a, std::string_view b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}
