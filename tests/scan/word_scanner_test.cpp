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

std::vector<std::string> scan_all(const std::string& path, SkipRules rules = SkipRules::every_word,
                                  std::size_t capacity = 7) {
    InFile in;
    EXPECT_TRUE(in_open(in, path, capacity, ctrl_z)); // a tiny buffer crosses refills inside words
    std::vector<std::string> words;
    char buffer[max_word_length + 1];
    ScanState reading{rules};
    while (read_word(in, reading, buffer) == WordScan::word) words.emplace_back(buffer);
    in_close(in);
    return words;
}

// The cases of the design's rule, which --every-word gives: every run of
// letters is a word.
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
    {"utf8_letter_joins_latin1_byte_separates", "caf\xc3\xa9 na\xefve", {"cafe", "na", "ve"}},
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

// UTF-8 text: the Latin letters and the typographic apostrophes belong to
// their words, as their keys; every other byte from 128 up separates.
const ScanCase utf8_cases[] = {
    {"accents_inside", "caf\u00e9s na\u00efve fa\u00e7ade", {"cafes", "naive", "facade"}},
    {"accents_first_and_last", "\u00c9cole \u00c5ngstr\u00f6m caf\u00e9 \u00f1", {"ecole", "angstrom", "cafe", "n"}},
    {"two_letter_keys",
     "Stra\u00dfe \u00c6sop \u0153uvre \u00feorn \u0132ssel",
     {"strasse", "aesop", "oeuvre", "thorn", "ijssel"}},
    {"letters_without_a_decomposition",
     "\u0141\u00f3d\u017a \u00d8ster \u0111ak \u00f0a",
     {"lodz", "oster", "dak", "da"}},
    {"curly_contractions", "wouldn\u2019t isn\u2019t don\u2019t", {"wouldn't", "isn't", "don't"}},
    {"modifier_apostrophe", "don\u02bct", {"don't"}},
    {"curly_possessive_kept_by_scanner", "Zo\u00eb\u2019s", {"zoe's"}},
    {"curly_apostrophes_at_the_ends", "\u2019tis dogs\u2019 \u2019\u2019word\u2019\u2019", {"tis", "dogs", "'word'"}},
    {"a_lone_curly_apostrophe", " \u2019 ", {""}},
    {"other_quotes_separate", "\u2018quoted\u2019 \u201cword\u201d", {"quoted", "word"}},
    {"signs_and_dashes_separate", "2\u00d73 a\u00d7b a\u00f7b well\u2014known", {"a", "b", "a", "b", "well", "known"}},
    {"just_outside_the_range", "a\u00bfb a\u0250b", {"a", "b", "a", "b"}},
    {"hyphen_at_line_end_joins", "caf-\n\u00e9 na\u00ef-\r\nve", {"cafe", "naive"}},
    {"cut_by_the_end_of_the_text", "caf\xc3", {"caf"}},
    {"cut_by_ctrl_z", "caf\xc3\x1a\xa9", {"caf"}},
    {"apostrophe_cut_by_the_end_of_the_text", "don\xe2\x80", {"don"}},
    {"invalid_continuation", "caf\xc3(x na\xe2\x80t", {"caf", "x", "na", "t"}},
    {"a_bad_lead_before_a_good_letter", "na\xc3\xc3\xafve", {"na", "ive"}},
    {"overlong_forms_separate",
     "a\xc0\xa9"
     "b a\xe0\x83\xa9"
     "b",
     {"a", "b", "a", "b"}},
    {"latin1_bytes_separate", "\xe9t\xe9 na\xefve", {"t", "na", "ve"}},
};

INSTANTIATE_TEST_SUITE_P(Utf8, ReadWord, ::testing::ValuesIn(utf8_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A character split by a refill of the stream's buffer reads as the whole
// character, whichever of its bytes the refill falls after.
TEST_F(ReadWord, Utf8CharactersReadWholeAcrossEveryRefill) {
    write_file("doc.txt", "ab\u2019c\u00e9 d\u00ebf\u02bcs x\u00c3");
    for (std::size_t capacity = 1; capacity <= 12; ++capacity) {
        InFile in;
        ASSERT_TRUE(in_open(in, (dir / "doc.txt").string(), capacity, ctrl_z));
        std::vector<std::string> words;
        char buffer[max_word_length + 1];
        ScanState reading{SkipRules::plain};
        while (read_word(in, reading, buffer) == WordScan::word) words.emplace_back(buffer);
        in_close(in);
        EXPECT_EQ(words, (std::vector<std::string>{"ab'ce", "def's", "xa"})) << "buffer of " << capacity;
    }
}

class ReadWordLimit : public TempDirTest {};

TEST_F(ReadWordLimit, LongRunsAreCutAt512AndTheLetterInHandIsDropped) {
    write_file("doc.txt", std::string(1100, 'a'));
    auto words = scan_all((dir / "doc.txt").string());
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[0], std::string(512, 'a'));
    EXPECT_EQ(words[1], std::string(512, 'a'));
    EXPECT_EQ(words[2], std::string(74, 'a'));
}

// The limit counts the key's characters: ß is two of them, and a letter that
// does not fit is dropped whole.
TEST_F(ReadWordLimit, ALetterWhoseKeyDoesNotFitIsDropped) {
    write_file("doc.txt", std::string(511, 'a') + "\u00dfb " + std::string(510, 'a') + "\u00df\u00e9c");
    auto words = scan_all((dir / "doc.txt").string());
    EXPECT_EQ(words, (std::vector<std::string>{std::string(511, 'a'), "b", std::string(510, 'a') + "ss", "c"}));
}

} // namespace
