// Memory for the word trees, their word copies, the unrecognized-word
// entries and their replacements. Nothing is freed one by one: it is all
// released at once, at the end of a run or, in a report over several files,
// when one file's tree has given its words to the check.
#pragma once

#include <cstddef>
#include <string_view>

// Memory of the given size, aligned for any record; a failed allocation ends
// the run through stop_out_of_memory.
void* arena_alloc(std::size_t size);

template <typename T> T* arena_new() { return new (arena_alloc(sizeof(T))) T{}; }

// A copy of the text with its terminator, in memory that lives until the run ends.
char* dup_string(std::string_view text);

// Releases everything the arena holds: every word and entry taken from it
// is then gone.
void arena_release();

// Bytes the arena may take before an allocation fails; tests lower it to
// exercise the out-of-memory stop.
extern std::size_t arena_limit;
