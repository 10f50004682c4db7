// master.dic: its built-in index, the opening of the file and the two ways of
// positioning its stream.
#pragma once

#include <cstdint>

struct MasterIndexEntry {
    std::uint16_t span;  // bytes from the previous index word's entry (from the file start for entry 0)
    const char* word;    // nullptr in the terminating entry
};

extern const MasterIndexEntry master_index[];  // generated from data/master.dic
extern const char* const fragment_table[88];   // letter groups of the codes 130 to 217
extern std::uint32_t* index_offsets;           // running sums of the spans, 0 after the last
extern std::uint16_t letter_start[256];        // smallest index whose word begins with the byte
extern std::uint16_t index_pos;                // the checking pass's position in master_index

void build_master_index();
void open_master_dictionary();
void reposition_master(const char* word);
// 1 found, 0 not found, 2 the end of the file met or a key pressed (the key is consumed).
int lookup_master_word(const char* word);
