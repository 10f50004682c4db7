#include "cli/command_line.hpp"

#include "base/visible_text.hpp"
#include "dict/english_variants.hpp"
#include "engine/vocabulary.hpp"

#include <algorithm>
#include <optional>
#include <string_view>

namespace {

constexpr std::string_view known_options[] = {
    "--help",    "-h",        "--version",         "--list",    "--report", "--dictionary",
    "--include", "--exclude", "--make-dictionary", "--guesses", "--lsp",    "--stdio",
    "--format",  "--count",   "--no-exit-code"};

// The options of --report that take a value, as "--name VALUE" or
// "--name=VALUE", and where the values go.
struct ValueOption {
    std::string_view name;
    std::vector<std::string>& (*values)(CommandLine&);
    std::string_view needs; // what the value is, for the line that says it is missing
};

constexpr ValueOption report_value_options[] = {
    {"--dictionary", [](CommandLine& line) -> std::vector<std::string>& { return line.settings.dictionaries; },
     "a dictionary name"},
    {"--include", [](CommandLine& line) -> std::vector<std::string>& { return line.include; }, "a pattern"},
    {"--exclude", [](CommandLine& line) -> std::vector<std::string>& { return line.exclude; }, "a pattern"},
};

constexpr std::string_view guesses_option = "--guesses";
constexpr std::string_view format_option = "--format";
// More guesses than this to a word would be a list, not a guess.
constexpr std::size_t most_report_guesses = 1000;

bool is_known_option(const std::string& arg) {
    for (std::string_view known : known_options)
        if (arg == known) return true;
    for (const ValueOption& option : report_value_options)
        if (arg.starts_with(std::string(option.name) + "=")) return true;
    return arg.starts_with(std::string(guesses_option) + "=") || arg.starts_with(std::string(format_option) + "=");
}

// An argument that only an option can be: it begins with "-". A lone "-" is
// a name: standard input where a form reads it, else the file named "-".
// A name that begins with "-" follows "--".
bool looks_like_option(const std::string& arg) { return arg.size() >= 2 && arg[0] == '-'; }

std::string unknown_option(const std::string& arg) { return "lextron: unknown option " + visible_text(arg); }

std::string misplaced_option(const std::string& arg) {
    return "lextron: " + visible_text(arg) + " cannot be used here (lextron --help shows every form)";
}

CommandLine usage_because(std::string complaint) {
    CommandLine line;
    line.form = CommandForm::usage;
    line.complaint = std::move(complaint);
    return line;
}

CommandLine wrong_because(std::string complaint) {
    CommandLine line;
    line.form = CommandForm::wrong;
    line.complaint = "lextron: " + std::move(complaint);
    return line;
}

// The names after the program name, up to the options' end at "--"; the
// options before it must each be one this form takes.
CommandLine read_interactive(const std::vector<std::string>& args) {
    CommandLine line;
    bool options_ended = false;
    for (const std::string& arg : args) {
        if (!options_ended && arg == "--") {
            options_ended = true;
            continue;
        }
        if (!options_ended && looks_like_option(arg))
            return usage_because(is_known_option(arg) ? misplaced_option(arg) : unknown_option(arg));
        line.files.push_back(arg);
    }
    bool question_first = !args.empty() && !args[0].empty() && args[0][0] == '?';
    if (line.files.size() > 2 || question_first) return usage_because({});
    if (line.files.size() == 2) {
        line.settings.dictionaries.push_back(line.files[1]);
        line.files.pop_back();
    }
    return line;
}

// The names after the form's option, which takes no other option; false
// (with the complaint in line) when an option stands among them.
bool read_names_only(const std::vector<std::string>& args, std::vector<std::string>& names, CommandLine& line) {
    bool options_ended = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!options_ended && arg == "--") {
            options_ended = true;
            continue;
        }
        if (!options_ended && looks_like_option(arg)) {
            line = wrong_because(is_known_option(arg) ? visible_text(arg) + " cannot be used with " + args[0]
                                                      : "unknown option " + visible_text(arg));
            return false;
        }
        names.push_back(arg);
    }
    return true;
}

