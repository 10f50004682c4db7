/*
 * Runs compose_path and split_path over tables of literal paths, with no file system involved.
 * Each table feeds a value-parameterized suite, so each row is a test of its own and a failing one
 * is reported through PrintTo with its path. The first suite compares the whole composed string,
 * the second the four parts a path is cut into. Several paths stand in both tables, so a wrong
 * result in the first can be traced to the cut that caused it.
 */
#include "files/path_compose.hpp"

#include <gtest/gtest.h>

namespace {

struct ComposeCase {
    const char* defaults;
    const char* path;
    const char* result;
    friend void PrintTo(const ComposeCase& c, std::ostream* os) { *os << c.path; }
};

class ComposePath : public ::testing::TestWithParam<ComposeCase> {};

TEST_P(ComposePath, ReplacesTheExtension) {
    EXPECT_EQ(compose_path(GetParam().defaults, GetParam().path), GetParam().result);
}

// Only a dot in the last component, and not as its first character, starts an extension. So
// "c:\rel1.2\notes" has none and gains ".unr", ".profile" becomes ".profile.lbk", and
// "file.tar.gz" loses just ".gz".
const ComposeCase compose_cases[] = {
    {".unr", "c:\\docs\\letter.txt", "c:\\docs\\letter.unr"},
    {".$lx", "letter.txt", "letter.$lx"},
    {".$lx", "letter", "letter.$lx"},
    {".$lx", "a:letter", "a:letter.$lx"},
    {".lbk", "file.tar.gz", "file.tar.lbk"},
    {".dic", "verylongname.txt", "verylongname.dic"},
    {".lbk", "file.text", "file.lbk"},
    {".unr", "a/b/c.txt", "a/b/c.unr"},
    {".lbk", "c:\\projects.old\\x.txt", "c:\\projects.old\\x.lbk"},
    {".unr", "c:\\rel1.2\\notes", "c:\\rel1.2\\notes.unr"},
    {".lbk", "/home/sam/rel1.2/notes", "/home/sam/rel1.2/notes.lbk"},
    {".lbk", ".profile", ".profile.lbk"},
    {".lbk", "dir/.hidden", "dir/.hidden.lbk"},
    {".lbk", "dir/.hidden.txt", "dir/.hidden.lbk"},
    {".unr", "mixed/dir\\name.txt", "mixed/dir\\name.unr"},
    {".unr", "c:", "c:.unr"},
    {".unr", "", ".unr"},
    {".dic", "x", "x.dic"},
    {".dic", "words.", "words.dic"},
    {".dic",
     "/a/very/long/directory/name/that/goes/on/and/on/beyond/sixty-three/characters/"
     "of/path/personal.words",
     "/a/very/long/directory/name/that/goes/on/and/on/beyond/sixty-three/characters/of/path/personal.dic"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ComposePath, ::testing::ValuesIn(compose_cases));

struct SplitCase {
    const char* path;
    PathParts parts;
    friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.path; }
};

class SplitPath : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitPath, KeepsEveryPartWhole) {
    // The parts are compared one by one, so a character that slips from one part to its neighbour
    // shows up, which a comparison of the joined path would miss.
    PathParts got = split_path(GetParam().path);
    EXPECT_EQ(got.drive, GetParam().parts.drive);
    EXPECT_EQ(got.dir, GetParam().parts.dir);
    EXPECT_EQ(got.name, GetParam().parts.name);
    EXPECT_EQ(got.ext, GetParam().parts.ext);
}

const SplitCase split_cases[] = {
    {"c:", {"c:", "", "", ""}},
    {"", {"", "", "", ""}},
    {"x", {"", "", "x", ""}},
    {"file.text", {"", "", "file", ".text"}},
    {"c:\\rel1.2\\notes", {"c:", "\\rel1.2\\", "notes", ""}},
    {"a/b/c.txt", {"", "a/b/", "c", ".txt"}},
    {".profile", {"", "", ".profile", ""}},
};

INSTANTIATE_TEST_SUITE_P(Cases, SplitPath, ::testing::ValuesIn(split_cases));

} // namespace
