// The context correction: the document copied to the work file piece by
// piece, with a question at every unrecognized word that has no decision for
// the whole file yet, and the corrected copy put in the document's place.
#pragma once

#include "dict/master_words.hpp"
#include "dict/unrec_list.hpp"
#include "files/document_files.hpp"
#include "scan/skip_rules.hpp"

#include <string>

// Copies the document to the work file, asking about the words of the list
// (the document's words read by the rules the reading pass used), and puts
// the copy in the document's place; with no unrecognized word it
// only closes the document and the work file. Returns with the decisions in
// the list (accept_all marks the words accepted for the entire file), and
// the notes of replace_document for the closing screen ("" for none).
// G and L ask master.dic alone; G's ranked guesses come from a suggester of
// its words, made at the first G.
std::string correction_pass(DocumentFiles& files, UnrecList& list, const MasterWords& master, SkipRules rules);

// "W" for this occurrence or "F" for the entire file.
char ask_scope();

// Removes the trailing spaces; an all-space text becomes empty.
std::string& trim_trailing_spaces(std::string& text);
