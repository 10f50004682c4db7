/*
 * Hands out memory by moving a pointer through blocks of a megabyte or more. arena_alloc turns a
 * failure in take into the out-of-memory stop. The state is one object without a lock, so calls
 * must not overlap between threads.
 */
#include "base/arena.hpp"

#include "base/stops.hpp"

#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

std::size_t arena_limit = std::numeric_limits<std::size_t>::max();

namespace {
constexpr std::size_t block_size = 1 << 20;
constexpr std::size_t alignment = alignof(std::max_align_t);

struct Arena {
    std::vector<std::unique_ptr<char[]>> blocks; // every block taken so far
    char* next = nullptr;                        // free space in the newest block
    std::size_t left = 0;                        // bytes free from next on
    std::size_t used = 0;                        // bytes handed out, for arena_limit
};
Arena arena;

void* take(std::size_t size) {
    // Keeps next aligned: with an alignment of 16, 20 bytes take 32.
    size = (size + alignment - 1) & ~(alignment - 1);
    // Adding used and size could overflow; the minimum covers a limit lowered below used.
    if (size > arena_limit - std::min(arena.used, arena_limit)) throw std::bad_alloc();
    if (size > arena.left) {
        // The rest of the previous block stays unused.
        std::size_t want = size > block_size ? size : block_size;
        arena.blocks.emplace_back(new char[want]);
        arena.next = arena.blocks.back().get();
        arena.left = want;
    }
    void* p = arena.next;
    arena.next += size;
    arena.left -= size;
    arena.used += size;
    return p;
}
} // namespace

void* arena_alloc(std::size_t size) {
    try {
        return take(size);
    } catch (const std::bad_alloc&) {
        stop_out_of_memory();
    }
}

char* dup_string(std::string_view text) {
    auto* copy = static_cast<char*>(arena_alloc(text.size() + 1));
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

void arena_release() { arena = Arena{}; }
