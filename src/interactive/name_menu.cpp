/*
 * Sorts a list of names, draws it in pages and turns cursor keys into a chosen index. The place of
 * the highlight is kept in one NamePage: the key functions change only that record and answer with
 * a NameMove, and choose_name alone turns the answer into drawing, a tone or a result.
 * choose_from_list prepares the first page before it hands over, because choose_name reads a key
 * before it draws anything. The list must hold at least one name and keep its order while the menu
 * runs.
 */
#include "interactive/name_menu.hpp"

#include "console/keyboard.hpp"
#include "console/screen.hpp"
#include "console/speaker.hpp"
#include "console/text_cells.hpp"
#include "files/name_list.hpp"

#include <algorithm>

static constexpr std::size_t name_cells = name_column_width - 1;
static constexpr char elsewhere_mark = '\x07'; // •
// Row 8 is free under both headers: their instructions end on row 7 at the latest, and the double
// line stands on row 10.
static constexpr int elsewhere_row = 8;

static void draw_banner(std::string_view purpose) {
    static const std::string double_line(screen_cols, '\xCD');
    const ScreenLine lines[] = {
        {0, 19, Role::bright, "LEXTRON  v 5.01   Spelling checker for plain-text documents"},
        {1, 24, Role::bright, purpose},
        {10, 0, Role::bright, double_line},
    };
    draw_lines(lines);
}

void document_picker_header() {
    static constexpr ScreenLine lines[] = {
        {5, 5, Role::normal, "Look at the list of files below.  If you see the file you want to"},
        {6, 5, Role::normal, "correct, select it by using the arrow keys to highlight it.  If"},
        {7, 5, Role::normal, "you don't see the file you want to correct, press ESC."},
    };
    draw_banner("Choose the document to check");
    draw_lines(lines);
}

void dictionary_picker_header() {
    static constexpr ScreenLine lines[] = {
        {4, 5, Role::normal, "Look at the list of personal dictionary files below.  If you see the"},
        {5, 5, Role::normal, "dictionary you want to use, select it by using the arrow keys to"},
        {6, 5, Role::normal, "highlight it.  If you don't want to use a dictionary, press ESC."},
    };
    draw_banner("Choose a personal dictionary");
    draw_lines(lines);
}

