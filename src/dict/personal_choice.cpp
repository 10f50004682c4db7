#include "dict/personal_choice.hpp"

#include "base/stops.hpp"
#include "console/keyboard.hpp"
#include "console/screen.hpp"
#include "dict/dict_reader.hpp"
#include "dict/master_dictionary.hpp"
#include "files/path_compose.hpp"

static constexpr std::size_t personal_buffer = 4096;

static bool open_personal(PersonalDictionary& personal) {
    if (!in_open(personal.personal_stream, personal.personal_name, personal_buffer, ctrl_z)) return false;
    start_reader(personal_reader, personal.personal_stream, DictFormat::personal);
    return true;
}

static void show_personal_failure(const std::string& name) {
    const ScreenLine lines[] = {
        {0, 0, Role::bright, header_line},
        {5, 0, Role::normal, "Unable to open the personal dictionary file "},
        {5, 44, Role::bright, name},
        {7, 0, Role::bright, "Press ESC to exit, or any other key to continue..."},
    };
    draw_screen(lines);
    park_cursor();
}

// The menu of .dic files comes with the file picker; until then a user who
// goes past the failure screen checks without a personal dictionary.
static void choose_from_menu() {}

void choose_personal_dictionary(const char* named, PersonalDictionary& personal) {
    personal.personal_name = "UNDEFINED";
    if (named) {
        std::string dir = dictionary_directory();
        std::string candidate = dir.empty() ? std::string(named) : dir + "/" + named;
        personal.personal_name = compose_path(".dic", candidate);
        personal.personal_in_use = true;
        if (open_personal(personal)) return;
        personal.personal_name = compose_path(".dic", named);
        if (open_personal(personal)) return;
        show_personal_failure(personal.personal_name);
        if (get_key() == key_esc) stop_dictionary_refused();
        personal.personal_in_use = false;
        personal.personal_name.clear();
    }
    choose_from_menu();
}
