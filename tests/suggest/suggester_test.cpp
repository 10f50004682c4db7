#include "dict/bundled_word_lists.hpp"
#include "shipped_index.hpp"
#include "suggest/dictionaries_suggester.hpp"
#include "suggest/suggest_index.hpp"
#include "suggest/suggest_index_file.hpp"
#include "suggest/suggester.hpp"
#include "support/scratch_directory.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// How the shipped master.dic and frequencies rank a few misspellings. A
// guess's score is the typing cost of its slips plus 0.3 times its frequency
// cost, both in bits (the lower, the likelier); the reasons give them.
struct RankCase {
    const char* name;
    const char* written;
    std::vector<std::string> first; // the best guesses, in this order
    // Printed when a case fails; no test checks its figures, so work them out again when costs or
    // frequencies change.
    const char* reason;
};

// For teh, the scores are 2 + 0.3 x 4.5 = 3.35 for the, 3 + 0.3 x 12.75 = 6.825 for teeth and 3 +
// 0.3 x 13.5 = 7.05 for thee, hence their order. A word named in a reason but not listed, such as
// relieve, is not checked.
const RankCase rank_cases[] = {
    {"teh",
     "teh",
     {"the", "teeth", "thee"},
     "the: one swap (2) and the commonest word (4.5 bits), 3.35; teeth: an e and a t left out (3 + 0.3 x 12.75); "
     "thee: a swap and one of its doubled e left out, and rarer (3 + 0.3 x 13.5)"},
    {"leter",
     "leter",
     {"letter", "later"},
     "letter: one of its doubled t left out (1 + 0.3 x 11.75 = 4.5); later: an e for an a (2.5 + 0.3 x 12.75 = 6.3)"},
    {"wich",
     "wich",
     {"which", "wish", "witch"},
     "which: a silent h left out (1.5 + 0.3 x 8.25 = 4.0); wish: a c for an s, said alike (3 + 3.5); witch: ch for tch "
     "costs as little as which, but the word is rare (1.5 + 0.3 x 17.25 = 6.7)"},
    {"thier", "thier", {"their"}, "their: ie for ei (1.5 + 2.7); there is as common but two slips away (4 + 2.7)"},
    {"recieve", "recieve", {"receive"}, "ie for ei (1.5 + 0.3 x 12.5); relieve: a c for an l, keys apart (5 + 4.8)"},
    {"definately",
     "definately",
     {"definitely", "defiantly"},
     "definitely: an a for an i (2.5 + 3.9); defiantly: a swap and a vowel left out, and rarer (4.5 + 6.2)"},
    {"occured", "occured", {"occurred"}, "one of a doubled r left out (1 + 3.75)"},
    {"untill", "untill", {"until"}, "a single l written twice (1.5 + 3.6)"},
    {"independant", "independant", {"independent"}, "-ant for -ent, an ending said alike (1 + 3.8)"},
    {"fysical",
     "fysical",
     {"physical", "fiscal"},
     "physical: f for ph at the first letter (1.5 + 2 + 3.9); fiscal: two vowel slips (4.5 + 3.9)"},
    {"hte",
     "hte",
     {"the", "hate"},
     "the: a swap, which costs no more at the first two letters (2 + 1.35); hate: an a left out (1.5 + 3.8)"},
    {"seperate",
     "seperate",
     {"separate"},
     "an e for an a (2.5 + 3.8); desperate: a d left out at the first letter and a swap (6 + 3.9)"},
    {"aboutthe",
     "aboutthe",
     {"about the"},
     "two common words run together: the missing space (4) and both words (0.3 x (10.5 + 4.5)), 8.5; about "
     "would have three letters added after its end"},
};

// GoogleTest finds this through the namespace of its argument, so it must stay beside RankCase;
// without it a failure would show the case as raw bytes.
void PrintTo(const RankCase& c, std::ostream* out) { *out << c.written; }

class Ranking : public ::testing::TestWithParam<RankCase> {};

TEST_P(Ranking, BestGuessesComeInTheirOrder) {
    const RankCase& c = GetParam();
    std::vector<std::string> got = suggest_words(shipped_suggester(), c.written, 5);
    // An ASSERT, since it must leave the test before begin() + size() below could run past the end
    // of a shorter answer.
    ASSERT_GE(got.size(), c.first.size()) << c.reason;
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + static_cast<long>(c.first.size())), c.first)
        << c.reason;
}

