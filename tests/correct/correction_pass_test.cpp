#include "base/arena.hpp"
#include "base/stops.hpp"
#include "console/keyboard.hpp"
#include "correct/correction_pass.hpp"
#include "files/path_compose.hpp"
#include "run/run_state.hpp"
#include "support/console_script.hpp"
#include "support/flow.hpp"

#include <sys/stat.h>
#include <unistd.h>

namespace {

class CorrectionPass : public TempDirTest {
  protected:
    // The state the results menu leaves for E: the document read, the
    // unrecognized words listed (ascending), an empty work file.
    void start(const std::string& document, std::vector<const char*> unrecognized,
               const std::string& name = "letter.txt") {
        write_file(name, document);
        run.input_path = name;
        run.work_path = compose_path(".$lx", name);
        ASSERT_TRUE(in_open(run.doc_stream, name, 65536, ctrl_z));
        ASSERT_TRUE(out_create(run.work_stream, run.work_path, CreateMode::private_no_follow));
        for (const char* word : unrecognized) {
            UnrecEntry* entry = arena_new<UnrecEntry>();
            entry->word = dup_string(word);
            (run.unrec_list.tail ? run.unrec_list.tail->next : run.unrec_list.head) = entry;
            run.unrec_list.tail = entry;
            ++run.unrec_list.count;
        }
    }
    // The status of the end that stopped the pass, or returned when the
    // pass came back to the results menu with the document replaced.
    static constexpr int returned = -1;
    int pass() {
        return status_of([] { correction_pass(run, run.unrec_list); });
    }
    const UnrecEntry* entry(const char* word) {
        for (const UnrecEntry* e = run.unrec_list.head; e; e = e->next)
            if (std::string(e->word) == word) return e;
        return nullptr;
    }
};

const std::string letter = "Teh cat saw John's hat.\r\nteh end, teh.\n";

struct ActionCase {
    const char* name;
    std::vector<int> keys;
    std::string corrected;
    friend void PrintTo(const ActionCase& c, std::ostream* os) { *os << c.name; }
};

class Actions : public CorrectionPass, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(Actions, WriteTheseBytes) {
    start(letter, {"john", "teh"});
    for (int key : GetParam().keys) script_keys({key});
    EXPECT_EQ(pass(), returned);
    EXPECT_EQ(script_keys_left(), 0) << "every question asked, no more";
    EXPECT_EQ(read_file("letter.txt"), GetParam().corrected);
    EXPECT_EQ(read_file("letter.lbk"), letter);
    EXPECT_FALSE(exists("letter.$lx"));
    EXPECT_FALSE(in_is_open(run.doc_stream));
    EXPECT_FALSE(out_is_open(run.work_stream));
}

const std::vector<int> enter = {key_enter};

std::vector<int> keys(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}
std::vector<int> typed(const std::string& text) { return std::vector<int>(text.begin(), text.end()); }

const ActionCase action_cases[] = {
    {"accept_for_the_file_then_for_one", keys({typed("AF"), typed("aw")}), letter},
    {"accept_for_one_asks_again", keys({typed("AW"), typed("AW"), typed("AW"), typed("AW")}), letter},
    {"mark_every_time", typed("MMMM"), "*Teh cat saw *John's hat.\r\n*teh end, *teh.\n"},
    {"replace_typed_for_the_file_goes_out_as_typed",
     keys({typed("RF"), typed("The"), enter, typed("RW"), typed("Jon"), {key_del}, enter}),
     "The cat saw Jon's hat.\r\nThe end, The.\n"},
    {"replace_with_escape_changes_nothing_and_asks_again",
     keys({typed("RF"), typed("xx"), {key_esc}, typed("AW"), typed("AW"), typed("AF")}), letter},
    {"replace_by_spaces_removes_the_word", keys({typed("RW"), typed("   "), enter, typed("AF"), typed("AF")}),
     " cat saw John's hat.\r\nteh end, teh.\n"},
    {"quit_copies_the_rest_unchanged", typed("Q"), letter},
    {"refused_keys_change_nothing", keys({typed("x1"), {key_up, key_esc}, typed("Mq")}),
     "*Teh cat saw John's hat.\r\nteh end, teh.\n"},
    {"refused_scope_keys_ask_again", keys({typed("Ax"), {key_f1}, typed("f"), typed("m")}),
     "Teh cat saw *John's hat.\r\nteh end, teh.\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, Actions, ::testing::ValuesIn(action_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CorrectionPass, QuitCountsEveryWordAsAcceptedAndSkipsFileWideReplacements) {
    start(letter, {"john", "teh"});
    script_keys({'R', 'F'});
    script_text("The");
    script_keys({key_enter, 'Q'});
    EXPECT_EQ(pass(), returned);
    EXPECT_EQ(read_file("letter.txt"), "The cat saw John's hat.\r\nteh end, teh.\n");
    EXPECT_TRUE(entry("john")->accept_all);
    EXPECT_TRUE(entry("teh")->accept_all);
}

TEST_F(CorrectionPass, RefusedKeysSoundTheToneAgain) {
    start("teh\n", {"teh"});
    script_keys({'x', key_up, 'A', 'z', 'W'});
    EXPECT_EQ(pass(), returned);
    ASSERT_EQ(script.tones.size(), 4u);
    for (const auto& t : script.tones) EXPECT_EQ(t.frequency, 220);
}

TEST_F(CorrectionPass, FrameContextAndHighlight) {
    start("Dear Sir,\nthe cat saw teh hat\nbye\n", {"teh"});
    EXPECT_THROW(pass(), ScriptExhausted);
    EXPECT_EQ(cells_text(5, 5, 19), "\xb9 Context Display \xcc");
    EXPECT_EQ(cells_text(5, 0, 5), std::string(5, '\xcd'));
    EXPECT_EQ(cells_text(13, 5, 19), "Word in question  \xaf");
    EXPECT_EQ(cells_text(13, 26, 3), "teh");
    EXPECT_EQ(cells_text(15, 5, 19), "      Your Edit   \xaf");
    EXPECT_EQ(cells_text(17, 5, 19), "Your action?      \xaf");
    EXPECT_EQ(cells_text(17, 50, 24), "Scope of action?       \xaf");
    EXPECT_EQ(cells_text(19, 0, 38), "OPTIONS:  (A) Accept the word as it is");
    // The window starts at byte 0: the line end shows as a space, so the word
    // stands at its file offset, 22.
    EXPECT_EQ(cells_text(7, 0, 30), "Dear Sir, the cat saw teh hat ");
    for (int col = 0; col < 80; ++col) {
        int attr = screen.cells[7 * 80 + col].attr;
        EXPECT_EQ(attr, col >= 22 && col < 25 ? 14 + 128 : 2) << col;
    }
}

TEST_F(CorrectionPass, HighlightOnTheSecondRowOfALongContext) {
    // No blank after the word until far beyond column 78: the window breaks
    // before the word, which then begins the second row.
    start("Words come before the one in question, and they fill the first row teh," + std::string(40, '-') +
              " and more words.\n",
          {"teh"});
    EXPECT_THROW(pass(), ScriptExhausted);
    int highlighted = 0;
    std::string word;
    for (int row = 6; row <= 9; ++row)
        for (int col = 0; col < 80; ++col)
            if (screen.cells[row * 80 + col].attr == 14 + 128) {
                ++highlighted;
                word += static_cast<char>(screen.cells[row * 80 + col].ch);
                EXPECT_EQ(row, 8);
            }
    EXPECT_EQ(highlighted, 3);
    EXPECT_EQ(word, "teh");
}

TEST_F(CorrectionPass, PossessiveAndHyphenatedWordsAreReplacedWhole) {
    start("The exam-\nple of John's.\n", {"example", "john"});
    script_keys({'R', 'W'});
    script_text("sample");
    script_keys({key_enter, 'M'});
    EXPECT_EQ(pass(), returned);
    EXPECT_EQ(read_file("letter.txt"), "The sample of *John's.\n");
}

TEST_F(CorrectionPass, ReplaceShowsTheWordAsWrittenInTheField) {
    start("The exam-\r\nple.\n", {"example"});
    script_keys({'R', 'W'});
    EXPECT_THROW(pass(), ScriptExhausted);
    EXPECT_EQ(cells_text(15, 26, 30), "exam" + std::string(26, ' '));
}

struct CtrlZCase {
    const char* name;
    std::string document;
    std::string corrected;
    friend void PrintTo(const CtrlZCase& c, std::ostream* os) { *os << c.name; }
};

class CtrlZ : public CorrectionPass, public ::testing::WithParamInterface<CtrlZCase> {};

TEST_P(CtrlZ, TheBytesFromTheFirstCtrlZOnAreCarriedOver) {
    start(GetParam().document, {"teh"});
    script_keys({'M'});
    EXPECT_EQ(pass(), returned);
    EXPECT_EQ(read_file("letter.txt"), GetParam().corrected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CtrlZ,
                         ::testing::Values(CtrlZCase{"none", "a teh", "a *teh"},
                                           CtrlZCase{"one_at_the_end", "a teh\r\n\x1a", "a *teh\r\n\x1a"},
                                           CtrlZCase{"in_the_middle", "a teh\x1a teh \x1a\x00\xff",
                                                     std::string("a *teh\x1a teh \x1a\x00\xff", 13)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CorrectionPass, KeepsPermissionBitsOnBothTexts) {
    start("teh\n", {"teh"});
    ASSERT_EQ(::chmod("letter.txt", 0640), 0);
    script_keys({'M'});
    EXPECT_EQ(pass(), returned);
    struct stat st {};
    ASSERT_EQ(::stat("letter.txt", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    ASSERT_EQ(::stat("letter.lbk", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(CorrectionPass, ReplacesAnOldBackup) {
    write_file("letter.lbk", "an older backup");
    start("teh\n", {"teh"});
    script_keys({'M'});
    EXPECT_EQ(pass(), returned);
    EXPECT_EQ(read_file("letter.lbk"), "teh\n");
    EXPECT_EQ(read_file("letter.txt"), "*teh\n");
    for (const auto& file : std::filesystem::directory_iterator(dir))
        EXPECT_TRUE(file.path().filename() == "letter.txt" || file.path().filename() == "letter.lbk") << file.path();
}

TEST_F(CorrectionPass, ALinkedDocumentHasItsTargetCorrected) {
    std::filesystem::create_directory(dir / "real");
    write_file("real/doc.txt", "teh\n");
    ASSERT_EQ(::symlink("real/doc.txt", "link.txt"), 0);
    start("teh\n", {"teh"}, "link.txt");
    // The work file is composed beside the target, as the document opening does.
    run.work_path = compose_path(".$lx", (dir / "real/doc.txt").string());
    out_close(run.work_stream);
    ASSERT_TRUE(out_create(run.work_stream, run.work_path, CreateMode::private_no_follow));
    script_keys({'M'});
    EXPECT_EQ(pass(), returned);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.txt"));
    EXPECT_EQ(read_file("real/doc.txt"), "*teh\n");
    EXPECT_EQ(read_file("real/doc.lbk"), "teh\n");
    EXPECT_FALSE(exists("real/doc.$lx"));
}

TEST_F(CorrectionPass, AFailedRenameIsReportedAndNothingIsDeleted) {
    std::filesystem::create_directory(dir / "letter.lbk");
    write_file("letter.lbk/keep", "x");
    start("teh\n", {"teh"});
    script_keys({'M'});
    EXPECT_EQ(pass(), status_write_failed);
    EXPECT_EQ(read_file("letter.txt"), "teh\n");
    EXPECT_EQ(read_file("letter.$lx"), "*teh\n");
    EXPECT_EQ(cells_text(5, 0, 54), "Unable to rename the files.  Nothing has been deleted.");
    EXPECT_EQ(cells_text(7, 0, 35), "Your original text is in letter.txt");
    EXPECT_EQ(cells_text(8, 0, 35), "The corrected text is in letter.$lx");
    int links = 0;
    for (const auto& file : std::filesystem::directory_iterator(dir)) (void)file, ++links;
    EXPECT_EQ(links, 3) << "no stray second name of the original";
}

TEST_F(CorrectionPass, ADocumentNamedLikeItsBackupStaysAsItWas) {
    start("teh\n", {"teh"}, "notes.lbk");
    script_keys({'M'});
    EXPECT_EQ(pass(), status_write_failed);
    EXPECT_EQ(read_file("notes.lbk"), "teh\n");
    EXPECT_EQ(read_file("notes.$lx"), "*teh\n");
}

TEST_F(CorrectionPass, AWriteErrorStopsDiskFullAndLeavesTheDocument) {
    std::string big;
    for (int i = 0; i < 5000; ++i) big += "teh and more words on a line\n";
    start(big, {"teh"});
    script_keys({'A', 'F'});
    int status = -1;
    {
        FileSizeLimit limit(4096);
        status = pass();
    }
    EXPECT_EQ(status, status_write_failed);
    EXPECT_EQ(read_file("letter.txt"), big);
    EXPECT_FALSE(exists("letter.$lx"));
    EXPECT_FALSE(exists("letter.lbk"));
    EXPECT_EQ(cells_text(6, 0, 64), "on this drive.  Your original file has not been changed.  Sorry!");
}

TEST_F(CorrectionPass, TrimTrailingSpaces) {
    std::string all_spaces = "   ", word = "ab  ", inner = "a b";
    EXPECT_EQ(trim_trailing_spaces(all_spaces), "");
    EXPECT_EQ(trim_trailing_spaces(word), "ab");
    EXPECT_EQ(trim_trailing_spaces(inner), "a b");
}

} // namespace

namespace {

TEST_F(CorrectionPass, TheHighlightIsOnThisOccurrenceNotAnEarlierOne) {
    start("b b\n", {"b"});
    script_keys({'A', 'W'});
    EXPECT_THROW(pass(), ScriptExhausted);
    EXPECT_EQ(screen.cells[7 * 80 + 0].attr, 2);
    EXPECT_EQ(screen.cells[7 * 80 + 2].attr, 14 + 128);
}

} // namespace
