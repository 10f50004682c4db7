// A trie of words built once from a sorted list, and the search for every
// word of it within a few edits of a given text. The suggester keeps one of
// the dictionary's words and one of their phonetic keys. A trie is read as
// a view over its nodes, which lie in vectors of the program's own or in a
// file mapped into memory; a search reads nothing outside them, whatever
// the nodes hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

constexpr std::uint32_t no_trie_word = UINT32_MAX;

// One node: the prefix spelt by the letters on the way from the root. The
// children of a node are consecutive in WordTrie::nodes, in byte order, so a
// node needs no list of its own. How long the words below a node run on
// lets a search leave out a branch that cannot come close enough.
struct TrieNode {
    std::uint32_t first_child = 0;     // index of its first child
    std::uint32_t word = no_trie_word; // number of the word that ends here, or no_trie_word
    std::uint8_t child_count = 0;
    char letter = 0;                // the letter that leads here from the parent
    std::uint8_t shortest_rest = 0; // the fewest letters a word below it has after this prefix
    std::uint8_t longest_rest = 0;  // the most, at most 255
};

// The nodes lie in the file format as they lie in memory.
static_assert(sizeof(TrieNode) == 12 && alignof(TrieNode) == 4);

struct WordTrie {
    std::span<const TrieNode> nodes; // nodes[0] is the root, the empty prefix
    std::size_t deepest = 0;         // length of the longest word
};

// A trie as it is made, in vectors of its own.
struct TrieNodes {
    std::vector<TrieNode> nodes;
    std::size_t deepest = 0;
};

// The trie of words, which must be in ascending byte order and distinct;
// word k of the list is number k, or numbers[k] when numbers are given. A
// node has at most 255 children, so the words hold at most that many
// distinct bytes (keys hold 27).
TrieNodes make_word_trie(std::span<const std::string_view> words, std::span<const std::uint32_t> numbers = {});
inline WordTrie view_of(const TrieNodes& made) { return {made.nodes, made.deepest}; }

// The number of the word, or no_trie_word when the trie does not hold it.
std::uint32_t find_trie_word(const WordTrie& trie, std::string_view word);

// A word of the trie and how many edits away it is.
struct TrieHit {
    std::uint32_t word;
    std::uint8_t edits;
};

// Appends every word of the trie that is at most max_edits edits from text,
// an edit being an insertion, a deletion, a substitution or a swap of two
// neighbouring letters (each letter takes part in one edit at most). Every
// word comes once, with its fewest edits.
void find_within_edits(const WordTrie& trie, std::string_view text, int max_edits, std::vector<TrieHit>& hits);

// The same, faster, with the trie of the same words written backwards
// beside it (numbered as in forwards). A word may come twice.
void find_within_edits_two_ways(const WordTrie& forwards, const WordTrie& backwards, std::string_view text,
                                int max_edits, std::vector<TrieHit>& hits);

// The search of find_within_edits with the text's first head_columns
// characters held to head_edits (see find_within_edits_two_ways), in bits
// as texts of up to 63 characters within up to 4 edits are searched, or
// by_cells as others are. The tests hold the two to each other: the same hits, in the same
// order.
void find_held_within_edits(const WordTrie& trie, std::string_view text, int max_edits, std::size_t head_columns,
                            int head_edits, std::vector<TrieHit>& hits, bool by_cells = false);

// The edits between two texts as the searches count them (restricted
// Damerau-Levenshtein), cell by cell: for what is measured once, such as
// the sides of a spelling rule, and for the tests to hold the searches to.
std::size_t edit_distance(std::string_view a, std::string_view b);

// The bytes the trie holds.
inline std::size_t trie_bytes(const WordTrie& trie) { return trie.nodes.size_bytes(); }
