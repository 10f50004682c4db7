/*
 * Shows what a check found and lets the user choose what to do with it. Double words come first,
 * once; then a menu is drawn again after each preview until the user edits, lists or quits. The
 * functions share the run state: the word lists, the document's stream, and the work stream and
 * path, which the list of unrecognized words takes over for its own file.
 */
#include "run/results_menu.hpp"

#include "console/keyboard.hpp"
#include "console/screen.hpp"
#include "console/speaker.hpp"
#include "correct/correction_pass.hpp"
#include "files/path_compose.hpp"
#include "run/run_sequence.hpp"
#include "run/run_state.hpp"
#include "run/stops.hpp"

#include <unistd.h>
#include <vector>

static constexpr const char* press_any_key = "Press any key to continue...  ";
// Ten words fill rows 8 to 17, which leaves the prompt on row 19 clear of them.
static constexpr int double_words_per_page = 10;
// Three columns of preview_rows words. A fourth would begin at column 80, so a change here has to
// fit the placing in show_preview_page.
static constexpr int preview_page_words = 42;
static constexpr int preview_rows = 14;

// Beside the document as the user named it (the work file may lie beside a
// link's target instead).
static std::string list_file_name() { return compose_path(".unr", run.input_path); }

void show_double_words() {
    clear_screen();
    print_at(0, 0, attr_bright, header_line);
    print_at(3, 0, attr_normal, "The following double words were found in this document.");
    print_at(4, 0, attr_normal, "Remember to correct these later with your word processor!");
    set_cursor(7, 0);
    int n = 0;
    for (const std::string& word : run.double_words) {
        // An empty entry ends the list, even when more entries follow it.
        if (word.empty()) break;
        print_at(8 + n, 10, attr_bright, word + " " + word);
        if (++n == double_words_per_page) {
            print_at(19, 10, attr_bright, press_any_key);
            get_key();
            // Blanks the ten word rows and the prompt, so that a shorter next page leaves nothing
            // of this one behind.
            for (int row = 8; row <= 19; ++row) print_at(row, 10, attr_bright, std::string(65, ' '));
            n = 0;
        }
    }
    // The prompt follows the last page's words: three words on rows 8 to 10 put it on row 14.
    print_at(n + 11, 0, attr_bright, press_any_key);
    park_cursor();
    get_key();
}

std::string counts_sentence() {
    if (run.total_words <= 1) return "Your document contains 1 word.";
    return "Your document contains " + std::to_string(run.total_words) + " words, " + std::to_string(run.unique_words) +
           " of which are unique.";
}

static void draw_menu() {
    clear_screen();
    print_at(0, 0, attr_bright, header_line);
    std::uint32_t count = run.unrec_list.count;
    if (count == 1) {
        print_at(7, 10, attr_normal, "There is an unrecognized word in your document.");
    } else {
        std::string digits = std::to_string(count);
        print_at(7, 10, attr_normal, "There are ");
        print_at(7, 20, attr_bright, digits);
        // The text starts one blank after the number: 12 takes columns 20 and 21, so it starts at
        // 23.
        print_at(7, 21 + static_cast<int>(digits.size()), attr_normal, "unrecognized words in your document.");
    }
    print_at(10, 10, attr_normal, "Which action would you prefer?");
    print_at(12, 17, attr_bright, "(E)");
    print_at(12, 22, attr_normal, "Edit the unrecognized words in context");
    print_at(14, 17, attr_bright, "(L)");
    print_at(14, 22, attr_normal, "List the unrecognized words to ");
    // The text before the name is 31 characters long from column 22, so the name starts at 53.
    print_at(14, 53, attr_bright, list_file_name());
    print_at(16, 17, attr_bright, "(P)");
    print_at(16, 22, attr_normal, "Preview the unrecognized words");
    print_at(18, 17, attr_bright, "(Q)");
    print_at(18, 22, attr_normal, "Quit, and return to DOS");
    print_at(24, 0, attr_bright, counts_sentence());
}

