// The one test of a binary file: a NUL among the first 4096 bytes, told the
// same from a name's descriptor and from a stream (a pipe among them), the
// stop byte and the bytes after it counted, and nothing of the stream's text
// taken by the test.
#include "files/binary_files.hpp"
#include "support/flow.hpp"

#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::string_literals;

struct BinaryCase {
    const char* name;
    std::string bytes;
    bool binary;
    friend void PrintTo(const BinaryCase& c, std::ostream* os) { *os << c.name; }
};

const BinaryCase binary_cases[] = {
    {"empty", "", false},
    {"text", "Teh cat sat.\n", false},
    {"latin1_and_control_bytes", "caf\xe9\x01\x7f\xff\n", false},
    {"gzip", "\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03"s, true},
    {"png", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s, true},
    {"utf16", "\xff\xfeT\0e\0h\0"s, true},
    {"nul_at_the_last_byte_tested", std::string(binary_probe_bytes - 1, 'a') + '\0', true},
    {"nul_just_after_the_bytes_tested", std::string(binary_probe_bytes, 'a') + '\0', false},
    {"nul_after_a_ctrl_z", "Teh end.\x1a\0"s, true},
};

class BinaryFile : public TempDirTest, public ::testing::WithParamInterface<BinaryCase> {
  protected:
    InFile in;
    void TearDown() override {
        in_close(in);
        TempDirTest::TearDown();
    }
    // The text the stream delivers from where it stands to its end.
    std::string rest() {
        std::string text;
        for (int c; (c = in_get(in)) != end_of_text;) text += static_cast<char>(c);
        return text;
    }
    static std::string text_of(const std::string& bytes) { return bytes.substr(0, bytes.find('\x1a')); }
};

TEST_P(BinaryFile, IsToldByItsFirstBytes) { EXPECT_EQ(begins_binary(GetParam().bytes), GetParam().binary); }

TEST_P(BinaryFile, IsToldTheSameFromADescriptor) {
    write_file("f", GetParam().bytes);
    int fd = ::open("f", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(descriptor_begins_binary(fd), GetParam().binary);
    ::close(fd);
}

// The stream ends its text at Ctrl-Z, yet the test sees the bytes after it,
// and the reading that follows gets the whole text as if nothing had looked.
TEST_P(BinaryFile, IsToldTheSameFromAStreamThatLosesNothing) {
    const std::string bytes = GetParam().bytes + std::string(70000, 'z');
    write_file("f", bytes);
    for (std::size_t capacity : {std::size_t{7}, std::size_t{65536}}) {
        ASSERT_TRUE(in_open(in, "f", capacity, ctrl_z));
        EXPECT_EQ(in_begins_binary(in), GetParam().binary) << capacity;
        EXPECT_EQ(in.stop_byte, ctrl_z);
        EXPECT_EQ(in_tell(in), 0u);
        EXPECT_EQ(rest(), text_of(bytes)) << capacity;
        in_close(in);
    }
}

TEST_P(BinaryFile, IsToldTheSameFromAPipe) {
    const std::string bytes = GetParam().bytes + "tail\n";
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // A writer that gives the bytes a few at a time, as a slow producer does.
    std::thread writer([&] {
        for (std::size_t at = 0; at < bytes.size(); at += 1000)
            (void)!::write(ends[1], bytes.data() + at, std::min<std::size_t>(1000, bytes.size() - at));
        ::close(ends[1]);
    });
    in_adopt(in, ends[0], "-", 65536, ctrl_z);
    EXPECT_EQ(in_begins_binary(in), GetParam().binary);
    EXPECT_EQ(rest(), text_of(bytes));
    writer.join();
}

INSTANTIATE_TEST_SUITE_P(Cases, BinaryFile, ::testing::ValuesIn(binary_cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
