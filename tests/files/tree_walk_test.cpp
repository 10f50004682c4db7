// The files of a directory tree that a report reads: their order, what is
// left out (hidden names, binary files, links to directories, other kinds of
// file), the patterns that narrow the walk, and what cannot be read.
#include "files/tree_walk.hpp"
#include "support/scratch_directory.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using Files = std::vector<std::string>;

// A tree with something of every kind a walk meets.
class TreeWalk : public ::testing::Test {
  protected:
    // Must be declared before top, whose initializer reads scratch.path.
    ScratchDirectory scratch{"walk"};
    // One level below the scratch directory, so that a test can put things beside the tree that
    // the walk does not meet.
    std::string top = (scratch.path / "top").string();

    void SetUp() override {
        fs::create_directories(scratch.path / "top/docs/deep");
        fs::create_directories(scratch.path / "top/build");
        fs::create_directories(scratch.path / "top/sub");
        fs::create_directories(scratch.path / "top/.git");
        // The capital in B.txt tells byte order from a dictionary order: 'B' is 0x42 and comes
        // before 'a', 0x61. The file .git/config has no dot of its own and stays out only because
        // its directory is hidden.
        for (const char* name : {"B.txt", "a.md", "a.txt", ".hidden.txt", ".git/config", "docs/guide.md",
                                 "docs/notes.txt", "docs/deep/x.txt", "build/out.txt", "sub/b.txt"})
            write(name, "words\n");
        // The length is passed because the bytes hold a NUL, where a plain C string would end. The
        // literal is split because E is a hexadecimal digit and would be read as part of the \x
        // escape.
        write("bin.dat", std::string("\x7f"
                                     "ELF\0\1\2 words",
                                     12));
        // The NUL is the first byte past the part that is probed, so this file still counts as
        // text.
        write("late-nul.txt", std::string(binary_probe_bytes, 'a') + std::string("\0 after the first block", 23));
        fs::create_symlink("a.txt", scratch.path / "top/link-to-a");
        fs::create_symlink("docs", scratch.path / "top/link-to-docs");
        // This link leads to top itself, and so does sub/up below. A walk that followed either
        // would never end.
        fs::create_symlink(".", scratch.path / "top/loop");
        fs::create_symlink("..", scratch.path / "top/sub/up");
        fs::create_symlink("nowhere", scratch.path / "top/dangling");
        // An ordinary open for reading would wait here for a writer, and none comes.
        ASSERT_EQ(::mkfifo((top + "/fifo").c_str(), 0600), 0);
    }
    void write(const std::string& name, const std::string& bytes) { scratch.write("top/" + name, bytes); }

    // Gives the files with top and its slash cut off, in walk order. It also demands a walk
    // without problems, so a test that expects problems calls walk_tree itself. Links to nothing
    // are listed apart and do not fail this check.
    Files walked(const TreePatterns& patterns = {}) {
        TreeFiles tree = walk_tree(top, patterns);
        EXPECT_TRUE(tree.problems.empty());
        Files below;
        for (const std::string& file : tree.files) {
            // A search from position 0 can only match at the start, so this is a test for the
            // prefix that the next line cuts away.
            EXPECT_EQ(file.rfind(top + "/", 0), 0u) << file;
            below.push_back(file.substr(top.size() + 1));
        }
        return below;
    }
};

TEST_F(TreeWalk, TakesTheRegularFilesInByteOrderDepthFirst) {
    // Files and directories are sorted together, so build comes between a.txt and docs, and
    // docs/deep before docs/guide.md. link-to-a is taken under its own name although a.txt is
    // there too.
    EXPECT_EQ(walked(), (Files{"B.txt", "a.md", "a.txt", "build/out.txt", "docs/deep/x.txt", "docs/guide.md",
                               "docs/notes.txt", "late-nul.txt", "link-to-a", "sub/b.txt"}));
}

