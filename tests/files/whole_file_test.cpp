/*
 * Reads whole files, file beginnings, a nameless spool file and a directory's names on real files
 * in a fresh directory under /tmp. Every test gets its own directory, removed with its contents
 * afterwards, and put() fills it and returns the full path to hand to the code under test. The
 * results tell apart a file that was read, one that could not be opened and one that is not a
 * regular file.
 */
#include "files/name_list.hpp"
#include "files/whole_file.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class WholeFiles : public ::testing::Test {
  protected:
    fs::path dir;
    void SetUp() override {
        char pattern[] = "/tmp/lextron-whole-XXXXXX";
        // mkdtemp writes the final name into its argument, so pattern must be a writable array.
        dir = ::mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string put(const std::string& name, const std::string& bytes) {
        // The temporary stream closes here, so the bytes are written before the path is returned.
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    }
};

TEST_F(WholeFiles, AreReadWholeOrSayWhyNot) {
    std::string big(200000, 'x');
    // A reader that stops at a NUL would lose this last byte.
    big[199999] = '\0';
    WholeFile file = read_whole_file(put("big", big));
    EXPECT_EQ(file.state, WholeRead::read);
    EXPECT_EQ(file.bytes, big);
    EXPECT_EQ(read_whole_file(put("empty", "")).state, WholeRead::read);
    WholeFile missing = read_whole_file((dir / "missing").string());
    EXPECT_EQ(missing.state, WholeRead::unopened);
    EXPECT_EQ(missing.error, ENOENT);
    EXPECT_EQ(read_whole_file(dir.string()).state, WholeRead::not_regular);
}

// A FIFO under a data file's name is never waited on.
TEST_F(WholeFiles, AFifoIsNoRegularFileAndIsNotWaitedOn) {
    std::string fifo = (dir / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(read_whole_file(fifo).state, WholeRead::not_regular);
    std::array<unsigned char, 4> start{};
    EXPECT_FALSE(read_file_start(fifo, start));
    EXPECT_EQ(why_unopened(fifo), "it is not a regular file");
}

TEST_F(WholeFiles, TheStartIsReadOnlyWhenTheFileHasIt) {
    std::string path = put("abc", "abcdef");
    std::array<unsigned char, 4> start{};
    ASSERT_TRUE(read_file_start(path, start));
    EXPECT_EQ(std::string(start.begin(), start.end()), "abcd");
    // One byte more than the file has, so a short read must count as failure.
    std::array<unsigned char, 7> longer{};
    EXPECT_FALSE(read_file_start(path, longer));
}

TEST_F(WholeFiles, ASpoolFileHasNoName) {
    std::string tmpdir = dir.string();
    ::setenv("TMPDIR", tmpdir.c_str(), 1);
    // TMPDIR is unset again before the first ASSERT, which could otherwise leave it set for later
    // tests.
    int fd = open_spool_file();
    ::unsetenv("TMPDIR");
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::write(fd, "abc", 3), 3);
    ::close(fd);
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(WholeFiles, NamesButForCaseComeInByteOrder) {
    put("MASTER.DIC", "");
    put("master.dic", "");
    put("Master.Dic", "");
    // Must not be found: the dot in the wanted name stands only for itself.
    put("masterXdic", "");
    EXPECT_EQ(names_ignoring_case(dir.string(), "master.dic"),
              (std::vector<std::string>{"MASTER.DIC", "Master.Dic", "master.dic"}));
    EXPECT_TRUE(names_ignoring_case((dir / "none").string(), "master.dic").empty());
}

} // namespace
