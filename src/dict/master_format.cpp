#include "dict/dict_reader.hpp"
#include "dict/master_dictionary.hpp"

#include <cstring>

// A foreign or damaged file is decoded as far as its bytes allow: a unit
// code without a letter group adds nothing, and a word stops growing at 79
// characters while the rest of its units are still read, so the next entry
// starts where it should.
static void append_unit(char* chunk, int& length, int room, int c) {
    if (c <= 129) {
        if (length < room) chunk[length++] = static_cast<char>(c);
        return;
    }
    if (c > last_group_code) return;
    for (const char* g = fragment_table[c - first_group_code]; *g && length < room; ++g) chunk[length++] = *g;
}

const char* next_master_word(DictReader& reader) {
    if (reader.ended || !reader.stream) return nullptr;
    InFile& in = *reader.stream;
    int c = in_get(in);
    if (c == end_of_text) return nullptr;
    // A count below zero or beyond the previous word keeps what there is.
    int previous = static_cast<int>(std::strlen(reader.word));
    int shared = c - master_prefix_base;
    if (shared < 0) shared = 0;
    if (shared > previous) shared = previous;
    reader.shared = static_cast<std::int16_t>(shared);
    int length = 0;
    for (;;) {
        c = in_get(in);
        if (c == end_of_text) {
            reader.ended = true;
            break;
        }
        if (!is_word_byte(c)) {
            in_unget(in); // the next entry's prefix byte
            break;
        }
        append_unit(reader.chunk, length, max_dict_word - shared, c);
    }
    reader.chunk[length] = '\0';
    std::memcpy(reader.word + shared, reader.chunk, static_cast<std::size_t>(length) + 1);
    return reader.word;
}
