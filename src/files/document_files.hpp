// The document being checked and the output file written beside it.
#pragma once

#include "files/byte_file.hpp"

#include <string>

struct DocumentFiles {
    std::string input_path;    // the document as named on the command line or picked
    std::string work_path;     // the output being written: the work file, later the list file
    InFile doc_stream;         // the document; its text ends at the first Ctrl-Z
    OutFile work_stream;       // the work file, or the list file while it is written
    FileIdentity doc_identity; // the document as it was when it was opened
    std::string corrected_at;  // the file that holds the corrected text once it has taken the document's
                               // place; empty until then
};
