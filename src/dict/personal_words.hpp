// A personal dictionary read into memory, and the test that a pair of files
// is one: a .dic of entries (a count byte, 48 + the characters shared with
// the word before, then the rest of the word; a line break only between
// entries) and, beside it, the .asc list of its words one a line (or of more
// or fewer of them, as a save cut short leaves it). Nothing is ever read as
// a dictionary, or written over, unless it decodes so in every byte: a
// spelling list of another program under a .dic name, or a document or key
// under an .asc name, is not LEXTRON's to use or replace.
#pragma once

#include "dict/word_set.hpp"

#include <optional>
#include <string>
#include <string_view>

enum class PairState {
    absent,     // no file has the .dic name, and no LEXTRON list the .asc name
    lextron,    // the .dic decodes and the .asc, when there is one, holds its words, more or fewer (see settled)
    foreign,    // something is there that LEXTRON did not write (problem says what)
    unreadable, // the .dic (or .asc) exists but cannot be read (error is the errno, problem says why)
};

struct PersonalReading {
    PairState state = PairState::absent;
    WordSet words;       // lextron: the dictionary's words
    bool settled = true; // lextron: false when a save was cut short and the next one completes it
    std::string problem; // foreign: what is wrong, naming the file; unreadable: why
    int error = 0;       // unreadable: why, as an errno
};

// Decodes a .dic file's text strictly; "" when it is a personal dictionary
// in every byte, else what is wrong and where.
std::string personal_problem(std::string_view dic_text, WordSet* words = nullptr);
// Decodes an .asc file's text strictly: "" when it is a list that LEXTRON
// could have written (one word of letters, apostrophes and hyphens a line,
// at most 79 characters, in ascending order, a repeated line read once), else
// what is wrong and where.
std::string asc_list_problem(std::string_view asc_text, WordSet* words = nullptr);

// The pair that a .dic and an .asc of these texts make (nullopt: no file of
// that name); dic_path names the files in the problem. A save writes both
// files completely before it renames either, renames the .asc first and only
// ever adds words, so two lists of which one holds all the other's words and
// more are a save cut short: the pair is LEXTRON's with the larger set, not
// settled. A lone .asc that is such a list is likewise a new pair cut short.
// Anything else that is not exactly a pair is foreign.
PersonalReading judge_pair(const std::optional<std::string_view>& dic_text,
                           const std::optional<std::string_view>& asc_text, const std::string& dic_path);

// Reads the pair that dic_path names (the .asc beside it has the same name
// with the extension .asc), taking no lock: every file of a pair takes its
// name complete and holds the words of some save, so whatever saves run
// meanwhile, what is read is the pair as some save left it or made it.
PersonalReading read_personal_pair(const std::string& dic_path);
