// A project's settings file: every key read into its value, every bad file
// refused with a message of its own that names the file, the line and the
// key, the file found from a directory upward, and the settings of a file
// as its configuration, its [[files]] tables and the command line make them.
#include "engine/project_config.hpp"
#include "support/scratch_directory.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Strings = std::vector<std::string>;

// This directory is not meant to exist. Relative names in a parsed text are resolved against it,
// so "nowhere.txt" becomes /project/nowhere.txt, and the cases for missing files count on that
// path being absent.
const std::string top = "/project";

// Parses a text held in memory. The path given here goes into the messages, and top is the
// directory that word files and dictionaries are named from, so the tests that use this helper
// need no settings file on disk.
ProjectConfig parsed(const std::string& text) { return parse_project_config(text, "/project/lextron.toml", top); }

TEST(ProjectConfig, ReadsEveryKey) {
    ProjectConfig config = parsed(R"(
words = ["zorblax", "Qzx's", "caf\u00e9"]
lang = "en_GB"
word-lists = ["computing", "python"]
include = ["docs", "*.md"]
exclude = ["build", "docs/old/**"]
ignore = ['\{\{[^}]*\}\}', '(?i)todo\(\w+\)']
markdown = true
every-word = false
guesses = 3

[[files]]
match = "*.inc"
language = "c"

[[files]]
match = ["docs/uk/**", "docs/gb/**"]
lang = "en_GB-ize"
word-lists = "none"
markdown = false
every-word = true
ignore = ['^>.*$']
)");
    EXPECT_EQ(config.words, (Strings{"zorblax", "Qzx's", "caf\xc3\xa9"}));
    EXPECT_EQ(config.lang, "en_GB");
    EXPECT_EQ(config.word_lists, (Strings{"computing", "python"}));
    EXPECT_EQ(config.patterns.include, (Strings{"docs", "*.md"}));
    EXPECT_EQ(config.patterns.exclude, (Strings{"build", "docs/old/**"}));
    // Single quotes make a TOML literal string, which keeps its backslashes. The expressions
    // arrive as written in the file, and the doubled backslashes here are C++ escaping alone.
    EXPECT_EQ(config.ignore.sources, (Strings{"\\{\\{[^}]*\\}\\}", "(?i)todo\\(\\w+\\)"}));
    EXPECT_EQ(config.markdown, true);
    EXPECT_EQ(config.every_word, false);
    EXPECT_EQ(config.guesses, 3u);
    ASSERT_EQ(config.files.size(), 2u);
    // A match written as one string is stored as a list of one, so a reader of the tables handles
    // a single shape.
    EXPECT_EQ(config.files[0].match, (Strings{"*.inc"}));
    EXPECT_EQ(config.files[0].language, "c");
    // The first table sets no lang, and the top-level en_GB is not copied into it. Laying the
    // tables over the configuration is left to settings_of_file.
    EXPECT_FALSE(config.files[0].lang);
    EXPECT_EQ(config.files[1].match, (Strings{"docs/uk/**", "docs/gb/**"}));
    EXPECT_EQ(config.files[1].lang, "en_GB-ize");
    // The plain string "none" becomes a list of one here too, since word-lists takes either a
    // string or a list.
    EXPECT_EQ(config.files[1].word_lists, (Strings{"none"}));
    EXPECT_EQ(config.files[1].markdown, false);
    EXPECT_EQ(config.files[1].every_word, true);
    EXPECT_EQ(config.files[1].ignore.sources, (Strings{"^>.*$"}));
    // Where each key stands, for a reader that judges its value.
    EXPECT_EQ(config.lines.at("lang"), 3u);
    EXPECT_EQ(config.lines.at("files.language"), 14u);
    EXPECT_EQ(config.lines.at("files[2].lang"), 18u);
    // config_problem lets code that judges a value after the parse word its complaint as the
    // parser does: it looks up the line recorded for the key, here 18, and sets file, line and key
    // before the text.
    EXPECT_EQ(config_problem(config, "files[2].lang", "no such variant"),
              "/project/lextron.toml:18: files[2].lang: no such variant");
}

