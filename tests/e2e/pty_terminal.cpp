/*
 * Plays the terminal for a program under test: it runs the program on a pseudo-terminal and feeds
 * its output to libvterm, whose screen the query functions read. pty_start comes first, since it
 * creates the emulator and the child. Nothing is read in the background; the screen, bells and
 * byte count advance only while a pumping, waiting or send-all call runs, and waitpid results are
 * noted there too. All state sits in PtyRun, whose address the libvterm callbacks hold, so it must
 * stay in place until pty_reset.
 */
#include "pty_terminal.hpp"

#include "console/cp437.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// libvterm calls this from within vterm_input_write. altscreen follows the current state, while
// altscreen_seen stays set after the program has left the alternate screen.
int on_settermprop(VTermProp prop, VTermValue* val, void* user) {
    auto* run = static_cast<PtyRun*>(user);
    if (prop == VTERM_PROP_ALTSCREEN) {
        run->altscreen = val->boolean;
        if (val->boolean) run->altscreen_seen = true;
    }
    if (prop == VTERM_PROP_CURSORVISIBLE) run->cursor_visible = val->boolean;
    return 1;
}

// What the terminal answers to the program's queries goes back to it.
void on_output(const char* s, size_t len, void* user) {
    auto* run = static_cast<PtyRun*>(user);
    // The odd cast quiets the unused-result warning; a lost answer is ignored.
    if (run->master >= 0) (void)!::write(run->master, s, len);
}

int on_bell(void* user) {
    static_cast<PtyRun*>(user)->bells += 1;
    return 1;
}

// Static because libvterm keeps the pointer it is given. The callbacks not set here are null,
// which it skips.
const VTermScreenCallbacks screen_callbacks = [] {
    VTermScreenCallbacks cb{};
    cb.settermprop = on_settermprop;
    cb.bell = on_bell;
    return cb;
}();

// Reads one batch of output into the terminal; false when nothing came.
bool read_output(PtyRun& run, int timeout_ms) {
    if (run.master < 0) return false;
    struct pollfd pfd {
        run.master, POLLIN, 0
    };
    // A timeout and an interrupted poll both give false; the callers loop against their own
    // deadlines.
    if (poll(&pfd, 1, timeout_ms) <= 0) return false;
    char buf[4096];
    ssize_t got = ::read(run.master, buf, sizeof buf);
    if (got <= 0) return false; // EIO: every slave end is closed
    // Runs the callbacks above before it returns, so bells and properties are up to date with the
    // bytes counted next.
    vterm_input_write(run.vt, buf, static_cast<size_t>(got));
    run.bytes_written += static_cast<std::size_t>(got);
    return true;
}

// Stopping and continuing only toggle stopped; any other status is the end, recorded as the exit
// code or 128 + signal.
void note_status(PtyRun& run, int status) {
    if (WIFSTOPPED(status)) {
        run.stopped = true;
        return;
    }
    if (WIFCONTINUED(status)) {
        run.stopped = false;
        return;
    }
    run.exited = true;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void poll_child(PtyRun& run) {
    // Once the child is reaped its pid may be used again, so it is not waited for any more.
    if (run.exited || run.pid < 0) return;
    int status = 0;
    // WNOHANG returns 0 when nothing changed. WUNTRACED and WCONTINUED add stops and resumptions
    // to the reported changes.
    pid_t got = waitpid(run.pid, &status, WNOHANG | WUNTRACED | WCONTINUED);
    if (got == run.pid) note_status(run, status);
}

} // namespace

PtyRun::~PtyRun() { pty_reset(*this); }

// Puts run back to its starting values, so it can be started again and a second call does nothing
// harmful. SIGKILL ends even a stopped child, and the blocking wait leaves no zombie.
void pty_reset(PtyRun& run) {
    if (run.pid > 0 && !run.exited) {
        kill(run.pid, SIGKILL);
        waitpid(run.pid, nullptr, 0);
    }
    if (run.master >= 0) ::close(run.master);
    if (run.slave >= 0) ::close(run.slave);
    if (run.vt) vterm_free(run.vt);
    run.pid = -1;
    run.master = run.slave = -1;
    run.vt = nullptr;
    // The screen belongs to the emulator and was freed with it.
    run.vs = nullptr;
    run.altscreen = run.altscreen_seen = run.exited = run.stopped = false;
    run.status = -1;
    run.cursor_visible = true;
    run.bells = 0;
    run.bytes_written = 0;
    run.slave_path.clear();
    run.stty_before.clear();
}

// Asks stty about the slave by its path, so the answer describes the program's terminal and not
// the one the tests run in.
std::string pty_stty(PtyRun& run) {
    std::string command = "stty -a -F " + run.slave_path;
    std::FILE* out = ::popen(command.c_str(), "r");
    if (!out) return "(stty could not be run)";
    std::string text;
    for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
    ::pclose(out);
    return text;
}

