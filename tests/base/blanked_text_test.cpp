// Blanked text: the ranges a reading takes for blanks, joined as they are
// added, and what of their bytes stays.
#include "base/blanked_text.hpp"
#include "base/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AddRange, JoinsRangesThatTouchOrOverlapAndDropsEmptyOnes) {
    ByteRanges ranges;
    for (ByteRange range : {ByteRange{2, 4}, ByteRange{4, 6}, ByteRange{5, 5}, ByteRange{5, 9}, ByteRange{10, 11},
                            ByteRange{12, 12}, ByteRange{10, 10}})
        add_range(ranges, range);
    EXPECT_EQ(ranges, (ByteRanges{{2, 9}, {10, 11}}));
}

// Every byte but a line end, the Ctrl-Z, a byte that continues a character
// and the lead of a character beyond U+FFFF becomes a blank; the offset of
// the bytes given says where the ranges fall in them, and bytes that lie
// across several ranges, or past the last, are blanked only where a range is.
TEST(BlankRanges, BlanksWhatTheRangesHoldAndKeepsWhatPlacesAreCountedBy) {
    const std::string text = "ab caf\xc3\xa9 don\xe2\x80\x99t\r\n\x1a\xf0\x9f\x98\x80 x\ty'z";
    const ByteRanges ranges = {{100, 102}, {103, 128}, {140, 150}};
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        std::string bytes = text;
        blank_ranges(ranges, reinterpret_cast<unsigned char*>(bytes.data()), cut, 100);
        blank_ranges(ranges, reinterpret_cast<unsigned char*>(bytes.data()) + cut, bytes.size() - cut, 100 + cut);
        EXPECT_EQ(bytes, "       \xa9     \x80\x99 \r\n\x1a\xf0\x9f\x98\x80     z") << cut;
        EXPECT_EQ(utf16_units(bytes), utf16_units(text)) << cut;
    }
}

TEST(Utf16Units, CountsACharacterBeyondTheBasicPlaneTwice) {
    const std::pair<const char*, std::size_t> cases[] = {
        {"", 0},         {"abc", 3},  {"caf\xc3\xa9", 4}, {"\xe2\x80\x99", 1}, {"\xf0\x9f\x98\x80!", 3},
        {"\x80\xbf", 0}, {"\xc3", 1},
    };
    for (const auto& [text, units] : cases) EXPECT_EQ(utf16_units(text), units) << text;
}

} // namespace
