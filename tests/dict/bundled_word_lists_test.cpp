// The bundled word lists: their table and names, where their files are
// found, the strict reading of a file, and what the committed lists hold
// (and must never hold).
#include "dict/bundled_word_lists.hpp"
#include "dict/english_variants.hpp"
#include "dict/master_dictionary.hpp"

#include "support/scratch_directory.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// A null list becomes "(none)", so a failed lookup can be compared and printed as text like a
// found one, and no test has to dereference a null pointer.
std::string name_of(const BundledWordList* list) { return list ? std::string(list->name) : "(none)"; }

// `given` is what a user might type and `list` is the name of the list it must lead to, or
// "(none)" when the lookup has to fail.
struct NameCase {
    const char* given;
    const char* list;
};

// Upper and lower case are alike and several names may lead to one list, but the match is on the
// whole name: "pyth" is not completed to python, and the blank at the end of "computing " is not
// trimmed.
const NameCase name_cases[] = {
    {"computing", "computing"},
    {"Computing", "computing"},
    {"python", "python"},
    {"PYTHON", "python"},
    {"c-cpp", "c-cpp"},
    {"cpp", "c-cpp"},
    {"C", "c-cpp"},
    {"c++", "c-cpp"},
    {"typescript", "javascript"},
    {"xml", "html"},
    {"bash", "shell"},
    {"C#", "csharp"},
    {"yaml", "yaml"},
    {"none", "(none)"},
    {"", "(none)"},
    {"markdown", "(none)"},
    {"pyth", "(none)"},
    {"computing ", "(none)"},
};

class WordListName : public ::testing::TestWithParam<NameCase> {};

TEST_P(WordListName, StandsForItsList) { EXPECT_EQ(name_of(bundled_list_named(GetParam().given)), GetParam().list); }

INSTANTIATE_TEST_SUITE_P(Cases, WordListName, ::testing::ValuesIn(name_cases));

TEST(BundledWordLists, OnlyComputingIsOnByDefaultAndEveryLanguageHasOneList) {
    std::vector<std::string> by_default;
    std::set<std::string> languages;
    for (const BundledWordList& list : bundled_word_lists()) {
        if (list.by_default) by_default.emplace_back(list.name);
        // emplace().second is false when the language is already in the set, which means an
        // earlier list claimed it too and a lookup by language would be ambiguous.
        for (std::string_view language : list.languages)
            EXPECT_TRUE(languages.emplace(language).second) << language << " has two lists";
    }
    // Comparing the whole vector fails both when computing is missing and when a second list is
    // switched on by default.
    EXPECT_EQ(by_default, std::vector<std::string>{"computing"});
    for (const char* language : {"c",     "cpp",      "csharp", "java",  "javascript", "typescript", "go",  "rust",
                                 "swift", "kotlin",   "python", "shell", "ruby",       "perl",       "lua", "sql",
                                 "cmake", "makefile", "yaml",   "toml",  "html",       "xml",        "css"})
        EXPECT_TRUE(word_list_of_language(language)) << language;
    EXPECT_EQ(name_of(word_list_of_language("typescript")), "javascript");
    // The two lookups differ here: bundled_list_named finds "computing" by its list name, while
    // word_list_of_language answers only for languages.
    EXPECT_EQ(name_of(word_list_of_language("computing")), "(none)") << "computing is no language";
    EXPECT_EQ(name_of(word_list_of_language("markdown")), "(none)");
}

TEST(BundledWordLists, TheKnownNamesListEveryList) {
    std::string known = known_word_list_names();
    // "computing" has 9 letters, so this asks that the text begin with that list.
    EXPECT_EQ(known.substr(0, 9), "computing");
    for (const BundledWordList& list : bundled_word_lists()) EXPECT_NE(known.find(list.name), std::string::npos);
    EXPECT_NE(known.find("c-cpp (c, cpp, c++)"), std::string::npos) << known;
    // The comma straight after the name shows that no bracketed names follow it, unlike c-cpp
    // above. This relies on python not being the last list named.
    EXPECT_NE(known.find("python,"), std::string::npos) << "a language that is the list's name is not repeated";
}

// `name` becomes part of the test's name, so it may hold only letters, digits and underscores.
// `bytes` is a std::string because one case contains a NUL. `offset` counts from 0.
struct FaultCase {
    const char* name;
    std::string bytes;
    std::uint64_t offset;
};