void pty_start(PtyRun& run, const std::vector<std::string>& argv, const PtyOptions& options) {
    run.vt = vterm_new(options.rows, options.cols);
    vterm_set_utf8(run.vt, 1);
    vterm_output_set_callback(run.vt, on_output, &run);
    run.vs = vterm_obtain_screen(run.vt);
    // Without this libvterm has no second buffer and the program's switch to the alternate screen
    // would not take effect.
    vterm_screen_enable_altscreen(run.vs, 1);
    vterm_screen_set_callbacks(run.vs, &screen_callbacks, &run);
    vterm_screen_reset(run.vs, 1);

    // Passed to openpty so that the program finds the right size from its very first query.
    struct winsize ws {};
    ws.ws_row = static_cast<unsigned short>(options.rows);
    ws.ws_col = static_cast<unsigned short>(options.cols);
    int slave = -1;
    char slave_name[256] = {};
    if (openpty(&run.master, &slave, slave_name, nullptr, &ws) != 0) throw std::runtime_error("openpty failed");
    run.slave_path = slave_name;
    // Taken before the fork, while the program cannot yet have changed any setting.
    if (options.record_stty) run.stty_before = pty_stty(run);
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // As forkpty does: a session of its own with the terminal as its
        // controlling terminal on the three standard streams.
        ::close(run.master);
        setsid();
        // Works only for a session leader without a controlling terminal, hence after setsid.
        ioctl(slave, TIOCSCTTY, 0);
        for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(slave, fd);
        // If the slave already was one of the three standard descriptors, closing it would take
        // that stream away.
        if (slave > STDERR_FILENO) ::close(slave);
        if (options.file_size_limit >= 0) {
            // With the signal ignored, a write beyond the limit fails with EFBIG instead of
            // killing the program; an ignored signal stays ignored across execv. A limit of 0 is
            // valid, since only negative values mean none.
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit{static_cast<rlim_t>(options.file_size_limit), static_cast<rlim_t>(options.file_size_limit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (options.address_space_limit >= 0) {
            rlimit limit{static_cast<rlim_t>(options.address_space_limit),
                         static_cast<rlim_t>(options.address_space_limit)};
            setrlimit(RLIMIT_AS, &limit);
        }
        // Defaults come first, then removals, then options.env, so the later steps win: TERM=xterm
        // in env replaces this value.
        setenv("TERM", "xterm-256color", 1);
        unsetenv("NO_COLOR");
        for (const auto& name : options.unset) unsetenv(name.c_str());
        // putenv keeps the pointer, so each entry gets its own copy, which lasts until execv.
        for (const auto& entry : options.env) putenv(strdup(entry.c_str()));
        if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
        // Replaces standard input alone; the terminal remains on the two outputs and as the
        // controlling terminal.
        if (options.stdin_null) {
            int fd = open("/dev/null", O_RDONLY);
            dup2(fd, STDIN_FILENO);
        }
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        // Reached only when execv failed; 126 above stands for a directory that could not be
        // entered.
        _exit(127);
    }
    run.pid = pid;
    // Held open, the slave lets the terminal settings outlast the program, but the master then
    // reports no EIO at its end. Closed, the last user of the slave to go away ends the output.
    if (options.record_stty)
        run.slave = slave;
    else
        ::close(slave);
}

// One write without reading, meant for short input such as keys; a short count is not noticed.
// pty_send_all handles longer text.
void pty_send(PtyRun& run, const std::string& bytes) {
    if (run.master >= 0) (void)!::write(run.master, bytes.data(), bytes.size());
}

// Reads output between the writes, because a program blocked on a full output queue would stop
// taking input. True only if every byte was written in time.
bool pty_send_all(PtyRun& run, const std::string& bytes, int timeout_ms) {
    auto until = Clock::now() + std::chrono::milliseconds(timeout_ms);
    std::size_t sent = 0;
    while (sent < bytes.size() && run.master >= 0) {
        if (Clock::now() >= until) return false;
        struct pollfd pfd {
            run.master, POLLOUT | POLLIN, 0
        };
        // The short wait brings the loop back to its deadline check even when the terminal accepts
        // nothing.
        if (poll(&pfd, 1, 20) <= 0) continue;
        if (pfd.revents & POLLIN) read_output(run, 0);
        if (!(pfd.revents & POLLOUT)) continue;
        // Small pieces: a full terminal queue then holds up only one of them.
        std::size_t piece = std::min<std::size_t>(bytes.size() - sent, 64);
        ssize_t put = ::write(run.master, bytes.data() + sent, piece);
        // 150 bytes go as 64, 64 and 22 when each write is taken whole; a partial write just moves
        // the start of the next piece.
        if (put > 0) sent += static_cast<std::size_t>(put);
    }
    return sent == bytes.size();
}

// Closing the master hangs up the terminal, for which the kernel sends SIGHUP to the session
// leader. With -1 in place, later reads and sends do nothing.
void pty_hang_up(PtyRun& run) {
    ::close(run.master);
    run.master = -1;
}

void pty_resize(PtyRun& run, int rows, int cols) {
    // The emulator changes first: the ioctl makes the kernel send SIGWINCH, and the redraw that
    // follows must meet the new size.
    vterm_set_size(run.vt, rows, cols);
    struct winsize ws {};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ioctl(run.master, TIOCSWINSZ, &ws);
}

void pty_pump(PtyRun& run, int timeout_ms) {
    auto until = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (Clock::now() < until) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        // Slices of at most 20 ms let the end of the program be noticed well before a long timeout
        // is over.
        read_output(run, static_cast<int>(std::min<long>(left, 20)));
        poll_child(run);
        if (run.exited) break;
    }
}

// Looks at the screen before the deadline, so even a zero timeout tests once. Rows are joined by
// newlines, so a text wrapped over two rows is not found.
bool pty_wait_for_text(PtyRun& run, const std::string& text, int timeout_ms) {
    auto until = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        if (pty_screen_text(run).find(text) != std::string::npos) return true;
        if (Clock::now() >= until) return false;
        if (!read_output(run, 20)) {
            poll_child(run);
            // Output may have arrived between the last read and the exit, so the wait gives up
            // only after one more read brings nothing.
            if (run.exited && !read_output(run, 0)) return pty_screen_text(run).find(text) != std::string::npos;
        }
    }
}

