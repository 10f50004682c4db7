// Looking words up in the committed master.dic's words, with and without the
// hash index: both answer as reading the file from the word's neighbourhood
// would.
#include "support/master_files.hpp"

#include <algorithm>
#include <chrono>
#include <random>
#include <set>

namespace {

// Looks words up in the decoded dictionary twice, by search in the sorted set and through the hash
// that index_words adds to a copy, and expects the same answer from both. A lookup gives found,
// not_found for a missing word that sorts before the last one, or stopped for a word past the
// last. Fixed cases cover the edges, then every word of the file and 100,000 altered words are
// tried. The last tests cover how a word set is built and kept in order.
struct LookupCase {
    const char* word;
    Lookup result;
};

class LookingUp : public ::testing::TestWithParam<LookupCase> {};

TEST_P(LookingUp, GivesTheResult) {
    // A copy, so that the committed set stays without a hash and both ways can be compared.
    WordSet indexed = committed_master().words;
    index_words(indexed);
    EXPECT_EQ(lookup_master_word(committed_master().words, GetParam().word), GetParam().result) << GetParam().word;
    EXPECT_EQ(lookup_master_word(indexed, GetParam().word), GetParam().result) << GetParam().word << ", indexed";
}

// "zzzz" sorts after the last word and gives stopped, while "zygotf" falls before "zzz" and gives
// not_found. Bytes compare as unsigned: "{" is 123, just after 'z', and \xff is past everything.
// "can'" is only the beginning of a word, and "-" is not found although the file starts with that
// entry.
const LookupCase lookup_cases[] = {
    {"a", Lookup::found},        {"about", Lookup::found},       {"can't", Lookup::found},
    {"you'd", Lookup::found},    {"zygote", Lookup::found},      {"tis", Lookup::found},
    {"aa", Lookup::found},       {"accounting", Lookup::found},  {"zygotes", Lookup::found},
    {"zzz", Lookup::found},      {"abductx", Lookup::not_found}, {"qqq", Lookup::not_found},
    {"can'", Lookup::not_found}, {"zygotf", Lookup::not_found},  {"", Lookup::not_found},
    {"'tis", Lookup::not_found}, {"zzzz", Lookup::stopped},      {"zzzzzz", Lookup::stopped},
    {"\xff", Lookup::stopped},   {"{", Lookup::stopped},         {"-", Lookup::not_found},
};

INSTANTIATE_TEST_SUITE_P(Words, LookingUp, ::testing::ValuesIn(lookup_cases));

TEST(MasterLookup, EveryWordOfTheFileIsFound) {
    const WordSet& words = committed_master().words;
    WordSet indexed = words;
    index_words(indexed);
    for (std::size_t i = 0; i < word_count(words); ++i) {
        ASSERT_TRUE(holds(words, word_at(words, i))) << word_at(words, i);
        ASSERT_TRUE(holds(indexed, word_at(words, i))) << word_at(words, i);
    }
}

// Near-misses of real words agree with the word list. The figure of 100,000
// random lookups comes from here.
TEST(MasterLookup, RandomLookupsAgreeWithTheWordList) {
    const WordSet& master = committed_master().words;
    // The list and the set below hold views into master's letters, so master must outlive them.
    std::vector<std::string_view> list = words_of(master);
    std::set<std::string_view> words(list.begin(), list.end());
    WordSet indexed = master;
    index_words(indexed);
    // The fixed seed gives the same probes on every run, so a failure can be repeated.
    std::mt19937 random(20201207);
    std::vector<std::string> probes;
    for (int i = 0; i < 100000; ++i) {
        std::string w(list[random() % list.size()]);
        // One case in four keeps the word; the others replace, insert or remove one character. An
        // edit can give another real word, or the same one, and removing from a one-letter word
        // gives the empty string.
        switch (random() % 4) {
        case 0: break;
        case 1: w[random() % w.size()] = static_cast<char>('a' + random() % 26); break;
        case 2: w.insert(w.begin() + random() % (w.size() + 1), static_cast<char>('a' + random() % 26)); break;
        case 3: w.erase(w.begin() + random() % w.size()); break;
        }
        probes.push_back(w);
    }
    for (const WordSet* set : std::vector<const WordSet*>{&master, &indexed}) {
        auto start = std::chrono::steady_clock::now();
        std::vector<Lookup> results;
        results.reserve(probes.size());
        // Only the lookups are timed; the answers are checked afterwards. The times go into the
        // test report and no limit is set on them.
        for (const std::string& w : probes) results.push_back(lookup_master_word(*set, w));
        auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        RecordProperty(set == &master ? "search_ms_per_100000" : "hash_ms_per_100000", std::to_string(ms));
        for (std::size_t i = 0; i < probes.size(); ++i) {
            const std::string& w = probes[i];
            // The expected answer comes from the list and not from the kind of edit, since an
            // altered word may still be a word.
            Lookup want = words.count(w) ? Lookup::found : w > list.back() ? Lookup::stopped : Lookup::not_found;
            ASSERT_EQ(results[i], want) << w;
        }
    }
}

TEST(WordSets, MadeFromAnyOrderHoldEachWordOnce) {
    WordSet set = word_set_of({"pear", "apple", "pear", "fig", "apple"});
    EXPECT_EQ(words_of(set), (std::vector<std::string_view>{"apple", "fig", "pear"}));
    EXPECT_TRUE(holds(set, "fig"));
    EXPECT_FALSE(holds(set, "fi"));
    EXPECT_FALSE(holds(set, "figs"));
    EXPECT_EQ(lower_bound_of(set, "b"), 1u);
    // Past the last word the result is the word count, which is no valid position to read.
    EXPECT_EQ(lower_bound_of(set, "z"), 3u);
    WordSet empty;
    EXPECT_FALSE(holds(empty, ""));
    EXPECT_EQ(word_count(empty), 0u);
    index_words(empty);
    EXPECT_FALSE(holds(empty, "a"));
}

TEST(WordSets, AWordOutOfOrderIsNotAdded) {
    WordSet set;
    EXPECT_TRUE(add_ascending(set, "b"));
    EXPECT_FALSE(add_ascending(set, "a"));
    // An equal word is refused as well, so the set stays free of duplicates. A refused word leaves
    // the set as it was: "ba" can still follow "b".
    EXPECT_FALSE(add_ascending(set, "b"));
    EXPECT_TRUE(add_ascending(set, "ba"));
    EXPECT_EQ(words_of(set), (std::vector<std::string_view>{"b", "ba"}));
}

} // namespace
