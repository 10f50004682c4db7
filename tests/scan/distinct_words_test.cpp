// The table of distinct words holds each key once, whatever its length and
// however many there are, and the sorted and merged lists are the keys in
// byte order, each once.
#include "scan/distinct_words.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Adds a key from a buffer that has room past its end, as the reading pass's has.
bool add(DistinctWords& words, const std::string& key) {
    std::string buffer = key + std::string(key_slack, '\x7f');
    return add_distinct(words, buffer.data(), key.size());
}

std::vector<std::string> sorted_texts(const WordStore& store) {
    std::vector<std::string> texts;
    for (const SortedWord& word : sorted_words(store)) texts.emplace_back(word.text);
    return texts;
}

// Keys that differ only past eight or sixteen bytes, or only in length,
// around the lengths where a key changes tables.
const std::vector<std::string> near_keys = {"a",
                                            "a'",
                                            "abcdefg",
                                            "abcdefgh",
                                            "abcdefghi",
                                            "abcdefgha",
                                            "abcdefgh'",
                                            "abcdefghb",
                                            "bcdefgh",
                                            "abcdefg'",
                                            "'",
                                            "''",
                                            "zz",
                                            "z",
                                            "abcdefghij",
                                            "abcdefghijklmno",
                                            "abcdefghijklmnop",
                                            "abcdefghijklmnoq",
                                            "abcdefghijklmnopq",
                                            "abcdefghijklmnop'",
                                            "bbcdefghijklmnop",
                                            "abcdefghijklmno'"};

TEST(DistinctWords, EachKeyIsNewOnceAndHeldAfter) {
    DistinctWords words;
    for (const std::string& key : near_keys) EXPECT_TRUE(add(words, key)) << key;
    for (const std::string& key : near_keys) EXPECT_FALSE(add(words, key)) << key;
    EXPECT_EQ(distinct_count(words), near_keys.size());
    std::vector<std::string> want = near_keys;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(sorted_texts(words.store), want);
}

// Tables that grow many times over keep every key, and the store's blocks
// fill and begin again.
TEST(DistinctWords, ManyKeysOfEveryLengthAreHeldOnce) {
    std::mt19937 random(3);
    std::set<std::string> keys;
    DistinctWords words;
    for (int i = 0; i < 60000; ++i) {
        std::size_t length = 1 + random() % (i % 100 == 0 ? 512 : 20);
        std::string key;
        for (std::size_t k = 0; k < length; ++k) key += "ab'cz"[random() % 5];
        ASSERT_EQ(add(words, key), keys.insert(key).second) << key;
    }
    EXPECT_EQ(distinct_count(words), keys.size());
    drop_tables(words);
    EXPECT_EQ(sorted_texts(words.store), std::vector<std::string>(keys.begin(), keys.end()));
}

TEST(DistinctWords, ListsMergeIntoOneAscendingListEachWordOnce) {
    std::mt19937 random(5);
    std::set<std::string> all;
    std::vector<DistinctWords> readings(5);
    for (DistinctWords& reading : readings)
        for (int i = 0; i < 3000; ++i) {
            std::string key = near_keys[random() % near_keys.size()] + std::string(random() % 3, "xy"[random() % 2]);
            add(reading, key);
            all.insert(key);
        }
    std::vector<std::vector<SortedWord>> lists;
    for (const DistinctWords& reading : readings) lists.push_back(sorted_words(reading.store));
    std::vector<std::string> merged;
    for (const char* text : merged_words(lists, 3)) merged.emplace_back(text);
    EXPECT_EQ(merged, std::vector<std::string>(all.begin(), all.end()));
}

// The texts copied in order outlive the readings' stores, and are whole
// stored texts again: copied a second time they are the same words. Enough
// words that the copy is shared out among threads.
TEST(DistinctWords, WordsStoredInOrderOutliveTheStoresTheyCameFrom) {
    std::mt19937 random(7);
    std::set<std::string> all;
    std::vector<std::vector<SortedWord>> lists;
    std::vector<const char*> words;
    {
        std::vector<DistinctWords> readings(4);
        for (DistinctWords& reading : readings) {
            for (int i = 0; i < 60000; ++i) {
                std::string key;
                for (std::size_t k = 1 + random() % 14; k > 0; --k) key += "abcdefghijklmnopqrstuvwxyz'"[random() % 27];
                add(reading, key);
                all.insert(key);
            }
            lists.push_back(sorted_words(reading.store));
        }
        words = merged_words(lists, 4);
        std::vector<WordStore> stores = stored_in_order(words, 4);
        readings.clear();
        std::vector<WordStore> again = stored_in_order(words, 3);
        stores.clear();
        std::vector<std::string> texts(words.begin(), words.end());
        EXPECT_EQ(texts, std::vector<std::string>(all.begin(), all.end()));
    }
}

TEST(DistinctWords, NoListsMergeIntoNone) {
    std::vector<std::vector<SortedWord>> lists(3);
    EXPECT_TRUE(merged_words(lists, 3).empty());
}

} // namespace
