#include "correct/correction_pass.hpp"

#include "base/arena.hpp"
#include "base/latin_letters.hpp"
#include "base/stops.hpp"
#include "base/text_table.hpp"
#include "console/backend.hpp"
#include "console/cp437.hpp"
#include "console/edit_field.hpp"
#include "console/keyboard.hpp"
#include "console/screen.hpp"
#include "console/speaker.hpp"
#include "correct/guesser.hpp"
#include "correct/pieces.hpp"
#include "dict/master_dictionary.hpp"
#include "engine/checker.hpp"
#include "engine/text_words.hpp"
#include "files/replace_document.hpp"
#include "suggest/dictionaries_suggester.hpp"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace {

constexpr std::size_t key_limit = 512;
constexpr int field_width = 30;

// The context rows between the two double lines, and where the word in
// question stands below them.
constexpr int context_first_row = 6;
constexpr int context_text_row = 7;
constexpr int context_last_row = 9;
constexpr int edit_row = 15;
constexpr int edit_col = 26;

const std::string double_rule(screen_cols, '\xCD');
const std::string blank_field(field_width, ' ');
// The word in question has the rest of its row: a longer one is cut there
// rather than run onto the next row, where the next question would leave
// its letters.
constexpr int word_col = 26;
const std::string blank_word_area(screen_cols - word_col, ' ');
const std::string blank_guess_note(28, ' ');

constexpr std::string_view edit_label = "      Your Edit   \xAF";
constexpr std::string_view your_edit_label = "Your edit         \xAF";

// The piece in question and the texts cut from it.
struct Question {
    Piece piece;
    PieceParts parts;
    std::string shown_cells;              // the word as the screen shows it, one cell a character
    std::vector<std::size_t> cell_starts; // each cell's first byte in shown_word
    std::string written_cells;            // the word's bytes as the context shows them
    UnrecEntry* entry = nullptr;
};

// G offers this many of the ranked guesses before the families' candidates.
constexpr std::size_t ranked_offers = 10;
// How far past the word G reads for the word after it.
constexpr std::size_t bytes_for_next_word = 128;

// What the pass works on: the document read again, the work file written.
struct Pass {
    InFile& doc;
    OutFile& work;
    const MasterWords& master;          // what G and L look words up in
    bool asking = true;                 // false once Q has stopped the questions
    std::optional<Suggester> suggester; // G's, made at the first G
    std::string word_before;            // the piece of the word before the one in question, when it had one
};

// The unrecognized words by their text: a walk of the sorted list from its
// head for every piece would make a document with thousands of unknown
// words crawl.
const char* entry_word(const UnrecEntry* entry) { return entry->word; }
using UnrecIndex = TextTable<UnrecEntry, entry_word>;

} // namespace

