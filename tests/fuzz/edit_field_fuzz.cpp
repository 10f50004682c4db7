// libFuzzer target: the edit field under arbitrary keys.
//
// Input: byte 0 the width, byte 1 the column, byte 2 the row, byte 3 the
// length of the initial text (or none) and whether the field stays open
// when full; then the initial text; then one key per byte, from a table of
// the editing keys, the typed characters and keys the field ignores. The
// field is ended with Enter or ESC when the keys run out.
//
// Whatever the keys: the field's text always has exactly its width; the
// cursor never leaves the field while it waits for a key; nothing outside the
// field's cells changes on the screen; at the end the cells show the text
// exactly; and it ends only as its keys say.
#include "console/backend.hpp"
#include "console/edit_field.hpp"
#include "console/keyboard.hpp"
#include "console/screen.hpp"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const std::uint8_t* keys = nullptr;
std::size_t keys_left = 0;
int final_key = key_enter;
int last_key = 0;
int field_row = 0, field_col = 0, field_width = 1;
ScreenModel before;

constexpr int special_keys[] = {key_backspace, key_left, key_right, key_ins,  key_del,  key_home,
                                key_end,       key_up,   key_down,  key_pgup, key_pgdn, key_f1,
                                key_f10,       key_tab,  0x2D00,    1,        127,      255};

int key_of(std::uint8_t b) {
    // Most bytes are typed as themselves; the top of the range stands for the
    // keys that are no characters. Enter and ESC end the field.
    if (b >= 0xE0) return special_keys[(b - 0xE0) % std::size(special_keys)];
    if (b == 0xDF) return key_enter;
    if (b == 0xDE) return key_esc;
    return b;
}

void check_outside_unchanged() {
    // Cells are two bytes each, without padding.
    static_assert(sizeof(Cell) == 2);
    auto first = static_cast<std::size_t>(field_row * screen_cols + field_col);
    auto last = first + static_cast<std::size_t>(field_width);
    if (std::memcmp(screen.cells.data(), before.cells.data(), first * sizeof(Cell)) != 0) std::abort();
    if (std::memcmp(screen.cells.data() + last, before.cells.data() + last, (screen_cells - last) * sizeof(Cell)) != 0)
        std::abort();
}

} // namespace

int backend_video_mode() { return 3; }
void backend_start() {}
void backend_present() {}
void backend_progress() {}
int backend_pending_end_signal() { return 0; }
bool backend_key_waiting() { return keys_left > 0; }
void backend_tone(int, int) {}
void backend_write_stderr(std::string_view) {}
bool backend_shutdown() { return true; }

int backend_read_key() {
    if (screen.cursor_row != field_row || screen.cursor_col < field_col || screen.cursor_col >= field_col + field_width)
        std::abort();
    check_outside_unchanged();
    if (last_key == key_enter || last_key == key_esc) std::abort(); // the field went on after its end
    if (keys_left > 0) {
        --keys_left;
        return last_key = key_of(*keys++);
    }
    return last_key = final_key;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    field_width = 1 + data[0] % screen_cols;
    field_col = data[1] % (screen_cols - field_width + 1);
    field_row = data[2] % screen_rows;
    bool has_initial = data[3] & 1;
    bool stay_when_full = data[3] & 2;
    final_key = data[3] & 4 ? key_esc : key_enter;
    std::size_t initial_length = std::min<std::size_t>((data[3] >> 3) * 3, size - 4);
    std::string initial(reinterpret_cast<const char*>(data + 4), initial_length);
    // The initial text is a C string.
    initial = initial.substr(0, initial.find('\0'));
    keys = data + 4 + initial_length;
    keys_left = size - 4 - initial_length;
    last_key = 0;

    // Whatever the rest of the screen holds; the field's own cells blank, as
    // every caller leaves them.
    screen = ScreenModel{};
    detect_display();
    set_colour_scheme();
    for (int i = 0; i < screen_cells; ++i)
        screen.cells[i] = Cell{static_cast<std::uint8_t>('a' + i % 26), static_cast<std::uint8_t>(i % 256)};
    for (int c = field_col; c < field_col + field_width; ++c) screen.cells[field_row * screen_cols + c] = Cell{' ', 15};
    set_cursor(field_row, field_col);
    before = screen;

    EditedField got = edit_field(field_width, has_initial ? initial.c_str() : nullptr, stay_when_full);

    if (got.text.size() != static_cast<std::size_t>(field_width)) std::abort();
    check_outside_unchanged();
    for (int c = 0; c < field_width; ++c)
        if (screen.cells[field_row * screen_cols + field_col + c].ch != static_cast<std::uint8_t>(got.text[c]))
            std::abort();
    // It ended on the key that says so.
    switch (got.end) {
    case FieldEnd::enter:
        if (last_key != key_enter) std::abort();
        break;
    case FieldEnd::esc:
        if (last_key != key_esc) std::abort();
        break;
    case FieldEnd::full:
        if (stay_when_full || last_key < 32 || last_key > 126) std::abort();
        break;
    }
    return 0;
}
