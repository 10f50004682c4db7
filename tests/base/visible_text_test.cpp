/*
 * Holds visible_text to a table of inputs and the exact text each must turn into before it goes to
 * a terminal. Bytes that could steer the terminal or reorder a line, and bytes that are no
 * well-formed UTF-8, are expected as a backslash, an x and two lower-case hex digits, while other
 * text stays as it is. Each row of the table runs as a test of its own, named after the row.
 */
#include "base/visible_text.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct VisibleCase {
    // Becomes part of the test's name, so it must be unique and hold only ASCII letters, digits
    // and underscores.
    const char* name;
    // Built from a literal, which ends at its first zero byte, so a row written this way cannot
    // test one.
    std::string text;
    std::string shown;
    // GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw
    // control bytes.
    friend void PrintTo(const VisibleCase& c, std::ostream* os) { *os << c.name; }
};

class VisibleText : public ::testing::TestWithParam<VisibleCase> {};

TEST_P(VisibleText, SendsTheTerminalNoControlByte) { EXPECT_EQ(visible_text(GetParam().text), GetParam().shown); }

// Where a hex digit follows an escape the literal is split, since \x takes every hex digit after
// it: "\x9b" "2J" unsplit would read as \x9b2.
const VisibleCase visible_cases[] = {
    {"plain_line", "Unable to open the output file a.$lx\n", "Unable to open the output file a.$lx\n"},
    {"title_and_clear", "\x1b]0;pwned\a\x1b[2Jx.txt", "\\x1b]0;pwned\\x07\\x1b[2Jx.txt"},
    {"carriage_return_tab_delete", "a\rb\tc\x7f", "a\\x0db\\x09c\\x7f"},
    {"utf8_letters_stay", "caf\xc3\xa9 \xe2\x80\x99", "caf\xc3\xa9 \xe2\x80\x99"},
    {"c1_control_in_utf8",
     "\xc2\x9b"
     "2J",
     "\\xc2\\x9b2J"},
    {"latin1_byte", "caf\xe9", "caf\\xe9"},
    {"cut_sequence", "x\xe2\x80", "x\\xe2\\x80"},
    {"overlong_slash", "\xc0\xaf", "\\xc0\\xaf"},
    // The controls of bidirectional text would turn the rest of a line
    // around on the terminal: "x\u202Etxt.exe" reads as "xexe.txt".
    {"right_to_left_override", "x\xe2\x80\xaetxt.exe", "x\\xe2\\x80\\xaetxt.exe"},
    {"left_to_right_embedding", "\xe2\x80\xaa", "\\xe2\\x80\\xaa"},
    {"right_to_left_embedding", "\xe2\x80\xab", "\\xe2\\x80\\xab"},
    {"pop_directional_formatting", "\xe2\x80\xac", "\\xe2\\x80\\xac"},
    {"left_to_right_override", "\xe2\x80\xad", "\\xe2\\x80\\xad"},
    {"left_to_right_isolate", "\xe2\x81\xa6", "\\xe2\\x81\\xa6"},
    {"right_to_left_isolate", "\xe2\x81\xa7", "\\xe2\\x81\\xa7"},
    {"first_strong_isolate", "\xe2\x81\xa8", "\\xe2\\x81\\xa8"},
    {"pop_directional_isolate",
     "a\xe2\x81\xa9"
     "b",
     "a\\xe2\\x81\\xa9b"},
    {"left_to_right_mark", "\xe2\x80\x8e", "\\xe2\\x80\\x8e"},
    {"right_to_left_mark", "\xe2\x80\x8f", "\\xe2\\x80\\x8f"},
    {"arabic_letter_mark", "\xd8\x9c", "\\xd8\\x9c"},
    // Their neighbours stay: the joiner of emoji and Indic letters, the
    // hyphenation point, the narrow no-break space, superscript zero and the
    // Arabic semicolon.
    {"neighbours_of_the_bidi_controls", "\xe2\x80\x8d\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xb0\xd8\x9b",
     "\xe2\x80\x8d\xe2\x80\xa7\xe2\x80\xaf\xe2\x81\xb0\xd8\x9b"},
};

INSTANTIATE_TEST_SUITE_P(Cases, VisibleText, ::testing::ValuesIn(visible_cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
