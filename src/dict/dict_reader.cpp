#include "dict/dict_reader.hpp"

DictReader master_reader;
DictReader personal_reader;
DictReader merge_reader;

void start_reader(DictReader& reader, InFile& stream) {
    reader = DictReader{};
    reader.stream = &stream;
}

const char* next_word(DictReader& reader) {
    return &reader == &master_reader ? next_master_word(reader) : next_personal_word(reader);
}
