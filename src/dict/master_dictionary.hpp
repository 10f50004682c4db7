// master.dic: its built-in index, the opening of the file and the two ways of
// positioning its stream.
#pragma once

#include "files/byte_file.hpp"

#include <cstdint>
#include <string>
#include <vector>

// An entry begins with 48 + the count of characters shared with the previous
// word; codes 130 to 217 stand for the letter groups of fragment_table.
constexpr int master_prefix_base = 48;
constexpr int first_group_code = 130;
constexpr int last_group_code = 217;
constexpr std::size_t master_buffer_size = 256;

struct MasterIndexEntry {
    std::uint16_t span; // bytes from the previous index word's entry (from the file start for entry 0)
    const char* word;   // nullptr in the terminating entry
};

extern const MasterIndexEntry master_index[]; // generated from data/master.dic
extern const char* const fragment_table[88];  // letter groups of the codes 130 to 217
extern std::uint32_t* index_offsets;          // running sums of the spans, 0 after the last
extern std::uint16_t letter_start[256];       // smallest index whose word begins with the byte
extern std::uint16_t index_pos;               // the checking pass's position in master_index

// Where master.dic is looked for after the LEXTRON directory and the current
// directory: the data directory installed with the program, or the project's
// data/ for a program run from its build tree.
extern std::vector<std::string> master_search_dirs;

// The directory that LEXTRON names for master.dic and the personal
// dictionaries; empty when LEXTRON is unset or empty.
std::string dictionary_directory();

// Fills letter_start and index_offsets, and starts index_pos at 0.
void build_master_index();
// The directories where master.dic is looked for, first to last ("" is the
// current directory).
std::vector<std::string> master_search_order();
// Returns with master.dic open in the stream and master_reader over it, or
// ends the program when the user gives up at the disk prompt (status 255).
void open_master_dictionary(InFile& master_stream);
// As open_master_dictionary, for runs without a screen: false instead of the
// disk prompt when no directory holds master.dic. Either way a file that does
// not match the built-in index ends the run through stop_master_damaged. A
// buffer as large as the file makes every lookup after the first a seek
// within memory.
bool open_master_without_prompt(InFile& master_stream, std::size_t buffer_size = master_buffer_size);
// Starts master_reader and the checking pass's index position again from the
// start of master.dic, for the next document of a run that checks several.
void restart_master_reader(InFile& master_stream);
// For the checking pass, whenever its next word is not below the word of
// entry index_pos: master_reader then delivers the last index word not above
// the word first.
void reposition_master(const char* word);
enum class Lookup {
    not_found,
    found,
    stopped, // the end of the file was met, or a key was pressed (and used up)
};
Lookup lookup_master_word(const char* word);

// Every word of master.dic read into memory, for the batch guesses, whose
// thousands of lookups a seek and a decoding each would make the slowest
// part of a report.
void load_master_words(InFile& master_stream);
// The answer of lookup_master_word from the words in memory (no key is
// waited for there).
Lookup lookup_loaded_master_word(const char* word);
