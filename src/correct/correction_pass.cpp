#include "correct/correction_pass.hpp"

#include "console/edit_field.hpp"
#include "console/keyboard.hpp"
#include "console/screen.hpp"
#include "console/speaker.hpp"
#include "correct/guesser.hpp"
#include "correct/pieces.hpp"
#include "dict/master_dictionary.hpp"
#include "files/replace_document.hpp"
#include "run/arena.hpp"
#include "run/ascii_case.hpp"
#include "run/run_state.hpp"
#include "run/stops.hpp"
#include "run/text_table.hpp"

#include <cstring>
#include <optional>

namespace {

constexpr std::size_t key_limit = 512;
constexpr int field_width = 30;
constexpr char double_line = static_cast<char>(205);
constexpr char pointer = static_cast<char>(175);

const std::string edit_label = std::string("      Your Edit   ") + pointer;
const std::string your_edit_label = std::string("Your edit         ") + pointer;
const std::string look_up_label = std::string("Word to look up?  ") + pointer;
const std::string blank_field(field_width, ' ');

// The piece in question and the texts cut from it.
struct Question {
    Piece piece;
    PieceParts parts;
    UnrecEntry* entry = nullptr;
};

// The unrecognized words by their text: a walk of the sorted list from its
// head for every piece would make a document with thousands of unknown
// words crawl.
const char* entry_word(const UnrecEntry* entry) { return entry->word; }
TextTable<UnrecEntry, entry_word> unrec_index;

} // namespace

