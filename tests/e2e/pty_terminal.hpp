// A real terminal for end-to-end runs: the program runs in a pseudo-terminal
// and what it writes is interpreted by libvterm, so a test reads back the
// cells (characters, colours, renditions) that a user would see.
#pragma once

#include <vterm.h>

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

struct PtyOptions {
    int rows = 25;
    int cols = 80;
    std::vector<std::string> env;   // NAME=value added to (or replacing in) the environment
    std::vector<std::string> unset; // names removed from the environment
    std::string cwd;                // empty: the test's own directory
    bool stdin_null = false;        // standard input from /dev/null instead of the terminal
    long file_size_limit = -1;      // RLIMIT_FSIZE in bytes, with SIGXFSZ ignored, as on a full disk; -1: none
    long address_space_limit = -1;  // RLIMIT_AS in bytes, as on a machine out of memory; -1: none
    bool record_stty = false;       // keep the terminal's settings (stty -a) from before the start
};

struct PtyRun {
    pid_t pid = -1;
    int master = -1;
    VTerm* vt = nullptr;
    VTermScreen* vs = nullptr;
    bool altscreen = false;      // the alternate screen is shown now
    bool altscreen_seen = false; // it was shown at some time
    bool exited = false;
    int status = -1;      // exit status, or 128 + signal when killed
    bool stopped = false; // stopped by a signal (Ctrl-Z) and not yet continued
    bool cursor_visible = true;
    int bells = 0;                 // times the bell rang
    std::size_t bytes_written = 0; // what the program has written to the terminal
    std::string slave_path;        // the terminal's device
    int slave = -1;                // held open with record_stty, so that its settings outlive the program
    std::string stty_before;       // stty -a before the program started, with record_stty

    PtyRun() = default;
    PtyRun(const PtyRun&) = delete;
    PtyRun& operator=(const PtyRun&) = delete;
    ~PtyRun();
};

// Ends what the run holds (a program still running is killed) and makes it
// ready for another start.
void pty_reset(PtyRun& run);

// Starts the program with its arguments (argv[0] is the program's path).
void pty_start(PtyRun& run, const std::vector<std::string>& argv, const PtyOptions& options = {});

// The terminal's settings as stty -a shows them.
std::string pty_stty(PtyRun& run);

// Sends bytes as the terminal sends typed keys.
void pty_send(PtyRun& run, const std::string& bytes);

// Sends many bytes at once, as a burst of typing or pasting does, reading
// what the program writes meanwhile so that neither side waits on the other;
// false when they could not all be sent within the timeout.
bool pty_send_all(PtyRun& run, const std::string& bytes, int timeout_ms = 10000);

// Closes the terminal as a user closing its window does: the program gets SIGHUP.
void pty_hang_up(PtyRun& run);

// Resizes the terminal as a user does: the program gets SIGWINCH.
void pty_resize(PtyRun& run, int rows, int cols);

// Reads what the program writes for up to timeout_ms (less when it ends).
void pty_pump(PtyRun& run, int timeout_ms);

// Waits until the screen shows the text somewhere (UTF-8); false at the timeout.
bool pty_wait_for_text(PtyRun& run, const std::string& text, int timeout_ms = 5000);

// Waits until the bell has rung this many times in all; false at the timeout.
bool pty_wait_for_bells(PtyRun& run, int count, int timeout_ms = 5000);

// Waits until the program has ended (or stopped, with until_stopped); false at
// the timeout. The output it leaves behind is read in full.
bool pty_wait_exit(PtyRun& run, int timeout_ms = 5000);
bool pty_wait_stopped(PtyRun& run, int timeout_ms = 5000);

// Reading the screen back.
std::string pty_row_text(PtyRun& run, int row);  // trailing blanks trimmed, UTF-8
std::string pty_screen_text(PtyRun& run);        // all rows, each with a line end
std::vector<std::string> pty_lines(PtyRun& run); // the rows down to the last non-blank one, trimmed
std::string pty_last_line(PtyRun& run);          // the last non-blank row, trimmed
VTermScreenCell pty_cell(PtyRun& run, int row, int col);
// The cell's colour as a palette index, -1 for the terminal's default colour.
int pty_fg(const VTermScreenCell& cell);
int pty_bg(const VTermScreenCell& cell);
// The terminal's cursor: position and whether it is shown.
void pty_cursor(PtyRun& run, int& row, int& col, bool& visible);

// Typed keys as an xterm sends them.
namespace xterm {
inline const std::string up = "\x1b[A", down = "\x1b[B", right = "\x1b[C", left = "\x1b[D";
inline const std::string home = "\x1b[H", end = "\x1b[F", pgup = "\x1b[5~", pgdn = "\x1b[6~";
inline const std::string ins = "\x1b[2~", del = "\x1b[3~", f1 = "\x1bOP", f10 = "\x1b[21~";
inline const std::string esc = "\x1b", enter = "\r", backspace = "\x7f";
} // namespace xterm
