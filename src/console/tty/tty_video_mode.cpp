// What the terminal's description says, read without starting full-screen
// mode: whether it has colours (the video mode that the screens are drawn
// for, decided once before any output) and whether it can draw at all.
// term.h is kept to this file: its capability macros (key_up, ...) would
// shadow the program's key codes.
#include "console/tty/tty_terminal.hpp"

#include <cstdlib>
#include <unistd.h>

#include <ncurses.h>
#include <term.h>

int tty_detect_video_mode() {
    const char* no_colour = std::getenv("NO_COLOR");
    if (no_colour && *no_colour) return 7;
    // Without a terminal nothing is drawn; the screens keep their colours.
    if (!isatty(STDOUT_FILENO)) return 3;
    int error = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) return 3;
    int colours = tigetnum("colors");
    del_curterm(cur_term);
    return colours >= 8 ? 3 : 7;
}

std::string tty_drawing_refusal() {
    const char* term = std::getenv("TERM");
    std::string name = term && *term ? term : "(none)";
    int error = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &error) != OK)
        return "lextron: the terminal type " + name + " is unknown to this system\n";
    // Without cursor addressing (a "dumb" terminal) no screen can be drawn.
    const char* move = tigetstr("cup");
    bool can = move != nullptr && move != reinterpret_cast<const char*>(-1);
    del_curterm(cur_term);
    if (can) return {};
    return "lextron: the terminal type " + name + " cannot move the cursor\n";
}