INSTANTIATE_TEST_SUITE_P(Cases, Ranking, ::testing::ValuesIn(rank_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The second argument is the lower-case text to look up, the third the word as typed, which sets
// the case. In a guess of two words a first capital raises the first word alone, all capitals
// both.
TEST(Suggester, GuessesTakeTheCaseOfTheWordAsWritten) {
    const Suggester& suggester = shipped_suggester();
    EXPECT_EQ(suggest_as_written(suggester, "teh", "teh", 1), std::vector<std::string>{"the"});
    EXPECT_EQ(suggest_as_written(suggester, "teh", "Teh", 1), std::vector<std::string>{"The"});
    EXPECT_EQ(suggest_as_written(suggester, "teh", "TEH", 1), std::vector<std::string>{"THE"});
    EXPECT_EQ(suggest_as_written(suggester, "aboutthe", "Aboutthe", 1), std::vector<std::string>{"About the"});
    EXPECT_EQ(suggest_as_written(suggester, "aboutthe", "ABOUTTHE", 1), std::vector<std::string>{"ABOUT THE"});
}

TEST(Suggester, CaseAsWrittenReadsUtf8Letters) {
    EXPECT_EQ(cased_as_written("eclair", "\xC3\x89"
                                         "clairr"),
              "Eclair"); // Éclairr
    EXPECT_EQ(cased_as_written("eclair", "\xC3\x89"
                                         "CLAIRR"),
              "ECLAIR"); // ÉCLAIRR
    EXPECT_EQ(cased_as_written("eclair", "\xC3\xA9"
                                         "clairr"),
              "eclair");                          // éclairr
    EXPECT_EQ(cased_as_written("a", "A"), "A");   // one capital is a first capital
    EXPECT_EQ(cased_as_written("in", "I"), "In"); // and not all capitals: I is no word written in capitals
    EXPECT_EQ(cased_as_written("don't", "DONT"), "DON'T");
}

TEST(Suggester, AWordNeverSuggestsItself) {
    const Suggester& suggester = shipped_suggester();
    for (const char* word : {"teh", "leter", "wich", "adn", "thier", "recieve", "xqzt", "a", "ab"}) {
        std::vector<std::string> got = suggest_words(suggester, word, 10);
        EXPECT_EQ(std::count(got.begin(), got.end(), word), 0) << word;
    }
}

// Quotes are set aside before the word is looked up: license is known in all three forms and gets
// no guesses, '' leaves nothing to guess at, and 'teh' is corrected as teh.
TEST(Suggester, AKnownWordInQuotesStandsForItself) {
    const Suggester& suggester = shipped_suggester();
    EXPECT_TRUE(suggest_words(suggester, "license", 5).empty());
    EXPECT_TRUE(suggest_words(suggester, "license''", 5).empty());
    EXPECT_TRUE(suggest_words(suggester, "'license'", 5).empty());
    EXPECT_TRUE(suggest_words(suggester, "''", 5).empty());
    EXPECT_EQ(suggest_words(suggester, "'teh'", 1), std::vector<std::string>{"the"});
}

TEST(Suggester, GivesAtMostTheCountAskedAndEachGuessOnce) {
    const Suggester& suggester = shipped_suggester();
    EXPECT_TRUE(suggest_words(suggester, "teh", 0).empty());
    std::vector<std::string> got = suggest_words(suggester, "teh", 30);
    EXPECT_EQ(got.size(), 30u);
    // Sorted in a copy: adjacent_find sees only equal neighbours, and got must keep its ranking
    // for the comparison below.
    std::vector<std::string> sorted = got;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_EQ(suggest_words(suggester, "teh", 3), std::vector<std::string>(got.begin(), got.begin() + 3));
}

TEST(Suggester, LooksFartherWhenLittleIsWithinTwoEdits) {
    // Three edits from approximate, and nothing within two or alike in sound.
    SuggestModel near_only;
    // The second pro in approproximate makes the three edits. At 0 the answer stays empty, so the
    // guess further down comes from the wider look that the default model allows.
    near_only.few_candidates = 0;
    EXPECT_TRUE(suggest_words(shipped_suggester(), "approproximate", 5, near_only).empty());
    std::vector<std::string> got = suggest_words(shipped_suggester(), "approproximate", 5);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0], "approximate");
}

TEST(Suggester, PersonalWordsAreSuggestedAndRankLikeOrdinaryWords) {
    std::vector<std::string_view> personal = {"lextron", "the"}; // a word of master.dic may be in both
    Suggester suggester = make_suggester(shipped_master_words(), personal, shipped_frequencies());
    EXPECT_EQ(suggest_words(suggester, "lextorn", 1), std::vector<std::string>{"lextron"});
    EXPECT_TRUE(suggest_words(suggester, "lextron", 1).empty());
    EXPECT_EQ(suggest_words(suggester, "teh", 1), std::vector<std::string>{"the"});
    // The shipped index does not offer lextron even among twenty guesses, so the guess above came
    // from the personal list.
    std::vector<std::string> without = suggest_words(shipped_suggester(), "lextorn", 20);
    EXPECT_EQ(std::count(without.begin(), without.end(), "lextron"), 0);
}