std::string& trim_trailing_spaces(std::string& text) {
    std::size_t end = text.find_last_not_of(' ');
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

static UnrecIndex index_of(const UnrecList& list) {
    UnrecIndex index;
    for (UnrecEntry* entry = list.head; entry; entry = entry->next) index.fill(index.slot(entry->word), entry);
    return index;
}

static void draw_frame() {
    const ScreenLine frame[] = {
        {0, 0, Role::bright, header_line},
        {5, 0, Role::bright, double_rule},
        {10, 0, Role::bright, double_rule},
        {5, 5, Role::bright, "\xB9 Context Display \xCC"},
        {13, 5, Role::normal, "Word in question  \xAF"},
        {19, 0, Role::normal, "OPTIONS:      Accept the word as it is"},
        {19, 10, Role::bright, "(A)"},
        {20, 10, Role::bright, "(R)"},
        {20, 14, Role::normal, "Replace this word"},
        {21, 10, Role::bright, "(G)"},
        {21, 14, Role::normal, "Guess at a replacement"},
        {22, 10, Role::bright, "(L)"},
        {22, 14, Role::normal, "Look up a word"},
        {23, 10, Role::bright, "(M)"},
        {23, 14, Role::normal, "Mark the word in the output file"},
        {24, 10, Role::bright, "(Q)"},
        {24, 14, Role::normal, "Quit"},
        {17, 5, Role::normal, "Your action?      \xAF"},
        {19, 50, Role::normal, "For just this one word"},
        {19, 75, Role::bright, "(W)"},
        {20, 50, Role::normal, "or for the entire file?"},
        {20, 75, Role::bright, "(F)"},
        {17, 50, Role::normal, "Scope of action?       \xAF"},
        {15, 5, Role::normal, edit_label},
    };
    draw_screen(frame);
}

// Where the word begins among the context's cells. The context says which
// byte each of its cells shows, so the word's place is known exactly;
// searching from a little before it would find an earlier copy of a short
// word ("b" in "b b").
static std::optional<std::size_t> word_in_context(const Question& q, const std::string& context,
                                                  const std::vector<std::size_t>& cell_starts, int offset) {
    const std::string& written = q.written_cells;
    long at = offset - static_cast<long>(q.piece.piece_text.size() - q.parts.lead.size());
    if (written.empty() || at < 0) return std::nullopt;
    auto word_cell = std::lower_bound(cell_starts.begin(), cell_starts.end(), static_cast<std::size_t>(at));
    // A word too long for the window, or cut off at its end, has no place in
    // it: the question is asked without a highlight.
    if (word_cell == cell_starts.end() || *word_cell != static_cast<std::size_t>(at)) return std::nullopt;
    auto p = static_cast<std::size_t>(word_cell - cell_starts.begin());
    if (context.size() < p + written.size()) return std::nullopt;
    // The row break stands in the place of a blank, which may be the line
    // end inside a joined word.
    for (std::size_t i = 0; i < written.size(); ++i) {
        char shown = context[p + i] == '\n' ? ' ' : context[p + i];
        if (shown != written[i]) return std::nullopt;
    }
    return p;
}

// The word blinks over its own cells: the context fills row 7 from column 0
// and continues on the next row after its row break or column 79.
static void highlight_word(const Question& q, const std::string& context, const std::vector<std::size_t>& cell_starts,
                           int offset) {
    std::optional<std::size_t> first = word_in_context(q, context, cell_starts, offset);
    if (!first) return;
    std::size_t b = context.find('\n');
    if (b == std::string::npos) b = context.size();
    int attr = role_attr(Role::bright_blink);
    for (std::size_t i = *first; i < *first + q.written_cells.size(); ++i) {
        if (context[i] == '\n') continue;
        std::size_t cell = i <= b ? i : screen_cols + i - b - 1;
        int at = context_text_row * screen_cols + static_cast<int>(cell);
        // The highlight stays within the context rows.
        if (at >= (context_last_row + 1) * screen_cols) break;
        print_at(0, at, attr, std::string_view(context).substr(i, 1));
    }
}

static void show_context(InFile& doc, const Question& q) {
    clear_window(context_first_row, 0, context_last_row, screen_cols - 1, attr_normal);
    std::string context;
    std::vector<std::size_t> cell_starts;
    int offset = context_window(doc, context, &cell_starts);
    set_cursor(context_text_row, 0);
    console_out(context);
    const ScreenLine word_lines[] = {
        {13, word_col, Role::normal, blank_word_area},
        {13, word_col, Role::bright, std::string_view(q.shown_cells).substr(0, blank_word_area.size())},
    };
    draw_lines(word_lines);
    highlight_word(q, context, cell_starts, offset);
}

// Reads a key at the cursor and returns its character in upper case, echoed
// when it is one of the answers; any other key is never drawn (Enter would
// show as a glyph).
static char read_echoed_choice(std::string_view answers) {
    char choice = static_cast<char>(key_choice(get_key()));
    if (choice != 0 && answers.find(choice) != std::string_view::npos) console_out(std::string_view(&choice, 1));
    return choice;
}

char ask_scope() {
    for (;;) {
        set_cursor(17, 76);
        console_out(" ");
        set_cursor(17, 76);
        char choice = read_echoed_choice("WF");
        if (choice == 'W' || choice == 'F') return choice;
        tone(220, 25);
    }
}

static void write_replaced(Pass& pass, const Question& q, std::string_view replacement) {
    out_write(pass.work, q.parts.lead);
    out_write(pass.work, replacement);
    out_write(pass.work, q.parts.trail);
}

// The first letter of the piece written as a capital, accented or not, gives
// the replacement its capital too.
static void apply_capital_rule(const Question& q, std::string& replacement) {
    std::string_view word = std::string_view(q.piece.piece_text).substr(q.parts.lead.size());
    if (is_capital(word_char_at(word).code_point)) make_first_capital(replacement);
}

// The typed replacement in the document's bytes: the field's PC characters
// in UTF-8, except that the characters the edit left in place at the start
// and at the end of the word keep their own bytes. A typographic apostrophe,
// or a letter that the field can only show by its base letter, thus survives
// a change elsewhere in the word.
static std::string typed_replacement(std::string_view typed, const Question& q) {
    const std::string& word = q.parts.shown_word;
    std::string_view offered = std::string_view(q.shown_cells).substr(0, field_width);
    std::size_t most = std::min(typed.size(), offered.size());
    std::size_t kept_start = 0, kept_end = 0;
    while (kept_start < most && typed[kept_start] == offered[kept_start]) ++kept_start;
    while (kept_start + kept_end < most && typed[typed.size() - 1 - kept_end] == offered[offered.size() - 1 - kept_end])
        ++kept_end;
    // The first byte of the character shown in each cell, and the end of the last.
    auto byte_of_cell = [&](std::size_t cell) {
        return cell < q.cell_starts.size() ? q.cell_starts[cell] : word.size();
    };
    std::size_t end_start = byte_of_cell(offered.size() - kept_end);
    std::string bytes = word.substr(0, byte_of_cell(kept_start));
    bytes += cp437_to_utf8(typed.substr(kept_start, typed.size() - kept_start - kept_end));
    bytes += word.substr(end_start, byte_of_cell(offered.size()) - end_start);
    return bytes;
}

// A replacement accepted for this occurrence, or kept for the whole file.
static void decide_replacement(Pass& pass, Question& q, std::string text, char scope) {
    write_replaced(pass, q, text);
    q.entry->replace_all = scope == 'F';
    if (q.entry->replace_all) q.entry->replacement = dup_string(text);
}

static void restore_edit_area() {
    const ScreenLine lines[] = {
        {edit_row, 5, Role::normal, your_edit_label},
        {edit_row, edit_col, Role::normal, blank_field},
    };
    draw_lines(lines);
}

static void blank_edit_field() {
    const ScreenLine blank[] = {{edit_row, edit_col, Role::plain, blank_field}};
    draw_lines(blank);
}

static bool replace_by_typing(Pass& pass, Question& q) {
    char scope = ask_scope();
    blank_edit_field();
    set_cursor(edit_row, edit_col);
    EditedField typed = edit_field(field_width, q.shown_cells.c_str(), true, FieldKeys::pc);
    blank_edit_field();
    if (typed.end == FieldEnd::esc) {
        out_write(pass.work, q.piece.piece_text);
        return true;
    }
    decide_replacement(pass, q, typed_replacement(trim_trailing_spaces(typed.text), q), scope);
    return true;
}

// The note covers cells that the frame leaves blank; they get back the
// attribute they had.
static void put_guess_note(std::string_view row_23, std::string_view row_24, std::uint8_t attr) {
    for (auto [row, text] : {std::pair{23, row_23}, std::pair{24, row_24}}) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            set_cursor(row, 50 + static_cast<int>(i));
            put_char_attr(static_cast<std::uint8_t>(text[i]), attr);
        }
    }
}

