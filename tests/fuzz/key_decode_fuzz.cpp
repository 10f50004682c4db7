// libFuzzer target: the key decoder on arbitrary byte streams, as the
// terminal backend feeds it: bytes arrive in reads of any size, each read is
// decoded as far as it is whole, and once nothing more comes the rest is
// decoded as idle.
//
// Input: byte 0 seeds the sizes of the reads; the rest is what the terminal
// sends.
//
// Whatever the bytes:
// - every answer is a key, a drop or a wait, never longer than what is there,
//   and a key or drop always takes at least one byte, so decoding ends;
// - the keys do not depend on how the stream was cut into reads;
// - every code is a key code of the keyboard: a character 1 to 255, or a
//   named key or Alt key as scan code x 256;
// - a stream without ESC and without bytes from 128 up loses no key: each
//   byte is its key (Backspace and Enter in their one code; NUL is no key);
// - an escape sequence is one key or nothing: the bytes of a control
//   sequence (ESC [ parameters final) never come out as characters, however
//   many parameters it has, up to the longest sequence taken whole.
#include "console/key_decode.hpp"
#include "console/keyboard.hpp"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::set<int>& named_codes() {
    static const std::set<int> codes = [] {
        std::set<int> c = {key_home, key_up,   key_pgup, key_left, key_right,
                           key_end,  key_down, key_pgdn, key_ins,  key_del};
        for (int f = key_f1; f <= key_f10; f += 0x100) c.insert(f);
        for (char ch : std::string_view("abcdefghijklmnopqrstuvwxyz0123456789")) c.insert(alt_key_code(ch));
        return c;
    }();
    return codes;
}

// Decodes what is whole at the front of input, leaving the rest.
void decode_whole(std::string& input, bool idle, std::vector<int>& keys) {
    while (!input.empty()) {
        KeyDecode got = decode_key(input, idle);
        if (got.kind == KeyDecodeKind::incomplete) {
            if (idle) std::abort();
            return;
        }
        if (got.length == 0 || got.length > input.size()) std::abort();
        if (got.kind == KeyDecodeKind::key) {
            if (got.code <= 0 || (got.code > 255 && !named_codes().count(got.code))) std::abort();
            keys.push_back(got.code);
        }
        input.erase(0, got.length);
    }
}

std::vector<int> decode_in_reads(std::string_view stream, std::uint8_t seed) {
    std::vector<int> keys;
    std::string input;
    unsigned state = seed * 2654435761u + 1;
    for (std::size_t at = 0; at < stream.size();) {
        state = state * 1103515245u + 12345u;
        std::size_t n = 1 + (state >> 16) % 7;
        input.append(stream.substr(at, n));
        at += n;
        decode_whole(input, false, keys);
    }
    decode_whole(input, true, keys);
    return keys;
}

int plain_key(unsigned char c) {
    if (c == 127 || c == 8) return key_backspace;
    if (c == '\r' || c == '\n') return key_enter;
    return c;
}

// Each control sequence of the stream, ESC [, parameter bytes, then a final
// byte, as terminals send them, decoded on its own.
void check_control_sequences(std::string_view stream) {
    for (std::size_t start = stream.find("\x1b["); start != std::string_view::npos;
         start = stream.find("\x1b[", start + 1)) {
        std::size_t end = start + 2;
        // The Linux console's ESC [ [ takes one byte more, whatever it is.
        if (end < stream.size() && stream[end] == '[')
            ++end;
        else
            while (end < stream.size() && stream[end] >= 0x30 && stream[end] <= 0x3F) ++end;
        if (end >= stream.size() || (stream[start + 2] != '[' && (stream[end] < 0x40 || stream[end] > 0x7E))) continue;
        std::string sequence(stream.substr(start, end + 1 - start));
        if (sequence.size() > max_key_sequence) continue;
        std::vector<int> keys;
        // Followed by a key of its own, so that the sequence is known to be whole.
        std::string input = sequence + "x";
        decode_whole(input, true, keys);
        if (keys.empty() || keys.back() != 'x') std::abort();
        keys.pop_back();
        if (keys.size() > 1 || (keys.size() == 1 && keys[0] < 256)) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    std::string_view stream(reinterpret_cast<const char*>(data + 1), size - 1);

    std::vector<int> at_once;
    std::string input(stream);
    decode_whole(input, false, at_once);
    decode_whole(input, true, at_once);
    if (decode_in_reads(stream, data[0]) != at_once) std::abort();

    bool plain = true;
    for (unsigned char c : stream) plain = plain && c != 0x1B && c < 0x80;
    if (plain) {
        std::vector<int> want;
        for (unsigned char c : stream)
            if (c != 0) want.push_back(plain_key(c));
        if (want != at_once) std::abort();
    }
    check_control_sequences(stream);
    return 0;
}
