#include "interactive/run_sequence.hpp"

#include "base/side_by_side.hpp"
#include "base/stops.hpp"
#include "cli/command_line.hpp"
#include "cli/output.hpp"
#include "console/backend.hpp"
#include "console/keyboard.hpp"
#include "console/screen.hpp"
#include "console/speaker.hpp"
#include "console/text_cells.hpp"
#include "dict/checking_pass.hpp"
#include "dict/master_dictionary.hpp"
#include "dict/personal_choice.hpp"
#include "engine/checker.hpp"
#include "engine/messages.hpp"
#include "engine/project_config.hpp"
#include "engine/vocabulary.hpp"
#include "files/binary_files.hpp"
#include "files/path_compose.hpp"
#include "files/replace_document.hpp"
#include "interactive/dictionary_menu.hpp"
#include "interactive/endings.hpp"
#include "interactive/file_picker.hpp"
#include "interactive/master_prompt.hpp"
#include "interactive/results_menu.hpp"
#include "interactive/run_state.hpp"
#include "interactive/work_file.hpp"
#include "scan/document_pass.hpp"
#include "scan/languages.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

// A script that reads the text must learn when it was lost (a full disk, a
// closed pipe's reader gone with SIGPIPE ignored).
[[noreturn]] static void print_information(const std::string& text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
        stop_output_lost(errno);
    end_with_information();
}

// The options that a Linux user expects; they need no terminal and print to
// standard output.
static void handle_information_options(const CommandLine& line) {
    if (line.form == CommandForm::help) print_information(help_text());
    if (line.form == CommandForm::version)
        print_information("LEXTRON v 5.01\nlextron build " LEXTRON_BUILD_VERSION " for Linux terminals\n");
}

static constexpr ScreenLine cannot_open_screen[] = {
    {0, 0, Role::bright, header_line},
    {5, 0, Role::normal, "Unable to open the input file."},
    {7, 0, Role::normal, "Press any key to bring up a menu of files, or press ESC to quit."},
};

void open_document(const char* named) {
    if (!named) {
        run.input_path = file_picker();
        clear_screen();
    } else {
        run.input_path = named;
    }
    while (!in_open(run.doc_stream, run.input_path, 65536, ctrl_z)) {
        draw_screen(cannot_open_screen);
        park_cursor();
        tone(220, 25);
        if (get_key() == key_esc) end_session();
        run.input_path = file_picker();
    }
    // The reading passes over the document keep the screen current.
    run.doc_stream.progress = backend_progress;
    // A binary file (a .gz, an image) would be read as words and could be
    // "corrected" into a damaged file.
    if (in_begins_binary(run.doc_stream))
        stop_document_refused(run.input_path, "It is a binary file (a NUL byte in its first " +
                                                  std::to_string(binary_probe_bytes) +
                                                  " bytes), so it is not checked.");
    identity_of(run.doc_stream.fd, run.doc_identity);
    // The work file lies beside the file that is corrected, so that it can
    // take that file's name: beside a link's target, not beside the link.
    run.work_path = compose_path(".$lx", document_target(run.input_path));
}

void show_input_file() {
    constexpr std::string_view label = "The input file is ";
    std::string name = fitted_cells(run.input_path, screen_cols - label.size());
    const ScreenLine lines[] = {
        {0, 0, Role::bright, header_line},
        {5, 0, Role::normal, label},
        {5, static_cast<int>(label.size()), Role::bright, name},
    };
    draw_screen(lines);
    park_cursor();
}

// The master dictionary that the settings choose; a variant name that is
// none ends the run as an unknown option does.
static MasterChoice chosen_master_or_usage(const CheckSettings& settings) {
    try {
        return master_choice(settings, environment_locale());
    } catch (const CheckerUnavailable& unavailable) {
        stop_usage("lextron: " + std::string(unavailable.what()));
    }
}

