// A read that fails is never the end of a document: whichever pass meets it,
// the run ends with the file and the error named, status 1, no work file and
// the document as it was.
#include "base/stops.hpp"
#include "console/keyboard.hpp"
#include "interactive/run_state.hpp"
#include "support/console_script.hpp"
#include "support/faults.hpp"
#include "support/flow.hpp"

namespace {

// About 200 kB: more than three of the document stream's 64 KiB reads.
std::string long_letter() {
    std::string text;
    while (text.size() < 200000) text += "Teh cat sat on the mat, and teh dog sat by it.\n";
    return text;
}

enum class Faulty { document, master };

struct ReadErrorCase {
    const char* name;
    Faulty file;
    int read_fails_from; // 0: a seek fails instead
    std::vector<int> keys;
    friend void PrintTo(const ReadErrorCase& c, std::ostream* os) { *os << c.name; }
};

class ReadErrors : public TempDirTest, public ::testing::WithParamInterface<ReadErrorCase> {};

TEST_P(ReadErrors, EndTheRunWithTheDocumentWholeAndNoWorkFile) {
    const ReadErrorCase& c = GetParam();
    const std::string text = long_letter();
    write_file("letter.txt", text);
    std::string faulty_path =
        c.file == Faulty::document ? (dir / "letter.txt").string() : std::string(LEXTRON_TEST_DATA_DIR "/master.dic");
    faults.file = inode_of(faulty_path);
    faults.read_fails_from = c.read_fails_from;
    faults.seek_fails = c.read_fails_from == 0;
    for (int key : c.keys) script_keys({key});

    EXPECT_EQ(run_flow({"letter.txt"}), status_write_failed);
    EXPECT_TRUE(read_file("letter.txt") == text) << "the document changed";
    EXPECT_FALSE(exists("letter.$lx"));
    EXPECT_FALSE(exists("letter.lbk"));
    EXPECT_FALSE(exists("letter.unr"));
    EXPECT_EQ(screen_row_text(5), "Unable to continue with processing.  This file could not be read:");
    EXPECT_EQ(screen_row_text(6), c.file == Faulty::document ? "letter.txt" : faulty_path);
    EXPECT_EQ(screen_row_text(7), "Input/output error");
    EXPECT_EQ(screen_row_text(9), "Your original file has not been changed.  Sorry!");
}

const ReadErrorCase read_error_cases[] = {
    {"reading_pass", Faulty::document, 2, {}},
    {"checking_pass", Faulty::master, 1, {}},
    // The reading pass takes five reads; the correction's second read fails,
    // after a whole buffer of the document has been copied.
    {"correction_pass", Faulty::document, 7, {'E', 'A', 'F'}},
    {"correction_pass_seek", Faulty::document, 0, {'E', 'A', 'F'}},
    {"before_the_list", Faulty::document, 3, {'L'}},
};

INSTANTIATE_TEST_SUITE_P(Passes, ReadErrors, ::testing::ValuesIn(read_error_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Once the corrected text has taken the document's place, a dictionary that
// cannot be read must not be said to have left the document unchanged.
class ReadErrorAfterTheCorrection : public TempDirTest {};

TEST_F(ReadErrorAfterTheCorrection, TheScreenSaysWhereBothTextsAre) {
    const std::string text = "Teh cat sat on the mat.\n";
    write_file("letter.txt", text);
    write_file("mine.dic", "0abbaxx");
    faults.file = inode_of((dir / "mine.dic").string());
    faults.read_fails_from = 3; // the checking pass reads it twice; the merge fails
    script_keys({'E', 'A', 'F', 'A'});

    EXPECT_EQ(run_flow({"letter.txt", "mine"}), status_write_failed);
    EXPECT_EQ(read_file("letter.txt"), text);
    EXPECT_EQ(read_file("letter.lbk"), text);
    EXPECT_EQ(read_file("mine.dic"), "0abbaxx");
    EXPECT_FALSE(exists("mine.asc"));
    EXPECT_EQ(screen_row_text(6), "mine.dic");
    EXPECT_EQ(screen_row_text(9), "Your file had been corrected before this happened.");
    EXPECT_EQ(screen_row_text(10), "The corrected text is in letter.txt");
    EXPECT_EQ(screen_row_text(11), "Your original text is in letter.lbk");
}

} // namespace
