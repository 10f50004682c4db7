// The console that tests run the program on: keys come from a script, the
// screen is read back from the model, and tones are recorded instead of
// sounded.
#pragma once

#include "console/screen.hpp"

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

// The program asked for a key after the script had run out.
struct ScriptExhausted : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ToneRecord {
    int frequency;
    int ms;
    int keys_read;      // keys the program had read before it
    ScreenModel screen; // what the screen showed while it sounded
};

struct ScriptKey {
    int code;
    bool typed_ahead;                // already waiting while the program works: key_waiting sees it
    std::function<void()> meanwhile; // done just before the key is delivered, as if by another program
};

struct ScriptConsole {
    std::vector<ScriptKey> keys; // in order; next is the next to deliver
    std::size_t next = 0;
    int video_mode = 3;
    std::vector<ToneRecord> tones;
    std::string stderr_text;        // what reached the real standard error
    int presents = 0;               // times the screen would have been shown
    bool shut_down = false;         // the backend was told the run is over
    bool closing_text_lost = false; // standard output is full: the last screen's text cannot be left there
    int end_signal = 0;             // an end signal that has arrived and waits to be noticed
    // Called at every key wait before the key is handed over, while the
    // screen is what the user would answer; the number is the keys read so far.
    std::function<void(int keys_read)> at_key_wait;
};

extern ScriptConsole script;

// Forgets keys, tones, the key-wait hook and the end of the last run.
void script_reset();
// Keys delivered one per wait, in order.
void script_keys(std::initializer_list<int> codes);
// Each byte of the text is one key.
void script_text(const std::string& text);
// A key already waiting when the program next polls for one.
void script_typed_ahead(int code);
// A key delivered after something else has happened meanwhile (another
// program changing a file while the program waits for the key).
void script_key_after(int code, std::function<void()> meanwhile);
int script_keys_left();
