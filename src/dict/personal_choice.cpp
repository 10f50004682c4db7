#include "dict/personal_choice.hpp"

#include "base/ascii_case.hpp"
#include "base/stops.hpp"
#include "console/keyboard.hpp"
#include "console/screen.hpp"
#include "console/text_cells.hpp"
#include "dict/dict_reader.hpp"
#include "dict/master_dictionary.hpp"
#include "files/name_list.hpp"
#include "files/name_menu.hpp"
#include "files/path_compose.hpp"

#include <optional>
#include <vector>

static constexpr std::size_t personal_buffer = 4096;
static constexpr std::string_view master_name = "master.dic";

// master.dic is never a personal dictionary: read as one its words are
// garbage, and adding words to it would replace the master dictionary by a
// personal one.
static bool is_master_dictionary(const std::string& path) {
    PathParts parts = split_path(path);
    return equal_ignoring_case(parts.name + parts.ext, master_name);
}

static bool open_personal(PersonalDictionary& personal) {
    if (is_master_dictionary(personal.personal_name)) return false;
    if (!in_open(personal.personal_stream, personal.personal_name, personal_buffer, ctrl_z)) return false;
    start_reader(personal_reader, personal.personal_stream, DictFormat::personal);
    return true;
}

static void show_personal_failure(const std::string& name) {
    std::string shown = fitted_cells(name, screen_cols - 44);
    const ScreenLine lines[] = {
        {0, 0, Role::bright, header_line},
        {5, 0, Role::normal, "Unable to open the personal dictionary file "},
        {5, 44, Role::bright, shown},
        {7, 0, Role::bright, "Press ESC to exit, or any other key to continue..."},
    };
    draw_screen(lines);
    park_cursor();
}

// The .dic files of the current directory, then those of the LEXTRON
// directory with the directory in front; "master.dic" is never offered.
static std::vector<std::string> list_dictionaries() {
    std::vector<std::string> names;
    for (std::string& name : list_files("*.dic", dictionary_list_limit))
        if (!equal_ignoring_case(name, master_name)) names.push_back(std::move(name));
    std::string dir = dictionary_directory();
    if (dir.empty()) return names;
    std::string dir_template = dir + "/*.dic";
    std::string prefix = listing_prefix(dir_template);
    for (const std::string& name : list_files(dir_template, dictionary_list_limit))
        if (!equal_ignoring_case(name, master_name)) names.push_back(prefix + name);
    return names;
}

// Without a .dic file, or after ESC, the check goes on without a personal
// dictionary.
static void choose_from_menu(PersonalDictionary& personal) {
    std::vector<std::string> names = list_dictionaries();
    if (names.empty()) return;
    std::optional<std::size_t> chosen = choose_from_list(names, dictionary_picker_header);
    if (!chosen) return;
    personal.personal_name = names[*chosen];
    if (!open_personal(personal)) stop_personal_unopened(personal.personal_name);
    personal.personal_in_use = true;
}

bool open_named_dictionary(const char* named, PersonalDictionary& personal) {
    std::string dir = dictionary_directory();
    std::string candidate = dir.empty() ? std::string(named) : dir + "/" + named;
    personal.personal_name = compose_path(".dic", candidate);
    personal.personal_in_use = true;
    if (open_personal(personal)) return true;
    personal.personal_name = compose_path(".dic", named);
    if (open_personal(personal)) return true;
    personal.personal_in_use = false;
    return false;
}

void restart_personal_reader(PersonalDictionary& personal) {
    if (!personal.personal_in_use) return;
    in_seek(personal.personal_stream, 0);
    start_reader(personal_reader, personal.personal_stream, DictFormat::personal);
}

void choose_personal_dictionary(const char* named, PersonalDictionary& personal) {
    personal.personal_name = "UNDEFINED";
    if (named) {
        if (open_named_dictionary(named, personal)) return;
        show_personal_failure(personal.personal_name);
        if (get_key() == key_esc) stop_dictionary_refused();
        personal.personal_name.clear();
    }
    choose_from_menu(personal);
}