std::string& trim_trailing_spaces(std::string& text) {
    std::size_t end = text.find_last_not_of(' ');
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

static void build_unrec_index() {
    unrec_index = {};
    for (UnrecEntry* entry = run.unrec_list.head; entry; entry = entry->next)
        unrec_index.fill(unrec_index.slot(entry->word), entry);
}

static void put_cells(int row, int col, std::string_view text, int attr) {
    for (char c : text) {
        set_cursor(row, col++);
        put_char_attr(static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(attr));
    }
}

static void draw_frame() {
    clear_screen();
    print_at(0, 0, attr_bright, header_line);
    put_cells(5, 0, std::string(80, double_line), attr_bright);
    put_cells(10, 0, std::string(80, double_line), attr_bright);
    print_at(5, 5, attr_bright, std::string(1, static_cast<char>(185)) + " Context Display " + static_cast<char>(204));
    print_at(13, 5, attr_normal, std::string("Word in question  ") + pointer);
    print_at(19, 0, attr_normal, "OPTIONS:      Accept the word as it is");
    print_at(19, 10, attr_bright, "(A)");
    print_at(20, 10, attr_bright, "(R)");
    print_at(20, 14, attr_normal, "Replace this word");
    print_at(21, 10, attr_bright, "(G)");
    print_at(21, 14, attr_normal, "Guess at a replacement");
    print_at(22, 10, attr_bright, "(L)");
    print_at(22, 14, attr_normal, "Look up a word");
    print_at(23, 10, attr_bright, "(M)");
    print_at(23, 14, attr_normal, "Mark the word in the output file");
    print_at(24, 10, attr_bright, "(Q)");
    print_at(24, 14, attr_normal, "Quit");
    print_at(17, 5, attr_normal, std::string("Your action?      ") + pointer);
    print_at(19, 50, attr_normal, "For just this one word");
    print_at(19, 75, attr_bright, "(W)");
    print_at(20, 50, attr_normal, "or for the entire file?");
    print_at(20, 75, attr_bright, "(F)");
    print_at(17, 50, attr_normal, std::string("Scope of action?       ") + pointer);
    print_at(15, 5, attr_normal, edit_label);
}

static void show_context(const Question& q) {
    for (int row = 6; row <= 9; ++row) print_at(row, 0, attr_normal, std::string(80, ' '));
    std::string context;
    int offset = context_window(context);
    set_cursor(7, 0);
    console_out(context);
    print_at(13, 26, attr_normal, std::string(40, ' '));
    set_cursor(13, 26);
    const std::string& shown = q.parts.shown_word;
    print_at(13, 26, attr_bright, shown);

    // Every document byte is one character of the context, so the word's
    // place is known exactly; searching from a little before it would find an
    // earlier copy of a short word ("b" in "b b").
    long at = offset - static_cast<long>(q.piece.piece_text.size() - q.parts.lead.size());
    std::size_t p = std::string::npos;
    if (at >= 0 && context.compare(static_cast<std::size_t>(at), shown.size(), shown) == 0)
        p = static_cast<std::size_t>(at);
    // A word too long for the window, or cut off at its end, has no place in
    // it: the question is asked without a highlight.
    if (p == std::string::npos || shown.empty()) return;
    std::size_t b = context.find('\n');
    if (b == std::string::npos) b = context.size();
    int row = 7;
    std::size_t col = p;
    if (p > b) {
        row = 8;
        col = p - b - 1;
    }
    row += static_cast<int>(col / 80);
    col %= 80;
    for (char c : shown) {
        if (row > 9) break;
        set_cursor(row, static_cast<int>(col));
        put_char_attr(static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(attr_bright + 128));
        if (++col == 80) {
            col = 0;
            ++row;
        }
    }
}

// Reads a key at the cursor, echoes its character in upper case and returns it.
static char read_echoed_choice() {
    char choice = static_cast<char>(key_choice(get_key()));
    console_out(std::string_view(&choice, 1));
    return choice;
}

char ask_scope() {
    for (;;) {
        set_cursor(17, 76);
        console_out(" ");
        set_cursor(17, 76);
        char choice = read_echoed_choice();
        if (choice == 'W' || choice == 'F') return choice;
        tone(220, 25);
    }
}

static void write_text(std::string_view text) { out_write(run.work_stream, text); }

static void write_replaced(const Question& q, std::string_view replacement) {
    write_text(q.parts.lead);
    write_text(replacement);
    write_text(q.parts.trail);
}

// The first letter of the piece written as a capital gives the replacement
// its capital too.
static void apply_capital_rule(const Question& q, std::string& replacement) {
    const std::string& text = q.piece.piece_text;
    std::size_t first = q.parts.lead.size();
    if (first < text.size() && text[first] >= 'A' && text[first] <= 'Z' && !replacement.empty())
        replacement[0] = to_upper_ascii(replacement[0]);
}

// A replacement accepted for this occurrence, or kept for the whole file.
static void decide_replacement(Question& q, std::string text, char scope) {
    write_replaced(q, text);
    q.entry->replace_all = scope == 'F';
    if (q.entry->replace_all) q.entry->replacement = dup_string(text);
}

static void restore_edit_area() {
    print_at(15, 5, attr_normal, your_edit_label);
    print_at(15, 26, attr_normal, blank_field);
}

static bool replace_by_typing(Question& q) {
    char scope = ask_scope();
    print_at(15, 26, 7, blank_field);
    set_cursor(15, 26);
    int escaped = 0, last_key = 0;
    std::string text = edit_field(field_width, q.parts.shown_word.c_str(), 1, escaped, last_key);
    print_at(15, 26, 7, blank_field);
    if (escaped) {
        write_text(q.piece.piece_text);
        return true;
    }
    decide_replacement(q, trim_trailing_spaces(text), scope);
    return true;
}

static bool replace_by_guess(Question& q) {
    std::uint8_t ch = 0, noted_attr = 0;
    set_cursor(23, 50);
    read_char_attr(ch, noted_attr);
    put_cells(23, 50, " Press any key to           ", attr_inverse);
    put_cells(24, 50, " stop the guessing...       ", attr_inverse);
    std::optional<std::string> result = guess_replacement(q.piece.key_word);
    bool finished = false;
    if (result) {
        char scope = ask_scope();
        restore_edit_area();
        apply_capital_rule(q, *result);
        decide_replacement(q, *result, scope);
        finished = true;
    } else {
        restore_edit_area();
    }
    put_cells(23, 50, std::string(28, ' '), noted_attr);
    put_cells(24, 50, std::string(28, ' '), noted_attr);
    return finished;
}

static bool replace_by_look_up(Question& q) {
    print_at(15, 5, attr_normal, look_up_label);
    set_cursor(15, 26);
    int escaped = 0, last_key = 0;
    std::string text = edit_field(field_width, nullptr, 1, escaped, last_key);
    if (escaped) {
        print_at(15, 26, attr_normal, blank_field);
        print_at(15, 5, attr_normal, your_edit_label);
        write_text(q.piece.piece_text);
        return true;
    }
    trim_trailing_spaces(text);
    for (char& c : text) c = to_lower_ascii(c);
    if (lookup_master_word(text.c_str()) != 1) {
        print_at(15, 5, attr_normal, "NO!  Press any key ");
        tone(110, 35);
        get_key();
        restore_edit_area();
        return false;
    }
    int status = 0;
    if (!ask_use_this(status)) {
        restore_edit_area();
        return false;
    }
    char scope = ask_scope();
    restore_edit_area();
    apply_capital_rule(q, text);
    decide_replacement(q, text, scope);
    return true;
}

static void quit_asking() {
    for (UnrecEntry* entry = run.unrec_list.head; entry; entry = entry->next) entry->accept_all = 1;
    clear_screen();
    print_at(0, 0, attr_bright, header_line);
    print_at(5, 0, attr_normal, "Please wait while the remainder of your file is transferred...  ");
    park_cursor();
}

// Carries out one action; true when it finished the piece.
static bool act_on(Question& q, char action) {
    switch (action) {
    case 'A':
        q.entry->accept_all = ask_scope() == 'F';
        write_text(q.piece.piece_text);
        return true;
    case 'R': return replace_by_typing(q);
    case 'G': return replace_by_guess(q);
    case 'L': return replace_by_look_up(q);
    case 'M':
        write_text(q.parts.lead);
        write_text("*");
        write_text(std::string_view(q.piece.piece_text).substr(q.parts.lead.size()));
        return true;
    case 'Q':
        quit_asking();
        write_text(q.piece.piece_text);
        return true;
    default: return false;
    }
}

static void ask_about(Question& q) {
    show_context(q);
    for (;;) {
        tone(220, 25);
        set_cursor(17, 26);
        console_out(" ");
        set_cursor(17, 26);
        char action = read_echoed_choice();
        if (action == 0 || !std::strchr("ARMLGQ", action)) continue;
        if (act_on(q, action)) return;
    }
}

static void copy_piece(Question& q) {
    std::string& key = q.piece.key_word;
    if (key.size() >= 2 && key[key.size() - 2] == '\'' && key.back() == 's') key.resize(key.size() - 2);
    q.entry = key.empty() ? nullptr : unrec_index.find(key);
    if (!q.entry || q.entry->accept_all) {
        write_text(q.piece.piece_text);
        return;
    }
    q.parts = split_piece(q.piece.piece_text, key);
    if (q.entry->replace_all)
        write_replaced(q, q.entry->replacement);
    else
        ask_about(q);
}

// The bytes from the first Ctrl-Z on are not part of the text, but they are
// part of the file: they go to the copy unchanged, the Ctrl-Z included.
static void copy_bytes_after_text() {
    InFile& doc = run.doc_stream;
    doc.stop_byte = -1;
    for (int c; (c = in_get(doc)) != end_of_text;) out_put(run.work_stream, static_cast<char>(c));
}

void correction_pass() {
    if (run.unrec_list.count == 0) {
        in_close(run.doc_stream);
        out_close(run.work_stream);
        return;
    }
    build_unrec_index();
    draw_frame();
    in_seek(run.doc_stream, 0);
    Question q;
    while (next_piece(q.piece, key_limit)) copy_piece(q);
    copy_bytes_after_text();
    in_close(run.doc_stream);
    if (!out_sync(run.work_stream)) stop_disk_full();
    replace_document(run.input_path, run.work_path, run.work_stream);
    end_session();
}
