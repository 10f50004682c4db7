// A console that shows nothing and answers every question with N: the
// microbenchmarks time the program's own work, never a terminal.
#include "console/backend.hpp"

int backend_video_mode() { return 3; }
void backend_start() {}
void backend_present() {}
void backend_progress() {}
int backend_pending_end_signal() { return 0; }
bool backend_key_waiting() { return false; }
int backend_read_key() { return 'N'; }
void backend_tone(int, int) {}
void backend_write_stderr(std::string_view) {}
bool backend_shutdown() { return true; }
