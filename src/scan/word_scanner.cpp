#include "scan/word_scanner.hpp"
#include "base/ascii_case.hpp"

#include <cstring>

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

WordScan read_word(InFile& in, char* buffer) {
    int c;
    do {
        c = in_get(in);
    } while (c != end_of_text && !is_word_char(c));

    int length = 0;
    while (is_word_char(c)) {
        // A full buffer drops the letter in hand: it belongs to no word.
        if (length == max_word_length) break;
        buffer[length++] = static_cast<char>(c);
        c = in_get(in);
        if (c == '-') {
            if (take_line_end(in) == LineEnd::none) break;
            c = in_get(in);
        }
    }
    bool stored = length > 0;
    buffer[length] = '\0';
    if (length > 0 && buffer[length - 1] == '\'') buffer[--length] = '\0';
    if (length > 0 && buffer[0] == '\'') {
        std::memmove(buffer, buffer + 1, static_cast<std::size_t>(length));
        --length;
    }
    for (int i = 0; i < length; ++i) buffer[i] = to_lower_ascii(buffer[i]);
    return stored ? WordScan::word : WordScan::end_of_text;
}