// The options of what --list and --report write, when args[i] is one of
// them (i moved past a value of its own): nothing when it is another
// argument, "" when it is taken, else what is wrong with it.
std::optional<std::string> take_output_option(const std::vector<std::string>& args, std::size_t& i, CommandLine& line) {
    const std::string& arg = args[i];
    if (arg == "--count") return line.count_only = true, std::string();
    if (arg == "--no-exit-code") return line.no_exit_code = true, std::string();
    std::string name;
    if (arg == format_option && i + 1 < args.size())
        name = args[++i];
    else if (arg.starts_with(std::string(format_option) + "="))
        name = arg.substr(format_option.size() + 1);
    else if (arg != format_option)
        return std::nullopt;
    std::optional<ReportFormat> format = report_format_named(name);
    if (!format) return "--format needs one of text, json, sarif and github";
    line.format = *format;
    return std::string();
}

// The forms of output that a mode cannot write, said as the line that
// refuses them; "" when it can.
std::string output_refused(const CommandLine& line) {
    bool report = line.form == CommandForm::report;
    if (!report && (line.format == ReportFormat::sarif || line.format == ReportFormat::github))
        return "--list writes words without places: --format text or json (--report writes every place)";
    if (line.count_only && line.format == ReportFormat::sarif)
        return "--count writes the summary alone, which a SARIF log has no place for";
    return {};
}

CommandLine read_list(const std::vector<std::string>& args) {
    CommandLine line;
    line.form = CommandForm::list;
    std::vector<std::string> names, rest = {args[0]};
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--") {
            rest.insert(rest.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
            break;
        }
        std::optional<std::string> failure = take_output_option(args, i, line);
        if (!failure)
            rest.push_back(args[i]);
        else if (!failure->empty())
            return wrong_because(*failure);
    }
    if (std::string refused = output_refused(line); !refused.empty()) return wrong_because(refused);
    if (!read_names_only(rest, names, line)) return line;
    if (names.empty()) return wrong_because("--list needs a document: lextron --list FILE [DICTIONARY]");
    if (names.size() > 2)
        return wrong_because("--list takes one document and at most one dictionary: lextron --list FILE [DICTIONARY]");
    line.files.push_back(names[0]);
    if (names.size() == 2) line.settings.dictionaries.push_back(names[1]);
    return line;
}

// Without a file the words come from standard input.
CommandLine read_make_dictionary(const std::vector<std::string>& args) {
    CommandLine line;
    line.form = CommandForm::make_dictionary;
    std::vector<std::string> names;
    if (!read_names_only(args, names, line)) return line;
    constexpr std::string_view form = ": lextron --make-dictionary NAME [FILE|-]";
    if (names.empty() || names[0].empty())
        return wrong_because("--make-dictionary needs a dictionary name" + std::string(form));
    if (names.size() > 2)
        return wrong_because("--make-dictionary takes a name and at most one list of words" + std::string(form));
    line.settings.dictionaries.push_back(names[0]);
    line.files.push_back(names.size() == 2 ? names[1] : "-");
    return line;
}

// The value option that arg is, with its value taken (the next argument,
// or what follows "="); nullptr when arg is none of them. i moves past a
// value that stands in an argument of its own.
const ValueOption* take_value_option(const std::vector<std::string>& args, std::size_t& i,
                                     std::optional<std::string>& value) {
    const std::string& arg = args[i];
    for (const ValueOption& option : report_value_options) {
        if (arg == option.name) {
            if (i + 1 < args.size()) value = args[++i];
            return &option;
        }
        if (arg.starts_with(std::string(option.name) + "=")) {
            value = arg.substr(option.name.size() + 1);
            return &option;
        }
    }
    return nullptr;
}

// The count of --guesses N (or --guesses=N) when args[i] is that option,
// i moved past it: nothing when it is another argument, "" when it is
// taken, else what is wrong with it.
std::optional<std::string> take_guesses(const std::vector<std::string>& args, std::size_t& i, CommandLine& line) {
    const std::string& arg = args[i];
    std::string count;
    if (arg == guesses_option && i + 1 < args.size())
        count = args[++i];
    else if (arg.starts_with(std::string(guesses_option) + "="))
        count = arg.substr(guesses_option.size() + 1);
    else if (arg != guesses_option)
        return std::nullopt;
    std::size_t n = 0;
    bool digits = !count.empty() && count.size() <= 4 &&
                  std::all_of(count.begin(), count.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits) n = std::stoul(count);
    if (!digits || n > most_report_guesses)
        return "--guesses needs a count of guesses from 0 to " + std::to_string(most_report_guesses);
    line.settings.guesses = n;
    return std::string();
}

