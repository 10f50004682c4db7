#include "suggest/word_trie.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Random words over a few letters, so that many lie near each other.
std::vector<std::string> random_words(std::mt19937& random, std::size_t count, std::size_t longest) {
    std::uniform_int_distribution<std::size_t> length(1, longest);
    std::uniform_int_distribution<int> letter(0, 4);
    std::vector<std::string> words;
    for (std::size_t k = 0; k < count; ++k) {
        std::string w;
        for (std::size_t n = length(random); n > 0; --n) w += "abcd'"[letter(random)];
        words.push_back(w);
    }
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    return words;
}

struct Tries {
    std::vector<std::string> words, reversed;
    TrieNodes made_forwards, made_backwards;
    WordTrie forwards, backwards; // views of the two, which stay valid as a vector's elements do when it moves
};

Tries tries_of(std::vector<std::string> words) {
    Tries t;
    t.words = std::move(words);
    std::vector<std::string_view> views(t.words.begin(), t.words.end());
    t.made_forwards = make_word_trie(views);
    t.forwards = view_of(t.made_forwards);
    std::vector<std::pair<std::string, std::uint32_t>> backwards;
    for (std::uint32_t k = 0; k < t.words.size(); ++k)
        backwards.emplace_back(std::string(t.words[k].rbegin(), t.words[k].rend()), k);
    std::sort(backwards.begin(), backwards.end());
    std::vector<std::uint32_t> numbers;
    for (auto& [text, number] : backwards) {
        t.reversed.push_back(text);
        numbers.push_back(number);
    }
    std::vector<std::string_view> reversed_views(t.reversed.begin(), t.reversed.end());
    t.made_backwards = make_word_trie(reversed_views, numbers);
    t.backwards = view_of(t.made_backwards);
    return t;
}

std::map<std::uint32_t, int> as_map(const std::vector<TrieHit>& hits) {
    std::map<std::uint32_t, int> found;
    for (const TrieHit& h : hits) {
        auto [at, fresh] = found.emplace(h.word, h.edits);
        if (!fresh) at->second = std::min(at->second, static_cast<int>(h.edits));
    }
    return found;
}

// The plain distance that the searches are held to: a swap of neighbours is
// one edit, and a letter takes part in one edit at most.
TEST(EditDistance, CountsInsertionsDeletionsSubstitutionsAndSwaps) {
    struct Case {
        const char* a;
        const char* b;
        std::size_t edits;
    };
    for (const Case& c :
         {Case{"", "", 0}, Case{"", "abc", 3}, Case{"abc", "", 3}, Case{"teh", "the", 1}, Case{"ab", "ba", 1},
          Case{"kitten", "sitting", 3}, Case{"ca", "abc", 3}, Case{"recieve", "receive", 1}, Case{"abcd", "badc", 2}})
        EXPECT_EQ(edit_distance(c.a, c.b), c.edits) << c.a << " " << c.b;
}

TEST(WordTrie, FindsExactlyTheWordsWithinReachWithTheirEdits) {
    std::mt19937 random(7);
    Tries t = tries_of(random_words(random, 400, 7));
    for (const std::string& text : random_words(random, 60, 8))
        for (int max_edits = 0; max_edits <= 3; ++max_edits) {
            std::vector<TrieHit> hits;
            find_within_edits(t.forwards, text, max_edits, hits);
            std::map<std::uint32_t, int> want;
            for (std::uint32_t k = 0; k < t.words.size(); ++k) {
                int d = static_cast<int>(edit_distance(text, t.words[k]));
                if (d <= max_edits) want[k] = d;
            }
            EXPECT_EQ(hits.size(), want.size()) << text << " " << max_edits; // each word once
            EXPECT_EQ(as_map(hits), want) << text << " " << max_edits;
        }
}

TEST(WordTrie, TwoWaySearchFindsWhatTheOneWaySearchFinds) {
    std::mt19937 random(11);
    Tries t = tries_of(random_words(random, 600, 9));
    for (const std::string& text : random_words(random, 150, 10))
        for (int max_edits = 0; max_edits <= 4; ++max_edits) {
            std::vector<TrieHit> one, two;
            find_within_edits(t.forwards, text, max_edits, one);
            find_within_edits_two_ways(t.forwards, t.backwards, text, max_edits, two);
            EXPECT_EQ(as_map(two), as_map(one)) << text << " " << max_edits;
        }
}

