// The report's second reading, shared out in stretches among several
// readers, must find exactly what one reading from the start finds: the same
// occurrences, in the same order, at the same lines and columns, whatever
// falls on a stretch's boundary.
#include "base/stops.hpp"
#include "batch/occurrence_finder.hpp"
#include "files/byte_file.hpp"
#include "fuzz/document_keys.hpp"
#include "scan/word_scanner.hpp"
#include "support/faults.hpp"
#include "support/flow.hpp"
#include "support/random_text.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Found = std::tuple<std::uint64_t, std::uint64_t, std::string, std::string>;
// Everything an occurrence says of where it stands: line, column, end line,
// end column, and the two columns in UTF-16 units.
using Place = std::tuple<std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t>;
using Around = std::tuple<std::uint64_t, std::uint64_t, std::string, std::string, std::string>;

constexpr ReadingShare one_reading{std::uint64_t{1} << 40, 1};

class OccurrenceFinder : public TempDirTest {
  protected:
    InFile doc;

    void TearDown() override {
        in_close(doc);
        reset_faults();
        TempDirTest::TearDown();
    }

    void open(const std::string& text) {
        write_file("doc.txt", text);
        ASSERT_TRUE(in_open(doc, (dir / "doc.txt").string(), 65536, ctrl_z));
    }

    std::vector<Found> find(const SoughtWords& sought, ReadingShare share) {
        std::vector<Found> found;
        find_occurrences(
            doc, sought, rules, [&](const Occurrence& o) { found.emplace_back(o.line, o.column, o.word, o.key); },
            share);
        return found;
    }

    std::vector<Place> places(const SoughtWords& sought, ReadingShare share) {
        std::vector<Place> found;
        find_occurrences(
            doc, sought, rules,
            [&](const Occurrence& o) {
                found.emplace_back(o.line, o.column, o.end_line, o.end_column, o.column_units, o.end_column_units);
            },
            share);
        return found;
    }

    // Each occurrence's word and the words the reading met beside it.
    std::vector<Around> find_around(const SoughtWords& sought, ReadingShare share) {
        std::vector<Around> found;
        find_occurrences(
            doc, sought, rules,
            [&](const Occurrence& o) {
                found.emplace_back(o.line, o.column, o.word, o.before, o.after);
                EXPECT_EQ(sought.texts[o.number], o.key) << "the number is the key's";
            },
            share);
        return found;
    }

    SkipRules rules = SkipRules::plain;

    // Every other distinct key of the document, as the scanner reads it: some
    // words are sought and their neighbours are not.
    SoughtWords every_other_key() {
        std::vector<std::string> sought;
        bool take = true;
        for (const std::string& key : document_keys(doc, rules)) {
            if (take) sought.push_back(key);
            take = !take;
        }
        return sought_words(sought);
    }
};

TEST_F(OccurrenceFinder, OneReadingGivesPlacesAndTheWordsAsWritten) {
    open("Teh cat\r\nsat on teh-\nmat; TEH's zorbl\n  caf\xc3\xa9 teh");
    SoughtWords sought = sought_words({"teh", "zorbl", "cafe"});
    // "teh-" and "mat" at the next line are the one word "tehmat".
    std::vector<Found> expected = {{1, 1, "Teh", "teh"},
                                   {3, 6, "TEH", "teh"},
                                   {3, 12, "zorbl", "zorbl"},
                                   {4, 3, "caf\xc3\xa9", "cafe"},
                                   {4, 9, "teh", "teh"}};
    EXPECT_EQ(find(sought, one_reading), expected);
}

// A word's end, and its columns in UTF-16 units: a Latin letter is two bytes
// and one unit, a character beyond U+FFFF four bytes and two units, a stray
// byte that continues a character none; a hyphen and a line end that join a
// word end it on the next line.
TEST_F(OccurrenceFinder, GivesWhereEachWordEndsAndItsColumnsInUtf16Units) {
    open("teh caf\xc3\xa9 teh\n\xf0\x9f\x98\x80 teh \x80teh\n  com-\nmand, teh\r\nzorbl\xe2\x80\x99s");
    SoughtWords sought = sought_words({"teh", "cafe", "command", "zorbl"});
    std::vector<Place> expected = {
        {1, 1, 1, 4, 1, 4},    {1, 5, 1, 10, 5, 9}, {1, 11, 1, 14, 10, 13}, {2, 6, 2, 9, 4, 7},
        {2, 11, 2, 14, 8, 11}, {3, 3, 4, 5, 3, 5},  {4, 7, 4, 10, 7, 10},   {5, 1, 5, 6, 1, 6},
    };
    EXPECT_EQ(places(sought, one_reading), expected);
    for (std::uint64_t bytes : {1, 2, 3, 5, 8}) EXPECT_EQ(places(sought, {bytes, 3}), expected) << bytes << " bytes";
}

