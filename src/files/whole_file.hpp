// A small file read whole into memory: a settings file, a list of words.
#pragma once

#include <optional>
#include <string>

// The bytes of the regular file at path (links followed); none, with errno
// saying why, when it cannot be opened, is no regular file (EISDIR for a
// directory, EINVAL for anything else) or cannot be read. A FIFO is never
// waited on.
std::optional<std::string> read_whole_file(const std::string& path);
