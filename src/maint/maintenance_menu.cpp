#include "maint/maintenance_menu.hpp"

#include "base/ascii_case.hpp"
#include "console/keyboard.hpp"
#include "console/screen.hpp"
#include "console/speaker.hpp"
#include "console/text_cells.hpp"
#include "maint/accepted_review.hpp"
#include "maint/dictionary_writers.hpp"

#include <algorithm>

static std::string count_sentence(std::size_t count) {
    if (count == 1) return "There is 1 ACCEPTED word in your file.";
    return "There are " + std::to_string(count) + " ACCEPTED words in your file.";
}

// The name is upper-cased on the screen only: the file keeps its real name.
static std::string shown_name(const std::string& name) {
    std::string shown = name;
    std::transform(shown.begin(), shown.end(), shown.begin(), to_upper_ascii);
    return shown;
}

static void draw_menu(std::size_t count, const PersonalDictionary& personal) {
    bool in_use = personal.personal_in_use;
    std::string counts = count_sentence(count);
    std::string name = fitted_cells(shown_name(personal.personal_name), screen_cols - 25);
    const ScreenLine menu[] = {
        {0, 0, Role::bright, header_line},
        {3, 0, Role::bright, "Custom Dictionary Maintenance Procedure"},
        {5, 0, Role::normal, counts},
        {10, 10, Role::normal, "Which action would you prefer?"},
        {12, 17, Role::bright, in_use ? "(A)" : "(C)"},
        {12, 22, Role::normal,
         in_use ? "Add ACCEPTED words to the custom dictionary " : "Create a personal dictionary"},
        {14, 17, Role::bright, "(R)"},
        {14, 22, Role::normal, "Review and choose words for your dictionary"},
        {16, 17, Role::bright, "(Q)"},
        {16, 22, Role::normal, "Quit, and return to DOS"},
        {24, 0, Role::normal, "Custom Dictionary File:"},
        {24, 25, Role::bright, name},
    };
    draw_screen(menu);
}

// A, C, R or Q; every wait is announced by the tone, so a refused key sounds
// it again.
static int read_choice() {
    for (;;) {
        set_cursor(10, 42);
        console_out(" ");
        set_cursor(10, 42);
        tone(220, 25);
        int choice = key_choice(get_key());
        if (choice == 'A' || choice == 'C' || choice == 'R' || choice == 'Q') return choice;
    }
}

void maintenance_menu(const UnrecList& list, PersonalDictionary& personal, std::span<const FileIdentity> run_files) {
    AcceptedWords words = collect_accepted_words(list);
    if (words.empty()) return;
    for (;;) {
        draw_menu(words.size(), personal);
        switch (read_choice()) {
        case 'A':
            // The menu offers A only with a dictionary in use; without one there
            // is nothing to add to, so A creates one, as C does.
            if (personal.personal_in_use)
                add_to_personal_dictionary(personal, words, run_files);
            else
                create_personal_dictionary(words, run_files);
            return;
        case 'C': create_personal_dictionary(words, run_files); return;
        case 'R': review_accepted(words); break;
        default: return;
        }
    }
}