// The words around an occurrence are the words the reading met right
// before and after it, with only blanks between (at most one line end):
// punctuation, a blank line, text the rules skip and the ends of the text
// part them. The possessive's 's and the quotes around a word are no part
// of its key.
TEST_F(OccurrenceFinder, GivesTheWordsBesideEachOccurrence) {
    open("this leter finds you\nat a leter\n  time, a leter.\n\nleter\n\nleter's 'leter' leter\n"
         "see https://x.org/y leter http://z and leter \xe2\x80\x94 teh \xc3\xa9t\xc3\xa9 leter");
    SoughtWords sought = sought_words({"leter"});
    std::vector<Around> expected = {{1, 6, "leter", "this", "finds"}, {2, 6, "leter", "a", "time"},
                                    {3, 11, "leter", "a", ""},        {5, 1, "leter", "", ""},
                                    {7, 1, "leter", "", "leter"},     {7, 10, "leter", "leter", "leter"},
                                    {7, 17, "leter", "leter", "see"}, {8, 21, "leter", "", ""},
                                    {8, 40, "leter", "and", ""},      {8, 60, "leter", "ete", ""}};
    EXPECT_EQ(find_around(sought, one_reading), expected);
}

// Keys that the caller keeps are found as keys handed over are.
TEST_F(OccurrenceFinder, KeysKeptByTheCallerAreFoundAsKeysHandedOver) {
    open("Teh cat\r\nsat on teh-\nmat; TEH's zorbl\n  caf\xc3\xa9 teh");
    const std::vector<std::string> kept = {"teh", "zorbl", "cafe", "teh"};
    std::vector<const char*> texts;
    for (const std::string& key : kept) texts.push_back(key.c_str());
    SoughtWords by_text = sought_texts(texts);
    EXPECT_TRUE(by_text.keys.empty());
    for (const char* word : {"teh", "zorbl", "cafe"}) EXPECT_TRUE(is_sought(by_text, word)) << word;
    for (const char* word : {"te", "tehs", "cat", ""}) EXPECT_FALSE(is_sought(by_text, word)) << word;
    std::vector<Found> by_keys = find(sought_words(kept), one_reading);
    in_close(doc);
    open("Teh cat\r\nsat on teh-\nmat; TEH's zorbl\n  caf\xc3\xa9 teh");
    EXPECT_EQ(find(by_text, one_reading), by_keys);
}

// What the rules skip is never an occurrence, and each occurrence stands
// where its word does among the skipped text.
TEST_F(OccurrenceFinder, SkippedTextHoldsNoOccurrence) {
    open("See https://x.org/teh teh\nutf8 teh ``Teh'' com\u2010\n  mand /usr/teh, teh@x.org teh");
    SoughtWords sought = sought_words({"teh", "command", "usr", "utf", "org"});
    std::vector<Found> expected = {{1, 23, "teh", "teh"},
                                   {2, 6, "teh", "teh"},
                                   {2, 12, "Teh", "teh"},
                                   {2, 18, "command", "command"},
                                   {3, 28, "teh", "teh"}};
    EXPECT_EQ(find(sought, one_reading), expected);
    rules = SkipRules::every_word;
    EXPECT_EQ(find(sought, one_reading).size(), 10u);
}

TEST_F(OccurrenceFinder, AMarkdownDocumentIsReadFromItsStartWhateverTheShare) {
    rules = SkipRules::markdown;
    std::string text = "Teh\n\n```\n";
    for (int i = 0; i < 200; ++i) text += "teh `teh` [teh](teh) <teh>\n";
    text += "```\nteh [teh](x) `teh` teh\n";
    open(text);
    SoughtWords sought = sought_words({"teh"});
    std::vector<Found> expected = {
        {1, 1, "Teh", "teh"}, {205, 1, "teh", "teh"}, {205, 6, "teh", "teh"}, {205, 20, "teh", "teh"}};
    EXPECT_EQ(find(sought, one_reading), expected);
    EXPECT_EQ(find(sought, {16, 4}), expected);
}

