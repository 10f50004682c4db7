#include "console/key_decode.hpp"

#include "base/ascii_case.hpp"
#include "console/cp437.hpp"
#include "console/keyboard.hpp"

#include <string>

namespace {

KeyDecode key(int code, std::size_t length) { return {KeyDecodeKind::key, code, length}; }
KeyDecode drop(std::size_t length) { return {KeyDecodeKind::drop, 0, length}; }
KeyDecode incomplete() { return {KeyDecodeKind::incomplete, 0, 0}; }

// The function keys F1 to F10 in scan-code order.
constexpr int function_key(int n) { return key_f1 + (n - 1) * 0x100; }

// The arrows, Home and End share their final letters between ESC [ and ESC O.
int cursor_key_code(char final) {
    switch (final) {
    case 'A': return key_up;
    case 'B': return key_down;
    case 'C': return key_right;
    case 'D': return key_left;
    case 'H': return key_home;
    case 'F': return key_end;
    default: return 0;
    }
}

// ESC [ parameters final: xterm, vt220 and the Linux console.
int csi_key_code(std::string_view params, char final) {
    if (params.empty()) return cursor_key_code(final);
    if (params == "1" && final != '~') {
        // Some terminals send ESC [ 1 X for the plain keys too.
        return csi_key_code({}, final);
    }
    if (final != '~') return 0;
    static constexpr struct {
        const char* params;
        int code;
    } tilde_keys[] = {
        {"1", key_home},         {"2", key_ins},           {"3", key_del},          {"4", key_end},
        {"5", key_pgup},         {"6", key_pgdn},          {"7", key_home},         {"8", key_end},
        {"11", function_key(1)}, {"12", function_key(2)},  {"13", function_key(3)}, {"14", function_key(4)},
        {"15", function_key(5)}, {"17", function_key(6)},  {"18", function_key(7)}, {"19", function_key(8)},
        {"20", function_key(9)}, {"21", function_key(10)},
    };
    for (const auto& entry : tilde_keys)
        if (params == entry.params) return entry.code;
    return 0;
}

// ESC O final: the keypad in application mode and xterm's F1 to F4.
int ss3_key_code(char final) {
    if (int code = cursor_key_code(final)) return code;
    switch (final) {
    case 'P': return function_key(1);
    case 'Q': return function_key(2);
    case 'R': return function_key(3);
    case 'S': return function_key(4);
    default: return 0;
    }
}

KeyDecode decode_csi(std::string_view bytes, bool input_idle) {
    // bytes begins with ESC [. The Linux console sends ESC [ [ A to E for F1 to F5.
    if (bytes.size() >= 3 && bytes[2] == '[') {
        if (bytes.size() == 3) return input_idle ? drop(3) : incomplete();
        char f = bytes[3];
        if (f >= 'A' && f <= 'E') return key(function_key(f - 'A' + 1), 4);
        return drop(4);
    }
    std::size_t i = 2;
    while (i < bytes.size()) {
        auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x40 && c <= 0x7E) {
            int code = csi_key_code(bytes.substr(2, i - 2), static_cast<char>(c));
            return code ? key(code, i + 1) : drop(i + 1);
        }
        if (c < 0x20 || c > 0x3F) return drop(i); // not part of a sequence: it starts the next key
        if (i + 1 >= max_key_sequence) return drop(i + 1);
        ++i;
    }
    return input_idle ? drop(bytes.size()) : incomplete();
}

KeyDecode decode_escape(std::string_view bytes, bool input_idle) {
    if (bytes.size() == 1) return input_idle ? key(key_esc, 1) : incomplete();
    char second = bytes[1];
    if (second == '[') return decode_csi(bytes, input_idle);
    if (second == 'O') {
        if (bytes.size() == 2) return input_idle ? key(alt_key_code('O'), 2) : incomplete();
        int code = ss3_key_code(bytes[2]);
        return code ? key(code, 3) : drop(3);
    }
    if (int code = alt_key_code(second)) return key(code, 2);
    auto c = static_cast<unsigned char>(second);
    // A control byte or a second ESC is a key of its own: this ESC stood alone.
    if (c < 0x20 || c == 0x7F) return key(key_esc, 1);
    return drop(2);
}

// A character that the terminal sends in UTF-8 is the PC character with the
// same glyph, when there is one.
KeyDecode decode_utf8(std::string_view bytes, bool input_idle) {
    auto lead = static_cast<unsigned char>(bytes[0]);
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (lead < 0xC2 || lead > 0xF4) return drop(1);
    char32_t cp = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= bytes.size()) return input_idle ? drop(i) : incomplete();
        auto c = static_cast<unsigned char>(bytes[i]);
        if ((c & 0xC0) != 0x80) return drop(i);
        cp = (cp << 6) | (c & 0x3F);
    }
    int byte = cp437_byte(cp);
    return byte >= 128 ? key(byte, length) : drop(length);
}

} // namespace

int alt_key_code(char c) {
    static constexpr char rows[] = "qwertyuiop\0asdfghjkl\0zxcvbnm";
    static constexpr int row_starts[] = {0x10, 0x1E, 0x2C};
    c = to_lower_ascii(c);
    if (c >= 'a' && c <= 'z') {
        int row = 0, col = 0;
        for (std::size_t i = 0; i < sizeof rows - 1; ++i) {
            if (rows[i] == '\0') {
                ++row;
                col = 0;
                continue;
            }
            if (rows[i] == c) return (row_starts[row] + col) * 0x100;
            ++col;
        }
    }
    // Alt-1 is 7800h up to Alt-9 8000h; Alt-0 is 8100h.
    if (c >= '1' && c <= '9') return (0x78 + (c - '1')) * 0x100;
    if (c == '0') return 0x8100;
    return 0;
}

KeyDecode decode_key(std::string_view bytes, bool input_idle) {
    auto first = static_cast<unsigned char>(bytes[0]);
    if (first == 0x1B) return decode_escape(bytes, input_idle);
    if (first == 127 || first == 8) return key(key_backspace, 1);
    if (first == '\r' || first == '\n') return key(key_enter, 1);
    if (first == 0) return drop(1); // Ctrl-Space: no key code
    if (first < 0x80) return key(first, 1);
    return decode_utf8(bytes, input_idle);
}
