/*
 * Fixes glibc's mapping threshold, which also turns off its automatic adjustment.
 */
#include "base/heap_blocks.hpp"

#include <malloc.h>

void hand_large_blocks_back(std::size_t from_bytes) { mallopt(M_MMAP_THRESHOLD, static_cast<int>(from_bytes)); }