TEST(ProjectConfig, AnEmptyFileGivesNothing) {
    ProjectConfig config = parsed("# nothing yet\n");
    EXPECT_TRUE(config.words.empty());
    // For lang and word_lists, a string and a list, the truth test can only ask whether a value is
    // present. An absent key must stay distinguishable from one that was set, or settings_of_file
    // could not tell what to override.
    EXPECT_FALSE(config.lang || config.word_lists || config.markdown || config.every_word || config.guesses);
    EXPECT_FALSE(has_patterns(config.ignore));
    EXPECT_TRUE(config.files.empty());
}

// One faulty text and the message it must give. A message that ends in "this is no TOML: " or
// "markdown, " is compared as a beginning only, any other in full.
struct BadCase {
    // Becomes the last part of the test's name, so it must be unique within the table and hold
    // just letters, digits and underscores, as googletest requires.
    const char* name;
    std::string text;
    std::string message; // after "/project/lextron.toml:"
    // googletest finds this through argument-dependent lookup when it prints a parameter. Without
    // it a failing case would be shown as raw bytes.
    friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
};

class BadConfig : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadConfig, IsRefusedNamingTheFileTheLineAndTheKey) {
    try {
        parsed(GetParam().text);
        // FAIL records the failure and returns from the test. Under googletest's default settings
        // it throws nothing, so the handler below does not take it for a refusal.
        FAIL() << "taken";
    } catch (const ConfigError& error) {
        std::string expected = "/project/lextron.toml:" + GetParam().message;
        // What is wrong with a text that is no TOML is the parser's to word;
        // the list of languages is the table's.
        if (expected.ends_with("this is no TOML: ") || expected.ends_with("markdown, "))
            EXPECT_EQ(std::string(error.what()).substr(0, expected.size()), expected);
        else
            EXPECT_EQ(std::string(error.what()), expected);
    }
}

// The strings joined into bad_cases must be defined above it: objects in one source file are
// initialized in order of definition, and a later every_key would still be empty when the table
// copies it. The order of the names is part of the expected message.
const std::string every_key = "words, word-files, dictionaries, lang, word-lists, include, exclude, ignore, markdown, "
                              "every-word, guesses and [[files]]";
// guesses is missing from these keys because it is a setting of the whole configuration. The case
// files_an_unknown_key relies on that when it puts guesses = 3 into a table.
const std::string file_keys = "match, language, lang, word-lists, markdown, every-word and ignore";

