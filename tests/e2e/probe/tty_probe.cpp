// A test program on the real terminal backend: it draws every character byte
// and a run of attributes, then shows the code of each key it reads, so an
// end-to-end test can check glyphs, colours and key decoding in a terminal.
// q ends it; whatever ends it, the terminal is restored as lextron does.
#include "base/stops.hpp"
#include "console/backend.hpp"
#include "console/keyboard.hpp"
#include "console/screen.hpp"
#include "console/speaker.hpp"

#include <cstdio>
#include <string>

// Rows 0 to 15: byte row * 16 + i at column i * 2, attribute 7.
// Row 17: attribute 0 to 79 at column 0 to 79; row 18: 80 to 127 and, from
// column 48, 128 to 159 (blinking); each cell shows 'A'.
static void draw_probe_screen() {
    clear_screen();
    for (int b = 0; b < 256; ++b) {
        set_cursor(b / 16, (b % 16) * 2);
        put_char_attr(static_cast<std::uint8_t>(b), 7);
    }
    for (int a = 0; a < 160; ++a) {
        set_cursor(17 + a / 80, a % 80);
        put_char_attr('A', static_cast<std::uint8_t>(a));
    }
    print_at(20, 0, attr_bright, "Keys:");
    set_cursor(22, 5);
}

static std::string hex4(int code) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", code & 0xFFFF);
    return text;
}

static int probe() {
    detect_display();
    backend_start();
    set_colour_scheme();
    draw_probe_screen();
    std::string keys;
    for (;;) {
        int key = get_key();
        if (key == 'q') return status_ok;
        if (key == 'b') tone(220, 25);
        keys += hex4(key) + " ";
        if (keys.size() > 75) keys.erase(0, 5);
        print_at(21, 0, attr_normal, std::string(80, ' '));
        print_at(21, 0, attr_normal, keys);
        print_at(23, 0, attr_normal, "last " + hex4(key));
    }
}

int main() {
    int status = 0;
    try {
        status = probe();
    } catch (const ProgramEnd& end) {
        if (end.ending == Ending::no_terminal) backend_write_stderr(end.detail);
        status = end.status;
    }
    backend_shutdown();
    return status;
}
