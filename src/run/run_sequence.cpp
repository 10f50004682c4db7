#include "run/run_sequence.hpp"

#include "console/backend.hpp"
#include "console/keyboard.hpp"
#include "console/screen.hpp"
#include "console/speaker.hpp"
#include "dict/checking_pass.hpp"
#include "dict/master_dictionary.hpp"
#include "dict/personal_choice.hpp"
#include "files/path_compose.hpp"
#include "files/replace_document.hpp"
#include "run/results_menu.hpp"
#include "run/run_state.hpp"
#include "run/stops.hpp"
#include "scan/document_pass.hpp"

#include <cstdio>
#include <cstring>
#include <new>
#include <unistd.h>

static constexpr const char* usage_lines =
    "Usage:   lextron infile [dictionary]\n\n"
    "Where:   INFILE is the name of the file you want to proof, and\n"
    "         DICTIONARY is the name of an optional personal dictionary file.\n\n";

static std::string trimmed_header() {
    std::string line(header_line);
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

std::string usage_text() { return trimmed_header() + "\n\n" + usage_lines; }

bool wants_usage(int argc, char** argv) { return argc > 3 || (argc >= 2 && argv[1][0] == '?'); }

void show_usage() {
    clear_screen();
    // The header fills row 0 of the screen; on the real error stream it is a
    // line of its own.
    console_out(header_line);
    backend_write_stderr(trimmed_header() + "\n\n");
    set_cursor(5, 0);
    console_err(usage_lines);
    end_program(status_fatal);
}

// The options that a Linux user expects; they need no terminal and print to
// standard output.
static void handle_information_options(int argc, char** argv) {
    if (argc != 2) return;
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fputs(usage_text().c_str(), stdout);
        throw ProgramEnd{status_ok};
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::fputs("LEXTRON v 5.01\nlextron build " LEXTRON_BUILD_VERSION " for Linux terminals\n", stdout);
        throw ProgramEnd{status_ok};
    }
}

// Until the file picker exists, the cannot-open screen and a missing document
// name end the run the way ESC does.
static std::string pick_document() { end_session(); }

static void show_cannot_open() {
    clear_screen();
    print_at(0, 0, attr_bright, header_line);
    print_at(5, 0, attr_normal, "Unable to open the input file.");
    print_at(7, 0, attr_normal, "Press any key to bring up a menu of files, or press ESC to quit.");
    park_cursor();
}

static bool last_byte_is_ctrl_z(const InFile& file) {
    std::uint64_t size = in_size(file);
    unsigned char last = 0;
    return size > 0 && ::pread(file.fd, &last, 1, static_cast<off_t>(size - 1)) == 1 && last == ctrl_z;
}

void open_document(int argc, char** argv) {
    if (argc < 2) {
        run.input_path = pick_document();
        clear_screen();
    } else {
        run.input_path = argv[1];
    }
    while (!in_open(run.doc_stream, run.input_path, 65536, ctrl_z)) {
        show_cannot_open();
        tone(220, 25);
        if (get_key() == key_esc) end_session();
        run.input_path = pick_document();
    }
    run.ends_with_ctrl_z = last_byte_is_ctrl_z(run.doc_stream);
    // The work file lies beside the file that is corrected, so that it can
    // take that file's name: beside a link's target, not beside the link.
    run.work_path = compose_path(".$lx", document_target(run.input_path));
}

void show_input_file() {
    clear_screen();
    print_at(0, 0, attr_bright, header_line);
    print_at(5, 0, attr_normal, "The input file is ");
    print_at(5, 18, attr_bright, run.input_path);
    park_cursor();
}

void open_work_file() {
    if (run.unrec_list.count != 0) {
        out_close(run.work_stream);
        // A document that itself carries the work file's name would be
        // emptied by creating the work file.
        if (same_file(run.work_path, run.input_path) ||
            !out_create(run.work_stream, run.work_path, CreateMode::private_no_follow)) {
            clear_screen();
            set_cursor(5, 0);
            console_err("Unable to open the output file " + run.work_path + "\n");
            end_program(status_fatal);
        }
        return;
    }
    clear_screen();
    print_at(0, 0, attr_bright, "Your file seems to be fine...");
    print_at(2, 0, attr_normal, "Thanks for using LEXTRON!");
    set_cursor(5, 0);
    close_dictionaries();
    end_program(status_ok);
}

void run_sequence(int argc, char** argv) {
    detect_display();
    calibrate_delay();
    handle_information_options(argc, argv);
    if (wants_usage(argc, argv)) show_usage();
    backend_start();
    build_master_index();
    set_colour_scheme();
    open_document(argc, argv);
    open_master_dictionary();
    choose_personal_dictionary(argc, argv);
    show_input_file();
    read_document();
    check_words();
    open_work_file();
    results_menu();
    end_session();
}

static int end_out_of_memory() {
    try {
        stop_out_of_memory();
    } catch (const ProgramEnd& end) {
        return end.status;
    }
}

int run_program(int argc, char** argv) {
    int status = status_ok;
    try {
        try {
            run_sequence(argc, argv);
        } catch (const std::bad_alloc&) {
            status = end_out_of_memory();
        }
    } catch (const ProgramEnd& end) {
        if (end.remove_output) discard_output_file();
        status = end.status;
    } catch (...) {
        close_run_streams();
        backend_shutdown();
        throw;
    }
    close_run_streams();
    backend_shutdown();
    return status;
}
