// The byte streams: a text that ends at an offset of the file reads no
// further, whatever the stream's buffer already holds.
#include "files/byte_file.hpp"
#include "support/flow.hpp"

#include <algorithm>
#include <string>

namespace {

// Checks that a stream given an end offset stops there with end_of_text and goes on once the end
// is raised. The tests write a file, open it with a chosen buffer capacity, move the end with
// in_end_at and gather what is left through read_to_the_end. TearDown closes the stream before the
// base class does its own work.
class ByteFile : public TempDirTest {
  protected:
    InFile in;
    void TearDown() override {
        in_close(in);
        TempDirTest::TearDown();
    }
    std::string read_to_the_end() {
        std::string text;
        for (int c; (c = in_get(in)) != end_of_text;) text += static_cast<char>(c);
        return text;
    }
};

struct EndCase {
    const char* name;
    std::size_t capacity;
    std::uint64_t read_before; // bytes taken before the end is set
    std::uint64_t end;
    friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
};

class TextEnd : public ByteFile, public ::testing::WithParamInterface<EndCase> {};

TEST_P(TextEnd, ReadsUpToTheEndAndOnOnceItIsRaised) {
    const std::string text = "abcdefghijklmnopqrstuvwxyz0123456789";
    write_file("f.txt", text);
    const EndCase& c = GetParam();
    ASSERT_TRUE(in_open(in, "f.txt", c.capacity));
    std::string got;
    for (std::uint64_t i = 0; i < c.read_before; ++i) got += static_cast<char>(in_get(in));
    in_end_at(in, c.end);
    got += read_to_the_end();
    // The reading stops at the set end, but neither before what was already taken nor after the
    // file's 36 bytes: an end of 20 after 3 bytes gives 20, an end of 1000 gives 36.
    std::uint64_t stop = std::min<std::uint64_t>(std::max(c.end, c.read_before), text.size());
    EXPECT_EQ(got, text.substr(0, stop));
    EXPECT_EQ(in_tell(in), stop);
    in_end_at(in, UINT64_MAX);
    EXPECT_EQ(got + read_to_the_end(), text);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextEnd,
                         ::testing::Values(EndCase{"before_any_reading", 8, 0, 11}, EndCase{"at_a_refill", 8, 0, 16},
                                           EndCase{"inside_what_is_held", 64, 3, 20},
                                           EndCase{"where_the_reading_stands", 64, 5, 5},
                                           EndCase{"beyond_the_file", 8, 0, 1000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ByteFile, ASeekAfterTheEndFindsNoText) {
    write_file("f.txt", "abcdefghij");
    ASSERT_TRUE(in_open(in, "f.txt", 4));
    // Position 6 is already past the end at 4, so the first read finds nothing and must not move.
    // With the end at 8 the bytes at 6 and 7 follow.
    in_seek(in, 6);
    in_end_at(in, 4);
    EXPECT_EQ(in_get(in), end_of_text);
    in_end_at(in, 8);
    EXPECT_EQ(read_to_the_end(), "gh");
}

} // namespace

namespace {

// A stream with blanked text shows its ranges as blanks at every reading:
// refills of every size, looks ahead, seeks back into them, and a second
// stream opened from the first.
TEST_F(ByteFile, ShowsBlankedTextAsBlanksAtEveryReading) {
    const std::string text = "keep {{x\xc3\xa9y}} keep\r\n{{\x1a\xf0\x9f\x98\x80}}\nkeep {{y}}";
    const std::string seen = "keep    \xc2\xa9    keep\r\n  \x1a\xf0\x9f\x98\x80  \nkeep      ";
    const ByteRanges blanked = {{5, 13}, {20, 29}, {35, 40}};
    write_file("f.txt", text);
    for (std::size_t capacity : {1, 2, 3, 7, 64}) {
        ASSERT_TRUE(in_open(in, "f.txt", capacity));
        in_blank(in, &blanked);
        EXPECT_EQ(read_to_the_end(), seen) << capacity;
        in_seek(in, 3);
        EXPECT_EQ(std::string(in_ahead(in, 12)), seen.substr(3, 12)) << capacity;
        InFile again;
        ASSERT_TRUE(in_open_again(again, in, capacity));
        in_seek(again, 20);
        std::string rest;
        for (int c; (c = in_get(again)) != end_of_text;) rest += static_cast<char>(c);
        EXPECT_EQ(rest, seen.substr(20)) << capacity;
        in_close(again);
    }
    // Blanks asked for once bytes are held show in those bytes too.
    for (std::size_t capacity : {4, 64}) {
        ASSERT_TRUE(in_open(in, "f.txt", capacity));
        for (int i = 0; i < 3; ++i) in_get(in);
        in_blank(in, &blanked);
        in_seek(in, 0);
        EXPECT_EQ(read_to_the_end(), seen) << capacity;
    }
    // Another stream of the file reads it as it is.
    ASSERT_TRUE(in_open(in, "f.txt", 8));
    EXPECT_EQ(read_to_the_end(), text);
}

} // namespace
