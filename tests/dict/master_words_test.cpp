// Decoding master.dic whole and strictly: every entry well formed, the words
// ascending, the dummy first; a file that breaks any of it is refused where it
// goes wrong, so no lookup can answer from a damaged file.
#include "dict/master_words.hpp"
#include "support/master_files.hpp"

#include <algorithm>
#include <random>

namespace {

std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

std::vector<std::string> decoded(const std::string& file) {
    MasterDecoding decoding = decode_master(file);
    EXPECT_FALSE(decoding.problem) << describe(*decoding.problem);
    std::vector<std::string> words;
    for (std::string_view w : words_of(decoding.words)) words.emplace_back(w);
    return words;
}

struct SoundCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> words;
    friend void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }
};

class SoundMasterBytes : public ::testing::TestWithParam<SoundCase> {};

TEST_P(SoundMasterBytes, DecodesToItsWords) { EXPECT_EQ(decoded(GetParam().bytes), GetParam().words); }

const std::string dummy = "0-";

const SoundCase sound_cases[] = {
    {"group_code_after_shared_prefix", dummy + "0accountant" + bytes({55, 143}), {"accountant", "accounting"}},
    {"group_then_letter_same_word", dummy + "0accountant" + bytes({55, 184, 103}), {"accountant", "accounting"}},
    {"both_ne_codes", dummy + "0o" + bytes({199, 49, 207, 's'}), {"one", "ones"}},
    {"first_and_last_group_codes", dummy + bytes({48, 217, 48, 130}), {"ac", "ation"}},
    {"apostrophes", dummy + "0can't1o't", {"can't", "co't"}},
    {"a_shared_count_below_the_true_one", dummy + "0cat0caw1ax", {"cat", "caw", "cax"}},
    {"only_the_dummy", dummy, {}},
    {"a_word_of_79_characters", dummy + "0" + std::string(79, 'a'), {std::string(79, 'a')}},
};

