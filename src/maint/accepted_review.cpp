#include "maint/accepted_review.hpp"

#include "console/keyboard.hpp"
#include "console/screen.hpp"
#include "console/speaker.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// A page holds three columns of 14 words, filled column by column.
constexpr std::size_t page_words = 42;
constexpr int page_rows = 14;
constexpr int column_width = 25;
constexpr int first_row = 5;
constexpr int first_col = 5;
constexpr int mark_offset = 2; // the mark cell stands two columns left of its word
constexpr std::string_view mark = "\xAF";

constexpr ScreenLine review_page[] = {
    {0, 0, Role::bright, header_line},
    {3, 0, Role::normal, "Following are the ACCEPTED words from your file..."},
    {21, 0, Role::bright, "Use the cursor keys, PgUp, and PgDn to move between words and pages."},
    {22, 0, Role::bright, "MARK words for your custom dictionary by pressing a letter key.  UNMARK by"},
    {23, 0, Role::bright, "pressing the SPACE BAR.  An ASTERISK (*) marks all words, EQUALS (=) unmarks"},
    {24, 0, Role::bright, "all words.  Press the ESC key or the ENTER key when done."},
};
constexpr ScreenLine more_words[] = {{19, 72, Role::bright, "MORE..."}};

int row_of(int position) { return first_row + position % page_rows; }
int col_of(int position) { return first_col + column_width * (position / page_rows); }

struct Review {
    AcceptedWords& words;
    std::size_t page_start = 0;
    std::size_t page_end = 0; // one past the last word shown
    int position = 0;         // of the highlighted word on the page

    const AcceptedWord& at(int p) const { return words[page_start + static_cast<std::size_t>(p)]; }
    bool on_page(int p) const { return p < static_cast<int>(page_words) && page_start + p < page_end; }
};

// A word longer than its column runs on over the next one, whose word and
// mark are drawn over it; it stops at the screen's right edge rather than
// running into the next row's words and marks.
void draw_word(const AcceptedWord& word, int position, int attr) {
    int col = col_of(position);
    std::string_view text(word.word);
    print_at(row_of(position), col, attr, text.substr(0, std::min<std::size_t>(text.size(), screen_cols - col)));
}

void draw_mark(const AcceptedWord& word, int position) {
    if (word.marked) print_at(row_of(position), col_of(position) - mark_offset, attr_bright, mark);
}

// Shows the word at the position in the attribute. A long word drawn again
// would cover the words to its right, so they are drawn again over it, as the
// page first showed them.
void show_at(const Review& r, int position, int attr) {
    draw_word(r.at(position), position, attr);
    if (std::strlen(r.at(position).word) <= column_width - mark_offset) return;
    for (int right = position + page_rows; r.on_page(right); right += page_rows) {
        draw_word(r.at(right), right, attr_normal);
        draw_mark(r.at(right), right);
    }
}

void lower(const Review& r) { show_at(r, r.position, attr_normal); }

void raise(const Review& r) {
    show_at(r, r.position, attr_bright);
    set_cursor(25, 0);
}

void refuse() { tone(220, 25); }

// From the last word of the page back to its first, without a tone.
void next_on_page(Review& r) {
    ++r.position;
    if (!r.on_page(r.position)) r.position = 0;
}

void set_mark(Review& r, bool marked) {
    r.words[r.page_start + static_cast<std::size_t>(r.position)].marked = marked;
    print_at(row_of(r.position), col_of(r.position) - mark_offset, attr_bright, marked ? mark : " ");
}

void mark_all(Review& r, bool marked) {
    for (AcceptedWord& word : r.words) word.marked = marked;
    r.page_end = show_review_page(r.words, r.page_start);
}

void turn_page(Review& r, std::size_t page_start) {
    r.page_start = page_start;
    r.page_end = show_review_page(r.words, page_start);
    r.position = 0;
}

// Acts on one key; false when it ends the review.
bool act_on(Review& r, int key) {
    switch (key) {
    case key_enter:
    case key_esc: return false;
    case key_up:
        lower(r);
        if (r.position == 0)
            refuse();
        else
            --r.position;
        break;
    case key_down:
        lower(r);
        next_on_page(r);
        break;
    case key_left:
        lower(r);
        if (r.position < page_rows)
            refuse();
        else
            r.position -= page_rows;
        break;
    case key_right:
        lower(r);
        if (r.on_page(r.position + page_rows))
            r.position += page_rows;
        else
            refuse();
        break;
    case key_pgup:
        if (r.page_start == 0) {
            refuse();
            return true;
        }
        turn_page(r, r.page_start - page_words);
        break;
    case key_pgdn:
        if (r.words.size() <= r.page_end) {
            refuse();
            return true;
        }
        turn_page(r, r.page_start + page_words);
        break;
    case ' ':
    case key_backspace:
        lower(r);
        set_mark(r, false);
        next_on_page(r);
        break;
    case '*': mark_all(r, true); break;
    case '=': mark_all(r, false); break;
    default:
        // Letters as the screen says, and equally every other key.
        lower(r);
        set_mark(r, true);
        next_on_page(r);
        break;
    }
    raise(r);
    return true;
}

} // namespace

AcceptedWords collect_accepted_words(const UnrecList& list) {
    AcceptedWords words;
    for (const UnrecEntry* entry = list.head; entry; entry = entry->next)
        if (entry->accept_all) words.push_back({entry->word, true});
    return words;
}

std::size_t show_review_page(const AcceptedWords& words, std::size_t page_start) {
    draw_screen(review_page);
    if (page_start + page_words < words.size()) draw_lines(more_words);
    std::size_t i = page_start;
    for (int position = 0; i < words.size() && i < page_start + page_words; ++i, ++position) {
        draw_word(words[i], position, attr_normal);
        draw_mark(words[i], position);
    }
    return i;
}

void review_accepted(AcceptedWords& words) {
    Review r{words};
    r.page_end = show_review_page(words, 0);
    raise(r);
    while (act_on(r, get_key())) {
    }
}
