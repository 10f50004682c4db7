// The vocabulary of a check: which English variant's master dictionary the
// settings and the locale choose, and which bundled word lists join it, as
// every mode opens them through the engine.
#include "dict/master_dictionary.hpp"
#include "engine/checker.hpp"
#include "engine/vocabulary.hpp"
#include "suggest/suggester.hpp"

#include "support/scratch_directory.hpp"
#include "support/variant_spellings.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The environment and the search directories as a test sets them, put back
// when it ends.
class Vocabulary : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LEXTRON"}) {
            const char* value = std::getenv(name);
            saved_env.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
            ::unsetenv(name);
        }
        saved_dirs = master_search_dirs;
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_env) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        master_search_dirs = saved_dirs;
    }

    // Only the project's data: the current directory holds no master.dic.
    static CheckSettings settings_of(std::string lang, std::vector<std::string> lists = {}) {
        CheckSettings settings;
        settings.lang = std::move(lang);
        settings.word_lists = std::move(lists);
        return settings;
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved_env;
    std::vector<std::string> saved_dirs;
};

std::string name_of(const MasterChoice& choice) { return choice.variant ? std::string(choice.variant->name) : "-"; }

// The order in which the inputs choose: the settings' lang (the flag or
// the configuration, whichever set it), then the locale when it names a
// variant, then master.dic.
struct ChoiceCase {
    const char* name;
    const char* lang;
    std::optional<std::string> locale;
    const char* variant;
    bool named;
};

const ChoiceCase choice_cases[] = {
    {"lang_beats_the_locale", "en_GB", "en_AU.UTF-8", "en_GB", true},
    {"an_alias_in_any_case", "BRITISH", std::nullopt, "en_GB", true},
    {"a_dash_for_the_underscore", "en-ca", std::nullopt, "en_CA", true},
    {"american_named", "en_US", "en_GB.UTF-8", "en_US", true},
    {"the_locale_without_lang", "", "en_AU.UTF-8", "en_AU", false},
    {"the_locale_with_a_modifier", "", "en_GB@euro", "en_GB", false},
    {"a_locale_of_no_variant", "", "de_DE.UTF-8", "en_US", false},
    {"the_c_locale", "", "C.UTF-8", "en_US", false},
    {"nothing_named", "", std::nullopt, "en_US", false},
};

