// The names a menu of files offers: what a listing holds, how a template
// matches, and the order the menus show.
#include "files/name_list.hpp"
#include "support/flow.hpp"

#include <algorithm>
#include <chrono>
#include <dirent.h>
#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Checks the steps from a template to a menu's names: matching a name, finding the template's
// directory, listing it, and ordering the result. Matching, prefixes and comparison run from
// tables of cases, while the listing tests make real files, links and a pipe in a temporary
// directory. list_files returns names in the order the directory delivers them, which is not
// fixed, so most listing results pass through this helper before they are compared.
Names sorted(Names names) {
    std::sort(names.begin(), names.end());
    return names;
}

struct WildcardCase {
    const char* pattern;
    const char* name;
    bool matches;
    friend void PrintTo(const WildcardCase& c, std::ostream* os) { *os << c.pattern << " ~ " << c.name; }
};

class Wildcards : public ::testing::TestWithParam<WildcardCase> {};

TEST_P(Wildcards, MatchLikeDos) {
    EXPECT_EQ(matches_wildcards(GetParam().pattern, GetParam().name), GetParam().matches);
}

// The ending .* also matches a name with no dot, so README fits *.* and report fits report.*,
// while reports does not. In *.txt the dot is still required, so txt alone fails. For a*b*c the
// name aXcYb fails because no c follows its b.
INSTANTIATE_TEST_SUITE_P(
    Cases, Wildcards,
    ::testing::Values(WildcardCase{"*.*", "letter.txt", true}, WildcardCase{"*.*", "README", true},
                      WildcardCase{"*.*", "file.tar.gz", true}, WildcardCase{"*", "x", true},
                      WildcardCase{"*.txt", "Notes.TXT", true}, WildcardCase{"*.TXT", "notes.txt", true},
                      WildcardCase{"*.txt", "notes.txt.bak", false}, WildcardCase{"*.txt", "txt", false},
                      WildcardCase{"?.txt", "a.txt", true}, WildcardCase{"?.txt", "ab.txt", false},
                      WildcardCase{"report.*", "report", true}, WildcardCase{"report.*", "reports", false},
                      WildcardCase{"a*b*c", "aXbYbZc", true}, WildcardCase{"a*b*c", "aXcYb", false},
                      WildcardCase{"letter.txt", "LETTER.TXT", true}, WildcardCase{"", "x", false},
                      // Only ASCII letters have cases: 0xE9 and 0xC9 stay apart.
                      WildcardCase{"\xE9*", "\xC9t\xE9", false}, WildcardCase{"\xE9*", "\xE9t\xE9", true}));

struct PrefixCase {
    const char* file_template;
    const char* prefix;
    friend void PrintTo(const PrefixCase& c, std::ostream* os) { *os << c.file_template; }
};

class ListingPrefix : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(ListingPrefix, IsTheTemplatesDirectory) {
    EXPECT_EQ(listing_prefix(GetParam().file_template), GetParam().prefix);
}

INSTANTIATE_TEST_SUITE_P(Cases, ListingPrefix,
                         ::testing::Values(PrefixCase{"*.*", ""}, PrefixCase{"docs/*.txt", "docs/"},
                                           PrefixCase{"/home/ann/dict/*.dic", "/home/ann/dict/"},
                                           PrefixCase{"a\\b\\*.txt", "a/b/"}, PrefixCase{"b:*.*", "b:/"},
                                           PrefixCase{"b:docs/*.*", "b:docs/"}, PrefixCase{"../*.txt", "../"}));

class ListFiles : public TempDirTest {
  protected:
    void make_files(const std::string& folder, int count, const std::string& ext) {
        fs::create_directories(dir / folder);
        for (int i = 0; i < count; ++i) write_file(folder + "/f" + std::to_string(i) + ext, "");
    }
    // The names as the directory itself delivers them.
    Names directory_order(const std::string& folder) {
        // The names are left unsorted on purpose, as the test of the limit compares the order
        // itself. Skipping names with a leading dot also drops the entries . and .. of the
        // directory.
        Names names;
        DIR* d = ::opendir((dir / folder).c_str());
        while (const dirent* e = ::readdir(d))
            if (e->d_name[0] != '.') names.emplace_back(e->d_name);
        ::closedir(d);
        return names;
    }
};

TEST_F(ListFiles, HoldsTheRegularFilesWithTheirCaseAndNothingElse) {
    write_file("letter.txt", "");
    write_file("ReadMe.TXT", "");
    write_file("notes", "");
    write_file(".hidden", "");
    fs::create_directory(dir / "folder.txt");
    ASSERT_EQ(::mkfifo((dir / "pipe.txt").c_str(), 0600), 0);
    // Links are judged by what they lead to: this one reaches a regular file and is listed, while
    // the dangling one and the one to a directory are not.
    fs::create_symlink("letter.txt", dir / "link.txt");
    fs::create_symlink("nowhere.txt", dir / "dangling.txt");
    fs::create_directory_symlink("folder.txt", dir / "dirlink.txt");
    EXPECT_EQ(sorted(list_files("*.*", 199)), (Names{"ReadMe.TXT", "letter.txt", "link.txt", "notes"}));
    // The directory, the pipe and the two rejected links all have names that fit this template, so
    // their absence shows that the kind of entry decides and not the name.
    EXPECT_EQ(sorted(list_files("*.TXT", 199)), (Names{"ReadMe.TXT", "letter.txt", "link.txt"}));
}