// A row in bits and a row in cells are two ways to the same search: the
// same hits, in the same order, with the head held or not, forwards and
// backwards.
TEST(WordTrie, TheSearchInBitsIsTheSearchByCells) {
    std::mt19937 random(13);
    Tries t = tries_of(random_words(random, 800, 9));
    for (const std::string& text : random_words(random, 120, 11))
        for (int max_edits = 0; max_edits <= 4; ++max_edits)
            for (std::size_t head_columns : {std::size_t{0}, text.size() / 2, text.size() - text.size() / 2})
                for (const WordTrie* trie : {&t.forwards, &t.backwards}) {
                    int head_edits = max_edits / 2;
                    std::vector<TrieHit> bits, cells;
                    find_held_within_edits(*trie, text, max_edits, head_columns, head_edits, bits);
                    find_held_within_edits(*trie, text, max_edits, head_columns, head_edits, cells, true);
                    ASSERT_EQ(bits.size(), cells.size()) << text << " " << max_edits << " " << head_columns;
                    for (std::size_t k = 0; k < bits.size(); ++k) {
                        ASSERT_EQ(bits[k].word, cells[k].word) << text << " " << max_edits << " " << head_columns;
                        ASSERT_EQ(bits[k].edits, cells[k].edits) << text << " " << max_edits << " " << head_columns;
                    }
                }
}

// The search in bits leaves out the rows of counts of edits that no column
// within reach holds, and follows a prefix that has spent every edit
// letter for letter: long words over more letters, most of them spelt
// near each other, and texts of up to 20 letters with swaps, reach deep
// below such prefixes, where a swap from a row above may still bring a
// column back within reach.
TEST(WordTrie, TheSearchInBitsIsTheSearchByCellsDeepBelowSpentPrefixes) {
    std::mt19937 random(23);
    std::vector<std::string> words;
    std::uniform_int_distribution<std::size_t> length(1, 16);
    std::uniform_int_distribution<int> letter(0, 6), change(0, 9);
    for (int k = 0; k < 1500; ++k) {
        std::string w;
        for (std::size_t n = length(random); n > 0; --n) w += "abcdeg'"[letter(random)];
        words.push_back(w);
    }
    std::vector<std::string> texts;
    for (int k = 0; k < 150; ++k) {
        std::string t = words[static_cast<std::size_t>(k) * 7 % words.size()];
        for (std::size_t i = 0; i + 1 < t.size(); ++i)
            if (change(random) == 0)
                std::swap(t[i], t[i + 1]);
            else if (change(random) == 0)
                t[i] = "abcdeg'"[letter(random)];
        texts.push_back(t + (k % 3 == 0 ? "ab" : ""));
    }
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    Tries t = tries_of(words);
    for (const std::string& text : texts)
        for (int max_edits = 0; max_edits <= 4; ++max_edits)
            for (std::size_t head_columns : {std::size_t{0}, text.size() / 2, text.size() - text.size() / 2})
                for (const WordTrie* trie : {&t.forwards, &t.backwards}) {
                    std::vector<TrieHit> bits, cells;
                    find_held_within_edits(*trie, text, max_edits, head_columns, max_edits / 2, bits);
                    find_held_within_edits(*trie, text, max_edits, head_columns, max_edits / 2, cells, true);
                    ASSERT_EQ(bits.size(), cells.size()) << text << " " << max_edits << " " << head_columns;
                    for (std::size_t k = 0; k < bits.size(); ++k) {
                        ASSERT_EQ(bits[k].word, cells[k].word) << text << " " << max_edits << " " << head_columns;
                        ASSERT_EQ(bits[k].edits, cells[k].edits) << text << " " << max_edits << " " << head_columns;
                    }
                }
}

// Texts longer than a word of bits are searched by cells.
TEST(WordTrie, ALongTextIsFoundAsAShortOne) {
    std::string long_word(70, 'a');
    Tries t = tries_of({"a", long_word, long_word + "b", std::string(69, 'a') + "c"});
    std::vector<TrieHit> hits;
    find_within_edits_two_ways(t.forwards, t.backwards, long_word + "bb", 2, hits);
    EXPECT_EQ(as_map(hits), (std::map<std::uint32_t, int>{{1, 2}, {2, 1}}));
}

TEST(WordTrie, TheEmptyTextAndTheEmptyTrie) {
    Tries t = tries_of({"a", "ab", "abc"});
    std::vector<TrieHit> hits;
    find_within_edits(t.forwards, "", 2, hits);
    EXPECT_EQ(as_map(hits), (std::map<std::uint32_t, int>{{0, 1}, {1, 2}}));
    hits.clear();
    find_within_edits(WordTrie{}, "abc", 2, hits);
    EXPECT_TRUE(hits.empty());
}

TEST(WordTrie, FindsAWordByItsLetters) {
    Tries t = tries_of({"a", "an", "and", "ant", "don't"});
    EXPECT_EQ(find_trie_word(t.forwards, "and"), 2u);
    EXPECT_EQ(find_trie_word(t.forwards, "don't"), 4u);
    EXPECT_EQ(find_trie_word(t.forwards, "ants"), no_trie_word);
    EXPECT_EQ(find_trie_word(t.forwards, "d"), no_trie_word);
    EXPECT_EQ(find_trie_word(t.forwards, ""), no_trie_word);
    EXPECT_EQ(find_trie_word(t.backwards, "tna"), 3u); // numbered as the words forwards
}

} // namespace
