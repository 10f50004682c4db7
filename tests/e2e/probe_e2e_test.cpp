// The terminal backend under a test program that shows every character byte,
// a run of attributes, and the code of every key it reads.
#include "console/attr_colour.hpp"
#include "console/cp437.hpp"
#include "pty_terminal.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// Each test has its own terminal and probe process, ended by the destructor of run. Changes to
// options count only when made before start().
class Probe : public ::testing::Test {
  protected:
    void start() {
        pty_start(run, {LEXTRON_TTY_PROBE}, options);
        // The probe writes this label on row 20 after the glyph and attribute rows, so it serves
        // as the sign that they are drawn.
        ASSERT_TRUE(pty_wait_for_text(run, "Keys:")) << pty_screen_text(run);
    }
    // Sends one key and waits until the probe shows its code.
    bool key_gives(const std::string& bytes, const std::string& code) {
        pty_send(run, bytes);
        // The screen is searched at once, so a code still shown from an earlier, equal key would
        // match immediately. Use it for a key that differs from the last one.
        return pty_wait_for_text(run, "last " + code, 2000);
    }
    PtyOptions options;
    PtyRun run;
};

TEST_F(Probe, EveryByteShowsItsGlyphInItsOwnCell) {
    start();
    for (int b = 0; b < 256; ++b) {
        // Same layout as the probe: byte 175 is 10 * 16 + 15, so row 10, column 30.
        VTermScreenCell cell = pty_cell(run, b / 16, (b % 16) * 2);
        // A cell never written holds 0, which counts as a blank here.
        EXPECT_EQ(cell.chars[0] ? cell.chars[0] : U' ', cp437_glyph(static_cast<std::uint8_t>(b))) << b;
        EXPECT_EQ(cell.width, 1) << b;
        // The blank between two glyphs: a control byte sent raw would have moved things.
        uint32_t between = pty_cell(run, b / 16, (b % 16) * 2 + 1).chars[0];
        EXPECT_TRUE(between == 0 || between == U' ') << b;
    }
    // Fixed code points, so these do not depend on cp437_glyph, which supplies the expected values
    // above.
    EXPECT_EQ(pty_cell(run, 10, 30).chars[0], U'\u00BB'); // 175
    EXPECT_EQ(pty_cell(run, 12, 26).chars[0], U'\u2550'); // 205
    EXPECT_EQ(pty_cell(run, 1, 22).chars[0], U'\u2190');  // 27, ESC
    // Row 16 separates the glyphs from the attributes starting at row 17; trailing blanks are
    // trimmed, so an untouched row reads as empty.
    EXPECT_EQ(pty_row_text(run, 16), "");
    // The probe leaves the cursor at row 22, column 5.
    int row, col;
    bool visible;
    pty_cursor(run, row, col, visible);
    EXPECT_TRUE(visible);
    EXPECT_EQ(row, 22);
    EXPECT_EQ(col, 5);
}

TEST_F(Probe, AKeyRedrawsOnlyTheCellsItChanged) {
    start();
    // Collects what is left of the first drawing, which would otherwise be counted as the cost of
    // the key.
    pty_pump(run, 100);
    std::size_t first_screen = run.bytes_written;
    ASSERT_TRUE(key_gives("x", "0078"));
    pty_pump(run, 100);
    std::size_t after_key = run.bytes_written - first_screen;
    // Shows that the counter saw a full drawing, without which the small figure below would prove
    // little.
    EXPECT_GT(first_screen, 2000u);
    // Two short texts of rows 21 and 23, with the moves and colours to get there.
    EXPECT_LT(after_key, 120u);
}

TEST_F(Probe, AttributesBecomeTerminalColoursAndRenditions) {
    start();
    for (int a = 0; a < 160; ++a) {
        VTermScreenCell cell = pty_cell(run, 17 + a / 80, a % 80);
        // The expected style is for 16 colours, where bright colours have their own indexes; hence
        // no cell may be bold below.
        TermStyle want = attr_style(static_cast<std::uint8_t>(a), 16);
        EXPECT_EQ(pty_fg(cell), want.fg) << a;
        EXPECT_EQ(pty_bg(cell), want.bg) << a;
        EXPECT_EQ(bool(cell.attrs.blink), a >= 128) << a;
        EXPECT_FALSE(cell.attrs.bold) << a;
    }
    // Spot checks of the CGA order: yellow on blue, blue on red, blinking light red.
    EXPECT_EQ(pty_fg(pty_cell(run, 17, 0x1E)), 11);
    // 0x1E is background 1 and foreground 14. CGA and terminal palettes swap red and blue, so CGA
    // blue 1 is terminal colour 4, and yellow 14 becomes 11.
    EXPECT_EQ(pty_bg(pty_cell(run, 17, 0x1E)), 4);
    EXPECT_EQ(pty_fg(pty_cell(run, 17, 0x41)), 4);
    EXPECT_EQ(pty_bg(pty_cell(run, 17, 0x41)), 1);
    // 140 is 0x8C: the blink bit, black background and foreground 12, light red, which is terminal
    // colour 8 + 1 = 9. Row 18 starts at attribute 80, so its column is 60.
    EXPECT_EQ(pty_fg(pty_cell(run, 18, 140 - 80)), 9);
}