CommandLine read_report(const std::vector<std::string>& args) {
    CommandLine line;
    line.form = CommandForm::report;
    bool options_ended = false, guesses_given = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (options_ended || !looks_like_option(arg)) {
            line.files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options_ended = true;
            continue;
        }
        std::optional<std::string> value;
        if (std::optional<std::string> failure = take_guesses(args, i, line)) {
            if (!failure->empty()) return wrong_because(*failure);
            if (guesses_given) return wrong_because("--report takes one --guesses");
            guesses_given = true;
            line.settings.guesses_given = true;
            continue;
        }
        if (std::optional<std::string> failure = take_output_option(args, i, line)) {
            if (!failure->empty()) return wrong_because(*failure);
            continue;
        }
        const ValueOption* option = take_value_option(args, i, value);
        if (!option)
            return wrong_because(is_known_option(arg) ? visible_text(arg) + " cannot be used with --report"
                                                      : "unknown option " + visible_text(arg));
        if (!value || value->empty())
            return wrong_because(std::string(option->name) + " needs " + std::string(option->needs));
        option->values(line).push_back(std::move(*value));
    }
    if (std::string refused = output_refused(line); !refused.empty()) return wrong_because(refused);
    if (line.files.empty())
        return wrong_because("--report needs at least one file or directory: lextron --report [--dictionary PATH] "
                             "FILE|DIR...");
    return line;
}

// The flags that editors and mail programs pass to a spelling checker that
// speaks the pipe protocol: which form they ask for, a value that a flag
// takes (joined to it, as -dNAME, or the next argument), or a flag that is
// accepted for the protocol's sake and changes nothing here.
enum class ClientFlag { pipe, list, version, dictionary, personal, run_together, accepted, accepted_with_value };

struct ClientOption {
    std::string_view name;
    ClientFlag flag;
};

constexpr ClientOption client_options[] = {
    {"-a", ClientFlag::pipe},
    {"-l", ClientFlag::list},
    {"-v", ClientFlag::version},
    {"-vv", ClientFlag::version},
    {"-d", ClientFlag::dictionary},
    {"-p", ClientFlag::personal},
    {"-C", ClientFlag::run_together},
    {"-B", ClientFlag::accepted},            // run-together words are unrecognized: they are without -C
    {"-m", ClientFlag::accepted},            // root and affix forms: the dictionaries hold whole words
    {"-S", ClientFlag::accepted},            // guesses in order of likelihood: they always come so
    {"-t", ClientFlag::accepted},            // TeX, nroff, HTML input: the words are read
    {"-n", ClientFlag::accepted},            // by the one word rule of every mode
    {"-H", ClientFlag::accepted},            //
    {"-T", ClientFlag::accepted_with_value}, // a formatter or character set type, as above
};

bool takes_value(const ClientOption& option) {
    return option.flag == ClientFlag::dictionary || option.flag == ClientFlag::personal ||
           option.flag == ClientFlag::accepted_with_value;
}

const ClientOption* client_option(std::string_view arg) {
    for (const ClientOption& option : client_options)
        if (arg == option.name) return &option;
    return nullptr;
}

// A flag of the table that takes a value, with its value joined to it.
const ClientOption* joined_client_option(std::string_view arg, std::string& value) {
    for (const ClientOption& option : client_options) {
        if (takes_value(option) && arg.size() > option.name.size() && arg.starts_with(option.name)) {
            value = arg.substr(option.name.size());
            return &option;
        }
    }
    return nullptr;
}

// A client's command line: one of -a, -l, -v or -vv among its arguments.
bool is_client_line(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--") return false;
        if (const ClientOption* option = client_option(arg);
            option && (option->flag == ClientFlag::pipe || option->flag == ClientFlag::list ||
                       option->flag == ClientFlag::version))
            return true;
    }
    return false;
}

