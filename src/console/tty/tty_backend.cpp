// The terminal backend, in its first form: it shows nothing while the program
// runs and ends any run that needs a key. The last screen's text is left on
// standard output at the end.
#include "console/backend.hpp"
#include "console/screen.hpp"
#include "run/stops.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

static bool stderr_used = false;

int backend_video_mode() {
    const char* no_colour = std::getenv("NO_COLOR");
    return (no_colour && *no_colour) ? 7 : 3;
}

void backend_present() {}
void backend_progress() {}

[[noreturn]] static void need_terminal() {
    std::fputs("lextron: this program needs a terminal\n", stderr);
    stderr_used = true;
    abort_program(status_fatal);
}

bool backend_key_waiting() { return false; }
int backend_read_key() { need_terminal(); }
void backend_tone(int, int) { need_terminal(); }

void backend_sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void backend_write_stderr(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    stderr_used = true;
}

void backend_shutdown() {
    if (!stderr_used) std::fputs(screen_text().c_str(), stdout);
    std::fflush(stdout);
}