TEST_F(Probe, AnEightColourTerminalShowsBrightAsBold) {
    // Replaces the xterm-256color that pty_start sets by default.
    options.env = {"TERM=xterm"};
    start();
    // Attribute 14 is 8 + 6: the bright bit becomes bold and CGA 6 becomes terminal colour 3.
    // Attribute 2 lacks that bit and must stay plain.
    VTermScreenCell yellow = pty_cell(run, 17, 14);
    EXPECT_EQ(pty_fg(yellow), 3);
    EXPECT_TRUE(yellow.attrs.bold);
    VTermScreenCell green = pty_cell(run, 17, 2);
    EXPECT_EQ(pty_fg(green), 2);
    EXPECT_FALSE(green.attrs.bold);
}

// One key: the bytes a terminal sends and the four hex digits the probe should show. The name also
// becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct KeyCase {
    const char* name;
    std::string bytes;
    const char* code;
    // GoogleTest finds this by argument lookup and prints the name instead of raw control bytes.
    friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
};

class ProbeKey : public Probe, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ProbeKey, ArrivesAsItsKeyCode) {
    start();
    EXPECT_TRUE(key_gives(GetParam().bytes, GetParam().code)) << pty_screen_text(run);
}

// Extended keys carry their code in the high byte with a zero low byte, as 4800 for up; the others
// have the character in the low byte, as 000D for Enter. Ctrl-S, Ctrl-Q and Ctrl-V are normally
// taken by the terminal driver, so their arrival also shows that its special handling is off.
INSTANTIATE_TEST_SUITE_P(Keys, ProbeKey,
                         ::testing::Values(KeyCase{"up", xterm::up, "4800"}, KeyCase{"down", xterm::down, "5000"},
                                           KeyCase{"left", xterm::left, "4B00"}, KeyCase{"right", xterm::right, "4D00"},
                                           KeyCase{"home", xterm::home, "4700"}, KeyCase{"end", xterm::end, "4F00"},
                                           KeyCase{"pgup", xterm::pgup, "4900"}, KeyCase{"pgdn", xterm::pgdn, "5100"},
                                           KeyCase{"ins", xterm::ins, "5200"}, KeyCase{"del", xterm::del, "5300"},
                                           KeyCase{"f1", xterm::f1, "3B00"}, KeyCase{"f10", xterm::f10, "4400"},
                                           KeyCase{"enter", xterm::enter, "000D"},
                                           KeyCase{"backspace", xterm::backspace, "0008"}, KeyCase{"tab", "\t", "0009"},
                                           KeyCase{"ctrl_s", "\x13", "0013"}, KeyCase{"ctrl_q", "\x11", "0011"},
                                           KeyCase{"ctrl_v", "\x16", "0016"}, KeyCase{"alt_x", "\x1bx", "2D00"},
                                           KeyCase{"esc", xterm::esc, "001B"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ESC also begins longer sequences, so the reader can report it alone only after waiting for a
// following byte.
TEST_F(Probe, EscAloneArrivesWithinTheEscWait) {
    start();
    auto sent = Clock::now();
    ASSERT_TRUE(key_gives(xterm::esc, "001B"));
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count();
    EXPECT_LT(took, 500); // the wait itself is 25 ms
}

TEST_F(Probe, KeysSentTogetherStaySeparateAndUnknownSequencesVanish) {
    start();
    // Up, an unknown sequence (Ctrl-Up), ESC then Enter, F11, then a.
    pty_send(run, xterm::up + "\x1b[1;5A" + "\x1b\r" + "\x1b[23~" + "a");
    // The final key is awaited because its code appears once all the earlier input has been
    // handled.
    ASSERT_TRUE(pty_wait_for_text(run, "last 0061")) << pty_screen_text(run);
    // Four codes for six inputs: Ctrl-Up and F11 leave nothing, and ESC with Enter stays two keys
    // rather than one Alt combination.
    EXPECT_EQ(pty_row_text(run, 21), "4800 001B 000D 0061");
}

TEST_F(Probe, TheBellRingsAndTheToneBlocksForItsDuration) {
    start();
    int before = run.bells;
    pty_send(run, "b");
    // x waits in the queue until the tone returns, so the time until its code shows measures the
    // tone. The clock starts after b is sent and may miss a little of it.
    auto sent = Clock::now();
    pty_send(run, "x");
    ASSERT_TRUE(pty_wait_for_text(run, "last 0078"));
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count();
    EXPECT_EQ(run.bells, before + 1);
    EXPECT_GE(took, 240);
    EXPECT_LT(took, 1000);
}

TEST_F(Probe, QuitLeavesTheLastScreenAsUtf8Text) {
    start();
    pty_send(run, "q");
    // Also drains the remaining output, so the checks below see the final screen.
    ASSERT_TRUE(pty_wait_exit(run));
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(run.altscreen);
    // Row 10 of the dump: bytes 160 to 175, each followed by a blank.
    EXPECT_EQ(pty_row_text(run, 10), "á í ó ú ñ Ñ ª º ¿ ⌐ ¬ ½ ¼ ¡ « »");
    EXPECT_EQ(pty_row_text(run, 20), "Keys:");
}

} // namespace