const BadCase bad_cases[] = {
    {"no_toml", "words = [\"ok\"\nlang = 1\n", "2:1: this is no TOML: "},
    {"a_key_twice", "lang = \"en_GB\"\nlang = \"en_US\"\n", "2:8: this is no TOML: "},
    {"an_unknown_key", "words = []\nbogus-key = 3\n",
     "2: bogus-key: no such setting (the settings are " + every_key + ")"},
    {"a_key_of_another_checker", "\n\nignoreWords = []\n",
     "3: ignoreWords: no such setting (the settings are " + every_key + ")"},
    {"words_not_a_list", "words = \"zorblax\"\n", "1: words: must be a list of strings, not a string"},
    {"a_word_not_a_string", "words = [\"a\",\n  3]\n", "2: words: each must be a string, not a whole number"},
    {"a_word_of_two", "words = [\"two words\"]\n", "1: words: \"two words\" is no word: it is more than one word"},
    {"a_word_with_a_digit", "words = [\"x86\"]\n", "1: words: \"x86\" is no word: \"8\" is no letter or apostrophe"},
    {"an_empty_word", "words = [\"\"]\n", "1: words: an empty string names nothing"},
    {"a_comment_for_a_word", "words = [\"#x\"]\n", "1: words: \"#x\" is no word"},
    {"a_word_of_two_lines", "words = [\"a\\nb\"]\n", "1: words: \"a\\x0ab\" is no word"},
    {"word_files_missing", "word-files = [\"nowhere.txt\"]\n",
     "1: word-files: /project/nowhere.txt cannot be read: No such file or directory"},
    {"dictionaries_missing", "dictionaries = [\"nowhere\"]\n",
     "1: dictionaries: the personal dictionary /project/nowhere.dic cannot be read: No such file or directory"},
    {"lang_not_a_string", "lang = [\"en_GB\"]\n", "1: lang: must be a string, not a list"},
    {"lang_empty", "lang = \"\"\n", "1: lang: an empty string names nothing"},
    {"word_lists_a_number", "word-lists = 2\n",
     "1: word-lists: must be a string or a list of strings, not a whole number"},
    {"include_a_string", "include = \"docs\"\n", "1: include: must be a list of strings, not a string"},
    {"a_bad_glob", "exclude = [\"build\", \"[ab\"]\n",
     "1: exclude: \"[ab\" is no pattern: the \"[\" at 1 is never closed"},
    {"a_bad_regex", "ignore = [\n  'ok',\n  '(abc',\n]\n",
     "3: ignore: \"(abc\" is no regular expression: missing closing parenthesis (at character 5)"},
    {"markdown_a_string", "markdown = \"yes\"\n", "1: markdown: must be true or false, not a string"},
    {"every_word_a_number", "every-word = 1\n", "1: every-word: must be true or false, not a whole number"},
    {"guesses_too_many", "guesses = 5000\n", "1: guesses: must be a count of guesses from 0 to 1000"},
    {"guesses_below_none", "guesses = -1\n", "1: guesses: must be a count of guesses from 0 to 1000"},
    {"guesses_a_fraction", "guesses = 2.5\n",
     "1: guesses: must be a count of guesses from 0 to 1000, not a number with a fraction"},
    {"files_one_table", "[files]\nmatch = \"*.inc\"\n",
     "1: files: must be tables written [[files]], each with a match = \"GLOB\", not a table"},
    {"files_without_match", "[[files]]\nlanguage = \"c\"\n", "1: files: each [[files]] table needs a match = \"GLOB\""},
    {"files_an_unknown_key", "[[files]]\nmatch = \"*.inc\"\nguesses = 3\n",
     "3: files.guesses: no such setting of a [[files]] table (they are " + file_keys + ")"},
    {"files_a_bad_glob", "[[files]]\nmatch = [\"docs/[uk\"]\n",
     "2: files.match: \"docs/[uk\" is no pattern: the \"[\" at 6 is never closed"},
    {"files_no_glob", "[[files]]\nmatch = []\n", "2: files.match: names no file: it needs at least one pattern"},
    {"files_a_bad_regex", "[[files]]\nmatch = \"*\"\nignore = ['x{2,1}']\n",
     "3: files.ignore: \"x{2,1}\" is no regular expression: numbers out of order in {} quantifier (at character 6)"},
    {"files_language_a_bool", "[[files]]\nmatch = \"*\"\nlanguage = true\n",
     "3: files.language: must be a string, not true or false"},
    {"files_an_unknown_language", "[[files]]\nmatch = \"*.inc\"\nlanguage = \"klingon\"\n",
     "3: files.language: \"klingon\" is no language that LEXTRON reads (the languages are plaintext, markdown, "},
    {"a_date", "lang = 1979-05-27\n", "1: lang: must be a string, not a date or time"},
};