class SettingsChoice : public Vocabulary, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(SettingsChoice, FollowsTheSettingsThenTheLocaleThenMasterDic) {
    const ChoiceCase& c = GetParam();
    MasterChoice choice = master_choice(settings_of(c.lang), c.locale);
    EXPECT_EQ(name_of(choice), c.variant);
    EXPECT_EQ(choice.named, c.named);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsChoice, ::testing::ValuesIn(choice_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Vocabulary, ANameThatIsNoVariantIsRefusedWithTheKnownOnes) {
    for (const char* name : {"xx_YY", "en_NZ", "english-uk"}) {
        EXPECT_THROW(master_choice(settings_of(name), "en_GB.UTF-8"), CheckerUnavailable) << name;
        std::string problem = vocabulary_problem(settings_of(name));
        EXPECT_NE(problem.find(name), std::string::npos) << problem;
        for (const char* known : {"en_US", "en_GB", "en_GB-ize", "en_CA", "en_AU", "british"})
            EXPECT_NE(problem.find(known), std::string::npos) << problem;
        try {
            open_checker(settings_of(name));
            ADD_FAILURE() << name << " opened a checker";
        } catch (const CheckerUnavailable& refused) {
            EXPECT_EQ(std::string(refused.what()), problem);
        }
    }
    EXPECT_EQ(vocabulary_problem(settings_of("en_GB-ize")), "");
}

// Each variant read by the checker knows its own spellings and not the
// others', whichever way it was chosen.
TEST_F(Vocabulary, TheCheckerReadsTheVariantChosen) {
    std::span<const EnglishVariant> variants = english_variants();
    for (std::size_t v = 0; v < variants.size(); ++v) {
        Checker by_settings = open_checker(settings_of(std::string(variants[v].name), {"none"}));
        ::setenv("LANG", (std::string(variants[v].name) + ".UTF-8").c_str(), 1);
        Checker by_locale = open_checker(settings_of("", {"none"}));
        ::unsetenv("LANG");
        for (const Checker* checker : {&by_settings, &by_locale})
            for (const Spelling& s : telling_spellings)
                EXPECT_EQ(known(*checker, s.word), s.known[v] == 'x') << s.word << " in " << variants[v].name;
        EXPECT_EQ(by_settings.dictionaries.master.path, by_locale.dictionaries.master.path);
    }
}

TEST_F(Vocabulary, TheLocaleGivesWayToTheSettingsAndLcAllToLang) {
    ::setenv("LANG", "en_GB.UTF-8", 1);
    EXPECT_TRUE(known(open_checker(settings_of("", {"none"})), "colour"));
    EXPECT_FALSE(known(open_checker(settings_of("american", {"none"})), "colour"));
    ::setenv("LC_ALL", "C", 1);
    EXPECT_FALSE(known(open_checker(settings_of("", {"none"})), "colour"));
}

// A variant that the settings name and no directory holds is a failure
// that names it; one that only the locale names gives way to master.dic.
TEST_F(Vocabulary, AVariantThatIsNotThereIsRefusedOnlyWhenNamed) {
    ScratchDirectory scratch{"vocabulary"};
    fs::copy_file(LEXTRON_TEST_DATA_DIR "/master.dic", scratch.path / "master.dic");
    master_search_dirs = {scratch.path.string()};
    ::setenv("LANG", "en_GB.UTF-8", 1);
    Checker american = open_checker(settings_of("", {"none"}));
    EXPECT_EQ(american.dictionaries.master.path, (scratch.path / "master.dic").string());
    try {
        open_checker(settings_of("en_GB", {"none"}));
        ADD_FAILURE() << "en_GB was found";
    } catch (const CheckerUnavailable& missing) {
        std::string line = missing.what();
        EXPECT_NE(line.find("en_GB/master.dic"), std::string::npos) << line;
        EXPECT_NE(line.find(scratch.path.string()), std::string::npos) << line;
    }
}

// The lists a check uses: those on by default unless "none" is named, then
// those named, in order, each once.
struct ListsCase {
    const char* name;
    std::vector<std::string> named;
    std::vector<std::string> used;
};

const ListsCase lists_cases[] = {
    {"by_default", {}, {"computing"}},
    {"none", {"none"}, {}},
    {"none_in_capitals", {"NONE"}, {}},
    {"one_added", {"python"}, {"computing", "python"}},
    {"only_the_one_named", {"none", "rust"}, {"rust"}},
    {"none_after_the_name", {"rust", "none"}, {"rust"}},
    {"the_default_named_with_none", {"none", "computing"}, {"computing"}},
    {"by_a_language_of_the_list", {"cpp", "c-cpp", "C"}, {"computing", "c-cpp"}},
};

class ListsInUse : public Vocabulary, public ::testing::WithParamInterface<ListsCase> {};

TEST_P(ListsInUse, AreTheDefaultOnesAndThoseNamed) {
    std::vector<std::string> used;
    for (const BundledWordList* list : word_lists_in_use(settings_of("", GetParam().named)))
        used.emplace_back(list->name);
    EXPECT_EQ(used, GetParam().used);
    Checker checker = open_checker(settings_of("", GetParam().named));
    std::vector<std::string> read;
    for (const ListWords& list : checker.dictionaries.lists) read.emplace_back(list.name);
    EXPECT_EQ(read, GetParam().used);
    EXPECT_TRUE(checker.dictionaries.personal.empty()) << "a list is no personal dictionary";
}

INSTANTIATE_TEST_SUITE_P(Cases, ListsInUse, ::testing::ValuesIn(lists_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Vocabulary, AListNameThatIsNoListIsRefusedWithTheKnownOnes) {
    CheckSettings settings = settings_of("", {"python", "klingon"});
    std::string problem = vocabulary_problem(settings);
    for (const char* word : {"klingon", "none", "computing", "python", "c-cpp"})
        EXPECT_NE(problem.find(word), std::string::npos) << problem;
    EXPECT_THROW(word_lists_in_use(settings), CheckerUnavailable);
    EXPECT_THROW(open_checker(settings), CheckerUnavailable);
}

// The lists' words are known as the master's are, in every variant, and a
// misspelling stays unknown.
TEST_F(Vocabulary, TheListsWordsAreKnownUnlessTheyAreLeftOut) {
    for (const char* lang : {"", "en_GB", "en_AU"}) {
        Checker with = open_checker(settings_of(lang));
        Checker without = open_checker(settings_of(lang, {"none"}));
        for (const char* word : {"stderr", "symlink", "filesystem", "gzip", "tmux"}) {
            EXPECT_TRUE(known(with, word)) << word << " " << lang;
            EXPECT_FALSE(known(without, word)) << word << " " << lang;
        }
        for (const char* misspelt : {"ths", "tset", "computign"}) EXPECT_FALSE(known(with, misspelt)) << misspelt;
        EXPECT_TRUE(known(without, "the"));
    }
    Checker python = open_checker(settings_of("", {"python"}));
    EXPECT_TRUE(known(python, "isinstance"));
    EXPECT_FALSE(known(open_checker(settings_of("")), "isinstance"));
}

// The guesses come from the variant in use and from the lists.
TEST_F(Vocabulary, TheGuessesAreThoseOfTheVariantAndTheLists) {
    struct Guess {
        const char* lang;
        std::vector<std::string> lists;
        const char* written;
        const char* first;
    };
    const Guess guesses[] = {
        {"en_GB", {}, "colr", "colour"},
        {"en_US", {}, "colr", "color"},
        {"en_AU", {}, "centr", "centre"},
        {"en_GB", {}, "organiz", "organise"},
        {"", {}, "stdrr", "stderr"},
        {"en_GB", {}, "symlnik", "symlink"},
        {"", {"python"}, "isinstanse", "isinstance"},
    };
    for (const Guess& g : guesses) {
        Checker checker = open_checker(settings_of(g.lang, g.lists));
        std::vector<std::string> got = word_guesses(make_suggester_of(checker), g.written, g.written, 3);
        ASSERT_FALSE(got.empty()) << g.written;
        EXPECT_EQ(got[0], g.first) << g.written << " under " << g.lang;
    }
    Checker without = open_checker(settings_of("", {"none"}));
    std::vector<std::string> got = word_guesses(make_suggester_of(without), "stdrr", "stdrr", 10);
    EXPECT_EQ(std::count(got.begin(), got.end(), "stderr"), 0) << "a list left out gives no guess";
}

// A list that no words directory holds is passed over when it is one of
// the defaults and refused when it is named; one that is not a sound list
// is refused, naming it and where it goes wrong.
TEST_F(Vocabulary, AListThatCannotBeHadIsPassedOverOnlyWhenNotNamed) {
    ScratchDirectory scratch{"vocabulary"};
    fs::copy_file(LEXTRON_TEST_DATA_DIR "/master.dic", scratch.path / "master.dic");
    master_search_dirs = {scratch.path.string()};
    EXPECT_TRUE(open_checker(settings_of("")).dictionaries.lists.empty());
    try {
        open_checker(settings_of("", {"python"}));
        ADD_FAILURE() << "a list that is not there was read";
    } catch (const WordListUnavailable& missing) {
        EXPECT_TRUE(missing.missing);
        EXPECT_EQ(missing.path, "words/python.txt");
        EXPECT_NE(std::string(missing.what()).find(scratch.path.string()), std::string::npos) << missing.what();
    }
    // The LEXTRON directory's words come first.
    fs::create_directories(scratch.path / "mine" / "words");
    scratch.write("mine/words/computing.txt", "qzxfoo\nqzxbar\n");
    ::setenv("LEXTRON", (scratch.path / "mine").c_str(), 1);
    try {
        open_checker(settings_of(""));
        ADD_FAILURE() << "a list out of order was read";
    } catch (const WordListUnavailable& damaged) {
        EXPECT_FALSE(damaged.missing);
        EXPECT_EQ(damaged.path, (scratch.path / "mine" / "words" / "computing.txt").string());
        EXPECT_NE(damaged.reason.find("byte 7"), std::string::npos) << damaged.reason;
    }
    scratch.write("mine/words/computing.txt", "qzxbar\nqzxfoo\n");
    Checker own = open_checker(settings_of(""));
    EXPECT_TRUE(known(own, "qzxfoo"));
    EXPECT_FALSE(known(own, "stderr"));
    // Its index is made at the start, as no file the build made fits it.
    EXPECT_EQ(word_guesses(make_suggester_of(own), "qzxfooo", "qzxfooo", 1), std::vector<std::string>{"qzxfoo"});
}

// What the scanner's languages will ask: the list of a document's language
// joins the checker once, unless the settings leave the default lists out.
TEST_F(Vocabulary, ALanguagesListJoinsTheCheckerOnce) {
    Checker checker = open_checker(settings_of(""));
    make_suggester_of(checker);
    EXPECT_TRUE(add_language_list(checker, settings_of(""), "python"));
    EXPECT_FALSE(checker.suggester) << "the suggester is made again with the list's words";
    EXPECT_TRUE(known(checker, "isinstance"));
    EXPECT_TRUE(add_language_list(checker, settings_of(""), "python"));
    EXPECT_TRUE(add_language_list(checker, settings_of(""), "cpp"));
    std::vector<std::string> read;
    for (const ListWords& list : checker.dictionaries.lists) read.emplace_back(list.name);
    EXPECT_EQ(read, (std::vector<std::string>{"computing", "python", "c-cpp"}));
    EXPECT_EQ(word_guesses(make_suggester_of(checker), "isinstanse", "isinstanse", 1),
              std::vector<std::string>{"isinstance"});
    EXPECT_FALSE(add_language_list(checker, settings_of(""), "markdown"));
    EXPECT_FALSE(add_language_list(checker, settings_of(""), ""));
    Checker bare = open_checker(settings_of("", {"none"}));
    EXPECT_FALSE(add_language_list(bare, settings_of("", {"none"}), "python"));
    EXPECT_TRUE(bare.dictionaries.lists.empty());
}

} // namespace
