// Putting the corrected text in the document's place on file systems and
// disks that do not do everything asked of them.
#include "base/stops.hpp"
#include "interactive/run_state.hpp"
#include "support/console_script.hpp"
#include "support/faults.hpp"
#include "support/flow.hpp"

#include <csignal>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each test writes letter.txt, sets the faults it wants, then runs the whole program on scripted
// keys and checks the exit status, the files left behind and the rows of the screen. Bare names
// and paths under dir reach the same files, so the working directory must be the temporary one.
class ReplaceDocument : public TempDirTest {
  protected:
    // E, then M at the one unrecognized word.
    int mark_teh() {
        // The keys have to be queued before the run starts, since the run takes them from the
        // script.
        script_keys({'E', 'M'});
        return run_flow({"letter.txt"});
    }
    // The mask drops the file type bits and keeps the permission, set-id and sticky bits. stat
    // follows links, and st starts zeroed, so a failed stat yields mode 0 and not a stray value.
    mode_t mode_of(const std::string& name) {
        struct stat st {};
        EXPECT_EQ(::stat(name.c_str(), &st), 0) << name;
        return st.st_mode & 07777;
    }
};

TEST_F(ReplaceDocument, WithoutHardLinksTheBackupIsACopyWithTheDocumentsMode) {
    write_file("letter.txt", "Teh cat.\n");
    // The mode is set outright, since a mode given at creation would be cut by the umask. 0640 is
    // not what a newly made file commonly gets, so a copy made without carrying the mode over
    // would show.
    ASSERT_EQ(::chmod("letter.txt", 0640), 0);
    faults.link_refused = true;
    EXPECT_EQ(mark_teh(), status_ok);
    EXPECT_EQ(read_file("letter.txt"), "*Teh cat.\n");
    EXPECT_EQ(read_file("letter.lbk"), "Teh cat.\n");
    EXPECT_EQ(mode_of("letter.lbk"), 0640u);
    EXPECT_EQ(mode_of("letter.txt"), 0640u);
    // The work file was renamed onto the document, so its own name must be gone after a success.
    EXPECT_FALSE(exists("letter.$lx"));
}

TEST_F(ReplaceDocument, PermissionsThatCannotBeGivenLeaveBothTextsWhereTheyAre) {
    write_file("letter.txt", "Teh cat.\n");
    // This failure comes before either rename: the document keeps its name and text, no backup
    // appears, and the corrected text stays in the work file, which the screen names.
    faults.fchmod_fails = true;
    EXPECT_EQ(mark_teh(), status_write_failed);
    EXPECT_EQ(read_file("letter.txt"), "Teh cat.\n");
    EXPECT_EQ(read_file("letter.$lx"), "*Teh cat.\n") << "the corrected text is kept";
    EXPECT_FALSE(exists("letter.lbk"));
    EXPECT_EQ(screen_row_text(5), "Unable to rename the files.  Nothing has been deleted.");
    EXPECT_EQ(screen_row_text(8), "The corrected text is in letter.$lx");
}

TEST_F(ReplaceDocument, ADirectoryThatDoesNotConfirmTheRenamesIsReported) {
    write_file("letter.txt", "Teh cat.\n");
    // Here both renames have already happened, so the files are in their final places although the
    // status is a failure. The screen must therefore name letter.txt, and not letter.$lx, as the
    // place of the corrected text.
    faults.directory_sync_fails = true;
    EXPECT_EQ(mark_teh(), status_write_failed);
    EXPECT_EQ(read_file("letter.txt"), "*Teh cat.\n");
    EXPECT_EQ(read_file("letter.lbk"), "Teh cat.\n");
    EXPECT_EQ(screen_row_text(5), "The files were renamed, but the disk did not confirm the change:");
    EXPECT_EQ(screen_row_text(6), "Input/output error");
    EXPECT_EQ(screen_row_text(8), "The corrected text is in letter.txt");
    EXPECT_EQ(screen_row_text(9), "Your original text is in letter.lbk");
}

// What may stand under the backup's name: whatever it is, the name is
// replaced as a name and never followed, so that the original ends there as
// a file of its own and nothing a link points to changes.
struct BackupNameCase {
    // Ends up in the test's name, where GoogleTest takes only letters, digits and underscores.
    const char* name;
    // A plain function pointer, so the lambdas can capture nothing and must build their paths from
    // dir.
    void (*plant)(const std::filesystem::path& dir);
    bool no_links; // the backup is a copy, as on a file system without hard links
    friend void PrintTo(const BackupNameCase& c, std::ostream* os) { *os << c.name; }
};

