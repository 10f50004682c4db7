// The program's spine: the fixed sequence of steps from the command line to
// the last screen, and the steps that belong to no other subsystem.
#pragma once

// Runs the whole program on the command line and returns its exit status.
// Whatever way the run ends, the files are closed and the terminal restored.
int run_program(int argc, char** argv);

// The run sequence proper; it ends by throwing ProgramEnd.
[[noreturn]] void run_sequence(int argc, char** argv);

// True when the command line asks for the usage text: more than two
// arguments, or a first argument that begins with "?".
bool wants_usage(int argc, char** argv);
void open_document(int argc, char** argv);
void show_input_file();
void open_work_file();
