// The interactive program's spine: the fixed sequence of steps from the
// command line to the last screen, and the steps that belong to no other
// subsystem.
#pragma once

#include "cli/command_line.hpp"

// Runs the interactive form (and --help, --version and the usage text) and
// returns its exit status. Whatever way the run ends, the files are closed
// and the terminal restored.
int run_interactive(const CommandLine& line);

// The run sequence proper; it ends by throwing ProgramEnd.
[[noreturn]] void run_sequence(const CommandLine& line);

// Opens the document named on the command line, or picked from the menu of
// files when named is null.
void open_document(const char* named);
void show_input_file();
