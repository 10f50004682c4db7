// The replacement of a file whole, and what it tidies beside it: the new file
// takes the old one's place with its owner, group and permission bits, and
// the temporary files that killed runs left behind go.
#include "files/file_replacement.hpp"
#include "support/faults.hpp"
#include "support/flow.hpp"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class FileReplacementTest : public TempDirTest {
  protected:
    std::vector<std::string> files_here() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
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

// The pid of a process that has ended.
pid_t ended_pid() {
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

std::string temporary_of(pid_t pid, int n = 0) { return ".lx" + std::to_string(pid) + "-" + std::to_string(n); }

TEST_F(FileReplacementTest, TheTemporaryFilesOfStoppedRunsGoWhenADictionaryIsNextWritten) {
    pid_t dead = ended_pid();
    const std::string dead_first = temporary_of(dead), dead_second = temporary_of(dead, 7);
    const std::string living = temporary_of(::getppid()), own = temporary_of(::getpid(), 99);
    for (const std::string& name : {dead_first, dead_second, living, own}) write_file(name, "partial");
    // Names that only look like them stay, whoever made them.
    const std::vector<std::string> lookalikes = {
        ".lx" + std::to_string(dead),           ".lx" + std::to_string(dead) + "-",
        ".lx" + std::to_string(dead) + "-1x",   ".lx-" + std::to_string(dead) + "-1",
        "lx" + std::to_string(dead) + "-1",     ".lx0-1",
        ".lx" + std::to_string(dead) + "-1.txt"};
    for (const std::string& name : lookalikes) write_file(name, "mine");
    // A link under such a name is no temporary file of a run.
    const std::string link = temporary_of(dead, 3);
    ASSERT_EQ(::symlink("mine.asc", link.c_str()), 0);
    write_file("mine.asc", "words\n");

    FileReplacement asc;
    ASSERT_TRUE(start_replacement(asc, "mine.asc"));
    std::string made = fs::path(asc.temporary).filename().string();
    ASSERT_TRUE(finish_replacement(asc));

    std::vector<std::string> want = lookalikes;
    for (const std::string& name : {living, own, link, std::string("mine.asc")}) want.push_back(name);
    std::sort(want.begin(), want.end());
    EXPECT_EQ(files_here(), want);
    EXPECT_NE(made, dead_first) << "the new temporary file is the run's own";
}

TEST_F(FileReplacementTest, NothingLeftBehindLeavesTheDirectoryAsItWas) {
    write_file("notes.txt", "text");
    remove_leftovers_of_stopped_runs(dir.string());
    remove_leftovers_of_stopped_runs((dir / "missing").string());
    EXPECT_EQ(files_here(), std::vector<std::string>{"notes.txt"});
}

// A file made ready waits under its temporary name; put in place as new it
// never takes a name that a file took meanwhile, which keeps its bytes.
TEST_F(FileReplacementTest, ANewFileNeverTakesANameThatWasTakenMeanwhile) {
    for (Placing placing : {Placing::only_new, Placing::replacing}) {
        fs::remove(dir / "new.asc");
        FileReplacement replacement;
        ASSERT_TRUE(start_replacement(replacement, "new.asc"));
        out_write(replacement.out, "alpha\n");
        ASSERT_TRUE(ready_replacement(replacement));
        EXPECT_EQ(files_here().size(), 1u) << "the ready file stands under its temporary name";
        write_file("new.asc", "the user's\n");
        bool placed = put_in_place(replacement, placing);
        EXPECT_EQ(placed, placing == Placing::replacing);
        if (!placed) {
            EXPECT_EQ(errno, EEXIST);
        }
        EXPECT_EQ(read_file("new.asc"), placed ? "alpha\n" : "the user's\n");
        EXPECT_EQ(files_here(), std::vector<std::string>{"new.asc"}) << "no temporary file is left";
    }
}

} // namespace
