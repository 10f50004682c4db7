// lextron --list and --report as scripts and CI run them: the real program
// with pipes and no terminal, its statuses, its output and what it leaves
// (nothing) beside the documents.
#include "dict/english_variants.hpp"
#include "dict/personal_format.hpp"
#include "dict/personal_words.hpp"
#include "pipe_run.hpp"
#include "pty_terminal.hpp"
#include "support/scratch_directory.hpp"
#include "support/variant_spellings.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <spawn.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>

namespace {

class Batch : public ::testing::Test {
  protected:
    ScratchDirectory scratch{"batch"};
    // Another name for scratch.path, not a copy. scratch is declared first, so it is already
    // constructed when this is bound to it.
    const std::filesystem::path& dir = scratch.path;

    void write(const std::string& name, const std::string& bytes) { scratch.write(name, bytes); }
    std::string read(const std::string& name) { return scratch.read(name); }
    // A personal dictionary of these words, one a line, as name.asc and name.dic.
    void write_dictionary(const std::string& name, const std::string& words) {
        write(name + ".asc", words);
        convert_asc_to_dic((dir / (name + ".asc")).string(), (dir / (name + ".dic")).string());
    }
    std::set<std::string> names() {
        std::set<std::string> all;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) all.insert(entry.path().filename());
        return all;
    }
    PipeResult lextron(std::vector<std::string> args, const std::string& input = {}) {
        args.insert(args.begin(), LEXTRON_BINARY);
        options.cwd = dir;
        options.input = input;
        // The user's dictionary directory and locale must not reach the runs.
        options.unset = {"LEXTRON", "LC_ALL", "LC_MESSAGES", "LANG"};
        return pipe_run(args, options);
    }
    PipeOptions options;
};

const std::string all_known = "The cat sat on the mat.\n";
// Three places but two distinct words: Teh and teh fold to the same key. A list of it has two
// lines, and a summary would count three words.
const std::string with_unknowns = "Teh cat sat on a zorbly mat; teh end.\n";

TEST_F(Batch, ListPrintsTheDistinctUnrecognizedWordsWithStatus1) {
    write("doc.txt", with_unknowns);
    PipeResult r = lextron({"--list", "doc.txt"});
    EXPECT_EQ(r.status, 1);
    // The words are printed folded to lower case, one line for both spellings of teh.
    EXPECT_EQ(r.out, "teh\nzorbly\n");
    EXPECT_EQ(r.err, "");
}

// Real documents: URLs, addresses, paths, glued tokens and Markdown's code
// are no words, in the list and in the report alike; --every-word reads
// every run of letters as before; --markdown reads any document as Markdown.
const std::string noisy = "See https://zorbly.org/teh, bob@zorbly.org and /usr/share/zorbly;\n"
                          "utf8 x86_64 0xdeadbeef ``Teh'' com\u2010\nmand zorbly_x teh.\n";
// zorbly stands in a fenced block, in a code span and in a link's address, which Markdown reading
// passes over; teh stands in the heading and in the link's text, which it reads.
const std::string markdown_doc = "# Teh\n\n```\nzorbly\n```\n\nUse `zorbly` and [teh](https://zorbly.org) <b>ok</b>.\n";

TEST_F(Batch, ListAndReportSkipWhatIsNoWord) {
    write("noisy.txt", noisy);
    PipeResult list = lextron({"--list", "noisy.txt"});
    EXPECT_EQ(list.status, 1);
    EXPECT_EQ(list.out, "teh\n");
    PipeResult report = lextron({"--report", "noisy.txt"});
    EXPECT_EQ(report.status, 1);
    EXPECT_EQ(report.out, "noisy.txt:2:26: Teh -> The\nnoisy.txt:3:15: teh -> the\n");
}

// The lists that come by default (computing's knows https, usr and utf)
// are left out with the skip rules; a list named still comes.
TEST_F(Batch, EveryWordReadsEveryRunOfLettersAsBefore) {
    write("noisy.txt", noisy);
    for (std::vector<std::string> args :
         {std::vector<std::string>{"--every-word", "--list", "noisy.txt"},
          std::vector<std::string>{"--every-word", "--words", "none", "--list", "noisy.txt"},
          std::vector<std::string>{"--list", "--every-word", "--words=none", "noisy.txt"}}) {
        PipeResult r = lextron(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "https\nmand\nteh\nteh'\nusr\nutf\nxdeadbeef\nzorbly\n");
    }
    PipeResult named = lextron({"--every-word", "--words", "computing", "--list", "noisy.txt"});
    EXPECT_EQ(named.out, "mand\nteh\nteh'\nxdeadbeef\nzorbly\n");
}

TEST_F(Batch, MarkdownByTheNameOrAsked) {
    write("readme.md", markdown_doc);
    write("readme.txt", markdown_doc);
    EXPECT_EQ(lextron({"--list", "readme.md"}).out, "teh\n");
    // The same bytes under a .txt name are plain text, so the zorbly between the backquotes
    // counts, while the address is still passed over.
    EXPECT_EQ(lextron({"--list", "readme.txt"}).out, "teh\nzorbly\n");
    EXPECT_EQ(lextron({"--list", "--markdown", "readme.txt"}).out, "teh\n");
    // Standard input has no extension to go by, so the option is the way to have it read as
    // Markdown.
    EXPECT_EQ(lextron({"--list", "--markdown", "-"}, markdown_doc).out, "teh\n");
    PipeResult report = lextron({"--report", "readme.md", "--markdown", "readme.txt"});
    EXPECT_EQ(report.out, "readme.md:1:3: Teh -> The\nreadme.md:7:19: teh -> the\n"
                          "readme.txt:1:3: Teh -> The\nreadme.txt:7:19: teh -> the\n");
}

// A program is read by the code rules of its language, chosen by its name,
// its "#!" line or --language: only its comments and strings are checked,
// and a word that its code uses as a name is no misspelling.
const std::string program = "# Teh zorbly tool.\nimport zorbly\ndef wrap(tabsize):\n"
                            "    \"\"\"Retrun the tabsize.\"\"\"\n    return zorbly.fn(tabsize, 'teh end')\n";

TEST_F(Batch, AProgramsCommentsAndStringsAreChecked) {
    write("tool.py", program);
    write("tool", "#!/usr/bin/env python3\n" + program);
    write("tool.txt", program);
    EXPECT_EQ(lextron({"--list", "tool.py"}).out, "retrun\nteh\n");
    EXPECT_EQ(lextron({"--list", "tool"}).out, "retrun\nteh\n");
    EXPECT_EQ(lextron({"--list", "tool.txt"}).out, "fn\nretrun\ntabsize\nteh\nzorbly\n");
    EXPECT_EQ(lextron({"--list", "--language", "python", "-"}, program).out, "retrun\nteh\n");
    EXPECT_EQ(lextron({"--list", "--language", "plaintext", "tool.py"}).out, "fn\nretrun\ntabsize\nteh\nzorbly\n");
    PipeResult report = lextron({"--report", "tool.py"});
    EXPECT_EQ(report.status, 1);
    EXPECT_EQ(report.out, "tool.py:1:3: Teh -> The\ntool.py:4:8: Retrun -> Return\ntool.py:5:32: teh -> the\n");
}

