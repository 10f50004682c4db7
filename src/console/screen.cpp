// The screen model's operations. Attributes passed to print_at and
// clear_window go through attr_map; put_char_attr writes its attribute as is.
#include "console/screen.hpp"

#include "console/backend.hpp"
#include "console/cp437.hpp"
#include "console/text_cells.hpp"

#include <algorithm>

ScreenModel screen;
DisplayState display;
int attr_normal = 2;
int attr_bright = 14;
int attr_inverse = 32;

int get_video_mode() { return backend_video_mode(); }

// The index is an attribute without its blink bit, which translate_attr puts back. In monochrome 2
// becomes 0x07, 14 becomes 0x0F and 32 becomes 0x70. Cells already drawn keep the attribute they
// were written with.
void build_attr_map(bool monochrome) {
    for (int i = 0; i < 128; ++i) {
        if (!monochrome) {
            display.attr_map[i] = static_cast<std::uint8_t>(i);
            continue;
        }
        int background = i >> 4;
        int foreground = i & 15;
        std::uint8_t mapped;
        if (background == 0)
            mapped = foreground == 0 ? 0x00 : foreground < 8 ? 0x07 : 0x0F;
        else
            mapped = (foreground >= 1 && foreground <= 7) ? 0x78 : 0x70;
        display.attr_map[i] = mapped;
    }
}

void detect_display() {
    int mode = get_video_mode();
    build_attr_map(mode == 7 || mode == 0 || mode == 2);
}

void set_colour_scheme() {
    if (get_video_mode() == 3) {
        attr_normal = 2;
        attr_bright = 14;
        attr_inverse = 32;
    } else {
        // These three map to themselves in the monochrome table, so print_at stores them
        // unchanged.
        attr_normal = 7;
        attr_bright = 15;
        attr_inverse = 112;
    }
}

// The table covers 0 to 127 only, so the blink bit is taken off for the lookup and added again: on
// a monochrome map 140 looks up 12, gets 0x0F and returns 0x8F.
int translate_attr(int attr) {
    attr &= 0xFF;
    if (attr < 128) return display.attr_map[attr];
    return display.attr_map[attr - 128] + 128;
}

// Cells are addressed by one running index, so text that passes the right edge continues on the
// next row. At most one row's length is written, and the cursor does not move.
void print_at(int row, int col, int attr, std::string_view text) {
    std::size_t n = std::min<std::size_t>(text.size(), screen_cols);
    auto translated = static_cast<std::uint8_t>(translate_attr(attr));
    long index = static_cast<long>(row) * screen_cols + col;
    for (std::size_t i = 0; i < n; ++i, ++index) {
        // The index still advances over a skipped cell, so text starting before the first cell
        // shows its later characters in their proper places.
        if (index < 0 || index >= screen_cells) continue;
        screen.cells[index] = Cell{static_cast<std::uint8_t>(text[i]), translated};
    }
}

int role_attr(Role role) {
    switch (role) {
    case Role::normal: return attr_normal;
    case Role::bright: return attr_bright;
    case Role::inverse: return attr_inverse;
    case Role::plain: return 7;
    case Role::field: return 15;
    case Role::bright_blink: return attr_bright + 128;
    case Role::alarm: return 12;
    case Role::alarm_blink: return 140;
    }
    return attr_normal;
}

void draw_lines(std::span<const ScreenLine> lines) {
    for (const ScreenLine& line : lines) print_at(line.row, line.col, role_attr(line.role), line.text);
}

void draw_screen(std::span<const ScreenLine> lines) {
    clear_screen();
    draw_lines(lines);
}

void clear_window(int top, int left, int bottom, int right, int attr) {
    // The blink bit is masked off, so a cleared window never blinks.
    auto translated = static_cast<std::uint8_t>(translate_attr(attr & 0x7F));
    // Clamping keeps the index inside the cells; a rectangle whose edges end up crossed clears
    // nothing.
    top = std::max(top, 0);
    left = std::max(left, 0);
    bottom = std::min(bottom, screen_rows - 1);
    right = std::min(right, screen_cols - 1);
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) screen.cells[r * screen_cols + c] = Cell{' ', translated};
}

void clear_screen() {
    clear_window(0, 0, screen_rows - 1, screen_cols - 1, 7);
    set_cursor(0, 0);
}