// The bytes of the document that follow its reading position, up to n of
// them; the position stays where it was.
static std::string bytes_ahead(InFile& doc, std::size_t n) {
    std::uint64_t pos = in_tell(doc);
    std::string bytes;
    for (int c; bytes.size() < n && (c = in_get(doc)) != end_of_text;) bytes += static_cast<char>(c);
    in_seek(doc, pos);
    return bytes;
}

// The ranked guesses for the word in question, in the words around it. The
// suggester of master.dic's words is made at the first G: a run that never
// guesses never pays for it.
static std::vector<std::string> ranked_guesses(Pass& pass, const Question& q) {
    if (!pass.suggester) pass.suggester = make_master_suggester(pass.master);
    std::string before = key_of_word_ending(pass.word_before + q.parts.lead);
    std::string after = key_of_word_starting(q.parts.trail + bytes_ahead(pass.doc, bytes_for_next_word));
    std::string written = q.parts.shown_word;
    return word_guesses(*pass.suggester, q.piece.key_word, small_letters(written), ranked_offers, {before, after});
}

static bool replace_by_guess(Pass& pass, Question& q) {
    std::uint8_t ch = 0, noted_attr = 0;
    set_cursor(23, 50);
    read_char_attr(ch, noted_attr);
    put_guess_note(" Press any key to           ", " stop the guessing...       ",
                   static_cast<std::uint8_t>(attr_inverse));
    std::optional<std::string> result = guess_replacement(q.piece.key_word, pass.master.words, ranked_guesses(pass, q));
    bool finished = false;
    if (result) {
        char scope = ask_scope();
        restore_edit_area();
        apply_capital_rule(q, *result);
        decide_replacement(pass, q, *result, scope);
        finished = true;
    } else {
        restore_edit_area();
    }
    put_guess_note(blank_guess_note, blank_guess_note, noted_attr);
    return finished;
}

static bool replace_by_look_up(Pass& pass, Question& q) {
    const ScreenLine prompt[] = {{edit_row, 5, Role::normal, "Word to look up?  \xAF"}};
    draw_lines(prompt);
    set_cursor(edit_row, edit_col);
    EditedField typed = edit_field(field_width, nullptr, true, FieldKeys::pc);
    if (typed.end == FieldEnd::esc) {
        restore_edit_area();
        out_write(pass.work, q.piece.piece_text);
        return true;
    }
    // The word goes into the document as typed, in small letters; master.dic
    // is asked for its key.
    std::string text = small_letters(cp437_to_utf8(trim_trailing_spaces(typed.text)));
    if (lookup_watched(pass.master.words, key_of_text(text)) != Lookup::found) {
        const ScreenLine refusal[] = {{edit_row, 5, Role::normal, "NO!  Press any key "}};
        draw_lines(refusal);
        tone(110, 35);
        get_key();
        restore_edit_area();
        return false;
    }
    GuessStatus status = GuessStatus::go_on;
    if (!ask_use_this(status)) {
        restore_edit_area();
        return false;
    }
    char scope = ask_scope();
    restore_edit_area();
    apply_capital_rule(q, text);
    decide_replacement(pass, q, text, scope);
    return true;
}

