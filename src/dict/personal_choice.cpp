#include "dict/personal_choice.hpp"

#include "console/keyboard.hpp"
#include "console/screen.hpp"
#include "dict/dict_reader.hpp"
#include "dict/master_dictionary.hpp"
#include "files/path_compose.hpp"
#include "run/run_state.hpp"
#include "run/stops.hpp"

static constexpr std::size_t personal_buffer = 4096;

static bool open_personal(const std::string& path) {
    if (!in_open(run.personal_stream, path, personal_buffer, ctrl_z)) return false;
    start_reader(personal_reader, run.personal_stream);
    return true;
}

static void show_personal_failure() {
    clear_screen();
    print_at(0, 0, attr_bright, header_line);
    print_at(5, 0, attr_normal, "Unable to open the personal dictionary file ");
    print_at(5, 44, attr_bright, run.personal_name);
    print_at(7, 0, attr_bright, "Press ESC to exit, or any other key to continue...");
    park_cursor();
}

// The menu of .dic files comes with the file picker; until then a user who
// goes past the failure screen checks without a personal dictionary.
static void choose_from_menu() {}

void choose_personal_dictionary(int argc, char** argv) {
    run.personal_name = "UNDEFINED";
    if (argc == 3) {
        std::string dir = dictionary_directory();
        std::string candidate = dir.empty() ? std::string(argv[2]) : dir + "/" + argv[2];
        run.personal_name = compose_path(".dic", candidate);
        run.personal_in_use = true;
        if (open_personal(run.personal_name)) return;
        run.personal_name = compose_path(".dic", argv[2]);
        if (open_personal(run.personal_name)) return;
        show_personal_failure();
        if (get_key() == key_esc) {
            set_cursor(10, 0);
            end_program(status_fatal);
        }
        run.personal_in_use = false;
        run.personal_name.clear();
    }
    choose_from_menu();
}
