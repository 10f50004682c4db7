/*
 * Feeds strings of terminal bytes to decode_key and checks what it says about their front: a key
 * with its code, an unfinished sequence to wait for, or bytes to drop. The length in the answer is
 * the number of bytes used up, so the table tests put another key behind the sequence and check
 * that it is not counted. The second argument, idle, says that nothing more is coming for now, and
 * then an unfinished sequence is settled instead of waited for. Known keys and sequences to drop
 * are two tables, each run through one parameterized test; single tests cover waiting, the length
 * limit and the Alt codes.
 */
#include "console/key_decode.hpp"
#include "console/keyboard.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

struct KeyCase {
    const char* name;
    std::string bytes; // what the terminal sends for the key
    int code;
    // GoogleTest finds this friend by argument-dependent lookup and prints the case's name, where
    // it would otherwise dump the object's raw bytes.
    friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
};

class KeyTable : public ::testing::TestWithParam<KeyCase> {};

// Each key arrives whole and is followed by the next key's bytes, which must
// be left alone.
TEST_P(KeyTable, DecodesTheWholeSequenceAndNothingAfterIt) {
    const auto& c = GetParam();
    // A complete sequence must decode the same way whether or not more input may still come.
    for (bool idle : {false, true}) {
        // For up_xterm the input is ESC [ A x, four bytes, and the length must come back as 3.
        KeyDecode got = decode_key(c.bytes + "x", idle);
        EXPECT_EQ(got.kind, KeyDecodeKind::key);
        EXPECT_EQ(got.code, c.code);
        EXPECT_EQ(got.length, c.bytes.size());
    }
}

// Several spellings of a key map to one code, since terminals differ in what they send. The
// literals of alt_a, alt_1 and alt_0 are split after the escape because a, 1 and 0 are hex digits
// and would otherwise become part of \x1b.
const KeyCase key_cases[] = {
    {"up_xterm", "\x1b[A", key_up},
    {"down_xterm", "\x1b[B", key_down},
    {"right_xterm", "\x1b[C", key_right},
    {"left_xterm", "\x1b[D", key_left},
    {"up_application", "\x1bOA", key_up},
    {"down_application", "\x1bOB", key_down},
    {"right_application", "\x1bOC", key_right},
    {"left_application", "\x1bOD", key_left},
    {"home_xterm", "\x1b[H", key_home},
    {"end_xterm", "\x1b[F", key_end},
    {"home_application", "\x1bOH", key_home},
    {"end_application", "\x1bOF", key_end},
    {"home_vt220", "\x1b[1~", key_home},
    {"end_vt220", "\x1b[4~", key_end},
    {"home_rxvt", "\x1b[7~", key_home},
    {"end_rxvt", "\x1b[8~", key_end},
    {"home_with_one", "\x1b[1H", key_home},
    {"pgup", "\x1b[5~", key_pgup},
    {"pgdn", "\x1b[6~", key_pgdn},
    {"ins", "\x1b[2~", key_ins},
    {"del", "\x1b[3~", key_del},
    {"f1_xterm", "\x1bOP", 0x3B00},
    {"f2_xterm", "\x1bOQ", 0x3C00},
    {"f3_xterm", "\x1bOR", 0x3D00},
    {"f4_xterm", "\x1bOS", 0x3E00},
    {"f1_vt220", "\x1b[11~", 0x3B00},
    {"f4_vt220", "\x1b[14~", 0x3E00},
    {"f5", "\x1b[15~", 0x3F00},
    {"f6", "\x1b[17~", 0x4000},
    {"f7", "\x1b[18~", 0x4100},
    {"f8", "\x1b[19~", 0x4200},
    {"f9", "\x1b[20~", 0x4300},
    {"f10", "\x1b[21~", 0x4400},
    {"f1_linux_console", "\x1b[[A", 0x3B00},
    {"f5_linux_console", "\x1b[[E", 0x3F00},
    {"backspace_del", "\x7f", key_backspace},
    {"backspace_ctrl_h", "\x08", key_backspace},
    {"enter_cr", "\r", key_enter},
    {"enter_lf", "\n", key_enter},
    {"tab", "\t", key_tab},
    {"ctrl_a", "\x01", 1},
    {"ctrl_q", "\x11", 17},
    {"ctrl_s", "\x13", 19},
    {"ctrl_y", "\x19", 25},
    {"ctrl_c_for_the_caller", "\x03", 3},
    {"ctrl_z_for_the_caller", "\x1a", 26},
    {"space", " ", 32},
    {"lower_a", "a", 97},
    {"upper_a", "A", 65},
    {"tilde", "~", 126},
    {"alt_x", "\x1bx", 0x2D00},
    {"alt_shift_x", "\x1bX", 0x2D00},
    {"alt_a",
     "\x1b"
     "a",
     0x1E00},
    {"alt_q", "\x1bq", 0x1000},
    {"alt_m", "\x1bm", 0x3200},
    {"alt_1",
     "\x1b"
     "1",
     0x7800},
    {"alt_0",
     "\x1b"
     "0",
     0x8100},
    {"e_acute_utf8", "\xc3\xa9", 130},
    {"double_line_utf8", "\xe2\x95\x90", 205},
};

// The case name becomes the end of the test's name, so it must be unique in the table and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, KeyTable, ::testing::ValuesIn(key_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// ESC is both a key and the first byte of longer sequences, so a lone one can only be told apart
// by the silence after it.
TEST(KeyDecode, EscAloneWaitsForTheTimeoutThenIsEsc) {
    EXPECT_EQ(decode_key("\x1b", false).kind, KeyDecodeKind::incomplete);
    KeyDecode got = decode_key("\x1b", true);
    EXPECT_EQ(got.kind, KeyDecodeKind::key);
    EXPECT_EQ(got.code, key_esc);
    EXPECT_EQ(got.length, 1u);
}

