/*
 * Reports what the check found and carries out the user's choice on the unrecognized words.
 * results_menu shows double words first, then loops over the menu: a preview or a refused
 * correction comes back to it, while correcting, listing and quitting leave it. The functions
 * share the global run state, above all the unrecognized list, the document stream and the one
 * work stream with its path. The work file must already be open when the menu starts, because
 * quitting and listing both begin by removing it.
 */
#include "interactive/results_menu.hpp"

#include "base/stops.hpp"
#include "console/backend.hpp"
#include "console/keyboard.hpp"
#include "console/screen.hpp"
#include "console/speaker.hpp"
#include "console/text_cells.hpp"
#include "correct/correction_pass.hpp"
#include "files/path_compose.hpp"
#include "files/replace_document.hpp"
#include "interactive/run_state.hpp"
#include "interactive/work_file.hpp"
#include "maint/maintenance_menu.hpp"

#include <sys/stat.h>
#include <unistd.h>
#include <vector>

static constexpr std::string_view press_any_key = "Press any key to continue...  ";
static constexpr int double_words_per_page = 10;
// 14 rows in 3 columns. The paging in preview_words and the layout in show_preview_page both
// depend on this product, so a change to the rows has to change it too.
static constexpr int preview_page_words = 42;
static constexpr int preview_rows = 14;

// Beside the document as the user named it (the work file may lie beside a
// link's target instead).
static std::string list_file_name() { return compose_path(".unr", run.input_path); }

static constexpr ScreenLine double_words_heading[] = {
    {0, 0, Role::bright, header_line},
    {3, 0, Role::normal, "The following double words were found in this document."},
    {4, 0, Role::normal, "Remember to correct these later with your word processor!"},
};
static constexpr ScreenLine full_page_prompt[] = {{19, 10, Role::bright, press_any_key}};

// Pairs fill rows 8 to 17, and a full page waits for a key before it is cleared, its prompt on row
// 19 included. An empty entry ends the list early. The last prompt stands three rows below the
// last pair: after 3 pairs, on rows 8 to 10, it is on row 14. After exactly 10 pairs the page is
// already cleared, so that prompt appears alone on row 11.
void show_double_words() {
    draw_screen(double_words_heading);
    set_cursor(7, 0);
    int n = 0;
    for (const std::string& word : run.double_words) {
        if (word.empty()) break;
        print_at(8 + n, 10, attr_bright, word + " " + word);
        if (++n == double_words_per_page) {
            draw_lines(full_page_prompt);
            get_key();
            clear_window(8, 10, 19, 74, attr_bright);
            n = 0;
        }
    }
    print_at(n + 11, 0, attr_bright, press_any_key);
    park_cursor();
    get_key();
}

// A total of 0 would read as 1 word too, but run_sequence ends the run before the menu when no
// words were counted.
std::string counts_sentence() {
    if (run.total_words <= 1) return "Your document contains 1 word.";
    return "Your document contains " + std::to_string(run.total_words) + " words, " + std::to_string(run.unique_words) +
           " of which are unique.";
}

static void draw_count_of_unrecognized() {
    std::uint32_t count = run.unrec_list.count;
    if (count == 1) {
        const ScreenLine one[] = {{7, 10, Role::normal, "There is an unrecognized word in your document."}};
        draw_lines(one);
        return;
    }
    std::string digits = std::to_string(count);
    // The text after the number moves with its length, one blank apart: for 137 the digits start
    // in column 20 and the text in column 24.
    const ScreenLine many[] = {
        {7, 10, Role::normal, "There are "},
        {7, 20, Role::bright, digits},
        {7, 21 + static_cast<int>(digits.size()), Role::normal, "unrecognized words in your document."},
    };
    draw_lines(many);
}

static void draw_menu() {
    std::string list_name = fitted_cells(list_file_name(), screen_cols - 53);
    std::string counts = counts_sentence();
    const ScreenLine menu[] = {
        {0, 0, Role::bright, header_line},
        {10, 10, Role::normal, "Which action would you prefer?"},
        {12, 17, Role::bright, "(E)"},
        {12, 22, Role::normal, "Edit the unrecognized words in context"},
        {14, 17, Role::bright, "(L)"},
        {14, 22, Role::normal, "List the unrecognized words to "},
        {14, 53, Role::bright, list_name},
        {16, 17, Role::bright, "(P)"},
        {16, 22, Role::normal, "Preview the unrecognized words"},
        {18, 17, Role::bright, "(Q)"},
        {18, 22, Role::normal, "Quit, and return to DOS"},
        {24, 0, Role::bright, counts},
    };
    draw_screen(menu);
    draw_count_of_unrecognized();
}

