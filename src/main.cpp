/*
 * Passes the command line on; run_program's result becomes the exit status.
 */
#include "run/run_sequence.hpp"

int main(int argc, char** argv) { return run_program(argc, argv); }
