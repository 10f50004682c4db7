// The 25 x 80 text screen that every part of LEXTRON draws into. Nothing here
// touches a terminal: the backend shows this model when the program waits,
// sounds a tone or ends, so whole screens can be read back cell by cell.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

constexpr int screen_rows = 25;
constexpr int screen_cols = 80;
constexpr int screen_cells = screen_rows * screen_cols;

// One character cell: a code page 437 byte and a CGA attribute byte
// (bits 0-3 foreground, 4-6 background, 7 blink).
struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 7;
};

struct ScreenModel {
    std::array<Cell, screen_cells> cells; // in reading order: index = row * 80 + column
    int cursor_row = 0;                   // 25 and 26 hide the cursor below the screen
    int cursor_col = 0;
};

struct DisplayState {
    std::array<std::uint8_t, 128> attr_map{}; // translation of the low 7 attribute bits
};

extern ScreenModel screen;
extern DisplayState display;

// Attribute roles chosen by set_colour_scheme: 2, 14, 32 in mode 3, else 7, 15, 112.
extern int attr_normal;
extern int attr_bright;
extern int attr_inverse;

// The 80-character line shown at row 0 of most screens.
inline constexpr std::string_view header_line =
    "LEXTRON v 5.01                       Spelling checker for plain-text documents  ";
static_assert(header_line.size() == screen_cols);

void detect_display();
void set_colour_scheme();
int get_video_mode();
void build_attr_map(bool monochrome);
int translate_attr(int attr);

// What a text on a screen is drawn as: the three roles of the colour scheme,
// and the fixed attributes that some screens use whatever the scheme.
enum class Role : std::uint8_t {
    normal,       // attr_normal
    bright,       // attr_bright
    inverse,      // attr_inverse
    plain,        // 7, the attribute clear_screen leaves
    field,        // 15, the edit field's own
    bright_blink, // attr_bright with the blink bit: the word in question
    alarm,        // 12, light red: a message that something could not be done
    alarm_blink,  // 140, blinking light red: "SORTING" while names are sorted
};
int role_attr(Role role);

// One text of a fixed screen, where it stands and how it looks.
struct ScreenLine {
    int row;
    int col;
    Role role;
    std::string_view text;
};

// Draws each line with print_at, in order, onto what the screen shows.
void draw_lines(std::span<const ScreenLine> lines);
// clear_screen, then the lines.
void draw_screen(std::span<const ScreenLine> lines);

// Writes min(length, 80) characters from (row, column) onwards in reading
// order; cells past the end of the screen are dropped. The cursor stays.
void print_at(int row, int col, int attr, std::string_view text);
void clear_window(int top, int left, int bottom, int right, int attr);
void clear_screen();
void set_cursor(int row, int col);
void park_cursor();
void get_cursor(int& row, int& col);
void read_char_attr(std::uint8_t& ch, std::uint8_t& attr);
void put_char(std::uint8_t ch);
void put_char_attr(std::uint8_t ch, std::uint8_t attr);

// The console stream: text written like a teletype at the cursor, each cell
// keeping its attribute; a line end goes to column 0 of the next row. Output
// below row 24 is not shown (the screen does not scroll). What goes to the
// error stream also reaches the real standard error as plain lines.
void console_out(std::string_view text);
void console_err(std::string_view text);

// The screen's text, rows 0 to 24, each row with its trailing blanks trimmed.
std::string screen_row_text(int row);
// The rows down to the last non-blank one, each followed by a line end.
std::string screen_text();
using ScreenCells = std::array<Cell, screen_cells>;

// The cells as plain lines in UTF-8, each cell its glyph: the rows down to
// the last non-blank one, trailing blanks trimmed, each with a line end.
std::string cells_as_lines(const ScreenCells& cells);

// What is left on the terminal's normal screen when a run ends: the last
// screen the terminal showed, as plain lines, then the closing screen's. The
// last screen shown is left out when there was none, or when the closing
// screen was drawn over it and holds every row of it (the closing screen then
// is all that was seen, and more).
std::string closing_text(const ScreenCells* last_shown, const ScreenCells& closing);
