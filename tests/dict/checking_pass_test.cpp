#include "base/stops.hpp"
#include "console/keyboard.hpp"
#include "dict/checking_pass.hpp"
#include "dict/master_dictionary.hpp"
#include "dict/word_set.hpp"
#include "files/byte_file.hpp"
#include "interactive/run_state.hpp"
#include "scan/skip_rules.hpp"
#include "scan/word_scanner.hpp"
#include "support/console_script.hpp"
#include "support/flow.hpp"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <new>
#include <random>
#include <string>
#include <vector>

namespace {

class CheckingPass : public TempDirTest {
  protected:
    // Checks the document (and the personal dictionary, when named) and
    // quits at the menu; the unrecognized words in list order.
    std::vector<std::string> unrecognized(const std::string& document, const std::string& personal = {}) {
        write_file("doc.txt", document);
        std::vector<std::string> args = {"doc.txt"};
        // An empty string means that no dictionary is named at all. A dictionary without words is
        // therefore written as a lone 0, as one of the cases below does.
        if (!personal.empty()) {
            write_file("mine.dic", personal);
            args.push_back("mine.dic");
        }
        // Q leaves the menu. When all words are known the key is not needed and stays unread,
        // which the first test counts.
        script_keys({'Q'});
        status = run_flow(args);
        std::vector<std::string> words;
        for (const UnrecEntry* e = run.unrec_list.head; e; e = e->next) words.push_back(e->word);
        // The list keeps its count apart from its links, so the two are compared.
        EXPECT_EQ(words.size(), run.unrec_list.count);
        return words;
    }
    int status = -1;
};

using Words = std::vector<std::string>;

TEST_F(CheckingPass, AllKnownWordsEndWithTheAllClearAndNoWorkFile) {
    EXPECT_TRUE(unrecognized("The cat can't sit about, you'd think. A zygote!\n").empty());
    EXPECT_EQ(status, status_ok);
    EXPECT_FALSE(exists("doc.$lx"));
    EXPECT_EQ(cells_text(0, 0, 29), "Your file seems to be fine...");
    EXPECT_EQ(cells_text(2, 0, 25), "Thanks for using LEXTRON!");
    EXPECT_EQ(script_keys_left(), 1) << "no key is needed";
}

struct UnrecognizedCase {
    const char* name;
    std::string document;
    std::string personal; // empty: none named
    Words unrecognized;
    friend void PrintTo(const UnrecognizedCase& c, std::ostream* os) { *os << c.name; }
};

class Unrecognized : public CheckingPass, public ::testing::WithParamInterface<UnrecognizedCase> {};

TEST_P(Unrecognized, AreTheWordsInNeitherDictionaryInAscendingOrder) {
    EXPECT_EQ(unrecognized(GetParam().document, GetParam().personal), GetParam().unrecognized);
    EXPECT_EQ(status, status_ok);
    EXPECT_EQ(run.personal_in_use, !GetParam().personal.empty());
}

const UnrecognizedCase unrecognized_cases[] = {
    // able, about, back, can, zygote are index words; the others lie between.
    {"index_words_and_words_between",
     "abl able ablx about aboutx back backk can cann canoe zygote zygotes zzzx",
     {},
     {"abl", "ablx", "aboutx", "backk", "cann", "zzzx"}},
    {"after_the_last_dictionary_word_the_personal_one_still_counts",
     "zzzz zzzzz zzzzzz",
     "0zzzzz\n",
     {"zzzz", "zzzzzz"}},
    {"a_leading_apostrophe_word_counts_as_found", "''tis 'twas", {}, {}},
    {"a_word_only_in_the_personal_dictionary_is_not_listed", "teh qxwerty zxqv", "0qxwerty\r\n0zxqv\r\n", {"teh"}},
    {"the_same_words_without_the_personal_dictionary", "teh qxwerty zxqv", {}, {"qxwerty", "teh", "zxqv"}},
    {"an_empty_personal_dictionary_finds_nothing", "teh qxwerty", "0", {"qxwerty", "teh"}},
    {"a_word_of_the_computing_list_is_not_listed", "teh stderr symlnik qxwerty", {}, {"qxwerty", "symlnik", "teh"}},
    {"listed_once_whatever_the_order", "zqx bqx teh aqx teh", {}, {"aqx", "bqx", "teh", "zqx"}},
    // UTF-8 words are checked and listed by their keys.
    {"utf8_words_by_their_keys",
     "caf\u00e9 Stra\u00dfe na\u00efev don\u2019t isn\u2019t Zo\u00eb\u2019s",
     {},
     {"naiev", "strasse"}},
    {"a_key_in_the_personal_dictionary", "Stra\u00dfe na\u00efev", "0naiev\n0strasse\n", {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Unrecognized, ::testing::ValuesIn(unrecognized_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CheckingPass, MissingPersonalDictionaryOffersToGoOnWithout) {
    write_file("doc.txt", "teh cat");
    // x is a key other than ESC, so the run goes on without the dictionary, and Q then leaves the
    // menu. The state in run is checked before the second run, which ESC ends with status_fatal.
    script_keys({'x', 'Q'});
    EXPECT_EQ(run_flow({"doc.txt", "nowhere"}), status_ok);
    EXPECT_FALSE(run.personal_in_use);
    EXPECT_EQ(run.personal_name, "");
    script_keys({key_esc});
    EXPECT_EQ(run_flow({"doc.txt", "nowhere"}), status_fatal);
    EXPECT_EQ(cells_text(5, 0, 55), "Unable to open the personal dictionary file nowhere.dic");
    EXPECT_EQ(cells_text(7, 0, 50), "Press ESC to exit, or any other key to continue...");
}

TEST_F(CheckingPass, AscendingWordsAreCheckedToTheEnd) {
    // 200,000 distinct words in ascending order, none of them a word.
    std::string document;
    std::vector<std::string> words;
    for (int i = 0; i < 200000; ++i) {
        std::string w = "jq";
        // Four letters count in base 26, which has room for 456,976 words. The lowest digit goes
        // in first and is pushed right by the next ones, so 27 gives jqaabb and the words come out
        // ascending.
        for (int n = i, k = 0; k < 4; ++k, n /= 26) w.insert(2, 1, static_cast<char>('a' + n % 26));
        words.push_back(w);
    }
    std::sort(words.begin(), words.end());
    for (const auto& w : words) document += w + " ";
    auto started = std::chrono::steady_clock::now();
    Words found = unrecognized(document);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(found.size(), words.size());
    EXPECT_TRUE(std::is_sorted(found.begin(), found.end()));
    EXPECT_EQ(run.unique_words, 200000u);
    // The time is recorded with the test's result; no limit is set on it.
    RecordProperty("seconds", std::to_string(seconds));
}

} // namespace

namespace {

// Words of five letters from a counter, ascending; every third is a
// dictionary word (master.dic, a personal dictionary and a word list share
// them out), so that each part of the check meets known and unknown words
// and dictionary words between them.
struct ManyWords {
    std::vector<std::string> texts;
    // Points into the strings of texts, so texts must not change once this is filled. Moving a
    // ManyWords leaves the strings where they are; a copy would still point into the first one's
    // texts.
    std::vector<const char*> ascending;
    Dictionaries dictionaries;
    std::vector<std::string> unknown;
};

ManyWords many_words(int count) {
    ManyWords m;
    std::vector<std::string> master, personal, listed;
    for (int i = 0; i < count; ++i) {
        std::string w = "b";
        for (int n = i, k = 0; k < 4; ++k, n /= 26) w.insert(1, 1, static_cast<char>('a' + n % 26));
        m.texts.push_back(w);
        if (i % 3 == 0)
            master.push_back(w);
        else if (i % 3 == 1 && i % 7 == 0)
            personal.push_back(w);
        else if (i % 3 == 2 && i % 5 == 0)
            listed.push_back(w);
        else
            m.unknown.push_back(w);
    }
    // Words between the document's, and before and after them all.
    master.push_back("a");
    master.push_back("bzzzzz");
    std::sort(master.begin(), master.end());
    m.dictionaries.master.words = word_set_of(master);
    m.dictionaries.personal.push_back({"mine.dic", word_set_of(personal)});
    m.dictionaries.lists.push_back({"computing", "computing.txt", word_set_of(listed)});
    for (const std::string& t : m.texts) m.ascending.push_back(t.c_str());
    return m;
}

struct PartsCase {
    int words;
    unsigned threads;
};

class CheckInParts : public ::testing::TestWithParam<PartsCase> {};

TEST_P(CheckInParts, HandsOnWhatTheWholeCheckFindsInAscendingOrder) {
    ManyWords m = many_words(GetParam().words);
    // One list for each slot, so that threads working in different slots share no list and need no
    // lock.
    std::vector<std::vector<std::string>> held(GetParam().threads);
    std::vector<std::string> handed;
    check_in_parts(
        m.ascending, m.dictionaries, GetParam().threads,
        [&](std::size_t slot, const char* word) { held.at(slot).push_back(word); },
        [&](std::size_t slot) {
            // handed has no lock, so the test relies on slots being handed on one at a time, and
            // the order of these calls gives the order of the words. Clearing the list makes the
            // slot ready for another part.
            handed.insert(handed.end(), held.at(slot).begin(), held.at(slot).end());
            held.at(slot).clear();
        });
    EXPECT_EQ(handed, m.unknown);
    std::vector<std::string> whole;
    check_each_word(m.ascending, m.dictionaries, [&](const char* word) { whole.push_back(word); });
    EXPECT_EQ(whole, m.unknown);
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckInParts,
                         ::testing::Values(PartsCase{0, 4}, PartsCase{10, 4}, PartsCase{100'000, 1},
                                           PartsCase{100'000, 3}, PartsCase{100'000, 8}));

TEST(CheckInParts, AFailureOfAPartEndsTheCheckAndIsRaised) {
    ManyWords m = many_words(100'000);
    // The unknown word at index 30,952 of 61,904, so that there are words to check on both sides
    // of the failure.
    const std::string failing = m.unknown[m.unknown.size() / 2];
    std::vector<std::vector<std::string>> held(4);
    std::vector<std::string> handed;
    EXPECT_THROW(check_in_parts(
                     m.ascending, m.dictionaries, 4,
                     [&](std::size_t slot, const char* word) {
                         // Thrown inside the callback, before the word is stored; check_in_parts
                         // must bring the exception to its caller.
                         if (word == failing) throw std::bad_alloc();
                         held.at(slot).push_back(word);
                     },
                     [&](std::size_t slot) {
                         handed.insert(handed.end(), held.at(slot).begin(), held.at(slot).end());
                         held.at(slot).clear();
                     }),
                 std::bad_alloc);
    // What was handed on is the list up to the failing part, in order.
    ASSERT_LT(handed.size(), m.unknown.size() / 2);
    // The check above makes handed shorter than unknown, so equal stays within both lists. A
    // missing part, or one handed on out of turn, would break the match.
    EXPECT_TRUE(std::equal(handed.begin(), handed.end(), m.unknown.begin()));
}

} // namespace

namespace {

// A word of a slip's shape is checked when, in small letters, it is a word
// or one edit from one: a letter dropped, added or changed, or two swapped.
TEST(WordOrSlip, IsAWordOrOneEditFromOne) {
    Dictionaries d;
    d.master.words = word_set_of({"receive", "the", "international", "filename"});
    for (const char* key : {"receive", "recieve", "receve", "receivve", "reseive", "the", "teh", "th", "tthe",
                            "filename", "internatinal"})
        EXPECT_TRUE(is_word_or_slip_of_one(d, key)) << key;
    for (const char* key : {"barbaz", "recieev", "getname", "ebpf", "", "t"})
        EXPECT_FALSE(is_word_or_slip_of_one(d, key)) << key;
}

// The check of slips asks the dictionaries it was made of, and each of two
// checks of other dictionaries keeps its own answers, on one thread too.
TEST(WordOrSlip, EachCheckAsksItsOwnDictionaries) {
    Dictionaries receiving, barring;
    receiving.master.words = word_set_of({"receive"});
    barring.master.words = word_set_of({"barbaz"});
    const SlipCheck receive_slips = slip_check_of(receiving);
    const SlipCheck bar_slips = slip_check_of(barring);
    EXPECT_NE(receive_slips.answers, bar_slips.answers);
    auto skipped = [](std::string_view token, const SlipCheck* slips) {
        return skipped_token_bytes(token, nullptr, TokenRules::prose, slips);
    };
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(skipped("recIeve", &receive_slips), 0u);
        EXPECT_EQ(skipped("barBaz", &receive_slips), 6u);
        EXPECT_EQ(skipped("recIeve", &bar_slips), 7u);
        EXPECT_EQ(skipped("barBaz", &bar_slips), 0u);
        EXPECT_EQ(skipped("barBaz", nullptr), 0u);
    }
}

// A reading handed the check in its rules leaves a name of a slip's shape
// out and checks a slip: the scanner asks no check of anyone else's.
TEST(WordOrSlip, AReadingAsksTheCheckItsRulesCarry) {
    Dictionaries d;
    d.master.words = word_set_of({"receive"});
    const SlipCheck slips = slip_check_of(d);
    auto words_of = [](std::string_view text, SkipRules rules) {
        std::vector<std::string> keys;
        InFile in;
        in_adopt_text(in, text, "-");
        ScanState state{rules};
        char key[max_word_length + 1 + key_slack];
        while (read_word(in, state, key) == WordScan::word) keys.emplace_back(key);
        return keys;
    };
    SkipRules rules = SkipRules::plain;
    EXPECT_EQ(words_of("a recIeve barBaz", rules), (std::vector<std::string>{"a", "recieve", "barbaz"}));
    rules.slips = &slips;
    EXPECT_EQ(words_of("a recIeve barBaz", rules), (std::vector<std::string>{"a", "recieve"}));
}

} // namespace
