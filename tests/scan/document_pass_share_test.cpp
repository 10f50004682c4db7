// The reading pass shared out in stretches among several readers must find
// exactly what one reading from the start finds: the same counts, the same
// distinct words in the same order and the same double words in the same
// slots, whatever falls on a stretch's boundary.
#include "base/stops.hpp"
#include "files/byte_file.hpp"
#include "scan/document_pass.hpp"
#include "support/faults.hpp"
#include "support/flow.hpp"
#include "support/random_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Reading {
    std::uint64_t total = 0;
    std::uint64_t unique = 0;
    std::vector<std::string> ascending;
    std::array<std::string, double_word_slots> doubles;
    bool operator==(const Reading&) const = default;
    friend void PrintTo(const Reading& r, std::ostream* os) {
        *os << r.total << " words, " << r.unique << " distinct, first doubles";
        for (int i = 0; i < 3; ++i) *os << " '" << r.doubles[i] << "'";
    }
};

class SharedReading : public TempDirTest {
  protected:
    void TearDown() override {
        reset_faults();
        TempDirTest::TearDown();
    }

    void write(const std::string& text) { write_file("doc.txt", text); }

    Reading read(PassShare share, std::size_t buffer = 65536) {
        InFile doc;
        EXPECT_TRUE(in_open(doc, (dir / "doc.txt").string(), buffer, ctrl_z));
        DocumentWords words;
        read_document(doc, words, rules, share);
        in_close(doc);
        return {words.total_words,
                words.unique_words,
                {words.ascending.begin(), words.ascending.end()},
                words.double_words};
    }

    SkipRules rules = SkipRules::plain;
};

constexpr PassShare one_reader{1, 1};

std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

struct ShareCase {
    const char* name;
    std::string text;
};

class Shares : public SharedReading, public ::testing::WithParamInterface<ShareCase> {};

// Boundaries fall at many offsets: the text is shifted by blanks before it
// and cut among 2 to 8 readers.
TEST_P(Shares, FindWhatOneReadingFinds) {
    for (SkipRules skip_rules : {SkipRules::plain, SkipRules::every_word}) {
        rules = skip_rules;
        for (std::size_t shift = 0; shift < 12; ++shift) {
            write(std::string(shift, ' ') + GetParam().text);
            Reading expected = read(one_reader);
            ASSERT_GT(expected.total, 0u);
            for (unsigned readers : {2u, 3u, 5u, 8u})
                EXPECT_EQ(read({readers, 1}), expected) << readers << " readers, shifted by " << shift
                                                        << ", every word " << (rules == SkipRules::every_word);
        }
    }
}

const ShareCase share_cases[] = {
    {"hyphens_join_words_across_lines", repeated("a zorbl-\ning teh-\r\nmat zorbl-\n-ing x-\ny teh\n", 6)},
    {"unicode_hyphens_join_words_past_an_indent", repeated("com\u2010\n    mand teh\u00ad\n  mat the\n", 8)},
    {"double_words_at_every_boundary", repeated("the the the cat cat a ", 30)},
    {"more_than_a_table_of_double_words", repeated("the the dog dog ", 150) + "end"},
    {"double_words_across_a_possessive", repeated("dog's dog ' ' dog teh's teh ", 20)},
    // Stretches of words without letters between two halves of a double word.
    {"double_words_across_stretches_without_letters", "dog " + repeated("' ", 300) + "dog end"},
    {"ctrl_z_ends_the_text", repeated("teh zorbl ", 10) + "\x1a" + repeated("other words ", 10)},
    {"utf8_letters_and_apostrophes",
     repeated("caf\xc3\xa9 na\xc3\xafve teh\xe2\x80\x99s wouldn\xe2\x80\x99t teh\n", 6)},
    {"a_word_longer_than_the_key",
     std::string(600, 'q') + " teh " + std::string(1200, 'z') + " teh\n" + std::string(520, 'q') + "-\nq teh"},
    {"skipped_tokens",
     repeated("teh https://teh.org/zorbl zorbl ``teh'' utf8 teh-\nzorbl /usr/teh com\u2010\nmand ", 5)},
    {"tokens_of_many_words", repeated("teh,zorbl.com teh/zorbl.txt zorbl_teh teh''zorbl.org ", 6)},
    {"long_runs_without_words", "first " + std::string(3000, ' ') + "second" + std::string(2000, '-') + " third"},
};

