#include "scan/word_scanner.hpp"
#include "support/flow.hpp"

#include <string>
#include <vector>

namespace {

struct ScanCase {
    const char* name;
    std::string text;
    std::vector<std::string> words; // every word read_word returns, empty ones included
    friend void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<std::string> scan_all(const std::string& path) {
    InFile in;
    EXPECT_TRUE(in_open(in, path, 7, ctrl_z)); // a tiny buffer crosses refills inside words
    std::vector<std::string> words;
    char buffer[max_word_length + 1];
    while (read_word(in, buffer) == WordScan::word) words.emplace_back(buffer);
    in_close(in);
    return words;
}

class ReadWord : public TempDirTest, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(ReadWord, GivesTheWordsOfTheText) {
    write_file("doc.txt", GetParam().text);
    EXPECT_EQ(scan_all((dir / "doc.txt").string()), GetParam().words);
}

const ScanCase scan_cases[] = {
    {"plain_words", "The cat sat.", {"the", "cat", "sat"}},
    {"possessive_kept_by_scanner", "dog's dog", {"dog's", "dog"}},
    {"hyphen_in_line_separates", "well-known", {"well", "known"}},
    {"hyphen_at_lf_joins", "exam-\nple", {"example"}},
    {"hyphen_at_crlf_joins", "exam-\r\nple", {"example"}},
    {"hyphen_then_blank_line_start", "exam-\n ple", {"exam", "ple"}},
    {"hyphen_then_lone_cr", "exam-\rple", {"exam", "ple"}},
    {"hyphen_at_end_of_file", "exam-", {"exam"}},
    {"re_re", "re-re", {"re", "re"}},
    {"apostrophes_inside", "don't rock'n'roll", {"don't", "rock'n'roll"}},
    {"leading_apostrophe", "'tis", {"tis"}},
    {"trailing_apostrophe", "dogs'", {"dogs"}},
    {"two_pairs_keep_one_each", "''word''", {"'word'"}},
    {"lone_apostrophe", " ' ", {""}},
    {"two_apostrophes", " '' ", {""}},
    {"three_apostrophes", " ''' ", {"'"}},
    {"digits_separate", "abc123def", {"abc", "def"}},
    {"high_bytes_separate", "caf\xc3\xa9 na\xefve", {"caf", "na", "ve"}},
    {"ctrl_z_ends_text", "one two\x1a three", {"one", "two"}},
    {"ctrl_z_inside_word",
     "thr\x1a"
     "ee",
     {"thr"}},
    {"cr_is_a_separator", "one\rtwo\r\n", {"one", "two"}},
    {"word_at_end_of_file", "last", {"last"}},
    {"nul_bytes_separate", std::string("a\0b", 3), {"a", "b"}},
    {"no_words", "123 456 -- !!", {}},
    {"empty", "", {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReadWord, ::testing::ValuesIn(scan_cases),
                         [](const auto& info) { return std::string(info.param.name); });

class ReadWordLimit : public TempDirTest {};

TEST_F(ReadWordLimit, LongRunsAreCutAt512AndTheLetterInHandIsDropped) {
    write_file("doc.txt", std::string(1100, 'a'));
    auto words = scan_all((dir / "doc.txt").string());
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[0], std::string(512, 'a'));
    EXPECT_EQ(words[1], std::string(512, 'a'));
    EXPECT_EQ(words[2], std::string(74, 'a'));
}

} // namespace
