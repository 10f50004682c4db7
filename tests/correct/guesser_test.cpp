#include "console/keyboard.hpp"
#include "console/screen.hpp"
#include "correct/guesser.hpp"
#include "dict/master_dictionary.hpp"
#include "support/console_script.hpp"
#include "support/flow.hpp"
#include "support/master_files.hpp"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// A stand-in for master.dic: it records every lookup and finds the words it
// is given. A lookup numbered interrupt_at ends as if a key had been pressed.
struct FakeDictionary {
    std::set<std::string> words;
    std::vector<std::string> looked_up;
    int interrupt_at = -1;
};

FakeDictionary fake;

Lookup fake_lookup(const std::string& word) {
    fake.looked_up.emplace_back(word);
    if (static_cast<int>(fake.looked_up.size()) - 1 == fake.interrupt_at) return Lookup::stopped;
    return fake.words.count(word) ? Lookup::found : Lookup::not_found;
}

std::optional<std::string> guess_faked(const std::string& word) { return guess_replacement(word, fake_lookup); }
std::optional<std::string> guess_ranked(const std::string& word, const std::vector<std::string>& ranked) {
    return guess_replacement(word, fake_lookup, ranked);
}

std::string trim_trailing(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

const std::string thinking = "Thinking...        ";
const std::string use_this = "Use this?         \xAF";
const std::string blank_30(30, ' ');
constexpr int normal = 2; // attr_normal in colour

// Each question is announced by its 440 Hz tone.
int questions_asked() {
    int count = 0;
    for (const auto& t : script.tones) count += t.frequency == 440 && t.ms == 250;
    return count;
}

class Guesser : public ::testing::Test {
  protected:
    void SetUp() override {
        script_reset();
        reset_screen();
        fake = FakeDictionary{};
    }

    static void expect_cursor(int row, int col) {
        EXPECT_EQ(screen.cursor_row, row);
        EXPECT_EQ(screen.cursor_col, col);
    }
};

// ----------------------------------------------------------- candidate order

struct OrderCase {
    const char* word;
    std::vector<std::string> candidates;
    friend void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.word; }
};

class CandidateOrder : public Guesser, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(CandidateOrder, RunsThroughTheSixFamiliesInOrder) {
    EXPECT_EQ(guess_faked(GetParam().word), std::nullopt);
    EXPECT_EQ(fake.looked_up, GetParam().candidates);
    EXPECT_EQ(questions_asked(), 0);
}

const OrderCase order_cases[] = {
    {"ta",
     {// exchange
      "at",
      // a vowel after each character
      "taa", "tea", "tia", "toa", "tua", "tya", "taa", "tae", "tai", "tao", "tau", "tay",
      // each vowel replaced, right to left
      "ta", "te", "ti", "to", "tu", "ty",
      // each consonant replaced, left to right
      "ba", "ca", "da", "fa", "ga", "ha", "ja", "ka", "la", "ma", "na", "pa", "qa", "ra", "sa", "ta", "va", "wa", "xa",
      "za",
      // a consonant after each character
      "tba", "tca", "tda", "tfa", "tga", "tha", "tja", "tka", "tla", "tma", "tna", "tpa", "tqa", "tra", "tsa", "tta",
      "tva", "twa", "txa", "tza", "tab", "tac", "tad", "taf", "tag", "tah", "taj", "tak", "tal", "tam", "tan", "tap",
      "taq", "tar", "tas", "tat", "tav", "taw", "tax", "taz",
      // each character deleted
      "a", "t"}},
    {"a", {"aa", "ae", "ai", "ao", "au", "ay", "a",  "e",  "i",  "o",  "u",  "y",  "ab", "ac", "ad", "af", "ag",
           "ah", "aj", "ak", "al", "am", "an", "ap", "aq", "ar", "as", "at", "av", "aw", "ax", "az", ""}},
};

INSTANTIATE_TEST_SUITE_P(Words, CandidateOrder, ::testing::ValuesIn(order_cases),
                         [](const auto& info) { return std::string(info.param.word); });

TEST_F(Guesser, AnApostropheIsExchangedInsertedAfterAndDeletedButNeverReplaced) {
    guess_faked("a'b");
    const auto& c = fake.looked_up;
    ASSERT_EQ(c.size(), 2u + 18u + 6u + 20u + 60u + 3u);
    EXPECT_EQ(std::vector<std::string>(c.begin(), c.begin() + 2), (std::vector<std::string>{"'ab", "ab'"}));
    EXPECT_EQ(c[2 + 6], "a'ab"); // the first vowel after the apostrophe
    EXPECT_EQ(std::vector<std::string>(c.begin() + 20, c.begin() + 26),
              (std::vector<std::string>{"a'b", "e'b", "i'b", "o'b", "u'b", "y'b"}));
    EXPECT_EQ(c[26], "a'b");
    EXPECT_EQ(c[45], "a'z");
    EXPECT_EQ(c[46 + 20], "a'bb"); // the first consonant after the apostrophe
    EXPECT_EQ(std::vector<std::string>(c.end() - 3, c.end()), (std::vector<std::string>{"'b", "ab", "a'"}));
    for (const auto& candidate : c)
        if (candidate.size() == 3 && candidate[0] == 'a' && candidate[2] == 'b') {
            EXPECT_EQ(candidate[1], '\'');
        }
}