// The menu's choice: E, L, P or Q. A cursor or function key redraws the
// menu; a notice stands below it until then.
static int read_menu_choice(std::string_view notice) {
    for (;;) {
        draw_menu();
        const ScreenLine notice_line[] = {{21, 0, Role::bright, notice}};
        draw_lines(notice_line);
        // The notice is already on the screen, so it is dropped here and the next redraw comes
        // without it.
        notice = {};
        for (;;) {
            set_cursor(10, 42);
            put_char(' ');
            set_cursor(10, 42);
            tone(220, 25);
            int key = get_key();
            int choice = key_choice(key);
            if (choice == 'E' || choice == 'L' || choice == 'P' || choice == 'Q') return choice;
            // A zero low byte marks a cursor or function key and leads back to the redraw. Other
            // keys outside the four choices only bring the tone again.
            if ((key & 0xFF) == 0) break;
        }
    }
}

// Why E cannot correct the document, or "". A document that its user may
// not write (or that has no write permission at all, which root would
// ignore) stays as it is; so does one whose backup name this file system
// cannot hold, rather than fail at the end of the pass.
static std::string_view why_not_correctable() {
    // The permissions that count are those of the file a link leads to. When stat fails, this
    // check refuses nothing and only the length of the backup name decides.
    std::string target = document_target(run.input_path);
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && ((st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0))
        return "This file is read-only, so it cannot be corrected.  Please choose L, P or Q.";
    if (!backup_name_fits(run.input_path))
        return "The name for this file's backup is too long here, so it cannot be corrected.";
    return {};
}

// The files this run read or wrote, as they are now: no dictionary may be
// written under one of their names.
static std::vector<FileIdentity> files_of_run() {
    std::vector<FileIdentity> files;
    // A correction may have gone to another path than the document's; without one, both names are
    // the same and the document is simply listed twice.
    std::string corrected = run.corrected_at.empty() ? run.input_path : run.corrected_at;
    for (const std::string& path : {run.input_path, corrected, compose_path(".lbk", corrected), run.work_path}) {
        FileIdentity id;
        if (identity_of(path, id)) files.push_back(id);
    }
    // The identity taken when the document was opened is added as well, since its name may lead to
    // a different file once a correction has replaced it.
    files.push_back(run.doc_identity);
    return files;
}

// Only tidies up and returns; run_sequence ends the session after results_menu comes back.
static void quit_from_menu() {
    clear_screen();
    in_close(run.doc_stream);
    out_remove(run.work_stream, run.work_path);
}

void results_menu() {
    // The first entry is read without a size check, so double_words must have at least one
    // element, empty when there were no double words.
    if (!run.double_words[0].empty()) show_double_words();
    std::string_view notice;
    for (;;) {
        int choice = read_menu_choice(notice);
        notice = {};
        switch (choice) {
        case 'E': {
            notice = why_not_correctable();
            if (!notice.empty()) break;
            open_work_file();
            std::string note = correction_pass(run, run.unrec_list, run.dictionaries.master, run.word_rules);
            // files_of_run is called only after the correction pass, so that it sees the files as
            // that pass left them. The pass's note is held back until the maintenance menu is
            // done.
            maintenance_menu(run.unrec_list, run, files_of_run());
            end_session_noting(note);
        }
        // No break is needed: write_unrecognized_list does not return, so control cannot run on
        // into the preview.
        case 'L': open_work_file(); write_unrecognized_list();
        case 'P': preview_words(); break;
        default: quit_from_menu(); return;
        }
    }
}

// Words keep the order of the list, and the last one ends with a newline too: "teh" and "wrod"
// give "teh\nwrod\n". An empty list gives an empty text.
std::string unrecognized_list_text(const UnrecList& list) {
    std::string text;
    for (const UnrecEntry* entry = list.head; entry; entry = entry->next) {
        text += entry->word;
        text += '\n';
    }
    return text;
}

// The files of the run: the list is never written over one of them.
static std::vector<FileIdentity> files_of_the_run() {
    std::vector<FileIdentity> files = {run.doc_identity};
    std::vector<std::string> paths = {run.dictionaries.master.path};
    for (const PersonalWords& personal : run.dictionaries.personal) {
        // A personal dictionary also protects the .asc file of the same name. Paths that are empty
        // or cannot be identified are passed over below.
        paths.push_back(personal.path);
        paths.push_back(compose_path(".asc", personal.path));
    }
    for (const ListWords& list : run.dictionaries.lists) paths.push_back(list.path);
    for (const PersonalWords& list : run.dictionaries.plain_lists) paths.push_back(list.path);
    for (const std::string& path : paths) {
        FileIdentity id;
        if (!path.empty() && identity_of(path, id)) files.push_back(id);
    }
    return files;
}

