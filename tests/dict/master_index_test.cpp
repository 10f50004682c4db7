// The committed master.dic and the built-in index must match exactly.
#include "master_test_support.hpp"

#include <algorithm>
#include <cstring>

namespace {

// Checks that the built-in table of index words, the offsets computed from it and the committed
// dictionary agree. Each index word carries a span, the distance in bytes from the previous index
// word, and the running sum of the spans is the offset where its entry starts. The fixture opens
// the committed file through the global stream and reader, and the tests compare the tables with a
// recorded set of figures and with words decoded from the file. The table ends at an entry whose
// word is null.
std::size_t index_count() {
    std::size_t n = 0;
    while (master_index[n].word) ++n;
    return n;
}

class MasterIndexMatch : public ::testing::Test {
  protected:
    void SetUp() override { open_committed_master(); }
    void TearDown() override { in_close(run.master_stream); }
    ExpectedMaster expected = read_expected_master();
};

TEST_F(MasterIndexMatch, HasTheCountAndTheFixedWordsAtTheirNumbers) {
    // ASSERT, since the lines below use 1884 as the end entry and would read the wrong place in a
    // table of another size.
    ASSERT_EQ(index_count(), 1884u);
    EXPECT_EQ(expected.values["index_count"], 1884u);
    EXPECT_EQ(master_index[1884].span, 0);
    EXPECT_EQ(index_offsets[1884], 0u) << "a zero offset ends the offsets";
    ASSERT_EQ(expected.fixed.size(), 14u);
    for (const FixedIndexValue& f : expected.fixed) {
        ASSERT_LT(f.number, 1884u);
        EXPECT_STREQ(master_index[f.number].word, f.word.c_str());
        EXPECT_EQ(index_offsets[f.number], f.offset) << f.word;
    }
    EXPECT_STREQ(master_index[0].word, "a");
    EXPECT_EQ(index_offsets[0], 2u);
    EXPECT_EQ(index_offsets[0], expected.values["first_offset"]);
    EXPECT_EQ(index_offsets[1883], expected.values["last_offset"]);
}

TEST_F(MasterIndexMatch, WordsAscendAndSpansStayInBounds) {
    std::uint32_t smallest = UINT32_MAX, largest = 0;
    for (std::size_t k = 0; k < 1884; ++k) {
        const char* w = master_index[k].word;
        ASSERT_GT(std::strlen(w), 0u);
        for (const char* c = w; *c; ++c) EXPECT_TRUE((*c >= 'a' && *c <= 'z') || *c == '\'') << w;
        // Strictly less, so this rules out duplicates too. The apostrophe, byte 39, sorts before
        // every letter.
        if (k > 0) {
            EXPECT_LT(std::strcmp(master_index[k - 1].word, w), 0) << k;
        }
        EXPECT_GT(index_offsets[k], 0u);
        smallest = std::min<std::uint32_t>(smallest, master_index[k].span);
        largest = std::max<std::uint32_t>(largest, master_index[k].span);
    }
    EXPECT_EQ(smallest, expected.values["smallest_span"]);
    EXPECT_EQ(largest, expected.values["largest_span"]);
    EXPECT_EQ(smallest, 2u);
    EXPECT_LE(largest, 210u) << "no lookup reads much more than one index interval";
}

TEST_F(MasterIndexMatch, EveryIndexWordDecodesAtItsOffsetAsItselfFirst) {
    for (std::size_t k = 0; k < 1884; ++k) {
        in_seek(run.master_stream, index_offsets[k]);
        // The entry's prefix byte counts characters shared with the previous word, which is not
        // read here. The index word begins with those same characters, so it can stand in: for
        // "accounting" stored as 7 shared plus "ing", the reader takes "account" from the word
        // itself.
        std::strcpy(master_reader.word, master_index[k].word);
        // A reader that has met the end of the file gives no more words until this is cleared.
        master_reader.ended = false;
        const char* got = next_word(master_reader);
        ASSERT_NE(got, nullptr) << k;
        EXPECT_STREQ(got, master_index[k].word) << "index word " << k;
    }
}

// Read from the start, every index word stands where the running sum of the
// spans says.
TEST_F(MasterIndexMatch, SpansAddUpToTheOffsetsOfTheWords) {
    std::map<std::string, std::uint64_t> offset_of;
    // Taken before each word is read, so it is the offset of that word's prefix byte. The reader
    // must look at the next prefix byte to see that a word is over, and in_tell must not count it.
    std::uint64_t at = in_tell(run.master_stream);
    while (const char* w = next_word(master_reader)) {
        offset_of.emplace(w, at);
        at = in_tell(run.master_stream);
    }
    std::uint32_t sum = 0;
    for (std::size_t k = 0; k < 1884; ++k) {
        // Added before the comparison, so an offset includes the word's own span: the first is 2,
        // not 0.
        sum += master_index[k].span;
        ASSERT_EQ(index_offsets[k], sum);
        ASSERT_TRUE(offset_of.count(master_index[k].word)) << master_index[k].word;
        EXPECT_EQ(offset_of[master_index[k].word], sum) << master_index[k].word;
    }
    EXPECT_EQ(at, expected.values["file_size"]);
}

TEST_F(MasterIndexMatch, LetterStartGivesTheFirstIndexOfEachLetter) {
    EXPECT_EQ(letter_start[static_cast<unsigned char>('a')], 0);
    // So "a" has 128 index words, numbers 0 to 127, and "z" has the last four, 1880 to 1883.
    EXPECT_EQ(letter_start[static_cast<unsigned char>('b')], 128);
    EXPECT_EQ(letter_start[static_cast<unsigned char>('x')], 1866);
    EXPECT_EQ(letter_start[static_cast<unsigned char>('z')], 1880);
    for (int c = 0; c < 256; ++c) {
        if (c < 'a' || c > 'z') {
            // Bytes that are no lowercase letter share the value 0 with 'a', so 0 alone does not
            // tell them apart.
            EXPECT_EQ(letter_start[c], 0) << "byte " << c;
            continue;
        }
        std::size_t first = 0;
        while (first < 1884 && master_index[first].word[0] != c) ++first;
        ASSERT_LT(first, 1884u) << "every letter has an index word: " << char(c);
        EXPECT_EQ(letter_start[c], first) << char(c);
    }
}

TEST_F(MasterIndexMatch, BuildingAgainGivesTheSameTables) {
    // 1885 values, to take in the zero that ends the offsets.
    std::vector<std::uint32_t> before(index_offsets, index_offsets + 1885);
    std::vector<std::uint16_t> letters(std::begin(letter_start), std::end(letter_start));
    // Any value but 0 would do; it shows that building resets the position. The tables are already
    // filled here, so a build that added to old offsets would be caught too.
    index_pos = 7;
    build_master_index();
    EXPECT_EQ(std::vector<std::uint32_t>(index_offsets, index_offsets + 1885), before);
    EXPECT_EQ(std::vector<std::uint16_t>(std::begin(letter_start), std::end(letter_start)), letters);
    EXPECT_EQ(index_pos, 0);
}

} // namespace