// count is the total since the start, not the number of further rings.
bool pty_wait_for_bells(PtyRun& run, int count, int timeout_ms) {
    auto until = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (run.bells < count) {
        if (Clock::now() >= until || run.exited) return false;
        read_output(run, 20);
        poll_child(run);
    }
    return true;
}

bool pty_wait_exit(PtyRun& run, int timeout_ms) {
    auto until = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!run.exited) {
        if (Clock::now() >= until) return false;
        // After a hang-up read_output returns at once; polling no descriptors serves as a sleep
        // that keeps the loop from spinning.
        if (!read_output(run, 20) && run.master < 0) poll(nullptr, 0, 20);
        poll_child(run);
    }
    // The last output can still be queued after the exit; 50 ms without any ends the drain.
    while (read_output(run, 50)) {
    }
    return true;
}

// Fails early if the program ends instead of stopping.
bool pty_wait_stopped(PtyRun& run, int timeout_ms) {
    auto until = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!run.stopped) {
        if (Clock::now() >= until || run.exited) return false;
        read_output(run, 20);
        poll_child(run);
    }
    // Brings the screen up to what was written before the stop.
    while (read_output(run, 50)) {
    }
    return true;
}

VTermScreenCell pty_cell(PtyRun& run, int row, int col) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(run.vs, VTermPos{row, col}, &cell);
    return cell;
}

std::string pty_row_text(PtyRun& run, int row) {
    int rows = 0, cols = 0;
    vterm_get_size(run.vt, &rows, &cols);
    std::string text;
    for (int col = 0; col < cols; ++col) {
        VTermScreenCell cell = pty_cell(run, row, col);
        if (cell.width == 0) continue; // the right half of a wide character
        // Uses the first code point of the cell only, so combining marks are left out.
        append_utf8(text, static_cast<char32_t>(cell.chars[0] ? cell.chars[0] : ' '));
    }
    // In a blank row nothing is found, and npos + 1 wraps to 0, which erases it all. For "ab" and
    // two blanks the last hit is 1, so erasing starts at 2.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::string pty_screen_text(PtyRun& run) {
    int rows = 0, cols = 0;
    vterm_get_size(run.vt, &rows, &cols);
    std::string text;
    for (int row = 0; row < rows; ++row) text += pty_row_text(run, row) + "\n";
    return text;
}

// Drops blank rows only at the bottom; those in between stay, so an index is still the screen row.
std::vector<std::string> pty_lines(PtyRun& run) {
    int rows = 0, cols = 0;
    vterm_get_size(run.vt, &rows, &cols);
    std::vector<std::string> lines;
    for (int row = 0; row < rows; ++row) lines.push_back(pty_row_text(run, row));
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

std::string pty_last_line(PtyRun& run) {
    std::vector<std::string> lines = pty_lines(run);
    return lines.empty() ? std::string() : lines.back();
}

// Gives the palette index, -1 for the terminal's default colour or -2 for a direct RGB colour.
// pty_bg uses the same values.
int pty_fg(const VTermScreenCell& cell) {
    if (VTERM_COLOR_IS_DEFAULT_FG(&cell.fg)) return -1;
    return VTERM_COLOR_IS_INDEXED(&cell.fg) ? cell.fg.indexed.idx : -2;
}

int pty_bg(const VTermScreenCell& cell) {
    if (VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) return -1;
    return VTERM_COLOR_IS_INDEXED(&cell.bg) ? cell.bg.indexed.idx : -2;
}

void pty_cursor(PtyRun& run, int& row, int& col, bool& visible) {
    VTermPos pos{};
    // The position comes from libvterm's state layer; visibility is what on_settermprop last
    // recorded.
    vterm_state_get_cursorpos(vterm_obtain_state(run.vt), &pos);
    row = pos.row;
    col = pos.col;
    visible = run.cursor_visible;
}
