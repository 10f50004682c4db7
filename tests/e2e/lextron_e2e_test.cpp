// lextron itself in a terminal: the screens that exist so far, the restored
// terminal after every kind of end, and the terminal's own conditions.
#include "pty_terminal.hpp"
#include "support/scratch_directory.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sys/stat.h>

namespace {

using Clock = std::chrono::steady_clock;

const std::string header = "LEXTRON v 5.01                       Spelling checker for plain-text documents";

class Lextron : public ::testing::Test {
  protected:
    ScratchDirectory scratch{"e2e"};
    const std::filesystem::path& dir = scratch.path;

    void SetUp() override {
        options.cwd = dir;
        // The user's dictionary directory would add a menu to the runs.
        options.unset = {"LEXTRON"};
    }
    void start(std::vector<std::string> args) {
        args.insert(args.begin(), LEXTRON_BINARY);
        pty_start(run, args, options);
    }
    // The cannot-open screen, with the program waiting for its key.
    void start_at_cannot_open_screen() {
        start({"missing.txt"});
        ASSERT_TRUE(pty_wait_for_text(run, "Press any key to bring up a menu of files")) << pty_screen_text(run);
    }
    void expect_restored_with_cannot_open_text() {
        EXPECT_FALSE(run.altscreen);
        EXPECT_EQ(pty_row_text(run, 0), header);
        EXPECT_EQ(pty_row_text(run, 5), "Unable to open the input file.");
        EXPECT_EQ(pty_row_text(run, 7), "Press any key to bring up a menu of files, or press ESC to quit.");
        EXPECT_EQ(pty_row_text(run, 8), "");
    }
    PtyOptions options;
    PtyRun run;
};

TEST_F(Lextron, UsageTextGoesToTheErrorStreamWithoutFullScreenMode) {
    start({"?"});
    ASSERT_TRUE(pty_wait_exit(run));
    EXPECT_EQ(run.status, 255);
    EXPECT_FALSE(run.altscreen_seen);
    EXPECT_EQ(pty_row_text(run, 0), header);
    EXPECT_EQ(pty_row_text(run, 2), "Usage:   lextron infile [dictionary]");
    EXPECT_EQ(pty_row_text(run, 5), "         DICTIONARY is the name of an optional personal dictionary file.");
}

TEST_F(Lextron, HelpWorksInAnyTerminalSize) {
    options.rows = 10;
    options.cols = 40;
    start({"--help"});
    ASSERT_TRUE(pty_wait_exit(run));
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(run.altscreen_seen);
    EXPECT_NE(pty_screen_text(run).find("More: man lextron"), std::string::npos) << pty_screen_text(run);
}

TEST_F(Lextron, TheCannotOpenScreenInColour) {
    start_at_cannot_open_screen();
    EXPECT_TRUE(run.altscreen);
    EXPECT_EQ(pty_row_text(run, 0), header);
    // attr_bright 14 is bright yellow (palette 11) on black, attr_normal 2 green.
    for (int col : {0, 13, 79}) {
        VTermScreenCell cell = pty_cell(run, 0, col);
        EXPECT_EQ(pty_fg(cell), 11) << col;
        EXPECT_EQ(pty_bg(cell), 0) << col;
    }
    VTermScreenCell text = pty_cell(run, 5, 0);
    EXPECT_EQ(text.chars[0], U'U');
    EXPECT_EQ(pty_fg(text), 2);
    EXPECT_EQ(pty_bg(text), 0);
    EXPECT_FALSE(text.attrs.bold);
    EXPECT_FALSE(text.attrs.blink);
    // clear_screen leaves attribute 7: light grey on black.
    VTermScreenCell blank = pty_cell(run, 12, 40);
    EXPECT_EQ(pty_fg(blank), 7);
    EXPECT_EQ(pty_bg(blank), 0);
    // The screen waits for a key that is not typed text: no cursor.
    int row, col;
    bool visible;
    pty_cursor(run, row, col, visible);
    EXPECT_FALSE(visible);
    EXPECT_TRUE(pty_wait_for_bells(run, 1));
    pty_pump(run, 300);
    EXPECT_EQ(run.bells, 1);
}

// The alternate screen takes the screens with it: the last one the user saw
// is left on the normal screen as plain lines, then the closing one.
TEST_F(Lextron, EscEndsAtOnceAndLeavesTheLastScreenAndTheClosingTextOnTheNormalScreen) {
    start_at_cannot_open_screen();
    pty_pump(run, 300); // the tone before the wait
    auto sent = Clock::now();
    pty_send(run, xterm::esc);
    ASSERT_TRUE(pty_wait_exit(run));
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count();
    EXPECT_LT(took, 500);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.altscreen_seen);
    EXPECT_FALSE(run.altscreen);
    EXPECT_EQ(pty_lines(run), (std::vector<std::string>{header, "", "", "", "", "Unable to open the input file.", "",
                                                        "Press any key to bring up a menu of files, or press ESC "
                                                        "to quit.",
                                                        "Thanks for using LEXTRON!"}));
    // As plain text: the terminal's own colours, no rendition.
    for (int row : {0, 5, 8}) {
        VTermScreenCell cell = pty_cell(run, row, 0);
        EXPECT_EQ(pty_fg(cell), -1) << row;
        EXPECT_EQ(pty_bg(cell), -1) << row;
        EXPECT_FALSE(cell.attrs.bold || cell.attrs.blink || cell.attrs.reverse) << row;
    }
    int row, col;
    bool visible;
    pty_cursor(run, row, col, visible);
    EXPECT_TRUE(visible);
    EXPECT_EQ(row, 9);
    EXPECT_EQ(col, 0);
}

