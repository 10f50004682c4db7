/*
 * Maps PC bytes to Unicode glyphs and back through one 256-entry table, and rewrites UTF-8 text so
 * that control bytes and malformed sequences show as hex escapes. The reverse lookup scans the
 * same table, so the two directions agree except for the blank that bytes 0 and 32 share.
 * visible_text walks its input from the front and asks printable_utf8_length how many bytes may
 * stay as they are, which in turn checks the decoded code point with is_bidi_control.
 */
#include "console/cp437.hpp"

// Indexed by the byte itself, so the order matters; a missing entry would still compile, shifting
// the later glyphs and leaving zero at the end.
static constexpr char32_t glyphs[256] = {
    // 0 is the PC's blank cell.
    0x0020,
    0x263A,
    0x263B,
    0x2665,
    0x2666,
    0x2663,
    0x2660,
    0x2022,
    0x25D8,
    0x25CB,
    0x25D9,
    0x2642,
    0x2640,
    0x266A,
    0x266B,
    0x263C,
    0x25BA,
    0x25C4,
    0x2195,
    0x203C,
    0x00B6,
    0x00A7,
    0x25AC,
    0x21A8,
    0x2191,
    0x2193,
    0x2192,
    0x2190,
    0x221F,
    0x2194,
    0x25B2,
    0x25BC,
    // 32 to 126 are ASCII.
    0x0020,
    0x0021,
    0x0022,
    0x0023,
    0x0024,
    0x0025,
    0x0026,
    0x0027,
    0x0028,
    0x0029,
    0x002A,
    0x002B,
    0x002C,
    0x002D,
    0x002E,
    0x002F,
    0x0030,
    0x0031,
    0x0032,
    0x0033,
    0x0034,
    0x0035,
    0x0036,
    0x0037,
    0x0038,
    0x0039,
    0x003A,
    0x003B,
    0x003C,
    0x003D,
    0x003E,
    0x003F,
    0x0040,
    0x0041,
    0x0042,
    0x0043,
    0x0044,
    0x0045,
    0x0046,
    0x0047,
    0x0048,
    0x0049,
    0x004A,
    0x004B,
    0x004C,
    0x004D,
    0x004E,
    0x004F,
    0x0050,
    0x0051,
    0x0052,
    0x0053,
    0x0054,
    0x0055,
    0x0056,
    0x0057,
    0x0058,
    0x0059,
    0x005A,
    0x005B,
    0x005C,
    0x005D,
    0x005E,
    0x005F,
    0x0060,
    0x0061,
    0x0062,
    0x0063,
    0x0064,
    0x0065,
    0x0066,
    0x0067,
    0x0068,
    0x0069,
    0x006A,
    0x006B,
    0x006C,
    0x006D,
    0x006E,
    0x006F,
    0x0070,
    0x0071,
    0x0072,
    0x0073,
    0x0074,
    0x0075,
    0x0076,
    0x0077,
    0x0078,
    0x0079,
    0x007A,
    0x007B,
    0x007C,
    0x007D,
    0x007E,
    0x2302,
    // 128 to 255.
    0x00C7,
    0x00FC,
    0x00E9,
    0x00E2,
    0x00E4,
    0x00E0,
    0x00E5,
    0x00E7,
    0x00EA,
    0x00EB,
    0x00E8,
    0x00EF,
    0x00EE,
    0x00EC,
    0x00C4,
    0x00C5,
    0x00C9,
    0x00E6,
    0x00C6,
    0x00F4,
    0x00F6,
    0x00F2,
    0x00FB,
    0x00F9,
    0x00FF,
    0x00D6,
    0x00DC,
    0x00A2,
    0x00A3,
    0x00A5,
    0x20A7,
    0x0192,
    0x00E1,
    0x00ED,
    0x00F3,
    0x00FA,
    0x00F1,
    0x00D1,
    0x00AA,
    0x00BA,
    0x00BF,
    0x2310,
    0x00AC,
    0x00BD,
    0x00BC,
    0x00A1,
    0x00AB,
    0x00BB,
    0x2591,
    0x2592,
    0x2593,
    0x2502,
    0x2524,
    0x2561,
    0x2562,
    0x2556,
    0x2555,
    0x2563,
    0x2551,
    0x2557,
    0x255D,
    0x255C,
    0x255B,
    0x2510,
    0x2514,
    0x2534,
    0x252C,
    0x251C,
    0x2500,
    0x253C,
    0x255E,
    0x255F,
    0x255A,
    0x2554,
    0x2569,
    0x2566,
    0x2560,
    0x2550,
    0x256C,
    0x2567,
    0x2568,
    0x2564,
    0x2565,
    0x2559,
    0x2558,
    0x2552,
    0x2553,
    0x256B,
    0x256A,
    0x2518,
    0x250C,
    0x2588,
    0x2584,
    0x258C,
    0x2590,
    0x2580,
    0x03B1,
    0x00DF,
    0x0393,
    0x03C0,
    0x03A3,
    0x03C3,
    0x00B5,
    0x03C4,
    0x03A6,
    0x0398,
    0x03A9,
    0x03B4,
    0x221E,
    0x03C6,
    0x03B5,
    0x2229,
    0x2261,
    0x00B1,
    0x2265,
    0x2264,
    0x2320,
    0x2321,
    0x00F7,
    0x2248,
    0x00B0,
    0x2219,
    0x00B7,
    0x221A,
    0x207F,
    0x00B2,
    0x25A0,
    0x00A0,
};

