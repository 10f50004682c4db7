// Guessing a replacement for a word in question: candidates one edit away
// from the word, in a fixed order of six families, each looked up in
// master.dic and, when found, offered with a yes-or-no question.
#pragma once

#include "dict/master_dictionary.hpp"

#include <functional>
#include <optional>
#include <string>

// The outcome of one try.
enum class GuessStatus {
    go_on,       // not found, or declined: the next candidate follows
    stop,        // accepted, or ESC at the question
    interrupted, // a key was pressed during the lookup, or master.dic ended
};

// How one candidate is looked up: in master.dic as the user watches
// (lookup_watched), or otherwise where a caller needs it.
using CandidateLookup = std::function<Lookup(const std::string& candidate)>;

// Tries the candidates for word (lower case, not empty) and returns the first
// one the user accepts; none when every candidate was tried, ESC was pressed at
// the question, or a key was pressed while candidates were looked up.
// The prompts stand at row 15: the label at column 5, a candidate at column 26.
// Only master.dic is asked, so a word that only the personal dictionary holds
// is never offered.
std::optional<std::string> guess_replacement(const std::string& word, const WordSet& master);
std::optional<std::string> guess_replacement(const std::string& word, const CandidateLookup& lookup);

// Given one candidate; returns true when the candidates must stop there.
using CandidateTry = std::function<bool(const std::string& candidate)>;

// Hands try_one the candidates for word (lower case, not empty) one at a
// time, in the six families' order, until it returns true; true when it did.
bool try_candidates(const std::string& word, const CandidateTry& try_one);

// The candidate that G would offer first, without a screen or a question: the
// first one master.dic holds, or none when no candidate is found before a
// lookup stops (a candidate beyond the dictionary's last word, or a key).
std::optional<std::string> first_found_candidate(const std::string& word, const WordSet& master);
std::optional<std::string> first_found_candidate(const std::string& word, const CandidateLookup& lookup);

// Looks the candidate up and offers it when found; returns the candidate when
// the user accepted it.
std::optional<std::string> try_candidate(const std::string& candidate, const CandidateLookup& lookup,
                                         GuessStatus& status);

// The lookup of a candidate while the user watches: a key pressed meanwhile
// stops it (and is used up), as the end of master.dic does.
Lookup lookup_watched(const WordSet& master, const std::string& candidate);

// "Use this?" at row 15, column 5, after a 440 Hz tone. True for Y (either
// case). Status becomes stop for Y and ESC, go_on for any other key.
bool ask_use_this(GuessStatus& status);