// The rest of the document is copied as it is, file-wide replacements
// included. No word is accepted by it: the words it leaves were never looked
// at, so they are not offered for a dictionary.
static void quit_asking(Pass& pass) {
    pass.asking = false;
    const ScreenLine lines[] = {
        {0, 0, Role::bright, header_line},
        {5, 0, Role::normal, "Please wait while the remainder of your file is transferred...  "},
    };
    draw_screen(lines);
    park_cursor();
}

// Carries out one action; true when it finished the piece.
static bool act_on(Pass& pass, Question& q, char action) {
    switch (action) {
    case 'A':
        q.entry->accept_all = ask_scope() == 'F';
        out_write(pass.work, q.piece.piece_text);
        return true;
    case 'R': return replace_by_typing(pass, q);
    case 'G': return replace_by_guess(pass, q);
    case 'L': return replace_by_look_up(pass, q);
    case 'M':
        out_write(pass.work, q.parts.lead);
        out_write(pass.work, "*");
        out_write(pass.work, std::string_view(q.piece.piece_text).substr(q.parts.lead.size()));
        return true;
    case 'Q':
        quit_asking(pass);
        out_write(pass.work, q.piece.piece_text);
        return true;
    default: return false;
    }
}

static constexpr std::string_view action_letters = "ARMLGQ";

static void ask_about(Pass& pass, Question& q) {
    q.shown_cells = shown_cells(q.parts.shown_word, &q.cell_starts);
    q.written_cells = shown_cells(q.parts.written_word);
    show_context(pass.doc, q);
    for (;;) {
        tone(220, 25);
        set_cursor(17, 26);
        console_out(" ");
        set_cursor(17, 26);
        char action = read_echoed_choice(action_letters);
        if (action == 0 || action_letters.find(action) == std::string_view::npos) continue;
        if (act_on(pass, q, action)) return;
    }
}

static void copy_piece(Pass& pass, UnrecIndex& index, Question& q) {
    std::string& key = q.piece.key_word;
    if (key.size() >= 2 && key[key.size() - 2] == '\'' && key.back() == 's') key.resize(key.size() - 2);
    q.entry = key.empty() || !pass.asking ? nullptr : index.find(key);
    if (!q.entry || q.entry->accept_all) {
        out_write(pass.work, q.piece.piece_text);
    } else {
        q.parts = split_piece(q.piece.piece_text, key);
        if (q.entry->replace_all)
            write_replaced(pass, q, q.entry->replacement);
        else
            ask_about(pass, q);
    }
    // The words around a word stand side by side with it: a piece without a
    // word (skipped text, a long run of separators) parts them.
    if (q.piece.has_word)
        pass.word_before = q.piece.piece_text;
    else
        pass.word_before.clear();
}

// The bytes from the first Ctrl-Z on are not part of the text, but they are
// part of the file: they go to the copy unchanged, the Ctrl-Z included.
static void copy_bytes_after_text(Pass& pass) {
    pass.doc.stop_byte = -1;
    for (int c; (c = in_get(pass.doc)) != end_of_text;) out_put(pass.work, static_cast<char>(c));
}

std::string correction_pass(DocumentFiles& files, UnrecList& list, const MasterWords& master, SkipRules rules) {
    if (list.count == 0) {
        in_close(files.doc_stream);
        out_close(files.work_stream);
        return {};
    }
    Pass pass{files.doc_stream, files.work_stream, master, true, std::nullopt, {}};
    UnrecIndex index = index_of(list);
    draw_frame();
    in_seek(pass.doc, 0);
    Question q;
    ScanState reading{rules};
    while (next_piece(pass.doc, reading, q.piece, key_limit)) copy_piece(pass, index, q);
    copy_bytes_after_text(pass);
    in_close(pass.doc);
    if (!out_sync(pass.work)) stop_disk_full();
    std::string note = replace_document(files.input_path, files.work_path, pass.work, files.doc_identity);
    files.corrected_at = document_target(files.input_path);
    // The replacement is not cut short by a signal; the run then ends as
    // the signal asks, saying that the document is corrected.
    if (int signal = backend_pending_end_signal()) stop_on_signal_after_correction(signal, files.corrected_at);
    return note;
}
