// The program: the command line read once, then the front end of its form.
// The front ends stand side by side above the checking engine and none
// calls another; this is where one is chosen.
#pragma once

// Runs the whole program on the command line and returns its exit status.
int run_program(int argc, char** argv);
