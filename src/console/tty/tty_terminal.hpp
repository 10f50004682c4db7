// The terminal backend's own state, shared by its renderer, its key reader
// and its signal handling. Nothing outside src/console/tty sees it.
#pragma once

#include "console/screen.hpp"

#include <array>
#include <chrono>
#include <string>

using TtyClock = std::chrono::steady_clock;

struct TtyState {
    bool started = false;                   // backend_start has run
    bool active = false;                    // full-screen mode is on (alternate screen, raw keys)
    bool too_small = false;                 // the terminal is below 80 x 25: only the request to enlarge it
                                            // shows, and keys typed meanwhile are dropped unseen
    int colours = 0;                        // 0 (monochrome), 8 or 16, as the cells are drawn
    std::array<Cell, screen_cells> shown{}; // what the terminal shows of the model
    bool shown_valid = false;               // false: every cell is drawn again
    bool screen_seen = false;               // shown holds a whole screen that the terminal showed
    std::string input;                      // bytes read from the terminal, not yet a whole key
    std::string held_stderr;                // error-stream text kept until the terminal is restored
    bool stderr_used = false;               // the run wrote to the error stream: no closing screen dump
    std::string unusable_reason;            // why the terminal cannot be used, when it is the terminal's fault
    TtyClock::time_point last_present{};
};

extern TtyState tty;

// Standard input and output are both terminals.
bool tty_is_terminal();
// True when the terminal has been closed under the program (a hang-up).
bool tty_hung_up();
// The terminal's size from the kernel; false when it does not say.
bool tty_size(int& rows, int& cols);

// 7 when NO_COLOR is set and not empty or the terminal has no colours, else 3.
int tty_detect_video_mode();
// Why the terminal's type cannot show the screens (a line for the error
// stream), or "" when it can: it must be known and able to place the cursor.
std::string tty_drawing_refusal();

// Takes the bytes the terminal has already sent into input, without waiting.
void tty_take_waiting_input();

// Renderer.
void tty_enter_full_screen();
void tty_leave_full_screen();
// Blanks the terminal, so that what is printed after full-screen mode is all
// that stays, whether or not the terminal has an alternate screen.
void tty_blank_terminal();
void tty_present();
void tty_ring_bell();
// Takes the terminal's new size and redraws everything.
void tty_handle_resize();

// Signals. The handlers only set flags; tty_notice_signals acts on them from
// the program's own flow: an end signal ends the run (it throws ProgramEnd),
// Ctrl-Z suspends, a resize or a continue redraws.
void tty_install_signal_handlers();
void tty_notice_signals();
// Waits until the fd is readable (fd < 0: only a signal or the timeout ends
// the wait) or timeout_ms passes (< 0: no timeout). A signal that arrives
// just before the wait still ends it. True when the fd is readable.
bool tty_wait(int fd, int timeout_ms);
// Suspends the program with the terminal restored, and redraws on return.
void tty_suspend();
