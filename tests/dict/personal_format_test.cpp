/*
 * Checks the text form of a personal dictionary in both directions: reading a .dic into words, and
 * converting a plain .asc word list into a .dic. An entry is a count byte, '0' plus the number of
 * letters shared with the word before, followed by the letters that differ. Conversion tests
 * compare the exact bytes and then read the file back, so writer and reader are held to one
 * format. Further tests cover where lines break, the largest count, a write that fails, and the
 * replacing of a file reached through a link.
 */
#include "base/stops.hpp"
#include "dict/personal_format.hpp"
#include "dict/personal_words.hpp"
#include "support/flow.hpp"

#include <sys/stat.h>

namespace {

class PersonalFormat : public TempDirTest {
  protected:
    // The words of a .dic that decodes, or "(refused: why)".
    std::vector<std::string> read_words(const std::string& name) {
        PersonalReading reading = read_personal_pair((dir / name).string());
        // A refusal comes back as a single made-up word, so a comparison with the expected words
        // fails and prints the reason.
        if (reading.state != PairState::lextron) return {"(refused: " + reading.problem + ")"};
        std::vector<std::string> words;
        // The views point into reading, which ends with this function, so each word is copied into
        // a string of its own.
        for (std::string_view w : words_of(reading.words)) words.emplace_back(w);
        return words;
    }
    // Uses the same two file names each time, so a words.dic written before the call is the old
    // dictionary that the conversion replaces.
    std::string convert(const std::string& asc) {
        write_file("words.asc", asc);
        convert_asc_to_dic("words.asc", "words.dic");
        return read_file("words.dic");
    }
};

struct DicCase {
    const char* name;
    // The Ctrl-Z case splits its literal because the 0 after \x1a would otherwise be taken as
    // another hexadecimal digit.
    std::string bytes;
    std::vector<std::string> words;
    friend void PrintTo(const DicCase& c, std::ostream* os) { *os << c.name; }
};

class ReadingDic : public PersonalFormat, public ::testing::WithParamInterface<DicCase> {};

// Traced for "0cat33alog": 0 starts "cat", the first 3 has no letters after it and yields nothing,
// and the second 3 keeps "cat" and adds "alog", giving "catalog".
TEST_P(ReadingDic, YieldsTheWords) {
    write_file("p.dic", GetParam().bytes);
    EXPECT_EQ(read_words("p.dic"), GetParam().words);
}

// Every way that LEXTRON writes a .dic reads back; a word written twice, as
// an old merge could, leaves a count byte that reads as nothing.
const DicCase dic_cases[] = {
    {"one_line", "0cat3alog3ch0dog", {"cat", "catalog", "catch", "dog"}},
    {"line_break_then_count", "0cat3alog\n3ch\n0dog\n", {"cat", "catalog", "catch", "dog"}},
    {"crlf_line_breaks", "0cat3alog\r\n3ch\r\n0dog\r\n", {"cat", "catalog", "catch", "dog"}},
    {"a_repeat_vanishes", "0cat33alog", {"cat", "catalog"}},
    {"hyphen_and_apostrophe_are_letters", "0can'-do4t", {"can'-do", "can't"}},
    {"empty_file", "", {}},
    {"ctrl_z_ends_the_text",
     "0cat\x1a"
     "0dog",
     {"cat"}},
    {"a_word_of_79_letters", "0" + std::string(79, 'a'), {std::string(79, 'a')}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReadingDic, ::testing::ValuesIn(dic_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ConvertCase {
    const char* name;
    std::string asc;
    std::string dic;
    std::vector<std::string> words; // what the .dic gives back
    friend void PrintTo(const ConvertCase& c, std::ostream* os) { *os << c.name; }
};

class ConvertingAsc : public PersonalFormat, public ::testing::WithParamInterface<ConvertCase> {};

TEST_P(ConvertingAsc, WritesTheDicThatGivesTheWordsBack) {
    EXPECT_EQ(convert(GetParam().asc), GetParam().dic);
    EXPECT_EQ(read_words("words.dic"), GetParam().words);
    EXPECT_EQ(read_file("words.asc"), GetParam().asc) << "the .asc file stays";
}

// In the first case "catalog" shares three letters with "cat" and becomes "3alog"; "catch" shares
// three with "catalog" and becomes "3ch"; "dog" shares none. No line break is written at the end
// of so short a file.
const ConvertCase convert_cases[] = {
    {"short_list_on_one_line", "cat\ncatalog\ncatch\ndog\n", "0cat3alog3ch0dog", {"cat", "catalog", "catch", "dog"}},
    // A repeat shares all its letters: an entry without letters of its own,
    // which vanishes on reading.
    {"repeats_and_crlf", "cat\r\ncat\r\ndog", "0cat30dog", {"cat", "dog"}},
    {"empty", "", "", {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ConvertingAsc, ::testing::ValuesIn(convert_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PersonalFormat, BreaksTheLineAfterTheEntryThatReaches70Bytes) {
    // Ten entries of seven bytes (count byte and six letters) make exactly 70.
    std::string asc;
    std::vector<std::string> words;
    // The words are aaaaaa to kkkkkk, eleven in all. Neighbours share no letter, so each entry is
    // 0 and six letters.
    for (char c = 'a'; c <= 'k'; ++c) {
        words.push_back(std::string(6, c));
        asc += words.back() + "\n";
    }
    std::string dic = convert(asc);
    // Eleven entries of 7 bytes and one line break make 78. The break follows the tenth entry, at
    // index 70, and the eleventh entry begins at 71.
    ASSERT_EQ(dic.size(), 11u * 7 + 1);
    EXPECT_EQ(dic[70], '\n');
    EXPECT_EQ(dic.substr(71), "0kkkkkk");
    EXPECT_EQ(read_words("words.dic"), words);
}

TEST_F(PersonalFormat, LongSharedPrefixStaysACountByte) {
    std::string a(60, 'a');
    std::string b = a + "b";
    std::string dic = convert(a + "\n" + b + "\n");
    // The first entry fills bytes 0 to 60, so the second count byte is at 61. The words share 60
    // letters, but '0' + 48 is 96, the backquote, and one more would be 97, the letter a, which
    // reads as part of a word. The other twelve shared letters are written out.
    EXPECT_EQ(dic.substr(61, 1), "`") << "48 shared characters at most";
    EXPECT_EQ(read_words("words.dic"), (std::vector<std::string>{a, b}));
}

TEST_F(PersonalFormat, WriteErrorKeepsTheOldDicAndTheAscAndEndsWithStatus1) {
    std::string asc;
    // The words share at most nine letters with their neighbours, so each entry takes at least 2
    // bytes and the .dic passes 4000, well over the limit of 1000.
    for (int i = 0; i < 2000; ++i) asc += "word" + std::to_string(100000 + i) + "\n";
    write_file("words.asc", asc);
    write_file("words.dic", "0old3er");
    int status = -1;
    {
        // Both files are written before the limit applies, and the inner block lifts it again
        // before the checks.
        FileSizeLimit limit(1000);
        status = status_of([] { convert_asc_to_dic("words.asc", "words.dic"); });
    }
    EXPECT_EQ(status, status_write_failed);
    EXPECT_EQ(read_file("words.dic"), "0old3er");
    EXPECT_EQ(read_file("words.asc"), asc);
    // The two entries are words.asc and words.dic, so a partly written file left behind would show
    // up as a third.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2) << "no temporary file is left";
    expect_screen({
        {0, 0, 14, std::string(header_line)},
        {3, 0, 14, "Error:  Probably out of disk space...  Sorry!"},
        {4, 0, 14, "The .ASC version of the personal dictionary is still OK."},
        {5, 0, 2, "It is in words.asc; the .DIC file is as it was."},
    });
}

TEST_F(PersonalFormat, ReplacesTheOldDicWholeAndALinkedDicHasItsTargetReplaced) {
    std::filesystem::create_directory(dir / "shared");
    write_file("shared/words.dic", "0old");
    // 0640 differs from the 0644 that a new file commonly gets, so the permission check below can
    // show that the old file's mode was carried over.
    ASSERT_EQ(::chmod("shared/words.dic", 0640), 0);
    std::filesystem::create_symlink("shared/words.dic", dir / "words.dic");
    EXPECT_EQ(convert("cat\ndog\n"), "0cat0dog");
    // Renaming a new file onto the link's own name would have put a regular file in its place and
    // left the shared dictionary unchanged.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "words.dic"));
    EXPECT_EQ(read_file("shared/words.dic"), "0cat0dog");
    EXPECT_EQ(std::filesystem::status(dir / "shared/words.dic").permissions(), std::filesystem::perms::owner_read |
                                                                                   std::filesystem::perms::owner_write |
                                                                                   std::filesystem::perms::group_read);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "shared"), {}), 1);
}

} // namespace
