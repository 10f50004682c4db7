/*
 * Builds small frequency tables byte by byte and checks how the decoder and the loaders treat
 * them, then checks the shipped table itself. The first tests work in memory: sound bytes must
 * give words and costs side by side, and damaged bytes must be refused with the offset of the
 * damage. The next ones go through files and lists of directories, where a damaged table is
 * reported and the search goes on. The last ones check the coverage and ranking of the shipped
 * table, and that the tool reproduces it.
 */
#include "shipped_index.hpp"
#include "suggest/word_frequencies.hpp"
#include "support/scratch_directory.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// 27 bytes with the line end, so the first entry of a table starts at offset 27.
const std::string magic = "LEXTRON word frequencies 1\n";

// A table's bytes: each entry as shared count, rest count, rest, cost.
std::vector<unsigned char> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

// Both counts and the cost take one byte each, so an entry is the rest plus three bytes. A cost
// above 127 such as 200 survives a signed char, since bytes_of turns it back into the same
// unsigned value.
std::string entry(int shared, const std::string& rest, int cost) {
    return std::string(1, static_cast<char>(shared)) + static_cast<char>(rest.size()) + rest + static_cast<char>(cost);
}

TEST(WordFrequencies, DecodesEachEntryOnTheWordBefore) {
    // The shared count is taken from the word just before: "an" keeps 1 letter of "a", "and" keeps
    // 2 of "an", and "don't" starts afresh with 0.
    std::string file = magic + entry(0, "a", 28) + entry(1, "n", 40) + entry(2, "d", 20) + entry(0, "don't", 200);
    std::optional<WordFrequencies> table = decode_word_frequencies(bytes_of(file));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->words, (std::vector<std::string>{"a", "an", "and", "don't"}));
    EXPECT_EQ(table->costs, (std::vector<std::uint8_t>{28, 40, 20, 200}));
    EXPECT_EQ(frequency_cost(*table, "and"), 20);
    EXPECT_EQ(frequency_cost(*table, "ant"), std::nullopt);
    // The magic with no entries after it is a sound table of no words, unlike an empty file, which
    // is refused.
    EXPECT_TRUE(decode_word_frequencies(bytes_of(magic)));
}

struct DamagedCase {
    const char* name;
    std::string bytes;
    std::size_t bad_offset;
};

// Defined after magic and before the cases because these are set up in the order written, and each
// needs the one above it.
const std::size_t start = magic.size();

// A fault of an entry as a whole, such as its order or a cut, is placed at the entry's first byte;
// a bad letter is placed at the letter. In "aB" the two counts take start and start + 1, "a" is at
// start + 2, so the capital is at start + 3.
const DamagedCase damaged_cases[] = {
    {"no_magic", "LEXTRON word frequencies 2\n" + entry(0, "a", 1), 0},
    {"empty", "", 0},
    {"shares_more_than_the_word_before", magic + entry(0, "a", 1) + entry(2, "b", 1), start + 4},
    {"adds_nothing", magic + entry(0, "a", 1) + entry(1, "", 1), start + 4},
    {"not_ascending", magic + entry(0, "b", 1) + entry(0, "a", 1), start + 4},
    {"the_same_word_twice", magic + entry(0, "ab", 1) + entry(0, "ab", 1), start + 5},
    {"a_capital", magic + entry(0, "aB", 1), start + 3},
    {"a_byte_that_is_no_letter", magic + entry(0, "a-b", 1), start + 3},
    {"cut_in_the_rest", magic + entry(0, "abc", 1).substr(0, 4), start},
    {"cut_before_the_cost", magic + entry(0, "abc", 1).substr(0, 5), start},
    {"a_lone_byte", magic + entry(0, "a", 1) + "\x01", start + 4},
};

// gtest finds this through the type's namespace and prints the case by name instead of its raw
// bytes.
void PrintTo(const DamagedCase& c, std::ostream* out) { *out << c.name; }

class DamagedTable : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedTable, IsRefusedWithWhereItGoesWrong) {
    // Starts at a value no case expects, so that an offset never written can't pass for the
    // expected 0.
    std::size_t bad = SIZE_MAX;
    EXPECT_FALSE(decode_word_frequencies(bytes_of(GetParam().bytes), &bad));
    EXPECT_EQ(bad, GetParam().bad_offset);
}

// The names become parts of test names, where gtest takes only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedTable, ::testing::ValuesIn(damaged_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WordFrequencies, AFileThatCannotBeReadGivesNothing) {
    EXPECT_FALSE(load_word_frequencies("/nonexistent/word-frequencies.dat"));
    EXPECT_FALSE(load_word_frequencies(LEXTRON_TEST_DATA_DIR)); // a directory
}

TEST(WordFrequencies, TheFirstDirectoryWithAGoodTableGivesIt) {
    std::optional<WordFrequencies> found = load_word_frequencies_in({"/nonexistent", LEXTRON_TEST_DATA_DIR});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->words.size(), shipped_frequencies().words.size());
    // This directory exists but yields no table, so the search ends with nothing, as it does for
    // an empty list.
    EXPECT_FALSE(load_word_frequencies_in({"/nonexistent", LEXTRON_TEST_SOURCE_DIR}));
    EXPECT_FALSE(load_word_frequencies_in({}));
}

