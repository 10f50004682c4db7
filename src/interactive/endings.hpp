// The closing screens of every end of the program, and what each end does
// with the files that are still open.
#pragma once

#include "base/stops.hpp"

#include <string>

// Shows the end's closing screen, closes or removes what that end asks for and
// returns the exit status.
int end_run(const ProgramEnd& end);

// The line for standard error when what the run printed to standard output
// was lost; reason is the system's, or empty.
std::string output_lost_line(const std::string& reason);

// The usage text as plain lines, as the usage screen writes them.
std::string usage_text();
// What --help prints: the usage text, then every form of the command line,
// the keys that end a run, the environment, where master.dic is looked for
// and the exit statuses.
std::string help_text();
