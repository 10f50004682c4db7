/*
 * Sends complaints to standard error and buffers standard output, whose write errors surface when
 * it is flushed.
 */
#include "cli/output.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

void complain(const std::string& line) {
    std::string text = line + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
}

void buffer_standard_output() {
    // Static because stdout goes on using the array after the return.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
}

std::string standard_output_failure() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return {};
    return "lextron: standard output cannot be written: " + std::string(std::strerror(errno));
}