// In a report of several files, a word one file's code uses as a name is
// passed by in that file, and reported in a file whose texts alone have it
// (without the languages' lists, which know tabsize).
TEST_F(Batch, AReportPassesByTheNamesOfEachFilesOwnCode) {
    write("a.py", program);
    write("b.txt", "The zorbly tabsize.\n");
    PipeResult r = lextron({"--report", "--words", "none", "--guesses", "0", "a.py", "b.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "a.py:1:3: Teh\na.py:4:8: Retrun\na.py:5:32: teh\nb.txt:1:5: zorbly\nb.txt:1:12: tabsize\n");
    EXPECT_EQ(r.err, "5 unrecognized words, 4 distinct, in 2 files\n");
}

TEST_F(Batch, AnUnknownLanguageIsStatus2) {
    write("tool.py", program);
    PipeResult r = lextron({"--list", "--language", "klingon", "tool.py"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("unknown language klingon"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST_F(Batch, ListOfAKnownOrWordlessDocumentIsEmptyWithStatus0) {
    write("known.txt", all_known);
    // An apostrophe may stand inside a word, so two of them alone check that a run without a
    // letter does not become one.
    write("wordless.txt", "123 -- ''\n");
    for (const char* name : {"known.txt", "wordless.txt"}) {
        PipeResult r = lextron({"--list", name});
        EXPECT_EQ(r.status, 0) << name;
        EXPECT_EQ(r.out, "") << name;
        EXPECT_EQ(r.err, "") << name;
    }
}

TEST_F(Batch, ListReadsStandardInput) {
    PipeResult r = lextron({"--list", "-"}, with_unknowns);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "teh\nzorbly\n");
}

TEST_F(Batch, ADashDashEndsTheOptions) {
    // A document whose name looks like an option; without the -- before it, it would be taken for
    // one.
    write("--x.txt", with_unknowns);
    EXPECT_EQ(lextron({"--list", "--", "--x.txt"}).out, "teh\nzorbly\n");
    PipeResult r = lextron({"--report", "--", "--x.txt"});
    EXPECT_EQ(r.status, 1);
    // The first 14 characters are enough to show that the file was opened and is reported under
    // its own name.
    EXPECT_EQ(r.out.substr(0, 14), "--x.txt:1:1: T");
}

// The dictionary argument is taken as the interactive command line takes it:
// the extension .dic, and the LEXTRON directory before the name itself.
TEST_F(Batch, ThePersonalDictionaryKnowsItsWords) {
    write("doc.txt", with_unknowns);
    write_dictionary("words", "zorbly\n");
    // Three spellings of one dictionary: .dic is taken as it is, added where there is no
    // extension, and put in place of .asc.
    for (const char* named : {"words.dic", "words", "words.asc"}) {
        PipeResult r = lextron({"--list", "doc.txt", named});
        EXPECT_EQ(r.status, 1) << named;
        EXPECT_EQ(r.out, "teh\n") << named;
    }
    std::filesystem::create_directory(dir / "home");
    write_dictionary("home/words", "teh\n");
    // Run through pipe_run and not lextron(). The unset list still holds LEXTRON from the runs
    // above, so this test relies on env having the last word over it.
    options.env = {"LEXTRON=" + (dir / "home").string()};
    std::vector<std::string> args = {LEXTRON_BINARY, "--list", "doc.txt", "words"};
    options.cwd = dir;
    PipeResult r = pipe_run(args, options);
    // The two dictionaries know different words, so the output tells which was read: words.dic
    // beside the document would have left "teh", the one in home leaves "zorbly".
    EXPECT_EQ(r.out, "zorbly\n") << "the LEXTRON directory's words.dic comes first";
}

struct WrongCase {
    const char* name;
    std::vector<std::string> args;
    const char* message; // what standard error must hold
};

// Takes the fixture from Batch and the parameter from WithParamInterface, because TestWithParam
// would bring in a second ::testing::Test base.
class WrongCommandLine : public Batch, public ::testing::WithParamInterface<WrongCase> {};

TEST_P(WrongCommandLine, EndsWithStatus2AndALineThatSaysWhy) {
    write("doc.txt", with_unknowns);
    PipeResult r = lextron(GetParam().args);
    EXPECT_EQ(r.status, 2);
    // Nothing may reach standard output, so that a script reading the list cannot take an error
    // for a word.
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    // The first line end must also be the last character. With nothing on standard error this
    // comparison would hold as well, since npos equals 0 - 1 in std::size_t; the check for the
    // message just above rules that out.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
}

const WrongCase wrong_cases[] = {
    {"list_without_a_document", {"--list"}, "--list needs a document"},
    {"list_with_three_names", {"--list", "doc.txt", "a.dic", "b.dic"}, "at most one dictionary"},
    {"list_with_an_unknown_option", {"--list", "--fast", "doc.txt"}, "unknown option --fast"},
    {"report_without_files", {"--report"}, "--report needs at least one file"},
    {"report_dictionary_without_a_name", {"--report", "doc.txt", "--dictionary"}, "--dictionary needs"},
    {"report_with_an_unknown_option", {"--report", "--colour", "doc.txt"}, "unknown option --colour"},
    {"list_of_a_missing_document", {"--list", "missing.txt"}, "missing.txt: cannot be read: No such file"},
    {"list_of_a_directory", {"--list", "."}, ".: cannot be read: it is a directory"},
    {"list_with_a_missing_dictionary", {"--list", "doc.txt", "nowhere"}, "nowhere.dic cannot be opened"},
    {"report_with_a_missing_dictionary", {"--report", "--dictionary", "nowhere", "doc.txt"}, "nowhere.dic"},
    {"list_of_no_variant",
     {"--list", "--lang", "xx_YY", "doc.txt"},
     "no English variant is named xx_YY; the variants are en_US (american, en, english), en_GB (british,"},
    {"report_of_no_variant", {"--report", "doc.txt", "--lang=en_NZ"}, "no English variant is named en_NZ;"},
    {"report_of_no_word_list",
     {"--report", "--words", "klingon", "doc.txt"},
     "no word list is named klingon; --words takes none or one of computing, c-cpp (c, cpp, c++),"},
    {"make_dictionary_for_a_variant",
     {"--make-dictionary", "proj", "--lang", "en_GB"},
     "--lang cannot be used with --make-dictionary"},
};

INSTANTIATE_TEST_SUITE_P(Cases, WrongCommandLine, ::testing::ValuesIn(wrong_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// An option the program does not know, in the interactive form, is the usage
// text on standard error and status 255, with no terminal needed: never a
// document's name.
class UnknownOption : public Batch, public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(UnknownOption, GivesTheUsageWithoutATerminal) {
    write("doc.txt", with_unknowns);
    std::vector<std::string> args = GetParam();
    PipeResult r = lextron(args);
    // The interactive form's own status for wrong usage; the batch modes answer a wrong command
    // line with 2.
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, "");
    // The option comes first in some cases and after the document in others; the message must name
    // the option either way.
    std::string option = args[0] == "doc.txt" ? args[1] : args[0];
    // rfind with a start of 0 can match at the very beginning and nowhere else, so this asks that
    // the text starts with the line.
    EXPECT_EQ(r.err.rfind("lextron: unknown option " + option + "\n", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("Usage:   lextron infile [dictionary]"), std::string::npos) << r.err;
    // These runs have pipes and no terminal. No mention of one shows that the options are judged
    // before a terminal is asked for.
    EXPECT_EQ(r.err.find("terminal"), std::string::npos) << r.err;
    // Neither the option nor the document has led to a new file.
    EXPECT_EQ(names(), std::set<std::string>{"doc.txt"});
}

INSTANTIATE_TEST_SUITE_P(Cases, UnknownOption,
                         ::testing::Values(std::vector<std::string>{"-V"}, std::vector<std::string>{"-x", "doc.txt"},
                                           std::vector<std::string>{"doc.txt", "-d"},
                                           std::vector<std::string>{"--bogus"}),
                         [](const auto& info) {
                             // GoogleTest accepts letters, digits and underscores in a name, so
                             // other characters become underscores: {"-x", "doc.txt"} is named
                             // "_xdoc_txt". The cast is needed because std::isalnum is undefined
                             // for negative values other than EOF. The arguments run together
                             // without a mark between them, so new cases must still come out with
                             // names that differ.
                             std::string name;
                             for (const std::string& arg : info.param)
                                 for (char c : arg) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// A variant or a word list that is none, in the interactive form, is
// refused as an unknown option is, before any screen, naming the ones known.
TEST_F(Batch, AnUnknownVariantOrListInTheInteractiveFormGivesTheUsage) {
    write("doc.txt", with_unknowns);
    for (const auto& [args, line] :
         {std::pair<std::vector<std::string>, std::string>{{"--lang", "xx_YY", "doc.txt"},
                                                           "lextron: no English variant is named xx_YY; the variants "
                                                           "are en_US"},
          std::pair<std::vector<std::string>, std::string>{{"doc.txt", "--words", "klingon"},
                                                           "lextron: no word list is named klingon"}}) {
        PipeResult r = lextron(args);
        EXPECT_EQ(r.status, 255);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind(line, 0), 0u) << r.err;
        EXPECT_NE(r.err.find("Usage:   lextron infile [dictionary]"), std::string::npos) << r.err;
        EXPECT_EQ(names(), std::set<std::string>{"doc.txt"});
    }
}

// Each variant's master dictionary is the one --lang names: it knows its own
// spellings of the words that tell the variants apart, and lists the others.
TEST_F(Batch, EachVariantListsTheOthersSpellings) {
    std::string text;
    for (const Spelling& s : telling_spellings) text += std::string(s.word) + " ";
    write("doc.txt", text + "\n");
    std::span<const EnglishVariant> variants = english_variants();
    for (std::size_t v = 0; v < variants.size(); ++v) {
        std::set<std::string> unknown;
        for (const Spelling& s : telling_spellings)
            if (s.known[v] != 'x') unknown.insert(s.word);
        std::string want;
        for (const std::string& word : unknown) want += word + "\n";
        PipeResult r = lextron({"--list", "--lang", std::string(variants[v].name), "doc.txt"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, want) << variants[v].name;
    }
}

// Without --lang the locale's variant is read (LC_ALL, then LC_MESSAGES,
// then LANG), and a locale that names none leaves master.dic.
TEST_F(Batch, TheLocaleChoosesTheVariantWhenLangDoesNot) {
    write("doc.txt", "The colour of the centre; colr.\n");
    struct LocaleCase {
        std::vector<std::string> env;
        std::vector<std::string> args;
        const char* out;
    };
    // centre is likely meant as written, and gets no guess.
    const std::string american = "doc.txt:1:5: colour -> color\ndoc.txt:1:19: centre\ndoc.txt:1:27: colr -> color\n";
    const LocaleCase cases[] = {
        {{"LANG=en_GB.UTF-8"}, {}, "doc.txt:1:27: colr -> colour\n"},
        {{"LANG=en_US.UTF-8", "LC_MESSAGES=en_AU.UTF-8"}, {}, "doc.txt:1:27: colr -> colour\n"},
        {{"LANG=en_GB.UTF-8", "LC_ALL=C"}, {}, american.c_str()},
        {{"LANG=en_GB.UTF-8"}, {"--lang", "en_US"}, american.c_str()},
        {{"LANG=de_DE.UTF-8"}, {}, american.c_str()},
        {{}, {}, american.c_str()},
    };
    for (const LocaleCase& c : cases) {
        options.env = c.env;
        std::vector<std::string> args = {"--report"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back("doc.txt");
        PipeResult r = lextron(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, c.out) << (c.env.empty() ? "no locale" : c.env.back());
    }
}

// The bundled word lists are merged with the master in the list and the
// report, computing's by default; --words adds one, --words none leaves the
// default one out, --every-word leaves the default one out and takes one
// named; a misspelling stays
// unknown and a list's word is a guess.
TEST_F(Batch, TheWordListsAreMergedWithTheMaster) {
    write("doc.txt", "Write to stderr through the symlink, then isinstance; stdrr.\n");
    struct ListCase {
        std::vector<std::string> options;
        const char* out;
    };
    const ListCase cases[] = {
        {{}, "isinstance\nstdrr\n"},
        {{"--every-word"}, "isinstance\nstderr\nstdrr\nsymlink\n"},
        {{"--every-word", "--words", "computing"}, "isinstance\nstdrr\n"},
        {{"--words", "none"}, "isinstance\nstderr\nstdrr\nsymlink\n"},
        {{"--words", "python"}, "stdrr\n"},
        {{"--words=none", "--words", "python"}, "stdrr\n"},
        {{"--words=none", "--words", "css"}, "isinstance\nstderr\nstdrr\nsymlink\n"},
        {{"--lang", "en_GB"}, "isinstance\nstdrr\n"},
    };
    for (const ListCase& c : cases) {
        std::vector<std::string> args = {"--list"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back("doc.txt");
        PipeResult r = lextron(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, c.out) << (c.options.empty() ? "the defaults" : c.options[0]);
    }
    PipeResult report = lextron({"--report", "doc.txt"});
    EXPECT_EQ(report.out, "doc.txt:1:43: isinstance -> is instance\ndoc.txt:1:55: stdrr -> stderr\n");
    EXPECT_EQ(names(), std::set<std::string>{"doc.txt"}) << "no list is written";
}

// A program brings the words of its language into the check: isinstance is
// known in a Python program's comment, in every form that reads it, and in
// a report the other files' comments take it too; a text file alone does
// not, and --words none leaves the language's words out with the others.
TEST_F(Batch, AProgramBringsTheWordsOfItsLanguage) {
    write("tool.py", "# Call isinstance on the stdrr object.\nx = 1\n");
    write("notes.txt", "Use isinstance here.\n");
    EXPECT_EQ(lextron({"--list", "tool.py"}).out, "stdrr\n");
    EXPECT_EQ(lextron({"--list", "--language", "python", "-"}, "# isinstance and stdrr\n").out, "stdrr\n");
    EXPECT_EQ(lextron({"--list", "notes.txt"}).out, "isinstance\n");
    EXPECT_EQ(lextron({"--list", "--words", "none", "tool.py"}).out, "isinstance\nstdrr\n");
    PipeResult r = lextron({"--report", "--guesses", "0", "tool.py", "notes.txt"});
    EXPECT_EQ(r.out, "tool.py:1:26: stdrr\n");
    PipeResult alone = lextron({"--report", "--guesses", "0", "notes.txt"});
    EXPECT_EQ(alone.out, "notes.txt:1:5: isinstance\n");
}

// A master.dic that the program's index does not describe is refused, as the
// interactive run refuses it, instead of answering wrongly.
// The report reads its document twice: standard input is spooled to a file
// of its own in the temporary directory (one without a name, gone with the
// run), not held in memory, however long it is; where the directory cannot
// take it, the report says so.
TEST_F(Batch, StandardInputForTheReportIsSpooledToTheTemporaryDirectory) {
    std::filesystem::create_directory(dir / "spool");
    // Grows in lines of 35 bytes until it reaches 48 << 20 = 50331648 bytes, far more than a pipe
    // holds at once, so the program has to take its input in many pieces.
    std::string long_input;
    while (long_input.size() < 48u << 20) long_input += "the cat sat on the mat and teh dog\n";
    options.env = {"TMPDIR=" + (dir / "spool").string()};
    PipeResult r = lextron({"--report", "-"}, long_input);
    EXPECT_EQ(r.status, 1) << r.err;
    // The first line of the report, 19 characters with its line end; each line of the input gives
    // one like it, so the rest is not compared.
    EXPECT_EQ(r.out.substr(0, 19), "-:1:28: teh -> the\n");
    EXPECT_TRUE(std::filesystem::is_empty(dir / "spool")) << "nothing is left behind";
    // Shows that TMPDIR is really used: an empty spool directory after the first run would look
    // the same had nothing ever been put there. The four bytes of this input need the directory as
    // much as the long one did.
    options.env = {"TMPDIR=" + (dir / "missing").string()};
    r = lextron({"--report", "-"}, "teh\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("standard input cannot be read"), std::string::npos) << r.err;
}

TEST_F(Batch, ADamagedMasterDictionaryIsStatus2) {
    write("doc.txt", with_unknowns);
    std::filesystem::create_directory(dir / "home");
    // Read as count bytes and letters, this starts well, with "a", "ab" and "abc", and breaks at
    // the first blank; a check of the opening bytes alone would let it pass.
    write("home/master.dic", "0a1b2c not a dictionary");
    options.env = {"LEXTRON=" + (dir / "home").string()};
    // Both modes must refuse it. pipe_run is called directly because lextron() would ask for
    // LEXTRON to be removed.
    for (std::vector<std::string> args : {std::vector<std::string>{"--list", "doc.txt"}, {"--report", "doc.txt"}}) {
        args.insert(args.begin(), LEXTRON_BINARY);
        options.cwd = dir;
        PipeResult r = pipe_run(args, options);
        EXPECT_EQ(r.status, 2) << args[1];
        EXPECT_NE(r.err.find("home/master.dic is not a sound master dictionary: at byte "), std::string::npos) << r.err;
        // The dictionary is judged before anything is printed, so no part of an answer comes out.
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(Batch, NothingIsWrittenBesideTheDocuments) {
    write("doc.txt", with_unknowns);
    write("known.txt", all_known);
    // Taken after both documents are written, so the comparison at the end sees what the runs add
    // or remove.
    std::set<std::string> before = names();
    // The results are dropped on purpose: both runs find unknown words, and this test is about the
    // files they leave.
    lextron({"--list", "doc.txt"});
    lextron({"--report", "doc.txt", "known.txt"});
    EXPECT_EQ(names(), before);
}

// Every form that prints to standard output: when the output is lost (a
// full disk), the run says so and fails, so that a script never takes a
// lost answer for a good one. --make-dictionary prints nothing there; the
// usage text goes to standard error and fails anyway.
struct LostOutputCase {
    const char* name;
    std::string args;  // for the shell
    std::string input; // standard input
    int status;
    friend void PrintTo(const LostOutputCase& c, std::ostream* os) { *os << c.name; }
};

class LostOutput : public Batch, public ::testing::WithParamInterface<LostOutputCase> {};

TEST_P(LostOutput, FailsTheRun) {
    write("doc.txt", with_unknowns);
    write("known.txt", all_known);
    write("digits.txt", "123 456\n");
    write("words.txt", "zorbly\n");
    options.cwd = dir;
    options.unset = {"LEXTRON"};
    options.input = GetParam().input;
    std::string command = std::string("exec '") + LEXTRON_BINARY + "' " + GetParam().args + " >/dev/full";
    PipeResult r = pipe_run({"/bin/sh", "-c", command}, options);
    EXPECT_EQ(r.status, GetParam().status) << r.err;
    bool said =
        r.err.find("lextron: standard output cannot be written: No space left on device\n") != std::string::npos;
    EXPECT_EQ(said, GetParam().status == 2) << r.err;
}

const LostOutputCase lost_output_cases[] = {
    {"list", "--list doc.txt", "", 2},
    {"report", "--report doc.txt", "", 2},
    {"version", "--version", "", 2},
    {"help", "--help", "", 2},
    {"h", "-h", "", 2},
    {"pipe_banner", "-vv", "", 2},
    {"pipe", "-a", "teh\n", 2},
    {"pipe_list", "-l", "teh\n", 2},
    {"all_clear_closing_text", "known.txt", "", 2},
    {"closing_text_of_a_document_without_words", "digits.txt", "", 2},
    {"make_dictionary", "--make-dictionary mine words.txt", "", 0},
    {"usage", "'?'", "", 255},
};

INSTANTIATE_TEST_SUITE_P(Cases, LostOutput, ::testing::ValuesIn(lost_output_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each document checked interactively, its list written with L, and the
// same document listed by --list: the bytes are the same.
struct SameListCase {
    const char* name;
    std::string text;
    std::string dictionary_words; // "" for no personal dictionary
};

class ListIsTheUnrFile : public Batch, public ::testing::WithParamInterface<SameListCase> {};

// The interactive run goes first, on a pseudo-terminal, and writes doc.unr; the batch run follows
// on the same document with the same dictionary name, and its standard output is compared with
// that file.
TEST_P(ListIsTheUnrFile, ByteForByte) {
    const SameListCase& c = GetParam();
    write("doc.txt", c.text);
    std::vector<std::string> args = {LEXTRON_BINARY, "doc.txt"};
    if (!c.dictionary_words.empty()) {
        write_dictionary("mine", c.dictionary_words);
        args.push_back("mine");
    }
    PtyRun run;
    PtyOptions pty_options;
    pty_options.cwd = dir;
    pty_options.unset = {"LEXTRON"};
    pty_start(run, args, pty_options);
    // The key is sent once the question is on the screen, so that it answers the question. ASSERT,
    // because after a wait that failed there is no list to read.
    ASSERT_TRUE(pty_wait_for_text(run, "Which action would you prefer?")) << pty_screen_text(run);
    pty_send(run, "L");
    ASSERT_TRUE(pty_wait_exit(run));
    ASSERT_EQ(run.status, 0);
    std::string unr = read("doc.unr");
    // Two empty outputs would agree and prove nothing, so each case needs at least one unknown
    // word.
    ASSERT_FALSE(unr.empty());
    // Removed before the second run, so that the batch run has no list of the first one beside its
    // document.
    std::filesystem::remove(dir / "doc.unr");

    std::vector<std::string> list_args = {"--list", "doc.txt"};
    if (!c.dictionary_words.empty()) list_args.push_back("mine");
    PipeResult r = lextron(list_args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, unr);
}

// The texts hold what the two ways of reading could treat differently: CR LF ends, a word joined
// across a line, possessives, apostrophes at the ends and inside, digits within a token, and a
// 0x1A byte with more text after it. The expected list is not written here; it is whatever the
// interactive run writes.
const SameListCase same_list_cases[] = {
    {"the_sample_letter", "Dear Sam,\r\n\r\nTeh cat sat on a mat. I hope this leter finds you.\r\n", ""},
    {"joins_possessives_and_apostrophes",
     "A zorb-\nbly day: Qwerp's hat, 'tis o'clock; rock'n'roll, ''zzyq'' dogs' abc123def \x1a after ctrl-z xqxq\n", ""},
    {"with_a_personal_dictionary", "Teh zorbly cat and a florp sat on a mat.\n", "florp\nzorbly\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ListIsTheUnrFile, ::testing::ValuesIn(same_list_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Report mode: every occurrence where it starts, in document order.
struct ReportCase {
    const char* name;
    // The document as it stands on the disk, line ends included.
    std::string text;
    std::string report;
};

class ReportPositions : public Batch, public ::testing::WithParamInterface<ReportCase> {};

// The whole output is compared, so an extra line fails a case as much as a missing one, and the
// order of the lines counts.
TEST_P(ReportPositions, LineColumnWordAndGuess) {
    write("doc.txt", GetParam().text);
    PipeResult r = lextron({"--report", "doc.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, GetParam().report);
}

// Columns count bytes from 1: in "a\rteh" the CR is byte 2 and the word starts at 3. A joined word
// is placed where its first half starts and printed without the hyphen, and the line count goes on
// rightly after the join, as teh at 3:1 shows. "Teh's" is printed without its possessive, and a
// quoted word starts after its quote, at 13 and not 12. A word with no guess has no arrow.
const ReportCase report_cases[] = {
    {"lf_lines", "The cat.\nA qzxzorbly dog\n  and teh end.\n", "doc.txt:2:3: qzxzorbly\ndoc.txt:3:7: teh -> the\n"},
    {"cr_lf_lines", "The cat.\r\nA qzxzorbly dog\r\n  and teh end.\r\n",
     "doc.txt:2:3: qzxzorbly\ndoc.txt:3:7: teh -> the\n"},
    {"a_lone_cr_is_a_byte_of_the_line", "a\rteh", "doc.txt:1:3: teh -> the\n"},
    {"every_occurrence", "teh, teh\nTeh\n",
     "doc.txt:1:1: teh -> the\ndoc.txt:1:6: teh -> the\ndoc.txt:2:1: Teh -> The\n"},
    {"joined_across_an_lf", "a good qzxzor-\nbly day\n", "doc.txt:1:8: qzxzorbly\n"},
    {"joined_across_a_cr_lf", "a good qzxzor-\r\nbly day\r\nteh\r\n",
     "doc.txt:1:8: qzxzorbly\ndoc.txt:3:1: teh -> the\n"},
    {"possessive_and_apostrophes", "Teh's cat, 'qzxzorbly' one\n",
     "doc.txt:1:1: Teh -> The\ndoc.txt:1:13: qzxzorbly\n"},
    {"the_text_ends_at_ctrl_z", "qzxzorbly\x1a teh\n", "doc.txt:1:1: qzxzorbly\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReportPositions, ::testing::ValuesIn(report_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The report's guesses are the ranked suggester's: the best first, as many
// as --guesses asks, each in the case of the word as written.
struct GuessCase {
    const char* name;
    std::vector<std::string> options;
    std::string text;
    std::string out;
};

class ReportGuesses : public Batch, public ::testing::WithParamInterface<GuessCase> {};

TEST_P(ReportGuesses, AreTheLikeliestWordsInTheCaseWritten) {
    write("doc.txt", GetParam().text);
    std::vector<std::string> args = {"--report"};
    // The case's options go between --report and the document; an empty list gives the default
    // run, which offers one guess.
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    args.push_back("doc.txt");
    PipeResult r = lextron(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, GetParam().out);
}

const GuessCase guess_cases[] = {
    {"the_best_one",
     {},
     "Teh TEH teh leter\n",
     "doc.txt:1:1: Teh -> The\ndoc.txt:1:5: TEH -> THE\ndoc.txt:1:9: teh -> the\ndoc.txt:1:13: leter -> letter\n"},
    {"up_to_the_count_asked",
     {"--guesses", "3"},
     "teh TEH\n",
     "doc.txt:1:1: teh -> the, teeth, thee\ndoc.txt:1:5: TEH -> THE, TEETH, THEE\n"},
    {"fewer_when_fewer_are_near",
     {"--guesses=10"},
     "definately\n",
     "doc.txt:1:1: definately -> definitely, defiantly, delicately, definitive\n"},
    {"none_asked", {"--guesses", "0"}, "teh qzxzorbly\n", "doc.txt:1:1: teh\ndoc.txt:1:5: qzxzorbly\n"},
    {"two_words_run_together", {}, "Aboutthe\n", "doc.txt:1:1: Aboutthe -> About the\n"},
    // A guess is shown only when it is likely the word meant: names and
    // terms that no guess fixes get none, real misspellings keep theirs
    // (without the words of computing, which know POSIX, GPL, systemd and
    // APIs).
    {"names_and_terms_get_none",
     {"--guesses", "3", "--words", "none"},
     "Thanks to Kalnischkies, Tardieu, Durigan and Amdahl; POSIX, GPL, systemd, APIs.\n",
     "doc.txt:1:11: Kalnischkies\ndoc.txt:1:25: Tardieu\ndoc.txt:1:34: Durigan\ndoc.txt:1:46: Amdahl\n"
     "doc.txt:1:54: POSIX\ndoc.txt:1:61: GPL\ndoc.txt:1:66: systemd\ndoc.txt:1:75: APIs\n"},
    {"misspellings_keep_theirs",
     {},
     "Recieve the adress of the goverment and the enviroment.\n",
     "doc.txt:1:1: Recieve -> Receive\ndoc.txt:1:13: adress -> address\ndoc.txt:1:27: goverment -> government\n"
     "doc.txt:1:45: enviroment -> environment\n"},
    // Judged once for the word, shown where its writing makes it likely: a
    // capital marks a name.
    {"each_place_as_written", {}, "durigan Durigan\n", "doc.txt:1:1: durigan -> dragon\ndoc.txt:1:9: Durigan\n"},
    // Ranked in each place by the words beside it, across blanks and a line
    // end: 'later time' is written often, 'letter time' never.
    {"the_words_around_rank_each_place",
     {"--guesses", "2"},
     "I hope this leter finds you.\nWe can meet at a leter\n  time.\n",
     "doc.txt:1:13: leter -> letter, later\ndoc.txt:2:18: leter -> later, letter\n"},
    {"punctuation_parts_the_words_around",
     {"--guesses", "2"},
     "at a, leter. time\n",
     "doc.txt:1:7: leter -> letter, later\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReportGuesses, ::testing::ValuesIn(guess_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A personal dictionary's words are guesses as master.dic's are, and a word
// that both hold is offered once (without the word lists, whose lex would
// make "lex torn" a guess).
TEST_F(Batch, ThePersonalDictionarysWordsAreGuessed) {
    write("doc.txt", "lextorn teh\n");
    write_dictionary("mine", "lextron\nthe\n");
    PipeResult r = lextron({"--report", "--dictionary", "mine", "--guesses", "3", "--words", "none", "doc.txt"});
    EXPECT_EQ(r.out, "doc.txt:1:1: lextorn -> lextron, lectern, leghorn\ndoc.txt:1:9: teh -> the, teeth, thee\n");
}

// master.dic's index is mapped from the file the build makes from it when
// one beside it was made from exactly that master.dic; any other is passed
// over without a word, and the index made at the start guesses the same.
TEST_F(Batch, AnIndexBesideMasterDicIsUsedOnlyWhenMadeFromIt) {
    // The order matters: time the runs with no index file, make one from this same master.dic,
    // time again, and then put unfit files in its place. The first run's output is what the others
    // are measured against.
    std::filesystem::create_directory(dir / "home");
    // Another master.dic: the shipped one without its last entry, whose
    // prefix byte is the last byte below the letters.
    std::ifstream in(std::string(LEXTRON_TEST_DATA_DIR) + "/master.dic", std::ios::binary);
    std::string master((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Walks back to the last count byte. With "0cat3ch" it stops at last = 5, just past the '3',
    // and substr(0, last - 1) keeps "0cat". Entries depend on the words before them and not on
    // those after, so what is left still decodes.
    std::size_t last = master.size();
    while (last > 0 && !(master[last - 1] >= '0' && master[last - 1] < 'a')) --last;
    // Stops the test when the shipped file could not be read, which would leave last at 0, or when
    // nothing would remain in front of the cut.
    ASSERT_GT(last, 2u);
    write("home/master.dic", master.substr(0, last - 1));
    write("doc.txt", "Teh recieve leter wich adn aboutthe definately zorbly\n");
    options.env = {"LEXTRON=" + (dir / "home").string()};
    options.cwd = dir;
    // Takes options by reference, so it runs with LEXTRON and the directory set above; the files
    // in home are what changes between calls.
    auto report = [&] { return pipe_run({LEXTRON_BINARY, "--report", "--guesses", "5", "doc.txt"}, options); };
    // The best of three, because a busy machine can make a run slower but not faster than it is.
    // The result of the last run is left in r.
    auto fastest = [&](PipeResult& r) {
        double best = 1e9;
        for (int run = 0; run < 3; ++run) {
            auto start = std::chrono::steady_clock::now();
            r = report();
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        return best;
    };
    PipeResult made_at_start;
    // Has to come before the tool runs: there is no index file in home yet, so the program makes
    // its own.
    double without = fastest(made_at_start);
    EXPECT_EQ(made_at_start.status, 1) << made_at_start.err;
    // An exact match, so a note about the index that is not there would fail it.
    EXPECT_EQ(made_at_start.err, "8 unrecognized words, 8 distinct, in 1 file\n");
    // Given the shortened master.dic, the word frequencies and the file to write. The index is
    // thus made from exactly the dictionary that the next runs load.
    PipeResult tool = pipe_run({LEXTRON_SUGGEST_INDEX_TOOL, (dir / "home/master.dic").string(),
                                std::string(LEXTRON_TEST_DATA_DIR) + "/word-frequencies.dat",
                                (dir / "home/suggest-index.dat").string()},
                               options);
    ASSERT_EQ(tool.status, 0) << tool.err;
    PipeResult mapped;
    double with = fastest(mapped);
    EXPECT_EQ(mapped.out, made_at_start.out);
    EXPECT_EQ(mapped.err, made_at_start.err);
    // The output is meant to be the same with and without the file, so time is the one sign that
    // it was used. Half leaves room for noise.
    EXPECT_LT(with, without / 2) << "the index beside master.dic is mapped, not made";
    std::string index = read("home/suggest-index.dat");
    // The index of the shipped master.dic, and ones cut short or changed.
    std::ifstream shipped(std::string(LEXTRON_BUILD_DIR) + "/data/suggest-index.dat", std::ios::binary);
    // Four files that must be passed over: a well-formed index made from another master.dic, the
    // right one without its last byte, its first third, and a place that the next two lines fill.
    std::string others[] = {std::string((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>()),
                            index.substr(0, index.size() - 1), index.substr(0, index.size() / 3), "x"};
    others[3] = index;
    // One bit changed at offset 40 and the length kept, so comparing sizes cannot be enough to
    // reject it.
    others[3][40] = static_cast<char>(others[3][40] ^ 1);
    for (const std::string& other : others) {
        write("home/suggest-index.dat", other);
        PipeResult r = report();
        EXPECT_EQ(r.out, made_at_start.out);
        // Passing over an unfit file leaves no trace on standard error either: it must match the
        // run that had no file at all.
        EXPECT_EQ(r.err, made_at_start.err);
    }
}

TEST_F(Batch, ReportCoversSeveralFilesInOrderWithASummary) {
    write("b.txt", "qzxzorbly teh\n");
    write("a.txt", "The cat.\nteh\n");
    write("known.txt", all_known);
    // The names are not in alphabetical order, so a program that sorted them would fail the next
    // check.
    PipeResult r = lextron({"--report", "b.txt", "known.txt", "a.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "b.txt:1:1: qzxzorbly\nb.txt:1:11: teh -> the\na.txt:2:1: teh -> the\n");
    // teh is in two files and counts once among the distinct words; known.txt adds no line but is
    // one of the 3 files.
    EXPECT_EQ(r.err, "3 unrecognized words, 2 distinct, in 3 files\n");
}

TEST_F(Batch, ReportOfKnownWordsIsStatus0) {
    write("known.txt", all_known);
    PipeResult r = lextron({"--report", "known.txt"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    // The summary comes even when there is nothing to report, and says "file" for one.
    EXPECT_EQ(r.err, "0 unrecognized words, 0 distinct, in 1 file\n");
}

TEST_F(Batch, AnUnreadableFileIsNamedAndTheOthersAreStillReported) {
    write("a.txt", "teh\n");
    PipeResult r = lextron({"--report", "missing.txt", "a.txt"});
    // A file that cannot be read outweighs the unknown word in the other, which alone would give
    // 1.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "a.txt:1:1: teh -> the\n");
    // The missing file is left out of the count of files, and the summary still follows the error.
    EXPECT_EQ(r.err, "lextron: missing.txt: cannot be read: No such file or directory\n"
                     "1 unrecognized word, 1 distinct, in 1 file\n");
}

TEST_F(Batch, ReportWithADictionaryAndStandardInput) {
    write_dictionary("words", "zorbly\n");
    PipeResult r = lextron({"--report", "--dictionary", "words.dic", "-"}, "zorbly teh\n");
    EXPECT_EQ(r.status, 1);
    // Standard input is reported under the name given for it, a dash. zorbly, known from
    // words.dic, fills columns 1 to 6 and gives no line.
    EXPECT_EQ(r.out, "-:1:8: teh -> the\n");
    r = lextron({"--report", "--dictionary=words", "-"}, "zorbly\n");
    EXPECT_EQ(r.status, 0);
}

// A binary file (a .gz, an image) named to any form, or given on standard
// input, is refused by the walk's own test: its bytes are no words. A NUL
// only after the first 4096 bytes is read as text, as the walk reads it.
struct BinaryCase {
    const char* name;
    std::string bytes;
    bool binary;
    friend void PrintTo(const BinaryCase& c, std::ostream* os) { *os << c.name; }
};

class BinaryDocument : public Batch, public ::testing::WithParamInterface<BinaryCase> {};

const std::string binary_refused = " is a binary file (a NUL byte in its first 4096 bytes); it is not checked\n";

TEST_P(BinaryDocument, IsRefusedByListAndReport) {
    const BinaryCase& c = GetParam();
    write("doc.bin", c.bytes);
    for (const char* form : {"--list", "--report"}) {
        for (const char* name : {"doc.bin", "-"}) {
            PipeResult r = lextron({form, name}, c.bytes);
            std::string what = std::string(form) + " " + name;
            if (!c.binary) {
                EXPECT_EQ(r.status, 1) << what << r.err;
                EXPECT_NE(r.out.find("teh"), std::string::npos) << what;
                continue;
            }
            EXPECT_EQ(r.status, 2) << what;
            EXPECT_EQ(r.out, "") << what;
            std::string said = "lextron: " + std::string(name[0] == '-' ? "standard input" : name) + binary_refused;
            if (form == std::string("--report")) said += "0 unrecognized words, 0 distinct, in 0 files\n";
            EXPECT_EQ(r.err, said) << what;
        }
    }
    EXPECT_EQ(read("doc.bin"), c.bytes);
}

// The interactive form refuses it before any screen, as it refuses a work
// file it cannot have, so no terminal is needed to hear why.
TEST_P(BinaryDocument, IsRefusedByTheInteractiveForm) {
    const BinaryCase& c = GetParam();
    write("doc.bin", c.bytes);
    PipeResult r = lextron({"doc.bin"});
    EXPECT_EQ(r.status, 255);
    if (c.binary)
        EXPECT_EQ(r.err, "Unable to open the input file doc.bin\n"
                         "It is a binary file (a NUL byte in its first 4096 bytes), so it is not checked.\n");
    else
        EXPECT_EQ(r.err, "lextron: this program needs a terminal\n");
    EXPECT_EQ(names(), std::set<std::string>{"doc.bin"});
    EXPECT_EQ(read("doc.bin"), c.bytes);
}

using namespace std::string_literals;

const BinaryCase binary_cases[] = {
    {"gzip", "\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03SbO teh\n"s, true},
    {"png", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR teh\n"s, true},
    {"utf16", "\xff\xfet\0e\0h\0\n\0"s, true},
    {"nul_after_a_ctrl_z", "teh\n\x1a\0"s, true},
    {"nul_at_the_last_byte_tested", "teh" + std::string(4092, '\n') + '\0', true},
    {"nul_just_after_the_bytes_tested", "teh" + std::string(4093, '\n') + '\0', false},
    {"latin1", "caf\xe9 teh\n", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, BinaryDocument, ::testing::ValuesIn(binary_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A file name cannot drive the terminal that shows the report.
TEST_F(Batch, ControlBytesInANameAreShownAsEscapes) {
    // ESC [ 2 J clears a terminal's screen. The file really has the ESC byte in its name, and the
    // report must show it as the four characters \x1b.
    write("a\x1b[2Jb.txt", "teh\n");
    PipeResult r = lextron({"--report", "a\x1b[2Jb.txt", "no\nne.txt"});
    EXPECT_EQ(r.out, "a\\x1b[2Jb.txt:1:1: teh -> the\n");
    // A raw line end in the name would break the message in two, so it is written as \x0a.
    EXPECT_NE(r.err.find("lextron: no\\x0ane.txt: cannot be read"), std::string::npos) << r.err;
}

// Nor can it turn the terminal's line around: the controls of bidirectional
// text are shown as escapes too, in the report's lines and on standard error.
TEST_F(Batch, BidirectionalControlsInANameAreShownAsEscapes) {
    write("x\u202Etxt.exe", "teh\n");
    PipeResult r = lextron({"--report", "x\u202Etxt.exe", "y\u2067gpj.txt"});
    EXPECT_EQ(r.out, "x\\xe2\\x80\\xaetxt.exe:1:1: teh -> the\n");
    EXPECT_NE(r.err.find("lextron: y\\xe2\\x81\\xa7gpj.txt: cannot be read"), std::string::npos) << r.err;
    PipeResult list = lextron({"--list", "\u202Dz\u202C.txt"});
    EXPECT_EQ(list.err, "lextron: \\xe2\\x80\\xadz\\xe2\\x80\\xac.txt: cannot be read: No such file or directory\n");
}

// --make-dictionary: a plain list of words, one a line, made into the pair
// that --dictionary then reads.
class MakeDictionary : public Batch {
  protected:
    // The dictionary's words as its .asc lists them.
    std::string words_of(const std::string& name) { return read(name + ".asc"); }
    // Plans failures for the runs that follow, by way of options.env, which lextron() leaves as it
    // is; so this has to be called before the run that is to fail. LD_PRELOAD makes the dynamic
    // linker load the shim ahead of the program's other libraries.
    void plan_faults(const std::vector<std::string>& faults) {
        options.env.push_back(std::string("LD_PRELOAD=") + LEXTRON_FAULT_SHIM);
        // AddressSanitizer stops a program when its runtime is not first among the libraries,
        // which a preloaded shim brings about, so that check is turned off. Options already set
        // are kept in front, joined by a colon: "a=1" becomes "a=1:verify_asan_link_order=0".
        // Unset or empty, there is no colon.
        const char* asan = std::getenv("ASAN_OPTIONS");
        options.env.push_back(std::string("ASAN_OPTIONS=") + (asan && *asan ? std::string(asan) + ":" : "") +
                              "verify_asan_link_order=0");
        for (const std::string& fault : faults) options.env.push_back(fault);
    }
};

TEST_F(MakeDictionary, WritesThePairFromAFileOrStandardInput) {
    write("words.txt", "tmux\nAdduser\n# tools\n\nGzip\ntmux\n");
    PipeResult r = lextron({"--make-dictionary", "proj", "words.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Six lines but three words: the comment and the blank line are passed over, and the second
    // tmux is a repeat.
    EXPECT_EQ(r.err, "proj.dic: 3 new words, 3 in all\n");
    // Folded to lower case and in ascending order, not in the order of the list.
    EXPECT_EQ(words_of("proj"), "adduser\ngzip\ntmux\n");
    EXPECT_EQ(read_personal_pair((dir / "proj.dic").string()).state, PairState::lextron);
    for (std::vector<std::string> args : {std::vector<std::string>{"--make-dictionary", "mine", "-"},
                                          std::vector<std::string>{"--make-dictionary", "mine"}}) {
        // Both files go before each round. Otherwise the second would merge into the first one's
        // pair, and a run that wrote nothing would still find zorbly there.
        std::filesystem::remove(dir / "mine.dic");
        std::filesystem::remove(dir / "mine.asc");
        r = lextron(args, "zorbly\n");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(words_of("mine"), "zorbly\n");
    }
    write("doc.txt", with_unknowns + "tmux gzip adduser\n");
    r = lextron({"--list", "doc.txt", "proj"});
    // The three words of proj are gone from the list and the two it does not hold are still in it,
    // so the pair is really in use.
    EXPECT_EQ(r.out, "teh\nzorbly\n");
}

// Each word of the list is the key that the scanner makes of the same text
// in a document, so that the dictionary knows every place where it stands.
TEST_F(MakeDictionary, AWordOfTheListIsKnownWhereverTheSameTextStands) {
    // Capitals, accented letters, a sharp s, typographic apostrophes, quotes at one end and
    // possessives: the spellings where the key differs from the text, and where list and scanner
    // could part.
    const std::vector<std::string> written = {
        "Zorbly", "QWERPY",  "Qw\xC3\xA9rp\xC3\xA9", "Stra\xC3\x9Fzorb", "zorb\xE2\x80\x99n\xE2\x80\x99roll", "'zzyq",
        "xqxq'",  "Flimp's", "Vorbl\xE2\x80\x99s",   "o'zorbly",
    };
    std::string doc, list;
    for (const std::string& word : written) {
        // The same spelling goes into the document and into the list, where it has a line to
        // itself. In the document a known word goes before it and a comma after, so that the
        // scanner finds it in running text.
        doc += "the " + word + ", ";
        list += word + "\n";
    }
    write("doc.txt", doc + "\n");
    PipeResult before = lextron({"--list", "doc.txt"});
    ASSERT_EQ(before.status, 1);
    // One line for each spelling, so none is known beforehand and no two fold to one key;
    // otherwise the empty list at the end could come about without the dictionary.
    EXPECT_EQ(std::count(before.out.begin(), before.out.end(), '\n'), static_cast<long>(written.size()));
    write("list.txt", list);
    ASSERT_EQ(lextron({"--make-dictionary", "zorbs", "list.txt"}).status, 0);
    PipeResult after = lextron({"--list", "doc.txt", "zorbs"});
    EXPECT_EQ(after.status, 0);
    EXPECT_EQ(after.out, "");
    // The dictionary's words are, byte for byte, what the scanner listed as unknown: the same keys
    // in the same order.
    EXPECT_EQ(words_of("zorbs"), before.out);
}

TEST_F(MakeDictionary, MergesWithTheDictionaryThatIsThere) {
    write_dictionary("proj", "bash\ntmux\n");
    PipeResult r = lextron({"--make-dictionary", "proj.dic", "-"}, "zsh\ntmux\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // tmux is there already, so of the two words given one is new: 2 + 1 = 3.
    EXPECT_EQ(r.err, "proj.dic: 1 new word, 3 in all\n");
    EXPECT_EQ(words_of("proj"), "bash\ntmux\nzsh\n");
    // No temporary file may stay behind once the pair is replaced.
    EXPECT_EQ(names(), (std::set<std::string>{"proj.asc", "proj.dic"}));
}

// The pair written is the one that --dictionary NAME reads: the LEXTRON
// directory's when it has one of that name, else the name as given.
TEST_F(MakeDictionary, WritesThePairThatDictionaryReads) {
    std::filesystem::create_directory(dir / "home");
    write_dictionary("home/proj", "bash\n");
    // Run through pipe_run, since lextron() would ask for LEXTRON to be removed.
    options.env = {"LEXTRON=" + (dir / "home").string(), "LEXTRON_TEST=1"};
    std::vector<std::string> args = {LEXTRON_BINARY, "--make-dictionary", "proj", "-"};
    options.cwd = dir;
    options.input = "zsh\n";
    PipeResult r = pipe_run(args, options);
    EXPECT_EQ(r.status, 0) << r.err;
    // Merged into the pair in home, whose bash is kept.
    EXPECT_EQ(read("home/proj.asc"), "bash\nzsh\n");
    // A second pair beside the document directory would be one that --dictionary proj passes over
    // in favour of home's.
    EXPECT_FALSE(scratch.exists("proj.dic"));
    // home has no dictionary of this name, so the pair goes where the name as given points. The
    // choice is made by name, not once for the whole directory.
    args = {LEXTRON_BINARY, "--make-dictionary", "mine", "-"};
    r = pipe_run(args, options);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read("mine.asc"), "zsh\n");
    EXPECT_FALSE(scratch.exists("home/mine.dic"));
}

TEST_F(MakeDictionary, ALineThatIsNoWordIsNamedAndNothingIsWritten) {
    write_dictionary("proj", "bash\n");
    std::string dic = read("proj.dic");
    write("words.txt", "good\n# fine\nwell-known\nNew York\nutf8\n''\n" + std::string(80, 'z') + "\nzsh\n");
    // One dictionary is there and one is not: the refusal must neither change the first nor create
    // the second.
    for (const char* name : {"proj", "fresh"}) {
        PipeResult r = lextron({"--make-dictionary", name, "words.txt"});
        EXPECT_EQ(r.status, 2) << name;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err,
                  "lextron: words.txt:3: \"well-known\" is no dictionary word: \"-\" is no letter or apostrophe\n"
                  "lextron: words.txt:4: \"New York\" is no dictionary word: it is more than one word\n"
                  "lextron: words.txt:5: \"utf8\" is no dictionary word: \"8\" is no letter or apostrophe\n"
                  "lextron: words.txt:6: \"''\" is no dictionary word: it has no letter\n"
                  "lextron: words.txt:7: \"" +
                      std::string(80, 'z') +
                      "\" is no dictionary word: it is longer than 79 characters\n"
                      "lextron: " +
                      std::string(name) + ".dic is not written\n");
    }
    EXPECT_EQ(read("proj.dic"), dic);
    EXPECT_EQ(words_of("proj"), "bash\n");
    // No fresh.dic or fresh.asc, and nothing half-written.
    EXPECT_EQ(names(), (std::set<std::string>{"proj.asc", "proj.dic", "words.txt"}));
}

// However long a line that is no word, and however many of them, standard
// error shows at most 80 characters of a line and 20 lines, then a count, in
// memory that does not grow with the line.
// The peak resident memory, in KB, of --make-dictionary of the list in
// list_name, with standard error into err.txt; its status in status.
long make_dictionary_peak(const std::filesystem::path& dir, const std::string& list_name, int& status) {
    std::string program = LEXTRON_BINARY;
    std::vector<std::string> args = {program, "--make-dictionary", "proj", list_name};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string err_path = (dir / "err.txt").string();
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    rusage usage{};
    if (spawned != 0 || wait4(pid, &status, 0, &usage) != pid) return -1;
    status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return usage.ru_maxrss;
}

TEST_F(MakeDictionary, BadLinesAreShownInPartAndCounted) {
    {
        // Written a piece at a time: the peak below counts this process's
        // memory too, which its child had before it became the program.
        std::ofstream out(dir / "words.txt", std::ios::binary);
        out << "good\n-";
        const std::string piece(1 << 20, 'x');
        for (int i = 0; i < 50; ++i) out << piece;
        out << "\n";
        for (int i = 0; i < 30; ++i) out << "bad" << i << "\n";
    }
    write("short.txt", "good\n-x\n");
    int status = -1;
    long plain_kb = make_dictionary_peak(dir, "short.txt", status);
    EXPECT_EQ(status, 2);
    long long_kb = make_dictionary_peak(dir, "words.txt", status);
    EXPECT_EQ(status, 2);
    // Held whole, the line alone would take 50 MB more.
    EXPECT_LT(long_kb, plain_kb + 20 * 1024) << "KB at the peak, against " << plain_kb << ": the long line was held";
    std::istringstream lines(read("err.txt"));
    std::vector<std::string> said;
    for (std::string line; std::getline(lines, line);) said.push_back(line);
    ASSERT_EQ(said.size(), 22u);
    EXPECT_EQ(said[0], "lextron: words.txt:2: \"-" + std::string(79, 'x') +
                           "\"... is no dictionary word: \"-\" is no letter or apostrophe");
    EXPECT_EQ(said[1], "lextron: words.txt:3: \"bad0\" is no dictionary word: \"0\" is no letter or apostrophe");
    EXPECT_EQ(said[19], "lextron: words.txt:21: \"bad18\" is no dictionary word: \"1\" is no letter or apostrophe");
    EXPECT_EQ(said[20], "lextron: words.txt: 11 more lines are no dictionary words");
    EXPECT_EQ(said[21], "lextron: proj.dic is not written");
    EXPECT_EQ(names(), (std::set<std::string>{"err.txt", "short.txt", "words.txt"}));
}

// An absolute name is the pair it names, wherever LEXTRON points.
TEST_F(MakeDictionary, AnAbsoluteNameIsUsedAsItIs) {
    std::filesystem::create_directories(dir / "home");
    std::filesystem::create_directories(dir / "abs");
    options.env = {"LEXTRON=" + (dir / "home").string()};
    options.cwd = dir / "home";
    options.input = "zorbly\n";
    std::string absolute = (dir / "abs" / "words").string();
    PipeResult r = pipe_run({LEXTRON_BINARY, "--make-dictionary", absolute, "-"}, options);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, absolute + ".dic: 1 new word, 1 in all\n");
    EXPECT_EQ(read("abs/words.asc"), "zorbly\n");
    std::vector<std::string> home;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir / "home"))
        home.push_back(entry.path().string());
    EXPECT_TRUE(home.empty()) << home[0];
}

struct RefusedCase {
    const char* name;
    std::vector<std::string> args;
    std::map<std::string, std::string> files; // what stands in the directory before and after
    const char* message;                      // what standard error must hold
};

class MakeDictionaryRefused : public MakeDictionary, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(MakeDictionaryRefused, WritesNothingWithStatus2) {
    const RefusedCase& c = GetParam();
    std::set<std::string> before;
    // The files are written first and compared byte for byte after the run. Where a case has none,
    // the directory must still be empty at the end.
    for (const auto& [name, bytes] : c.files) {
        write(name, bytes);
        before.insert(name);
    }
    // Each case gets a good word on standard input, so those without a list file are refused for
    // the dictionary's name or contents and not for an empty list.
    PipeResult r = lextron(c.args, "zorbly\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(names(), before);
    for (const auto& [name, bytes] : c.files) EXPECT_EQ(read(name), bytes) << name;
}

// Either file of the pair is enough for a refusal: key.asc stands without a key.dic, yet writing
// the pair would replace it. "master" is refused by its name, as there is no such file in the
// directory.
const RefusedCase refused_cases[] = {
    {"a_foreign_dic", {"--make-dictionary", "en"}, {{"en.dic", "2\nhello/S\nworld\n"}}, "en.dic is not a LEXTRON"},
    {"a_plain_list_saved_as_dic",
     {"--make-dictionary", "words"},
     {{"words.dic", "zorbly\nqqqz\n"}},
     "no word is written"},
    {"an_asc_of_someone_elses",
     {"--make-dictionary", "key"},
     {{"key.asc", "-----BEGIN PGP PUBLIC KEY BLOCK-----\n"}},
     "key.asc exists and is not a LEXTRON dictionary"},
    {"the_master_dictionary", {"--make-dictionary", "master"}, {}, "master.dic is the master dictionary"},
    {"a_name_without_a_file", {"--make-dictionary", "sub/"}, {}, "sub/ names no dictionary file"},
    {"a_missing_list", {"--make-dictionary", "proj", "missing.txt"}, {}, "missing.txt: cannot be read: No such file"},
    {"a_directory_as_the_list", {"--make-dictionary", "proj", "."}, {}, ".: cannot be read: it is a directory"},
};

INSTANTIATE_TEST_SUITE_P(Cases, MakeDictionaryRefused, ::testing::ValuesIn(refused_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Status 1 is for a write that failed, where 2 is for a command or a list that is refused. The
// pair must be as it was, in both files, with no temporary file left beside it.
TEST_F(MakeDictionary, AWriteThatFailsIsStatus1AndTheOldPairStays) {
    write_dictionary("proj", "bash\n");
    std::string dic = read("proj.dic");
    plan_faults({"LEXTRON_FAULT_FULL=1:3"});
    PipeResult r = lextron({"--make-dictionary", "proj"}, "zsh\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("proj.asc could not be written; the dictionary is as it was"), std::string::npos) << r.err;
    EXPECT_EQ(read("proj.dic"), dic);
    EXPECT_EQ(words_of("proj"), "bash\n");
    EXPECT_EQ(names(), (std::set<std::string>{"proj.asc", "proj.dic"}));
}

TEST_F(MakeDictionary, TheListIsNeverWrittenOver) {
    write_dictionary("proj", "bash\n");
    std::string asc = read("proj.asc"), dic = read("proj.dic");
    // Without the refusal, the merged words would be written to the very file they are read from.
    PipeResult r = lextron({"--make-dictionary", "proj", "proj.asc"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "lextron: proj.asc is the list of words being read; it is not written over\n");
    options.cwd = dir;
    options.unset = {"LEXTRON"};
    // The shell opens the file here, so the program is given a descriptor and no name. It has to
    // recognize the file itself, as comparing names would not find it.
    std::string command = std::string("exec '") + LEXTRON_BINARY + "' --make-dictionary proj <proj.asc";
    r = pipe_run({"/bin/sh", "-c", command}, options);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("proj.asc is the list of words being read"), std::string::npos) << r.err;
    EXPECT_EQ(read("proj.asc"), asc);
    EXPECT_EQ(read("proj.dic"), dic);
}

// A project's words and a person's words, each in a dictionary of its own.
TEST_F(Batch, SeveralDictionariesEachKnowTheirWords) {
    write("doc.txt", "zorbly qwerp qwzxqwzx teh\n");
    write_dictionary("proj", "zorbly\n");
    write_dictionary("mine", "qwerp\n");
    // Both ways of writing the option in one command; a later dictionary adds to an earlier one
    // instead of replacing it, or zorbly would be reported.
    PipeResult r = lextron({"--report", "--dictionary", "proj", "--dictionary=mine", "doc.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "doc.txt:1:14: qwzxqwzx\ndoc.txt:1:23: teh -> the\n");
    r = lextron({"--report", "--dictionary", "proj", "--dictionary", "nowhere", "doc.txt"});
    EXPECT_EQ(r.status, 2);
    // A missing second dictionary ends the run before the document is reported, as a report
    // without its words would name words that are known.
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("nowhere.dic cannot be opened"), std::string::npos) << r.err;
}

// --report over directories: their files in byte order, depth first, each
// named by the path walked.
class ReportTree : public Batch {
  protected:
    // Each file has a word of its own, differing in the last letter, so a line of the report shows
    // whose contents were read. There is a hidden directory, a hidden file, a binary file, and
    // links to a file and to directories.
    void SetUp() override {
        for (const char* sub : {"tree/sub", "tree/.hid", "tree/build"}) std::filesystem::create_directories(dir / sub);
        write("tree/sub/b.txt", "qxzjqxzp\n");
        write("tree/.hid/c.txt", "qxzjqxzq\n");
        write("tree/.notes", "qxzjqxzh\n");
        // The length is given because the text has a NUL in it: 8 letters, 3 control bytes and a
        // line end make 12.
        write("tree/bin.dat", std::string("qxzjqxzr\0\1\2\n", 12));
        write("tree/a.md", "qxzjqxzs\n");
        write("tree/Z.txt", "qxzjqxzz\n");
        write("tree/build/out.txt", "qxzjqxzo\n");
        // A link's target is read from the directory the link is in, so this means tree/sub/b.txt.
        std::filesystem::create_symlink("sub/b.txt", dir / "tree/link.txt");
        // This link leads back to tree, and the next one to the directory above it. A walk that
        // followed them would go round without end or leave the tree.
        std::filesystem::create_symlink(".", dir / "tree/loop");
        std::filesystem::create_symlink("../..", dir / "tree/sub/up");
    }
    // The file and word of each line of the report.
    std::string places(const PipeResult& r) {
        std::string all;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) {
            std::size_t colon = line.find(':');
            all += line.substr(0, colon) + " " + line.substr(line.rfind(' ') + 1) + ",";
        }
        return all;
    }
};

TEST_F(ReportTree, ChecksTheRegularFilesInByteOrderWithoutHiddenOrBinaryOnes) {
    PipeResult r = lextron({"--report", "tree"});
    EXPECT_EQ(r.status, 1);
    // Byte order puts Z (0x5A) before a (0x61), and build, a directory, takes its place among the
    // files by name. The link to a file is read under the link's own name.
    EXPECT_EQ(r.out, "tree/Z.txt:1:1: qxzjqxzz\ntree/a.md:1:1: qxzjqxzs\ntree/build/out.txt:1:1: qxzjqxzo\n"
                     "tree/link.txt:1:1: qxzjqxzp\ntree/sub/b.txt:1:1: qxzjqxzp\n");
    // link.txt and sub/b.txt have the same text, hence 5 words but 4 distinct. The binary file is
    // mentioned; the hidden ones are passed over in silence.
    EXPECT_EQ(r.err, "5 unrecognized words, 4 distinct, in 5 files (1 binary file left out)\n");
    // A slash after the directory must not be doubled in the paths printed.
    EXPECT_EQ(lextron({"--report", "tree/"}).out.substr(0, 25), "tree/Z.txt:1:1: qxzjqxzz\n");
}

// A hidden file, a directory below a walk's top, standard input: a name on
// the command line is read as it is given, but for a binary file, which is
// refused as the walks leave it out.
TEST_F(ReportTree, NamesOnTheCommandLineAreCheckedAsGiven) {
    write("a.txt", "qxzjqxza\n");
    PipeResult r = lextron({"--report", "a.txt", "tree/sub", "tree/bin.dat", "tree/.notes", "-"}, "qxzjqxzi\n");
    EXPECT_EQ(places(r), "a.txt qxzjqxza,tree/sub/b.txt qxzjqxzp,tree/.notes qxzjqxzh,- qxzjqxzi,");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "lextron: tree/bin.dat is a binary file (a NUL byte in its first 4096 bytes); it is not checked\n"
                     "4 unrecognized words, 4 distinct, in 4 files\n");
    EXPECT_EQ(lextron({"--report", "--include", "*.md", "a.txt"}).out, "a.txt:1:1: qxzjqxza\n")
        << "the patterns narrow the walks only";
}

// A link to nothing in a walk is named and passed by; the status is the
// check's, since no file was left unread.
TEST_F(ReportTree, ALinkToNoFileIsNamedAndTheStatusIsTheChecks) {
    std::filesystem::create_symlink("gone.txt", dir / "tree/sub/old.txt");
    std::filesystem::create_symlink("sub/old.txt", dir / "tree/chain.txt");
    std::filesystem::create_symlink("gone.txt", dir / "tree/build/skipped.txt");
    PipeResult r = lextron({"--report", "--exclude", "build", "tree"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(places(r), "tree/Z.txt qxzjqxzz,tree/a.md qxzjqxzs,tree/link.txt qxzjqxzp,tree/sub/b.txt qxzjqxzp,");
    EXPECT_EQ(r.err, "lextron: tree/chain.txt is a link to no file; it is passed by\n"
                     "lextron: tree/sub/old.txt is a link to no file; it is passed by\n"
                     "4 unrecognized words, 3 distinct, in 4 files (1 binary file left out)\n");
    std::filesystem::create_directory(dir / "known");
    write("known/a.txt", "The cat.\n");
    std::filesystem::create_symlink("gone.txt", dir / "known/b.txt");
    r = lextron({"--report", "known"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "lextron: known/b.txt is a link to no file; it is passed by\n"
                     "0 unrecognized words, 0 distinct, in 1 file\n");
}

// An --include that lets no file in is said, and the report fails, so that
// a mistyped pattern cannot pass a check that checked nothing; the files the
// other names give are still reported.
struct IncludeCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string places;
    std::string said; // standard error before the summary
    friend void PrintTo(const IncludeCase& c, std::ostream* os) { *os << c.name; }
};

class IncludeThatLetsNoFileIn : public ReportTree, public ::testing::WithParamInterface<IncludeCase> {};

TEST_P(IncludeThatLetsNoFileIn, IsSaidAndFailsTheReport) {
    write("a.txt", "qxzjqxza\n");
    std::vector<std::string> args = {"--report"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    PipeResult r = lextron(args);
    EXPECT_EQ(r.status, GetParam().status);
    EXPECT_EQ(places(r), GetParam().places);
    std::string before_summary = r.err.substr(0, r.err.rfind('\n', r.err.size() - 2) + 1);
    EXPECT_EQ(before_summary, GetParam().said) << r.err;
}

const IncludeCase include_cases[] = {
    {"mistyped",
     {"--include", "*.mdd", "tree"},
     2,
     "",
     "lextron: --include *.mdd names no file in the directories walked\n"},
    {"beside_one_that_lets_files_in",
     {"--include", "*.md", "--include=*.txtt", "tree"},
     2,
     "tree/a.md qxzjqxzs,",
     "lextron: --include *.txtt names no file in the directories walked\n"},
    {"whose_files_are_all_excluded",
     {"--include", "sub", "--exclude", "*.txt", "tree"},
     2,
     "",
     "lextron: --include sub names no file in the directories walked\n"},
    {"naming_only_a_hidden_file",
     {"--include", ".notes", "tree"},
     2,
     "",
     "lextron: --include .notes names no file in the directories walked\n"},
    {"with_no_directory_named",
     {"--include", "*.md", "a.txt"},
     2,
     "a.txt qxzjqxza,",
     "lextron: --include *.md names no file: it narrows the walks of directories, and no directory is named\n"},
    // Not a mistake: a file let in by one walk of several, or only binary
    // files, which the summary counts.
    {"in_one_walk_of_several", {"--include", "b.txt", "tree/build", "tree/sub"}, 1, "tree/sub/b.txt qxzjqxzp,", ""},
    {"of_binary_files_only", {"--include", "*.dat", "tree"}, 0, "", ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, IncludeThatLetsNoFileIn, ::testing::ValuesIn(include_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct TreePatternCase {
    const char* name;
    std::vector<std::string> options;
    std::string places;
};

class ReportTreePatterns : public ReportTree, public ::testing::WithParamInterface<TreePatternCase> {};

TEST_P(ReportTreePatterns, NarrowTheWalk) {
    std::vector<std::string> args = {"--report"};
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    args.push_back("tree");
    // An empty list of places would mean that the patterns let nothing through, so each case
    // expects at least one file.
    EXPECT_EQ(places(lextron(args)), GetParam().places);
}

// A pattern without a slash is matched against a name at any depth, and a directory's name stands
// for what is in it. One with a slash is matched against the path below the directory given. An
// exclusion wins over an inclusion: sub/b.txt fits *.txt and is still left out. link.txt, though
// it leads to that same file, stays, because the path walked is what counts.
const TreePatternCase tree_pattern_cases[] = {
    {"include_by_name", {"--include", "*.md"}, "tree/a.md qxzjqxzs,"},
    {"include_by_name_at_any_depth",
     {"--include=*.txt"},
     "tree/Z.txt qxzjqxzz,tree/build/out.txt qxzjqxzo,tree/link.txt qxzjqxzp,"
     "tree/sub/b.txt qxzjqxzp,"},
    {"include_a_directory", {"--include", "sub"}, "tree/sub/b.txt qxzjqxzp,"},
    {"exclude_a_directory",
     {"--exclude", "build", "--exclude", "link.txt"},
     "tree/Z.txt qxzjqxzz,tree/a.md qxzjqxzs,tree/sub/b.txt qxzjqxzp,"},
    {"exclude_by_path",
     {"--exclude", "sub/*.txt", "--include", "*.txt"},
     "tree/Z.txt qxzjqxzz,tree/build/out.txt qxzjqxzo,tree/link.txt qxzjqxzp,"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReportTreePatterns, ::testing::ValuesIn(tree_pattern_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportTree, ATreeWithoutFilesIsStatus0) {
    std::filesystem::create_directory(dir / "empty");
    PipeResult r = lextron({"--report", "empty"});
    // Finding no file in a directory is no error, unlike --report without a name, which ends with
    // 2.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "0 unrecognized words, 0 distinct, in 0 files\n");
}

TEST_F(ReportTree, TheListStillTakesOneDocument) {
    PipeResult r = lextron({"--list", "tree"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "lextron: tree: cannot be read: it is a directory\n");
}

// The README's CI step, run as it is written there, on a project that has a
// word list and a directory of documents.
// The README's CI recipes, run as written in a scratch repository that
// carries the README's own settings file: every step of the GitLab job and
// the GitHub workflow that runs lextron passes on documents of known words
// and the project's words, and the check fails on a misspelling, naming it.
TEST_F(Batch, TheReadmesCiStepsRunAsWritten) {
    std::ifstream readme(std::filesystem::path(LEXTRON_TEST_DATA_DIR) / "../README.md");
    std::string settings, section;
    std::vector<std::string> steps;
    bool in_ci = false;
    for (std::string line; std::getline(readme, line);) {
        // The section "A project's settings, and CI" alone.
        if (section.empty() && line.starts_with("#")) in_ci = line == "### A project's settings, and CI";
        if (!in_ci) continue;
        if (line.starts_with("```")) {
            section = section.empty() ? line.substr(3) : "";
            continue;
        }
        if (section == "toml") settings += line + "\n";
        for (std::string_view lead : {"    - ", "        run: "})
            if (section == "yaml" && line.starts_with(lead) && line.find("build/lextron") != std::string::npos)
                steps.push_back(line.substr(lead.size()));
    }
    ASSERT_NE(settings.find("word-files"), std::string::npos) << "the README shows the settings file";
    ASSERT_GE(steps.size(), 4u) << "the README shows the steps";
    std::filesystem::create_directories(dir / ".git");
    std::filesystem::create_directories(dir / "docs/guide");
    std::filesystem::create_directories(dir / "build");
    std::filesystem::create_symlink(LEXTRON_BINARY, dir / "build/lextron");
    write("lextron.toml", settings);
    write("docs/words.txt", "# the project's words\nzorbly\nQwerp\n");
    write("docs/guide/intro.txt", "The zorbly tool and Qwerp's plan; see {{placeholder}}.\n");
    write("README.md", "Lextron and Zorbly are tools.\n");
    options.env = {"PATH=/usr/bin:/bin"};
    options.cwd = dir;
    options.unset = {"LEXTRON"};
    for (const std::string& step : steps) {
        PipeResult r = pipe_run({"/bin/sh", "-c", step}, options);
        EXPECT_EQ(r.status, 0) << step << ": " << r.err;
        EXPECT_EQ(r.out, "") << step;
    }
    write("docs/guide/intro.txt", "The zorbly tool and teh plan.\n");
    for (const std::string& step : steps) {
        PipeResult r = pipe_run({"/bin/sh", "-c", step}, options);
        if (step.find("--no-exit-code") != std::string::npos) {
            EXPECT_EQ(r.status, 0) << step;
            continue;
        }
        EXPECT_EQ(r.status, 1) << step;
        EXPECT_NE(r.out.find("docs/guide/intro.txt"), std::string::npos) << step << ": " << r.out;
        EXPECT_NE(r.out.find("teh"), std::string::npos) << step << ": " << r.out;
    }
    EXPECT_NE(read("spelling.json").find("\"word\":\"teh\""), std::string::npos);
    EXPECT_NE(read("spelling.sarif").find("\"version\":\"2.1.0\""), std::string::npos);
}

} // namespace
