// Stands in for the master dictionary's lookup until it is built on this
// branch; every test of the guesser sets guess_lookup itself.
#include "dict/master_dictionary.hpp"

int lookup_master_word(const char*) { return 0; }
