// A program run with pipes and no terminal at all, as a script or CI runs
// it: standard input from a text, standard output and error captured.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

struct PipeOptions {
    std::string cwd;                // empty: the test's own directory
    std::string input;              // what standard input delivers before its end
    std::vector<std::string> env;   // NAME=value added to (or replacing in) the environment
    std::vector<std::string> unset; // names removed from the environment
};

struct PipeResult {
    int status = -1; // exit status, or 128 + signal when killed
    std::string out;
    std::string err;
};

// Runs the program (argv[0] is its path) in a session of its own, so that it
// has no controlling terminal, and waits for its end.
PipeResult pipe_run(const std::vector<std::string>& argv, const PipeOptions& options = {});

// What pipe_run and the conversations share. The program started in a
// session of its own, with a pipe to each of its standard streams.
struct PipedChild {
    pid_t pid = -1;
    int to_child = -1;
    int from_out = -1;
    int from_err = -1;
};
PipedChild start_piped(const std::vector<std::string>& argv, const PipeOptions& options);
// Reads what one of its outputs has into text; at the output's end closes it
// and sets fd to -1.
void take_from(int& fd, std::string& text);
// Waits for its end: its exit status, or 128 + signal when killed.
int wait_for_end(pid_t pid);
