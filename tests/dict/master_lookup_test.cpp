// Looking words up in the committed master.dic, and placing its stream for
// the checking pass.
#include "master_test_support.hpp"
#include "support/console_script.hpp"

#include "console/keyboard.hpp"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <set>

namespace {

class MasterLookup : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        open_committed_master();
        file_words = new std::vector<std::string>(read_rest(master_reader));
        file_words->erase(file_words->begin()); // the dummy "-"
        in_close(run.master_stream);
    }
    static void TearDownTestSuite() {
        delete file_words;
        file_words = nullptr;
    }
    void SetUp() override {
        script_reset();
        open_committed_master();
    }
    void TearDown() override { in_close(run.master_stream); }
    static std::vector<std::string>* file_words;
};

std::vector<std::string>* MasterLookup::file_words = nullptr;

struct LookupCase {
    const char* word;
    Lookup result;
};

class LookingUp : public MasterLookup, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(LookingUp, GivesTheResult) {
    EXPECT_EQ(lookup_master_word(GetParam().word), GetParam().result) << GetParam().word;
}

const LookupCase lookup_cases[] = {
    {"a", Lookup::found},        {"about", Lookup::found},       {"can't", Lookup::found},
    {"you'd", Lookup::found},    {"zygote", Lookup::found},      {"tis", Lookup::found},
    {"aa", Lookup::found},       {"accounting", Lookup::found},  {"zygotes", Lookup::found},
    {"zzz", Lookup::found},      {"abductx", Lookup::not_found}, {"qqq", Lookup::not_found},
    {"can'", Lookup::not_found}, {"zygotf", Lookup::not_found},  {"", Lookup::not_found},
    {"'tis", Lookup::not_found}, {"zzzz", Lookup::stopped},      {"zzzzzz", Lookup::stopped},
    {"\xff", Lookup::stopped},   {"{", Lookup::stopped},
};

INSTANTIATE_TEST_SUITE_P(Words, LookingUp, ::testing::ValuesIn(lookup_cases));

TEST_F(MasterLookup, LastWordOfTheFileIsZzzAndIsFound) {
    EXPECT_EQ(file_words->back(), "zzz");
    EXPECT_EQ(lookup_master_word("zzz"), Lookup::found);
}

TEST_F(MasterLookup, WordBeginningWithApostropheIsSearchedFromTheStart) {
    EXPECT_EQ(lookup_master_word("'tis"), Lookup::not_found);
    EXPECT_STREQ(master_reader.word, "-") << "the first entry was the one read";
    EXPECT_EQ(in_tell(run.master_stream), 2u);
}

TEST_F(MasterLookup, EmptyWordIsAboveNothingAndNotFound) {
    EXPECT_EQ(lookup_master_word(""), Lookup::not_found);
    EXPECT_STREQ(master_reader.word, "-");
}

TEST_F(MasterLookup, WorksAfterASequentialReadToTheEnd) {
    while (next_word(master_reader)) {
    }
    EXPECT_TRUE(master_reader.ended);
    EXPECT_EQ(lookup_master_word("about"), Lookup::found);
    EXPECT_EQ(lookup_master_word("zygote"), Lookup::found);
    EXPECT_EQ(lookup_master_word("zzzz"), Lookup::stopped);
    EXPECT_EQ(lookup_master_word("a"), Lookup::found);
}

TEST_F(MasterLookup, PendingKeyStopsTheLookupAndIsConsumed) {
    script_typed_ahead('x');
    EXPECT_EQ(lookup_master_word("zygote"), Lookup::stopped);
    EXPECT_EQ(script_keys_left(), 0);
    EXPECT_FALSE(key_waiting());
    EXPECT_EQ(lookup_master_word("zygote"), Lookup::found);
}

TEST_F(MasterLookup, KeyTypedDuringAMissStopsItToo) {
    script_typed_ahead(key_f1);
    script_typed_ahead('y');
    EXPECT_EQ(lookup_master_word("qqq"), Lookup::stopped);
    EXPECT_EQ(script_keys_left(), 1) << "one key per lookup";
}

TEST_F(MasterLookup, EveryWordOfTheFileIsFound) {
    for (const std::string& w : *file_words) ASSERT_EQ(lookup_master_word(w.c_str()), Lookup::found) << w;
}

