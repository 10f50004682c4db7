// Blanked text: the ranges a reading takes for blanks, joined as they are
// added, and what of their bytes stays.
#include "base/blanked_text.hpp"
#include "base/latin_letters.hpp"
#include "base/utf8.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

TEST(AddRange, JoinsRangesThatTouchOrOverlapAndDropsEmptyOnes) {
    ByteRanges ranges;
    for (ByteRange range : {ByteRange{2, 4}, ByteRange{4, 6}, ByteRange{5, 5}, ByteRange{5, 9}, ByteRange{10, 11},
                            ByteRange{12, 12}, ByteRange{10, 10}})
        add_range(ranges, range);
    EXPECT_EQ(ranges, (ByteRanges{{2, 9}, {10, 11}}));
}

// ASCII becomes blanks, but for a line end and the Ctrl-Z; a character of
// two or three bytes becomes one that is no letter; the offset of the bytes
// given says where the ranges fall in them, and bytes that lie across several
// ranges, or past the last, are blanked only where a range is.
TEST(BlankRanges, BlanksWhatTheRangesHoldAndKeepsWhatPlacesAreCountedBy) {
    const std::string text = "ab caf\xc3\xa9 don\xe2\x80\x99t\r\n\x1a\xf0\x9f\x98\x80 x\ty'z";
    const ByteRanges ranges = {{100, 102}, {103, 128}, {140, 150}};
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        std::string bytes = text;
        blank_ranges(ranges, reinterpret_cast<unsigned char*>(bytes.data()), cut, 100);
        blank_ranges(ranges, reinterpret_cast<unsigned char*>(bytes.data()) + cut, bytes.size() - cut, 100 + cut);
        EXPECT_EQ(bytes, "      \xc2\xa9    \xe3\x80\x99 \r\n\x1a\xf0\x9f\x98\x80     z") << cut;
        EXPECT_EQ(utf16_units(bytes), utf16_units(text)) << cut;
    }
}

// Characters and UTF-16 units as a decoder counts them, a byte that is no
// UTF-8 one character and one unit, as an editor shows U+FFFD.
std::pair<std::size_t, std::size_t> decoded_counts(std::string_view text) {
    std::size_t characters = 0, units = 0;
    while (!text.empty()) {
        Utf8Char c = decode_utf8(text);
        ++characters;
        units += c.length && c.code_point > 0xFFFF ? 2 : 1;
        text.remove_prefix(c.length ? c.length : 1);
    }
    return {characters, units};
}

// Whatever the bytes, well formed or not, blanked they count as many
// characters and units both ways, hold no letter or apostrophe, and keep
// their line ends.
TEST(BlankRanges, KeepEveryCountOfAnyBytesAndLeaveNoLetter) {
    std::mt19937 random(7);
    const std::string pieces[] = {"a",
                                  "Z",
                                  "'",
                                  "\n",
                                  "\r\n",
                                  "\x1a",
                                  " ",
                                  "\xc3\xa9",
                                  "\xca\xbc",
                                  "\xe2\x80\x99",
                                  "\xe2\x80\x90",
                                  "\xc2\xad",
                                  "\xf0\x9f\x98\x80",
                                  "\xc0\x80",
                                  "\xed\xa0\x80",
                                  "\xe0\x80\x80",
                                  "\xf4\x90\x80\x80",
                                  "\xe1\x80",
                                  "\x80",
                                  "\xff",
                                  "\xc3",
                                  "\xe1\x80\x99"};
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        for (int i = 0, n = static_cast<int>(random() % 12); i < n; ++i) text += pieces[random() % std::size(pieces)];
        std::string bytes = text;
        blank_ranges({{0, bytes.size()}}, reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), 0);
        EXPECT_EQ(decoded_counts(bytes), decoded_counts(text)) << text;
        EXPECT_EQ(utf16_units(bytes), utf16_units(text)) << text;
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), std::count(text.begin(), text.end(), '\n')) << text;
        for (std::string_view rest = bytes; !rest.empty();) {
            WordChar c = word_char_at(rest);
            ASSERT_EQ(c.length, 0u) << text << " holds a letter blanked";
            rest.remove_prefix(1);
        }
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
