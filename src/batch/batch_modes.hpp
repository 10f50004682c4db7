// lextron --list and lextron --report: the reading and checking passes of an
// interactive run, with the same words, dictionaries and rules, but with no
// screen, no key and no file written, for scripts, editors and CI.
#pragma once

#include "cli/command_line.hpp"

constexpr int batch_all_known = 0;    // every word is known
constexpr int batch_unrecognized = 1; // at least one word is unrecognized
constexpr int batch_failed = 2;       // a file, a dictionary or the command line failed

// Runs a list, report or --make-dictionary command line, or says why a wrong
// one cannot run, and returns the exit status.
int run_batch_mode(const CommandLine& line);