TEST_F(Guesser, ATenLetterWordWithFourVowelsCosts423Lookups) {
    guess_faked("abcdefghio");
    EXPECT_EQ(fake.looked_up.size(), 423u);
}

// The first candidate that G offers: the first ranked guess, else the
// first of the families' candidates that the dictionary holds, with no more
// lookups than it takes to find it.
struct FirstFoundCase {
    const char* word;
    std::set<std::string> words;
    int interrupt_at;
    std::optional<std::string> first;
    std::vector<std::string> ranked = {};
    std::size_t lookups = 0; // the lookups made before the first offer, when not 0
};

class FirstFound : public Guesser, public ::testing::WithParamInterface<FirstFoundCase> {};

TEST_P(FirstFound, IsOfferedFirst) {
    const FirstFoundCase& c = GetParam();
    fake.words = c.words;
    fake.interrupt_at = c.interrupt_at;
    std::string offer;
    std::size_t lookups_before_offer = 0;
    script.at_key_wait = [&](int) {
        offer = trim_trailing(screen_row_text(15).substr(26));
        lookups_before_offer = fake.looked_up.size();
    };
    script_keys({key_esc});
    guess_ranked(c.word, c.ranked);
    EXPECT_EQ(offer, c.first.value_or(""));
    EXPECT_EQ(questions_asked(), c.first ? 1 : 0);
    if (c.lookups) {
        EXPECT_EQ(lookups_before_offer, c.lookups);
    }
}

const FirstFoundCase first_found_cases[] = {
    {"teh", {"the", "ten"}, -1, "the", {}, 2}, // eth is looked up first, then the
    {"bal", {"ball", "bale"}, -1, "bale"},     // a vowel after the l comes before any consonant
    {"zzz", {}, -1, std::nullopt},
    {"teh", {"the"}, 0, std::nullopt}, // the first lookup stops: nothing more is looked up
    // The ranked guess comes first, though the families would find another
    // before it; a split of two words is offered as it is.
    {"teh", {"eth", "the"}, -1, "the", {"the", "eth"}, 1},
    {"aboutthe", {"about"}, -1, "about the", {"about the"}},
    {"teh", {"the"}, 0, std::nullopt, {"the"}}, // a key pressed before the first ranked guess stops it
};