// A relative link target is resolved from the directory that holds the link, so "letter.txt" and
// "precious.txt" mean the files beside letter.lbk.
const BackupNameCase backup_name_cases[] = {
    {"a_link_to_the_document",
     [](const std::filesystem::path& dir) { std::filesystem::create_symlink("letter.txt", dir / "letter.lbk"); },
     false},
    {"a_link_to_the_document_without_hard_links",
     [](const std::filesystem::path& dir) { std::filesystem::create_symlink("letter.txt", dir / "letter.lbk"); }, true},
    {"a_link_by_its_full_path",
     [](const std::filesystem::path& dir) { std::filesystem::create_symlink(dir / "letter.txt", dir / "letter.lbk"); },
     false},
    {"a_link_to_another_file",
     [](const std::filesystem::path& dir) { std::filesystem::create_symlink("precious.txt", dir / "letter.lbk"); },
     false},
    {"a_link_to_nothing",
     [](const std::filesystem::path& dir) { std::filesystem::create_symlink("nowhere.txt", dir / "letter.lbk"); },
     false},
    {"a_link_to_a_directory",
     [](const std::filesystem::path& dir) {
         // The directory is empty at first, so a backup moved through the link into it would be
         // found there afterwards.
         std::filesystem::create_directory(dir / "sub");
         std::filesystem::create_directory_symlink("sub", dir / "letter.lbk");
     },
     false},
    {"a_second_name_of_the_document",
     [](const std::filesystem::path& dir) {
         // The backup's name already leads to the original here, with a link count of 2. Writing
         // into it in place would change the document itself.
         std::filesystem::create_hard_link(dir / "letter.txt", dir / "letter.lbk");
     },
     false},
    {"a_second_name_of_another_file",
     [](const std::filesystem::path& dir) {
         std::filesystem::create_hard_link(dir / "precious.txt", dir / "letter.lbk");
     },
     false},
};

class BackupName : public ReplaceDocument, public ::testing::WithParamInterface<BackupNameCase> {};

