// A project's settings file as CI and developers meet it: the real program
// in a scratch repository, the file found from the checked files'
// directories, --config and --no-config, every key at work, plain word
// lists, the forms of the report for machines, --count and --no-exit-code,
// and a bad file refused in every form with status 2.
#include "dict/personal_format.hpp"
#include "pipe_run.hpp"
#include "support/scratch_directory.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class Config : public ::testing::Test {
  protected:
    ScratchDirectory scratch{"config"};
    const fs::path& dir = scratch.path;

    void SetUp() override {
        fs::create_directories(dir / "repo/.git");
        fs::create_directories(dir / "repo/docs/deep");
    }
    void write(const std::string& name, const std::string& bytes) {
        fs::create_directories((dir / name).parent_path());
        scratch.write(name, bytes);
    }
    PipeResult lextron(std::vector<std::string> args, const std::string& cwd = "repo", const std::string& input = {}) {
        args.insert(args.begin(), LEXTRON_BINARY);
        PipeOptions options;
        options.cwd = dir / cwd;
        options.input = input;
        options.unset = {"LEXTRON"};
        return pipe_run(args, options);
    }
};

const std::string prose = "Zorblax and qzxfrob meet teh team.\n";

TEST_F(Config, TheNearestFileUpToTheRepositorysTopGivesItsWords) {
    write("lextron.toml", "words = [\"teh\"]\n"); // above the repository: never read
    write("repo/lextron.toml", "words = [\"zorblax\", \"qzxfrob\"]\n");
    write("repo/docs/deep/a.txt", prose);
    for (const char* cwd : {"repo", "repo/docs", "repo/docs/deep", "."}) {
        std::string name = std::string(cwd) == "." ? "repo/docs/deep/a.txt"
                                                   : fs::relative(dir / "repo/docs/deep/a.txt", dir / cwd).string();
        PipeResult r = lextron({"--report", "--guesses", "0", name}, cwd);
        EXPECT_EQ(r.status, 1) << cwd;
        EXPECT_EQ(r.out, name + ":1:26: teh\n") << cwd;
    }
    // A subdirectory's own file governs the files below it, and only its own words count.
    write("repo/docs/lextron.toml", "words = [\"teh\"]\n");
    PipeResult r = lextron({"--report", "--guesses", "0", "docs/deep/a.txt"});
    EXPECT_EQ(r.out, "docs/deep/a.txt:1:1: Zorblax\ndocs/deep/a.txt:1:13: qzxfrob\n");
}

