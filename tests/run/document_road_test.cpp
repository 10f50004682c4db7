// Whole runs from the command line to the corrected document, on the real
// master dictionary.
#include "base/stops.hpp"
#include "console/keyboard.hpp"
#include "run/run_state.hpp"
#include "support/console_script.hpp"
#include "support/flow.hpp"

#include <sys/stat.h>

namespace {

class DocumentRoad : public TempDirTest {};

TEST_F(DocumentRoad, GuessTheForTehForTheWholeFile) {
    write_file("letter.txt", "Teh cat sat on the the mat.\nteh end\n");
    // An uncommon mode, so that a file made with ordinary default permissions would not pass the
    // checks below by chance.
    ASSERT_EQ(::chmod("letter.txt", 0604), 0);
    // The double-word report, E, then G: "eth" is not in the dictionary, so
    // "the" is the first offer.
    script_keys({' ', 'E', 'G'});
    // The keys run out at the offer, which leaves its screen to be read; the run is then made
    // again from the start with the answers added.
    EXPECT_THROW(run_flow({"letter.txt"}), ScriptExhausted);
    EXPECT_EQ(cells_text(15, 5, 24), "Use this?         \xaf  the");
    script_reset();
    script_keys({' ', 'E', 'G', 'Y', 'F'});
    EXPECT_EQ(run_flow({"letter.txt"}), status_ok);
    // The one answer also changes teh on the second line, and it comes out as The, with the
    // capital of the first place.
    EXPECT_EQ(read_file("letter.txt"), "The cat sat on the the mat.\nThe end\n");
    EXPECT_EQ(read_file("letter.lbk"), "Teh cat sat on the the mat.\nteh end\n");
    EXPECT_FALSE(exists("letter.$lx"));
    struct stat st {};
    ASSERT_EQ(::stat("letter.lbk", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0604u);
    ASSERT_EQ(::stat("letter.txt", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0604u);
    EXPECT_EQ(cells_text(0, 0, 25), "Thanks for using LEXTRON!");
    EXPECT_EQ(script_keys_left(), 0);
}

// NASA goes in as Nasa because it takes the pattern of Tesst: a capital, then small letters. No
// word is doubled, so the keys start at the menu.
TEST_F(DocumentRoad, LookUpFindsTheTypedWordAndGivesItTheCapital) {
    write_file("letter.txt", "Tesst of it.\n");
    script_keys({'E', 'L'});
    script_text("NASA");
    script_keys({key_enter, 'y', 'w'});
    EXPECT_EQ(run_flow({"letter.txt"}), status_ok);
    EXPECT_EQ(read_file("letter.txt"), "Nasa of it.\n");
}

TEST_F(DocumentRoad, LookUpOfAnUnknownWordSaysNoAndAsksAgain) {
    write_file("letter.txt", "Tesst of it.\n");
    script_keys({'E', 'L'});
    script_text("qxqxq");
    // The space leaves the refusal, L asks for a word again, Esc gives that up and Q quits.
    script_keys({key_enter, ' ', 'L', key_esc, 'Q'});
    EXPECT_EQ(run_flow({"letter.txt"}), status_ok);
    EXPECT_EQ(read_file("letter.txt"), "Tesst of it.\n");
    ASSERT_GE(script.tones.size(), 3u);
    bool low_tone = false;
    // Looks for the tone anywhere among those sounded, since the prompts sound too.
    for (const auto& t : script.tones) low_tone |= t.frequency == 110 && t.ms == 350;
    EXPECT_TRUE(low_tone);
}

TEST_F(DocumentRoad, AKeyDuringTheGuessingStopsIt) {
    write_file("letter.txt", "Teh end.\n");
    script_keys({'E', 'G'});
    // This key is already waiting while the guesses are sought; M then answers the next prompt and
    // puts the asterisk before the word.
    script_typed_ahead(' ');
    script_keys({'M'});
    EXPECT_EQ(run_flow({"letter.txt"}), status_ok);
    EXPECT_EQ(read_file("letter.txt"), "*Teh end.\n");
}

TEST_F(DocumentRoad, QuitAtTheMenuLeavesTheDocumentAlone) {
    write_file("letter.txt", "Teh end.\n");
    script_keys({'q'});
    EXPECT_EQ(run_flow({"letter.txt"}), status_ok);
    EXPECT_EQ(read_file("letter.txt"), "Teh end.\n");
    EXPECT_FALSE(exists("letter.$lx"));
    EXPECT_FALSE(exists("letter.lbk"));
}

// The work file's name is the document's with the extension $lx, here the document itself, so
// creating it would destroy the text.
TEST_F(DocumentRoad, ADocumentNamedLikeItsWorkFileIsNeverEmptied) {
    write_file("notes.$lx", "Teh end.\n");
    script_keys({'E'});
    EXPECT_EQ(run_flow({"notes.$lx"}), status_fatal);
    EXPECT_EQ(read_file("notes.$lx"), "Teh end.\n");
}

} // namespace