// googletest registers these under Cases/BadConfig, so the plain test below can use the suite name
// BadConfig without the two fixture classes clashing.
INSTANTIATE_TEST_SUITE_P(Cases, BadConfig, ::testing::ValuesIn(bad_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A TOML file's own faults are the parser's to word; the message begins
// with the place they are found at.
TEST(BadConfig, ATomlFaultNamesItsLineAndColumnAndWhatIsWrong) {
    try {
        parsed("words = [\"ok\"\n");
        FAIL() << "taken";
    } catch (const ConfigError& error) {
        std::string what = error.what();
        // rfind with position 0 tries a match at the very start and nowhere else, so it serves as
        // a test for the beginning of the text.
        EXPECT_EQ(what.rfind("/project/lextron.toml:", 0), 0u) << what;
        // The sample text is used for its length alone. A longer message means that the parser's
        // own words follow the fixed part; the 2:1 in it is not compared.
        EXPECT_GT(what.size(), std::string("/project/lextron.toml:2:1: this is no TOML: ").size()) << what;
    }
}

// Word files and dictionaries are named from the file's own directory.
class ConfigFiles : public ::testing::Test {
  protected:
    // Must be declared before root, whose initializer reads scratch.path: members are initialized
    // in order of declaration, and fs::canonical fails on a path that does not exist.
    ScratchDirectory scratch{"config"};
    // Symbolic links are resolved here because the paths expected below are compared as text. On a
    // system whose temporary directory is itself a link, the unresolved path would differ from one
    // built on the current directory.
    std::string root = fs::canonical(scratch.path).string();

    // Creates the parent directories first, so a test can write "p/lists/more.txt" into an empty
    // scratch directory. For a name without a slash the parent is the scratch directory itself,
    // and creating it again does nothing.
    void write(const std::string& name, const std::string& text) {
        fs::create_directories((scratch.path / name).parent_path());
        scratch.write(name, text);
    }
    // Makes the parents as well: "outer/repo/.git" also creates outer and outer/repo. A directory
    // that is already there is no error.
    void mkdir(const std::string& name) { fs::create_directories(scratch.path / name); }
};

TEST_F(ConfigFiles, NamesWordFilesAndDictionariesFromItsDirectory) {
    write("p/words.txt", "one\n");
    write("p/lists/more.txt", "two\n");
    // A dictionary is named without its .dic ending, so "mine" in the settings stands for this
    // file. An empty one is accepted.
    write("p/mine.dic", "");
    write("elsewhere.txt", "three\n");
    write("p/lextron.toml", "word-files = [\"words.txt\", \"lists/more.txt\", \"" + root +
                                "/elsewhere.txt\"]\ndictionaries = [\"mine\"]\n");
    ProjectConfig config = read_project_config(root + "/p/lextron.toml");
    EXPECT_EQ(config.directory, root + "/p");
    // Relative names are joined to the directory of the settings file and an absolute one is kept
    // as it is, in the order listed.
    EXPECT_EQ(config.word_files, (Strings{root + "/p/words.txt", root + "/p/lists/more.txt", root + "/elsewhere.txt"}));
    // The stored name still lacks .dic, although the file that must be readable is mine.dic.
    EXPECT_EQ(config.dictionaries, (Strings{root + "/p/mine"}));
}

TEST_F(ConfigFiles, AWordFileThatIsADirectoryCannotBeRead) {
    mkdir("p/words.txt");
    write("p/lextron.toml", "\nword-files = [\"words.txt\"]\n");
    try {
        read_project_config(root + "/p/lextron.toml");
        FAIL() << "taken";
    } catch (const ConfigError& error) {
        EXPECT_EQ(std::string(error.what()),
                  root + "/p/lextron.toml:2: word-files: " + root + "/p/words.txt cannot be read: it is a directory");
    }
}

TEST_F(ConfigFiles, AFileThatCannotBeReadIsAnError) {
    try {
        read_project_config(root + "/none.toml");
        FAIL() << "taken";
    } catch (const ConfigError& error) {
        // No line and no key appear, since the file was never opened and there is nothing to point
        // into.
        EXPECT_EQ(std::string(error.what()), root + "/none.toml: cannot be read: No such file or directory");
    }
}

// The nearest settings file governs, up to the first directory holding .git
// or the root.
TEST_F(ConfigFiles, IsFoundFromTheDirectoryUpToTheRepositorysTop) {
    // outer holds a settings file but no .git, while outer/repo and outer/work each hold a .git. A
    // climb that starts below outer/other therefore reaches outer, and one that starts inside repo
    // or work must not.
    mkdir("outer/repo/.git");
    mkdir("outer/repo/docs/deep");
    mkdir("outer/repo/sub/inner");
    mkdir("outer/other/a");
    write("outer/lextron.toml", "");
    write("outer/repo/lextron.toml", "");
    write("outer/repo/sub/.lextron.toml", "");
    // A worktree's .git is a file, and it ends the climb as a directory does.
    mkdir("outer/work/docs");
    write("outer/work/.git", "gitdir: elsewhere\n");
    // From docs/deep the climb looks in deep, docs and then repo, where it finds the file. The
    // start directory itself is looked at, and repo's settings count although its .git ends the
    // climb, so the settings are looked for before the stop. From work/docs the climb ends at work
    // with nothing, even though outer/lextron.toml lies one level higher.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"outer/repo/docs/deep", root + "/outer/repo/lextron.toml"},
        {"outer/repo", root + "/outer/repo/lextron.toml"},
        {"outer/repo/sub/inner", root + "/outer/repo/sub/.lextron.toml"},
        {"outer/other/a", root + "/outer/lextron.toml"},
        {"outer", root + "/outer/lextron.toml"},
        {"outer/work/docs", std::nullopt},
    };
    for (const auto& [dir, found] : cases) EXPECT_EQ(find_project_config(root + "/" + dir), found) << dir;
}

TEST_F(ConfigFiles, ADirectoryWithBothNamesOrANameThatIsNoFileIsAnError) {
    // The .git in each of these directories keeps a lookup that wrongly passes over the bad name
    // from wandering up into directories outside the test.
    mkdir("both/.git");
    write("both/lextron.toml", "");
    write("both/.lextron.toml", "");
    mkdir("odd/.git");
    mkdir("odd/lextron.toml");
    mkdir("dangling/.git");
    // A link whose target is missing. A check that follows links would report no such file and the
    // settings would be silently ignored; the lookup has to notice the name itself and then fail
    // to read it.
    fs::create_symlink("nowhere.toml", scratch.path / "dangling/.lextron.toml");
    const std::pair<const char*, std::string> cases[] = {
        {"both", root + "/both holds both lextron.toml and .lextron.toml: keep one of them"},
        {"odd", root + "/odd/lextron.toml: cannot be read: it is a directory"},
        {"dangling", root + "/dangling/.lextron.toml: cannot be read: No such file or directory"},
    };
    for (const auto& [dir, message] : cases) {
        try {
            find_project_config(root + "/" + dir);
            // Unlike FAIL, this does not return from the test, so the remaining directories are
            // still tried.
            ADD_FAILURE() << dir << " taken";
        } catch (const ConfigError& error) {
            EXPECT_EQ(std::string(error.what()), message) << dir;
        }
    }
}

// What a run asks: the configuration of each file by the name it is given,
// its path from the configuration's directory, and whether it is taken.
TEST_F(ConfigFiles, ARunFindsEachFilesConfigurationAndItsPathInTheProject) {
    mkdir("repo/.git");
    mkdir("repo/docs/old");
    mkdir("repo/build");
    mkdir("repo/sub/x");
    // The patterns overlap on purpose: docs/old lies inside the included docs, which shows that an
    // exclude wins over an include.
    write("repo/lextron.toml", "exclude = [\"build\", \"docs/old/**\"]\ninclude = [\"docs\", \"*.md\", \"sub\"]\n");
    write("repo/sub/lextron.toml", "exclude = [\"x\"]\n");
    fs::path old = fs::current_path();
    // The names in the cases are relative to the current directory, so from repo/docs
    // "../sub/a.txt" means repo/sub/a.txt.
    fs::current_path(scratch.path / "repo/docs");
    RunSettings run;
    struct Case {
        const char* path;
        const char* config; // the directory of the configuration, from root
        const char* in_project;
        bool file_taken;
    };
    // None of these files is created: the answer rests on the name and on the directories above
    // it. old/a.txt becomes docs/old/a.txt and falls to the exclude, while notes.txt matches no
    // include. Below sub the nearer file governs alone: sub/x/a.txt is tested as x/a.txt against
    // "x", and sub/a.txt is taken because that configuration has no include. Standard input, "-",
    // gets the configuration of the current directory, has no path in the project and is taken.
    const Case cases[] = {
        {"a.txt", "repo", "docs/a.txt", true},
        {"./a.txt", "repo", "docs/a.txt", true},
        {"old/a.txt", "repo", "docs/old/a.txt", false},
        {"../build/out.txt", "repo", "build/out.txt", false},
        {"../README.md", "repo", "README.md", true},
        {"../notes.txt", "repo", "notes.txt", false},
        {"../sub/x/a.txt", "repo/sub", "x/a.txt", false},
        {"../sub/a.txt", "repo/sub", "a.txt", true},
        {"-", "repo", "", true},
    };
    for (const Case& c : cases) {
        ConfiguredPath file = configured_path(run, c.path);
        // The test must stop here when no configuration was found, as the next line reads through
        // the pointer.
        ASSERT_TRUE(file.config) << c.path;
        EXPECT_EQ(file.config->directory, root + "/" + c.config) << c.path;
        EXPECT_EQ(file.in_project, c.in_project) << c.path;
        EXPECT_EQ(config_takes(file, false), c.file_taken) << c.path;
    }
    // A directory is left out only by an exclude pattern: an include may
    // name a file inside it.
    EXPECT_FALSE(config_takes(configured_path(run, "../build"), true));
    // src matches no include pattern, so the same name asked about as a file would be refused.
    EXPECT_TRUE(config_takes(configured_path(run, "../src"), true));
    // Eleven lookups have been made by now, nine in the loop and two for directories, over two
    // settings files: repo's and repo/sub's.
    EXPECT_EQ(run.configs.size(), 2u) << "each configuration is read once";
    // Turning configurations off takes effect at once, even though run already holds the one that
    // would govern this file.
    run.use = ConfigUse::none;
    EXPECT_FALSE(configured_path(run, "old/a.txt").config);
    fs::current_path(old);
}

TEST_F(ConfigFiles, ANamedConfigurationGovernsEveryFile) {
    mkdir("a/.git");
    mkdir("b");
    write("a/lextron.toml", "words = [\"mine\"]\n");
    write("b/settings.toml", "words = [\"named\"]\n");
    RunSettings run;
    run.use = ConfigUse::named;
    run.named = root + "/b/settings.toml";
    ConfiguredPath in_b = configured_path(run, root + "/b/x.txt");
    ConfiguredPath in_a = configured_path(run, root + "/a/y.txt");
    ASSERT_TRUE(in_b.config && in_a.config);
    // These are pointers, so equality means that both files share one configuration object and not
    // merely equal contents.
    EXPECT_EQ(in_b.config, in_a.config);
    // The nearer a/lextron.toml, with its "mine", is not consulted once a configuration is named.
    EXPECT_EQ(in_a.config->words, (Strings{"named"}));
    EXPECT_EQ(in_b.in_project, "x.txt");
    // A file outside the named file's directory is matched by its name as given.
    EXPECT_EQ(in_a.in_project, root + "/a/y.txt");
}

// The command line wins over the configuration, a [[files]] table over the
// configuration, a later table over an earlier one; lists add up, the
// configuration's first.
TEST(SettingsOfFile, TheCommandLineWinsAndListsAddUp) {
    ProjectConfig config = parsed(R"(
words = ["zorblax"]
lang = "en_GB"
word-lists = ["computing"]
ignore = ['\{\{\w+\}\}']
markdown = true
guesses = 4

[[files]]
match = "*.inc"
language = "c"

[[files]]
match = "docs/uk/**"
lang = "en_AU"
markdown = false
ignore = ['^>.*']

[[files]]
match = "docs/uk/old/**"
lang = "en_CA"
word-lists = "none"
every-word = true
)");
    // Stands for a command line that gives only lists, so that each single-valued setting below
    // has to come from the configuration or its tables.
    CheckSettings given;
    given.words = {"cli"};
    given.word_files = {"extra.txt"};
    given.dictionaries = {"mine"};
    // src/a.txt matches none of the three tables, which leaves the top-level settings and the
    // command line.
    CheckSettings plain = settings_of_file(given, &config, "src/a.txt");
    EXPECT_EQ(plain.words, (Strings{"zorblax", "cli"}));
    EXPECT_EQ(plain.word_files, (Strings{"extra.txt"}));
    EXPECT_EQ(plain.dictionaries, (Strings{"mine"}));
    // The configuration's language variant is kept in a field of its own. lang stays empty to show
    // that the command line named none.
    EXPECT_EQ(plain.lang, "");
    EXPECT_EQ(plain.configuration_lang, "en_GB");
    EXPECT_EQ(plain.word_lists, (Strings{"computing"}));
    EXPECT_EQ(plain.language, "");
    EXPECT_TRUE(plain.markdown);
    EXPECT_FALSE(plain.every_word);
    EXPECT_EQ(plain.guesses, 4u);
    EXPECT_EQ(plain.ignore.sources, (Strings{"\\{\\{\\w+\\}\\}"}));

    // A pattern without a slash matches the file name at any depth, here one directory down.
    EXPECT_EQ(settings_of_file(given, &config, "lib/x.inc").language, "c");
    CheckSettings uk = settings_of_file(given, &config, "docs/uk/a.md");
    EXPECT_EQ(uk.configuration_lang, "en_AU");
    EXPECT_FALSE(uk.markdown);
    EXPECT_EQ(uk.ignore.sources, (Strings{"\\{\\{\\w+\\}\\}", "^>.*"}));
    CheckSettings old = settings_of_file(given, &config, "docs/uk/old/a.md");
    EXPECT_EQ(old.configuration_lang, "en_CA");
    // word-lists is replaced and not added to, unlike words and ignore: "none" takes the place of
    // "computing".
    EXPECT_EQ(old.word_lists, (Strings{"none"}));
    EXPECT_TRUE(old.every_word);
    EXPECT_FALSE(old.markdown);

    CheckSettings asked = given;
    asked.lang = "en_US";
    asked.word_lists = Strings{"python"};
    asked.language = "python";
    asked.markdown = true;
    asked.every_word = true;
    asked.guesses = 0;
    // Zero is a valid count of guesses, so the number alone cannot show that it was asked for.
    // This flag is what lets 0 win over the configuration's 4.
    asked.guesses_given = true;
    // The path matches all three tables, so the command line's language, markdown and word lists
    // each meet a different value from a table.
    CheckSettings won = settings_of_file(asked, &config, "docs/uk/old/x.inc");
    EXPECT_EQ(won.lang, "en_US");
    EXPECT_EQ(won.configuration_lang, "en_CA") << "the choice weighs both";
    EXPECT_EQ(won.word_lists, (Strings{"python"}));
    EXPECT_EQ(won.language, "python");
    EXPECT_TRUE(won.markdown);
    EXPECT_TRUE(won.every_word);
    EXPECT_EQ(won.guesses, 0u);

    // Without a configuration the command line's settings are the file's.
    CheckSettings alone = settings_of_file(given, nullptr, "docs/uk/a.md");
    // A null configuration is allowed and adds nothing to what the command line gave.
    EXPECT_EQ(alone.words, given.words);
    EXPECT_EQ(alone.configuration_lang, "");
    // Standard input is no file a [[files]] table can name.
    EXPECT_EQ(settings_of_file(given, &config, "").configuration_lang, "en_GB");
}

TEST(SettingsFor, MakesTheSettingsOnceForEachConfigurationAndSetOfTables) {
    // settings_for is given the configuration's address, so the object is held in one place on the
    // heap for as long as run is used.
    auto config = std::make_unique<ProjectConfig>(parsed("[[files]]\nmatch = \"*.inc\"\nlanguage = \"c\"\n"));
    RunSettings run;
    auto a = settings_for(run, {config.get(), "a.txt"});
    auto b = settings_for(run, {config.get(), "deep/b.txt"});
    auto inc = settings_for(run, {config.get(), "x.inc"});
    // Both are pointers, so this asks for the same settings object. Neither path matches the
    // table, which makes their set of matching tables the same, namely none.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, inc);
    EXPECT_EQ(inc->language, "c");
    // deep/y.inc matches the same single table as x.inc, so it gets the object made for x.inc
    // although the paths differ.
    EXPECT_EQ(settings_for(run, {config.get(), "deep/y.inc"}), inc);
}

} // namespace
