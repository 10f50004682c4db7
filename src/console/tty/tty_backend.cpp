// The terminal backend: the seam of console/backend.hpp over a real terminal.
// The screen reaches the terminal whenever the program waits for a key,
// sounds a tone or ends, and during long passes every 0.1 s. Full-screen mode
// starts the first time the screen must be shown, so a short run that needs
// no key never leaves the normal screen, and a run without a terminal still
// works until it needs a key.
#include "base/stops.hpp"
#include "base/visible_text.hpp"
#include "console/backend.hpp"
#include "console/key_decode.hpp"
#include "console/keyboard.hpp"
#include "console/screen.hpp"
#include "console/tty/tty_terminal.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

TtyState tty;

// A lone ESC is the Esc key once nothing has followed it for this long.
static constexpr int esc_wait_ms = 25;
// A long pass shows what it drew at least this often.
static constexpr auto progress_interval = std::chrono::milliseconds(100);
static constexpr auto key_poll_interval = std::chrono::milliseconds(1);

int backend_video_mode() {
    static const int mode = tty_detect_video_mode();
    return mode;
}

[[noreturn]] static void refuse(const char* message) { stop_without_terminal(message); }

[[noreturn]] static void need_terminal() {
    // A terminal closed under the program is a hang-up, whether its SIGHUP
    // or the failing terminal is noticed first.
    tty_notice_signals();
    if (tty_hung_up()) stop_on_signal(SIGHUP);
    if (!tty.unusable_reason.empty()) refuse(tty.unusable_reason.c_str());
    refuse("lextron: this program needs a terminal\n");
}

void backend_start() {
    tty.started = true;
    tty.last_present = TtyClock::now();
    tty_install_signal_handlers();
    int rows, cols;
    if (tty_is_terminal() && tty_size(rows, cols) && (rows < screen_rows || cols < screen_cols))
        refuse("lextron: the terminal must be at least 80 columns by 25 rows\n");
}

void backend_present() { tty_present(); }

void backend_progress() {
    tty_notice_signals();
    if (tty.started && tty_is_terminal() && TtyClock::now() - tty.last_present >= progress_interval) tty_present();
}

// Reads what the terminal has sent; a terminal that has gone away ends the
// run as a hangup does.
static bool read_terminal() {
    char bytes[256];
    ssize_t got = ::read(STDIN_FILENO, bytes, sizeof bytes);
    if (got > 0) {
        tty.input.append(bytes, static_cast<std::size_t>(got));
        return true;
    }
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return false;
    stop_on_signal(SIGHUP);
}

void tty_take_waiting_input() {
    while (tty_wait(STDIN_FILENO, 0))
        if (!read_terminal()) break;
}

// The key at the front of the input, once it is whole; dropped sequences are
// discarded on the way. idle: nothing more came during the ESC wait.
static bool take_key(bool idle, int& code) {
    while (!tty.input.empty()) {
        KeyDecode got = decode_key(tty.input, idle);
        if (got.kind == KeyDecodeKind::incomplete) return false;
        if (got.kind == KeyDecodeKind::key) code = got.code;
        tty.input.erase(0, got.length);
        if (got.kind == KeyDecodeKind::key) return true;
    }
    return false;
}

bool backend_key_waiting() {
    tty_notice_signals();
    // A key typed while the screen cannot be seen is no answer to it.
    if (!tty.active || tty.too_small) return false;
    // Long searches ask after every word; the terminal is asked at most once
    // a millisecond, which no typist notices.
    static TtyClock::time_point last_asked{};
    auto now = TtyClock::now();
    if (tty.input.empty() && now - last_asked < key_poll_interval) return false;
    last_asked = now;
    tty_take_waiting_input();
    // Drop what is no key, so that only a real key counts.
    while (!tty.input.empty()) {
        KeyDecode got = decode_key(tty.input, false);
        if (got.kind != KeyDecodeKind::drop) return true;
        tty.input.erase(0, got.length);
    }
    return false;
}

int backend_read_key() {
    if (!tty_is_terminal()) need_terminal();
    if (!tty.active) tty_present();
    if (!tty.active) need_terminal();
    bool idle = false;
    for (;;) {
        tty_notice_signals();
        if (tty.too_small) {
            // Keys typed now are dropped once the screen can be seen again.
            tty_wait(-1, -1);
            continue;
        }
        int code = 0;
        if (take_key(idle, code)) {
            idle = false;
            // Without the terminal's own signal keys these arrive as bytes.
            if (code == 3) stop_on_signal(SIGINT);
            if (code == 26) {
                tty_suspend();
                continue;
            }
            return code;
        }
        bool partial = !tty.input.empty();
        if (tty_wait(STDIN_FILENO, partial ? esc_wait_ms : -1))
            read_terminal();
        else if (partial)
            idle = true;
    }
}

// Blocks for the given milliseconds on a monotonic clock; signals are still noticed.
static void sleep_ms(int ms) {
    auto until = TtyClock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        tty_notice_signals();
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - TtyClock::now()).count();
        if (left <= 0) return;
        tty_wait(-1, static_cast<int>(left));
    }
}

void backend_tone(int, int ms) {
    if (!tty_is_terminal()) need_terminal();
    tty_ring_bell();
    sleep_ms(ms);
}

void backend_write_stderr(std::string_view text) {
    tty.stderr_used = true;
    std::string shown = visible_text(text);
    // On the alternate screen the lines would vanish with it; they go out
    // once the terminal is restored.
    if (tty.active) {
        tty.held_stderr += shown;
        return;
    }
    std::fwrite(shown.data(), 1, shown.size(), stderr);
}

// The alternate screen takes the last screen with it; so the last screen
// the user saw is printed as plain lines, then the closing screen, or the
// error stream's lines when the run ended with those.
bool backend_shutdown() {
    tty_blank_terminal();
    tty_leave_full_screen();
    const ScreenCells* last_shown = tty.screen_seen ? &tty.shown : nullptr;
    std::string text = tty.stderr_used ? (last_shown ? cells_as_lines(*last_shown) : std::string())
                                       : closing_text(last_shown, screen.cells);
    errno = 0;
    bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0 &&
                   !std::ferror(stdout);
    int error = errno;
    if (!tty.held_stderr.empty()) {
        std::fwrite(tty.held_stderr.data(), 1, tty.held_stderr.size(), stderr);
        tty.held_stderr.clear();
    }
    errno = error;
    return written;
}