// A table found that does not decode is passed over, and said to be, so
// that the user learns why the guesses rank otherwise; one that cannot be
// had is no table at all.
TEST(WordFrequencies, ADamagedTableOnTheWayIsPassedOverAndNamed) {
    ScratchDirectory scratch("frequencies");
    std::filesystem::create_directory(scratch.path / "damaged");
    std::filesystem::create_directory(scratch.path / "empty");
    std::string damaged = (scratch.path / "damaged").string();
    std::string empty = (scratch.path / "empty").string();
    scratch.write("damaged/word-frequencies.dat", magic + entry(0, "b", 1) + entry(0, "a", 2));
    scratch.write("empty/word-frequencies.dat", "");
    // The damaged file's first entry takes 4 bytes after the 27 of the magic, so "a" after "b"
    // goes wrong at 31. The empty file exists and is therefore named, at 0, while a missing one is
    // not. In the fourth case the good table ends the search before the damaged one is reached.
    struct Case {
        std::vector<std::string> dirs;
        bool found;
        std::vector<std::string> passed_over; // path and offset
    } cases[] = {
        {{damaged, LEXTRON_TEST_DATA_DIR}, true, {damaged + "/word-frequencies.dat at 31"}},
        {{damaged}, false, {damaged + "/word-frequencies.dat at 31"}},
        {{empty, LEXTRON_TEST_DATA_DIR}, true, {empty + "/word-frequencies.dat at 0"}},
        {{"/nonexistent", LEXTRON_TEST_DATA_DIR, damaged}, true, {}},
        {{"/nonexistent", LEXTRON_TEST_SOURCE_DIR}, false, {}},
    };
    for (const Case& c : cases) {
        std::vector<DamagedFrequencyTable> passed_over;
        std::optional<WordFrequencies> found = load_word_frequencies_in(c.dirs, &passed_over);
        EXPECT_EQ(found.has_value(), c.found) << c.dirs.front();
        if (found) {
            EXPECT_EQ(found->words.size(), shipped_frequencies().words.size());
        }
        // Path and offset are joined into one text each, so a single comparison checks which
        // tables were named, where, and in what order.
        std::vector<std::string> said;
        for (const DamagedFrequencyTable& table : passed_over)
            said.push_back(table.path + " at " + std::to_string(table.offset));
        EXPECT_EQ(said, c.passed_over) << c.dirs.front();
    }
}

TEST(WordFrequencies, TheShippedTableHoldsEveryMasterWordAndRanksThemSensibly) {
    const WordFrequencies& table = shipped_frequencies();
    std::size_t missing = 0;
    // Adds 1 for each word without a cost.
    for (std::string_view word : shipped_master_words()) missing += !frequency_cost(table, word);
    EXPECT_LE(missing, 1u); // tis, which only the project's own extra words add
    // Dereferences without a check, so ask only for words the table holds. A lower cost means a
    // commoner word.
    auto cost = [&](const char* word) { return *frequency_cost(table, word); };
    EXPECT_LT(cost("the"), cost("house"));
    EXPECT_LT(cost("house"), cost("thee"));
    EXPECT_LT(cost("computer"), cost("zygote")); // the books never say computer: its SCOWL size ranks it
}

} // namespace

namespace {

// The tool makes the committed table again, byte for byte, from the packages
// it names; without them installed there is nothing to compare.
TEST(WordFrequencies, TheToolMakesTheCommittedTableAgain) {
    for (const char* needed : {"/usr/share/dict/scowl/english-words.10", "/usr/bin/bible",
                               "/usr/lib/R/site-library/janeaustenr/data/Rdata.rdb", "/usr/share/dictd/devil.dict.dz"})
        if (!std::filesystem::exists(needed)) GTEST_SKIP() << needed << " is not installed";
    // The process id keeps test runs going on at the same time from writing to one file.
    std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("word-frequencies-" + std::to_string(::getpid()));
    std::string command = std::string("python3 '") + LEXTRON_TEST_SOURCE_DIR +
                          "/tools/make_word_frequencies.py' /usr/share/dict/scowl '" + out.string() + "' >/dev/null";
    // Stops the test when the tool fails, so that no output is read that was never finished.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // Takes the path of the file itself, where load_word_frequencies_in takes directories.
    std::optional<WordFrequencies> made = load_word_frequencies(out.string());
    std::ifstream a(out, std::ios::binary),
        b(std::string(LEXTRON_TEST_DATA_DIR) + "/word-frequencies.dat", std::ios::binary);
    // The extra parentheses keep this from being read as the declaration of a function.
    std::string made_bytes((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
    std::string committed((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>());
    // Both files are in memory by now, and removing the output before the checks clears it whether
    // or not they pass.
    std::filesystem::remove(out);
    EXPECT_TRUE(made);
    // Compared inside EXPECT_TRUE so that a mismatch prints the short message and not both tables.
    EXPECT_TRUE(made_bytes == committed) << "data/word-frequencies.dat is stale";
}

} // namespace
