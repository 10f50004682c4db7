// Putting the corrected text in the document's place on file systems and
// disks that do not do everything asked of them.
#include "base/stops.hpp"
#include "run/run_state.hpp"
#include "support/console_script.hpp"
#include "support/faults.hpp"
#include "support/flow.hpp"

#include <sys/stat.h>
#include <unistd.h>

namespace {

class ReplaceDocument : public TempDirTest {
  protected:
    // E, then M at the one unrecognized word.
    int mark_teh() {
        script_keys({'E', 'M'});
        return run_flow({"letter.txt"});
    }
    mode_t mode_of(const std::string& name) {
        struct stat st {};
        EXPECT_EQ(::stat(name.c_str(), &st), 0) << name;
        return st.st_mode & 07777;
    }
};

TEST_F(ReplaceDocument, WithoutHardLinksTheBackupIsACopyWithTheDocumentsMode) {
    write_file("letter.txt", "Teh cat.\n");
    ASSERT_EQ(::chmod("letter.txt", 0640), 0);
    faults.link_refused = true;
    EXPECT_EQ(mark_teh(), status_ok);
    EXPECT_EQ(read_file("letter.txt"), "*Teh cat.\n");
    EXPECT_EQ(read_file("letter.lbk"), "Teh cat.\n");
    EXPECT_EQ(mode_of("letter.lbk"), 0640u);
    EXPECT_EQ(mode_of("letter.txt"), 0640u);
    EXPECT_FALSE(exists("letter.$lx"));
}

TEST_F(ReplaceDocument, PermissionsThatCannotBeGivenLeaveBothTextsWhereTheyAre) {
    write_file("letter.txt", "Teh cat.\n");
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
    faults.directory_sync_fails = true;
    EXPECT_EQ(mark_teh(), status_write_failed);
    EXPECT_EQ(read_file("letter.txt"), "*Teh cat.\n");
    EXPECT_EQ(read_file("letter.lbk"), "Teh cat.\n");
    EXPECT_EQ(screen_row_text(5), "The files were renamed, but the disk did not confirm the change:");
    EXPECT_EQ(screen_row_text(6), "Input/output error");
    EXPECT_EQ(screen_row_text(8), "The corrected text is in letter.txt");
    EXPECT_EQ(screen_row_text(9), "Your original text is in letter.lbk");
}

TEST_F(ReplaceDocument, AWorkFileHardLinkedToTheDocumentIsRefused) {
    write_file("letter.txt", "Teh cat.\n");
    ASSERT_EQ(::link("letter.txt", "letter.$lx"), 0);
    EXPECT_EQ(run_flow({"letter.txt"}), status_fatal);
    EXPECT_EQ(read_file("letter.txt"), "Teh cat.\n");
    EXPECT_EQ(script.stderr_text, "Unable to open the output file letter.$lx\n");
}

} // namespace