// Where the offset points depends on the fault. A forbidden byte is reported at itself: in
// "abc\nab d\n" the blank is byte 6. A word that is out of order, repeated, too long or has an
// apostrophe at either end is reported at its first letter: in "abcd\nabc\n" the second word
// starts at 5. A missing last line end is reported at the file's size, 7 for "abc\nabd".
const FaultCase fault_cases[] = {
    {"no_line_end_at_the_end", "abc\nabd", 7},
    {"an_empty_line", "abc\n\nabd\n", 4},
    {"an_empty_first_line", "\n", 0},
    {"upper_case", "abc\nAbd\n", 4},
    {"a_blank", "abc\nab d\n", 6},
    {"cr_lf", "abc\r\nabd\r\n", 3},
    {"out_of_order", "abd\nabc\n", 4},
    {"a_repeat", "abc\nabc\n", 4},
    {"a_prefix_after_its_word", "abcd\nabc\n", 5},
    {"a_digit", "abc\nab1\n", 6},
    {"a_byte_above_127", "abc\ncaf\xc3\xa9\n", 7},
    {"a_nul", std::string("abc\na\0b\n", 8), 5},
    {"a_leading_apostrophe", "'tis\n", 0},
    {"a_trailing_apostrophe", "dogs'\n", 0},
    {"a_word_too_long", std::string(80, 'a') + "\n", 0},
};

class FaultyList : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultyList, IsRefusedAtTheByteWhereItGoesWrong) {
    BundledListReading reading = decode_bundled_list(GetParam().bytes);
    EXPECT_FALSE(reading.words);
    // The fault is dereferenced below, so the test has to stop here when there is none.
    ASSERT_TRUE(reading.fault);
    EXPECT_EQ(reading.fault->offset, GetParam().offset) << reading.fault->what;
    EXPECT_NE(reading.problem.find("at byte " + std::to_string(GetParam().offset)), std::string::npos)
        << reading.problem;
}