TEST(Suggester, TheIndexOfADictionariesRecordHoldsEveryPersonalDictionary) {
    Dictionaries d;
    d.master.words = word_set_of({"cat", "dog"});
    d.personal.push_back({"one.dic", word_set_of({"lextron", "zebu"})});
    d.personal.push_back({"two.dic", word_set_of({"cat", "quokka"})});
    Suggester suggester = make_suggester(d);
    for (const char* word : {"cat", "dog", "lextron", "zebu", "quokka"})
        EXPECT_TRUE(is_suggest_word(suggester, word)) << word;
    EXPECT_EQ(suggest_words(suggester, "quoka", 1), std::vector<std::string>{"quokka"});
    EXPECT_EQ(suggest_words(suggester, "lextorn", 1), std::vector<std::string>{"lextron"});
}

// A word list's words are guesses for one slip (a letter left out, added or
// changed, two swapped); one that master.dic holds too is offered once; a
// list's word is no guess for two slips, nor for a word it only sounds
// like; and a list's word stands for itself.
TEST(Suggester, AWordListsWordsAreGuessesForOneSlip) {
    const std::vector<std::string_view> list = {"cxx", "stderr", "symlink", "the", "tmux"};
    Suggester suggester = make_suggester(shipped_master_words(), shipped_frequencies());
    suggester.lists.push_back(make_list_index(list, shipped_frequencies()));
    struct Case {
        const char* written;
        const char* first;  // the best guess, or nullptr
        const char* absent; // a list's word that is none of the guesses, or nullptr
    };
    const Case cases[] = {
        {"stdrr", "stderr", nullptr},                                      // a letter left out
        {"symlnik", "symlink", nullptr},                                   // two letters swapped
        {"tmuxx", "tmux", nullptr},                                        // a letter added
        {"stdr", nullptr, "stderr"},                                       // two left out
        {"sdtrr", nullptr, "stderr"},                                      // a swap and a letter left out
        {"qxzjqxzz", nullptr, "cxx"},                                      // alike in sound only
        {"teh", "the", nullptr},         {"tmuxthe", "tmux the", nullptr}, // a split takes a list's word
    };
    for (const Case& c : cases) {
        std::vector<std::string> got = suggest_words(suggester, c.written, 5);
        if (c.first) {
            ASSERT_FALSE(got.empty()) << c.written;
            EXPECT_EQ(got[0], c.first) << c.written;
        }
        if (c.absent) {
            EXPECT_EQ(std::count(got.begin(), got.end(), c.absent), 0) << c.written;
        }
        std::vector<std::string> sorted = got;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << c.written << ": offered twice";
    }
    EXPECT_TRUE(is_suggest_word(suggester, "tmux"));
    EXPECT_TRUE(suggest_words(suggester, "tmux", 5).empty());
    EXPECT_GT(suggester_bytes(suggester), suggester_bytes(shipped_suggester()));
}

// The suggester of a check's dictionaries maps a list's index from the file
// the build made of that list, found where the build puts what it makes;
// a list of other bytes gets one made at the start, with the same guesses.
TEST(Suggester, AListsIndexIsTheBuildsWhenItWasMadeFromTheList) {
    std::optional<MasterWords> master = read_master_file(std::string(LEXTRON_TEST_DATA_DIR) + "/master.dic");
    ASSERT_TRUE(master);
    std::string path = std::string(LEXTRON_TEST_DATA_DIR) + "/words/computing.txt";
    BundledListReading list = read_bundled_list(path);
    ASSERT_TRUE(list.words);
    Dictionaries d;
    d.master = std::move(*master);
    d.lists.push_back(ListWords{"computing", path, *list.words, list.fingerprint});
    Suggester mapped = make_suggester(d);
    ASSERT_EQ(mapped.lists.size(), 1u);
    EXPECT_GT(mapped.lists[0].mapped.size, 0u) << "the build's index of the list";
    d.lists[0].fingerprint ^= 1;
    Suggester made = make_suggester(d);
    ASSERT_EQ(made.lists.size(), 1u);
    EXPECT_EQ(made.lists[0].mapped.size, 0u) << "an index of other bytes is passed over";
    for (const char* written : {"stdrr", "symlnik", "filesytem", "teh", "kubernets"})
        EXPECT_EQ(suggest_words(mapped, written, 5), suggest_words(made, written, 5)) << written;
    EXPECT_EQ(suggest_words(mapped, "filesytem", 1), std::vector<std::string>{"filesystem"});
}