// The refusals have no break and count on stop_list_file_refused not returning; otherwise one case
// would run on into the next message.
static void open_list_file(const std::string& name) {
    switch (create_list_file(run.work_stream, name, files_of_the_run())) {
    case ListFileCreation::created: return;
    case ListFileCreation::run_file:
        stop_list_file_refused(name, "That is the document itself or another file of this run; it stays as it is.");
    case ListFileCreation::not_a_list:
        stop_list_file_refused(name, "It holds something that is not a list of words; move it away and try again.");
    case ListFileCreation::foreign:
        stop_list_file_refused(name, "It is not a plain list file of yours; move it away and try again.");
    case ListFileCreation::failed: stop_list_file_refused(name);
    }
}

void write_unrecognized_list() {
    // The list reuses the work stream and work_path, so the work file has to be removed first,
    // while work_path still names it.
    out_remove(run.work_stream, run.work_path);
    std::string name = list_file_name();
    std::string shown_name = fitted_cells(name, screen_cols - 46);
    const ScreenLine writing[] = {
        {20, 0, Role::normal, "Now writing the list of unrecognized words to "},
        {20, 46, Role::bright, shown_name},
    };
    draw_lines(writing);
    run.work_path = name;
    open_list_file(name);
    // A long list on a slow disk: the line above reaches the screen, and an
    // end signal removes the part written, as in every long pass.
    std::string text = unrecognized_list_text(run.unrec_list);
    constexpr std::size_t piece = 1 << 16;
    // Pieces are 65536 bytes, and substr shortens the last: a text of 150000 bytes goes out as
    // 65536, 65536 and 18928. An empty text writes nothing, and the list file stays empty.
    for (std::size_t at = 0; at < text.size(); at += piece) {
        backend_progress();
        out_write(run.work_stream, std::string_view(text).substr(at, piece));
    }
    in_close(run.doc_stream);
    // The result of closing is the only one looked at here, so a failed write has to show up in it
    // before the session ends normally.
    if (!out_close(run.work_stream)) stop_disk_full();
    end_session();
}

static constexpr ScreenLine preview_page[] = {
    {0, 0, Role::bright, header_line},
    {3, 0, Role::bright, "Following are the UNRECOGNIZED words from your file..."},
    {21, 0, Role::bright, "Use the PgUp, and PgDn keys to move between pages of words."},
    {22, 0, Role::bright, "Press any other key when you are done viewing the words."},
};
static constexpr ScreenLine more_words[] = {{19, 72, Role::bright, "MORE..."}};

// Fills columns from the top: word 15 of a page, counted from 0, stands on row 6 in column 30.
// Returns the index after the last word shown, which preview_words uses to tell whether another
// page follows.
static std::size_t show_preview_page(const std::vector<const char*>& words, std::size_t first) {
    draw_screen(preview_page);
    if (first + preview_page_words < words.size()) draw_lines(more_words);
    std::size_t i = first;
    for (int shown = 0; shown < preview_page_words && i < words.size(); ++shown, ++i)
        print_at(5 + shown % preview_rows, 5 + 25 * (shown / preview_rows), attr_normal, words[i]);
    return i;
}

void preview_words() {
    // The vector gives the linked list an index, so paging back is as direct as paging on. It
    // holds pointers into the entries, not copies, so the list must stay unchanged during the
    // preview.
    std::vector<const char*> words;
    words.reserve(run.unrec_list.count);
    for (const UnrecEntry* entry = run.unrec_list.head; entry; entry = entry->next) words.push_back(entry->word);
    std::size_t start = 0;
    std::size_t end = show_preview_page(words, start);
    set_cursor(25, 0);
    for (;;) {
        int key = get_key();
        if (key == key_pgup) {
            if (start == 0) {
                tone(220, 25);
                continue;
            }
            // start moves only in steps of 42 from 0, so it is at least 42 here and cannot wrap.
            // With 100 words the pages start at 0, 42 and 84, and on the last one end is 100,
            // which makes PgDn sound the tone.
            start -= preview_page_words;
        } else if (key == key_pgdn) {
            if (words.size() <= end) {
                tone(220, 25);
                continue;
            }
            start += preview_page_words;
        } else {
            return;
        }
        end = show_preview_page(words, start);
        set_cursor(25, 0);
    }
}
