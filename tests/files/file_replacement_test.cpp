// The replacement of a file whole, and what it tidies beside it: the
// temporary files that killed runs left behind.
#include "files/file_replacement.hpp"
#include "support/flow.hpp"

#include <algorithm>
#include <filesystem>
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
};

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

} // namespace