TEST_F(TreeWalk, CountsTheBinaryFilesItLeavesOut) {
    write("docs/image.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    // The image and bin.dat from SetUp. The FIFO and the links to directories are left out as well
    // but are not counted as binary.
    EXPECT_EQ(walk_tree(top, {}).binary_files, 2u);
}

TEST_F(TreeWalk, ANameEndingInASlashGetsNoSecondOne) {
    TreeFiles tree = walk_tree(top + "/", {});
    ASSERT_FALSE(tree.files.empty());
    EXPECT_EQ(tree.files[0], top + "/B.txt");
}

TEST_F(TreeWalk, ALinkToTheDirectoryIsWalkedAsTheDirectory) {
    // A link to a directory is passed over when met inside a walk, but followed when it is the
    // starting point. The files are then named through the link and not through its target.
    fs::create_directory_symlink(top + "/docs", scratch.path / "docs-link");
    std::string link = (scratch.path / "docs-link").string();
    TreeFiles tree = walk_tree(link, {});
    EXPECT_EQ(tree.files, (Files{link + "/deep/x.txt", link + "/guide.md", link + "/notes.txt"}));
}

TEST_F(TreeWalk, ADirectoryThatCannotBeOpenedIsAProblem) {
    TreeFiles tree = walk_tree(top + "/missing", {});
    EXPECT_TRUE(tree.files.empty());
    ASSERT_EQ(tree.problems.size(), 1u);
    EXPECT_EQ(tree.problems[0].path, top + "/missing");
    EXPECT_EQ(tree.problems[0].error, ENOENT);
    // A regular file as the starting point is an error too, not a tree of one file.
    tree = walk_tree(top + "/a.txt", {});
    ASSERT_EQ(tree.problems.size(), 1u);
    EXPECT_EQ(tree.problems[0].error, ENOTDIR);
}

struct PatternCase {
    const char* name;
    // The includes come first, then the excludes. The keep callback is left unset.
    TreePatterns patterns;
    // Relative to top and in walk order, as walked() gives them.
    Files files;
    friend void PrintTo(const PatternCase& c, std::ostream* os) { *os << c.name; }
};

class TreePatternWalk : public TreeWalk, public ::testing::WithParamInterface<PatternCase> {};

TEST_P(TreePatternWalk, TakesTheFilesThePatternsLeave) { EXPECT_EQ(walked(GetParam().patterns), GetParam().files); }

const PatternCase pattern_cases[] = {
    {"include_a_name_at_any_depth", {{"*.md"}, {}}, {"a.md", "docs/guide.md"}},
    {"include_several", {{"*.md", "B.*"}, {}}, {"B.txt", "a.md", "docs/guide.md"}},
    {"include_a_directory_and_all_it_holds", {{"docs"}, {}}, {"docs/deep/x.txt", "docs/guide.md", "docs/notes.txt"}},
    {"include_a_path_star_stays_in_its_directory", {{"docs/*.txt"}, {}}, {"docs/notes.txt"}},
    {"include_a_path_from_the_top", {{"./a.txt"}, {}}, {"a.txt"}},
    {"include_a_bracket_pattern", {{"[ab].*"}, {}}, {"a.md", "a.txt", "sub/b.txt"}},
    {"include_directories_only", {{"a.txt/"}, {}}, {}},
    {"include_a_deep_directory_by_its_path", {{"docs/deep/"}, {}}, {"docs/deep/x.txt"}},
    {"exclude_a_directory_by_name",
     {{}, {"build"}},
     {"B.txt", "a.md", "a.txt", "docs/deep/x.txt", "docs/guide.md", "docs/notes.txt", "late-nul.txt", "link-to-a",
      "sub/b.txt"}},
    {"exclude_a_name_at_any_depth",
     {{}, {"deep"}},
     {"B.txt", "a.md", "a.txt", "build/out.txt", "docs/guide.md", "docs/notes.txt", "late-nul.txt", "link-to-a",
      "sub/b.txt"}},
    {"exclude_by_path",
     {{}, {"docs/*.txt", "sub"}},
     {"B.txt", "a.md", "a.txt", "build/out.txt", "docs/deep/x.txt", "docs/guide.md", "late-nul.txt", "link-to-a"}},
    // A link is matched by its own name.
    {"exclude_files_by_name", {{}, {"*.txt"}}, {"a.md", "docs/guide.md", "link-to-a"}},
    {"exclude_directories_only_keeps_files_of_the_name",
     {{}, {"*.txt/", "docs/"}},
     {"B.txt", "a.md", "a.txt", "build/out.txt", "late-nul.txt", "link-to-a", "sub/b.txt"}},
    {"exclude_wins_over_include", {{"*.txt"}, {"docs", "build"}}, {"B.txt", "a.txt", "late-nul.txt", "sub/b.txt"}},
    {"include_in_a_directory_less_an_excluded_one", {{"docs"}, {"deep"}}, {"docs/guide.md", "docs/notes.txt"}},
    {"hidden_names_stay_out_whatever_is_included",
     {{"*.txt", ".git"}, {}},
     {"B.txt", "a.txt", "build/out.txt", "docs/deep/x.txt", "docs/notes.txt", "late-nul.txt", "sub/b.txt"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, TreePatternWalk, ::testing::ValuesIn(pattern_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A link that leads to no file is named, where the patterns would have
// taken a file of its name; the walk goes on past it.
struct LinkCase {
    const char* name;
    TreePatterns patterns;
    Files named;
    friend void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }
};

class LinksToNothing : public TreeWalk, public ::testing::WithParamInterface<LinkCase> {
  protected:
    void SetUp() override {
        // Has to run first, for it makes the directories the links below are put in.
        TreeWalk::SetUp();
        // Resolved from top/sub, so this means top/missing.txt, which does not exist.
        fs::create_symlink("../missing.txt", scratch.path / "top/sub/gone.txt");
        // A link to itself fails with ELOOP, not ENOENT, and still counts as leading to no file.
        fs::create_symlink("self", scratch.path / "top/self");
        // A path that goes through a regular file fails with ENOTDIR, a third way of leading
        // nowhere.
        fs::create_symlink("a.txt/x", scratch.path / "top/through-a-file");
        // Leads nowhere as well, but its name is hidden, so no case expects it.
        fs::create_symlink("nowhere", scratch.path / "top/.hidden-link");
    }
};

TEST_P(LinksToNothing, AreNamedAndPassedBy) {
    TreeFiles tree = walk_tree(top, GetParam().patterns);
    EXPECT_TRUE(tree.problems.empty());
    Files named;
    for (const std::string& link : tree.dangling_links) named.push_back(link.substr(top.size() + 1));
    EXPECT_EQ(named, GetParam().named);
    // Walks a second time with the same patterns. walked() repeats the check that none of these
    // links became a problem.
    EXPECT_EQ(walked(GetParam().patterns).size(), tree.files.size()) << "the other files are still taken";
}

// The link called dangling comes from the base SetUp. In the last case "self" drops one link,
// "sub" drops a directory and gone.txt with it, and "d*" drops dangling, so only through-a-file is
// left.
const LinkCase link_cases[] = {
    {"every_one_in_walk_order", {}, {"dangling", "self", "sub/gone.txt", "through-a-file"}},
    {"one_an_include_names", {{"*.txt"}, {}}, {"sub/gone.txt"}},
    {"those_in_a_directory_an_include_names", {{"sub/"}, {}}, {"sub/gone.txt"}},
    {"none_that_an_exclude_names", {{}, {"self", "sub", "d*"}}, {"through-a-file"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, LinksToNothing, ::testing::ValuesIn(link_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TreeWalk, ALinkThatCannotBeFollowedForAnotherReasonIsAProblem) {
    // The link itself can be made, since its text may be as long as a path. Following it fails
    // because a single name of 300 bytes is over the usual limit of 255.
    fs::create_symlink(std::string(300, 'n'), scratch.path / "top/sub/too-long.txt");
    std::vector<TreeProblem> want = {{top + "/sub/too-long.txt", ENAMETOOLONG}};
    // A directory that cannot be searched hides the target, but not from root.
    fs::create_directories(scratch.path / "shut");
    scratch.write("shut/target.txt", "words\n");
    fs::create_symlink("../shut/target.txt", scratch.path / "top/into-shut.txt");
    // Comes after the target is written, for nothing can be created in the directory from here on.
    fs::permissions(scratch.path / "shut", fs::perms::none);
    // Asks whether the target is really out of reach instead of comparing user ids. The new entry
    // goes in front because into-shut.txt sorts before sub.
    if (::access((scratch.path / "shut/target.txt").c_str(), F_OK) != 0)
        want.insert(want.begin(), {top + "/into-shut.txt", EACCES});
    TreeFiles tree = walk_tree(top, {});
    // Restored before the assertions: a failed ASSERT leaves the test at once, and the scratch
    // directory could then not be cleared.
    fs::permissions(scratch.path / "shut", fs::perms::owner_all);
    ASSERT_EQ(tree.problems.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(tree.problems[i].path, want[i].path);
        EXPECT_EQ(tree.problems[i].error, want[i].error) << want[i].path;
    }
    // A link that failed for another reason must not be listed here as well.
    EXPECT_EQ(tree.dangling_links, (Files{top + "/dangling"}));
}

// How many files each --include let in, so that one that names none (a
// mistyped pattern) can be told from one that did its work.
struct IncludedCase {
    const char* name;
    TreePatterns patterns;
    // One count for each include, in the order the patterns are given.
    std::vector<std::size_t> included;
    friend void PrintTo(const IncludedCase& c, std::ostream* os) { *os << c.name; }
};

class IncludedFiles : public TreeWalk, public ::testing::WithParamInterface<IncludedCase> {};

TEST_P(IncludedFiles, AreCountedForEachPattern) {
    EXPECT_EQ(walk_tree(top, GetParam().patterns).included, GetParam().included);
}

// A file counts for every include that covers it: docs holds 3 files and "*.md" names 2, with
// docs/guide.md in both. Binary files are counted before they are left out, so "*.dat" gets 1.
// Excluded and hidden files are not counted: with build and docs excluded, "build/" gets 0 and
// "*.md" only a.md. link-to-docs is not entered, so it gets 0.
const IncludedCase included_cases[] = {
    {"none_without_patterns", {}, {}},
    {"a_mistyped_one_beside_a_good_one", {{"*.md", "*.mdd"}, {}}, {2, 0}},
    {"a_directory_for_all_it_holds_and_a_name_within_it", {{"docs", "*.md"}, {}}, {3, 2}},
    {"a_link_stands_for_its_file", {{"link-to-a"}, {}}, {1}},
    {"a_binary_file_is_let_in_then_left_out", {{"*.dat"}, {}}, {1}},
    {"a_link_to_nothing_is_no_file", {{"dangling"}, {}}, {0}},
    {"none_of_the_files_an_exclude_leaves_out", {{"build/", "*.md"}, {"build", "docs"}}, {0, 1}},
    {"none_of_the_hidden_files", {{".hidden.txt", ".git"}, {}}, {0, 0}},
    {"a_directory_that_holds_no_file", {{"a.txt/", "link-to-docs"}, {}}, {0, 0}},
};

INSTANTIATE_TEST_SUITE_P(Cases, IncludedFiles, ::testing::ValuesIn(included_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct NamesCase {
    const char* pattern;
    // Relative to the top, without a leading slash.
    const char* path;
    // Told by the caller, so these paths need not exist on disk.
    bool is_directory;
    bool names;
};

TEST(PatternNames, MatchesANameOrAPathBelowTheTop) {
    const NamesCase cases[] = {
        {"*.md", "docs/guide.md", false, true},
        {"*.md", "docs.md/guide.txt", false, false},
        {"docs/*.md", "docs/guide.md", false, true},
        {"docs/*.md", "docs/deep/x.md", false, false},
        {"*/guide.md", "docs/guide.md", false, true},
        {"guide.md", "docs/guide.md", false, true},
        {"/docs", "docs", true, true},
        {"./docs/", "docs", true, true},
        {"docs/", "docs", false, false},
        {"docs/", "sub/docs", true, true},
        {"?.txt", "a.txt", false, true},
        {"?.txt", "ab.txt", false, false},
        {"*", ".profile", false, true},
        {"", "a", false, false},
        // "**" as a whole component: any number of components, none included.
        {"docs/**", "docs/uk/a/b.md", false, true},
        {"docs/uk/**", "docs/uk/a.md", false, true},
        {"docs/uk/**", "docs/us/a.md", false, false},
        {"**/build", "build", true, true},
        {"**/build", "a/b/build", true, true},
        {"docs/**/*.md", "docs/guide.md", false, true},
        {"docs/**/*.md", "docs/a/b/c.md", false, true},
        {"docs/**/*.md", "docs/a/b/c.txt", false, false},
        {"docs/**/**/x", "docs/x", false, true},
        {"a/**/b/**/c", "a/x/b/y/z/c", false, true},
        {"a/**/b/**/c", "a/x/y/z/c", false, false},
        // Elsewhere a "*" stays within its component.
        {"docs/*", "docs/uk/a.md", false, false},
        {"do**/a.md", "docs/a.md", false, true},
    };
    for (const NamesCase& c : cases)
        EXPECT_EQ(pattern_names(c.pattern, c.path, c.is_directory), c.names) << c.pattern << " " << c.path;
}

// A file named on its own is taken as a walk would take it: the patterns
// ask of it and of every directory it lies in.
TEST(PatternsTakeFile, AsAWalkTakesTheFile) {
    struct Case {
        TreePatterns patterns;
        const char* path;
        bool taken;
    };
    // The last component counts as a file and those before it as directories. "build/" therefore
    // leaves a file named build alone but drops build/x, and "build" drops src/build/deep/out.txt
    // through the directory in its middle. With includes, the file or one of its directories must
    // be named: "docs" takes docs/deep/a.md.
    const Case cases[] = {
        {{}, "docs/a.md", true},
        {{{}, {"build"}}, "build/out.txt", false},
        {{{}, {"build"}}, "src/build/deep/out.txt", false},
        {{{}, {"build/"}}, "build", true},
        {{{}, {"build/"}}, "build/x", false},
        {{{}, {"*.txt"}}, "docs/a.md", true},
        {{{}, {"docs/old/**"}}, "docs/old/a/b.md", false},
        {{{"docs"}, {}}, "docs/deep/a.md", true},
        {{{"docs"}, {}}, "src/a.md", false},
        {{{"*.md"}, {}}, "src/a.md", true},
        {{{"*.md"}, {"src"}}, "src/a.md", false},
        {{{"src/*.md"}, {}}, "src/deep/a.md", false},
        {{{"src/**/*.md"}, {}}, "src/deep/a.md", true},
    };
    for (const Case& c : cases) EXPECT_EQ(patterns_take_file(c.patterns, c.path), c.taken) << c.path;
}

TEST(GlobProblem, NamesWhatIsWrongWithAPattern) {
    // An empty answer means a sound pattern. A "]" right after "[" or "[!" is a member of the set
    // and does not close it. A slash ends the search for the closing bracket, so "docs/[a/b]" is
    // reported at 6, counting from 1. An escaped "[" opens nothing.
    const std::pair<const char*, const char*> cases[] = {
        {"*.md", ""},
        {"docs/**/x", ""},
        {"[ab].txt", ""},
        {"[]].txt", ""},
        {"[!]a].txt", ""},
        {"a\\[b", ""},
        {"", "an empty pattern names nothing"},
        {"[ab.txt", "the \"[\" at 1 is never closed"},
        {"docs/[a/b]", "the \"[\" at 6 is never closed"},
        {"x\\", "it ends in a \"\\\" that escapes nothing"},
    };
    for (const auto& [pattern, problem] : cases) EXPECT_EQ(glob_problem(pattern), problem) << pattern;
}

// The walk asks its caller about each entry, by the name the walk gives it;
// a directory left out is not entered.
TEST_F(TreeWalk, AsksTheCallerAboutEachEntry) {
    std::vector<std::pair<std::string, bool>> asked;
    TreePatterns patterns;
    // The callback gets the path with top in front, as the walk reports it, and false leaves the
    // entry out.
    patterns.keep = [&](const std::string& path, bool is_directory) {
        asked.emplace_back(path.substr(top.size() + 1), is_directory);
        return path != top + "/docs" && path != top + "/a.txt";
    };
    // link-to-a stays although a.txt was refused, because the callback is asked about the link's
    // own path.
    EXPECT_EQ(walked(patterns), (Files{"B.txt", "a.md", "build/out.txt", "late-nul.txt", "link-to-a", "sub/b.txt"}));
    // Nothing below docs may even be asked about. The two checks after this one show that docs
    // itself was, as a directory, and that files in other directories were too.
    for (const auto& [path, is_directory] : asked) EXPECT_NE(path.rfind("docs/", 0), 0u) << path;
    EXPECT_NE(std::find(asked.begin(), asked.end(), std::pair<std::string, bool>{"docs", true}), asked.end());
    EXPECT_NE(std::find(asked.begin(), asked.end(), std::pair<std::string, bool>{"sub/b.txt", false}), asked.end());
}

} // namespace
