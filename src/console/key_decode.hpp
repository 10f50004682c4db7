// What a terminal sends for a key, turned into the key codes of keyboard.hpp.
// The bytes come raw from the terminal; one call looks at the front of what
// has arrived so far.
#pragma once

#include <cstddef>
#include <string_view>

enum class KeyDecodeKind {
    key,        // a whole key: code, length bytes
    incomplete, // the bytes may be the start of a longer sequence: wait for more
    drop,       // length bytes that are no key (an unknown sequence): discard them
};

struct KeyDecode {
    KeyDecodeKind kind;
    int code = 0;
    std::size_t length = 0;
};

// The longest escape sequence taken whole. Terminals send a few dozen bytes
// at most for a key, but a report with many parameters is longer than that
// and must still be dropped whole, or its tail would arrive as typed
// characters; only a run of parameters longer than this, which no terminal
// sends, is dropped in pieces of this size.
constexpr std::size_t max_key_sequence = 256;

// Decodes the key at the front of bytes (not empty). When input_idle is set,
// nothing more has arrived for the ESC wait (about 25 ms): a lone ESC is then
// the Esc key, ESC and a letter or digit that Alt key, and any other sequence
// still unfinished is dropped whole. Ctrl-C and Ctrl-Z come back as 3 and 26
// for the caller to act on.
KeyDecode decode_key(std::string_view bytes, bool input_idle);

// The PC scan code times 256 of Alt with this letter or digit, or 0.
int alt_key_code(char c);