// None of these bytes can continue a sequence, so the first ESC is a key at once, even with idle
// false. The length of 1 leaves the second key in place to be decoded next.
TEST(KeyDecode, EscBeforeAnotherKeyStandsAlone) {
    for (std::string next : {"\x1b", "\r", "\x7f"}) {
        KeyDecode got = decode_key("\x1b" + next, false);
        EXPECT_EQ(got.kind, KeyDecodeKind::key);
        EXPECT_EQ(got.code, key_esc);
        EXPECT_EQ(got.length, 1u);
    }
}

TEST(KeyDecode, AnUnfinishedSequenceWaitsAndIsDroppedWholeWhenNothingFollows) {
    for (std::string prefix : {"\x1b[", "\x1b[1", "\x1b[15", "\x1b[1;5", "\x1b[[", "\xe2\x95"}) {
        // The message leaves out the first byte, which keeps a raw ESC from reaching the terminal
        // that shows the failure.
        EXPECT_EQ(decode_key(prefix, false).kind, KeyDecodeKind::incomplete) << prefix.substr(1);
        KeyDecode got = decode_key(prefix, true);
        EXPECT_EQ(got.kind, KeyDecodeKind::drop) << prefix.substr(1);
        EXPECT_EQ(got.length, prefix.size()) << prefix.substr(1);
    }
    // ESC O with nothing after it is Alt-O.
    EXPECT_EQ(decode_key("\x1bO", false).kind, KeyDecodeKind::incomplete);
    EXPECT_EQ(decode_key("\x1bO", true).code, 0x1800);
}

struct DropCase {
    const char* name;
    std::string bytes;
    // Kept apart from bytes.size() because csi_broken_by_control gives up after 3 of its 4 bytes:
    // the control byte is left to be decoded as a key of its own.
    std::size_t length;
    friend void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }
};

class UnknownSequence : public ::testing::TestWithParam<DropCase> {};

// With idle false, a drop here means that the bytes alone settle the matter, without a timeout.
TEST_P(UnknownSequence, IsDroppedWholeAndLeavesTheNextKey) {
    const auto& c = GetParam();
    KeyDecode got = decode_key(c.bytes + "a", false);
    EXPECT_EQ(got.kind, KeyDecodeKind::drop);
    EXPECT_EQ(got.length, c.length);
}

// The nul case is built with a count because a plain literal would end at its first zero and give
// an empty string. In latin1_byte, 0xE9 could open a three-byte UTF-8 character, but the "a" that
// follows cannot continue it, so one byte is dropped.
const DropCase drop_cases[] = {
    {"ctrl_up", "\x1b[1;5A", 6},
    {"shift_f1", "\x1b[1;2P", 6},
    {"f11", "\x1b[23~", 5},
    {"f12", "\x1b[24~", 5},
    {"unknown_tilde", "\x1b[99~", 5},
    {"private_csi", "\x1b[?1;2c", 7},
    {"focus_in", "\x1b[I", 3},
    {"ss3_keypad_enter", "\x1bOM", 3},
    {"linux_console_unknown", "\x1b[[Z", 4},
    {"alt_punctuation", "\x1b,", 2},
    {"nul", std::string(1, '\0'), 1},
    {"stray_continuation_byte", "\x80", 1},
    {"latin1_byte", "\xe9", 1},
    {"utf8_without_pc_glyph", "\xe2\x82\xac", 3}, // the euro sign
    {"csi_broken_by_control", "\x1b[1\x01", 3},
};

INSTANTIATE_TEST_SUITE_P(Sequences, UnknownSequence, ::testing::ValuesIn(drop_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A report with many parameters is longer than any key, and none of its
// bytes may reach the program as typed characters.
TEST(KeyDecode, ASequenceWithManyParametersIsDroppedWhole) {
    std::string report = "\x1b[";
    // The report is 2 + 30 * 2 + 2 = 64 bytes long, so max_key_sequence must be at least 64 for it
    // to be dropped in one piece. Its end, 5~, must not be taken for Page Up.
    for (int i = 0; i < 30; ++i) report += "1;";
    report += "5~";
    EXPECT_EQ(decode_key(report.substr(0, 40), false).kind, KeyDecodeKind::incomplete);
    KeyDecode got = decode_key(report + "q", false);
    EXPECT_EQ(got.kind, KeyDecodeKind::drop);
    EXPECT_EQ(got.length, report.size());
}

TEST(KeyDecode, AnEndlessSequenceIsCutAtTheLimit) {
    // No final byte ever comes here. Without the limit the answer would stay incomplete and the
    // caller would wait for as long as digits arrived.
    std::string bytes = "\x1b[" + std::string(2 * max_key_sequence, '1');
    KeyDecode got = decode_key(bytes, false);
    EXPECT_EQ(got.kind, KeyDecodeKind::drop);
    EXPECT_EQ(got.length, max_key_sequence);
}

// The high byte goes up by one from key to key along a row: q is 0x10 and p, nine keys further, is
// 0x19; a is 0x1E and l, eight further, is 0x26. A character without an Alt code gives 0.
TEST(KeyDecode, AltCodesFollowThePcKeyboardRows) {
    EXPECT_EQ(alt_key_code('p'), 0x1900);
    EXPECT_EQ(alt_key_code('l'), 0x2600);
    EXPECT_EQ(alt_key_code('z'), 0x2C00);
    EXPECT_EQ(alt_key_code('9'), 0x8000);
    EXPECT_EQ(alt_key_code('-'), 0);
}

} // namespace
