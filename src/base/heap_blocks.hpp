// How the heap treats the large blocks of the forms without a screen, whose
// lists and lines grow to megabytes.
#pragma once

#include <cstddef>

// A block of at least from_bytes (128 KiB unless given) is mapped for itself and handed back to the
// system when it is freed, whatever blocks were freed before: otherwise the
// allocator raises that bound to the size of each mapped block freed, and
// the large lists that the reading pass makes, frees and makes again (or a
// long line that grows as it comes in) stay held by the heap. A document of
// millions of distinct words then peaks at half the memory again.
void hand_large_blocks_back(std::size_t from_bytes = std::size_t{128} << 10);
