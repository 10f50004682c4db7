#include "scan/word_scanner.hpp"
#include "base/ascii_case.hpp"
#include "base/latin_letters.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>

LineEnd take_line_end(InFile& in) {
    int c = in_get(in);
    if (c == '\n') return LineEnd::lf;
    if (c == '\r' && in_peek(in) == '\n') {
        in_get(in);
        return LineEnd::cr_lf;
    }
    if (c != end_of_text) in_unget(in);
    return LineEnd::none;
}

char32_t take_utf8_word_char(InFile& in, int lead) {
    std::size_t length = word_char_bytes(static_cast<unsigned char>(lead));
    if (length == 0) return 0;
    char bytes[3] = {static_cast<char>(lead)};
    std::size_t taken = 1;
    for (; taken < length; ++taken) {
        int c = in_get(in);
        if (c == end_of_text) break;
        bytes[taken] = static_cast<char>(c);
    }
    WordChar word_char = word_char_at(std::string_view(bytes, taken));
    if (word_char.length == length) return word_char.code_point;
    // At most two bytes go back, which the stream always allows.
    for (std::size_t i = 1; i < taken; ++i) in_unget(in);
    return 0;
}

// Takes the ASCII letters and apostrophes that come next in the stream's
// buffer into the key, as long as it has room; the key's new length.
static int take_ascii_run(InFile& in, char* buffer, int length) {
    const unsigned char* bytes = in.buf.data() + in.pos;
    std::size_t room = std::min<std::size_t>(in.len - in.pos, static_cast<std::size_t>(max_word_length - length));
    std::size_t taken = 0;
    for (; taken < room; ++taken) {
        char key = byte_classes.key[bytes[taken]];
        if (!key) break;
        buffer[length + taken] = key;
    }
    in.pos += taken;
    return length + static_cast<int>(taken);
}

// Takes one leading and one trailing apostrophe off the key; its new length.
static inline int trim_apostrophes(char* buffer, int length) {
    buffer[length] = '\0';
    if (length > 0 && buffer[length - 1] == '\'') buffer[--length] = '\0';
    if (length > 0 && buffer[0] == '\'') {
        std::memmove(buffer, buffer + 1, static_cast<std::size_t>(length));
        --length;
    }
    return length;
}

// The way of most words: ASCII letters and apostrophes ended by a plain
// separator other than a hyphen, all of it in the buffer. Takes the word and
// its separator and gives its key's length, or takes nothing and gives -1,
// leaving the word to the careful way.
static int take_plain_word(InFile& in, char* buffer) {
    const unsigned char* bytes = in.buf.data() + in.pos;
    std::size_t room = std::min<std::size_t>(in.len - in.pos, max_word_length);
    std::size_t length = 0;
    for (char key; length < room && (key = byte_classes.key[bytes[length]]); ++length) buffer[length] = key;
    if (length == 0 || length == room) return -1;
    unsigned char end = bytes[length];
    if (!byte_classes.plain_separator[end] || end == '-') return -1;
    in.pos += length + 1;
    buffer[length] = '\0';
    // Most words have no apostrophe at either end.
    if (buffer[0] != '\'' && buffer[length - 1] != '\'') return static_cast<int>(length);
    return trim_apostrophes(buffer, static_cast<int>(length));
}

WordScan read_word(InFile& in, char* buffer, std::size_t* key_length, std::uint64_t* word_start) {
    skip_plain_separators(in);
    std::uint64_t start = in_tell(in);
    if (int length = take_plain_word(in, buffer); length >= 0) {
        if (key_length) *key_length = static_cast<std::size_t>(length);
        if (word_start) *word_start = start;
        return WordScan::word;
    }
    int c;
    char32_t wide = 0; // the UTF-8 letter or apostrophe that c began, 0 for an ASCII byte
    do {
        skip_plain_separators(in);
        start = in_tell(in);
        c = in_get(in);
    } while (c != end_of_text && !is_word_char(c) && !(c >= 0x80 && (wide = take_utf8_word_char(in, c))));
    if (word_start) *word_start = start;

    int length = 0;
    for (;;) {
        // A full buffer drops the letter in hand: it belongs to no word.
        if (wide) {
            std::string_view key = key_spelling(wide);
            if (length + static_cast<int>(key.size()) > max_word_length) break;
            for (char k : key) buffer[length++] = k;
        } else if (is_word_char(c)) {
            if (length == max_word_length) break;
            buffer[length++] = to_lower_ascii(static_cast<char>(c));
        } else {
            break;
        }
        length = take_ascii_run(in, buffer, length);
        c = in_get(in);
        if (c == '-') {
            if (take_line_end(in) == LineEnd::none) break;
            c = in_get(in);
        }
        wide = c >= 0x80 ? take_utf8_word_char(in, c) : 0;
    }
    bool stored = length > 0;
    length = trim_apostrophes(buffer, length);
    if (key_length) *key_length = static_cast<std::size_t>(length);
    return stored ? WordScan::word : WordScan::end_of_text;
}
