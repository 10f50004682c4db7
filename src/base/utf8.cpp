#include "base/utf8.hpp"

// The length a lead byte announces, 0 for a byte that cannot begin a character
// (a continuation byte, C0 and C1, which only begin overlong forms, and F5 up).
static std::size_t announced_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead < 0xC2) return 0;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return lead <= 0xF4 ? 4 : 0;
}

static bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The range the second byte must fall in, which rules out overlong forms,
// surrogates and code points above U+10FFFF before the rest is read.
static bool second_byte_fits(unsigned char lead, unsigned char second) {
    switch (lead) {
    case 0xE0: return second >= 0xA0 && second <= 0xBF;
    case 0xED: return second >= 0x80 && second <= 0x9F;
    case 0xF0: return second >= 0x90 && second <= 0xBF;
    case 0xF4: return second >= 0x80 && second <= 0x8F;
    default: return is_continuation(second);
    }
}

// How many bytes at the front of bytes agree with a well-formed character.
static std::size_t fitting_prefix(std::string_view bytes, std::size_t length) {
    auto lead = static_cast<unsigned char>(bytes[0]);
    if (length < 2 || bytes.size() < 2 || !second_byte_fits(lead, static_cast<unsigned char>(bytes[1]))) return 1;
    std::size_t n = 2;
    while (n < length && n < bytes.size() && is_continuation(static_cast<unsigned char>(bytes[n]))) ++n;
    return n;
}

Utf8Char decode_utf8(std::string_view bytes) {
    if (bytes.empty()) return {};
    auto lead = static_cast<unsigned char>(bytes[0]);
    std::size_t length = announced_length(lead);
    if (length == 0) return {};
    if (length == 1) return {lead, 1};
    if (fitting_prefix(bytes, length) != length) return {};
    char32_t cp = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) cp = (cp << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
    return {cp, length};
}

bool is_cut_utf8(std::string_view bytes) {
    if (bytes.empty()) return false;
    std::size_t length = announced_length(static_cast<unsigned char>(bytes[0]));
    return length > bytes.size() && fitting_prefix(bytes, length) == bytes.size();
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::size_t utf16_units(std::string_view bytes) {
    std::size_t units = 0;
    for (char c : bytes) {
        auto b = static_cast<unsigned char>(c);
        units += static_cast<std::size_t>(!is_continuation(b)) + static_cast<std::size_t>(b >= 0xF0);
    }
    return units;
}
