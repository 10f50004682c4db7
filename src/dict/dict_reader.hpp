// The sequential reader of a prefix-coded dictionary file. One record type
// serves both formats: master.dic (binary, letter-group codes) and the
// personal .dic files (text, count bytes).
#pragma once

#include "files/byte_file.hpp"

#include <cstdint>

// The longest word a dictionary holds; longer entries are cut to it.
constexpr int max_dict_word = 79;

enum class DictFormat {
    master,   // master.dic: a prefix byte, then letters and letter-group codes
    personal, // a personal .dic: a count byte, then the rest of the word's letters
};

struct DictReader {
    InFile* stream = nullptr;
    DictFormat format = DictFormat::master;
    char word[max_dict_word + 1] = {};  // the current word
    char chunk[max_dict_word + 1] = {}; // the characters of the entry being decoded after the shared prefix
    std::int16_t shared = 0;            // the shared-prefix count of the entry being decoded
    bool ended = false;                 // the last word of the file has been delivered
};

// The bytes that make up a word in both formats: 97 and above, the hyphen and
// the apostrophe. Every other byte begins the next entry.
inline bool is_word_byte(int c) { return c >= 97 || c == '-' || c == '\''; }

extern DictReader master_reader;   // over master.dic
extern DictReader personal_reader; // over the personal dictionary in use

// Starts a reader of the format over an open stream: empty word, shared 0, not ended.
void start_reader(DictReader& reader, InFile& stream, DictFormat format);

// The next word of the reader (valid until the next call on that reader), or
// nullptr when the file has no further word.
const char* next_word(DictReader& reader);
const char* next_master_word(DictReader& reader);
const char* next_personal_word(DictReader& reader);
