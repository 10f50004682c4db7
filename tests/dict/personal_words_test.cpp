// What counts as a LEXTRON personal dictionary: a .dic that decodes in every
// byte and an .asc, when there is one, that lists the same words. Anything
// else under those names (another program's spelling list, a word list, a
// document or key named .asc) is foreign: never read as words, never
// written over.
#include "dict/personal_words.hpp"
#include "support/flow.hpp"

#include <filesystem>
#include <random>
#include <sys/stat.h>

namespace {

struct ForeignCase {
    const char* name;
    std::string bytes;
    const char* says; // a part of the problem
    // GoogleTest finds this by argument-dependent lookup and shows the case's name when a test
    // fails, instead of dumping the bytes of the struct.
    friend void PrintTo(const ForeignCase& c, std::ostream* os) { *os << c.name; }
};

class ForeignDic : public ::testing::TestWithParam<ForeignCase> {};

TEST_P(ForeignDic, IsRefusedSayingWhere) {
    WordSet words;
    std::string problem = personal_problem(GetParam().bytes, &words);
    EXPECT_NE(problem.find(GetParam().says), std::string::npos) << problem;
    // Some texts fail late: "0dog0cat" is refused at its second entry, after "dog" has been read,
    // and still no word may be left in the set.
    EXPECT_EQ(word_count(words), 0u);
}

// An entry is a count byte and then letters. The byte less '0' says how many leading characters
// are taken over from the word before, so a '4' at the very start claims 4 of a word that is not
// there, and the C of "0Cat" gives 67 - 48 = 19. Positions count from 0, which puts the d of
// "0cat\ndog" at byte 5.
const ForeignCase foreign_cases[] = {
    {"a_word_list", "zzyzx\nqqqz\n", "at byte 0: byte 0x7A is no count byte"},
    {"another_programs_list_with_a_count_line", "49569\nhello/S\n", "claims 4 shared characters"},
    {"letters_after_a_line_end", "0cat\ndog", "at byte 5: letters follow a line end"},
    {"a_count_beyond_the_word_before", "0ab9c", "claims 9 shared characters, but the word before has 2"},
    {"a_control_byte", "0ab\x01xy", "byte 0x01"},
    {"a_slash", "0hello/S", "byte 0x2F"},
    {"bytes_above_127", "0a\xe9", "byte 0xE9"},
    {"capital_letters", "0Cat", "claims 19 shared characters"},
    {"out_of_order", "0dog0cat", "\"cat\" does not sort after \"dog\""},
    {"an_empty_entry", "0cat0", "\"\" does not sort after \"cat\""},
    {"two_line_ends", "0cat\n\n0dog", "at byte 5: byte 0x0A"},
    {"a_word_over_79_letters", "0" + std::string(80, 'a'), "runs past 79"},
};

// GoogleTest takes letters, digits and underscores in a case's name, and no name twice in a suite;
// the name fields must keep to that.
INSTANTIATE_TEST_SUITE_P(Cases, ForeignDic, ::testing::ValuesIn(foreign_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// How the pair is taken with an .asc beside "0cat3ch0dog": the same words;
// fewer or more of them, as a save cut short between its renames leaves it
// (the larger set is read, and the pair is not settled); or anything else,
// which is foreign.
struct AscCase {
    const char* name;
    std::string asc;
    PairState state;
    std::vector<std::string_view> words; // lextron: the words read
    bool settled;
    const char* says; // foreign: a part of the problem
    friend void PrintTo(const AscCase& c, std::ostream* os) { *os << c.name; }
};

class AscBeside : public ::testing::TestWithParam<AscCase> {};

TEST_P(AscBeside, IsTheSameWordsASaveCutShortOrForeign) {
    const AscCase& c = GetParam();
    PersonalReading pair = judge_pair("0cat3ch0dog", c.asc, "mine.dic");
    EXPECT_EQ(pair.state, c.state) << pair.problem;
    EXPECT_EQ(words_of(pair.words), c.words);
    if (c.state == PairState::lextron) {
        EXPECT_EQ(pair.settled, c.settled);
    }
    EXPECT_NE(pair.problem.find(c.says), std::string::npos) << pair.problem;
}

const std::vector<std::string_view> three = {"cat", "catch", "dog"};
const std::vector<std::string_view> four = {"cat", "catch", "dog", "emu"};
constexpr PairState lextron = PairState::lextron, foreign = PairState::foreign;
const char* const not_its_words = "mine.asc does not hold the words of mine.dic (";

const AscCase asc_cases[] = {
    {"the_same", "cat\ncatch\ndog\n", lextron, three, true, ""},
    {"crlf_and_no_last_line_end", "cat\r\ncatch\r\ndog", lextron, three, true, ""},
    {"a_repeat", "cat\ncat\ncatch\ndog\n", lextron, three, true, ""},
    {"a_word_missing", "cat\ndog\n", lextron, three, false, ""},
    {"a_word_more", "cat\ncatch\ndog\nemu\n", lextron, four, false, ""},
    {"empty", "", lextron, three, false, ""},
    {"a_word_more_and_one_missing",
     "cat\ndog\nemu\n",
     foreign,
     {},
     false,
     "(it holds \"emu\", which the .dic lacks, and lacks \"catch\")"},
    {"out_of_order", "cat\ndog\ncatch\n", foreign, {}, false, "line 3, \"catch\", does not sort after \"dog\""},
    {"an_empty_line", "cat\n\ndog\n", foreign, {}, false, "line 2 is empty"},
    {"a_capital", "cat\nCatch\ndog\n", foreign, {}, false, "line 2: byte 0x43 is no small letter"},
    {"a_word_over_79_letters", "cat\n" + std::string(80, 'd') + "\n", foreign, {}, false, "line 2 runs past 79"},
    {"a_pgp_key",
     "-----BEGIN PGP PUBLIC KEY BLOCK-----\nmQINBGX\n-----END PGP PUBLIC KEY BLOCK-----\n",
     foreign,
     {},
     false,
     not_its_words},
    {"an_asciidoc_document", "= Guide\n\nThe cat and the dog.\n", foreign, {}, false, not_its_words},
    {"a_plain_list_of_other_words", "apple\nbanana\n", foreign, {}, false, not_its_words},
};

INSTANTIATE_TEST_SUITE_P(Cases, AscBeside, ::testing::ValuesIn(asc_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a .dic, an .asc that LEXTRON could have written is a new pair whose
// save was cut short after its .asc; anything else is no pair at all.
TEST(LoneAsc, IsANewPairCutShortOnlyWhenLextronCouldHaveWrittenIt) {
    PersonalReading cut_short = judge_pair(std::nullopt, "cat\ndog\n", "mine.dic");
    EXPECT_EQ(cut_short.state, PairState::lextron);
    EXPECT_FALSE(cut_short.settled);
    EXPECT_EQ(words_of(cut_short.words), (std::vector<std::string_view>{"cat", "dog"}));
    for (std::string_view other : {"= Guide\n\nThe cat.\n", "dog\ncat\n", "-----BEGIN PGP\n"}) {
        PersonalReading none = judge_pair(std::nullopt, other, "mine.dic");
        EXPECT_EQ(none.state, PairState::absent) << other;
        EXPECT_EQ(word_count(none.words), 0u) << other;
    }
    EXPECT_EQ(judge_pair(std::nullopt, std::nullopt, "mine.dic").state, PairState::absent);
}

class PersonalPair : public TempDirTest {};

TEST_F(PersonalPair, IsAbsentLextronsOrForeign) {
    EXPECT_EQ(read_personal_pair((dir / "none.dic").string()).state, PairState::absent);
    write_file("mine.dic", "0cat0dog");
    PersonalReading mine = read_personal_pair((dir / "mine.dic").string());
    EXPECT_EQ(mine.state, PairState::lextron) << "a .dic alone";
    EXPECT_EQ(words_of(mine.words), (std::vector<std::string_view>{"cat", "dog"}));
    write_file("mine.asc", "cat\ndog\n");
    EXPECT_EQ(read_personal_pair((dir / "mine.dic").string()).state, PairState::lextron);
    write_file("mine.asc", "-----BEGIN PGP PUBLIC KEY BLOCK-----\n");
    PersonalReading keyed = read_personal_pair((dir / "mine.dic").string());
    EXPECT_EQ(keyed.state, PairState::foreign);
    EXPECT_NE(keyed.problem.find("mine.asc does not hold the words of"), std::string::npos) << keyed.problem;
    EXPECT_EQ(word_count(keyed.words), 0u);
    write_file("list.dic", "apple\nbanana\n");
    PersonalReading list = read_personal_pair((dir / "list.dic").string());
    EXPECT_EQ(list.state, PairState::foreign);
    EXPECT_NE(list.problem.find("list.dic is not a LEXTRON dictionary"), std::string::npos) << list.problem;
}

// A name that is no regular file cannot be read, and the reading says what
// the file is.
TEST_F(PersonalPair, ANameThatIsNoFileSaysWhatItIs) {
    std::filesystem::create_directory(dir / "sub.dic");
    ASSERT_EQ(::mkfifo((dir / "pipe.dic").c_str(), 0600), 0);
    write_file("words.dic", "0cat");
    ASSERT_EQ(::mkfifo((dir / "words.asc").c_str(), 0600), 0);
    const std::pair<std::string, const char*> cases[] = {
        {(dir / "sub.dic").string(), "it is a directory"},
        {(dir / "pipe.dic").string(), "it is a FIFO (a named pipe), not a file"},
        {"/dev/zero", "it is a character device, not a file"},
        {(dir / "words.dic").string(), "words.asc: it is a FIFO"},
    };
    for (const auto& [path, says] : cases) {
        PersonalReading reading = read_personal_pair(path);
        EXPECT_EQ(reading.state, PairState::unreadable) << path;
        EXPECT_NE(reading.problem.find(says), std::string::npos) << reading.problem;
        EXPECT_EQ(reading.problem.find("Is a directory"), std::string::npos) << reading.problem;
    }
}

// Random bytes are refused or read as ascending words; the check ends
// whatever it is given.
TEST(RandomDic, BytesAreRefusedOrAscend) {
    // The seed is fixed and the standard defines the generator's sequence, so a failing round
    // comes back on the next run.
    std::mt19937 random(20);
    // Few characters, so that a fair share of the texts decodes; sizeof less 1 keeps the closing
    // NUL out of the draw.
    const char alphabet[] = "0123abc'-\n\r";
    for (int round = 0; round < 5000; ++round) {
        std::string bytes(random() % 40, '\0');
        for (char& c : bytes) c = alphabet[random() % (sizeof alphabet - 1)];
        WordSet words;
        if (!personal_problem(bytes, &words).empty()) continue;
        std::vector<std::string_view> list = words_of(words);
        // Strictly less, so a repeated word fails too; lists of no word or one have no pair to
        // compare.
        for (std::size_t i = 1; i < list.size(); ++i) ASSERT_LT(list[i - 1], list[i]) << bytes;
    }
}

} // namespace
