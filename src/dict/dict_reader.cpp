/*
 * Points a reader at an open stream and picks the word decoder by the reader's format.
 */
#include "dict/dict_reader.hpp"

DictReader master_reader;
DictReader personal_reader;

void start_reader(DictReader& reader, InFile& stream, DictFormat format) {
    // Clears the last file's word, shared count and ended flag, so a reader can be reused.
    reader = DictReader{};
    reader.stream = &stream;
    reader.format = format;
}

const char* next_word(DictReader& reader) {
    return reader.format == DictFormat::master ? next_master_word(reader) : next_personal_word(reader);
}
