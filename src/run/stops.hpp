// Every way the program ends by itself. A stop draws its closing screen and
// throws ProgramEnd; run_program catches it, closes the files, restores the
// terminal and returns the status, so tests can run whole flows in-process.
#pragma once

struct ProgramEnd {
    int status;                 // the exit status
    bool remove_output = false; // an output file still being written is deleted first
};

[[noreturn]] void end_program(int status);
// Ends without a screen of its own after a signal or a missing terminal;
// the output file being written, if any, is removed.
[[noreturn]] void abort_program(int status);

// "Thanks for using LEXTRON!", status 0.
[[noreturn]] void end_session();
// The output file is deleted, status 1.
[[noreturn]] void stop_disk_full();
// Nothing is closed or deleted, status 255.
[[noreturn]] void stop_out_of_memory();

constexpr int status_ok = 0;
constexpr int status_write_failed = 1;
constexpr int status_fatal = 255;
