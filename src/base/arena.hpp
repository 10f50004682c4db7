// Memory for what lives until the run ends: the word tree, its word copies,
// the unrecognized-word entries and their replacements. Nothing is freed
// one by one; reset_run_state releases it all at once.
#pragma once

#include <cstddef>
#include <string_view>

// Memory of the given size, aligned for any record; a failed allocation ends
// the run through stop_out_of_memory.
void* arena_alloc(std::size_t size);

template <typename T> T* arena_new() { return new (arena_alloc(sizeof(T))) T{}; }

// A copy of the text with its terminator, in memory that lives until the run ends.
char* dup_string(std::string_view text);

// Releases everything the arena holds (between runs in tests).
void arena_release();

// Bytes the arena may take before an allocation fails; tests lower it to
// exercise the out-of-memory stop.
extern std::size_t arena_limit;
std::size_t arena_used();
