/*
 * Settles which personal dictionary an interactive run uses and returns its words, or nothing. A
 * dictionary named on the command line is tried first; when it cannot be taken, a failure screen
 * waits for a key, and any key but ESC leads on to the menu. The menu joins the .dic files of two
 * directories and comes back after a foreign file, until a LEXTRON dictionary is picked or the
 * user leaves. The PersonalDictionary passed in carries the name and the in-use flag through these
 * steps.
 */
#include "interactive/dictionary_menu.hpp"

#include "base/ascii_case.hpp"
#include "base/stops.hpp"
#include "console/backend.hpp"
#include "console/keyboard.hpp"
#include "console/screen.hpp"
#include "console/speaker.hpp"
#include "console/text_cells.hpp"
#include "dict/master_dictionary.hpp"
#include "files/name_list.hpp"
#include "interactive/name_menu.hpp"

#include <string_view>
#include <vector>

// Compared without regard to case, so MASTER.DIC is kept off the menu as well.
static constexpr std::string_view master_name = "master.dic";

static void show_personal_failure(const std::string& name, const PersonalReading& reading) {
    bool foreign = reading.state == PairState::foreign;
    const std::string_view first =
        foreign ? "Not a LEXTRON personal dictionary: " : "Unable to open the personal dictionary file ";
    // The name gets what the label leaves of the row: with 80 columns, 45 cells after the 35 of
    // the foreign label, or 36 after the 44 of the other.
    std::string shown = fitted_cells(name, static_cast<std::size_t>(screen_cols) - first.size());
    const ScreenLine lines[] = {
        {0, 0, Role::bright, header_line},
        {5, 0, Role::normal, first},
        {5, static_cast<int>(first.size()), Role::bright, shown},
        {7, 0, Role::bright, "Press ESC to exit, or any other key to continue..."},
        {9, 0, Role::normal, foreign ? "(lextron --make-dictionary makes a dictionary from a list of words)" : ""},
    };
    draw_screen(lines);
    park_cursor();
}

// The .dic files of the current directory, then those of the LEXTRON
// directory with the directory in front; "master.dic" is never offered.
static std::vector<std::string> list_dictionaries() {
    std::vector<std::string> names;
    for (std::string& name : list_files("*.dic", dictionary_list_limit, backend_progress))
        if (!equal_ignoring_case(name, master_name)) names.push_back(std::move(name));
    std::string dir = dictionary_directory();
    if (dir.empty()) return names;
    std::string dir_template = dir + "/*.dic";
    std::string prefix = listing_prefix(dir_template);
    // The prefix goes on after the test, because master_name is a bare file name and would not
    // match one with a directory in front.
    for (const std::string& name : list_files(dir_template, dictionary_list_limit, backend_progress))
        if (!equal_ignoring_case(name, master_name)) names.push_back(prefix + name);
    return names;
}

// A name of the menu that is no LEXTRON dictionary is not taken: the menu
// says so on its last row and stays.
static void refuse_from_menu(const std::string& name) {
    const std::string blank(screen_cols, ' ');
    std::string shown = fitted_cells(name, screen_cols - 35);
    const ScreenLine lines[] = {
        {24, 0, Role::normal, blank},
        {24, 0, Role::alarm, "Not a LEXTRON personal dictionary:"},
        {24, 35, Role::alarm, shown},
    };
    draw_lines(lines);
    tone(220, 25);
}

// Without a .dic file, or after ESC, the check goes on without a personal
// dictionary.
static std::optional<PersonalWords> choose_from_menu(PersonalDictionary& personal) {
    std::vector<std::string> names = list_dictionaries();
    if (names.empty()) return std::nullopt;
    std::string name_before = personal.personal_name;
    std::optional<std::size_t> chosen = choose_from_list(names, dictionary_picker_header);
    for (;;) {
        if (!chosen) return std::nullopt;
        personal.personal_name = names[*chosen];
        PersonalReading reading = read_candidate_pair(personal.personal_name);
        if (reading.state == PairState::lextron) {
            personal.personal_in_use = true;
            return PersonalWords{personal.personal_name, std::move(reading.words)};
        }
        // Neither taken nor foreign: the pair could not be read. The name and the flag are filled
        // in before the stop.
        if (reading.state != PairState::foreign) {
            personal.personal_in_use = true;
            stop_personal_unopened(personal.personal_name);
        }
        refuse_from_menu(personal.personal_name);
        // Puts back the name held on entry, so that ESC on the reopened menu leaves no refused
        // name behind.
        personal.personal_name = name_before;
        // Reopens the menu at the refused name: if a page held 20 names, choice 47 would give
        // start 40 and place 7, and with 50 names in all the count would be 10.
        NamePage page{*chosen / names_per_page * names_per_page, 0, *chosen % names_per_page};
        page.count = std::min(names.size() - page.start, names_per_page);
        chosen = choose_name(names, page, dictionary_picker_header);
    }
}

std::optional<PersonalWords> choose_personal_dictionary(const char* named, PersonalDictionary& personal) {
    personal.personal_name = "UNDEFINED";
    personal.personal_in_use = false;
    if (named) {
        PersonalReading reading = read_named_dictionary(named, personal.personal_name);
        if (reading.state == PairState::lextron) {
            personal.personal_in_use = true;
            return PersonalWords{personal.personal_name, std::move(reading.words)};
        }
        show_personal_failure(personal.personal_name, reading);
        if (get_key() == key_esc) stop_dictionary_refused();
        // The refused name is dropped before the menu, so a run that goes on without a dictionary
        // ends up with an empty name here, not UNDEFINED.
        personal.personal_name.clear();
    }
    return choose_from_menu(personal);
}
