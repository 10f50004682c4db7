// The renderer: shows the 80 x 25 model at the terminal's top-left through
// ncursesw, touching only the cells that changed since the last time. Keys
// are read elsewhere, raw from the terminal; ncurses here only draws.
#include "base/stops.hpp"
#include "console/attr_colour.hpp"
#include "console/backend.hpp"
#include "console/cp437.hpp"
#include "console/tty/tty_terminal.hpp"

#include <algorithm>
#include <cerrno>
#include <string>

#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncurses.h>

static SCREEN* terminal_screen = nullptr;
static struct termios shell_keys {};   // standard input's modes before full-screen mode
static bool terminal_unusable = false; // the terminal type is unknown to ncurses

bool tty_is_terminal() { return !terminal_unusable && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

bool tty_hung_up() {
    struct termios t {};
    return tcgetattr(STDIN_FILENO, &t) != 0 && errno == EIO;
}

bool tty_size(int& rows, int& cols) {
    struct winsize ws {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
    rows = ws.ws_row;
    cols = ws.ws_col;
    return true;
}

// ncursesw writes the glyphs in the locale's encoding; the cells are shown in
// UTF-8 even where the environment names no locale.
static void use_utf8_locale() {
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// Keys arrive byte by byte and unechoed; Ctrl-C and Ctrl-Z stay signals, but
// Ctrl-S, Ctrl-Q, Ctrl-V, Ctrl-O and Ctrl-\ reach the program as keys.
// False when the terminal refuses the modes.
static bool set_raw_keys(int fd) {
    struct termios t {};
    if (tcgetattr(fd, &t) != 0) return false;
    t.c_iflag &= ~(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP);
    t.c_lflag &= ~(ICANON | ECHO | IEXTEN);
    t.c_lflag |= ISIG;
    t.c_cc[VQUIT] = _POSIX_VDISABLE;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return tcsetattr(fd, TCSANOW, &t) == 0;
}

static std::string keys_refused_message(int error) {
    return std::string("lextron: the terminal does not take the key modes this program needs: ") +
           std::strerror(error) + "\n";
}

// Colour pairs are made as the screens first use them: the screens need a
// handful of the 128 foreground and background pairs.
static short colour_pair(int fg, int bg) {
    static short pairs[16][8] = {};
    static int next_pair = 1;
    short& pair = pairs[fg & 15][bg & 7];
    if (pair == 0 && next_pair < COLOR_PAIRS) {
        init_pair(static_cast<short>(next_pair), static_cast<short>(fg), static_cast<short>(bg));
        pair = static_cast<short>(next_pair++);
    }
    return pair;
}

static void draw_cell(int row, int col, Cell cell) {
    TermStyle style = attr_style(cell.attr, tty.colours);
    attr_t attrs = A_NORMAL;
    if (style.bold) attrs |= A_BOLD;
    if (style.blink) attrs |= A_BLINK;
    if (style.reverse) attrs |= A_REVERSE;
    if (style.invisible) attrs |= A_INVIS;
    short pair = tty.colours ? colour_pair(style.fg, style.bg) : 0;
    wchar_t glyph[2] = {static_cast<wchar_t>(cp437_glyph(cell.ch)), 0};
    cchar_t cc;
    setcchar(&cc, glyph, attrs, pair, nullptr);
    // The bottom-right cell cannot move the cursor on; the cell is drawn all the same.
    mvwadd_wch(stdscr, row, col, &cc);
}

void tty_enter_full_screen() {
    if (!terminal_screen) {
        if (std::string refusal = tty_drawing_refusal(); !refusal.empty()) {
            tty.unusable_reason = refusal;
            terminal_unusable = true;
            return;
        }
        use_utf8_locale();
        if (tcgetattr(STDIN_FILENO, &shell_keys) != 0) {
            // Without the shell's modes they could not be given back at the end.
            tty.unusable_reason = keys_refused_message(errno);
            terminal_unusable = true;
            return;
        }
        terminal_screen = newterm(nullptr, stdout, stdin);
        if (!terminal_screen) {
            terminal_unusable = true;
            return;
        }
        set_term(terminal_screen);
        noecho();
        cbreak();
        nonl();
        intrflush(stdscr, FALSE);
        keypad(stdscr, FALSE);
        if (!set_raw_keys(STDIN_FILENO)) {
            int error = errno;
            endwin();
            tcsetattr(STDIN_FILENO, TCSANOW, &shell_keys);
            tty.unusable_reason = keys_refused_message(error);
            terminal_unusable = true;
            return;
        }
        def_prog_mode();
        tty.colours = 0;
        if (get_video_mode() == 3 && has_colors()) {
            start_color();
            tty.colours = COLORS >= 16 ? 16 : 8;
        }
    } else if (!set_raw_keys(STDIN_FILENO)) {
        // Back from a suspension to a terminal that no longer takes the
        // modes: keys would echo and wait for Enter, so the run ends.
        stop_without_terminal(keys_refused_message(errno));
    }
    // After a suspension the next refresh brings the alternate screen and the
    // raw keys back.
    tty.active = true;
    tty.too_small = LINES < screen_rows || COLS < screen_cols;
    tty.shown_valid = false;
    clearok(curscr, TRUE);
}

void tty_leave_full_screen() {
    if (!tty.active) return;
    endwin();
    std::fflush(stdout);
    tty.active = false;
    // Standard input may be another device than the one ncurses restores.
    if (tcsetattr(STDIN_FILENO, TCSANOW, &shell_keys) != 0)
        backend_write_stderr(std::string("lextron: the terminal's modes could not be restored (") +
                             std::strerror(errno) + "); the command stty sane restores them\n");
}

void tty_blank_terminal() {
    if (!tty.active) return;
    werase(stdscr);
    curs_set(1);
    wnoutrefresh(stdscr);
    doupdate();
    tty.shown_valid = false;
}

// One line where the terminal is wide enough for it, else broken between
// words over as many rows as it needs.
static void show_enlarge_request() {
    static const std::string request = "Please enlarge the terminal to 80 x 25: until then keys are ignored.";
    werase(stdscr);
    std::size_t width = COLS > 1 ? static_cast<std::size_t>(COLS - 1) : 1;
    std::size_t at = 0;
    for (int row = 0; row < LINES && at < request.size(); ++row) {
        std::size_t end = std::min(request.size(), at + width);
        if (end < request.size()) {
            std::size_t space = request.rfind(' ', end);
            if (space != std::string::npos && space > at) end = space;
        }
        mvwaddnstr(stdscr, row, 0, request.c_str() + at, static_cast<int>(end - at));
        at = end;
        while (at < request.size() && request[at] == ' ') ++at;
    }
    curs_set(0);
    wnoutrefresh(stdscr);
    doupdate();
    tty.shown_valid = false;
}

void tty_present() {
    if (!tty_is_terminal()) return;
    if (!tty.active) {
        tty_enter_full_screen();
        if (!tty.active) return;
    }
    tty.last_present = TtyClock::now();
    if (tty.too_small) {
        show_enlarge_request();
        return;
    }
    for (int i = 0; i < screen_cells; ++i) {
        const Cell& cell = screen.cells[i];
        Cell& shown = tty.shown[i];
        if (tty.shown_valid && shown.ch == cell.ch && shown.attr == cell.attr) continue;
        draw_cell(i / screen_cols, i % screen_cols, cell);
        shown = cell;
    }
    tty.shown_valid = true;
    tty.screen_seen = true;
    bool visible = screen.cursor_row >= 0 && screen.cursor_row < screen_rows && screen.cursor_col >= 0 &&
                   screen.cursor_col < screen_cols;
    curs_set(visible ? 1 : 0);
    if (visible) wmove(stdscr, screen.cursor_row, screen.cursor_col);
    wnoutrefresh(stdscr);
    doupdate();
}

void tty_ring_bell() {
    if (tty.active) {
        beep();
        return;
    }
    if (isatty(STDOUT_FILENO)) (void)!write(STDOUT_FILENO, "\a", 1);
}

void tty_handle_resize() {
    if (!tty.active) return;
    int rows, cols;
    if (tty_size(rows, cols)) resizeterm(rows, cols);
    bool was_small = tty.too_small;
    tty.too_small = LINES < screen_rows || COLS < screen_cols;
    // Keys typed ahead before the screen went out of sight are kept; those
    // typed while it could not be seen are dropped.
    if (tty.too_small && !was_small) tty_take_waiting_input();
    if (!tty.too_small && was_small) tcflush(STDIN_FILENO, TCIFLUSH);
    werase(stdscr);
    clearok(curscr, TRUE);
    tty.shown_valid = false;
    tty_present();
}
