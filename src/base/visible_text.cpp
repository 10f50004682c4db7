#include "base/visible_text.hpp"

#include <cstddef>

// The characters that set the direction of the text around them: the
// embeddings, overrides and isolates, and the three marks. A terminal that
// honours them shows a name other than it is ("x\u202Etxt.exe" as
// "xexe.txt"), so they are shown as the control bytes are.
static bool is_bidi_control(char32_t cp) {
    return (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0x200E || cp == 0x200F ||
           cp == 0x061C;
}

// The length of the well-formed UTF-8 character at the front of text whose
// code point is U+00A0 or above and no bidirectional control, or 0.
static std::size_t printable_utf8_length(std::string_view text) {
    auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (lead < 0xC2 || lead > 0xF4 || text.size() < length) return 0;
    char32_t cp = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
    for (std::size_t i = 1; i < length; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    if (cp < 0xA0 || overlong || surrogate || cp > 0x10FFFF || is_bidi_control(cp)) return 0;
    return length;
}

std::string visible_text(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        auto c = static_cast<unsigned char>(text[0]);
        std::size_t keep = (c == '\n' || (c >= 32 && c < 127)) ? 1 : c >= 0x80 ? printable_utf8_length(text) : 0;
        if (keep > 0) {
            out.append(text.substr(0, keep));
            text.remove_prefix(keep);
            continue;
        }
        out += "\\x";
        out += hex[c >> 4];
        out += hex[c & 15];
        text.remove_prefix(1);
    }
    return out;
}
