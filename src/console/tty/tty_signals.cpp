// Handlers set flags and nothing else; the waits unblock the signals only
// inside ppoll, so a signal can never slip in between the check of the flags
// and the start of a wait.
#include "base/stops.hpp"
#include "console/backend.hpp"
#include "console/tty/tty_terminal.hpp"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <time.h>

static volatile sig_atomic_t end_signal = 0;
static volatile sig_atomic_t suspend_requested = 0;
static volatile sig_atomic_t resized = 0;
static volatile sig_atomic_t continued = 0;

static void on_end_signal(int sig) {
    if (!end_signal) end_signal = sig;
}
static void on_suspend(int) { suspend_requested = 1; }
static void on_resize(int) { resized = 1; }
static void on_continue(int) { continued = 1; }

static sigset_t watched_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGINT, SIGHUP, SIGTERM, SIGTSTP, SIGWINCH, SIGCONT}) sigaddset(&set, sig);
    return set;
}

static void set_handler(int sig, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Writes to the terminal restart; ppoll is never restarted and so wakes.
    action.sa_flags = SA_RESTART;
    sigaction(sig, &action, nullptr);
}

void tty_install_signal_handlers() {
    for (int sig : {SIGINT, SIGHUP, SIGTERM}) set_handler(sig, on_end_signal);
    set_handler(SIGTSTP, on_suspend);
    set_handler(SIGWINCH, on_resize);
    set_handler(SIGCONT, on_continue);
}

void tty_notice_signals() {
    if (int sig = end_signal) stop_on_signal(sig);
    if (suspend_requested) {
        suspend_requested = 0;
        tty_suspend();
    }
    if (resized || continued) {
        resized = 0;
        continued = 0;
        tty_handle_resize();
    }
}

int backend_pending_end_signal() { return end_signal; }

static bool signal_pending() { return end_signal || suspend_requested || resized || continued; }

bool tty_wait(int fd, int timeout_ms) {
    sigset_t watched = watched_signals(), old;
    sigprocmask(SIG_BLOCK, &watched, &old);
    if (signal_pending()) {
        sigprocmask(SIG_SETMASK, &old, nullptr);
        return false;
    }
    struct pollfd pfd {
        fd, POLLIN, 0
    };
    struct timespec ts {
        timeout_ms / 1000, (timeout_ms % 1000) * 1000000L
    };
    int got = ppoll(fd >= 0 ? &pfd : nullptr, fd >= 0 ? 1 : 0, timeout_ms >= 0 ? &ts : nullptr, &old);
    sigprocmask(SIG_SETMASK, &old, nullptr);
    return got > 0 && (pfd.revents & (POLLIN | POLLHUP | POLLERR));
}

void tty_suspend() {
    bool was_active = tty.active;
    if (was_active) tty_leave_full_screen();
    raise(SIGSTOP);
    // Here again after fg.
    continued = 0;
    if (was_active) {
        tty_enter_full_screen();
        tty_handle_resize();
    }
}
