// Decoding master.dic entries, sound and damaged.
#include "master_test_support.hpp"
#include "support/flow.hpp"

#include <cstdio>
#include <cstring>
#include <random>

namespace {

// Feeds hand-made, random and foreign bytes to the entry decoder and checks the words that come
// out. A sound entry is a prefix byte, 48 plus the number of characters shared with the word
// before, then letters or group codes for the rest. The fixture writes the bytes to a temporary
// file, opens a stream on it with a chosen buffer size and starts a reader; tests then pull words
// until null. The last test drives the global stream, reader and index instead.
std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

class MasterFormat : public TempDirTest {
  protected:
    InFile in;
    DictReader reader;
    void TearDown() override {
        // Runs also after tests that never opened the stream or closed it themselves, so in_close
        // must accept both.
        in_close(in);
        TempDirTest::TearDown();
    }
    // A tiny buffer makes entries cross refills, where a pushed-back prefix
    // byte must survive.
    void open_bytes(const std::string& content, std::size_t capacity = 3) {
        write_file("m.dic", content);
        // A failed ASSERT returns from this helper only; the calling test still goes on.
        ASSERT_TRUE(in_open(in, (dir / "m.dic").string(), capacity));
        start_reader(reader, in, DictFormat::master);
    }
    std::vector<std::string> decode(const std::string& content, std::size_t capacity = 3) {
        open_bytes(content, capacity);
        std::vector<std::string> words;
        while (const char* w = next_master_word(reader)) words.push_back(w);
        EXPECT_EQ(next_master_word(reader), nullptr) << "the end stays the end";
        return words;
    }
};

struct FormatCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> words;
    friend void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }
};

// WithParamInterface adds the parameter without a second ::testing::Test base, which TestWithParam
// would bring in.
class DecodingMaster : public MasterFormat, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(DecodingMaster, YieldsTheWords) {
    for (std::size_t capacity : {1u, 3u, 256u})
        EXPECT_EQ(decode(GetParam().bytes, capacity), GetParam().words) << "buffer of " << capacity;
}

// Must stand before format_cases, which copies it at start-up: globals in one file are initialised
// in order of definition.
const std::string a79(79, 'a');

// In the first case 55 - 48 = 7 keeps "account" and code 143 adds "ing". A prefix asking for more
// than the previous word has gets all of it: '9' after "ab" shares 2, not 9. In the case of the
// backquote, byte 96, 48 characters are shared, so only 31 of the 40 z's fit into 79.
const FormatCase format_cases[] = {
    {"group_code_after_shared_prefix", "0accountant" + bytes({55, 143}), {"accountant", "accounting"}},
    {"group_then_letter_same_word", "0accountant" + bytes({55, 184, 103}), {"accountant", "accounting"}},
    {"both_ne_codes", "0o" + bytes({199, 49, 207, 's'}), {"one", "ones"}},
    {"first_and_last_group_codes", bytes({48, 130, 48, 217}), {"ation", "ac"}},
    {"hyphen_apostrophe_and_bytes_to_129",
     bytes({48, '-', 48, 'c', 'a', 'n', 39, 't', 48, 123, 129}),
     {"-", "can't", "\x7b\x81"}},
    {"word_ending_at_end_of_file", "0cat2t", {"cat", "cat"}},
    {"empty_file", "", {}},
    // A damaged or foreign file: decoding goes on with what there is.
    {"prefix_beyond_previous_word", "0ab9c", {"ab", "abc"}},
    {"prefix_byte_below_48", "0ab\x01xy", {"ab", "xy"}},
    {"first_byte_a_unit", "abc0d", {"bc", "d"}},
    {"codes_218_to_255_add_nothing", "0a" + bytes({218, 'b', 255, 240}) + "0c", {"ab", "c"}},
    {"word_over_79_characters_is_cut", "0" + std::string(100, 'a') + "0b", {a79, "b"}},
    {"group_cut_at_79", "0" + std::string(77, 'a') + bytes({130}), {std::string(77, 'a') + "at"}},
    {"shared_part_cannot_push_past_79",
     "0" + a79 + "`" + std::string(40, 'z'),
     {a79, std::string(48, 'a') + std::string(31, 'z')}},
    {"trailing_prefix_byte_gives_the_shared_part", "0abc2", {"abc", "ab"}},
    {"prefix_bytes_only", "000", {"", "", ""}},
};

INSTANTIATE_TEST_SUITE_P(Cases, DecodingMaster, ::testing::ValuesIn(format_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MasterFormat, AtTheEndEveryCallGivesNoneUntilTheStreamIsPlacedAgain) {
    open_bytes("0cat2t");
    EXPECT_STREQ(next_master_word(reader), "cat");
    EXPECT_STREQ(next_master_word(reader), "cat");
    EXPECT_TRUE(reader.ended);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(next_master_word(reader), nullptr);
    // Offset 4 is the second entry, "2t". The reader still holds "cat", so two shared characters
    // and the t give "cat" again. The seek is not given the reader, so ended is cleared
    // separately.
    in_seek(in, 4);
    reader.ended = false;
    EXPECT_STREQ(next_master_word(reader), "cat");
}

TEST_F(MasterFormat, ReaderWithoutStreamGivesNone) {
    DictReader idle;
    EXPECT_EQ(next_master_word(idle), nullptr);
}

// Random bytes from any starting word never give a word over 79 characters
// and always reach the end.
TEST_F(MasterFormat, RandomBytesDecodeWithinBounds) {
    std::mt19937 random(1234);
    for (int round = 0; round < 50; ++round) {
        std::string content(1 + random() % 600, '\0');
        for (char& c : content) c = static_cast<char>(random());
        open_bytes(content, 1 + random() % 300);
        // A starting word of 0 to 79 characters gives even the first entry something to share.
        std::snprintf(reader.word, sizeof reader.word, "%s", std::string(random() % 80, 'x').c_str());
        std::size_t count = 0;
        while (const char* w = next_master_word(reader)) {
            ASSERT_LE(std::strlen(w), 79u);
            // Each word uses up at least its prefix byte, so more words than bytes means the
            // decoder no longer advances; this fails instead of looping forever.
            ASSERT_LE(++count, content.size());
        }
        in_close(in);
    }
}

// The built-in index names offsets that a foreign file may not have, or that
// fall inside its entries: lookups still end, within the reader's bounds.
TEST_F(MasterFormat, LookupsInAForeignFileEnd) {
    std::mt19937 random(77);
    for (std::size_t size : {0u, 1u, 300u, 30000u}) {
        std::string content(size, '\0');
        for (char& c : content) c = static_cast<char>(random());
        write_file("foreign.dic", content);
        ASSERT_TRUE(in_open(run.master_stream, (dir / "foreign.dic").string(), master_buffer_size));
        start_reader(master_reader, run.master_stream, DictFormat::master);
        build_master_index();
        for (const char* w : {"a", "about", "m", "zygote", "zzzz", "", "'tis", "\xff"}) {
            lookup_master_word(w);
            EXPECT_LE(std::strlen(master_reader.word), 79u);
        }
        for (const char* w : {"a", "back", "mmm", "zygote"}) {
            reposition_master(w);
            while (const char* read = next_word(master_reader)) ASSERT_LE(std::strlen(read), 79u);
        }
        // TearDown closes only the fixture's own stream, so the global one is closed here before
        // the next size opens it.
        in_close(run.master_stream);
    }
}

} // namespace
