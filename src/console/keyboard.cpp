// Keys over the backend. Every wait shows the screen first, so the
// user always answers what the model holds.
#include "console/keyboard.hpp"

#include "console/backend.hpp"

int get_key() {
    backend_present();
    return backend_read_key();
}

bool key_waiting() { return backend_key_waiting(); }

int key_choice(int key) {
    int ch = key & 0xFF;
    if (ch >= 'a' && ch <= 'z') ch -= 'a' - 'A';
    return ch;
}
