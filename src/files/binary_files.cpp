#include "files/binary_files.hpp"

#include <cerrno>
#include <unistd.h>

bool begins_binary(std::string_view first_bytes) {
    return first_bytes.substr(0, binary_probe_bytes).find('\0') != std::string_view::npos;
}

bool descriptor_begins_binary(int fd) {
    char block[binary_probe_bytes];
    std::size_t got = 0;
    while (got < sizeof block) {
        ssize_t n = ::read(fd, block + got, sizeof block - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    return begins_binary(std::string_view(block, got));
}

bool in_begins_binary(InFile& f) {
    // Without a stop byte the look ahead sees every byte; with none, it
    // leaves the stream's record of bytes searched for one as it was.
    int stop_byte = f.stop_byte;
    f.stop_byte = -1;
    bool binary = false;
    try {
        binary = begins_binary(in_ahead(f, binary_probe_bytes));
    } catch (...) {
        f.stop_byte = stop_byte;
        throw;
    }
    f.stop_byte = stop_byte;
    return binary;
}
