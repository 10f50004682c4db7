#include "base/arena.hpp"
#include "base/stops.hpp"
#include "console/keyboard.hpp"
#include "correct/correction_pass.hpp"
#include "correct/pieces.hpp"
#include "files/path_compose.hpp"
#include "interactive/run_state.hpp"
#include "support/console_script.hpp"
#include "support/flow.hpp"
#include "support/master_files.hpp"
#include "support/random_text.hpp"

#include <random>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::string_literals;

class CorrectionPass : public TempDirTest {
  protected:
    // The state the results menu leaves for E: the document read, the
    // unrecognized words listed (ascending), an empty work file.
    void start(const std::string& document, const std::vector<std::string>& unrecognized,
               const std::string& name = "letter.txt") {
        write_file(name, document);
        run.input_path = name;
        run.work_path = compose_path(".$lx", name);
        ASSERT_TRUE(in_open(run.doc_stream, name, 65536, ctrl_z));
        identity_of(run.doc_stream.fd, run.doc_identity);
        ASSERT_EQ(create_work_file(run.work_stream, run.work_path), WorkFileCreation::created);
        for (const std::string& word : unrecognized) {
            UnrecEntry* entry = arena_new<UnrecEntry>();
            entry->word = dup_string(word.c_str());
            (run.unrec_list.tail ? run.unrec_list.tail->next : run.unrec_list.head) = entry;
            run.unrec_list.tail = entry;
            ++run.unrec_list.count;
        }
    }
    // The status of the end that stopped the pass, or returned when the
    // pass came back to the results menu with the document replaced.
    static constexpr int returned = -1;
    int pass() {
        return status_of([] { correction_pass(run, run.unrec_list, committed_master(), run.word_rules); });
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

// Text that the rules skip is copied as it is, even where it holds the
// letters of an unrecognized word, and only the words beside it are asked
// about and replaced.
TEST_F(CorrectionPass, CopiesSkippedTextUnchangedAndCorrectsTheWordsBesideIt) {
    const std::string text = "teh https://teh.org/teh teh@x.org utf8teh ``Teh'' com\u2010\r\nmand /usr/teh teh\n";
    start(text, {"command", "teh"});
    run.word_rules = SkipRules::plain;
    script_keys({'R', 'F'});
    script_text("the");
    script_keys({key_enter, 'M'});
    EXPECT_EQ(pass(), returned);
    EXPECT_EQ(script_keys_left(), 0) << "teh asked once, command once";
    EXPECT_EQ(read_file("letter.txt"),
              "the https://teh.org/teh teh@x.org utf8teh ``the'' *com\u2010\r\nmand /usr/teh the\n");
}

// A word that a manual page breaks with U+2010 and an indent is asked about
// whole and replaced whole.
TEST_F(CorrectionPass, AWordJoinedAtAUnicodeHyphenIsReplacedWhole) {
    start("A commm\u2010\n      and here.\n", {"commmand"});
    run.word_rules = SkipRules::plain;
    script_keys({'G', 'Y', 'W'});
    EXPECT_EQ(pass(), returned);
    EXPECT_EQ(script_keys_left(), 0);
    EXPECT_EQ(read_file("letter.txt"), "A command here.\n");
}

// G's first offer is the ranked guess in the words around the word: the
// words before and after it, where only blanks part them from it, rank the
// guesses; punctuation or a blank line parts them, and the word alone ranks
// them (leter alone is letter: one of its doubled t left out).
struct FirstOfferCase {
    const char* name;
    const char* document;
    const char* unrecognized;
    const char* corrected;
};

class FirstOffer : public CorrectionPass, public ::testing::WithParamInterface<FirstOfferCase> {};

TEST_P(FirstOffer, IsTheRankedGuessInItsContext) {
    const FirstOfferCase& c = GetParam();
    start(c.document, {c.unrecognized});
    script_keys({'G', 'Y', 'W'});
    EXPECT_EQ(pass(), returned);
    EXPECT_EQ(script_keys_left(), 0);
    EXPECT_EQ(read_file("letter.txt"), c.corrected);
}

const FirstOfferCase first_offer_cases[] = {
    {"letter_that_finds_you", "I hope this leter finds you well.\n", "leter", "I hope this letter finds you well.\n"},
    {"later_time", "We can meet at a leter time.\n", "leter", "We can meet at a later time.\n"},
    {"across_a_line_end", "We can meet at a\nleter time.\n", "leter", "We can meet at a\nlater time.\n"},
    {"parted_by_stops", "We can meet at a. Leter. Time.\n", "leter", "We can meet at a. Letter. Time.\n"},
    {"parted_by_a_blank_line", "at a\n\nleter\n\ntime\n", "leter", "at a\n\nletter\n\ntime\n"},
    // The capital rule: the first letter of the word gives its capital.
    {"capital_kept", "Teh cat.\n", "teh", "The cat.\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, FirstOffer, ::testing::ValuesIn(first_offer_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// With every word, the pieces of the URL and the rest are words again, as
// they were before the rules.
TEST_F(CorrectionPass, EveryWordAsksAboutTheLettersOfAUrl) {
    start("see https://teh.org\n", {"https", "org", "teh"});
    run.word_rules = SkipRules::every_word;
    script_text("MMM");
    EXPECT_EQ(pass(), returned);
    EXPECT_EQ(read_file("letter.txt"), "see *https://*teh.*org\n");
}

// A Markdown document's code is copied, its prose corrected.
TEST_F(CorrectionPass, MarkdownCodeIsCopiedAndItsProseCorrected) {
    start("Teh\n\n```\nteh\n```\n\n`teh` [teh](teh) <teh>\n", {"teh"}, "notes.md");
    run.word_rules = SkipRules::markdown;
    script_text("MWMW");
    EXPECT_EQ(pass(), returned);
    EXPECT_EQ(read_file("notes.md"), "*Teh\n\n```\nteh\n```\n\n`teh` [*teh](teh) <teh>\n");
}

// Q copies the rest as it is, file-wide replacements too, and accepts
// nothing: only A with F puts a word among the accepted ones.
TEST_F(CorrectionPass, QuitAcceptsNoWordAndSkipsFileWideReplacements) {
    start(letter, {"john", "teh"});
    script_keys({'R', 'F'});
    script_text("The");
    script_keys({key_enter, 'Q'});
    EXPECT_EQ(pass(), returned);
    EXPECT_EQ(read_file("letter.txt"), "The cat saw John's hat.\r\nteh end, teh.\n");
    EXPECT_FALSE(entry("john")->accept_all);
    EXPECT_FALSE(entry("teh")->accept_all);
}

TEST_F(CorrectionPass, QuitKeepsTheWordsAcceptedForTheFileBeforeIt) {
    start(letter, {"john", "teh"});
    script_keys({'A', 'F', 'Q'});
    EXPECT_EQ(pass(), returned);
    EXPECT_EQ(read_file("letter.txt"), letter);
    EXPECT_TRUE(entry("teh")->accept_all);
    EXPECT_FALSE(entry("john")->accept_all);
}

TEST_F(CorrectionPass, RefusedKeysSoundTheToneAgain) {
    start("teh\n", {"teh"});
    script_keys({'x', key_up, 'A', 'z', 'W'});
    EXPECT_EQ(pass(), returned);
    // Before each wait for an action; the scope question sounds only after a
    // refused key.
    std::vector<int> keys_before;
    for (const auto& t : script.tones) {
        EXPECT_EQ(t.frequency, 220);
        keys_before.push_back(t.keys_read);
    }
    EXPECT_EQ(keys_before, (std::vector<int>{0, 1, 2, 4}));
}

// A key that is not an answer is refused with the tone and never drawn: the
// answer's cell stays blank while the tone sounds, whatever the key (Enter
// would show as a glyph, a letter as itself).
class RefusedKey : public CorrectionPass, public ::testing::WithParamInterface<int> {};

TEST_P(RefusedKey, IsNeverDrawnAtEitherPrompt) {
    start("teh\n", {"teh"});
    script_keys({GetParam(), 'A', GetParam(), 'W'});
    EXPECT_EQ(pass(), returned);
    ASSERT_EQ(script.tones.size(), 3u);
    EXPECT_EQ(script.tones[1].screen.cells[17 * 80 + 26].ch, ' ') << "at the action prompt";
    EXPECT_EQ(script.tones[2].screen.cells[17 * 80 + 76].ch, ' ') << "at the scope prompt";
    EXPECT_EQ(script.tones[2].screen.cells[17 * 80 + 26].ch, 'A') << "an answer is echoed";
}

INSTANTIATE_TEST_SUITE_P(Keys, RefusedKey, ::testing::Values(key_enter, key_esc, key_backspace, 1, 'x', '5', key_up));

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
    // The window starts at byte 0: the line end shows as a space.
    EXPECT_EQ(cells_text(7, 0, 30), "Dear Sir, the cat saw teh hat ");
}

TEST_F(CorrectionPass, PossessiveAndHyphenatedWordsAreReplacedWhole) {
    start("The exam-\nple of John's.\n", {"example", "john"});
    script_keys({'R', 'W'});
    // Typed over the offered "example".
    script_text("sample");
    script_keys({key_del, key_enter, 'M'});
    EXPECT_EQ(pass(), returned);
    EXPECT_EQ(read_file("letter.txt"), "The sample of *John's.\n");
}

// A word joined across a line end is one word in the question, the field
// and the replacement: what the user confirms takes the place of both
// halves, the hyphen and the line end.
TEST_F(CorrectionPass, AJoinedWordIsAskedAboutAndOfferedWhole) {
    start("The exam-\r\nple.\n", {"example"});
    script_keys({'R', 'W'});
    EXPECT_THROW(pass(), ScriptExhausted);
    EXPECT_EQ(cells_text(13, 26, 8), "example ");
    EXPECT_EQ(cells_text(15, 26, 30), "example" + std::string(23, ' '));
}

struct JoinedCase {
    const char* name;
    std::string document;
    std::vector<int> keys;
    std::string corrected;
    friend void PrintTo(const JoinedCase& c, std::ostream* os) { *os << c.name; }
};

class JoinedWord : public CorrectionPass, public ::testing::WithParamInterface<JoinedCase> {};

TEST_P(JoinedWord, IsReplacedByWhatTheUserConfirms) {
    start(GetParam().document, {"recieve"});
    for (int key : GetParam().keys) script_keys({key});
    EXPECT_EQ(pass(), returned);
    EXPECT_EQ(script_keys_left(), 0) << "every question asked, no more";
    EXPECT_EQ(read_file("letter.txt"), GetParam().corrected);
}

const JoinedCase joined_cases[] = {
    {"the_offered_word_as_it_is", "We will soon re-\ncieve it.\n", keys({typed("RW"), enter}),
     "We will soon recieve it.\n"},
    {"edited_in_its_second_half", "We will soon re-\r\ncieve it.\r\n",
     keys({typed("RW"), {key_right, key_right, key_right}, typed("ei"), enter}), "We will soon receive it.\r\n"},
    {"for_the_entire_file", "Re-\ncieve and re-\ncieve, recieve.\n", keys({typed("RF"), typed("receive"), enter}),
     "receive and receive, receive.\n"},
    {"marked_keeps_both_halves", "soon re-\ncieve it\n", typed("M"), "soon *re-\ncieve it\n"},
    {"escape_keeps_both_halves", "soon re-\ncieve it\n", keys({typed("RW"), {key_esc}}), "soon re-\ncieve it\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, JoinedWord, ::testing::ValuesIn(joined_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CorrectionPass, AnAccentedWordIsShownAndOfferedInItsGlyphs) {
    start("Zo\u00eb\u2019s na\u00efev \u00c5se.\n", {"ase", "naiev", "zoe"});
    script_keys({'A', 'W', 'A', 'W', 'R', 'W'});
    EXPECT_THROW(pass(), ScriptExhausted);
    EXPECT_EQ(cells_text(13, 26, 4), "\x8fse ");
    EXPECT_EQ(cells_text(15, 26, 30), "\x8fse" + std::string(27, ' '));
    EXPECT_EQ(cells_text(7, 0, 16), "Zo\x89's na\x8b"
                                    "ev \x8fse.");
}

TEST_F(CorrectionPass, ALongWordInQuestionStaysOnItsRow) {
    const std::string long_word(100, 'q');
    start(long_word + " teh\n", {long_word.c_str(), "teh"});
    script_keys({'A', 'W'});
    EXPECT_THROW(pass(), ScriptExhausted);
    EXPECT_EQ(cells_text(13, 26, 54), "teh" + std::string(51, ' '));
    EXPECT_EQ(screen_row_text(14), "");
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
    ASSERT_EQ(create_work_file(run.work_stream, run.work_path), WorkFileCreation::created);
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

// ------------------------------------------------------------ the highlight

// The word in question blinks in bright yellow (attr_bright 14 with the blink
// bit) where it stands among the context rows.
constexpr int highlight_attr = 14 + 128;
constexpr int context_first_row = 6;
constexpr int context_last_row = 9;

struct Highlight {
    int first_cell = -1; // row * 80 + column of its first cell; -1 when nothing is highlighted
    std::string text;    // the characters of the highlighted cells in reading order
    bool one_run = true; // the highlighted cells follow one another
};

Highlight highlight_on_screen() {
    Highlight found;
    int last = -1;
    for (int cell = context_first_row * screen_cols; cell < (context_last_row + 1) * screen_cols; ++cell) {
        if (screen.cells[cell].attr != highlight_attr) continue;
        if (found.first_cell < 0) found.first_cell = cell;
        if (last >= 0 && cell != last + 1) found.one_run = false;
        found.text += static_cast<char>(screen.cells[cell].ch);
        last = cell;
    }
    return found;
}

struct HighlightCase {
    const char* name;
    std::string document;
    std::vector<std::string> unrecognized;
    std::vector<int> keys; // the answers to the questions before the one looked at
    int row;
    int col;
    std::string word;
    friend void PrintTo(const HighlightCase& c, std::ostream* os) { *os << c.name; }
};

class HighlightPlace : public CorrectionPass, public ::testing::WithParamInterface<HighlightCase> {};

// The context rows as attributes: # for the highlight, . for attr_normal,
// ? for anything else.
std::vector<std::string> context_attributes() {
    std::vector<std::string> rows;
    for (int row = context_first_row; row <= context_last_row; ++row) {
        std::string marks;
        for (int col = 0; col < screen_cols; ++col) {
            int attr = screen.cells[row * screen_cols + col].attr;
            marks += attr == highlight_attr ? '#' : attr == 2 ? '.' : '?';
        }
        rows.push_back(marks);
    }
    return rows;
}

TEST_P(HighlightPlace, IsTheWordInQuestionAndNothingElse) {
    const auto& c = GetParam();
    start(c.document, c.unrecognized);
    for (int key : c.keys) script_keys({key});
    EXPECT_THROW(pass(), ScriptExhausted);
    std::vector<std::string> want(context_last_row - context_first_row + 1, std::string(screen_cols, '.'));
    want[c.row - context_first_row].replace(c.col, c.word.size(), c.word.size(), '#');
    EXPECT_EQ(context_attributes(), want) << screen_text();
    EXPECT_EQ(cells_text(c.row, c.col, c.word.size()), c.word);
}

const std::string long_first_row = "Words come before the one in question, and they fill the first row teh," +
                                   std::string(40, '-') + " and more words.\n";

const HighlightCase highlight_cases[] = {
    // The window starts at byte 0, so the word stands at its file offset.
    {"lf_shows_as_one_cell", "Dear Sir,\nthe cat saw teh hat\nbye\n", {"teh"}, {}, 7, 22, "teh"},
    {"crlf_shows_as_two_cells", "Dear Sir,\r\nTeh letter.\r\n", {"teh"}, {}, 7, 11, "Teh"},
    {"this_occurrence_not_an_earlier_one", "b b\n", {"b"}, {'A', 'W'}, 7, 2, "b"},
    // A joined word is highlighted from its first letter to its last, the
    // hyphen and the line end between them included: all that a replacement
    // takes away.
    {"a_joined_word_over_its_line_end", "The exam-\nple.\n", {"example"}, {}, 7, 4, "exam- ple"},
    {"a_joined_word_over_a_crlf", "The exam-\r\nple.\n", {"example"}, {}, 7, 4, "exam-  ple"},
    {"a_possessive_shows_without_its_s", "Ask John's hat.\n", {"john"}, {}, 7, 4, "John"},
    // The window starts 60 bytes before the reading position, which is one
    // byte after the word.
    {"window_inside_the_document",
     "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt ut labore et "
     "dolore magna aliqua.\n",
     {"incididunt"},
     {},
     7,
     49,
     "incididunt"},
    // No blank after the word until far beyond column 78: the context is
    // broken into rows before the word, which then begins the second row.
    {"second_row_after_the_break", long_first_row, {"teh"}, {}, 8, 0, "teh"},
    {"the_last_word_of_the_text", "The end is teh", {"teh"}, {}, 7, 11, "teh"},
};

INSTANTIATE_TEST_SUITE_P(Cases, HighlightPlace, ::testing::ValuesIn(highlight_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// In UTF-8 text each character is one cell, so the highlight stands where
// the characters are, not where the bytes would be; the word shows its PC
// glyphs (ï is 139, ë 137) or its base letters.
const HighlightCase utf8_highlight_cases[] = {
    {"utf8_letters_before_the_word", "Un caf\u00e9 tr\u00e8s teh\n", {"teh"}, {}, 7, 13, "teh"},
    {"an_accented_word_in_question",
     "The na\u00efev owner.\n",
     {"naiev"},
     {},
     7,
     4,
     "na\x8b"
     "ev"},
    {"a_curly_possessive_shows_without_its_s", "Ask Zo\u00eb\u2019s hat.\n", {"zoe"}, {}, 7, 4, "Zo\x89"},
    {"a_letter_without_a_glyph_shows_its_base_letter", "Visit S\u00e3o now.\n", {"sao"}, {}, 7, 6, "Sao"},
    {"a_curly_contraction", "\u201cI donn\u2019t,\u201d she said.\n", {"donn't"}, {}, 7, 3, "donn't"},
    {"window_inside_a_utf8_document",
     "L\u00f6rem ips\u00fcm dolor sit amet, c\u00f6nsectetur adipiscing \u00e9lit, sed do eiusmod tempor incididunt "
     "ut labore.\n",
     {"incididunt"},
     {},
     7,
     48,
     "incididunt"},
};

INSTANTIATE_TEST_SUITE_P(Utf8, HighlightPlace, ::testing::ValuesIn(utf8_highlight_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The window ends in a long run of dashes and is cut back to its last space,
// which lies before the word: the word has no place and no highlight.
TEST_F(CorrectionPass, AWordTheWindowCutsOffIsAskedAboutWithoutAHighlight) {
    start("x (teh" + std::string(200, '-') + "\n", {"teh"});
    EXPECT_THROW(pass(), ScriptExhausted);
    EXPECT_EQ(cells_text(13, 26, 3), "teh");
    EXPECT_EQ(highlight_on_screen().first_cell, -1);
}

// A word the pass asks about, found by reading the document's pieces: its
// offset in the file and the word as written.
struct AskedWord {
    std::size_t offset;
    std::string shown;
};

struct DocumentCase {
    const char* name;
    std::string text;
    friend void PrintTo(const DocumentCase& c, std::ostream* os) { *os << c.name; }
};

class HighlightInDocument : public CorrectionPass, public ::testing::WithParamInterface<DocumentCase> {
  protected:
    // Every word of the document is unrecognized, so every piece with a word
    // is a question. The pass looks a word up without a final 's.
    std::vector<AskedWord> every_word_unrecognized(const std::string& text) {
        write_file("pieces.txt", text);
        InFile in;
        EXPECT_TRUE(in_open(in, "pieces.txt", 7, ctrl_z));
        std::vector<AskedWord> asked;
        std::set<std::string> words;
        Piece piece;
        ScanState reading{run.word_rules};
        std::size_t offset = 0;
        while (next_piece(in, reading, piece, 512)) {
            std::string key = piece.key_word;
            if (key.size() >= 2 && key.ends_with("'s")) key.resize(key.size() - 2);
            if (!key.empty()) {
                words.insert(key);
                PieceParts parts = split_piece(piece.piece_text, key);
                asked.push_back({offset + parts.lead.size(), parts.written_word});
            }
            offset += piece.piece_text.size();
        }
        in_close(in);
        start(text, std::vector<std::string>(words.begin(), words.end()));
        return asked;
    }
};

// How the context shows a document byte.
char shown_as(char byte) {
    auto b = static_cast<unsigned char>(byte);
    return b < 32 || b >= 128 ? ' ' : byte;
}

// At every question the highlighted cells spell the word, and the cells
// beside them on the screen are the bytes beside the word in the file: left
// of it to the row's start, right of it up to the next blank.
TEST_P(HighlightInDocument, StandsOnEveryWordBetweenItsNeighbours) {
    const std::string& text = GetParam().text;
    std::vector<AskedWord> asked = every_word_unrecognized(text);
    ASSERT_FALSE(asked.empty());
    for (std::size_t i = 0; i < asked.size(); ++i) script_keys({'A', 'W'});
    std::size_t questions = 0;
    script.at_key_wait = [&](int keys_read) {
        if (keys_read % 2 != 0 || HasFailure()) return; // the scope question, or already wrong
        std::size_t q = questions++;
        ASSERT_LT(q, asked.size());
        const AskedWord& word = asked[q];
        Highlight h = highlight_on_screen();
        std::string where =
            "question " + std::to_string(q) + " at byte " + std::to_string(word.offset) + "\n" + screen_text();
        ASSERT_GE(h.first_cell, 0) << "no highlight; " << where;
        EXPECT_TRUE(h.one_run) << where;
        EXPECT_EQ(h.text, shown_cells(word.shown)) << where;
        int row = h.first_cell / screen_cols, col = h.first_cell % screen_cols;
        ASSERT_GE(word.offset, static_cast<std::size_t>(col)) << where;
        for (int c = 0; c < col; ++c)
            EXPECT_EQ(screen.cells[row * screen_cols + c].ch, shown_as(text[word.offset - col + c]))
                << "column " << c << " left of the word; " << where;
        for (std::size_t at = word.offset + word.shown.size(), cell = h.first_cell + word.shown.size();
             at < text.size() && cell < static_cast<std::size_t>((context_last_row + 1) * screen_cols); ++at, ++cell) {
            EXPECT_EQ(screen.cells[cell].ch, shown_as(text[at])) << "byte " << at << " right of the word; " << where;
            if (screen.cells[cell].ch == ' ') break;
        }
    };
    EXPECT_EQ(pass(), returned);
    script.at_key_wait = nullptr;
    EXPECT_EQ(questions, asked.size());
    EXPECT_EQ(read_file("letter.txt"), text) << "every word accepted as it is";
}

const std::string lorem = "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt "
                          "ut labore et dolore magna aliqua. Ut enim ad minim veniam, quis nostrud exercitation "
                          "ullamco laboris nisi ut aliquip ex ea commodo consequat.\n";

const DocumentCase highlight_documents[] = {
    {"lf_paragraphs", lorem + "\n" + lorem + lorem},
    {"crlf_paragraphs", "Dear Sir,\r\n\r\nTeh letter came to-\r\nday with teh parcel.\r\n" + lorem + "\r\n" + lorem},
    {"short_crlf_lines", "a b\r\nc d\r\n\r\ne f\r\n" + std::string(30, ' ') + "ghi jkl mno pqr stu vwx yz\r\n" +
                             "one two three four five six seven eight nine ten eleven twelve\r\n"},
    {"repeated_short_words", "a b a b\na a b\r\nb, a; b. a\n" + lorem},
    // No blank for long after a word: its context is broken into rows before it.
    {"runs_without_blanks_after_words",
     "One two (teh," + std::string(70, '-') + " then more words.\nAgain a --tah" + std::string(75, '=') + "\nend.\n"},
    {"random_1", random_document(1, 5000)},
    {"random_4", random_document(4, 5000)},
    {"ending_in_a_word", lorem + "The end is teh"},
};

INSTANTIATE_TEST_SUITE_P(Documents, HighlightInDocument, ::testing::ValuesIn(highlight_documents),
                         [](const auto& info) { return std::string(info.param.name); });

// The same on UTF-8 text, where a cell is a character: the highlighted cells
// are the word's cells, and the cells beside them show the characters beside
// the word in the file, as far as the window reaches.
class HighlightInUtf8Document : public CorrectionPass, public ::testing::WithParamInterface<DocumentCase> {};

struct AskedPiece {
    std::size_t word_offset;
    std::size_t piece_end; // where the reading stands while the question is asked
    std::string shown;
};

TEST_P(HighlightInUtf8Document, StandsOnEveryWordBetweenItsNeighbours) {
    const std::string& text = GetParam().text;
    write_file("pieces.txt", text);
    InFile in;
    ASSERT_TRUE(in_open(in, "pieces.txt", 7, ctrl_z));
    std::vector<AskedPiece> asked;
    std::set<std::string> words;
    Piece piece;
    ScanState reading{run.word_rules};
    for (std::size_t offset = 0; next_piece(in, reading, piece, 512); offset += piece.piece_text.size()) {
        std::string key = piece.key_word;
        if (key.size() >= 2 && key.ends_with("'s")) key.resize(key.size() - 2);
        if (key.empty()) continue;
        words.insert(key);
        PieceParts parts = split_piece(piece.piece_text, key);
        asked.push_back({offset + parts.lead.size(), offset + piece.piece_text.size(), parts.written_word});
    }
    in_close(in);
    ASSERT_FALSE(asked.empty());
    start(text, std::vector<std::string>(words.begin(), words.end()));
    for (std::size_t i = 0; i < asked.size(); ++i) script_keys({'A', 'W'});
    std::size_t questions = 0;
    script.at_key_wait = [&](int keys_read) {
        if (keys_read % 2 != 0 || HasFailure()) return;
        std::size_t q = questions++;
        ASSERT_LT(q, asked.size());
        const AskedPiece& word = asked[q];
        std::string where =
            "question " + std::to_string(q) + " at byte " + std::to_string(word.word_offset) + "\n" + screen_text();
        Highlight h = highlight_on_screen();
        ASSERT_GE(h.first_cell, 0) << "no highlight; " << where;
        EXPECT_TRUE(h.one_run) << where;
        EXPECT_EQ(h.text, shown_cells(word.shown)) << where;
        int row = h.first_cell / screen_cols, col = h.first_cell % screen_cols;
        std::size_t window_start = word.piece_end >= 60 ? word.piece_end - 60 : 0;
        std::string before = shown_cells(std::string_view(text).substr(window_start, word.word_offset - window_start));
        ASSERT_GE(before.size(), static_cast<std::size_t>(col)) << where;
        EXPECT_EQ(cells_text(row, 0, col), before.substr(before.size() - col)) << where;
        std::string after = shown_cells(std::string_view(text).substr(word.word_offset + word.shown.size()));
        std::size_t cell = h.first_cell + h.text.size();
        for (std::size_t i = 0; i < after.size() && cell < (context_last_row + 1) * screen_cols; ++i, ++cell) {
            EXPECT_EQ(screen.cells[cell].ch, static_cast<std::uint8_t>(after[i]))
                << "cell " << i << " after; " << where;
            if (screen.cells[cell].ch == ' ') break;
        }
    };
    EXPECT_EQ(pass(), returned);
    script.at_key_wait = nullptr;
    EXPECT_EQ(questions, asked.size());
    EXPECT_EQ(read_file("letter.txt"), text) << "every word accepted as it is";
}

const DocumentCase utf8_highlight_documents[] = {
    {"prose", "\u201cCaf\u00e9s,\u201d she said, \u201care na\u00efve.\u201d Zo\u00eb\u2019s fa\u00e7ade "
              "wasn\u2019t the Stra\u00dfe\u2014it was \u00c9cole \u0141\u00f3d\u017a. " +
                  lorem},
    {"accents_on_both_rows", "\u00c9t\u00e9 " + std::string(70, '\xc3') + " na\u00efve " + std::string(30, '-') +
                                 " \u00e9t\u00e9 fa\u00e7ade\r\n" + lorem},
    {"random_utf8_1", random_utf8_document(1, 5000)},
    {"random_utf8_2", random_utf8_document(2, 5000)},
    {"random_utf8_3", random_utf8_document(3, 5000)},
};

INSTANTIATE_TEST_SUITE_P(Documents, HighlightInUtf8Document, ::testing::ValuesIn(utf8_highlight_documents),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
