// Splits the document's text into words. A word is a run of letters and
// apostrophes (base/latin_letters.hpp says which characters they are: ASCII,
// and in UTF-8 text the Latin letters and the typographic apostrophes); a
// hyphen right before a line end (LF or CR LF) joins the word across the
// line; every other byte separates words.
#pragma once

#include "files/byte_file.hpp"

#include <cstdint>

constexpr int max_word_length = 512; // characters of the key

constexpr bool is_letter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool is_word_char(int c) { return is_letter(c) || c == '\''; }

// What each byte is to the fast paths of the scanners, which take runs of
// plain bytes straight from a stream's buffer: the key character of an ASCII
// letter or apostrophe, and whether a byte is a separator that needs no
// second look (below 128, no word character, and not Ctrl-Z, where a text
// may end). Every other byte goes the careful way, through in_get.
struct ByteClasses {
    char key[256];
    bool plain_separator[256];
};

constexpr ByteClasses make_byte_classes() {
    ByteClasses classes{};
    for (int c = 0; c < 256; ++c) {
        classes.key[c] = is_word_char(c) ? static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) : '\0';
        classes.plain_separator[c] = c < 0x80 && !is_word_char(c) && c != 26;
    }
    return classes;
}

inline constexpr ByteClasses byte_classes = make_byte_classes();

// Takes the plain separators that come next in the stream's buffer; their
// number.
inline std::size_t skip_plain_separators(InFile& in) {
    const unsigned char* bytes = in.buf.data() + in.pos;
    std::size_t room = in.len - in.pos, taken = 0;
    while (taken < room && byte_classes.plain_separator[bytes[taken]]) ++taken;
    in.pos += taken;
    return taken;
}

enum class LineEnd { none, lf, cr_lf };

// Takes a line end when one comes next; none leaves the stream as it was.
LineEnd take_line_end(InFile& in);

// Right after a byte from 128 up was taken: when it begins a UTF-8 letter or
// apostrophe, takes the rest of that character and returns its code point;
// otherwise takes nothing more and returns 0. A character cut short by the
// end of the text is none.
char32_t take_utf8_word_char(InFile& in, int lead);

enum class WordScan {
    word,        // a word was read; it may be empty (apostrophes only)
    end_of_text, // nothing but non-letters was left
};

// Reads the next word's key into buffer (max_word_length characters and a
// terminator): lower case ASCII, one leading and one trailing apostrophe
// removed. A letter whose key no longer fits ends the word and belongs to none.
// The key's length goes to key_length, and the file offset of the word's
// first byte to word_start, when they are given.
WordScan read_word(InFile& in, char* buffer, std::size_t* key_length = nullptr, std::uint64_t* word_start = nullptr);