// The word lists of the settings, read into the run's dictionaries. A list
// that was named and is not there ends the run as a wrong option does; a
// file that is no sound list as a damaged master.dic does, for the words of
// the check could not be trusted.
static void add_word_lists_or_stop(const CheckSettings& settings) {
    try {
        add_settings_word_lists(run.dictionaries, settings);
    } catch (const WordListUnavailable& unavailable) {
        if (unavailable.missing) stop_usage("lextron: " + std::string(unavailable.what()));
        stop_master_damaged(unavailable.path, unavailable.reason);
    } catch (const CheckerUnavailable& unavailable) {
        stop_usage("lextron: " + std::string(unavailable.what()));
    }
}

static constexpr ScreenLine reading_line[] = {{10, 0, Role::normal, "Now reading the input file...  "}};
static constexpr ScreenLine working_line[] = {{20, 0, Role::bright, "Working... "}};

void run_sequence(const CommandLine& line) {
    detect_display();
    calibrate_delay();
    handle_information_options(line);
    if (line.form == CommandForm::usage) stop_usage(line.complaint);
    MasterChoice master = chosen_master_or_usage(line.settings);
    backend_start();
    set_colour_scheme();
    open_document(line.files.empty() ? nullptr : line.files[0].c_str());
    refuse_work_file_in_the_way();
    run.dictionaries.master = open_master_dictionary([&] { return find_chosen_master(master); });
    if (std::optional<PersonalWords> personal = choose_personal_dictionary(
            line.settings.dictionaries.empty() ? nullptr : line.settings.dictionaries[0].c_str(), run))
        run.dictionaries.personal.push_back(std::move(*personal));
    add_word_lists_or_stop(line.settings);
    run.slips = slip_check_of(run.dictionaries);
    show_input_file();
    draw_lines(reading_line);
    run.word_rules = rules_for(line.settings, run.input_path, in_ahead(run.doc_stream, first_line_lookahead));
    if (run.word_rules.language != Language::none)
        add_language_list(run.dictionaries, line.settings, language_name(run.word_rules.language));
    run.word_rules.slips = &run.slips;
    read_document(run.doc_stream, run, run.word_rules, {threads_to_share()});
    if (run.total_words == 0) end_session();
    draw_lines(working_line);
    run.unrec_list = check_words(run.ascending, run.dictionaries);
    open_work_file();
    results_menu();
    end_session();
}

// The interactive run takes from the document's settings file (the current
// directory's when the document is picked from the menu) its words, its
// lists of words, its variant and lists and which text is words; its
// personal dictionary is still the one named or picked, the only one it
// writes, and the ignore patterns are for the forms that only read, since a
// correction writes the document's bytes back. The line for standard error
// when the settings cannot be had, else "".
static std::string take_project_settings(CommandLine& line) {
    RunSettings project = run_settings_of(line);
    try {
        ConfiguredPath file = configured_path(project, line.files.empty() ? "-" : line.files[0]);
        CheckSettings settings = *settings_for(project, file);
        settings.dictionaries = line.settings.dictionaries;
        settings.ignore = {};
        add_plain_lists(run.dictionaries, settings);
        line.settings = std::move(settings);
    } catch (const ConfigError& error) {
        return "lextron: " + std::string(error.what());
    } catch (const CheckerUnavailable& unavailable) {
        return "lextron: " + std::string(unavailable.what());
    }
    return {};
}

int run_interactive(const CommandLine& given) {
    CommandLine line = given;
    if (line.form == CommandForm::interactive) {
        if (std::string failure = take_project_settings(line); !failure.empty()) {
            complain(failure);
            return status_unusable_settings;
        }
    }
    int status = status_ok;
    try {
        try {
            run_sequence(line);
        } catch (const std::bad_alloc&) {
            stop_out_of_memory();
        }
    } catch (const ProgramEnd& end) {
        status = end_run(end);
    } catch (...) {
        close_run_streams();
        backend_shutdown();
        throw;
    }
    close_run_streams();
    // The closing text is what a run without a key leaves for a script (the
    // all-clear end): a run that would end well but lost it ends with 2.
    if (!backend_shutdown() && status == status_ok) {
        std::string lost = output_lost_line(errno ? std::strerror(errno) : "");
        std::fwrite(lost.data(), 1, lost.size(), stderr);
        status = status_output_lost;
    }
    return status;
}
