// The words accepted for the whole file, and the review screen on which the
// user marks the ones to keep in a personal dictionary.
#pragma once

#include "dict/unrec_list.hpp"

#include <cstddef>
#include <vector>

struct AcceptedWord {
    const char* word = nullptr; // shared with the UnrecEntry, lower case
    bool marked = true;         // the word goes into the personal dictionary
};

// In the list's ascending order, which the dictionary merge relies on.
using AcceptedWords = std::vector<AcceptedWord>;

// Every entry of the list accepted for the entire file, all marked.
AcceptedWords collect_accepted_words(const UnrecList& list);

// Draws the review page that begins at the index; returns the index after
// its last word.
std::size_t show_review_page(const AcceptedWords& words, std::size_t page_start);

// The review screen, until Enter or Esc; the marks stay in the words.
void review_accepted(AcceptedWords& words);
