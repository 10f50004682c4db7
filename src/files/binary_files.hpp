// Which files are binary, not text: the one test that the walk of a
// directory, the documents named to the list and report forms and the
// document of an interactive run all share. Text holds no NUL byte; a
// compressed file, an image, a program or a UTF-16 text holds one within
// its first few kilobytes.
#pragma once

#include "files/byte_file.hpp"

#include <cstddef>
#include <string_view>

// How many bytes at the start of a file decide whether it is binary.
constexpr std::size_t binary_probe_bytes = 4096;

// Whether the bytes that begin a file make it binary: a NUL among the first
// binary_probe_bytes of them.
bool begins_binary(std::string_view first_bytes);

// Whether the file open at fd, read from where its offset stands, begins as
// a binary file does. False when it cannot be read: the reading that
// follows says why.
bool descriptor_begins_binary(int fd);

// Whether the stream, standing at the start of its file, begins as a binary
// file does. The bytes are read ahead and left for the reading, so that
// standard input is tested as a file is; a stop byte among them (Ctrl-Z)
// ends nothing here, since the test is of the file's bytes, not of its text.
// A read that fails ends the run as every read of the stream does.
bool in_begins_binary(InFile& f);