// Near-misses of real words agree with the word list. The report's timing of
// 100,000 random lookups comes from here.
TEST_F(MasterLookup, RandomLookupsAgreeWithTheWordList) {
    std::set<std::string> words(file_words->begin(), file_words->end());
    std::mt19937 random(20201207);
    std::vector<std::string> probes;
    for (int i = 0; i < 100000; ++i) {
        std::string w = (*file_words)[random() % file_words->size()];
        switch (random() % 4) {
        case 0: break;
        case 1: w[random() % w.size()] = static_cast<char>('a' + random() % 26); break;
        case 2: w.insert(w.begin() + random() % (w.size() + 1), static_cast<char>('a' + random() % 26)); break;
        case 3: w.erase(w.begin() + random() % w.size()); break;
        }
        probes.push_back(w);
    }
    auto start = std::chrono::steady_clock::now();
    std::vector<Lookup> results;
    results.reserve(probes.size());
    for (const std::string& w : probes) results.push_back(lookup_master_word(w.c_str()));
    auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    RecordProperty("lookup_ms_per_100000", std::to_string(ms));
    for (std::size_t i = 0; i < probes.size(); ++i) {
        const std::string& w = probes[i];
        Lookup want = words.count(w) ? Lookup::found : w > file_words->back() ? Lookup::stopped : Lookup::not_found;
        ASSERT_EQ(results[i], want) << w;
    }
}

// The words held in memory for the batch guesses answer as the file does:
// every word of the file, near-misses, and words beyond its last word (the
// file's leading "-" is no word, and no candidate is ever one).
TEST_F(MasterLookup, TheWordsInMemoryAnswerAsTheFileDoes) {
    load_master_words(run.master_stream);
    for (const std::string& w : *file_words) ASSERT_EQ(lookup_loaded_master_word(w.c_str()), Lookup::found) << w;
    std::mt19937 random(7);
    std::vector<std::string> probes = {"", "'tis", "zzz", "zzza", "zzzz", "\xff", "a'", "can'", "zygotf"};
    for (int i = 0; i < 20000; ++i) {
        std::string w = (*file_words)[random() % file_words->size()];
        w.insert(w.begin() + random() % (w.size() + 1), static_cast<char>('a' + random() % 26));
        probes.push_back(w);
    }
    for (const std::string& w : probes) {
        Lookup from_memory = lookup_loaded_master_word(w.c_str());
        ASSERT_EQ(from_memory, lookup_master_word(w.c_str())) << w;
    }
}

// The checking pass walks its words in ascending order and places the stream
// whenever its word is not below the index word at index_pos.
TEST_F(MasterLookup, RepositionDeliversTheLastIndexWordNotAboveTheWord) {
    index_pos = 0;
    const char* walk[] = {"a",     "abduct", "abductor", "able",   "about",  "back",
                          "backs", "can't",  "mmm",      "you're", "zygote", "zzz"};
    int placed = 0;
    std::uint16_t last_pos = 0;
    for (const char* w : walk) {
        if (!master_index[index_pos].word || std::strcmp(w, master_index[index_pos].word) < 0) continue;
        reposition_master(w);
        ++placed;
        ASSERT_GE(index_pos, 1);
        ASSERT_GE(index_pos, last_pos);
        ASSERT_LE(index_pos, 1884);
        last_pos = index_pos;
        const char* expected_first = master_index[index_pos - 1].word;
        EXPECT_LE(std::strcmp(expected_first, w), 0);
        if (master_index[index_pos].word) {
            EXPECT_GT(std::strcmp(master_index[index_pos].word, w), 0);
        }
        const char* first = next_word(master_reader);
        ASSERT_NE(first, nullptr);
        EXPECT_STREQ(first, expected_first) << w;
        // No word between that index word and w is skipped.
        bool in_list = std::binary_search(file_words->begin(), file_words->end(), std::string(w));
        const char* read = first;
        while (read && std::strcmp(read, w) < 0) read = next_word(master_reader);
        EXPECT_EQ(read && std::strcmp(read, w) == 0, in_list) << w;
    }
    EXPECT_GE(placed, 9);
    EXPECT_EQ(index_pos, 1884) << "past zygote the position rests on the terminator";
}

TEST_F(MasterLookup, RepositionMayMoveTheStreamBackAndRestartsAfterTheEnd) {
    index_pos = 0;
    reposition_master("back");
    ASSERT_EQ(index_pos, 129);
    for (int i = 0; i < 200; ++i) ASSERT_NE(next_word(master_reader), nullptr);
    std::uint64_t ahead = in_tell(run.master_stream);
    const char* passed = master_index[130].word; // its entry was read over
    ASSERT_GT(ahead, index_offsets[130]);
    reposition_master(passed);
    EXPECT_EQ(index_pos, 131);
    EXPECT_LT(in_tell(run.master_stream), ahead);
    EXPECT_STREQ(next_word(master_reader), passed);
    while (next_word(master_reader)) {
    }
    reposition_master("zygote");
    EXPECT_STREQ(next_word(master_reader), "zygote");
}

} // namespace