INSTANTIATE_TEST_SUITE_P(Cases, FaultyList, ::testing::ValuesIn(fault_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BundledListDecoding, GivesTheWordsAsAWordSet) {
    // 79 letters is the longest word accepted; the fault cases above refuse 80. The letter z keeps
    // it last in the ascending order that a list must have.
    std::string longest(79, 'z');
    // Order goes by byte value: the apostrophe (0x27) comes before the small letters, so "can't"
    // has to stand before "cant".
    BundledListReading reading = decode_bundled_list("a\nab\nabc\ncan't\ncant\n" + longest + "\n");
    ASSERT_TRUE(reading.words) << reading.problem;
    const WordSet& words = *reading.words;
    ASSERT_EQ(word_count(words), 6u);
    EXPECT_EQ(word_at(words, 0), "a");
    EXPECT_EQ(word_at(words, 3), "can't");
    EXPECT_EQ(word_at(words, 5), longest);
    EXPECT_TRUE(holds(words, "cant"));
    // "ca" only begins a listed word and "abcd" only extends one, so a lookup that compared
    // prefixes would fail here.
    EXPECT_FALSE(holds(words, "ca"));
    EXPECT_FALSE(holds(words, "abcd"));
    // The same set as one made word by word.
    WordSet made = word_set_of({"a", "ab", "abc", "can't", "cant", longest});
    EXPECT_EQ(words.pool, made.pool);
    EXPECT_EQ(words.starts, made.starts);
}

// With no bytes there is no line that could lack its end, so the words are present but number
// zero. A lone "\n" is different: it is an empty line and is refused.
TEST(BundledListDecoding, AnEmptyFileIsAListOfNoWords) {
    BundledListReading reading = decode_bundled_list("");
    ASSERT_TRUE(reading.words);
    EXPECT_EQ(word_count(*reading.words), 0u);
    EXPECT_FALSE(holds(*reading.words, "a"));
}

class WordListFiles : public ::testing::Test {
  protected:
    ScratchDirectory scratch{"word-lists"};
    std::string at(const std::string& name) const { return (scratch.path / name).string(); }
    // Parent directories are made first, so a name may contain them, as in
    // "two/words/computing.txt".
    void place(const std::string& name, const std::string& bytes) {
        fs::create_directories(fs::path(at(name)).parent_path());
        scratch.write(name, bytes);
    }
};

TEST_F(WordListFiles, AListIsFoundInTheWordsDirectoryOfTheFirstDirectoryThatHasIt) {
    const BundledWordList& computing = *bundled_list_named("computing");
    // This directory exists but has no words directory, so the search must pass over it and go on.
    place("one/master.dic", "0-0a");
    place("two/words/computing.txt", "stderr\n");
    place("three/words/computing.txt", "symlink\n");
    place("three/words/python.txt", "kwargs\n");
    std::vector<std::string> dirs = {at("one"), at("two"), at("three")};
    EXPECT_EQ(find_bundled_list(computing, dirs), at("two/words/computing.txt"));
    // The search is made for each list separately: "two" has a words directory but no python.txt
    // in it, so "three" is still tried.
    EXPECT_EQ(find_bundled_list(*bundled_list_named("python"), dirs), at("three/words/python.txt"));
    EXPECT_EQ(find_bundled_list(*bundled_list_named("go"), dirs), std::nullopt);
    fs::create_directories(at("zero/words/computing.txt")); // a directory under the name
    EXPECT_EQ(find_bundled_list(computing, {at("zero"), at("three")}), at("three/words/computing.txt"));
    // An empty directory name gives a relative path, not "/words" at the root.
    EXPECT_EQ(words_directory(""), "words");
}

TEST_F(WordListFiles, ReadingGivesTheWordsOrWhyNot) {
    place("words/computing.txt", "stderr\nsymlink\n");
    BundledListReading read = read_bundled_list(at("words/computing.txt"));
    ASSERT_TRUE(read.words) << read.problem;
    EXPECT_TRUE(holds(*read.words, "symlink"));
    // "symlink\n" takes bytes 0 to 7, so the out-of-order "stderr" starts at byte 8.
    place("words/bad.txt", "symlink\nstderr\n");
    read = read_bundled_list(at("words/bad.txt"));
    EXPECT_FALSE(read.words);
    EXPECT_NE(read.problem.find("at byte 8"), std::string::npos) << read.problem;
    read = read_bundled_list(at("words/none.txt"));
    EXPECT_FALSE(read.words);
    EXPECT_NE(read.problem.find("cannot be opened"), std::string::npos) << read.problem;
    read = read_bundled_list(at("words"));
    EXPECT_FALSE(read.words);
    EXPECT_EQ(read.problem, "is no regular file");
    // A FIFO is never waited on.
    ASSERT_EQ(::mkfifo(at("words/fifo.txt").c_str(), 0600), 0);
    // Nothing has this FIFO open for writing, so an ordinary blocking open for reading would hang
    // the test here.
    read = read_bundled_list(at("words/fifo.txt"));
    EXPECT_FALSE(read.words);
    EXPECT_EQ(read.problem, "is no regular file");
}

// The committed lists, as the checks find them with LEXTRON at data/.
const WordSet& committed(const BundledWordList& list) {
    // Each list is read once and kept for all tests. References handed out stay valid because a
    // std::map does not move its elements on insertion. The keys are views, so the table's names
    // must outlive the map.
    static std::map<std::string_view, WordSet> read;
    auto found = read.find(list.name);
    if (found == read.end()) {
        std::optional<std::string> path = find_bundled_list(list, {LEXTRON_TEST_DATA_DIR});
        EXPECT_TRUE(path) << list.name;
        BundledListReading reading = read_bundled_list(path ? *path : "");
        EXPECT_TRUE(reading.words) << list.name << " " << reading.problem;
        // After a failed reading an empty set is stored, so the caller still gets a valid
        // reference and later calls do not read the file again.
        found = read.emplace(list.name, reading.words ? std::move(*reading.words) : WordSet{}).first;
    }
    return found->second;
}

// Comparing the two sets catches both a table entry without its file and a .txt file that no entry
// names.
TEST(CommittedWordLists, EveryListOfTheTableIsThereAndNoOther) {
    std::set<std::string> files, table;
    for (const auto& entry : fs::directory_iterator(LEXTRON_TEST_DATA_DIR "/words"))
        if (entry.path().extension() == ".txt" && entry.path().filename() != "LICENSES.txt")
            files.insert(entry.path().filename().string());
    for (const BundledWordList& list : bundled_word_lists()) {
        table.emplace(list.file);
        EXPECT_GT(word_count(committed(list)), 0u) << list.name;
    }
    EXPECT_EQ(files, table);
}

// Words a reader expects in each list.
struct Expected {
    const char* list;
    std::vector<const char*> words;
};

// One word may be expected in several lists, as "stdin" is. Each list name here must be one that
// bundled_list_named knows, because the test dereferences the result unchecked.
const Expected expected_words[] = {
    {"computing",
     {"stderr", "stdin", "symlink", "filesystem", "whitespace", "subdirectory", "gzip", "tmux", "json", "yaml",
      "sigterm", "eaddrinuse", "tcp", "http", "sed", "awk", "codepoint", "regex", "prev"}},
    {"c-cpp", {"malloc", "stdin", "argv", "printf", "sizeof", "constexpr", "nullptr", "typedef", "struct"}},
    {"python", {"kwargs", "args", "def", "elif", "isinstance", "stdin", "sys", "dict"}},
    {"javascript", {"const", "typeof", "async", "getter", "stdout", "npm"}},
    {"java", {"instanceof", "jvm", "args"}},
    {"go", {"goroutine", "func", "chan", "stdin"}},
    {"rust", {"impl", "struct", "mut", "println"}},
    {"shell", {"elif", "esac", "fi", "argv", "ifs"}},
    {"perl", {"chomp", "elsif", "stdin", "argv", "qw"}},
    {"cmake", {"cmake", "endif", "endforeach", "cxx", "rpath"}},
    {"html", {"href", "iframe", "tbody"}},
    {"css", {"rgba", "px", "flexbox"}},
    {"yaml", {"yaml", "yml"}},
    {"toml", {"toml"}},
};

TEST(CommittedWordLists, HoldTheWordsAReaderExpects) {
    for (const Expected& e : expected_words)
        for (const char* word : e.words)
            EXPECT_TRUE(holds(committed(*bundled_list_named(e.list)), word)) << word << " in " << e.list;
}

// No list hides a misspelling, whatever the sources held: these are common
// ones, and the misspellings in the sources that the lists' tool left out.
TEST(CommittedWordLists, HoldNoKnownMisspelling) {
    // Lists hold small letters only, so a misspelling added here with a capital would pass without
    // testing anything.
    for (const char* word :
         {"recieve",  "teh",       "seperate",  "occurence",  "occurences", "definately", "accomodate",
          "wich",     "becuase",   "untill",    "comming",    "adress",     "lenght",     "threshhold",
          "sucessor", "expresion", "aggresive", "portablity", "sended",     "splitted",   "computign",
          "ths",      "tset",      "formating", "mainained",  "stdandard"})
        for (const BundledWordList& list : bundled_word_lists())
            EXPECT_FALSE(holds(committed(list), word)) << word << " in " << list.name;
}

// A list never decides a spelling: a word that some variants' masters know
// and others not is in no list. (prev is an abbreviation that SCOWL lists
// for every variant but American, and no spelling of another word.)
TEST(CommittedWordLists, HoldNoWordOnWhichTheVariantsDisagree) {
    std::vector<MasterWords> masters;
    for (const EnglishVariant& variant : english_variants()) {
        std::optional<MasterWords> master = read_master_file(variant_master_path(variant, LEXTRON_TEST_DATA_DIR));
        // Stopping at an unreadable master keeps masters.size() equal to the number of variants,
        // which the comparison below depends on.
        ASSERT_TRUE(master) << variant.name;
        masters.push_back(std::move(*master));
    }
    for (const BundledWordList& list : bundled_word_lists()) {
        const WordSet& words = committed(list);
        for (std::size_t i = 0; i < word_count(words); ++i) {
            std::string_view word = word_at(words, i);
            // Each master that holds the word adds 1. Zero means no variant knows it, as with a
            // purely technical term, and the full count means they agree; with three masters, a
            // count of 1 or 2 is a disagreement.
            std::size_t knowing = 0;
            for (const MasterWords& master : masters) knowing += holds(master.words, word);
            if (knowing != 0 && knowing != masters.size() && word != "prev")
                ADD_FAILURE() << word << " in " << list.name << " is known to " << knowing << " variants";
        }
    }
    // These spellings are named outright, so they are refused even if the masters should all hold
    // one of them, or none should, which the count above lets through.
    for (const char* spelling : {"color", "colour", "organize", "organise", "center", "centre", "serialize",
                                 "serialise", "behavior", "behaviour", "customizable", "canceling", "cancelling"})
        for (const BundledWordList& list : bundled_word_lists())
            EXPECT_FALSE(holds(committed(list), spelling)) << spelling << " in " << list.name;
}

} // namespace
