// The fuzzer's bytes as a file that the program opens by a name, as it opens
// its documents and dictionaries: one memory file a target, rewritten for
// each input.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

// The path that opens the bytes, or "" when the memory file cannot be had.
inline std::string fuzz_file(const char* name, const void* bytes, std::size_t size) {
    static int fd = -1;
    if (fd < 0) fd = ::memfd_create(name, 0);
    if (fd < 0) return {};
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, bytes, size, 0) != static_cast<ssize_t>(size)) return {};
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    return path;
}