void set_cursor(int row, int col) {
    screen.cursor_row = row;
    screen.cursor_col = col;
}

// The row lies below a 25-row screen, where cursor_cell finds no cell: until the cursor is set
// again, put_char writes nothing and read_char_attr reports a blank in attribute 7.
void park_cursor() { set_cursor(26, 0); }

void get_cursor(int& row, int& col) {
    row = screen.cursor_row;
    col = screen.cursor_col;
}

static Cell* cursor_cell() {
    if (screen.cursor_row < 0 || screen.cursor_row >= screen_rows || screen.cursor_col < 0 ||
        screen.cursor_col >= screen_cols)
        return nullptr;
    return &screen.cells[screen.cursor_row * screen_cols + screen.cursor_col];
}

void read_char_attr(std::uint8_t& ch, std::uint8_t& attr) {
    const Cell* cell = cursor_cell();
    ch = cell ? cell->ch : ' ';
    attr = cell ? cell->attr : 7;
}

void put_char(std::uint8_t ch) {
    if (Cell* cell = cursor_cell()) cell->ch = ch;
}

void put_char_attr(std::uint8_t ch, std::uint8_t attr) {
    if (Cell* cell = cursor_cell()) *cell = Cell{ch, attr};
}

// Characters take over the attributes of the cells they land on. Nothing scrolls: below the last
// row the cursor keeps moving but the characters are dropped.
static void teletype(std::string_view text) {
    for (char c : text) {
        if (c == '\n') {
            screen.cursor_row += 1;
            screen.cursor_col = 0;
            continue;
        }
        put_char(static_cast<std::uint8_t>(c));
        if (++screen.cursor_col >= screen_cols) {
            screen.cursor_col = 0;
            screen.cursor_row += 1;
        }
    }
}

void console_out(std::string_view text) { teletype(text); }

// The error stream's text is UTF-8 (the names in it are the files' own): the
// screen shows its characters, the real error stream gets it as it is.
void console_err(std::string_view text) {
    teletype(text_cells(text));
    backend_write_stderr(text);
}

std::string screen_row_text(int row) {
    std::string line;
    for (int c = 0; c < screen_cols; ++c) line += static_cast<char>(screen.cells[row * screen_cols + c].ch);
    // On a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole line is
    // erased.
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

// Blank rows at the bottom are left out, those between text stay as empty lines, and a blank
// screen gives an empty string.
std::string screen_text() {
    int last = screen_rows - 1;
    while (last >= 0 && screen_row_text(last).empty()) --last;
    std::string text;
    for (int r = 0; r <= last; ++r) text += screen_row_text(r) + "\n";
    return text;
}

static std::string row_glyphs(const ScreenCells& cells, int row) {
    std::string line;
    for (int c = 0; c < screen_cols; ++c) line += static_cast<char>(cells[row * screen_cols + c].ch);
    // A blank cell may hold 0 or 32; both are blanks on the terminal.
    std::replace(line.begin(), line.end(), '\0', ' ');
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

std::string cells_as_lines(const ScreenCells& cells) {
    int last = screen_rows - 1;
    while (last >= 0 && row_glyphs(cells, last).empty()) --last;
    std::string text;
    // Conversion comes after trimming and row by row, so a cell holding byte 10 turns into a glyph
    // and only the added newline ends a line.
    for (int r = 0; r <= last; ++r) text += cp437_to_utf8(row_glyphs(cells, r)) + "\n";
    return text;
}

// Every row that the last screen showed stands unchanged on the closing one.
static bool drawn_over(const ScreenCells& last_shown, const ScreenCells& closing) {
    for (int r = 0; r < screen_rows; ++r) {
        std::string shown = row_glyphs(last_shown, r);
        // Only characters are compared, so a row redrawn in other colours counts as unchanged;
        // rows blank on the last screen may hold anything on the closing one.
        if (!shown.empty() && shown != row_glyphs(closing, r)) return false;
    }
    return true;
}

std::string closing_text(const ScreenCells* last_shown, const ScreenCells& closing) {
    std::string text = cells_as_lines(closing);
    // When the closing screen still contains the last one's text, printing both would repeat it.
    // Otherwise the last screen goes first, so its text is not lost.
    if (!last_shown || drawn_over(*last_shown, closing)) return text;
    return cells_as_lines(*last_shown) + text;
}
