/*
 * Turns the arguments into one CommandLine and passes it, by its form alone, to a single front end
 * whose return value is the exit status.
 */
#include "program/program.hpp"

#include "batch/batch_modes.hpp"
#include "cli/command_line.hpp"
#include "interactive/run_sequence.hpp"
#include "lsp/language_server.hpp"
#include "pipe/pipe_mode.hpp"

int run_program(int argc, char** argv) {
    CommandLine line = read_command_line(argc, argv);
    switch (line.form) {
    case CommandForm::list:
    case CommandForm::report:
    case CommandForm::wrong:
    case CommandForm::make_dictionary: return run_batch_mode(line);
    case CommandForm::pipe:
    case CommandForm::pipe_list:
    case CommandForm::pipe_banner: return run_pipe_mode(line);
    case CommandForm::language_server: return run_language_server(line.settings);
    // A form that has no case above is run interactively.
    default: return run_interactive(line);
    }
}
