// The seam between the screen model and whatever shows it. The program links
// exactly one backend: the terminal one (src/console/tty) or the scripted one
// that the tests use (tests/support). Everything above calls only these.
#pragma once

#include <string_view>

// 3 when the display has colours (and NO_COLOR is unset or empty), else 7.
int backend_video_mode();

// Called once the command line has been accepted, before the first screen
// is drawn: the terminal backend refuses a terminal smaller than 80 x 25 here
// and takes over the end signals (Ctrl-C, SIGHUP, SIGTERM) and Ctrl-Z.
void backend_start();

// Brings the display up to date with the screen model. The terminal backend
// enters full-screen mode the first time this is needed.
void backend_present();

// Called often during long passes: shows the model when it has waited
// about 0.1 s, and is where a pending end signal is noticed.
void backend_progress();

// The end signal (SIGINT, SIGHUP, SIGTERM) that has arrived and not yet
// ended the run, or 0.
int backend_pending_end_signal();

// True when a key is waiting; the key stays for backend_read_key.
bool backend_key_waiting();

// Blocks until a key arrives and returns its code.
int backend_read_key();

// Rings the bell once and blocks for the given milliseconds. The frequency
// is passed on for a backend that can sound it.
void backend_tone(int frequency, int ms);

// Text that the program writes to its standard error stream, as plain lines.
void backend_write_stderr(std::string_view text);

// Restores the terminal at the end of a run and leaves the last screen's text
// on standard output; false (errno says why) when standard output did not
// take it.
bool backend_shutdown();