TEST_F(Config, ConfigNamesTheFileForEveryFileAndNoConfigTakesNone) {
    write("repo/lextron.toml", "words = [\"zorblax\", \"qzxfrob\"]\n");
    write("settings.toml", "words = [\"teh\", \"qzxfrob\"]\n");
    write("repo/a.txt", prose);
    PipeResult named = lextron({"--report", "--guesses", "0", "--config", "../settings.toml", "a.txt"});
    EXPECT_EQ(named.out, "a.txt:1:1: Zorblax\n");
    PipeResult none = lextron({"--report", "--guesses", "0", "--no-config", "a.txt"});
    EXPECT_EQ(none.out, "a.txt:1:1: Zorblax\na.txt:1:13: qzxfrob\na.txt:1:26: teh\n");
    PipeResult missing = lextron({"--report", "--config", "nowhere.toml", "a.txt"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "lextron: nowhere.toml: cannot be read: No such file or directory\n");
}

TEST_F(Config, WordFilesAndWordsFilesAreListsOneWordALine) {
    write("repo/words/project.txt", "# the project's words\n\nzorblax\n  qzxfrob  \r\n");
    write("repo/lextron.toml", "word-files = [\"words/project.txt\"]\n");
    write("repo/docs/a.txt", prose);
    write("extra.txt", "teh\n");
    write("more.txt", "team\n");
    EXPECT_EQ(lextron({"--report", "--guesses", "0", "docs/a.txt"}).out, "docs/a.txt:1:26: teh\n");
    PipeResult both = lextron({"--report", "--words-file", "../extra.txt", "--words-file=../more.txt", "docs/a.txt"});
    EXPECT_EQ(both.status, 0);
    EXPECT_EQ(both.out, "");
    // The lists are only read: nothing is written beside them.
    EXPECT_EQ(scratch.read("repo/words/project.txt"), "# the project's words\n\nzorblax\n  qzxfrob  \r\n");
    EXPECT_FALSE(scratch.exists("extra.dic") || scratch.exists("extra.asc"));
    write("bad.txt", "fine\nx86 words\n");
    PipeResult bad = lextron({"--report", "--words-file", "../bad.txt", "docs/a.txt"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err, "lextron: ../bad.txt:2: \"x86 words\" is no word: \"8\" is no letter or apostrophe (a list "
                       "holds one word a line)\n");
    PipeResult absent = lextron({"--list", "--words-file", "../none.txt", "docs/a.txt"});
    EXPECT_EQ(absent.status, 2);
    EXPECT_EQ(absent.err, "lextron: the list of words ../none.txt cannot be read: No such file or directory\n");
}

// Include and exclude name paths from the file's directory, in walks and
// for files named on their own; the command line's patterns narrow the
// walks as before.
TEST_F(Config, IncludeAndExcludeNamePathsFromTheFilesDirectory) {
    write("repo/lextron.toml", "exclude = [\"build\", \"docs/old/**\"]\n");
    write("repo/build/out.txt", "qzxgenerated\n");
    write("repo/docs/old/x.txt", "qzxold\n");
    write("repo/docs/new.txt", "qzxnew\n");
    write("repo/notes.md", "qzxnotes\n");
    PipeResult all = lextron({"--report", "--guesses", "0", "."});
    EXPECT_EQ(all.out, "./docs/new.txt:1:1: qzxnew\n./notes.md:1:1: qzxnotes\n");
    PipeResult from_docs = lextron({"--report", "--guesses", "0", "."}, "repo/docs");
    EXPECT_EQ(from_docs.out, "./new.txt:1:1: qzxnew\n");
    PipeResult named = lextron({"--report", "--guesses", "0", "build/out.txt", "notes.md"});
    EXPECT_EQ(named.out, "notes.md:1:1: qzxnotes\n");
    PipeResult narrowed = lextron({"--report", "--guesses", "0", "--exclude", "*.md", "."});
    EXPECT_EQ(narrowed.out, "./docs/new.txt:1:1: qzxnew\n");
    write("repo/lextron.toml", "include = [\"docs\"]\n");
    EXPECT_EQ(lextron({"--report", "--guesses", "0", "."}).out,
              "./docs/new.txt:1:1: qzxnew\n./docs/old/x.txt:1:1: qzxold\n");
    EXPECT_EQ(lextron({"--report", "--guesses", "0", "--no-config", "build"}).out, "build/out.txt:1:1: qzxgenerated\n");
}

// Text that a pattern matches is no words, and every place after it is
// where the document has it: lines, byte columns and UTF-16 columns.
TEST_F(Config, IgnorePatternsSkipWhatTheyMatchAndKeepEveryPlace) {
    write("repo/lextron.toml", "ignore = ['\\{\\{[^}]*\\}\\}', '(?s)<!-- skip -->.*?<!-- end -->']\n");
    write("repo/a.txt", "caf\xc3\xa9 {{teh \xc3\xa9t\xc3\xa9}} wrold\n<!-- skip -->\nteh\n<!-- end --> teh\n");
    PipeResult text = lextron({"--report", "--guesses", "0", "a.txt"});
    EXPECT_EQ(text.out, "a.txt:1:21: wrold\na.txt:4:14: teh\n");
    PipeResult github = lextron({"--report", "--format", "github", "--guesses", "0", "a.txt"});
    EXPECT_EQ(github.out, "::warning file=a.txt,line=1,col=18,endColumn=23::Unknown word \"wrold\"\n"
                          "::warning file=a.txt,line=4,col=14,endColumn=17::Unknown word \"teh\"\n");
    EXPECT_EQ(lextron({"--list", "a.txt"}).out, "teh\nwrold\n");
    EXPECT_EQ(lextron({"--list", "-"}, "repo", "{{zorbl}} qzxfrob\n").out, "qzxfrob\n");
    // A pattern that runs away names itself and the file.
    write("repo/lextron.toml", "ignore = ['(a+)+$']\n");
    write("repo/b.txt", std::string(60, 'a') + "b\n");
    PipeResult away = lextron({"--report", "b.txt"});
    EXPECT_EQ(away.status, 2);
    EXPECT_NE(away.err.find("lextron: b.txt: the ignore pattern (a+)+$ cannot be matched here"), std::string::npos)
        << away.err;
}

// A long document is read in stretches on several threads, each from a
// place of its own; the blanks are the same for every reader.
TEST_F(Config, ALongDocumentsStretchesMeetTheSameBlanks) {
    write("repo/lextron.toml", "ignore = ['\\[\\[[a-z ]*\\]\\]']\n");
    std::string text, expected;
    for (int line = 1; line <= 60000; ++line) {
        text += line % 7 == 0 ? "some [[qzxhid den]] words qzxseen here\n" : "plain words on a line of prose\n";
        if (line % 7 == 0) expected += "long.txt:" + std::to_string(line) + ":27: qzxseen\n";
    }
    write("repo/long.txt", text);
    PipeResult r = lextron({"--report", "--guesses", "0", "long.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(lextron({"--list", "long.txt"}).out, "qzxseen\n");
}

TEST_F(Config, FilesTablesSetTheRulesOfTheFilesTheyName) {
    write("repo/lextron.toml", "[[files]]\nmatch = \"*.notes\"\nmarkdown = true\n\n"
                               "[[files]]\nmatch = \"raw/**\"\nevery-word = true\n");
    const std::string markdown_text = "Use `qzxcode` and qzxprose.\n";
    write("repo/a.notes", markdown_text);
    write("repo/a.txt", markdown_text);
    write("repo/raw/deep/b.txt", "See https://qzxsite.org now.\n");
    PipeResult r = lextron({"--report", "--guesses", "0", "a.notes", "a.txt", "raw/deep/b.txt"});
    // Every word of the URL is a word under every-word (https the computing
    // list knows); the others skip it whole.
    EXPECT_EQ(r.out, "a.notes:1:19: qzxprose\na.txt:1:6: qzxcode\na.txt:1:19: qzxprose\n"
                     "raw/deep/b.txt:1:13: qzxsite\n");
}

// A [[files]] language reads the files it names as that language's source
// (code skipped, and a name the code uses not reported in its comments),
// each file by its own rules in one report; --language wins over it.
TEST_F(Config, FilesTablesSetTheLanguageOfTheFilesTheyName) {
    write("repo/lextron.toml", "[[files]]\nmatch = \"*.inc\"\nlanguage = \"c\"\n");
    const std::string source = "zzqv = 1;\n// zzqv is teh count\n";
    write("repo/a.inc", source);
    write("repo/a.txt", source);
    const std::string as_text = ":1:1: zzqv\n%:2:4: zzqv\n%:2:12: teh\n";
    auto lines_of = [&](const std::string& name) {
        std::string lines = name + as_text;
        for (std::size_t at; (at = lines.find('%')) != std::string::npos;) lines.replace(at, 1, name);
        return lines;
    };
    PipeResult r = lextron({"--report", "--guesses", "0", "a.inc", "a.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "a.inc:2:12: teh\n" + lines_of("a.txt"));
    EXPECT_EQ(lextron({"--list", "a.inc"}).out, "teh\n");
    EXPECT_EQ(lextron({"--list", "a.txt"}).out, "teh\nzzqv\n");
    EXPECT_EQ(lextron({"--report", "--guesses", "0", "--language", "plaintext", "a.inc"}).out, lines_of("a.inc"));
    EXPECT_EQ(lextron({"--report", "--guesses", "0", "--no-config", "a.inc"}).out, lines_of("a.inc"));
}

TEST_F(Config, GuessesAndMarkdownFromTheFileTheCommandLineWinning) {
    write("repo/lextron.toml", "guesses = 0\nmarkdown = true\n");
    write("repo/a.txt", "Teh `qzxcode`.\n");
    EXPECT_EQ(lextron({"--report", "a.txt"}).out, "a.txt:1:1: Teh\n");
    EXPECT_EQ(lextron({"--report", "--guesses", "1", "a.txt"}).out, "a.txt:1:1: Teh -> The\n");
    EXPECT_EQ(lextron({"--report", "--every-word", "a.txt"}).out, "a.txt:1:1: Teh\na.txt:1:6: qzxcode\n");
}

// Files of two projects are each checked with their own words, in one report.
TEST_F(Config, FilesOfSeveralProjectsEachTheirOwnWords) {
    fs::create_directories(dir / "other/.git");
    write("repo/lextron.toml", "words = [\"qzxone\"]\n");
    write("other/lextron.toml", "words = [\"qzxtwo\"]\n");
    write("repo/a.txt", "qzxone qzxtwo\n");
    write("other/b.txt", "qzxone qzxtwo\n");
    write("repo/c.txt", "qzxtwo again\n");
    PipeResult r = lextron({"--report", "--guesses", "0", "repo/a.txt", "other/b.txt", "repo/c.txt"}, ".");
    EXPECT_EQ(r.out, "repo/a.txt:1:8: qzxtwo\nother/b.txt:1:1: qzxone\nrepo/c.txt:1:1: qzxtwo\n");
    EXPECT_EQ(r.err, "3 unrecognized words, 2 distinct, in 3 files\n");
}

TEST_F(Config, ThePipeModeTakesItsCurrentDirectorysFile) {
    write("repo/lextron.toml", "words = [\"qzxfrob\"]\nignore = ['<[a-z]+>']\n");
    PipeResult r = lextron({"-a"}, "repo/docs", "^qzxfrob <qzxtag> wrold\n");
    EXPECT_EQ(r.status, 0);
    ASSERT_NE(r.out.find('\n'), std::string::npos);
    std::string answers = r.out.substr(r.out.find('\n') + 1);
    EXPECT_EQ(answers.substr(0, 4), "*\n& ") << answers;
    EXPECT_EQ(answers.find("qzxtag"), std::string::npos) << answers;
    EXPECT_NE(answers.find("& wrold "), std::string::npos) << answers;
    EXPECT_EQ(lextron({"-l"}, "repo", "qzxfrob <qzxtag> wrold\n").out, "wrold\n");
}

// The file's personal dictionaries are named from its directory and used
// by the forms without a screen; one that is no LEXTRON dictionary is
// refused in each of them, the pipe mode too.
TEST_F(Config, DictionariesOfTheFileAreUsedAndMustBeSound) {
    write("repo/dicts/project.asc", "qzxfrob\nzorblax\n");
    convert_asc_to_dic((dir / "repo/dicts/project.asc").string(), (dir / "repo/dicts/project.dic").string());
    write("repo/lextron.toml", "dictionaries = [\"dicts/project\"]\n");
    write("repo/docs/a.txt", prose);
    EXPECT_EQ(lextron({"--report", "--guesses", "0", "a.txt"}, "repo/docs").out, "a.txt:1:26: teh\n");
    EXPECT_EQ(lextron({"--list", "a.txt"}, "repo/docs").out, "teh\n");
    EXPECT_EQ(lextron({"-l"}, "repo/docs", prose).out, "teh\n");
    write("repo/dicts/project.dic", "not a dictionary at all\n");
    for (std::vector<std::string> args :
         {std::vector<std::string>{"--report", "a.txt"}, std::vector<std::string>{"--list", "a.txt"},
          std::vector<std::string>{"-a"}}) {
        PipeResult r = lextron(args, "repo/docs");
        EXPECT_EQ(r.status, 2) << args[0];
        EXPECT_NE(r.err.find("project.dic"), std::string::npos) << args[0] << ": " << r.err;
    }
}

// The same bad file refused by every form, before anything is read or drawn.
TEST_F(Config, ABadFileIsRefusedInEveryFormWithStatus2) {
    write("repo/lextron.toml", "words = [\"ok\"]\n\nbogus-key = 3\n");
    write("repo/a.txt", prose);
    const std::string message =
        "lextron: " + fs::canonical(dir).string() +
        "/repo/lextron.toml:3: bogus-key: no such setting (the settings are words, word-files, dictionaries, lang, "
        "word-lists, include, exclude, ignore, markdown, every-word, guesses and [[files]])\n";
    for (std::vector<std::string> args :
         {std::vector<std::string>{"--report", "a.txt"}, std::vector<std::string>{"--report", "."},
          std::vector<std::string>{"--list", "a.txt"}, std::vector<std::string>{"-a"}, std::vector<std::string>{"-l"},
          std::vector<std::string>{"a.txt"}}) {
        PipeResult r = lextron(args);
        EXPECT_EQ(r.status, 2) << args[0];
        EXPECT_EQ(r.out, "") << args[0];
        EXPECT_EQ(r.err, message) << args[0];
    }
    EXPECT_EQ(lextron({"--report", "--no-config", "a.txt"}).status, 1);
}

TEST_F(Config, CountGivesTheSummaryAloneAndNoExitCodeKeepsFailuresFailures) {
    write("repo/a.txt", "Teh wrold and teh end.\n");
    PipeResult count = lextron({"--report", "--count", "a.txt"});
    EXPECT_EQ(count.status, 1);
    EXPECT_EQ(count.out, "3 unrecognized words, 2 distinct, in 1 file\n");
    EXPECT_EQ(count.err, "");
    PipeResult json = lextron({"--report", "--count", "--format", "json", "a.txt"});
    EXPECT_EQ(json.out, "{\"type\":\"summary\",\"unrecognized\":3,\"distinct\":2,\"files\":1,\"binary_files\":0}\n");
    PipeResult list = lextron({"--list", "--count", "a.txt"});
    EXPECT_EQ(list.out, "2\n");
    EXPECT_EQ(list.status, 1);
    EXPECT_EQ(lextron({"--report", "--no-exit-code", "a.txt"}).status, 0);
    EXPECT_EQ(lextron({"--list", "--no-exit-code", "a.txt"}).status, 0);
    EXPECT_EQ(lextron({"--report", "--no-exit-code", "a.txt", "missing.txt"}).status, 2);
    EXPECT_EQ(lextron({"--list", "--no-exit-code", "missing.txt"}).status, 2);
}

TEST_F(Config, JsonIsAnObjectALineAndASummaryLast) {
    write("repo/a \"quoted\".txt", "Hello wrold, teh end.\n");
    PipeResult r = lextron({"--report", "--format", "json", "a \"quoted\".txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "{\"type\":\"word\",\"file\":\"a \\\"quoted\\\".txt\",\"line\":1,\"column\":7,\"end_line\":1,"
                     "\"end_column\":12,\"word\":\"wrold\",\"guesses\":[\"world\"]}\n"
                     "{\"type\":\"word\",\"file\":\"a \\\"quoted\\\".txt\",\"line\":1,\"column\":14,\"end_line\":1,"
                     "\"end_column\":17,\"word\":\"teh\",\"guesses\":[\"the\"]}\n"
                     "{\"type\":\"summary\",\"unrecognized\":2,\"distinct\":2,\"files\":1,\"binary_files\":0}\n");
    PipeResult list = lextron({"--list", "--format", "json", "a \"quoted\".txt"});
    EXPECT_EQ(list.out, "{\"type\":\"word\",\"word\":\"teh\"}\n{\"type\":\"word\",\"word\":\"wrold\"}\n"
                        "{\"type\":\"summary\",\"unrecognized\":2}\n");
}

} // namespace