// The directory part only says where to look: it is dropped from the names, neither top.txt above
// nor the directory deeper below appears, and a relative path, backslashes and an absolute path
// all work.
TEST_F(ListFiles, ATemplatesDirectoryIsListedWithBareNames) {
    write_file("top.txt", "");
    fs::create_directories(dir / "sub" / "deeper");
    write_file("sub/a.txt", "");
    write_file("sub/B.Txt", "");
    write_file("sub/c.doc", "");
    EXPECT_EQ(sorted(list_files("sub/*.TXT", 199)), (Names{"B.Txt", "a.txt"}));
    EXPECT_EQ(sorted(list_files("sub\\*.txt", 199)), (Names{"B.Txt", "a.txt"}));
    EXPECT_EQ(sorted(list_files((dir / "sub" / "*.doc").string(), 199)), (Names{"c.doc"}));
}

TEST_F(ListFiles, KeepsTheFirstNamesTheDirectoryDelivers) {
    make_files("many", 250, ".txt");
    write_file("many/other.doc", "");
    Names expected;
    // The limit counts matches, not entries looked at, and the first 199 matches in directory
    // order are kept. That is also why other.doc is found under a limit of 19, wherever it lies
    // among the 250 other files.
    for (const std::string& name : directory_order("many"))
        if (name.ends_with(".txt") && expected.size() < 199) expected.push_back(name);
    EXPECT_EQ(list_files("many/*.txt", 199), expected);
    EXPECT_EQ(list_files("many/*.doc", 19), (Names{"other.doc"}));
}

// A missing directory, a plain file used as one and a drive that has no directory b: here all give
// an empty list, not an exception.
TEST_F(ListFiles, ADirectoryThatCannotBeReadHasNoNames) {
    write_file("plain.txt", "");
    EXPECT_TRUE(list_files("missing/*.*", 199).empty());
    EXPECT_TRUE(list_files("plain.txt/*.*", 199).empty());
    EXPECT_TRUE(list_files("b:*.*", 199).empty());
}

TEST_F(ListFiles, NamesOfAnyBytesAreListedAsTheyAre) {
    // Control bytes, a line break and bytes that are no valid UTF-8 must come through unchanged.
    // Two of the names have no dot and still fit *.*.
    const Names odd = {"esc\x1b[31mred.txt", "tab\there", "line\nend", "caf\xE9.txt", "\xFF\x80"};
    for (const std::string& name : odd) write_file(name, "");
    EXPECT_EQ(sorted(list_files("*.*", 199)), sorted(odd));
}

TEST_F(ListFiles, AThousandsStrongDirectoryListsWithoutDelay) {
    make_files("big", 10000, ".txt");
    write_file("big/only.dic", "");
    auto started = std::chrono::steady_clock::now();
    // With 199 names found the listing is full. The search for *.dic finds one name of the 19
    // allowed, so it has to go through all 10001 entries before it can answer.
    EXPECT_EQ(list_files("big/*.*", 199).size(), 199u);
    double first_names = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    started = std::chrono::steady_clock::now();
    EXPECT_EQ(list_files("big/*.dic", 19), (Names{"only.dic"}));
    double whole_directory = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The times are only recorded in the test report. No limit is asserted, so a slow machine does
    // not fail the test.
    RecordProperty("seconds_for_199_names", std::to_string(first_names));
    RecordProperty("seconds_for_all_10001_entries", std::to_string(whole_directory));
}

struct CompareCase {
    const char* first;
    const char* second;
    bool after;
    friend void PrintTo(const CompareCase& c, std::ostream* os) { *os << c.first << " : " << c.second; }
};

class CompareNames : public ::testing::TestWithParam<CompareCase> {};

// The result is true only when the first name belongs after the second, so equal names give false.
// Bytes count as unsigned: 0xE9 comes after z, and Z, 90, before a, 97.
TEST_P(CompareNames, FollowsTheByteOrder) {
    EXPECT_EQ(compare_names(GetParam().first, GetParam().second), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Cases, CompareNames,
                         ::testing::Values(CompareCase{"b.txt", "a.txt", true}, CompareCase{"a.txt", "b.txt", false},
                                           CompareCase{"a.txt", "a.txt", false}, CompareCase{"ab", "a", true},
                                           CompareCase{"a", "ab", false}, CompareCase{"Zeta", "alpha", false},
                                           CompareCase{"\xE9.txt", "z.txt", true},
                                           CompareCase{"a.txt", "\x01.txt", true}));

TEST(SortNames, PutsNamesInByteOrder) {
    Names names = {"letter.txt", "Zeta", "a.dic", "\xE9t\xE9", "a", "letter.txt"};
    sort_names(names);
    EXPECT_EQ(names, (Names{"Zeta", "a", "a.dic", "letter.txt", "letter.txt", "\xE9t\xE9"}));
}

TEST(SortNames, KeepsTheOrderOfNamesThatDoNotSortApart) {
    Names names = {"b2", "a1", "b1", "a2", "a3"};
    // The function passed in answers whether a belongs after b, the reverse of what std::sort
    // expects, so > gives rising order. It looks at the first letter only, so b2 and b1 tie and
    // must stay in the order they came.
    sort_names(names, [](const std::string& a, const std::string& b) { return a[0] > b[0]; });
    EXPECT_EQ(names, (Names{"a1", "a2", "a3", "b2", "b1"}));
}

} // namespace
