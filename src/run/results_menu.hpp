// What the checking pass found: the double words, the counts and the menu of
// what to do with the unrecognized words.
#pragma once

#include <cstddef>
#include <string>

// Returns only after Q; E and L end the run themselves.
void results_menu();
void show_double_words();
// Writes the list file and ends the run.
[[noreturn]] void write_unrecognized_list();
void preview_words();

// "Your document contains ..." for the bottom row of the menu.
std::string counts_sentence();