// Where the file's own name begins: after the last "/" of a path.
static std::size_t own_name_start(std::string_view name) {
    std::size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

// The mark takes one of the 15 cells, so a path leaves 14 for the file's own name:
// "texts/notes.txt" shows the mark and then "notes.txt". Only the part after the last slash is
// fitted, so the directory never uses up cells.
std::string name_cell_text(const std::string& name) {
    std::size_t own = own_name_start(name);
    if (own == 0) return fitted_cells(name, name_cells);
    return elsewhere_mark + fitted_cells(std::string_view(name).substr(own), name_cells - 1);
}

// The directory of the names that are paths, when they share one ("" when
// there is none); the "/" after it stays only when it is the root.
static std::optional<std::string> elsewhere_directory(std::span<const std::string> names) {
    // There are three outcomes: no value when no name is a path, an empty string when the paths
    // lie in different directories, and otherwise the shared directory. "/a.dic" gives "/", while
    // "/home/a.dic" gives "/home".
    std::optional<std::string> dir;
    for (const std::string& name : names) {
        std::size_t own = own_name_start(name);
        if (own == 0) continue;
        std::string this_dir = name.substr(0, own > 1 ? own - 1 : own);
        if (dir && *dir != this_dir) return "";
        dir = this_dir;
    }
    return dir;
}

// Says where the marked names are.
static void show_elsewhere_note(std::span<const std::string> names) {
    std::optional<std::string> dir = elsewhere_directory(names);
    if (!dir) return;
    const std::string label = std::string("The names marked ") + elsewhere_mark + " are in ";
    // The directory gets the cells left in the row after the 5-cell indent and the label. The
    // label's size can serve as its width because each of its characters, the mark included, is
    // one byte.
    std::string where =
        dir->empty() ? std::string("other directories") : fitted_cells(*dir, screen_cols - 5 - label.size());
    const ScreenLine note[] = {
        {elsewhere_row, 5, Role::normal, label},
        {elsewhere_row, 5 + static_cast<int>(label.size()), Role::bright, where},
    };
    draw_lines(note);
}

// Names run down a column before the next one starts: index 13 stands on row 14 in column 16, and
// index 54, the last of a full page, on row 22 in column 64.
static int name_row(std::size_t index) { return name_grid_row + static_cast<int>(index % names_per_column); }
static int name_col(std::size_t index) { return name_column_width * static_cast<int>(index / names_per_column); }

static constexpr ScreenLine more_names[] = {{23, 64, Role::bright, "MORE"}};

void show_name_page(std::span<const std::string> names, std::size_t start, PageHeader header) {
    clear_screen();
    header();
    show_elsewhere_note(names);
    // With 120 names, the page from 55 ends at 110 and shows MORE; the page from 110 ends at 120
    // and does not.
    std::size_t end = std::min(names.size(), start + names_per_page);
    for (std::size_t i = start; i < end; ++i)
        print_at(name_row(i - start), name_col(i - start), attr_normal, name_cell_text(names[i]));
    if (end < names.size()) draw_lines(more_names);
}

void show_highlight(std::span<const std::string> names, const NamePage& page, bool lit) {
    print_at(name_row(page.index), name_col(page.index), lit ? attr_bright : attr_normal,
             name_cell_text(names[page.start + page.index]));
}

namespace {

enum class NameMove {
    chosen,  // Enter
    escaped, // ESC
    moved,   // the highlight goes elsewhere on the page
    turned,  // another page is shown, its first name highlighted
    edge,    // a move that cannot be made: the short tone
    refused, // a key the menu does not know
};

NameMove move_up(NamePage& page) {
    if (page.index == 0) return NameMove::edge;
    --page.index;
    return NameMove::moved;
}

// Down wraps from the last name to the first, whereas the other arrow keys stop at the edge.
NameMove move_down(NamePage& page) {
    page.index = page.index + 1 < page.count ? page.index + 1 : 0;
    return NameMove::moved;
}

NameMove move_left(NamePage& page) {
    if (page.index < names_per_column) return NameMove::edge;
    page.index -= names_per_column;
    return NameMove::moved;
}

// The same row of the next column must hold a name. On a page of 20, index 5 moves to 16, but
// index 9 would need index 20 and stays where it is.
NameMove move_right(NamePage& page) {
    if (page.index + names_per_column >= page.count) return NameMove::edge;
    page.index += names_per_column;
    return NameMove::moved;
}

// A page that has another after it is full, so the count is 55 without a look at the list. The
// subtraction cannot wrap, since start is a multiple of 55 and not 0 here.
NameMove page_up(NamePage& page) {
    if (page.start == 0) return NameMove::edge;
    page = {page.start - names_per_page, names_per_page, 0};
    return NameMove::turned;
}

// With 120 names, the page after 55 starts at 110 and counts 10. The first test guarantees that at
// least one name is left, which key_end relies on when it takes count - 1.
NameMove page_down(NamePage& page, std::size_t total) {
    if (page.start + page.count >= total) return NameMove::edge;
    std::size_t start = page.start + names_per_page;
    page = {start, std::min(names_per_page, total - start), 0};
    return NameMove::turned;
}

NameMove decide_name_key(NamePage& page, int key, std::size_t total) {
    switch (key) {
    case key_enter: return NameMove::chosen;
    case key_esc: return NameMove::escaped;
    case key_home: page.index = 0; return NameMove::moved;
    case key_end: page.index = page.count - 1; return NameMove::moved;
    case key_up: return move_up(page);
    case key_down: return move_down(page);
    case key_left: return move_left(page);
    case key_right: return move_right(page);
    case key_pgup: return page_up(page);
    case key_pgdn: return page_down(page, total);
    default: return NameMove::refused;
    }
}

} // namespace

std::optional<std::size_t> choose_name(std::span<const std::string> names, NamePage& page, PageHeader header) {
    for (;;) {
        park_cursor();
        int key = get_key();
        // The key changes page in place, so the old position is kept to redraw that name unlit.
        // The unlit drawing comes first: when Home or End leaves the highlight where it was, the
        // name still ends up lit.
        NamePage before = page;
        switch (decide_name_key(page, key, names.size())) {
        case NameMove::chosen: return page.start + page.index;
        case NameMove::escaped: return std::nullopt;
        case NameMove::moved:
            show_highlight(names, before, false);
            show_highlight(names, page, true);
            break;
        case NameMove::turned:
            show_name_page(names, page.start, header);
            show_highlight(names, page, true);
            break;
        case NameMove::edge: tone(220, 4); break;
        case NameMove::refused: tone(220, 25); break;
        }
    }
}

std::optional<std::size_t> choose_from_list(std::vector<std::string>& names, PageHeader header) {
    static constexpr ScreenLine sorting[] = {{24, 72, Role::alarm_blink, "SORTING"}};
    static constexpr ScreenLine sorted[] = {{24, 72, Role::normal, "       "}};
    draw_lines(sorting);
    // The caller's own vector is sorted, so the index returned fits the vector as the caller then
    // holds it.
    sort_names(names);
    draw_lines(sorted);
    NamePage page{0, std::min(names.size(), names_per_page), 0};
    show_name_page(names, 0, header);
    show_highlight(names, page, true);
    return choose_name(names, page, header);
}