INSTANTIATE_TEST_SUITE_P(Words, FirstFound, ::testing::ValuesIn(first_found_cases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// --------------------------------------------------------- offers and answers

TEST_F(Guesser, TehOffersTheAfterEth) {
    fake.words = {"the"};
    script_keys({'Y'});
    EXPECT_EQ(guess_faked("teh"), "the");
    EXPECT_EQ(fake.looked_up, (std::vector<std::string>{"eth", "the"}));
    expect_screen({{15, 5, normal, use_this}, {15, 26, normal, blank_30}});
}

TEST_F(Guesser, TheQuestionShowsTheCandidateAfterAHighTone) {
    fake.words = {"eth"};
    EXPECT_THROW(guess_faked("teh"), ScriptExhausted); // stopped at the question
    expect_screen({{15, 5, normal, use_this}, {15, 26, normal, "eth"}});
    expect_cursor(15, 17);
    ASSERT_EQ(script.tones.size(), 1u);
    EXPECT_EQ(script.tones[0].frequency, 440);
    EXPECT_EQ(script.tones[0].ms, 250);
}

TEST_F(Guesser, WhileLookingUpItShowsThinking) {
    fake.interrupt_at = 0;
    guess_faked("teh");
    expect_screen({{15, 5, normal, thinking}});
    expect_cursor(15, 19);
}

TEST_F(Guesser, ADeclinedOfferGoesBackToThinkingAndOn) {
    fake.words = {"eth", "the"};
    script_keys({'N', key_down});
    EXPECT_EQ(guess_faked("teh"), std::nullopt);
    EXPECT_EQ(fake.looked_up.size(), 28u * 3 - 1 + 6 * 1 + 20 * 2); // every family ran to its end
    EXPECT_EQ(questions_asked(), 2);
    expect_screen({{15, 5, normal, thinking}, {15, 26, normal, blank_30}});
    expect_cursor(15, 19);
}

TEST_F(Guesser, ADeclinedLongCandidateLeavesNoLetterBehind) {
    const std::string word = "ab" + std::string(58, 'c');
    fake.words = {"ba" + std::string(58, 'c')};
    script_keys({'N'});
    EXPECT_EQ(guess_faked(word), std::nullopt);
    EXPECT_EQ(questions_asked(), 1);
    expect_screen({{15, 5, normal, thinking}, {15, 26, normal, std::string(54, ' ')}});
}

TEST_F(Guesser, EscAtTheFirstOfferStopsAtOnce) {
    fake.words = {"eth", "the"};
    script_keys({key_esc});
    EXPECT_EQ(guess_faked("teh"), std::nullopt);
    EXPECT_EQ(fake.looked_up, std::vector<std::string>{"eth"});
    EXPECT_EQ(script_keys_left(), 0);
    expect_screen({{15, 5, normal, thinking}, {15, 26, normal, blank_30}});
    expect_cursor(15, 19);
}

TEST_F(Guesser, AnInterruptedLookupStopsWithoutAnotherQuestion) {
    fake.words = {"eth", "the", "tea"};
    fake.interrupt_at = 2; // right after "eth" and "the" were declined
    script_keys({'N', 'N'});
    EXPECT_EQ(guess_faked("teh"), std::nullopt);
    EXPECT_EQ(fake.looked_up.size(), 3u);
    EXPECT_EQ(questions_asked(), 2);
    EXPECT_EQ(script_keys_left(), 0);
}

TEST_F(Guesser, ADictionaryWordThatComesUpTwiceIsOfferedOnce) {
    fake.words = {"ball"};
    script_keys({'n'});
    EXPECT_EQ(guess_faked("bal"), std::nullopt);
    EXPECT_EQ(questions_asked(), 1);
    // inserted after the a, then after the l: the second time it is not
    // even looked up
    EXPECT_EQ(std::count(fake.looked_up.begin(), fake.looked_up.end(), "ball"), 1);
    EXPECT_EQ(script_keys_left(), 0);
}

// What G offers, in order, when every offer is declined: the ranked guesses
// best first, then the families' candidates that master.dic holds, in the
// families' order, none of them twice.
struct OfferCase {
    const char* name;
    const char* word;
    std::vector<std::string> ranked;
    std::set<std::string> words;
    std::vector<std::string> offered;
};

class Offers : public Guesser, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(Offers, RankedFirstThenTheFamiliesNoneTwice) {
    const OfferCase& c = GetParam();
    fake.words = c.words;
    std::vector<std::string> offered;
    script.at_key_wait = [&](int) { offered.push_back(trim_trailing(screen_row_text(15).substr(26))); };
    for (int i = 0; i < 50; ++i) script_keys({'N'});
    EXPECT_EQ(guess_ranked(c.word, c.ranked), std::nullopt);
    EXPECT_EQ(offered, c.offered);
    for (const std::string& word : c.ranked)
        EXPECT_LE(std::count(fake.looked_up.begin(), fake.looked_up.end(), word), 1) << word;
}

const OfferCase offer_cases[] = {
    // the: exchanged, a ranked guess; ten: a consonant replaced, also
    // ranked; eth: exchanged; th: deleted
    {"ranked_then_families", "teh", {"the", "ten"}, {"eth", "the", "ten", "th"}, {"the", "ten", "eth", "th"}},
    // A ranked guess given twice is offered once, and so is one that the
    // families' order would offer again.
    {"repeats_once", "bal", {"ball", "ball", "bale"}, {"ball", "bale", "bar"}, {"ball", "bale", "bar"}},
    // Without ranked guesses, the families' order as ever.
    {"families_alone", "teh", {}, {"eth", "the", "ten"}, {"eth", "the", "ten"}},
    // Ranked guesses that master.dic does not hold (two words run together)
    // are offered all the same.
    {"split", "aboutthe", {"about the"}, {}, {"about the"}},
};

INSTANTIATE_TEST_SUITE_P(Words, Offers, ::testing::ValuesIn(offer_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// --------------------------------------------------------------- ask_use_this

struct AnswerCase {
    const char* name;
    int key;
    bool accepted;
    GuessStatus status;
    friend void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }
};

class AskUseThis : public Guesser, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AskUseThis, AnswersYesOnlyForY) {
    script_keys({GetParam().key});
    GuessStatus status = GuessStatus::interrupted;
    EXPECT_EQ(ask_use_this(status), GetParam().accepted);
    EXPECT_EQ(status, GetParam().status);
    EXPECT_EQ(questions_asked(), 1);
    expect_screen({{15, 5, normal, use_this}});
    expect_cursor(15, 17);
}

const AnswerCase answer_cases[] = {
    {"upper_y", 'Y', true, GuessStatus::stop},       {"lower_y", 'y', true, GuessStatus::stop},
    {"esc", key_esc, false, GuessStatus::stop},      {"n", 'n', false, GuessStatus::go_on},
    {"enter", key_enter, false, GuessStatus::go_on}, {"arrow_key", key_down, false, GuessStatus::go_on},
    {"alt_y", 0x1500, false, GuessStatus::go_on},
};

INSTANTIATE_TEST_SUITE_P(Keys, AskUseThis, ::testing::ValuesIn(answer_cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

// ------------------------------------------------ against the real master.dic

namespace {

struct RecordedLookup {
    std::string word;
    Lookup result;
};
std::vector<RecordedLookup> lookups;

std::optional<MasterWords> master;

// The lookups of G as the user watches, each one recorded.
std::optional<std::string> guess_recorded(const std::string& word) {
    return guess_replacement(word, [](const std::string& candidate) {
        Lookup result = lookup_watched(master->words, candidate);
        lookups.push_back({candidate, result});
        return result;
    });
}

class GuesserWithMasterDictionary : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        const char* old = std::getenv("LEXTRON");
        had_lextron = old != nullptr;
        if (old) old_lextron = old;
        ::setenv("LEXTRON", LEXTRON_TEST_DATA_DIR, 1);
        master = read_master_file(committed_master_path());
        ASSERT_TRUE(master);
        lookups.clear();
    }
    void TearDown() override {
        if (had_lextron)
            ::setenv("LEXTRON", old_lextron.c_str(), 1);
        else
            ::unsetenv("LEXTRON");
        TempDirTest::TearDown();
    }

    static std::vector<std::string> offered() {
        std::vector<std::string> words;
        for (const auto& l : lookups)
            if (l.result == Lookup::found) words.push_back(l.word);
        return words;
    }

    bool had_lextron = false;
    std::string old_lextron;
};

TEST_F(GuesserWithMasterDictionary, TehIsGivenTheAtTheFirstOffer) {
    script_keys({'Y'});
    EXPECT_EQ(guess_recorded("teh"), "the");
    ASSERT_EQ(lookups.size(), 2u);
    EXPECT_EQ(lookups[0].word, "eth");
    EXPECT_EQ(lookups[0].result, Lookup::not_found);
}

TEST_F(GuesserWithMasterDictionary, AOneLetterWordRunsToItsEmptyDeletion) {
    // Every offer declined: the run goes on to the deletion, which gives the
    // empty candidate; it is looked up, not found, and never offered.
    for (int i = 0; i < 47; ++i) script_keys({'N'});
    EXPECT_EQ(guess_recorded("q"), std::nullopt);
    ASSERT_EQ(lookups.size(),
              47u); // 6 vowels after it, 20 consonants in its place and 20 after it, 1 deletion
    EXPECT_EQ(lookups[0].word, "qa");
    EXPECT_EQ(lookups.back().word, "");
    EXPECT_EQ(lookups.back().result, Lookup::not_found);
    EXPECT_EQ(questions_asked(), static_cast<int>(offered().size()));
    EXPECT_EQ(script_keys_left(), 47 - static_cast<int>(offered().size()));
}

TEST_F(GuesserWithMasterDictionary, BallIsOfferedForBalOnce) {
    for (int i = 0; i < 100; ++i) script_keys({'N'});
    EXPECT_EQ(guess_recorded("bal"), std::nullopt);
    auto words = offered();
    EXPECT_EQ(std::count(words.begin(), words.end(), "ball"), 1);
    EXPECT_EQ(std::set<std::string>(words.begin(), words.end()).size(), words.size()) << "no word twice";
}

TEST_F(GuesserWithMasterDictionary, AKeyPressedDuringTheLookupsStopsTheGuessing) {
    script_typed_ahead('x');
    EXPECT_EQ(guess_recorded("teh"), std::nullopt);
    ASSERT_EQ(lookups.size(), 1u);
    EXPECT_EQ(lookups[0].result, Lookup::stopped);
    EXPECT_EQ(script_keys_left(), 0); // the lookup used the key up
    EXPECT_TRUE(script.tones.empty());
}

// zzz is master.dic's last word: every candidate of zzza but its deletions
// sorts after it, and the deletion of the a, which comes last, is zzz.
TEST_F(GuesserWithMasterDictionary, ACandidateAfterTheLastWordNoLongerStopsTheGuessing) {
    ASSERT_EQ(lookup_master_word(master->words, "zzzb"), Lookup::stopped);
    script_keys({'Y'});
    EXPECT_EQ(guess_recorded("zzza"), "zzz");
    EXPECT_EQ(lookups.size(), 28u * 4 - 1 + 6 * 1 + 20 * 3) << "every candidate was looked up";
    for (const auto& l : lookups) EXPECT_NE(l.result, Lookup::stopped) << l.word;
    EXPECT_EQ(questions_asked(), 1);
}

} // namespace