// The ends that come from outside while the program waits for a key: the
// status is 128 plus the signal, and the terminal is given back with the
// last screen's text left on it.
struct OutsideEndCase {
    const char* name;
    void (*end)(PtyRun& run);
    int status;
    bool terminal_left; // a closed terminal shows nothing afterwards
    friend void PrintTo(const OutsideEndCase& c, std::ostream* os) { *os << c.name; }
};

class LextronEndedFromOutside : public Lextron, public ::testing::WithParamInterface<OutsideEndCase> {};

TEST_P(LextronEndedFromOutside, EndsCleanlyWith128PlusTheSignal) {
    start_at_cannot_open_screen();
    GetParam().end(run);
    ASSERT_TRUE(pty_wait_exit(run));
    EXPECT_EQ(run.status, GetParam().status);
    if (GetParam().terminal_left) expect_restored_with_cannot_open_text();
}

INSTANTIATE_TEST_SUITE_P(
    Ends, LextronEndedFromOutside,
    ::testing::Values(OutsideEndCase{"sigterm", [](PtyRun& r) { kill(r.pid, SIGTERM); }, 128 + SIGTERM, true},
                      OutsideEndCase{"sighup", [](PtyRun& r) { kill(r.pid, SIGHUP); }, 128 + SIGHUP, true},
                      OutsideEndCase{"sigint", [](PtyRun& r) { kill(r.pid, SIGINT); }, 128 + SIGINT, true},
                      OutsideEndCase{"ctrl_c_typed", [](PtyRun& r) { pty_send(r, "\x03"); }, 128 + SIGINT, true},
                      OutsideEndCase{"terminal_closed", pty_hang_up, 128 + SIGHUP, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Lextron, CtrlZSuspendsWithTheTerminalRestoredAndRedrawsOnContinue) {
    start_at_cannot_open_screen();
    pty_send(run, "\x1a");
    ASSERT_TRUE(pty_wait_stopped(run));
    EXPECT_FALSE(run.altscreen);
    kill(run.pid, SIGCONT);
    ASSERT_TRUE(pty_wait_for_text(run, "Unable to open the input file."));
    pty_pump(run, 100);
    EXPECT_TRUE(run.altscreen);
    EXPECT_EQ(pty_row_text(run, 0), header);
    pty_send(run, xterm::esc);
    ASSERT_TRUE(pty_wait_exit(run));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(pty_last_line(run), "Thanks for using LEXTRON!");
}

TEST_F(Lextron, ATooSmallTerminalEndsBeforeAnythingElse) {
    options.rows = 24;
    start({"missing.txt"});
    ASSERT_TRUE(pty_wait_exit(run));
    EXPECT_EQ(run.status, 255);
    EXPECT_FALSE(run.altscreen_seen);
    EXPECT_EQ(pty_row_text(run, 0), "lextron: the terminal must be at least 80 columns by 25 rows");
    EXPECT_EQ(pty_row_text(run, 1), "");
}

TEST_F(Lextron, ATerminalMadeTooSmallAsksToBeEnlargedThenRedraws) {
    start_at_cannot_open_screen();
    pty_resize(run, 20, 70);
    ASSERT_TRUE(pty_wait_for_text(run, "Please enlarge the terminal to 80 x 25: until then keys are ignored."));
    pty_send(run, xterm::esc); // unseen, so ignored
    pty_pump(run, 200);
    EXPECT_FALSE(run.exited);
    // Narrower than the request: it is broken between words.
    pty_resize(run, 10, 30);
    ASSERT_TRUE(pty_wait_for_text(run, "are ignored.")) << pty_screen_text(run);
    EXPECT_EQ(pty_lines(run),
              (std::vector<std::string>{"Please enlarge the terminal", "to 80 x 25: until then keys", "are ignored."}));
    pty_resize(run, 30, 100);
    ASSERT_TRUE(pty_wait_for_text(run, "Press any key to bring up a menu of files")) << pty_screen_text(run);
    pty_pump(run, 300);
    EXPECT_FALSE(run.exited) << "the ESC typed while too small ended the run";
    pty_send(run, xterm::esc);
    ASSERT_TRUE(pty_wait_exit(run));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(pty_last_line(run), "Thanks for using LEXTRON!");
}

class LextronMonochrome : public Lextron, public ::testing::WithParamInterface<const char*> {};

TEST_P(LextronMonochrome, GivesTheMonochromeScreens) {
    options.env = {GetParam()};
    start_at_cannot_open_screen();
    // Mode 7: attr_bright 15 is bold in the terminal's own colours, attr_normal 7 plain.
    VTermScreenCell head = pty_cell(run, 0, 0);
    EXPECT_EQ(pty_fg(head), -1);
    EXPECT_EQ(pty_bg(head), -1);
    EXPECT_TRUE(head.attrs.bold);
    VTermScreenCell text = pty_cell(run, 5, 0);
    EXPECT_EQ(pty_fg(text), -1);
    EXPECT_FALSE(text.attrs.bold);
    EXPECT_FALSE(text.attrs.reverse);
}

// NO_COLOR set, and a terminal without colours.
INSTANTIATE_TEST_SUITE_P(Environments, LextronMonochrome, ::testing::Values("NO_COLOR=1", "TERM=xterm-mono"));

TEST_F(Lextron, AnEmptyNoColorKeepsTheColours) {
    options.env = {"NO_COLOR="};
    start_at_cannot_open_screen();
    EXPECT_EQ(pty_fg(pty_cell(run, 0, 0)), 11);
}

struct NoTerminalCase {
    const char* name;
    bool stdin_null;
    const char* term;
    const char* message;
    friend void PrintTo(const NoTerminalCase& c, std::ostream* os) { *os << c.name; }
};

class LextronWithoutTerminal : public Lextron, public ::testing::WithParamInterface<NoTerminalCase> {};

TEST_P(LextronWithoutTerminal, SaysSoWhenAKeyIsNeededAndEnds) {
    options.stdin_null = GetParam().stdin_null;
    options.env = {std::string("TERM=") + GetParam().term};
    start({"missing.txt"});
    ASSERT_TRUE(pty_wait_exit(run));
    EXPECT_EQ(run.status, 255);
    EXPECT_FALSE(run.altscreen_seen);
    EXPECT_EQ(pty_row_text(run, 0), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Cases, LextronWithoutTerminal,
                         ::testing::Values(NoTerminalCase{"keys_from_dev_null", true, "xterm-256color",
                                                          "lextron: this program needs a terminal"},
                                           NoTerminalCase{"unknown_terminal_type", false, "no-such-terminal",
                                                          "lextron: the terminal type no-such-terminal is unknown "
                                                          "to this system"},
                                           NoTerminalCase{"terminal_that_cannot_move_the_cursor", false, "dumb",
                                                          "lextron: the terminal type dumb cannot move the cursor"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Lextron, ARunThatNeedsNoKeyNeverLeavesTheNormalScreen) {
    {
        std::FILE* f = std::fopen((dir / "empty.txt").c_str(), "w");
        std::fclose(f);
    }
    start({"empty.txt"});
    ASSERT_TRUE(pty_wait_exit(run));
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(run.altscreen_seen);
    EXPECT_EQ(pty_row_text(run, 0), "Thanks for using LEXTRON!");
}

class LextronCorrecting : public Lextron {
  protected:
    void write(const std::string& name, const std::string& bytes) {
        std::FILE* f = std::fopen((dir / name).c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    std::string read(const std::string& name) {
        std::string bytes;
        if (std::FILE* f = std::fopen((dir / name).c_str(), "rb")) {
            for (int c; (c = std::fgetc(f)) != EOF;) bytes += static_cast<char>(c);
            std::fclose(f);
        }
        return bytes;
    }
    // Past the double-word report and E, at the first question.
    void start_correcting(const std::string& document) {
        write("letter.txt", document);
        ::chmod((dir / "letter.txt").c_str(), 0640);
        start({"letter.txt"});
        ASSERT_TRUE(pty_wait_for_text(run, "Press any key to continue")) << pty_screen_text(run);
        pty_send(run, " ");
        ASSERT_TRUE(pty_wait_for_text(run, "Which action would you prefer?")) << pty_screen_text(run);
        pty_send(run, "e");
        ASSERT_TRUE(pty_wait_for_text(run, "Context Display")) << pty_screen_text(run);
        ASSERT_TRUE(pty_wait_for_text(run, "Word in question  \u00bb  Teh")) << pty_screen_text(run);
    }
};

// The terminals and locales the road is taken in: each terminal type that
// libvterm can stand for, the C locale, and NO_COLOR.
struct TerminalCase {
    const char* name;
    std::vector<std::string> env;
    int colours;    // 16, 8, or 0 for the monochrome screens
    bool altscreen; // the terminal's description has an alternate screen
    friend void PrintTo(const TerminalCase& c, std::ostream* os) { *os << c.name; }
};

class LextronRoad : public LextronCorrecting, public ::testing::WithParamInterface<TerminalCase> {
  protected:
    void SetUp() override {
        LextronCorrecting::SetUp();
        options.env = GetParam().env;
        // The locale is the case's own, whatever the tests run in.
        options.unset = {"LEXTRON", "LC_ALL", "LC_CTYPE", "LANG"};
    }
};

TEST_P(LextronRoad, TheRoadOfOneDocument) {
    const TerminalCase& c = GetParam();
    start_correcting("Teh cat sat on the the mat.\n");
    // The header in the scheme's bright role, as this terminal shows it.
    VTermScreenCell head = pty_cell(run, 0, 0);
    EXPECT_EQ(pty_fg(head), c.colours == 16 ? 11 : c.colours == 8 ? 3 : -1);
    EXPECT_EQ(head.attrs.bold, c.colours == 16 ? 0u : 1u);
    EXPECT_TRUE(pty_row_text(run, 5).starts_with("\u2550\u2550\u2550\u2550\u2550\u2563 Context Display \u2560\u2550"))
        << "the frame's glyphs: " << pty_row_text(run, 5);
    // The word blinks where it stands in the context.
    for (int col = 0; col < 6; ++col) EXPECT_EQ(pty_cell(run, 7, col).attrs.blink, col < 3 ? 1u : 0u) << col;
    pty_send(run, "g");
    ASSERT_TRUE(pty_wait_for_text(run, "Use this?         \u00bb  the")) << pty_screen_text(run);
    pty_send(run, "y");
    // The offer is blanked when it is taken; then the scope is asked.
    for (int waited = 0; waited < 5000 && pty_row_text(run, 15).find("the") != std::string::npos; waited += 20)
        pty_pump(run, 20);
    pty_send(run, "f");
    ASSERT_TRUE(pty_wait_exit(run)) << pty_screen_text(run);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.altscreen_seen, c.altscreen);
    EXPECT_FALSE(run.altscreen);
    EXPECT_EQ(pty_last_line(run), "Thanks for using LEXTRON!");
    EXPECT_NE(pty_screen_text(run).find("     Word in question  \u00bb  Teh\n"), std::string::npos)
        << "the last screen stays above the closing line:\n"
        << pty_screen_text(run);
    EXPECT_EQ(read("letter.txt"), "The cat sat on the the mat.\n");
    EXPECT_EQ(read("letter.lbk"), "Teh cat sat on the the mat.\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "letter.$lx"));
    struct stat st {};
    ASSERT_EQ(::stat((dir / "letter.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    ASSERT_EQ(::stat((dir / "letter.lbk").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A URL and a glued token are no words on the screens either: their letters
// are not counted, and a document whose other words are known is fine;
// --every-word counts and asks as before.
const std::string url_letter = "See https://zorbl.org/qzx now, utf8.\n";

TEST_F(LextronCorrecting, AUrlAndAGluedTokenAreNoWords) {
    write("letter.txt", url_letter);
    start({"letter.txt"});
    ASSERT_TRUE(pty_wait_exit(run)) << pty_screen_text(run);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(pty_row_text(run, 0), "Your file seems to be fine...");
}

TEST_F(LextronCorrecting, EveryWordCountsAndAsksAboutTheLettersOfAUrlAsBefore) {
    write("letter.txt", url_letter);
    start({"--every-word", "letter.txt"});
    ASSERT_TRUE(pty_wait_for_text(run, "Your document contains 7 words, 7 of which are unique."))
        << pty_screen_text(run);
    ASSERT_TRUE(pty_wait_for_text(run, "Which action would you prefer?")) << pty_screen_text(run);
    // The choice is sent once the menu waits for it.
    pty_pump(run, 300);
    pty_send(run, "e");
    ASSERT_TRUE(pty_wait_for_text(run, "Word in question  \u00bb  https")) << pty_screen_text(run);
    for (const char* word : {"zorbl", "qzx", "utf"}) {
        pty_send(run, "m");
        ASSERT_TRUE(pty_wait_for_text(run, std::string("Word in question  \u00bb  ") + word)) << pty_screen_text(run);
    }
    pty_send(run, "m");
    ASSERT_TRUE(pty_wait_exit(run)) << pty_screen_text(run);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(read("letter.txt"), "See *https://*zorbl.org/*qzx now, *utf8.\n");
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, LextronRoad,
    ::testing::Values(TerminalCase{"xterm_256color", {"TERM=xterm-256color", "LANG=C.UTF-8"}, 16, true},
                      TerminalCase{"screen_256color", {"TERM=screen-256color", "LANG=C.UTF-8"}, 16, true},
                      TerminalCase{"tmux_256color", {"TERM=tmux-256color", "LANG=C.UTF-8"}, 16, true},
                      TerminalCase{"linux_console", {"TERM=linux", "LANG=C.UTF-8"}, 8, false},
                      TerminalCase{"vt100", {"TERM=vt100", "LANG=C.UTF-8"}, 0, false},
                      TerminalCase{"locale_c", {"TERM=xterm-256color", "LANG=C"}, 16, true},
                      TerminalCase{"no_locale", {"TERM=xterm-256color"}, 16, true},
                      TerminalCase{"no_color", {"TERM=xterm-256color", "LANG=C.UTF-8", "NO_COLOR=1"}, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A UTF-8 paragraph: its accented letters and its typographic apostrophe
// show one cell each, the highlight lies on the word's own cells, and the
// corrections replace whole words, an accent typed in the terminal included.
TEST_F(LextronCorrecting, AUtf8ParagraphShowsItsLettersAndIsCorrectedWholeWords) {
    const std::string document = "Na\u00efev, the owner\u2019s caf\u00e9 was teh best fa\u00e7ade.\n";
    const std::string shown = "Na\u00efev, the owner's caf\u00e9 was teh best fa\u00e7ade.";
    write("letter.txt", document);
    start({"letter.txt"});
    ASSERT_TRUE(pty_wait_for_text(run, "Which action would you prefer?")) << pty_screen_text(run);
    pty_send(run, "e");
    ASSERT_TRUE(pty_wait_for_text(run, "Word in question  \u00bb  Na\u00efev")) << pty_screen_text(run);
    EXPECT_EQ(pty_row_text(run, 7), shown);
    for (int col = 0; col < 8; ++col) EXPECT_EQ(pty_cell(run, 7, col).attrs.blink, col < 5 ? 1u : 0u) << col;

    // Look up "naïve", its ï typed as the terminal sends it.
    pty_send(run, "l");
    ASSERT_TRUE(pty_wait_for_text(run, "Word to look up?")) << pty_screen_text(run);
    pty_send(run, "na\xc3\xafve\r");
    ASSERT_TRUE(pty_wait_for_text(run, "Use this?         \u00bb  na\u00efve")) << pty_screen_text(run);
    pty_send(run, "y");
    pty_pump(run, 100);
    pty_send(run, "w");

    ASSERT_TRUE(pty_wait_for_text(run, "Word in question  \u00bb  teh")) << pty_screen_text(run);
    EXPECT_EQ(pty_row_text(run, 7), shown) << "the context is the document as it was read";
    for (int col = 26; col < 33; ++col)
        EXPECT_EQ(pty_cell(run, 7, col).attrs.blink, col >= 28 && col <= 30 ? 1u : 0u) << col;
    pty_send(run, "g");
    ASSERT_TRUE(pty_wait_for_text(run, "Use this?         \u00bb  the")) << pty_screen_text(run);
    pty_send(run, "y");
    pty_pump(run, 100);
    pty_send(run, "w");
    ASSERT_TRUE(pty_wait_exit(run)) << pty_screen_text(run);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(read("letter.txt"), "Na\u00efve, the owner\u2019s caf\u00e9 was the best fa\u00e7ade.\n");
    EXPECT_EQ(read("letter.lbk"), document);
}

TEST_F(LextronCorrecting, ASignalDuringTheCorrectionRemovesTheWorkFileAndLeavesTheDocument) {
    start_correcting("Teh cat sat on the the mat.\n");
    ASSERT_TRUE(std::filesystem::exists(dir / "letter.$lx"));
    kill(run.pid, SIGTERM);
    ASSERT_TRUE(pty_wait_exit(run));
    EXPECT_EQ(run.status, 128 + SIGTERM);
    EXPECT_FALSE(run.altscreen);
    EXPECT_FALSE(std::filesystem::exists(dir / "letter.$lx"));
    EXPECT_FALSE(std::filesystem::exists(dir / "letter.lbk"));
    EXPECT_EQ(read("letter.txt"), "Teh cat sat on the the mat.\n");
}

TEST_F(LextronCorrecting, ASecondRunOnADocumentBeingCorrectedIsRefused) {
    std::string document;
    while (document.size() < 1000000) document += "Teh cat sat on a mat, and then teh dog came.\n";
    write("letter.txt", document);
    start({"letter.txt"});
    ASSERT_TRUE(pty_wait_for_text(run, "Which action would you prefer?")) << pty_screen_text(run);
    pty_send(run, "e");
    ASSERT_TRUE(pty_wait_for_text(run, "Word in question  \u00bb  Teh")) << pty_screen_text(run);
    pty_send(run, "aw"); // the first occurrence is copied to the work file, the second asked about

    PtyRun second;
    pty_start(second, {LEXTRON_BINARY, "letter.txt"}, options);
    ASSERT_TRUE(pty_wait_exit(second, 10000)) << pty_screen_text(second);
    EXPECT_EQ(second.status, 255);
    std::string said = pty_screen_text(second);
    EXPECT_NE(said.find("Unable to open the output file letter.$lx"), std::string::npos) << said;
    EXPECT_NE(said.find("Another run of LEXTRON is correcting letter.txt; try again when it has ended."),
              std::string::npos)
        << said;

    // The first run goes on undisturbed: Q copies the rest as it is and
    // accepts no word, so the run ends without the maintenance menu.
    pty_send(run, "q");
    ASSERT_TRUE(pty_wait_exit(run, 20000)) << pty_screen_text(run);
    EXPECT_EQ(pty_last_line(run), "Thanks for using LEXTRON!");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(read("letter.txt") == document) << "the document must be the whole text";
    EXPECT_TRUE(read("letter.lbk") == document);
    EXPECT_FALSE(std::filesystem::exists(dir / "letter.$lx"));
}

// A word broken at a line end is asked about whole, and the field's word
// as it stands replaces both halves.
TEST_F(LextronCorrecting, AWordBrokenByAHyphenAtALineEndIsReplacedWhole) {
    write("p.txt", "We will soon re-\ncieve the parcel from you.\n");
    start({"p.txt"});
    ASSERT_TRUE(pty_wait_for_text(run, "Which action would you prefer?")) << pty_screen_text(run);
    pty_send(run, "e");
    ASSERT_TRUE(pty_wait_for_text(run, "Word in question  \u00bb  recieve")) << pty_screen_text(run);
    pty_send(run, "rw");
    ASSERT_TRUE(pty_wait_for_text(run, "Your Edit   \u00bb  recieve")) << pty_screen_text(run);
    pty_send(run, "\r");
    ASSERT_TRUE(pty_wait_exit(run, 10000)) << pty_screen_text(run);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(read("p.txt"), "We will soon recieve the parcel from you.\n");
    EXPECT_EQ(read("p.lbk"), "We will soon re-\ncieve the parcel from you.\n");
}

// The text that a closing screen pointed to is never emptied by the next run.
TEST_F(LextronCorrecting, AWorkFileThatHoldsTextEndsTheNextRunAtOnce) {
    write("letter.txt", "Teh end.\n");
    write("letter.$lx", "The end, corrected.\n");
    start({"letter.txt"});
    ASSERT_TRUE(pty_wait_exit(run, 10000)) << pty_screen_text(run);
    EXPECT_EQ(run.status, 255);
    std::string said = pty_screen_text(run);
    EXPECT_NE(said.find("Unable to open the output file letter.$lx"), std::string::npos) << said;
    EXPECT_NE(said.find("It holds text that an earlier run left"), std::string::npos) << said;
    EXPECT_EQ(read("letter.$lx"), "The end, corrected.\n");
    EXPECT_EQ(read("letter.txt"), "Teh end.\n");
}

TEST_F(LextronCorrecting, AFileNameCannotSendTheTerminalControlSequences) {
    const std::string name = "\x1b]0;pwned\a\x1b[2Jx";
    write(name + ".txt", "Teh cat.\n");
    // A directory in the work file's place: the run must say it cannot open it.
    std::filesystem::create_directory(dir / (name + ".$lx"));
    start({name + ".txt"});
    ASSERT_TRUE(pty_wait_exit(run)) << pty_screen_text(run);
    EXPECT_EQ(run.status, 255);
    std::string said = pty_screen_text(run);
    EXPECT_NE(said.find("Unable to open the output file \\x1b]0;pwned\\x07\\x1b[2Jx.$lx"), std::string::npos) << said;
}

// Nor turn a line of the terminal around: a bidirectional control is a
// small square on the screens, as a C1 control is, and an escape in the
// lines on the error stream.
TEST_F(LextronCorrecting, ABidirectionalControlInAFileNameIsShownAsTheOtherControlsAre) {
    const std::string name = "\u2067x\u202Etxt";
    write(name + ".txt", "Teh cat.\n");
    start({name + ".txt"});
    ASSERT_TRUE(pty_wait_for_text(run, "List the unrecognized words to \u25A0x\u25A0txt.unr")) << pty_screen_text(run);
    pty_send(run, "q");
    ASSERT_TRUE(pty_wait_exit(run)) << pty_screen_text(run);
    EXPECT_EQ(run.status, 0);
    write(name + ".$lx", "The cat, corrected.\n");
    pty_reset(run);
    start({name + ".txt"});
    ASSERT_TRUE(pty_wait_exit(run)) << pty_screen_text(run);
    EXPECT_EQ(run.status, 255);
    std::string said = pty_screen_text(run);
    EXPECT_NE(said.find("Unable to open the output file \\xe2\\x81\\xa7x\\xe2\\x80\\xaetxt.$lx"), std::string::npos)
        << said;
    EXPECT_EQ(said.find("\u202E"), std::string::npos) << said;
}

class LextronPicking : public LextronCorrecting {
  protected:
    // Waits until the cell's foreground is the palette colour; false at the timeout.
    bool wait_for_fg(int row, int col, int fg) {
        for (int waited = 0; waited < 5000; waited += 20) {
            if (pty_fg(pty_cell(run, row, col)) == fg) return true;
            pty_pump(run, 20);
        }
        return false;
    }
    // Started without a document name, at the picker once it shows the name.
    void start_picking(const std::string& name) {
        start({});
        ASSERT_TRUE(pty_wait_for_text(run, "Choose the document to check")) << pty_screen_text(run);
        ASSERT_TRUE(pty_wait_for_text(run, name)) << pty_screen_text(run);
    }
};

TEST_F(LextronPicking, WithoutADocumentNameTheArrowKeysAndEnterPickIt) {
    write("a.txt", "The cat.\n");
    write("b.txt", "The dog.\n");
    write("letter.txt", "Teh cat sat on the mat.\n");
    start_picking("letter.txt");
    EXPECT_EQ(pty_row_text(run, 12), "a.txt");
    EXPECT_EQ(pty_fg(pty_cell(run, 12, 0)), 11);
    EXPECT_EQ(pty_fg(pty_cell(run, 14, 0)), 2);
    pty_send(run, xterm::down);
    pty_send(run, xterm::down);
    ASSERT_TRUE(wait_for_fg(14, 0, 11)) << pty_screen_text(run);
    EXPECT_EQ(pty_fg(pty_cell(run, 12, 0)), 2);
    pty_send(run, xterm::enter);
    // a.txt and b.txt hold only known words: the menu shows that letter.txt was checked.
    ASSERT_TRUE(pty_wait_for_text(run, "Which action would you prefer?")) << pty_screen_text(run);
    EXPECT_TRUE(pty_wait_for_text(run, "List the unrecognized words to letter.unr")) << pty_screen_text(run);
    pty_send(run, "q");
    ASSERT_TRUE(pty_wait_exit(run));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(pty_last_line(run), "Thanks for using LEXTRON!");
    EXPECT_FALSE(std::filesystem::exists(dir / "letter.$lx"));
}

TEST_F(LextronPicking, ATypedTemplateChecksAFileInAnotherDirectory) {
    write("top.txt", "The cat.\n");
    std::filesystem::create_directory(dir / "sub");
    write("sub/letter.txt", "Teh cat sat on the mat.\n");
    start_picking("top.txt");
    pty_send(run, xterm::esc);
    ASSERT_TRUE(pty_wait_for_text(run, "Your entry")) << pty_screen_text(run);
    pty_send(run, "sub/*.txt");
    ASSERT_TRUE(pty_wait_for_text(run, "sub/*.txt")) << pty_screen_text(run);
    pty_send(run, xterm::enter);
    ASSERT_TRUE(pty_wait_for_text(run, "letter.txt")) << pty_screen_text(run);
    pty_send(run, xterm::enter);
    ASSERT_TRUE(pty_wait_for_text(run, "Which action would you prefer?")) << pty_screen_text(run);
    pty_send(run, "l");
    ASSERT_TRUE(pty_wait_exit(run));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(read("sub/letter.unr"), "teh\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "letter.unr"));
    EXPECT_FALSE(std::filesystem::exists(dir / "sub/letter.$lx"));
}

TEST_F(LextronPicking, ANameOfControlBytesIsShownAsGlyphsNeverObeyed) {
    write("esc\x1b[31m\x82.txt", "The cat.\n");
    start_picking("esc\u2190[31m\u00e9.txt");
    // ESC is the glyph \u2190 and byte 130 is \u00e9; the name stays in the highlight's colour.
    EXPECT_EQ(pty_row_text(run, 12), "esc\u2190[31m\u00e9.txt");
    for (int col : {0, 4, 12}) EXPECT_EQ(pty_fg(pty_cell(run, 12, col)), 11) << col;
    EXPECT_EQ(pty_fg(pty_cell(run, 7, 5)), 2);
    pty_send(run, xterm::enter);
    ASSERT_TRUE(pty_wait_exit(run));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(pty_last_line(run), "Thanks for using LEXTRON!");
}

// A UTF-8 name is drawn as its characters, a cell each, in the menu and on
// the screens after it.
TEST_F(LextronPicking, AUtf8NameIsShownAsItsCharacters) {
    write("caf\u00e9 d\u2019\u00e9t\u00e9.txt", "Teh cat.\n");
    start_picking("caf\u00e9 d'\u00e9t\u00e9.txt");
    EXPECT_EQ(pty_row_text(run, 12), "caf\u00e9 d'\u00e9t\u00e9.txt");
    pty_send(run, xterm::enter);
    ASSERT_TRUE(pty_wait_for_text(run, "List the unrecognized words to caf\u00e9 d'\u00e9t\u00e9.unr"))
        << pty_screen_text(run);
    pty_send(run, "q");
    ASSERT_TRUE(pty_wait_exit(run));
    EXPECT_EQ(run.status, 0);
}

TEST_F(LextronPicking, AnArrowOnTheCannotOpenScreenBringsUpTheMenuAndEscEscEnds) {
    write("letter.txt", "Teh cat.\n");
    start_at_cannot_open_screen();
    pty_send(run, xterm::down);
    ASSERT_TRUE(pty_wait_for_text(run, "Choose the document to check")) << pty_screen_text(run);
    pty_send(run, xterm::esc);
    ASSERT_TRUE(pty_wait_for_text(run, "Your entry")) << pty_screen_text(run);
    pty_send(run, xterm::esc);
    ASSERT_TRUE(pty_wait_exit(run));
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(run.altscreen);
    // The entry's screen, as it was left; the closing screen is blank.
    std::vector<std::string> lines = pty_lines(run);
    ASSERT_EQ(lines.size(), 13u) << pty_screen_text(run);
    EXPECT_EQ(lines[8], "     Your entry  \u00bb");
    EXPECT_EQ(lines[12], "letter.txt");
}

TEST_F(LextronCorrecting, WordsAcceptedForTheFileAreKeptInANewDictionaryAndKnownNextTime) {
    options.unset = {"LEXTRON"};
    const std::string letter = "Zorblax sat on the mat.\nZorblax left.\n";
    write("letter.txt", letter);
    start({"letter.txt"});
    ASSERT_TRUE(pty_wait_for_text(run, "Which action would you prefer?")) << pty_screen_text(run);
    pty_send(run, "e");
    ASSERT_TRUE(pty_wait_for_text(run, "Word in question  \u00bb  Zorblax")) << pty_screen_text(run);
    pty_send(run, "af");
    ASSERT_TRUE(pty_wait_for_text(run, "Custom Dictionary Maintenance Procedure")) << pty_screen_text(run);
    // The screen reaches the terminal in more than one piece.
    ASSERT_TRUE(pty_wait_for_text(run, "Custom Dictionary File:  UNDEFINED")) << pty_screen_text(run);
    ASSERT_TRUE(pty_wait_for_text(run, "There is 1 ACCEPTED word in your file.")) << pty_screen_text(run);
    ASSERT_TRUE(pty_wait_for_text(run, "(C)  Create a personal dictionary")) << pty_screen_text(run);
    pty_send(run, "c");
    ASSERT_TRUE(pty_wait_for_text(run, "What would you like to name this dictionary file?")) << pty_screen_text(run);
    pty_send(run, "mine" + xterm::enter);
    ASSERT_TRUE(pty_wait_exit(run)) << pty_screen_text(run);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(pty_last_line(run), "Thanks for using LEXTRON!");
    EXPECT_EQ(read("letter.txt"), letter);
    EXPECT_EQ(read("mine.asc"), "zorblax\n");
    EXPECT_EQ(read("mine.dic"), "0zorblax");

    PtyRun second;
    pty_start(second, {LEXTRON_BINARY, "letter.txt", "mine"}, options);
    ASSERT_TRUE(pty_wait_exit(second)) << pty_screen_text(second);
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(pty_row_text(second, 0), "Your file seems to be fine...");
    EXPECT_EQ(pty_row_text(second, 2), "Thanks for using LEXTRON!");
}

} // namespace