INSTANTIATE_TEST_SUITE_P(Cases, SoundMasterBytes, ::testing::ValuesIn(sound_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct DamagedCase {
    const char* name;
    std::string bytes;
    std::uint64_t offset; // where the decoder says it goes wrong
    const char* says;     // a part of what it says
    friend void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }
};

class RefusedMasterBytes : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(RefusedMasterBytes, IsRefusedWhereItGoesWrong) {
    MasterDecoding decoding = decode_master(GetParam().bytes);
    ASSERT_TRUE(decoding.problem);
    EXPECT_EQ(decoding.problem->offset, GetParam().offset) << decoding.problem->what;
    EXPECT_NE(decoding.problem->what.find(GetParam().says), std::string::npos) << decoding.problem->what;
    EXPECT_EQ(word_count(decoding.words), 0u) << "nothing of a damaged file is kept";
}

const DamagedCase damaged_cases[] = {
    {"empty", "", 0, "dummy word"},
    {"no_dummy", "0abc", 0, "dummy word"},
    {"the_dummy_shared", dummy + "1x", 2, "allows 0"},
    {"a_count_beyond_the_word_before", dummy + "0ab3c", 5, "claims 3 shared characters"},
    {"a_control_byte", dummy + "0ab\x01xy", 5, "byte 0x01"},
    {"a_hyphen_in_a_word", dummy + "0a-b", 4, "byte 0x2D"},
    {"bytes_123_to_129", dummy + "0a" + bytes({123}), 4, "byte 0x7B"},
    {"codes_218_to_255", dummy + "0a" + bytes({218}), 4, "byte 0xDA"},
    {"a_word_over_79_characters", dummy + "0" + std::string(80, 'a'), 82, "runs past 79"},
    {"a_group_past_79_characters", dummy + "0" + std::string(77, 'a') + bytes({130}), 80, "runs past 79"},
    {"words_out_of_order", dummy + "0dog0cat", 6, "does not sort after"},
    {"a_word_repeated", dummy + "0cat2t", 6, "does not sort after"},
    {"a_prefix_of_the_word_before", dummy + "0cat2", 6, "ends before its first letter"},
    {"two_prefix_bytes_in_a_row", dummy + "0cat00dog", 6, "ends before its first letter"},
};

INSTANTIATE_TEST_SUITE_P(Cases, RefusedMasterBytes, ::testing::ValuesIn(damaged_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CommittedMaster, DecodesToTheGeneratorsCount) {
    const WordSet& words = committed_master().words;
    std::map<std::string, std::uint64_t> expected = read_expected_master();
    EXPECT_EQ(word_count(words), expected["words"]);
    EXPECT_EQ(word_at(words, 0), "a");
    EXPECT_EQ(word_at(words, word_count(words) - 1), "zzz");
    std::vector<std::string_view> all = words_of(words);
    EXPECT_TRUE(std::adjacent_find(all.begin(), all.end(), std::greater_equal<>()) == all.end()) << "ascending";
}

// Any one byte changed in a small sound file either is refused or still
// decodes to strictly ascending words of letters and apostrophes; never a
// crash, a word past 79 characters or a silent garbage word.
TEST(ChangedMaster, EveryOneByteChangeIsRefusedOrStillSound) {
    std::string good = dummy + "0a0ab" + bytes({49, 130}) + "0can't" + bytes({51, 162}) + "0zoo";
    for (std::size_t at = 0; at < good.size(); ++at) {
        for (int value = 0; value < 256; ++value) {
            std::string changed = good;
            changed[at] = static_cast<char>(value);
            MasterDecoding decoding = decode_master(changed);
            if (decoding.problem) {
                EXPECT_LE(decoding.problem->offset, changed.size());
                continue;
            }
            std::vector<std::string_view> words = words_of(decoding.words);
            for (std::size_t i = 0; i < words.size(); ++i) {
                ASSERT_FALSE(words[i].empty());
                ASSERT_LE(words[i].size(), 79u);
                ASSERT_EQ(words[i].find_first_not_of("abcdefghijklmnopqrstuvwxyz'"), std::string_view::npos);
                if (i > 0) {
                    ASSERT_LT(words[i - 1], words[i]);
                }
            }
        }
    }
}

// One changed byte inside the committed file, at random places: refused, or
// decoded as sound words (a letter turned into another letter in a place
// where the order still holds cannot be told from a real word).
TEST(ChangedMaster, RandomChangesInTheCommittedFileAreMostlyRefused) {
    std::string good = committed_master_bytes();
    std::mt19937 random(150000);
    int refused = 0, rounds = 300;
    for (int i = 0; i < rounds; ++i) {
        std::string changed = good;
        std::size_t at = random() % good.size();
        changed[at] = static_cast<char>(changed[at] ^ (1 + random() % 255));
        MasterDecoding decoding = decode_master(changed);
        if (decoding.problem) {
            ++refused;
            EXPECT_LE(decoding.problem->offset, changed.size());
        }
    }
    EXPECT_GT(refused, rounds / 2);
}

// Whatever the bytes, the decoder ends, within its bounds.
TEST(RandomMaster, BytesDecodeOrAreRefused) {
    std::mt19937 random(1234);
    for (int round = 0; round < 2000; ++round) {
        std::string content = dummy + std::string(random() % 400, '\0');
        for (std::size_t i = 2; i < content.size(); ++i) content[i] = static_cast<char>(48 + random() % 208);
        MasterDecoding decoding = decode_master(content);
        if (decoding.problem) {
            EXPECT_LE(decoding.problem->offset, content.size());
            EXPECT_EQ(word_count(decoding.words), 0u);
        }
    }
}

TEST(DescribingAProblem, NamesTheByte) { EXPECT_EQ(describe(DecodeProblem{150000, "what"}), "at byte 150000: what"); }

} // namespace
