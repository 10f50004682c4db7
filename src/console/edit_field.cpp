// Typing always overwrites: Ins only opens one blank cell at the cursor. A
// typed character keeps the attribute its cell already has, so only the
// initial text and the whole-field redraws of Ins and Del are in attribute 15.
#include "console/edit_field.hpp"

#include "console/keyboard.hpp"
#include "console/screen.hpp"

#include <algorithm>
#include <cstring>

EditedField edit_field(int width, const char* initial_text, bool stay_when_full, FieldKeys keys) {
    int row = 0, col = 0;
    get_cursor(row, col);
    std::string field(static_cast<std::size_t>(width), ' ');
    if (initial_text) {
        std::size_t n = std::min(std::strlen(initial_text), field.size());
        field.replace(0, n, initial_text, n);
        print_at(row, col, role_attr(Role::field), std::string_view(initial_text, n));
        set_cursor(row, col);
    }
    int pos = 0;
    auto redraw = [&] {
        print_at(row, col, role_attr(Role::field), field);
        set_cursor(row, col + pos);
    };
    for (;;) {
        int key = get_key();
        if (key == key_enter) return {field, FieldEnd::enter};
        if (key == key_esc) return {field, FieldEnd::esc};
        if (key == key_backspace) {
            if (pos == 0) continue;
            // On a full field the cursor rests on the last cell: the first
            // Backspace erases that character in place.
            if (pos < width - 1 || field[width - 1] == ' ') --pos;
            field[pos] = ' ';
            set_cursor(row, col + pos);
            put_char(' ');
        } else if (key == key_left) {
            if (pos > 0) set_cursor(row, col + --pos);
        } else if (key == key_right) {
            if (pos < width - 1) set_cursor(row, col + ++pos);
        } else if (key == key_ins) {
            field.erase(field.size() - 1, 1);
            field.insert(static_cast<std::size_t>(pos), 1, ' ');
            redraw();
        } else if (key == key_del) {
            field.erase(static_cast<std::size_t>(pos), 1);
            field += ' ';
            redraw();
        } else if ((key >= 32 && key <= 126) || (keys == FieldKeys::pc && key >= 128 && key <= 255)) {
            field[pos] = static_cast<char>(key);
            put_char(static_cast<std::uint8_t>(key));
            if (++pos == width) {
                if (!stay_when_full) return {field, FieldEnd::full};
                pos = width - 1;
            }
            set_cursor(row, col + pos);
        }
    }
}
