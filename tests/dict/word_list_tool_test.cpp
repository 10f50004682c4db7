// The tool that makes a bundled word list keys its words as the master
// dictionaries' generator does and leaves out misspellings and the
// spellings that differ between the English variants.
#include "dict/bundled_word_lists.hpp"

#include "support/flow.hpp"

#include <cstdlib>
#include <filesystem>

namespace {

const char* const scowl_dir = "/usr/share/dict/scowl";

class WordListTool : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        if (!std::filesystem::exists(std::string(scowl_dir) + "/english-words.10"))
            GTEST_SKIP() << "the scowl package is not installed";
    }
    // The tool's status; its output is in out.txt, its complaints in err.txt.
    int make(const std::string& words, const std::string& additions, const std::string& misspellings) {
        write_file("words.txt", words);
        write_file("additions.txt", additions);
        write_file("misspellings.txt", misspellings);
        std::string command = std::string("'") + LEXTRON_WORD_LIST_TOOL + "' " + scowl_dir +
                              " words.txt additions.txt misspellings.txt out.txt >/dev/null 2>err.txt";
        return std::system(command.c_str());
    }
};

TEST_F(WordListTool, KeysTheWordsAsTheScannerDoesAndSortsThem) {
    ASSERT_EQ(make("Stderr\nsymlink\n  gzip  \ncaf\xc3\xa9\nstra\xc3\x9f"
                   "e\nit's\ndogs'\n'tis\nx86\nfoo_bar\nsome thing\n\nSYMLINK\nrock'n'roll\n",
                   "", ""),
              0);
    EXPECT_EQ(read_file("out.txt"), "cafe\ndogs\ngzip\nit\nrock'n'roll\nstderr\nstrasse\nsymlink\ntis\n");
    EXPECT_TRUE(decode_bundled_list(read_file("out.txt")).words);
}

TEST_F(WordListTool, LeavesOutMisspellingsAndTheVariantsSpellings) {
    ASSERT_EQ(make("stderr\nrecieve\nTeh\ncolor\ncolour\nserialize\nserialise\ncustomizable\nfiber\nprogram\n"
                   "license\noffline\n",
                   "", "recieve\nteh\n"),
              0);
    // program and license are every variant's; offline is a second spelling
    // that no variant's master takes.
    EXPECT_EQ(read_file("out.txt"), "license\noffline\nprogram\nstderr\n");
}

TEST_F(WordListTool, TakesTheAdditionsWithTheirCommentsButNoMisspelling) {
    ASSERT_EQ(make("stderr\n", "# words of our own\n\n  # indented comment\ntmux\nwich\n", "wich\n"), 0);
    EXPECT_EQ(read_file("out.txt"), "stderr\ntmux\n");
    EXPECT_NE(read_file("err.txt").find("wich"), std::string::npos) << "an addition that is a misspelling is named";
}

TEST_F(WordListTool, TheSameInputsGiveTheSameBytes) {
    std::string words = "zeta\nalpha\nmid\nalpha\n";
    ASSERT_EQ(make(words, "beta\n", ""), 0);
    std::string first = read_file("out.txt");
    ASSERT_EQ(make(words, "beta\n", ""), 0);
    EXPECT_EQ(read_file("out.txt"), first);
    EXPECT_EQ(first, "alpha\nbeta\nmid\nzeta\n");
}

TEST_F(WordListTool, AnInputThatCannotBeReadFails) {
    std::string command = std::string("'") + LEXTRON_WORD_LIST_TOOL + "' " + scowl_dir +
                          " nowhere.txt /dev/null /dev/null out.txt 2>err.txt";
    EXPECT_NE(std::system(command.c_str()), 0);
    EXPECT_NE(read_file("err.txt").find("nowhere.txt"), std::string::npos);
    EXPECT_FALSE(exists("out.txt"));
}

} // namespace