struct StretchCase {
    const char* name;
    std::string text;
    std::vector<std::string> sought;
};

class Stretches : public OccurrenceFinder, public ::testing::WithParamInterface<StretchCase> {};

// Boundaries fall at every offset: inside words, inside a hyphen and its line
// end, inside a CR LF and a UTF-8 letter, after a Ctrl-Z that ends the text.
TEST_P(Stretches, FindWhatOneReadingFinds) {
    open(GetParam().text);
    SoughtWords sought = sought_words(GetParam().sought);
    for (SkipRules skip_rules : {SkipRules::plain, SkipRules::every_word}) {
        rules = skip_rules;
        std::vector<Found> expected = find(sought, one_reading);
        std::vector<Place> expected_places = places(sought, one_reading);
        std::vector<Around> expected_around = find_around(sought, one_reading);
        ASSERT_FALSE(expected.empty());
        for (std::uint64_t bytes : {1, 2, 3, 5, 8, 13, 21, 64})
            for (unsigned readers : {2u, 3u, 8u}) {
                EXPECT_EQ(find(sought, {bytes, readers}), expected)
                    << bytes << " bytes, " << readers << " readers, every word " << (rules == SkipRules::every_word);
                EXPECT_EQ(places(sought, {bytes, readers}), expected_places)
                    << bytes << " bytes, " << readers << " readers, every word " << (rules == SkipRules::every_word);
                EXPECT_EQ(find_around(sought, {bytes, readers}), expected_around)
                    << "the words around, " << bytes << " bytes, " << readers << " readers";
            }
    }
}

std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

