// Guessing a replacement for a word in question: first the ranked guesses
// (the suggester's, best first), then the other candidates one edit away
// from the word, in a fixed order of six families, each looked up in
// master.dic; each offered once, with a yes-or-no question.
#pragma once

#include "dict/master_dictionary.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The outcome of one try.
enum class GuessStatus {
    go_on,       // not found, or declined: the next candidate follows
    stop,        // accepted, or ESC at the question
    interrupted, // a key was pressed during the lookup
};

// How one candidate is looked up: in master.dic as the user watches
// (lookup_watched), or otherwise where a caller needs it. Lookup::stopped
// stops the guessing.
using CandidateLookup = std::function<Lookup(const std::string& candidate)>;

// Tries the candidates for word (lower case, not empty) and returns the first
// one the user accepts; none when every candidate was tried, ESC was pressed at
// the question, or a key was pressed while candidates were looked up.
// The candidates are the ranked guesses (master.dic's words, or two of them
// run together, best first), then those of the six families that master.dic
// holds, in their order; none is offered twice. Each ranked guess is handed
// to the lookup too, which stops the guessing when a key was pressed; what
// else it says of it does not matter. The prompts stand at row 15: the label
// at column 5, a candidate at column 26. Only master.dic's words are
// offered, so a word that only the personal dictionary holds never is.
std::optional<std::string> guess_replacement(const std::string& word, const WordSet& master,
                                             const std::vector<std::string>& ranked = {});
std::optional<std::string> guess_replacement(const std::string& word, const CandidateLookup& lookup,
                                             const std::vector<std::string>& ranked = {});

// Given one candidate; returns true when the candidates must stop there.
using CandidateTry = std::function<bool(const std::string& candidate)>;

// Hands try_one the candidates for word (lower case, not empty) one at a
// time, in the six families' order, until it returns true; true when it did.
bool try_candidates(const std::string& word, const CandidateTry& try_one);

// Looks the candidate up and offers it when found; returns the candidate when
// the user accepted it.
std::optional<std::string> try_candidate(const std::string& candidate, const CandidateLookup& lookup,
                                         GuessStatus& status);

// Offers the candidate with the question; returns it when the user accepted
// it. Status as ask_use_this sets it.
std::optional<std::string> offer(const std::string& candidate, GuessStatus& status);

// The lookup of a candidate while the user watches: a key pressed meanwhile
// stops it (and is used up). A candidate that sorts after master.dic's last
// word is not found, and the guessing goes on.
Lookup lookup_watched(const WordSet& master, const std::string& candidate);

// "Use this?" at row 15, column 5, after a 440 Hz tone. True for Y (either
// case). Status becomes stop for Y and ESC, go_on for any other key.
bool ask_use_this(GuessStatus& status);
