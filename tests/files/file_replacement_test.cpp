// Replacing a file whole under a temporary name: the new file takes the old
// one's place with its owner, group and permission bits.
#include "files/file_replacement.hpp"
#include "support/faults.hpp"
#include "support/flow.hpp"

#include <sys/stat.h>
#include <unistd.h>

namespace {

class FileReplacementTest : public TempDirTest {
  protected:
    struct stat status_of(const std::string& name) {
        struct stat st {};
        EXPECT_EQ(::stat(name.c_str(), &st), 0) << name;
        return st;
    }
    bool replace(const std::string& name, const std::string& bytes) {
        FileReplacement replacement;
        if (!start_replacement(replacement, name)) return false;
        out_write(replacement.out, bytes);
        return finish_replacement(replacement);
    }
};

TEST_F(FileReplacementTest, KeepsTheOwnerGroupAndModeOfAnotherUsersFile) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the file away";
    write_file("words.asc", "alpha\n");
    ASSERT_EQ(::chown("words.asc", 65534, 65533), 0);
    ASSERT_EQ(::chmod("words.asc", 0640), 0);
    ASSERT_TRUE(replace("words.asc", "alpha\nbeta\n"));
    EXPECT_EQ(read_file("words.asc"), "alpha\nbeta\n");
    struct stat st = status_of("words.asc");
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65533u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// An owner that cannot be given (a user may not give a file away) does not
// stop the replacement: the file is then the user's.
TEST_F(FileReplacementTest, AnOwnerThatCannotBeGivenLeavesTheFileTheUsers) {
    write_file("words.asc", "alpha\n");
    faults.fchown_fails = true;
    ASSERT_TRUE(replace("words.asc", "alpha\nbeta\n"));
    EXPECT_EQ(read_file("words.asc"), "alpha\nbeta\n");
    EXPECT_EQ(status_of("words.asc").st_uid, ::geteuid());
}

TEST_F(FileReplacementTest, ANewFileIsTheUsers) {
    ASSERT_TRUE(replace("new.asc", "alpha\n"));
    struct stat st = status_of("new.asc");
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(st.st_gid, ::getegid());
}

} // namespace
