// Whole runs on the real master dictionary: check, correct, accept words for
// the file, keep them in a personal dictionary, and the next run knows them.
#include "base/stops.hpp"
#include "console/keyboard.hpp"
#include "support/console_script.hpp"
#include "support/flow.hpp"

#include "maint_test_support.hpp"

#include <sys/stat.h>
#include <unistd.h>

namespace {

class MaintenanceRoad : public TempDirTest {
  protected:
    LextronVariable lextron_unset;

    // E at the results menu, then A and F at the first question of each
    // unrecognized word.
    static void accept_for_the_file(int words) {
        script_keys({'E'});
        for (int i = 0; i < words; ++i) script_keys({'A', 'F'});
    }
};

const std::string letter = "Zorblax sat on the mat.\nZorblax left.\n";

TEST_F(MaintenanceRoad, AWordAcceptedForTheFileIsKnownInANewDictionaryNextTime) {
    write_file("letter.txt", letter);
    accept_for_the_file(1);
    script_keys({'C'});
    script_text("mine");
    script_keys({key_enter});
    EXPECT_EQ(run_flow({"letter.txt"}), status_ok);
    EXPECT_EQ(script_keys_left(), 0) << "one question for both occurrences";
    EXPECT_EQ(read_file("letter.txt"), letter);
    EXPECT_EQ(read_file("mine.asc"), "zorblax\n");
    EXPECT_EQ(read_file("mine.dic"), "0zorblax");
    EXPECT_EQ(screen_row_text(0), "Thanks for using LEXTRON!");

    script_reset();
    EXPECT_EQ(run_flow({"letter.txt", "mine"}), status_ok);
    EXPECT_EQ(screen_row_text(0), "Your file seems to be fine...");
}

TEST_F(MaintenanceRoad, AWordAddedToTheDictionaryInUseJoinsItsWords) {
    write_file("mine.dic", "0zorblax");
    write_file("notes.txt", "Quuxly met Zorblax and Abbaxx.\n");
    script_keys({'E', 'A', 'F', 'A', 'W'}); // abbaxx for this occurrence only
    script_keys({'A'});
    EXPECT_EQ(run_flow({"notes.txt", "mine"}), status_ok);
    EXPECT_EQ(dic_words("mine.dic"), (std::vector<std::string>{"quuxly", "zorblax"}));
    EXPECT_EQ(read_file("mine.asc"), "quuxly\nzorblax\n");

    script_reset();
    EXPECT_THROW(run_flow({"notes.txt", "mine"}), ScriptExhausted);
    EXPECT_EQ(screen_row_text(7), "          There is an unrecognized word in your document.")
        << "only the word accepted for one occurrence";
}

// Root adding words to another user's dictionary leaves it theirs, as the
// corrected document stays its owner's.
TEST_F(MaintenanceRoad, WordsAddedByRootLeaveTheDictionaryItsOwners) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the dictionary away";
    write_file("mine.dic", "0abbaxx");
    write_file("mine.asc", "abbaxx\n");
    for (const char* name : {"mine.dic", "mine.asc"}) {
        ASSERT_EQ(::chown(name, 65534, 65533), 0);
        ASSERT_EQ(::chmod(name, 0640), 0);
    }
    write_file("letter.txt", letter);
    accept_for_the_file(1);
    script_keys({'A'});
    EXPECT_EQ(run_flow({"letter.txt", "mine"}), status_ok);
    EXPECT_EQ(dic_words("mine.dic"), (std::vector<std::string>{"abbaxx", "zorblax"}));
    for (const char* name : {"mine.dic", "mine.asc"}) {
        struct stat st {};
        ASSERT_EQ(::stat(name, &st), 0);
        EXPECT_EQ(st.st_uid, 65534u) << name;
        EXPECT_EQ(st.st_gid, 65533u) << name;
        EXPECT_EQ(st.st_mode & 07777, 0640u) << name;
    }
}

TEST_F(MaintenanceRoad, TheMenuShowsTheDictionaryOfTheRunInCapitals) {
    write_file("mine.dic", "");
    write_file("letter.txt", letter);
    accept_for_the_file(1);
    EXPECT_THROW(run_flow({"letter.txt", "mine"}), ScriptExhausted);
    EXPECT_EQ(screen_row_text(5), "There is 1 ACCEPTED word in your file.");
    EXPECT_EQ(screen_row_text(12), "                 (A)  Add ACCEPTED words to the custom dictionary");
    EXPECT_EQ(screen_row_text(24), "Custom Dictionary File:  MINE.DIC");
}

