/*
 * Plays the console for the program from one shared script: tests queue keys, and the backend
 * calls consume them in order and record tones, presents and error text in the same object.
 * Running out of keys throws with the screen's text instead of waiting, and script_reset before a
 * run drops what the last one left.
 */
#include "support/console_script.hpp"

#include <cerrno>

#include "console/backend.hpp"
#include "console/screen.hpp"

ScriptConsole script;

void script_reset() { script = ScriptConsole{}; }

void script_keys(std::initializer_list<int> codes) {
    for (int code : codes) script.keys.push_back({code, false, {}});
}

void script_text(const std::string& text) {
    // Going through unsigned char keeps bytes above 127 positive: 0xE9 becomes key 233.
    for (unsigned char c : text) script.keys.push_back({c, false, {}});
}

void script_typed_ahead(int code) { script.keys.push_back({code, true, {}}); }

void script_key_after(int code, std::function<void()> meanwhile) {
    script.keys.push_back({code, false, std::move(meanwhile)});
}

int script_keys_left() { return static_cast<int>(script.keys.size() - script.next); }

int backend_video_mode() { return script.video_mode; }

void backend_start() {}

void backend_present() { script.presents += 1; }

void backend_progress() {}

int backend_pending_end_signal() { return script.end_signal; }

// Looks at the next key only, so a typed-ahead key behind an ordinary one stays unseen until that
// one is read.
bool backend_key_waiting() { return script.next < script.keys.size() && script.keys[script.next].typed_ahead; }

int backend_read_key() {
    // Runs before the check for an exhausted script, so the hook also sees the wait that throws.
    if (script.at_key_wait) script.at_key_wait(static_cast<int>(script.next));
    if (script.next >= script.keys.size())
        throw ScriptExhausted("the program waited for a key after the script ran out; the screen was:\n" +
                              screen_text());
    ScriptKey& key = script.keys[script.next++];
    if (key.meanwhile) key.meanwhile();
    return key.code;
}

void backend_tone(int frequency, int ms) {
    script.tones.push_back({frequency, ms, static_cast<int>(script.next), screen});
}

void backend_write_stderr(std::string_view text) { script.stderr_text += text; }

bool backend_shutdown() {
    script.shut_down = true;
    errno = script.closing_text_lost ? ENOSPC : 0;
    return !script.closing_text_lost;
}