// The menu's choice: E, L, P or Q. A cursor or function key redraws the menu.
static int read_menu_choice() {
    for (;;) {
        draw_menu();
        for (;;) {
            set_cursor(10, 42);
            // Writing the blank clears the answer's cell but may move the cursor, so the cursor is
            // set there again before the key is read.
            put_char(' ');
            set_cursor(10, 42);
            tone(220, 25);
            int key = get_key();
            int choice = key_choice(key);
            if (choice == 'E' || choice == 'L' || choice == 'P' || choice == 'Q') return choice;
            // Leaves only the inner loop, so the outer one draws the menu again; any other
            // unusable key just sounds the tone and asks once more.
            if ((key & 0xFF) == 0) break;
        }
    }
}

static void quit_from_menu() {
    clear_screen();
    in_close(run.doc_stream);
    out_close(run.work_stream);
    ::unlink(run.work_path.c_str());
}

void results_menu() {
    // This stands outside the loop, so coming back from a preview does not show the double words
    // again.
    if (!run.double_words[0].empty()) show_double_words();
    for (;;) {
        switch (read_menu_choice()) {
        case 'E':
            open_work_file();
            correction_pass();
            return;
        case 'L': open_work_file(); write_unrecognized_list();
        case 'P': preview_words(); break;
        default: quit_from_menu(); return;
        }
    }
}

void write_unrecognized_list() {
    // The work file is dropped first, because its stream and path are used again for the list.
    out_close(run.work_stream);
    ::unlink(run.work_path.c_str());
    std::string name = list_file_name();
    print_at(20, 0, attr_normal, "Now writing the list of unrecognized words to ");
    print_at(20, 46, attr_bright, name);
    // From here on the list counts as the run's output file, so a stop for a full disk deletes the
    // unfinished list through this path.
    run.work_path = name;
    if (!out_create(run.work_stream, name, CreateMode::user_no_follow)) {
        print_at(22, 0, attr_normal, "Unable to open ");
        print_at(22, 15, attr_bright, name);
        end_program(status_write_failed);
    }
    for (const UnrecEntry* entry = run.unrec_list.head; entry; entry = entry->next) {
        out_write(run.work_stream, entry->word);
        out_put(run.work_stream, '\n');
    }
    in_close(run.doc_stream);
    // The close can be the first to report that buffered text did not reach the disk, so its
    // result decides between a full disk and a normal end.
    if (!out_close(run.work_stream)) stop_disk_full();
    end_session();
}

// Draws one page and returns the index after its last word: of 100 words, the page from 84 returns
// 100.
static std::size_t show_preview_page(const std::vector<const char*>& words, std::size_t first) {
    clear_screen();
    print_at(0, 0, attr_bright, header_line);
    print_at(3, 0, attr_bright, "Following are the UNRECOGNIZED words from your file...");
    // With exactly 42 words the first page holds them all and "MORE..." is not shown.
    if (first + preview_page_words < words.size()) print_at(19, 72, attr_bright, "MORE...");
    print_at(21, 0, attr_bright, "Use the PgUp, and PgDn keys to move between pages of words.");
    print_at(22, 0, attr_bright, "Press any other key when you are done viewing the words.");
    std::size_t i = first;
    // Words run down each column before the next begins: word 13 is on row 18 of column 5, word 14
    // on row 5 of column 30.
    for (int shown = 0; shown < preview_page_words && i < words.size(); ++shown, ++i)
        print_at(5 + shown % preview_rows, 5 + 25 * (shown / preview_rows), attr_normal, words[i]);
    return i;
}

void preview_words() {
    std::vector<const char*> words;
    words.reserve(run.unrec_list.count);
    // The vector holds pointers into the list's entries, not copies, so the list must stay as it
    // is during the preview.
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
            // start moves in whole pages from 0, so once it is not 0 it is at least 42 and cannot
            // go below zero.
            start -= preview_page_words;
        } else if (key == key_pgdn) {
            // The last page is showing when its end reaches the word count; an empty list has both
            // at 0 and gets the tone too.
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
