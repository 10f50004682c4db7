// A personal dictionary read into memory, and the test that a pair of files
// is one: a .dic of entries (a count byte, 48 + the characters shared with
// the word before, then the rest of the word; a line break only between
// entries) and, beside it, the .asc list of the same words one a line.
// Nothing is ever read as a dictionary, or written over, unless it decodes
// so in every byte: a spelling list of another program under a .dic name, or
// a document or key under an .asc name, is not LEXTRON's to use or replace.
#pragma once

#include "dict/word_set.hpp"

#include <string>
#include <string_view>

enum class PairState {
    absent,     // no file has the .dic name
    lextron,    // the .dic decodes, and the .asc, when there is one, holds the same words
    foreign,    // something is there that LEXTRON did not write (problem says what)
    unreadable, // the .dic (or .asc) exists but cannot be read (error is the errno)
};

struct PersonalReading {
    PairState state = PairState::absent;
    WordSet words;       // lextron: the dictionary's words
    std::string problem; // foreign: what is wrong, naming the file
    int error = 0;       // unreadable: why
};

// Decodes a .dic file's text strictly; "" when it is a personal dictionary
// in every byte, else what is wrong and where.
std::string personal_problem(std::string_view dic_text, WordSet* words = nullptr);
// "" when an .asc file's text lists exactly these words, one a line, else
// what differs.
std::string asc_problem(std::string_view asc_text, const WordSet& words);

// Reads the pair that dic_path names (the .asc beside it has the same name
// with the extension .asc).
PersonalReading read_personal_pair(const std::string& dic_path);
