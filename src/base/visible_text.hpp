// Text as it may go to a terminal in a message: nothing in a name or a word
// can send the terminal a control sequence.
#pragma once

#include <string>
#include <string_view>

// The text as it may go to a terminal as plain lines: line ends, printable
// ASCII and well-formed UTF-8 characters from U+00A0 up stay; every other
// byte (control bytes, C1 controls, the bidirectional controls U+202A to
// U+202E, U+2066 to U+2069, U+200E, U+200F and U+061C, stray bytes from 128
// up) becomes a visible \xNN, so that no name in a message can send the
// terminal a control sequence or turn a line around.
std::string visible_text(std::string_view text);
