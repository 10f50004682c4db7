// The command line: which of the program's forms it is and what it names.
// The interactive form is the one the screens were made for; the list and
// report forms run the same passes without a screen, for scripts.
#pragma once

#include "engine/check_settings.hpp"
#include "engine/project_config.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class CommandForm {
    interactive, // lextron [--] [infile [dictionary]]
    help,        // --help or -h alone
    version,     // --version alone
    list,        // --list [--format F] [--count] [--no-exit-code] [--] FILE [DICTIONARY]
    report,      // --report [--dictionary PATH]... [--include GLOB]... [--exclude GLOB]... [--guesses N] [--format F]
                 // [--count] [--no-exit-code] [--] FILE|DIR...
    // --make-dictionary [--] NAME [FILE|-]
    make_dictionary,
    pipe,            // -a [CLIENT FLAG]...: the spelling-checker pipe protocol of editors
    pipe_list,       // -l [CLIENT FLAG]...: the unrecognized words of standard input as they come
    pipe_banner,     // -v or -vv: the protocol's version line
    language_server, // --lsp (or --stdio, which some editors add, or both): the language server
    usage,           // the usage text: "?" first, too many names, or an option out of place
    wrong,           // a list, report or client command line that cannot be run (status 2)
};

// The forms in which --list and --report write what they find
// (batch/report_formats.hpp writes them).
enum class ReportFormat { text, json, sarif, github };

// The form a --format value names; none for another name.
std::optional<ReportFormat> report_format_named(std::string_view name);

struct CommandLine {
    CommandForm form = CommandForm::interactive;
    std::vector<std::string> files;   // the document (interactive: none or one), the files and
                                      // directories to check, or the word list to make a dictionary of
    std::vector<std::string> include; // --report: the --include patterns, in order
    std::vector<std::string> exclude; // --report: the --exclude patterns, in order
    std::string complaint;            // usage and wrong: a line that says what is wrong, or ""
    std::string personal_pair{};      // -p FILE: the pair a client's words are kept in, or ""
    bool run_together = false;        // -C: two known words run together are a word
    // How to check: --every-word, --markdown, --guesses, --words-file, and
    // the personal dictionaries named, in order (at most one but for
    // --report and -a; --make-dictionary: the one to write).
    CheckSettings settings;
    // A project's settings file: --config FILE names the one for every file,
    // --no-config takes none; else each file's own is found.
    std::string config_file;
    bool no_config = false;
    // --list and --report: the form of what they write, --count for the
    // summary alone, --no-exit-code for status 0 whatever was found.
    ReportFormat format = ReportFormat::text;
    bool count_only = false;
    bool no_exit_code = false;
};

CommandLine read_command_line(int argc, char** argv);

// Where the settings of the command line's files come from: its own
// settings over each file's configuration, the one --config names, or none.
RunSettings run_settings_of(const CommandLine& line);