CommandLine read_client(const std::vector<std::string>& args) {
    CommandLine line;
    bool pipe = false, list = false, version = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string value;
        const ClientOption* option = client_option(arg);
        bool joined = false;
        if (!option && (option = joined_client_option(arg, value))) joined = true;
        if (!option)
            return wrong_because(looks_like_option(arg) ? "unknown option " + visible_text(arg)
                                                        : "-a and -l read standard input and take no file name (" +
                                                              visible_text(arg) + ")");
        if (takes_value(*option) && !joined) {
            if (i + 1 == args.size()) return wrong_because(visible_text(arg) + " needs a name");
            value = args[++i];
        }
        switch (option->flag) {
        case ClientFlag::pipe: pipe = true; break;
        case ClientFlag::list: list = true; break;
        case ClientFlag::version: version = true; break;
        case ClientFlag::dictionary:
            // The names editors send for a language (british, en_GB) choose
            // the variant, the last one given; a pair under such a name is
            // read too, as before.
            if (variant_named(value)) line.settings.lang = value;
            line.settings.dictionaries.push_back(value);
            break;
        case ClientFlag::personal:
            if (value.empty()) return wrong_because("-p needs a name");
            line.personal_pair = value;
            break;
        case ClientFlag::run_together: line.run_together = true; break;
        case ClientFlag::accepted:
        case ClientFlag::accepted_with_value: break;
        }
    }
    if (pipe && list && !version) return wrong_because("-a and -l cannot be used together");
    line.form = version ? CommandForm::pipe_banner : pipe ? CommandForm::pipe : CommandForm::pipe_list;
    return line;
}

CommandLine read_forms(const std::vector<std::string>& args) {
    CommandLine information;
    information.form = args.size() == 1 && (args[0] == "--help" || args[0] == "-h") ? CommandForm::help
                       : args.size() == 1 && args[0] == "--version"                 ? CommandForm::version
                                                                                    : CommandForm::interactive;
    if (information.form != CommandForm::interactive) return information;
    if (!args.empty() && std::all_of(args.begin(), args.end(),
                                     [](const std::string& arg) { return arg == "--lsp" || arg == "--stdio"; })) {
        CommandLine server;
        server.form = CommandForm::language_server;
        return server;
    }
    if (!args.empty() && args[0] == "--list") return read_list(args);
    if (!args.empty() && args[0] == "--report") return read_report(args);
    if (!args.empty() && args[0] == "--make-dictionary") return read_make_dictionary(args);
    if (is_client_line(args)) return read_client(args);
    return read_interactive(args);
}

// The names --language takes, for the message that refuses another.
std::string known_language_names() {
    std::string names = "plaintext, markdown";
    for (std::size_t i = 1; i < language_table_size; ++i) names += ", " + std::string(language_table[i].name);
    return names;
}

// The options that say which text is words and which words are known, as
// given anywhere before "--" in any form.
struct WordOptions {
    bool every_word = false;
    bool markdown = false;
    std::string language;                // --language NAME: the documents' language, "" for their names'
    std::string language_complaint;      // a --language without a name or of none of the table's, or ""
    std::optional<std::string> lang;     // --lang NAME
    std::vector<std::string> word_lists; // --words NAME, in order
    std::vector<std::string> word_files; // --words-file FILE, in order
    std::string config_file;             // --config FILE, or ""
    bool no_config = false;              // --no-config
    std::string complaint;               // what is wrong with --lang, --words or the others, or ""
};

// The value of --NAME VALUE or --NAME=VALUE when args[i] is that option, i
// moved past the value; "" when it is missing.
std::optional<std::string> take_value_of(std::string_view name, std::vector<std::string>& args, std::size_t i) {
    const std::string& arg = args[i];
    std::optional<std::string> value;
    std::size_t taken = 1;
    if (arg == name) {
        value = i + 1 < args.size() ? args[i + 1] : std::string();
        taken = i + 1 < args.size() ? 2 : 1;
    } else if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=') {
        value = arg.substr(name.size() + 1);
    } else {
        return std::nullopt;
    }
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i + taken));
    return value;
}

