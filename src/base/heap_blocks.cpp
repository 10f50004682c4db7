/*
 * Sets malloc's mapping threshold, which also switches off its automatic adjustment.
 */
#include "base/heap_blocks.hpp"

#include <malloc.h>

void hand_large_blocks_back() { mallopt(M_MMAP_THRESHOLD, 128 * 1024); }
