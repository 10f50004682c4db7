/*
 * Looks for master.dic and, while it is not found, shows the disk prompt and waits for a key,
 * until the words are loaded or Q ends the run.
 */
#include "interactive/master_prompt.hpp"

#include "base/stops.hpp"
#include "console/keyboard.hpp"
#include "console/screen.hpp"
#include "console/speaker.hpp"
#include "dict/master_dictionary.hpp"

#include <optional>
#include <utility>

static constexpr ScreenLine disk_prompt[] = {
    {0, 0, Role::bright, header_line},
    {4, 0, Role::normal, "If you are using a floppy-based system, use this opportunity to remove"},
    {5, 0, Role::normal, "your program disk, and insert your dictionary disk!"},
    {8, 0, Role::bright, "Press Q to Quit, or any other key to continue...  "},
};

MasterWords open_master_dictionary() {
    for (;;) {
        clear_screen();
        // The search starts afresh on every turn, so a disk inserted during the prompt is found
        // after the next key.
        if (std::optional<MasterWords> master = find_master_dictionary()) return std::move(*master);
        draw_lines(disk_prompt);
        park_cursor();
        tone(440, 25);
        if (key_choice(get_key()) == 'Q') stop_dictionary_refused();
    }
}
