// How the heap treats the large blocks of the forms without a screen, whose
// lists and lines grow to megabytes.
#pragma once

// A block of at least 128 KiB is mapped for itself and handed back to the
// system when it is freed, whatever blocks were freed before: otherwise the
// allocator raises that bound to the size of each mapped block freed, and
// the large lists that the reading pass makes, frees and makes again (or a
// long line that grows as it comes in) stay held by the heap. A document of
// millions of distinct words then peaks at half the memory again.
void hand_large_blocks_back();