// Q stops the questions; the words it leaves were never looked at, so none
// of them is offered for a dictionary.
TEST_F(MaintenanceRoad, QuitDuringTheCorrectionAcceptsNoWord) {
    write_file("notes.txt", "Quuxly met Zorblax.\n");
    script_keys({'E', 'Q'});
    EXPECT_EQ(run_flow({"notes.txt"}), status_ok);
    EXPECT_EQ(screen_row_text(0), "Thanks for using LEXTRON!");
    EXPECT_EQ(script_keys_left(), 0) << "no maintenance menu";
    EXPECT_EQ(read_file("notes.txt"), "Quuxly met Zorblax.\n");
    EXPECT_FALSE(exists("notes.asc"));
}

TEST_F(MaintenanceRoad, AfterQuitOnlyTheWordsAcceptedForTheFileAreOffered) {
    write_file("mine.dic", "0aardwolfx");
    write_file("notes.txt", "Quuxly met Zorblax and Abbaxx, and Quuxly.\n");
    script_keys({'E', 'A', 'F', 'Q'});
    EXPECT_THROW(run_flow({"notes.txt", "mine"}), ScriptExhausted);
    EXPECT_EQ(screen_row_text(5), "There is 1 ACCEPTED word in your file.");
    script_reset();
    script_keys({'E', 'A', 'F', 'Q', 'A'});
    EXPECT_EQ(run_flow({"notes.txt", "mine"}), status_ok);
    EXPECT_EQ(script_keys_left(), 0);
    EXPECT_EQ(dic_words("mine.dic"), (std::vector<std::string>{"aardwolfx", "quuxly"}));
    EXPECT_EQ(read_file("mine.asc"), "aardwolfx\nquuxly\n");
}

// A dictionary that cannot be opened after the correction: the closing
// screen names the file and the reason and says where both texts are, and
// no cell holds a control byte.
struct UnopenedCase {
    const char* name;
    bool add;           // A to the dictionary of the run, else C into a LEXTRON directory that is gone
    const char* file;   // the file named
    const char* reason; // the system's reason
};

class UnopenedDictionary : public MaintenanceRoad, public ::testing::WithParamInterface<UnopenedCase> {};

TEST_P(UnopenedDictionary, NamesTheFileTheReasonAndWhereTheTextsAre) {
    const UnopenedCase& c = GetParam();
    write_file("letter.txt", letter);
    std::vector<std::string> args = {"letter.txt"};
    if (c.add) {
        write_file("mine.dic", "");
        args.push_back("mine");
        accept_for_the_file(1);
        script_key_after('A', [] { ::unlink("mine.dic"); });
    } else {
        lextron_unset.set((dir / "gone").c_str());
        accept_for_the_file(1);
        script_keys({'C'});
        script_text("mine");
        script_keys({key_enter});
    }
    EXPECT_EQ(run_flow(args), status_write_failed);
    std::string file = c.add ? std::string(c.file) : (dir / c.file).string();
    EXPECT_EQ(screen_row_text(5), "Unable to open the dictionary file, so no word has been kept in it:");
    EXPECT_EQ(screen_row_text(6), file);
    EXPECT_EQ(screen_row_text(7), c.reason);
    EXPECT_EQ(screen_row_text(9), "Your file had been corrected before this happened.");
    EXPECT_EQ(screen_row_text(10), "The corrected text is in letter.txt");
    EXPECT_EQ(screen_row_text(11), "Your original text is in letter.lbk");
    EXPECT_EQ(screen_row_text(13), "Your accepted words are still in the document: check it again to keep them.");
    for (const Cell& cell : screen.cells) EXPECT_GE(cell.ch, 32) << screen_text();
    EXPECT_EQ(read_file("letter.lbk"), letter);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnopenedDictionary,
                         ::testing::Values(UnopenedCase{"create_in_a_directory_that_is_gone", false, "gone/mine.asc",
                                                        "No such file or directory"},
                                           UnopenedCase{"add_to_a_dictionary_removed_meanwhile", true, "mine.dic",
                                                        "No such file or directory"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
