// Whole runs from the command line to the corrected document, on the real
// master dictionary.
#include "base/stops.hpp"
#include "console/keyboard.hpp"
#include "interactive/run_state.hpp"
#include "support/console_script.hpp"
#include "support/flow.hpp"

#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

class DocumentRoad : public TempDirTest {};

TEST_F(DocumentRoad, GuessTheForTehForTheWholeFile) {
    write_file("letter.txt", "Teh cat sat on the the mat.\nteh end\n");
    ASSERT_EQ(::chmod("letter.txt", 0604), 0);
    // The double-word report, E, then G: "eth" is not in the dictionary, so
    // "the" is the first offer.
    script_keys({' ', 'E', 'G'});
    EXPECT_THROW(run_flow({"letter.txt"}), ScriptExhausted);
    EXPECT_EQ(cells_text(15, 5, 24), "Use this?         \xaf  the");
    script_reset();
    script_keys({' ', 'E', 'G', 'Y', 'F'});
    EXPECT_EQ(run_flow({"letter.txt"}), status_ok);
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
    script_keys({key_enter, ' ', 'L', key_esc, 'Q'});
    EXPECT_EQ(run_flow({"letter.txt"}), status_ok);
    EXPECT_EQ(read_file("letter.txt"), "Tesst of it.\n");
    ASSERT_GE(script.tones.size(), 3u);
    bool low_tone = false;
    for (const auto& t : script.tones) low_tone |= t.frequency == 110 && t.ms == 350;
    EXPECT_TRUE(low_tone);
}

TEST_F(DocumentRoad, AKeyDuringTheGuessingStopsIt) {
    write_file("letter.txt", "Teh end.\n");
    script_keys({'E', 'G'});
    script_typed_ahead(' ');
    script_keys({'M'});
    EXPECT_EQ(run_flow({"letter.txt"}), status_ok);
    EXPECT_EQ(read_file("letter.txt"), "*Teh end.\n");
}

// A word broken by a hyphen at a line end is one word from the question to
// the corrected text: shown, offered and guessed whole, and what the user
// confirms takes the place of both halves.
TEST_F(DocumentRoad, AWordBrokenAtALineEndIsAskedAboutAndReplacedWhole) {
    const std::string parcel = "We will soon re-\ncieve the parcel from you.\n";
    write_file("p.txt", parcel);
    script_keys({'E', 'R', 'W', key_enter});
    EXPECT_EQ(run_flow({"p.txt"}), status_ok);
    EXPECT_EQ(read_file("p.txt"), "We will soon recieve the parcel from you.\n");
    EXPECT_EQ(read_file("p.lbk"), parcel);

    write_file("p.txt", parcel);
    script_reset();
    script_keys({'E', 'G'});
    EXPECT_THROW(run_flow({"p.txt"}), ScriptExhausted);
    EXPECT_EQ(cells_text(13, 26, 8), "recieve ");
    EXPECT_EQ(cells_text(15, 5, 28), "Use this?         \xaf  receive");
    // The run stopped by the test leaves its work file, which the next would refuse.
    std::filesystem::remove(dir / "p.$lx");
    script_reset();
    script_keys({'E', 'G', 'Y', 'W'});
    EXPECT_EQ(run_flow({"p.txt"}), status_ok);
    EXPECT_EQ(read_file("p.txt"), "We will soon receive the parcel from you.\n");
}

// UTF-8 documents: a replacement takes the place of the whole word, accents
// included, and goes in as UTF-8; the rest of the document stays as it was.
struct Utf8RoadCase {
    const char* name;
    std::string document;
    std::vector<int> keys; // from the results menu on
    std::string corrected;
    friend void PrintTo(const Utf8RoadCase& c, std::ostream* os) { *os << c.name; }
};

class Utf8Road : public DocumentRoad, public ::testing::WithParamInterface<Utf8RoadCase> {};

TEST_P(Utf8Road, GivesTheseBytes) {
    const auto& c = GetParam();
    write_file("letter.txt", c.document);
    for (int key : c.keys) script_keys({key});
    EXPECT_EQ(run_flow({"letter.txt"}), status_ok);
    EXPECT_EQ(script_keys_left(), 0) << "every question asked, no more";
    EXPECT_EQ(read_file("letter.txt"), c.corrected);
    EXPECT_EQ(read_file("letter.lbk"), c.document);
}

constexpr int e_acute = 130, i_diaeresis = 139, capital_e_acute = 144; // their PC bytes

