// The generator rebuilds the committed dictionary files from the installed
// SCOWL lists, byte for byte, and its filter gives the pinned figures.
#include "support/flow.hpp"
#include "support/master_files.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace {

// Runs the generator program on the installed word lists plus one file of extra words, and checks
// the three files it writes: the encoded dictionary, the expected figures and the plain word list.
// Every test goes through generate, which returns the three outputs in memory, so a test can run
// it twice and compare. Passing /dev/null as the extra file shows what the lists give alone.
const char* const scowl_dir = "/usr/share/dict/scowl";

struct Generated {
    std::string dic, expected;
    std::vector<std::string> words;
};

// A file that cannot be opened gives an empty string and no error, so a missing committed file
// shows up as a failed comparison.
std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

class MasterGenerator : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // Skipping in SetUp keeps the test body from running; one list stands for the whole
        // package.
        if (!std::filesystem::exists(std::string(scowl_dir) + "/english-words.10"))
            GTEST_SKIP() << "the scowl package is not installed";
    }
    Generated generate(const std::string& extra_path) {
        // The output names are relative while words.txt is read back from dir, so the working
        // directory must be dir. The single quotes keep spaces in a path from splitting it, and
        // the path itself must hold no single quote.
        std::string command = std::string("'") + LEXTRON_GENERATOR + "' " + scowl_dir + " '" + extra_path +
                              "' m.dic expected.txt words.txt >/dev/null";
        // EXPECT, because ASSERT cannot be used in a function that returns a value; after a
        // failure the outputs are still read.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return {read_file("m.dic"), read_file("expected.txt"), lines_of((dir / "words.txt").string())};
    }
};

TEST_F(MasterGenerator, RebuildsTheCommittedFilesByteForByte) {
    Generated g = generate(LEXTRON_TEST_DATA_DIR "/extra-words.txt");
    // Compared inside EXPECT_TRUE so that a mismatch does not print the binary contents.
    EXPECT_TRUE(g.dic == slurp(LEXTRON_TEST_DATA_DIR "/master.dic")) << "data/master.dic is stale";
    EXPECT_EQ(g.expected, slurp(LEXTRON_TEST_DATA_DIR "/master_expected.txt"));
    Generated again = generate(LEXTRON_TEST_DATA_DIR "/extra-words.txt");
    EXPECT_TRUE(again.dic == g.dic && again.expected == g.expected);
}

TEST_F(MasterGenerator, DecodingTheCommittedFileGivesBackTheWordList) {
    Generated g = generate(LEXTRON_TEST_DATA_DIR "/extra-words.txt");
    std::vector<std::string> extras = lines_of(LEXTRON_TEST_DATA_DIR "/extra-words.txt");
    // Holds only while each line of extra-words.txt adds exactly one word: it must pass the filter
    // and be neither repeated nor in the lists already.
    EXPECT_EQ(g.words.size(), 88076u + extras.size());
    std::vector<std::string> decoded;
    for (std::string_view w : words_of(committed_master().words)) decoded.emplace_back(w);
    EXPECT_TRUE(decoded == g.words) << decoded.size() << " words decoded, " << g.words.size() << " listed";
    EXPECT_EQ(decoded.size(), read_expected_master()["words"]);
}

TEST_F(MasterGenerator, ScowlAloneGivesThePinnedFigures) {
    Generated g = generate("/dev/null");
    const std::vector<std::string>& w = g.words;
    EXPECT_EQ(w.size(), 88076u);
    EXPECT_EQ(g.dic.size(), 223383u);
    EXPECT_TRUE(std::is_sorted(w.begin(), w.end()));
    EXPECT_EQ(std::adjacent_find(w.begin(), w.end()), w.end()) << "no duplicates";
    EXPECT_EQ(std::count_if(w.begin(), w.end(), [](auto& s) { return s.find('\'') != std::string::npos; }), 98);
    auto longest = std::max_element(w.begin(), w.end(), [](auto& a, auto& b) { return a.size() < b.size(); });
    EXPECT_EQ(*longest, "electroencephalographic");
    std::size_t most_shared = 0;
    // Counts the leading characters each word shares with the one before. With 21 at most, a
    // prefix byte need not exceed 48 + 21 = 69, well below the letters, which start at 97.
    for (std::size_t i = 1; i < w.size(); ++i) {
        std::size_t n = 0;
        while (n < w[i - 1].size() && n < w[i].size() && w[i - 1][n] == w[i][n]) ++n;
        most_shared = std::max(most_shared, n);
    }
    EXPECT_EQ(most_shared, 21u);
    std::set<std::string> set(w.begin(), w.end());
    for (char c = 'a'; c <= 'z'; ++c) EXPECT_TRUE(set.count(std::string(1, c))) << c;
    for (const char* only_possessive : {"cabala", "kinko", "pj", "reichstag", "wishlist"})
        EXPECT_TRUE(set.count(only_possessive)) << only_possessive;
    for (const char* folded : {"cafe", "naive", "dusseldorf", "faberge"}) EXPECT_TRUE(set.count(folded)) << folded;
    EXPECT_FALSE(set.count("tis"));
    // The file opens with the entry "-", then "a" at offset 2, both sharing nothing.
    EXPECT_EQ(g.dic.substr(0, 4), std::string("0-0a"));
    EXPECT_EQ(g.dic.find('\xcf'), std::string::npos) << "code 207 (the second \"ne\") is never written";
}

TEST_F(MasterGenerator, ExtraWordsPassTheSameFilter) {
    Generated plain = generate("/dev/null");
    // The qq keeps these words apart from those in the lists. Case, accents, outer blanks, outer
    // apostrophes and a final 's are removed, while inner apostrophes stay. Hyphens, digits, other
    // scripts, broken UTF-8 and lines with nothing left are dropped, as are words over 79
    // characters.
    write_file("extra.txt", "  Qqcafé  \n"
                            "QQÆRØ\n"
                            "qqŒuvre\n"
                            "qqstraße's\n"
                            "'qqtis\n"
                            "qqdogs'\n"
                            "qq'n'roll\n"
                            "qq-ray\n"
                            "qq1st\n"
                            "''\n"
                            "'s\n"
                            "\n"
                            "qq\xff\n"
                            "qq日本\n" +
                                std::string(79, 'q') + "\n" + std::string(80, 'w') + "\n");
    Generated g = generate((dir / "extra.txt").string());
    std::set<std::string> added(g.words.begin(), g.words.end());
    for (const std::string& w : plain.words) added.erase(w);
    std::set<std::string> want = {"qqcafe", "qqaero", "qqoeuvre",  "qqstrasse",
                                  "qqtis",  "qqdogs", "qq'n'roll", std::string(79, 'q')};
    EXPECT_EQ(added, want);
    // The set above would hide a word written twice; the sizes show it.
    EXPECT_EQ(g.words.size(), plain.words.size() + want.size());
}

} // namespace