char32_t cp437_glyph(std::uint8_t byte) { return glyphs[byte]; }

// A linear search from the front: U+00E9 gives 130, while a tab, which is no byte's glyph, gives
// -1.
int cp437_byte(char32_t code_point) {
    // Byte 0 shares the blank with 32; a typed blank is 32.
    for (int b = 1; b < 256; ++b)
        if (glyphs[b] == code_point) return b;
    return -1;
}

std::string cp437_to_utf8(std::string_view text) {
    std::string out;
    // A lower bound only, since glyphs beyond ASCII take two or three bytes each.
    out.reserve(text.size());
    for (char c : text) append_utf8(out, cp437_glyph(static_cast<std::uint8_t>(c)));
    return out;
}

// The characters that set the direction of the text around them: the
// embeddings, overrides and isolates, and the three marks. A terminal that
// honours them shows a name other than it is ("x\u202Etxt.exe" as
// "xexe.txt"), so they are shown as the control bytes are.
static bool is_bidi_control(char32_t cp) {
    // The characters that close an embedding or an isolate lie inside the two ranges, so they
    // count too.
    return (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0x200E || cp == 0x200F ||
           cp == 0x061C;
}

// The length of the well-formed UTF-8 character at the front of text whose
// code point is U+00A0 or above and no bidirectional control, or 0.
static std::size_t printable_utf8_length(std::string_view text) {
    // The text must not be empty, as its first byte is read unchecked.
    auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    // C0 and C1 could only begin overlong two-byte forms, which is why the overlong test below
    // covers just three and four bytes.
    if (lead < 0xC2 || lead > 0xF4 || text.size() < length) return 0;
    char32_t cp = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
    for (std::size_t i = 1; i < length; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (c & 0x3F);
    }
    // Rejects a code point spelled with more bytes than it needs, as E0 80 AF for a slash.
    bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    // The lower limit keeps out U+0080 to U+009F, control characters even when well encoded.
    if (cp < 0xA0 || overlong || surrogate || cp > 0x10FFFF || is_bidi_control(cp)) return 0;
    return length;
}

std::string visible_text(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        auto c = static_cast<unsigned char>(text[0]);
        // Line feeds and printable ASCII stay; tab, ESC and DEL get 0 and are escaped.
        std::size_t keep = (c == '\n' || (c >= 32 && c < 127)) ? 1 : c >= 0x80 ? printable_utf8_length(text) : 0;
        if (keep > 0) {
            out.append(text.substr(0, keep));
            text.remove_prefix(keep);
            continue;
        }
        out += "\\x";
        out += hex[c >> 4];
        out += hex[c & 15];
        // Only one byte goes, so decoding resumes at the next: U+202E comes out as \xe2\x80\xae,
        // and a valid character after a stray byte survives.
        text.remove_prefix(1);
    }
    return out;
}