const Utf8RoadCase utf8_road_cases[] = {
    {"typed_keeps_the_accent_it_shows",
     "The caf\u00e9e closed.\n",
     {'E', 'R', 'W', key_right, key_right, key_right, key_right, key_del, key_enter},
     "The caf\u00e9 closed.\n"},
    {"typed_pc_letter_goes_in_as_utf8",
     "The kafe closed.\n",
     {'E', 'R', 'W', 'c', 'a', 'f', e_acute, key_enter},
     "The caf\u00e9 closed.\n"},
    {"typed_keeps_a_curly_apostrophe_it_shows_as_ascii",
     "I donn\u2019t know.\n",
     {'E', 'R', 'W', key_right, key_right, key_right, key_del, key_enter},
     "I don\u2019t know.\n"},
    {"typed_for_the_entire_file",
     "Caf\u00e9e, then caf\u00e9e and CAF\u00c9E.\r\n",
     {'E', 'R', 'F', key_right, key_right, key_right, key_right, key_del, key_enter},
     "Caf\u00e9, then Caf\u00e9 and Caf\u00e9.\r\n"},
    {"guessed_replaces_the_whole_word", "The na\u00efev owner.\n", {'E', 'G', 'Y', 'W'}, "The naive owner.\n"},
    // A guess is master.dic's word as offered, its apostrophe ASCII.
    {"guessed_contraction", "I donn\u2019t know.\n", {'E', 'G', 'Y', 'W'}, "I don't know.\n"},
    {"guessed_for_the_entire_file_with_the_capital",
     "Na\u00efev and na\u00efev.\n",
     {'E', 'G', 'Y', 'F'},
     "Naive and Naive.\n"},
    {"looked_up_with_accents",
     "The na\u00efev owner.\n",
     {'E', 'L', 'n', 'a', i_diaeresis, 'v', 'e', key_enter, 'Y', 'W'},
     "The na\u00efve owner.\n"},
    {"looked_up_in_capitals_goes_in_small",
     "The \u00e9calir sweets.\n",
     {'E', 'L', capital_e_acute, 'C', 'L', 'A', 'I', 'R', key_enter, 'Y', 'W'},
     "The \u00e9clair sweets.\n"},
    {"an_accented_capital_gives_the_capital",
     "\u00c9calir sweets.\n",
     {'E', 'L', e_acute, 'c', 'l', 'a', 'i', 'r', key_enter, 'Y', 'W'},
     "\u00c9clair sweets.\n"},
    {"marked_before_the_whole_word", "The na\u00efev owner.\n", {'E', 'M'}, "The *na\u00efev owner.\n"},
    // A Latin-1 byte is no letter: the word ends before it, as it always did.
    {"a_latin1_byte_stays_outside_the_word",
     "The caf\xe9 closed.\n",
     {'E', 'R', 'W', key_right, key_right, key_right, 'e', key_enter},
     "The cafe\xe9 closed.\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, Utf8Road, ::testing::ValuesIn(utf8_road_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocumentRoad, AccentedWordsAndCurlyContractionsAreKnownByTheirKeys) {
    write_file("letter.txt", "The na\u00efve caf\u00e9 fa\u00e7ade; I wouldn\u2019t, isn\u2019t, don\u02bct. "
                             "Zo\u00eb\u2019s CAF\u00c9 \u00e9clair.\n");
    EXPECT_EQ(run_flow({"letter.txt"}), status_ok);
    EXPECT_EQ(cells_text(0, 0, 29), "Your file seems to be fine...");
}

TEST_F(DocumentRoad, TheListOfAUtf8DocumentHoldsKeys) {
    write_file("letter.txt", "Stra\u00dfe, na\u00efev, caf\u00e9, NA\u00cfEV.\n");
    script_keys({'L'});
    EXPECT_EQ(run_flow({"letter.txt"}), status_ok);
    EXPECT_EQ(read_file("letter.unr"), "naiev\nstrasse\n");
}

TEST_F(DocumentRoad, QuitAtTheMenuLeavesTheDocumentAlone) {
    write_file("letter.txt", "Teh end.\n");
    script_keys({'q'});
    EXPECT_EQ(run_flow({"letter.txt"}), status_ok);
    EXPECT_EQ(read_file("letter.txt"), "Teh end.\n");
    EXPECT_FALSE(exists("letter.$lx"));
    EXPECT_FALSE(exists("letter.lbk"));
}

// L writes the list beside the document under the extension .unr; a
// document that already has that name is never written over, nor is a file
// of the user's that is no list.
TEST_F(DocumentRoad, ADocumentNamedLikeItsListIsNeverWrittenOver) {
    write_file("notes.unr", "Teh qwop letter.\n");
    script_keys({'L'});
    EXPECT_EQ(run_flow({"notes.unr"}), status_write_failed);
    EXPECT_EQ(read_file("notes.unr"), "Teh qwop letter.\n");
    EXPECT_EQ(screen_row_text(22), "Unable to open notes.unr");
    EXPECT_EQ(screen_row_text(23), "That is the document itself or another file of this run; it stays as it is.");
    EXPECT_FALSE(exists("notes.$lx"));
}

TEST_F(DocumentRoad, ATextUnderTheListsNameIsNeverWrittenOver) {
    write_file("letter.txt", "Teh qwop letter.\n");
    write_file("letter.unr", "My own notes.\n");
    script_keys({'L'});
    EXPECT_EQ(run_flow({"letter.txt"}), status_write_failed);
    EXPECT_EQ(read_file("letter.unr"), "My own notes.\n");
    EXPECT_EQ(screen_row_text(23), "It holds something that is not a list of words; move it away and try again.");

    // An older list is written over.
    write_file("letter.unr", "aaa\nteh\n");
    script_reset();
    script_keys({'L'});
    EXPECT_EQ(run_flow({"letter.txt"}), status_ok);
    EXPECT_EQ(read_file("letter.unr"), "qwop\nteh\n");
}

TEST_F(DocumentRoad, ADocumentNamedLikeItsWorkFileIsNeverEmptied) {
    write_file("notes.$lx", "Teh end.\n");
    script_keys({'E'});
    EXPECT_EQ(run_flow({"notes.$lx"}), status_fatal);
    EXPECT_EQ(read_file("notes.$lx"), "Teh end.\n");
}

} // namespace