// The build's index of a list holds its words forwards only, and a change
// to its file under the run leaves the suggester no longer intact, as a
// change to master.dic's does, so that the guesses are made again.
TEST(Suggester, AListsIndexThatChangesLeavesTheSuggesterNoLongerIntact) {
    ScratchDirectory scratch{"list-index"};
    std::filesystem::copy_file(std::string(LEXTRON_TEST_DATA_DIR) + "/words/computing.txt",
                               scratch.path / "computing.txt");
    std::filesystem::copy_file(std::string(LEXTRON_BUILD_DIR) + "/data/words/computing-index.dat",
                               scratch.path / "computing-index.dat");
    std::optional<MasterWords> master = read_master_file(std::string(LEXTRON_TEST_DATA_DIR) + "/master.dic");
    ASSERT_TRUE(master);
    std::string path = (scratch.path / "computing.txt").string();
    BundledListReading list = read_bundled_list(path);
    ASSERT_TRUE(list.words);
    Dictionaries d;
    d.master = std::move(*master);
    d.lists.push_back(ListWords{"computing", path, *list.words, list.fingerprint});
    Suggester suggester = make_suggester(d);
    ASSERT_EQ(suggester.lists.size(), 1u);
    EXPECT_EQ(suggester.lists[0].mapped.path, (scratch.path / "computing-index.dat").string()) << "beside the list";
    EXPECT_TRUE(suggester.lists[0].sound_words.empty()) << "no phonetic keys";
    EXPECT_EQ(suggest_words(suggester, "stdrr", 1), std::vector<std::string>{"stderr"});
    EXPECT_TRUE(suggester_intact(suggester));
    {
        std::fstream file(scratch.path / "computing-index.dat", std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(suggest_index_header_bytes));
        std::string zeros(4096, '\0');
        file.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    }
    for (const char* word : {"stdrr", "symlnik", "teh", "qzxqzxqz"}) suggest_words(suggester, word, 5);
    EXPECT_FALSE(suggester_intact(suggester));
    Suggester again = built_suggester(d);
    EXPECT_EQ(again.lists[0].mapped.size, 0u) << "made without any file";
    EXPECT_EQ(suggest_words(again, "stdrr", 1), std::vector<std::string>{"stderr"});
}

TEST(Suggester, WithoutFrequenciesEveryWordCountsAlike) {
    std::vector<std::string_view> words = {"cat", "cot", "cut"};
    Suggester suggester = make_suggester(words, WordFrequencies{});
    // An a for an e and an o for an e cost the same: the order is the words' own.
    EXPECT_EQ(suggest_words(suggester, "cet", 5), (std::vector<std::string>{"cat", "cot", "cut"}));
    // cut is one swap from ctu and leads, though it is the last of the words; cat and cot each
    // need a vowel put in and the u dropped, so they tie and keep their order.
    EXPECT_EQ(suggest_words(suggester, "ctu", 5), (std::vector<std::string>{"cut", "cat", "cot"}));
}

TEST(Suggester, ThreadsSharingTheIndexGetWhatOneThreadGets) {
    const Suggester& suggester = shipped_suggester();
    const std::vector<std::string> words = {"teh", "leter", "wich", "recieve", "aboutthe", "definately", "goverment"};
    std::vector<std::vector<std::string>> alone;
    for (const std::string& w : words) alone.push_back(suggest_words(suggester, w, 5));
    // One slot for each thread, made up front: a thread appends to its own slot alone, so the
    // outer vector never grows and no lock is needed.
    std::vector<std::vector<std::vector<std::string>>> side(4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < side.size(); ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round)
                for (const std::string& w : words) side[t].push_back(suggest_words(suggester, w, 5));
        });
    for (std::thread& t : threads) t.join();
    // Each thread goes through the seven words three times, so result k belongs to word k % 7: k =
    // 9 is wich in the second round.
    for (const auto& got : side)
        for (std::size_t k = 0; k < got.size(); ++k) EXPECT_EQ(got[k], alone[k % words.size()]);
}

// The bound is 16 x 1,048,576 = 16,777,216 bytes, and a size equal to it passes.
TEST(Suggester, TheShippedTablesFitIn16MiB) { EXPECT_LE(suggester_bytes(shipped_suggester()), 16u << 20); }

} // namespace
