// A file read twice or read from for long: every change after the first
// look shows, a rewrite of the same size a moment after the file was
// written included.
#include "files/file_changes.hpp"
#include "support/flow.hpp"

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class FileChanges : public TempDirTest {
  protected:
    int fd = -1;
    void TearDown() override {
        if (fd >= 0) ::close(fd);
        TempDirTest::TearDown();
    }
    // Opens the file and takes its identity as a run that reads it does.
    FileIdentity look_at(const std::string& name) {
        if (fd >= 0) ::close(fd);
        fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        FileIdentity id;
        EXPECT_TRUE(settled_identity_of(fd, id));
        return id;
    }
    // Whether the name, opened again, still stands for the file as it was.
    bool name_unchanged(const std::string& name, const FileIdentity& then) {
        int again = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        bool same = again >= 0 && file_unchanged(again, then);
        if (again >= 0) ::close(again);
        return same;
    }
};

const std::string text = "Teh cat sat on the mat.\n";

std::string read_whole(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void overwrite(const std::string& name, const std::string& bytes) {
    int out = ::open(name.c_str(), O_WRONLY);
    ASSERT_GE(out, 0);
    ASSERT_EQ(::pwrite(out, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    ::close(out);
}

struct ChangeCase {
    const char* name;
    void (*change)(const std::string& name);
    bool shows;
    friend void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }
};

class AChange : public FileChanges, public ::testing::WithParamInterface<ChangeCase> {};

// Each change is made at once after the first look, within the clock's
// tick of the file's own writing: the case that the times alone miss.
TEST_P(AChange, ShowsWhenTheFileIsNoLongerAsItWas) {
    const ChangeCase& c = GetParam();
    for (int round = 0; round < 10; ++round) {
        write_file("doc.txt", text);
        FileIdentity then = look_at("doc.txt");
        c.change("doc.txt");
        EXPECT_EQ(!file_unchanged(fd, then), c.shows) << "round " << round;
        EXPECT_EQ(!name_unchanged("doc.txt", then), c.shows) << "round " << round;
    }
}

const ChangeCase change_cases[] = {
    {"nothing", [](const std::string&) {}, false},
    {"read_again", [](const std::string& name) { EXPECT_FALSE(read_whole(name).empty()); }, false},
    {"rewritten_in_place_at_the_same_size",
     [](const std::string& name) { overwrite(name, "The dog ran at the cat.\n"); }, true},
    {"the_same_bytes_written_again", [](const std::string& name) { overwrite(name, text); }, true},
    {"truncated", [](const std::string& name) { ASSERT_EQ(::truncate(name.c_str(), 3), 0); }, true},
    {"truncated_to_nothing", [](const std::string& name) { ASSERT_EQ(::truncate(name.c_str(), 0), 0); }, true},
    {"grown", [](const std::string& name) { ASSERT_EQ(::truncate(name.c_str(), 4096), 0); }, true},
    {"rewritten_and_its_write_time_set_back",
     [](const std::string& name) {
         struct stat st {};
         ASSERT_EQ(::stat(name.c_str(), &st), 0);
         overwrite(name, "The dog ran at the cat.\n");
         timespec times[2] = {st.st_atim, st.st_mtim};
         ASSERT_EQ(::utimensat(AT_FDCWD, name.c_str(), times, 0), 0);
     },
     true},
};

INSTANTIATE_TEST_SUITE_P(Changes, AChange, ::testing::ValuesIn(change_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Another file renamed over the name: the name stands for another file.
TEST_F(FileChanges, ANameThatStandsForAnotherFileShows) {
    write_file("doc.txt", text);
    FileIdentity then = look_at("doc.txt");
    write_file("new.txt", text);
    ASSERT_EQ(::rename("new.txt", "doc.txt"), 0);
    EXPECT_FALSE(name_unchanged("doc.txt", then));
}

// A file last written long ago is looked at without waiting.
TEST_F(FileChanges, AnOldFileIsNotWaitedFor) {
    write_file("doc.txt", text);
    timespec old[2] = {{1000000000, 5}, {1000000000, 5}};
    ASSERT_EQ(::utimensat(AT_FDCWD, "doc.txt", old, 0), 0);
    ::usleep(30000); // the change of the times themselves is past too
    auto start = std::chrono::steady_clock::now();
    look_at("doc.txt");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5));
}

} // namespace
