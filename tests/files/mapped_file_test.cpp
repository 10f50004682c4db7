// A mapped file that changes under the run: cut short, its lost pages read
// as zeros instead of ending the run; cut short, grown or rewritten, it is
// no longer intact, so that nothing read from it is given as an answer.
#include "files/mapped_file.hpp"
#include "support/flow.hpp"

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// A bus error that nothing handles: under AddressSanitizer it reports it
// and exits.
#if defined(__SANITIZE_ADDRESS__)
#define EXPECT_BUS_ERROR(statement) EXPECT_DEATH(statement, "AddressSanitizer: BUS")
#else
#define EXPECT_BUS_ERROR(statement) EXPECT_EXIT(statement, ::testing::KilledBySignal(SIGBUS), "")
#endif

class Mapped : public TempDirTest {};

// Some pages of bytes that are not zeros.
std::string pages_of_text(std::size_t pages) {
    std::string text;
    for (std::size_t i = 0; text.size() < pages * 4096; ++i) text += "word" + std::to_string(i) + " ";
    return text.substr(0, pages * 4096);
}

// Reads every byte of the mapping, as a search may; the count of those
// that are not zero.
std::size_t bytes_not_zero(const MappedFile& file) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < file.size; ++i) count += *static_cast<const volatile char*>(file.data + i) != 0;
    return count;
}

TEST_F(Mapped, AFileLeftAloneIsIntactAndHoldsItsBytes) {
    std::string text = pages_of_text(4);
    write_file("data.dat", text);
    for (MappedUse use : {MappedUse::pages, MappedUse::every_byte}) {
        std::optional<MappedFile> file = map_file("data.dat", use);
        ASSERT_TRUE(file);
        EXPECT_EQ(bytes_of(*file), text);
        EXPECT_TRUE(mapping_intact(*file));
    }
}

struct ChangeCase {
    const char* name;
    void (*change)(const char* path, const std::string& text);
    friend void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }
};

class MappedChanged : public Mapped, public ::testing::WithParamInterface<ChangeCase> {};

// Before, a read of a page that the file had lost ended the run by SIGBUS,
// and a rewritten file's new bytes were read as the old ones.
TEST_P(MappedChanged, IsNoLongerIntactAndEveryByteCanStillBeRead) {
    std::string text = pages_of_text(8);
    write_file("data.dat", text);
    std::optional<MappedFile> file = map_file("data.dat");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->data[4096], text[4096]); // a page read before the change
    GetParam().change((dir / "data.dat").c_str(), text);
    bytes_not_zero(*file);
    EXPECT_FALSE(mapping_intact(*file));
    // A mapping made after the change holds the file as it is then.
    if (std::optional<MappedFile> again = map_file("data.dat")) {
        EXPECT_TRUE(mapping_intact(*again));
    }
}

void overwrite(const char* path, const std::string& bytes) {
    int fd = ::open(path, O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

const ChangeCase change_cases[] = {
    {"cut_to_nothing", [](const char* path, const std::string&) { ASSERT_EQ(::truncate(path, 0), 0); }},
    {"cut_in_half", [](const char* path, const std::string& text) { ASSERT_EQ(::truncate(path, text.size() / 2), 0); }},
    {"cut_by_a_byte",
     [](const char* path, const std::string& text) { ASSERT_EQ(::truncate(path, text.size() - 1), 0); }},
    {"grown", [](const char* path, const std::string& text) { ASSERT_EQ(::truncate(path, text.size() * 2), 0); }},
    {"rewritten_in_place",
     [](const char* path, const std::string& text) { overwrite(path, std::string(text.size(), 'x')); }},
    {"one_byte_rewritten", [](const char* path, const std::string&) { overwrite(path, "W"); }},
    {"cut_and_written_again_at_the_same_size",
     [](const char* path, const std::string& text) {
         ASSERT_EQ(::truncate(path, 0), 0);
         overwrite(path, text);
     }},
};

INSTANTIATE_TEST_SUITE_P(Changes, MappedChanged, ::testing::ValuesIn(change_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// An install that puts a new file in place by a rename leaves the mapped
// file's bytes as they were: it stays intact, and a new mapping holds the
// new file.
TEST_F(Mapped, AFileRenamedOverStaysIntact) {
    std::string text = pages_of_text(4), other = pages_of_text(2);
    write_file("data.dat", text);
    std::optional<MappedFile> file = map_file("data.dat");
    ASSERT_TRUE(file);
    write_file("new.dat", other);
    ASSERT_EQ(::rename("new.dat", "data.dat"), 0);
    EXPECT_EQ(bytes_of(*file), text);
    EXPECT_TRUE(mapping_intact(*file));
    std::optional<MappedFile> again = map_file("data.dat");
    ASSERT_TRUE(again);
    EXPECT_EQ(bytes_of(*again), other);
}

// Lost pages read as zeros; the pages of other guarded mappings keep their
// bytes.
TEST_F(Mapped, ALostPageReadsAsZeroAndOtherMappingsKeepTheirBytes) {
    std::string text = pages_of_text(4);
    write_file("lost.dat", text);
    write_file("kept.dat", text);
    std::optional<MappedFile> lost = map_file("lost.dat");
    std::optional<MappedFile> kept = map_file("kept.dat");
    ASSERT_TRUE(lost && kept);
    ASSERT_EQ(::truncate("lost.dat", 0), 0);
    EXPECT_EQ(bytes_not_zero(*lost), 0u);
    EXPECT_EQ(bytes_of(*kept), text);
    EXPECT_TRUE(mapping_intact(*kept));
}

// The guard answers for guarded mappings only: any other bus error ends the
// program as it always did, before a mapping is guarded and after.
TEST_F(Mapped, AnyOtherBusErrorStillEndsTheProgram) {
    // The program has threads of its own by now: the child starts afresh.
    std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string text = pages_of_text(4);
    write_file("guarded.dat", text);
    write_file("plain.dat", text);
    std::optional<MappedFile> guarded = map_file("guarded.dat");
    ASSERT_TRUE(guarded);
    EXPECT_BUS_ERROR({
        int fd = ::open("plain.dat", O_RDONLY);
        void* at = ::mmap(nullptr, text.size(), PROT_READ, MAP_PRIVATE, fd, 0);
        if (::ftruncate(::open("plain.dat", O_WRONLY), 0) != 0) ::_exit(3);
        std::_Exit(*static_cast<const volatile char*>(at));
    });
    EXPECT_BUS_ERROR(::raise(SIGBUS));
    GTEST_FLAG_SET(death_test_style, style);
}

} // namespace
