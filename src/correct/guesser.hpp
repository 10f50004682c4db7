// Guessing a replacement for a word in question: candidates one edit away
// from the word, in a fixed order of six families, each looked up in
// master.dic and, when found, offered with a yes-or-no question.
#pragma once

#include <optional>
#include <string>

// The outcome of one try.
constexpr int guess_go_on = 0;       // not found, or declined: the next candidate follows
constexpr int guess_stop = 1;        // accepted, or ESC at the question
constexpr int guess_interrupted = 2; // a key was pressed during the lookup, or master.dic ended

// How a candidate is looked up: lookup_master_word (1 found, 0 not found,
// 2 a key pressed or the end of master.dic met). Only master.dic is asked, so
// a word that only the personal dictionary holds is never offered.
extern int (*guess_lookup)(const char* word);

// Tries the candidates for word (lower case, not empty) and returns the first
// one the user accepts; none when every candidate was tried, ESC was pressed at
// the question, or a key was pressed while candidates were looked up.
// The prompts stand at row 15: the label at column 5, a candidate at column 26.
std::optional<std::string> guess_replacement(const std::string& word);

// Looks the candidate up and offers it when found. Sets status to
// guess_go_on, guess_stop or guess_interrupted; returns the candidate when
// the user accepted it.
std::optional<std::string> try_candidate(const std::string& candidate, int& status);

// "Use this?" at row 15, column 5, after a 440 Hz tone. True for Y (either
// case). Status becomes guess_stop for Y and ESC, guess_go_on for any other key.
bool ask_use_this(int& status);
