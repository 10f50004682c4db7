/*
 * Turns the arguments into a CommandLine that carries a form, file names and an optional
 * dictionary. A lone help or version option is settled first; otherwise the first argument picks
 * the reader for --list or --report, and anything else is read as interactive. A command line that
 * cannot be used is not thrown or printed: it comes back in the form usage or wrong, with any
 * complaint inside.
 */
#include "run/command_line.hpp"

#include "console/cp437.hpp"

#include <string_view>

namespace {

// This list only chooses the wording of a complaint: an option in it is called misplaced, any
// other unknown. Adding an entry does not make a form accept it.
constexpr std::string_view known_options[] = {"--help", "-h", "--version", "--list", "--report", "--dictionary"};

bool is_known_option(const std::string& arg) {
    for (std::string_view known : known_options)
        if (arg == known) return true;
    // Here the value is part of the argument, so comparing with the whole entries above cannot
    // find it.
    return arg.starts_with("--dictionary=");
}

// An argument that only an option can be: it begins with "-". A lone "-" is
// a name: standard input where a form reads it, else the file named "-".
// A name that begins with "-" follows "--".
bool looks_like_option(const std::string& arg) { return arg.size() >= 2 && arg[0] == '-'; }

std::string unknown_option(const std::string& arg) { return "lextron: unknown option " + visible_text(arg); }

std::string misplaced_option(const std::string& arg) {
    return "lextron: " + visible_text(arg) + " cannot be used here (lextron --help shows every form)";
}

// The complaint is used as it comes, since unknown_option and misplaced_option already begin with
// the program's name; wrong_because adds that prefix itself.
CommandLine usage_because(std::string complaint) {
    return CommandLine{CommandForm::usage, {}, std::nullopt, std::move(complaint)};
}

CommandLine wrong_because(std::string complaint) {
    return CommandLine{CommandForm::wrong, {}, std::nullopt, "lextron: " + std::move(complaint)};
}

// The names after the program name, up to the options' end at "--"; the
// options before it must each be one this form takes.
CommandLine read_interactive(const std::vector<std::string>& args) {
    CommandLine line;
    bool options_ended = false;
    for (const std::string& arg : args) {
        // Only the first "--" ends the options; a second one is kept as a file name.
        if (!options_ended && arg == "--") {
            options_ended = true;
            continue;
        }
        if (!options_ended && looks_like_option(arg))
            return usage_because(is_known_option(arg) ? misplaced_option(arg) : unknown_option(arg));
        line.files.push_back(arg);
    }
    // Only the very first argument counts: "?" or "?x" asks for the usage, while "-- ?x" names a
    // file.
    bool question_first = !args.empty() && !args[0].empty() && args[0][0] == '?';
    if (line.files.size() > 2 || question_first) return usage_because({});
    // Of two names the second is the dictionary: "a.txt my.dic" leaves a.txt alone in files. No
    // names at all is no error here.
    if (line.files.size() == 2) {
        line.dictionary = line.files[1];
        line.files.pop_back();
    }
    return line;
}

CommandLine read_list(const std::vector<std::string>& args) {
    CommandLine line;
    line.form = CommandForm::list;
    bool options_ended = false;
    std::vector<std::string> names;
    // Argument 0 is the "--list" that chose this reader.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!options_ended && arg == "--") {
            options_ended = true;
            continue;
        }
        if (!options_ended && looks_like_option(arg))
            return wrong_because(is_known_option(arg) ? visible_text(arg) + " cannot be used with --list"
                                                      : "unknown option " + visible_text(arg));
        names.push_back(arg);
    }
    if (names.empty()) return wrong_because("--list needs a document: lextron --list FILE [DICTIONARY]");
    if (names.size() > 2)
        return wrong_because("--list takes one document and at most one dictionary: lextron --list FILE [DICTIONARY]");
    line.files.push_back(names[0]);
    if (names.size() == 2) line.dictionary = names[1];
    return line;
}

CommandLine read_report(const std::vector<std::string>& args) {
    CommandLine line;
    line.form = CommandForm::report;
    constexpr std::string_view dictionary_option = "--dictionary";
    bool options_ended = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Files and options may be mixed: "a.txt --dictionary=my.dic b.txt" gives two files and
        // one dictionary.
        if (options_ended || !looks_like_option(arg)) {
            line.files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options_ended = true;
            continue;
        }
        std::optional<std::string> named;
        if (arg == dictionary_option) {
            if (i + 1 == args.size()) return wrong_because("--dictionary needs a dictionary name");
            // The next argument is the value whatever it looks like, and the increment keeps the
            // loop from reading it again as a file or an option.
            named = args[++i];
        } else if (arg.starts_with(std::string(dictionary_option) + "=")) {
            // The option has 12 characters, so the value starts at 13, after the "=";
            // "--dictionary=" gives an empty name, refused below.
            named = arg.substr(dictionary_option.size() + 1);
        } else {
            return wrong_because(is_known_option(arg) ? visible_text(arg) + " cannot be used with --report"
                                                      : "unknown option " + visible_text(arg));
        }
        if (line.dictionary) return wrong_because("--report takes one --dictionary");
        if (named->empty()) return wrong_because("--dictionary needs a dictionary name");
        line.dictionary = std::move(named);
    }
    if (line.files.empty())
        return wrong_because("--report needs at least one file: lextron --report [--dictionary PATH] FILE...");
    return line;
}

} // namespace

CommandLine read_command_line(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    CommandLine information;
    // Interactive means here that no information was asked for. "--help a.txt" has two arguments,
    // so it falls through to read_interactive, which calls --help misplaced.
    information.form = args.size() == 1 && (args[0] == "--help" || args[0] == "-h") ? CommandForm::help
                       : args.size() == 1 && args[0] == "--version"                 ? CommandForm::version
                                                                                    : CommandForm::interactive;
    if (information.form != CommandForm::interactive) return information;
    if (!args.empty() && args[0] == "--list") return read_list(args);
    if (!args.empty() && args[0] == "--report") return read_report(args);
    return read_interactive(args);
}
