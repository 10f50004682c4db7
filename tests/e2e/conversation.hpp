// A program that a test talks to a line at a time over pipes, as an editor
// talks to its spelling checker: the test writes, then reads what has come
// back before it writes again, with standard input still open.
#pragma once

#include "pipe_run.hpp"

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

struct Conversation {
    pid_t pid = -1;
    int to_child = -1; // its standard input, open until end_conversation
    int from_out = -1; // its standard output
    int from_err = -1; // its standard error
    std::string out;   // what it wrote to standard output and has not been taken
    std::string err;   // all it wrote to standard error
};

// Starts the program (argv[0] is its path) in a session of its own.
void start_conversation(Conversation& talk, const std::vector<std::string>& argv, const PipeOptions& options = {});
// Writes the text to the program's standard input.
void say(Conversation& talk, std::string_view text);
// Takes what the program has written up to and including the first `until`,
// waiting for it at most timeout_ms; what has come when the time is up (or
// the output ended) otherwise.
std::string read_until(Conversation& talk, std::string_view until, int timeout_ms = 10000);
// Closes the program's standard input, reads the rest and waits for its end;
// its exit status (128 + signal when killed).
int end_conversation(Conversation& talk);
