// The sequential reader of a prefix-coded dictionary file. One record type
// serves both formats: master.dic (binary, letter-group codes) and the
// personal .dic files (text, count bytes).
#pragma once

#include "files/byte_file.hpp"

#include <cstdint>

struct DictReader {
    InFile* stream = nullptr;
    char word[80] = {};      // the current word, up to 79 characters
    char chunk[80] = {};     // the characters of the entry being decoded after the shared prefix
    std::int16_t shared = 0; // the shared-prefix count of the entry being decoded
    bool ended = false;      // the last word of the file has been delivered
};

// The bytes that make up a word in both formats: 97 and above, the hyphen and
// the apostrophe. Every other byte begins the next entry.
inline bool is_word_byte(int c) { return c >= 97 || c == '-' || c == '\''; }

extern DictReader master_reader;   // master format, over run.master_stream
extern DictReader personal_reader; // personal format, over run.personal_stream
extern DictReader merge_reader;    // personal format, over run.personal_stream when it is extended

// Starts a reader over an open stream: empty word, shared 0, not ended.
void start_reader(DictReader& reader, InFile& stream);

// The next word of the reader (valid until the next call on that reader), or
// nullptr when the file has no further word. master_reader decodes the master
// format, the other readers the personal format.
const char* next_word(DictReader& reader);
const char* next_master_word(DictReader& reader);
const char* next_personal_word(DictReader& reader);