const StretchCase stretch_cases[] = {
    {"hyphens_join_words_across_lines",
     repeated("a zorbl-\ning teh-\r\nmat zorbl-\n-ing x-\ny teh\n", 6),
     {"zorbling", "tehmat", "zorbl", "xy", "teh"}},
    {"crlf_lines", repeated("teh one\r\ntwo teh\r\n\r\nzorbl\r\n", 8), {"teh", "zorbl"}},
    {"ctrl_z_ends_the_text", repeated("teh zorbl ", 10) + "\x1a" + repeated("teh zorbl ", 10), {"teh", "zorbl"}},
    {"utf8_letters_and_apostrophes",
     repeated("caf\xc3\xa9 na\xc3\xafve teh\xe2\x80\x99s wouldn\xe2\x80\x99t teh\n", 6),
     {"cafe", "naive", "teh", "wouldn't"}},
    {"possessives_and_apostrophes", repeated("'teh' teh's 'zorbl's teh''s\n", 8), {"teh", "zorbl", "teh'"}},
    {"a_word_longer_than_the_key",
     std::string(600, 'q') + " teh " + std::string(1200, 'z') + " teh\n" + std::string(520, 'q') + "-\nq teh",
     {"teh", std::string(max_word_length, 'q'), std::string(max_word_length, 'z')}},
    {"no_line_end_at_all", repeated("teh zorbl ", 30), {"zorbl"}},
    // A boundary inside a token that the rules skip, or inside a TeX quote.
    {"skipped_tokens",
     repeated("teh https://teh.org/zorbl zorbl ``teh'' utf8 teh-\nzorbl /usr/teh com\u2010\nmand ", 5),
     {"teh", "zorbl", "tehzorbl", "command", "org", "usr"}},
    {"tokens_of_many_words", repeated("teh,zorbl.com teh/zorbl.txt zorbl_teh teh''zorbl.org ", 6), {"teh", "zorbl"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Stretches, ::testing::ValuesIn(stretch_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OccurrenceFinder, RandomDocumentsInStretchesFindWhatOneReadingFinds) {
    for (unsigned seed = 1; seed <= 150; ++seed) {
        open(seed % 2 ? random_document(seed, 700) : random_utf8_document(seed, 700));
        SoughtWords sought = every_other_key();
        std::vector<Found> expected = find(sought, one_reading);
        std::vector<Place> expected_places = places(sought, one_reading);
        std::vector<Around> expected_around = find_around(sought, one_reading);
        for (std::uint64_t bytes : {7, 31, 100}) {
            ASSERT_EQ(find(sought, {bytes, 3}), expected) << "seed " << seed << ", " << bytes << " bytes";
            ASSERT_EQ(places(sought, {bytes, 3}), expected_places) << "seed " << seed << ", " << bytes << " bytes";
            ASSERT_EQ(find_around(sought, {bytes, 3}), expected_around) << "seed " << seed << ", " << bytes << " bytes";
        }
        in_close(doc);
    }
}

// However the words lie, the stretches together read the document a bounded
// number of times: a reader that looks for the word it starts at, or for the
// word its stretch ends before, stops at its stretch's end, so a long
// stretch without words is read once, not once for every stretch before it.
struct ShapeCase {
    const char* name;
    std::string (*make)(std::size_t size);
    std::vector<std::string> sought;
    friend void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }
};

class ReadingCost : public OccurrenceFinder, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ReadingCost, StaysWithinAFewReadingsOfTheDocument) {
    const std::size_t size = std::size_t{8} << 20;
    std::string text = GetParam().make(size);
    open(text);
    SoughtWords sought = sought_words(GetParam().sought);
    std::vector<Found> expected = find(sought, one_reading);
    ASSERT_FALSE(expected.empty());
    faults.file = inode_of((dir / "doc.txt").string());
    file_bytes_read = 0;
    EXPECT_EQ(find(sought, {std::uint64_t{1} << 16, 4}), expected);
    std::uint64_t read = file_bytes_read;
    EXPECT_LE(read, 3 * text.size()) << read / static_cast<double>(text.size()) << " readings of the document";
}

std::string repeated_to(const std::string& unit, std::size_t size) {
    std::string text;
    text.reserve(size + unit.size());
    while (text.size() < size) text += unit;
    return text;
}

const ShapeCase shape_cases[] = {
    {"blanks_with_a_word_at_each_end",
     [](std::size_t size) { return "teh\n" + std::string(size, ' ') + "\nleter\n"; },
     {"teh", "leter"}},
    {"zero_bytes_with_a_word_at_each_end",
     [](std::size_t size) { return "teh " + std::string(size, '\0') + " leter"; },
     {"teh", "leter"}},
    {"dashes_with_a_word_at_each_end",
     [](std::size_t size) { return "teh " + std::string(size, '-') + " leter"; },
     {"teh", "leter"}},
    {"one_long_line_of_words",
     [](std::size_t size) { return repeated_to(repeated("the cat sat on a mat ", 40) + "teh ", size); },
     {"teh"}},
    {"many_one_letter_words", [](std::size_t size) { return repeated_to("a q b x ", size); }, {"q"}},
    {"long_words", [](std::size_t size) { return repeated_to(std::string(700, 'z') + " teh ", size); }, {"teh"}},
};

INSTANTIATE_TEST_SUITE_P(Shapes, ReadingCost, ::testing::ValuesIn(shape_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A failed read ends the reading with the error; what was given before it
// is the report as far as it goes, never a gap or a word out of order.
TEST_F(OccurrenceFinder, AReadErrorEndsTheReadingAfterAPrefixOfTheOccurrences) {
    open(repeated("the teh cat zorbl sat\n", 10000));
    SoughtWords sought = sought_words({"teh", "zorbl"});
    std::vector<Found> all = find(sought, one_reading);
    for (ReadingShare share : {one_reading, ReadingShare{4096, 3}}) {
        in_close(doc);
        ASSERT_TRUE(in_open(doc, (dir / "doc.txt").string(), 4096, ctrl_z));
        faults.file = inode_of((dir / "doc.txt").string());
        faults.read_fails_from = 12;
        faults.reads = 0;
        std::vector<Found> found;
        int ending = -1;
        try {
            find_occurrences(
                doc, sought, rules, [&](const Occurrence& o) { found.emplace_back(o.line, o.column, o.word, o.key); },
                share);
        } catch (const ProgramEnd& end) {
            ending = static_cast<int>(end.ending);
        }
        reset_faults();
        EXPECT_EQ(ending, static_cast<int>(Ending::read_failed));
        ASSERT_LT(found.size(), all.size());
        EXPECT_TRUE(std::equal(found.begin(), found.end(), all.begin()));
    }
}

} // namespace