// They are taken out, and the rest is read as before.
WordOptions take_word_options(std::vector<std::string>& args) {
    WordOptions options;
    auto complain_once = [&](std::string complaint) {
        if (options.complaint.empty()) options.complaint = std::move(complaint);
    };
    for (std::size_t i = 0; i < args.size() && args[i] != "--";) {
        if (std::optional<std::string> lang = take_value_of("--lang", args, i)) {
            if (lang->empty()) complain_once("--lang needs the name of an English variant");
            if (options.lang) complain_once("--lang is given once");
            options.lang = std::move(*lang);
            continue;
        }
        if (std::optional<std::string> list = take_value_of("--words", args, i)) {
            if (list->empty()) complain_once("--words needs the name of a word list, or none");
            options.word_lists.push_back(std::move(*list));
            continue;
        }
        if (std::optional<std::string> file = take_value_of("--words-file", args, i)) {
            if (file->empty()) complain_once("--words-file needs a file name");
            options.word_files.push_back(std::move(*file));
            continue;
        }
        if (std::optional<std::string> file = take_value_of("--config", args, i)) {
            if (file->empty()) complain_once("--config needs a file name");
            options.config_file = std::move(*file);
            continue;
        }
        if (args[i] == "--no-config") {
            options.no_config = true;
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (args[i] == "--language" && i + 1 == args.size()) {
            options.language_complaint = "lextron: --language needs a name (python, cpp, shellscript, ...)";
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (std::optional<std::string> language = take_value_of("--language", args, i)) {
            options.language = std::move(*language);
            if (SkipRules rules; !rules_named(options.language, rules))
                options.language_complaint =
                    "lextron: unknown language " + visible_text(options.language) + " (" + known_language_names() + ")";
            continue;
        }
        bool every_word = args[i] == "--every-word", markdown = args[i] == "--markdown";
        if (!every_word && !markdown) {
            // The name or pattern of such an option is no option.
            bool takes_name = args[i] == "--dictionary" || args[i] == "--include" || args[i] == "--exclude";
            i += takes_name ? 2 : 1;
            continue;
        }
        options.every_word = options.every_word || every_word;
        options.markdown = options.markdown || markdown;
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (options.no_config && !options.config_file.empty())
        complain_once("--config and --no-config cannot be used together");
    return options;
}

// The line refused for a complaint about the options: the usage text in the
// interactive form, a line and status 2 in the others.
CommandLine refused_for(const CommandLine& line, const std::string& complaint) {
    bool interactive = line.form == CommandForm::interactive || line.form == CommandForm::usage ||
                       line.form == CommandForm::help || line.form == CommandForm::version;
    return interactive ? usage_because("lextron: " + complaint) : wrong_because(complaint);
}

} // namespace

std::optional<ReportFormat> report_format_named(std::string_view name) {
    if (name == "text") return ReportFormat::text;
    if (name == "json") return ReportFormat::json;
    if (name == "sarif") return ReportFormat::sarif;
    if (name == "github") return ReportFormat::github;
    return std::nullopt;
}

CommandLine read_command_line(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    WordOptions words = take_word_options(args);
    CommandLine line = read_forms(args);
    // A language that is none is refused in every form, as a wrong command line.
    if (!words.language_complaint.empty() && line.form != CommandForm::usage) {
        line.form = CommandForm::wrong;
        line.complaint = words.language_complaint;
        line.settings.language = words.language;
        return line;
    }
    if (line.form == CommandForm::usage || line.form == CommandForm::wrong) return line;
    // A personal dictionary holds the words it is given, whatever the
    // variant or the lists of the runs that read it.
    if (line.form == CommandForm::make_dictionary && (words.lang || !words.word_lists.empty()))
        return wrong_because(std::string(words.lang ? "--lang" : "--words") + " cannot be used with --make-dictionary");
    if (!words.complaint.empty()) return refused_for(line, words.complaint);
    line.settings.every_word = words.every_word;
    line.settings.markdown = words.markdown;
    line.settings.language = words.language;
    if (words.lang) line.settings.lang = *words.lang;
    line.settings.word_lists = std::move(words.word_lists);
    line.settings.word_files = std::move(words.word_files);
    line.config_file = std::move(words.config_file);
    line.no_config = words.no_config;
    if (std::string problem = vocabulary_problem(line.settings); !problem.empty()) return refused_for(line, problem);
    return line;
}

RunSettings run_settings_of(const CommandLine& line) {
    RunSettings run;
    run.given = line.settings;
    run.use = line.no_config ? ConfigUse::none : line.config_file.empty() ? ConfigUse::found : ConfigUse::named;
    run.named = line.config_file;
    return run;
}
