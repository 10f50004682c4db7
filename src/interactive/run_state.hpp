// The one record of the whole run: the files, the counts, the distinct words and
// the unrecognized words. It is made of the records that the passes below
// fill (the run sequence hands each pass its own part), so those passes
// never reach up to the run.
#pragma once

#include "dict/checking_pass.hpp"
#include "dict/dictionaries.hpp"
#include "dict/personal_choice.hpp"
#include "dict/unrec_list.hpp"
#include "files/document_files.hpp"
#include "scan/document_pass.hpp"

struct RunState : DocumentFiles, DocumentWords, PersonalDictionary {
    Dictionaries dictionaries;               // master.dic's words, and the personal dictionary's while in use
    UnrecList unrec_list;                    // the unrecognized words, ascending
    SkipRules word_rules = SkipRules::plain; // which text of the document is no words
    SlipCheck slips;                         // what word_rules ask about slips of the keyboard
};

extern RunState run;

// Closes and deletes the output file if one is still being written.
void discard_output_file();
// Closes whatever is still open at the end of a run, writing buffered output.
void close_run_streams();