INSTANTIATE_TEST_SUITE_P(Cases, Shares, ::testing::ValuesIn(share_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SharedReading, RandomDocumentsFindWhatOneReadingFinds) {
    for (unsigned seed = 1; seed <= 150; ++seed) {
        write(seed % 2 ? random_document(seed, 900) : random_utf8_document(seed, 900));
        Reading expected = read(one_reader);
        for (unsigned readers : {2u, 3u, 7u}) ASSERT_EQ(read({readers, 1}), expected) << "seed " << seed;
    }
}

// Long words of one reading and short ones of another meet in one list.
TEST_F(SharedReading, TheDistinctWordsOfEveryStretchAreMergedInOrderEachOnce) {
    std::string text;
    for (int i = 0; i < 3000; ++i) text += std::string(1 + i % 13, static_cast<char>('a' + i * 7 % 26)) + " ";
    text += "abcdefgh abcdefghi abcdefg abcdefgh' zz'z";
    write(text);
    Reading expected = read(one_reader);
    EXPECT_TRUE(std::is_sorted(expected.ascending.begin(), expected.ascending.end()));
    EXPECT_EQ(expected.ascending.size(), expected.unique);
    EXPECT_EQ(read({8, 1}), expected);
}

// A document too short for the readers it is offered, a Markdown one (whose
// code blocks only a reading from the start tells), and standard input are
// read from the start in one thread, and read right.
TEST_F(SharedReading, AMarkdownDocumentIsReadFromItsStart) {
    rules = SkipRules::markdown;
    write("Teh\n\n```\n" + repeated("teh `x` [a](b) <c>\n", 100) + "```\nteh teh word\n");
    Reading expected = read(one_reader);
    EXPECT_EQ(expected.total, 4u);
    EXPECT_EQ(read({8, 1}), expected);
}

// A stretch's bytes alone cannot tell a comment from code: a program whose
// stretches would begin inside comments and strings is read as one reading
// from the start reads it, its words and its names left out alike.
TEST_F(SharedReading, AProgramIsReadFromItsStart) {
    rules = SkipRules::code(Language::cpp);
    write("/* teh\n" + repeated("int zorbly = 1; // \"x\" teh\n", 100) + "*/ int zorbly; // teh mat\n" +
          repeated("f(\"teh /* zorbly\"); // a */ b\n", 100));
    Reading expected = read(one_reader);
    EXPECT_EQ(expected.ascending, (std::vector<std::string>{"a", "b", "mat", "teh", "x"}));
    EXPECT_EQ(read({8, 1}), expected);
    EXPECT_EQ(read({8, 1}, 7), expected);
}

// The readers together read the document a bounded number of times, however
// its words lie: a run without words is looked through once.
TEST_F(SharedReading, ALongRunWithoutWordsIsReadOnce) {
    std::string text = "teh\n" + std::string(std::size_t{4} << 20, ' ') + "\nleter\n";
    write(text);
    Reading expected = read(one_reader);
    faults.file = inode_of((dir / "doc.txt").string());
    file_bytes_read = 0;
    EXPECT_EQ(read({4, 1 << 16}), expected);
    EXPECT_LE(file_bytes_read.load(), 3 * text.size());
}

// A read error in any stretch ends the reading with the error, as it would
// end one reading.
TEST_F(SharedReading, AReadErrorInAnyStretchEndsTheReading) {
    write(repeated("the teh cat zorbl sat\n", 20000));
    for (int fails_from : {1, 3, 12, 30}) {
        faults.file = inode_of((dir / "doc.txt").string());
        faults.read_fails_from = fails_from;
        faults.reads = 0;
        int ending = -1;
        try {
            read({4, 4096}, 4096);
        } catch (const ProgramEnd& end) {
            ending = static_cast<int>(end.ending);
        }
        reset_faults();
        EXPECT_EQ(ending, static_cast<int>(Ending::read_failed)) << "from read " << fails_from;
    }
}

} // namespace
