// The one record that every part of the run reads and writes: the files,
// the counts, the word tree and the unrecognized words.
#pragma once

#include "dict/unrec_list.hpp"
#include "files/byte_file.hpp"
#include "scan/word_tree.hpp"

#include <array>
#include <cstdint>
#include <string>

constexpr int double_word_slots = 100; // only 0 to 98 are filled: the table ends with an empty slot

struct RunState {
    std::string input_path;         // the document as named on the command line or picked
    std::string work_path;          // the output being written: the work file, later the list file
    std::string personal_name;      // the personal dictionary as shown on screens
    InFile doc_stream;              // the document; its text ends at the first Ctrl-Z
    OutFile work_stream;            // the work file, or the list file while it is written
    InFile master_stream;           // master.dic
    InFile personal_stream;         // the personal dictionary
    bool personal_in_use = false;   // the personal dictionary takes part in checking
    bool ends_with_ctrl_z = false;  // the document's last byte is 26
    std::uint64_t total_words = 0;  // words read by the reading pass
    std::uint64_t unique_words = 0; // distinct words: the nodes of the tree
    WordTreeNode* tree_root = nullptr;
    std::array<std::string, double_word_slots> double_words; // repeated words; empty = no word
    UnrecList unrec_list;
};

extern RunState run;

// Closes every stream and forgets the run, releasing the tree and the lists.
void reset_run_state();
// Closes master.dic, and the personal dictionary when one is in use.
void close_dictionaries();
// Closes and deletes the output file if one is still being written.
void discard_output_file();
// Closes whatever is still open at the end of a run, writing buffered output.
void close_run_streams();
