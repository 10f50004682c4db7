// Putting the corrected copy in the document's place so that no text is ever
// lost: the document's name holds the complete original or the complete
// corrected text at every instant, and the old backup goes only once the new
// one is in place.
#pragma once

#include "files/byte_file.hpp"

#include <string>

// The file that a document name stands for: the target of a symbolic link,
// the name itself otherwise.
std::string document_target(const std::string& path);

// True when both names are one file (the same name, or links to one inode).
bool same_file(const std::string& a, const std::string& b);

// True when the backup beside the document can have its name on this file
// system.
bool backup_name_fits(const std::string& document);

// The work file (written and synced, still open) takes the document's owner,
// group and permission bits and its name; the document becomes its backup
// (".lbk"). Nothing is replaced when the document's name no longer stands
// for the file that was read (read_as). A write error ends through
// stop_disk_full; a rename that fails is reported on the closing screen and
// ends the run with status 1, nothing deleted. Returns the lines for the
// closing screen, each ended by a line end but the last: when the owner or
// group could not be kept, and when other names of the document (hard
// links) keep the original; "" when there is nothing to say.
std::string replace_document(const std::string& document, const std::string& work_path, OutFile& work,
                             const FileIdentity& read_as);
