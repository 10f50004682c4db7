// What the checking pass found: the double words, the counts and the menu of
// what to do with the unrecognized words.
#pragma once

#include "dict/unrec_list.hpp"

#include <cstddef>
#include <string>

// Returns only after Q; E and L end the run themselves.
void results_menu();
void show_double_words();
// The list file's bytes: each word of the list on a line of its own.
std::string unrecognized_list_text(const UnrecList& list);
// Writes the list file and ends the run.
[[noreturn]] void write_unrecognized_list();
void preview_words();

// "Your document contains ..." for the bottom row of the menu.
std::string counts_sentence();
