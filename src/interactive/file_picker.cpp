// The picker starts with the current directory's files. ESC in the list, or a
// listing without names, turns on template mode for the rest of the call: from
// then on each turn asks for a template first.
#include "interactive/file_picker.hpp"

#include "base/stops.hpp"
#include "console/backend.hpp"
#include "console/edit_field.hpp"
#include "console/screen.hpp"
#include "console/speaker.hpp"
#include "files/name_list.hpp"
#include "interactive/name_menu.hpp"

#include <vector>

static constexpr int entry_width = 30;

static constexpr ScreenLine template_screen[] = {
    {3, 5, Role::normal, "The file you want is in another drive or directory.  Type its"},
    {4, 5, Role::normal, "name, or the drive or directory that contains it, plus *.*."},
    {5, 5, Role::normal, "For example:"},
    {5, 19, Role::bright, "b:*.*"},
    {5, 24, Role::normal, ".  You may also press ESC to exit Lextron."},
    {6, 5, Role::normal, "If you have any questions, see the instruction file"},
    {6, 57, Role::bright, "lextron.doc"},
    {6, 68, Role::normal, "."},
    {8, 5, Role::field, "Your entry "},
    {8, 17, Role::field, "\xAF"},
};

static void show_template_screen() {
    clear_window(2, 0, 9, 79, attr_bright);
    draw_lines(template_screen);
    set_cursor(8, 20);
}

// The typed template, without its trailing blanks, or the end of the run on
// ESC. entry_text keeps the whole field for the next entry.
static std::string ask_template(std::string& entry_text) {
    static constexpr ScreenLine unmessage[] = {{24, 0, Role::plain, "                                            "}};
    show_template_screen();
    EditedField field = edit_field(entry_width, entry_text.c_str(), true);
    draw_lines(unmessage);
    if (field.end == FieldEnd::esc) end_from_picker();
    entry_text = field.text;
    std::string typed = field.text;
    typed.erase(typed.find_last_not_of(' ') + 1);
    return typed;
}

static void report_no_files() {
    static constexpr ScreenLine message[] = {{24, 0, Role::alarm, "No files were found with the given template!"}};
    clear_window(12, 0, 23, 79, attr_normal);
    draw_lines(message);
    tone(220, 25);
}

std::string file_picker() {
    std::string entry_text(entry_width, ' ');
    bool template_mode = false;
    for (;;) {
        std::string typed; // the template of this turn, when one was typed
        std::vector<std::string> names;
        if (template_mode) {
            typed = ask_template(entry_text);
            names = list_files(typed, document_list_limit, backend_progress);
        } else {
            names = list_files("*.*", document_list_limit, backend_progress);
        }
        template_mode = true; // every turn that does not return ends in one of the two
        if (names.empty()) {
            report_no_files();
            continue;
        }
        std::optional<std::size_t> chosen = choose_from_list(names, document_picker_header);
        if (!chosen) continue;
        return typed.empty() ? names[*chosen] : listing_prefix(typed) + names[*chosen];
    }
}