TEST_P(BackupName, IsReplacedAsANameAndHoldsTheOriginal) {
    // Both files must exist before plant runs, because a hard link can only be made to a file that
    // is there.
    write_file("letter.txt", "Teh cat.\n");
    write_file("precious.txt", "precious\n");
    GetParam().plant(dir);
    faults.link_refused = GetParam().no_links;
    EXPECT_EQ(mark_teh(), status_ok);
    EXPECT_EQ(read_file("letter.txt"), "*Teh cat.\n");
    // Reading letter.lbk is not enough, since a read follows links. Had the backup been written
    // through the link to nowhere.txt, its contents would look right while the original really lay
    // in nowhere.txt.
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "letter.lbk"));
    EXPECT_EQ(read_file("letter.lbk"), "Teh cat.\n");
    EXPECT_EQ(read_file("precious.txt"), "precious\n");
    EXPECT_FALSE(exists("nowhere.txt"));
    // Only the case with a link to a directory makes sub.
    if (exists("sub")) {
        EXPECT_TRUE(std::filesystem::is_empty(dir / "sub"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BackupName, ::testing::ValuesIn(backup_name_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReplaceDocument, AWorkFileHardLinkedToTheDocumentIsRefused) {
    write_file("letter.txt", "Teh cat.\n");
    // The work file and the document are now one file, so truncating the first for output would
    // empty the second before it was read. The run must stop at the opening, which is why no keys
    // are queued.
    ASSERT_EQ(::link("letter.txt", "letter.$lx"), 0);
    EXPECT_EQ(run_flow({"letter.txt"}), status_fatal);
    EXPECT_EQ(read_file("letter.txt"), "Teh cat.\n");
    EXPECT_EQ(script.stderr_text, "Unable to open the output file letter.$lx\n");
}

// A document that changes while the menu waits, and what then becomes of it.
struct ChangeCase {
    const char* name;
    void (*change)(const std::filesystem::path& dir);
    // When false, the replacement must not bring the deleted name back.
    bool document_remains;
    const char* corrected; // what the correction read, corrected
    friend void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }
};

// The corrected text shows which file was read. A deleted or replaced document still gives its old
// text, while a line appended in place belongs to the same file and is read too, giving "*Teh
// cat.\nMore.\n".
const ChangeCase change_cases[] = {
    {"deleted", [](const std::filesystem::path& dir) { std::filesystem::remove(dir / "letter.txt"); }, false,
     "*Teh cat.\n"},
    {"replaced_by_another_program",
     [](const std::filesystem::path& dir) {
         // The temporary stream is closed at the end of this statement, so the text is on file
         // before the rename puts a different file under the document's name.
         std::ofstream(dir / "newer.txt") << "A newer text.\n";
         std::filesystem::rename(dir / "newer.txt", dir / "letter.txt");
     },
     true, "*Teh cat.\n"},
    {"written_in_place",
     [](const std::filesystem::path& dir) { std::ofstream(dir / "letter.txt", std::ios::app) << "More.\n"; }, true,
     "*Teh cat.\nMore.\n"},
};

class ChangedDocument : public ReplaceDocument, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangedDocument, IsNotReplacedAndTheCorrectedTextIsKept) {
    write_file("letter.txt", "Teh cat.\n");
    // Filled in during run_flow by the action below, which holds it by reference. It records what
    // the other program left, and that text, not the first one, is what must survive.
    std::string after_change;
    // The change comes while the menu waits, between the reading and the replacement.
    script_key_after('E', [&] {
        GetParam().change(dir);
        after_change = exists("letter.txt") ? read_file("letter.txt") : "";
    });
    script_keys({'M'});
    EXPECT_EQ(run_flow({"letter.txt"}), status_write_failed);
    EXPECT_EQ(exists("letter.txt"), GetParam().document_remains);
    if (GetParam().document_remains) {
        EXPECT_EQ(read_file("letter.txt"), after_change);
    }
    EXPECT_EQ(read_file("letter.$lx"), GetParam().corrected);
    EXPECT_FALSE(exists("letter.lbk"));
    EXPECT_EQ(screen_row_text(5), "Your file has changed since LEXTRON read it, so nothing has been replaced.");
    EXPECT_EQ(screen_row_text(8), "The corrected text is in letter.$lx");
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangedDocument, ::testing::ValuesIn(change_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReplaceDocument, TheCorrectedFileKeepsTheOwnerAndGroup) {
    // Only a privileged process may give a file to another user.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the document away";
    write_file("letter.txt", "Teh cat.\n");
    // Any id other than root's own would serve: a corrected file that merely stayed with its
    // creator would fail the checks below.
    ASSERT_EQ(::chown("letter.txt", 65534, 65534), 0);
    ASSERT_EQ(::chmod("letter.txt", 0640), 0);
    EXPECT_EQ(mark_teh(), status_ok);
    struct stat st {};
    ASSERT_EQ(::stat("letter.txt", &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // This row carries the note about a lost owner, so it stays blank when the owner was kept.
    EXPECT_EQ(screen_row_text(2), "");
}

TEST_F(ReplaceDocument, AnOwnerThatCannotBeKeptIsSaidOnTheClosingScreen) {
    write_file("letter.txt", "Teh cat.\n");
    // Unlike a refused fchmod, this does not stop the replacement. The run ends well and only adds
    // a note to the closing screen.
    faults.fchown_fails = true;
    EXPECT_EQ(mark_teh(), status_ok);
    EXPECT_EQ(read_file("letter.txt"), "*Teh cat.\n");
    EXPECT_EQ(screen_row_text(0), "Thanks for using LEXTRON!");
    EXPECT_EQ(screen_row_text(2), "Its owner and group could not be kept: the corrected file is yours now.");
}

// The corrected text takes the document's name only: another name of the
// same file keeps the original, and the closing screen says so.
TEST_F(ReplaceDocument, ADocumentWithOtherNamesIsSaidToBeSplit) {
    write_file("letter.txt", "Teh cat.\n");
    // letter.txt and other.txt are one file with two names. After the run that file is reached as
    // other.txt and letter.lbk, and letter.txt is a new file.
    ASSERT_EQ(::link("letter.txt", "other.txt"), 0);
    EXPECT_EQ(mark_teh(), status_ok);
    EXPECT_EQ(read_file("letter.txt"), "*Teh cat.\n");
    EXPECT_EQ(read_file("other.txt"), "Teh cat.\n");
    EXPECT_EQ(read_file("letter.lbk"), "Teh cat.\n");
    EXPECT_EQ(screen_row_text(0), "Thanks for using LEXTRON!");
    EXPECT_EQ(screen_row_text(2), "Another name of this file (a hard link) still holds the original text.");

    write_file("letter.txt", "Teh cat.\n");
    // other.txt still holds the first round's original, and link refuses a name that is taken.
    std::filesystem::remove(dir / "other.txt");
    ASSERT_EQ(::link("letter.txt", "other.txt"), 0);
    ASSERT_EQ(::link("letter.txt", "third.txt"), 0);
    // Two notes are due now: the owner's takes row 2 and pushes the one about links to row 3. The
    // file has three names, and leaving out the document's own gives the 2 it reports.
    faults.fchown_fails = true;
    script_reset();
    EXPECT_EQ(mark_teh(), status_ok);
    EXPECT_EQ(screen_row_text(2), "Its owner and group could not be kept: the corrected file is yours now.");
    EXPECT_EQ(screen_row_text(3), "2 other names of this file (hard links) still hold the original text.");
}

// A second name that is the backup's own is no split: it holds the
// original as the backup must.
TEST_F(ReplaceDocument, ADocumentWhoseOtherNameIsItsBackupIsNotSaidToBeSplit) {
    write_file("letter.txt", "Teh cat.\n");
    // The link count is 2, as in the first round of the test above, so the count alone cannot
    // decide whether to warn.
    ASSERT_EQ(::link("letter.txt", "letter.lbk"), 0);
    EXPECT_EQ(mark_teh(), status_ok);
    EXPECT_EQ(read_file("letter.lbk"), "Teh cat.\n");
    EXPECT_EQ(screen_row_text(2), "");
}

TEST_F(ReplaceDocument, ASignalDuringTheReplacementLetsItFinishAndEndsAsTheSignalAsks) {
    write_file("letter.txt", "Teh cat.\n");
    script.end_signal = SIGTERM;
    script_keys({'E', 'M'});
    // The status a shell gives for a process ended by a signal: SIGTERM is 15 on Linux, so 143.
    // Both files must be complete all the same.
    EXPECT_EQ(run_flow({"letter.txt"}), 128 + SIGTERM);
    EXPECT_EQ(read_file("letter.txt"), "*Teh cat.\n");
    EXPECT_EQ(read_file("letter.lbk"), "Teh cat.\n");
    EXPECT_EQ(screen_row_text(0), "LEXTRON was stopped once your file had been corrected.");
}

TEST_F(ReplaceDocument, ALongNameThatTheFileSystemTakesIsCorrected) {
    // 245 characters: its temporary names must not pass the 255-byte limit.
    std::string name = std::string(241, 'n') + ".txt";
    // Adding more than 10 bytes to this name would make it too long to create. The backup swaps
    // the extension and so stays at 245.
    write_file(name, "Teh cat.\n");
    script_keys({'E', 'M'});
    EXPECT_EQ(run_flow({name}), status_ok);
    EXPECT_EQ(read_file(name), "*Teh cat.\n");
    EXPECT_EQ(read_file(std::string(241, 'n') + ".lbk"), "Teh cat.\n");
}

TEST_F(ReplaceDocument, LongNamesOnTheFailureScreenDoNotOverwriteEachOther) {
    // Each path is 11 + 100 + 4 = 115 characters and takes two rows, so the second label has to
    // move down to row 10. The paths are only shown, so no such files are needed.
    std::string original = "/very/long/" + std::string(100, 'o') + ".txt";
    std::string corrected = "/very/long/" + std::string(100, 'c') + ".$lx";
    EXPECT_EQ(status_of([&] { stop_rename_failed(original, corrected); }), status_write_failed);
    EXPECT_EQ(screen_row_text(7), "Your original text is in");
    // The joined rows must equal the path exactly: the break may neither drop nor add a character.
    EXPECT_EQ(screen_row_text(8) + screen_row_text(9), original);
    EXPECT_EQ(screen_row_text(10), "The corrected text is in");
    EXPECT_EQ(screen_row_text(11) + screen_row_text(12), corrected);
}

} // namespace
