/*
 * Draws the last screen of a run and gives its exit status, and builds the help and usage texts.
 * end_run picks a show function by the ending; where an output file may be half written, it is
 * removed before anything is drawn. The show functions read the subject and detail of the
 * ProgramEnd, whose meaning changes with the ending, and some also read the shared run state to
 * tell whether the document was already replaced. Small drawing helpers pass the next free row
 * from one to the other, so long file names push later lines down instead of being overwritten.
 * help_text joins fixed blocks with parts made from the program's own tables.
 */
#include "interactive/endings.hpp"

#include "console/backend.hpp"
#include "console/screen.hpp"
#include "console/text_cells.hpp"
#include "dict/bundled_word_lists.hpp"
#include "dict/english_variants.hpp"
#include "dict/master_dictionary.hpp"
#include "files/path_compose.hpp"
#include "interactive/run_state.hpp"

#include <algorithm>

namespace {

// Shared by the usage screen and usage_text, so both say the same. It ends in a blank line, which
// lets help_text put the next block straight after it.
constexpr std::string_view usage_lines = "Usage:   lextron infile [dictionary]\n\n"
                                         "Where:   INFILE is the name of the file you want to proof, and\n"
                                         "         DICTIONARY is the name of an optional personal dictionary file.\n\n";

// Drops the blanks that pad the header to the width of the screen. For a line of blanks alone,
// find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line is erased.
std::string trimmed_header() {
    std::string line(header_line);
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

void show_usage(const ProgramEnd& end) {
    // The reason, when there is one, goes to the error stream alone and comes first, so it stands
    // above the usage text there and is not part of the screen.
    if (!end.detail.empty()) backend_write_stderr(end.detail + "\n");
    clear_screen();
    // The header fills row 0 of the screen; on the real error stream it is a
    // line of its own.
    console_out(header_line);
    backend_write_stderr(trimmed_header() + "\n\n");
    set_cursor(5, 0);
    console_err(usage_lines);
}

// A file name alone, a cell a character, from column 0 over up to three
// rows, so that a long name never overwrites the lines below it; a longer one
// keeps its end, where the file's own name is. Returns the row after it.
int draw_name(int row, std::string_view name) {
    std::string shown = fitted_cells(name, 3 * screen_cols);
    // One row for each screen_cols cells: with 80 columns, a name of 200 cells starting on row 6
    // fills rows 6 and 7, puts its last 40 cells on row 8, and 9 is returned. A name of exactly 80
    // cells takes one row. The cap of three rows set by fitted_cells keeps the loop from running
    // further.
    for (std::size_t at = 0; at < shown.size(); at += screen_cols, ++row) {
        const ScreenLine part[] = {{row, 0, Role::bright, std::string_view(shown).substr(at, screen_cols)}};
        draw_lines(part);
    }
    // An empty name draws nothing but still counts as one row, so callers can rely on the returned
    // row being below the one they passed.
    return shown.empty() ? row + 1 : row;
}

// A label and the file name it introduces: beside it when the name fits,
// else on the rows below it. Returns the row after the name.
int draw_named(int row, std::string_view label, std::string_view name) {
    const ScreenLine label_line[] = {{row, 0, Role::normal, label}};
    draw_lines(label_line);
    std::string shown = text_cells(name);
    // A name that exactly fills the row still goes beside the label. "The corrected text is in "
    // takes 25 cells, so with 80 columns a name of up to 55 cells stays on the row. A longer one
    // is passed on as it came, not as cells, because draw_name does its own conversion and
    // shortening.
    if (label.size() + shown.size() > screen_cols) return draw_name(row + 1, name);
    const ScreenLine name_line[] = {{row, static_cast<int>(label.size()), Role::bright, shown}};
    draw_lines(name_line);
    return row + 1;
}

// The notes of a correction stand one to a row below the thanks.
void show_session_end(const ProgramEnd& end) {
    const ScreenLine thanks[] = {{0, 0, Role::normal, "Thanks for using LEXTRON!"}};
    draw_screen(thanks);
    int row = 2;
    std::string_view notes = end.detail;
    while (!notes.empty()) {
        // The last note may lack its newline: find then gives npos, and the minimum turns that
        // into the length of what is left.
        std::size_t line_end = std::min(notes.find('\n'), notes.size());
        const ScreenLine note[] = {{row++, 0, Role::normal, notes.substr(0, line_end)}};
        draw_lines(note);
        // The newline is dropped with its note, but no more than is there, since remove_prefix
        // must not go past the end. For "a\nb" the first pass removes 2 characters and the second
        // 1, which ends the loop.
        notes.remove_prefix(std::min(line_end + 1, notes.size()));
    }
    // The cursor stays on row 5 for up to two notes; from three on it moves down to leave a blank
    // row under the last. Four notes fill rows 2 to 5, row is then 6, and the cursor goes to 7.
    set_cursor(std::max(row + 1, 5), 0);
}

void show_all_clear() {
    const ScreenLine lines[] = {
        {0, 0, Role::bright, "Your file seems to be fine..."},
        {2, 0, Role::normal, "Thanks for using LEXTRON!"},
    };
    draw_screen(lines);
    set_cursor(5, 0);
}

void show_out_of_memory() {
    const ScreenLine lines[] = {
        {0, 0, Role::bright, header_line},
        {2, 0, Role::normal, "     This program must stop running, because there is not"},
        {3, 0, Role::normal, "     enough memory to continue."},
        {5, 0, Role::normal, "     Try breaking your input file into smaller parts..."},
    };
    draw_screen(lines);
    set_cursor(10, 0);
}

// The screen says that the original is unchanged without looking at the run state, so this ending
// is for a stop before the document is replaced. Later failures go through draw_document_state or
// have screens of their own.
void show_disk_full() {
    const ScreenLine lines[] = {
        {0, 0, Role::bright, header_line},
        {5, 0, Role::bright, "Unable to continue with processing.  You are probably out of disk space"},
        {6, 0, Role::bright, "on this drive.  Your original file has not been changed.  Sorry!"},
    };
    draw_screen(lines);
    set_cursor(9, 0);
}

// What became of the document, from the row on: as it was, or (once the
// correction has replaced it) where the corrected text and the original are.
// Returns the row after it.
int draw_document_state(int row) {
    // An empty corrected_at means the document has not been replaced yet. Whoever replaces it has
    // to set this path, or the failure screens would tell the user that the original is still in
    // place.
    if (run.corrected_at.empty()) {
        const ScreenLine unchanged[] = {{row, 0, Role::bright, "Your original file has not been changed.  Sorry!"}};
        draw_lines(unchanged);
        return row + 1;
    }
    const ScreenLine corrected[] = {{row, 0, Role::bright, "Your file had been corrected before this happened."}};
    draw_lines(corrected);
    row = draw_named(row + 1, "The corrected text is in ", run.corrected_at);
    // The name of the original is not stored: it is composed from the corrected file's path with
    // .lbk, as in the other screens that name it. A change of that extension has to reach them
    // all.
    return draw_named(row, "Your original text is in ", compose_path(".lbk", run.corrected_at));
}

// A header, the line that says what failed, the file it failed on and why.
// Returns the row after the reason.
int draw_failed_file(std::string_view what, const ProgramEnd& end) {
    // Shared by the endings whose subject is a file and whose detail is the reason. The name
    // starts on row 6 and takes one to three rows, so the reason lands on rows 7 to 9 and the
    // returned row is 8 to 10.
    const ScreenLine lines[] = {
        {0, 0, Role::bright, header_line},
        {5, 0, Role::bright, what},
    };
    draw_screen(lines);
    int row = draw_name(6, end.subject);
    const ScreenLine reason[] = {{row, 0, Role::normal, end.detail}};
    draw_lines(reason);
    return row + 1;
}

// Row by row for a name that fits on one row: the reason is on row 7 and 8 comes back, the state
// of the document goes on row 9 after a blank one, and if it is unchanged the cursor ends on row
// 11.
void show_read_failed(const ProgramEnd& end) {
    int row = draw_failed_file("Unable to continue with processing.  This file could not be read:", end);
    row = draw_document_state(row + 1);
    set_cursor(row + 1, 0);
}

void show_work_file_refused(const ProgramEnd& end) {
    clear_screen();
    set_cursor(5, 0);
    console_err("Unable to open the output file " + end.subject + "\n");
    // The reason is optional here; the test keeps an empty one from printing a blank line.
    if (!end.detail.empty()) console_err(end.detail + "\n");
}

// As the work file's refusal: nothing has been drawn yet, and the lines go
// to the error stream too.
void show_document_refused(const ProgramEnd& end) {
    // Unlike the work file's refusal, this one prints the detail without a test, so the ending is
    // expected to bring a reason.
    clear_screen();
    set_cursor(5, 0);
    console_err("Unable to open the input file " + end.subject + "\n");
    console_err(end.detail + "\n");
}

// Drawn on the results menu, which stays on the screen.
void show_list_file_refused(const ProgramEnd& end) {
    // 15 is the length of "Unable to open " and also the column where the name is drawn below. The
    // three have to change together, or the name would overlap the label or run past the edge.
    std::string name = fitted_cells(end.subject, screen_cols - 15);
    const ScreenLine lines[] = {
        {22, 0, Role::normal, "Unable to open "},
        {22, 15, Role::bright, name},
        {23, 0, Role::normal, end.detail},
    };
    draw_lines(lines);
}

// Here subject is where the original text is and detail is where the corrected text is. Both names
// come with the ending, because after a failed rename neither can be derived from the other.
void show_rename_failed(const ProgramEnd& end) {
    const ScreenLine lines[] = {
        {0, 0, Role::bright, header_line},
        {5, 0, Role::bright, "Unable to rename the files.  Nothing has been deleted."},
    };
    draw_screen(lines);
    int row = draw_named(7, "Your original text is in ", end.subject);
    row = draw_named(row, "The corrected text is in ", end.detail);
    set_cursor(row + 1, 0);
}

// The order of the fields differs from the failed rename: subject is the corrected file and detail
// is the system's reason, so the original's name has to be composed. The names are drawn from row
// 8, one blank row below the reason.
void show_sync_failed(const ProgramEnd& end) {
    const ScreenLine lines[] = {
        {0, 0, Role::bright, header_line},
        {5, 0, Role::bright, "The files were renamed, but the disk did not confirm the change:"},
        {6, 0, Role::normal, end.detail},
    };
    draw_screen(lines);
    int row = draw_named(8, "The corrected text is in ", end.subject);
    row = draw_named(row, "Your original text is in ", compose_path(".lbk", end.subject));
    set_cursor(row + 1, 0);
}

// Subject is the user's own file and detail the file that holds the corrected text. Both are shown
// because nothing was replaced, and the corrections are found only under the second name.
void show_document_changed(const ProgramEnd& end) {
    const ScreenLine lines[] = {
        {0, 0, Role::bright, header_line},
        {5, 0, Role::bright, "Your file has changed since LEXTRON read it, so nothing has been replaced."},
    };
    draw_screen(lines);
    int row = draw_named(7, "Your file is ", end.subject);
    row = draw_named(row, "The corrected text is in ", end.detail);
    set_cursor(row + 1, 0);
}

// Subject is the path of the dictionary and detail says what is wrong with it. The detail follows
// directly below the path, however many rows that took, and the cursor leaves one blank row after
// it.
void show_master_damaged(const ProgramEnd& end) {
    const ScreenLine lines[] = {
        {0, 0, Role::bright, header_line},
        {5, 0, Role::bright, "The master dictionary is damaged, so no word of it could be trusted."},
    };
    draw_screen(lines);
    int row = draw_named(7, "The dictionary is ", end.subject);
    const ScreenLine what[] = {{row, 0, Role::normal, end.detail}};
    draw_lines(what);
    set_cursor(row + 2, 0);
}

// Takes the corrected file's path from subject and not from the run state. A plain signal ending
// draws nothing at all; this one has a screen because the user's file is no longer the one that
// was there before.
void show_signal_after_correction(const ProgramEnd& end) {
    const ScreenLine lines[] = {{0, 0, Role::normal, "LEXTRON was stopped once your file had been corrected."}};
    draw_screen(lines);
    int row = draw_named(2, "The corrected text is in ", end.subject);
    row = draw_named(row, "Your original text is in ", compose_path(".lbk", end.subject));
    set_cursor(row + 1, 0);
}

// Used by both screens for a dictionary that could not be written, which put it on row 3 below the
// header.
constexpr std::string_view out_of_space = "Error:  Probably out of disk space...  Sorry!";
// Nothing was saved, but nothing is lost: the words are still unrecognized
// words of the document, so the next check offers them again.
constexpr std::string_view words_still_in_document =
    "Your accepted words are still in the document: check it again to keep them.";

// Where the words are: in one sentence when the name leaves room for it,
// else the name on rows of its own.
void show_dictionary_failed(const ProgramEnd& end) {
    const ScreenLine lines[] = {
        {0, 0, Role::bright, header_line},
        {3, 0, Role::bright, out_of_space},
        {4, 0, Role::bright, "The .ASC version of the personal dictionary is still OK."},
    };
    draw_screen(lines);
    // The sentence around the name takes 38 cells, so with 80 columns a name of up to 42 cells
    // gives a single row. The name is turned into cells first, so that the length compared is the
    // length drawn.
    std::string where = "It is in " + text_cells(end.detail) + "; the .DIC file is as it was.";
    if (where.size() <= screen_cols) {
        const ScreenLine one_row[] = {{5, 0, Role::normal, where}};
        draw_lines(one_row);
        set_cursor(6, 0);
        return;
    }
    // Without the rest of the sentence on the row, the label needs only 9 cells. With 80 columns a
    // name of 43 to 71 cells therefore still stands beside it on row 5, and only a longer one
    // moves to the rows below.
    int row = draw_named(5, "It is in ", end.detail);
    const ScreenLine unchanged[] = {{row, 0, Role::normal, "The .DIC file is as it was."}};
    draw_lines(unchanged);
    set_cursor(row + 1, 0);
}

// The words are kept, but a power cut could still take the new names back.
void show_dictionary_unconfirmed(const ProgramEnd& end) {
    // Uses the layout of a failed file although the words have been kept: subject is the
    // dictionary and detail the reason. The advice follows after a blank row, with the cursor
    // directly under it.
    int row = draw_failed_file("The personal dictionary holds the words, but the disk did not confirm it:", end);
    const ScreenLine again[] = {
        {row + 1, 0, Role::normal, "Check the disk; the dictionary is read as it stands by the next run."}};
    draw_lines(again);
    set_cursor(row + 2, 0);
}

// Unlike the failed write, this screen also tells the state of the document, since the correction
// may already have replaced it. With a one-row name and an unchanged document, the state is on row
// 9, the note about the words on row 11 and the cursor on row 13.
void show_dictionary_unopened(const ProgramEnd& end) {
    int row = draw_failed_file("Unable to open the dictionary file, so no word has been kept in it:", end);
    row = draw_document_state(row + 1);
    const ScreenLine still[] = {{row + 1, 0, Role::normal, words_still_in_document}};
    draw_lines(still);
    set_cursor(row + 3, 0);
}

// The two endings that use this differ only in the line on row 4, so it takes that line and not
// the ProgramEnd. No file name is shown.
void show_dictionary_write_failed(std::string_view what) {
    const ScreenLine lines[] = {
        {0, 0, Role::bright, header_line},
        {3, 0, Role::bright, out_of_space},
        {4, 0, Role::bright, what},
        {5, 0, Role::normal, words_still_in_document},
    };
    draw_screen(lines);
    set_cursor(6, 0);
}

// Drawn on the dictionary menu, which stays on the screen.
void show_personal_unopened(const ProgramEnd& end) {
    // The label takes 44 cells, and the name starts at column 45 after one blank. What is left of
    // the row is all the name may use, as row 24 is the last one.
    std::string name = fitted_cells(end.subject, screen_cols - 45);
    const ScreenLine lines[] = {
        {24, 0, Role::alarm, "Unable to open the personal dictionary file:"},
        {24, 45, Role::alarm, name},
    };
    draw_lines(lines);
}

// The output file that a stop deletes: the work file, or the list file
// while it is written.
void remove_output_file() { out_remove(run.work_stream, run.work_path); }

} // namespace

// The same text that show_usage puts on the error stream, but returned as a string and without
// touching the screen, so it can be had before a screen exists. help_text begins with it.
std::string usage_text() { return trimmed_header() + "\n\n" + std::string(usage_lines); }

namespace {

// Laid out by hand to fit 80 columns, unlike the vocabulary part, which wrapped breaks into lines.
// It stops in the middle of the list of options and without a blank line, because vocabulary_help
// continues that list with --lang and --words.
constexpr std::string_view help_forms = "Every form of the command line:\n"
                                        "  lextron\n"
                                        "      pick the document from a menu of files, then check it on the screen\n"
                                        "  lextron FILE [DICTIONARY]\n"
                                        "      check FILE on the screen, with the personal dictionary DICTIONARY\n"
                                        "      (its extension becomes .dic) when one is named\n"
                                        "  lextron --list FILE [DICTIONARY]\n"
                                        "      print FILE's distinct unrecognized words, one a line, as the L choice\n"
                                        "      writes them; FILE - is standard input; no screen, no file written\n"
                                        "  lextron --report [--dictionary DICTIONARY]... [--include GLOB]...\n"
                                        "                   [--exclude GLOB]... [--guesses N] [--format FORM]\n"
                                        "                   [--count] [--no-exit-code] FILE|DIRECTORY...\n"
                                        "      print FILE:LINE:COLUMN: word for every unrecognized word, with\n"
                                        "      \" -> guess\" when there is a likely one (--guesses N: up to N, best\n"
                                        "      first, \"guess, guess\"; 0 for none), and a summary on standard\n"
                                        "      error; a word is known when master.dic or any DICTIONARY holds it,\n"
                                        "      and their words are the guesses; a DIRECTORY stands for its regular\n"
                                        "      files in byte order of their names, less hidden and binary ones;\n"
                                        "      --include and --exclude narrow it: a GLOB names files and\n"
                                        "      directories by name (*.md, build) or, with a /, by their path below\n"
                                        "      DIRECTORY (docs/*.txt), ** any number of directories (docs/**/*.md);\n"
                                        "      an --include that lets in no file fails the report; a binary FILE,\n"
                                        "      named or on standard input, is not checked; --format json, sarif or\n"
                                        "      github: an object a line, a SARIF 2.1.0 log, GitHub Actions'\n"
                                        "      annotations (--list: text or json); --count: the summary alone;\n"
                                        "      --no-exit-code: status 0 unless the run failed\n"
                                        "  lextron --make-dictionary NAME [FILE|-]\n"
                                        "      add the words of FILE (standard input when - or none), one a line,\n"
                                        "      to the personal dictionary NAME (NAME.dic and NAME.asc), as\n"
                                        "      --dictionary NAME finds it, or make it; blank lines and lines that\n"
                                        "      begin with # are passed over; a line that is no word is named and\n"
                                        "      nothing is written\n"
                                        "  lextron -a [-p FILE] [-d NAME] [-C] [--language NAME]\n"
                                        "      answer an editor or mail program through the pipe protocol of\n"
                                        "      spelling checkers (ispell -a): a version line, then the answers to\n"
                                        "      each line read; words that it keeps go into FILE.dic and FILE.asc;\n"
                                        "      -d names a personal dictionary to read too, or an English variant\n"
                                        "  lextron -l [-p FILE] [-d NAME] [--language NAME]\n"
                                        "      print the unrecognized words of standard input as they come\n"
                                        "  lextron -vv                     the protocol's version line\n"
                                        "  lextron --lsp                   a language server for editors on standard\n"
                                        "      input and output (--stdio is taken too); man lextron shows how each\n"
                                        "      editor starts it\n"
                                        "  lextron --help, lextron -h      this text\n"
                                        "  lextron --version               the version\n"
                                        "  --every-word  in any form: skip nothing, every run of letters is a word\n"
                                        "                (otherwise URLs, addresses, paths, glued letters and digits\n"
                                        "                are skipped, and in .md documents code, link targets, HTML)\n"
                                        "  --markdown    in any form: read the documents as Markdown\n"
                                        "  --language NAME  in any form: read the documents as programs in NAME\n"
                                        "                (python, cpp, shellscript, ... or plaintext, markdown):\n"
                                        "                only comments and strings; a program is otherwise known by\n"
                                        "                its name (.py, .c, Makefile, ...) or its #! line\n"
                                        "  --words-file FILE  in any form: know the words of FILE too, one a line\n"
                                        "  --config FILE      in any form: the settings of FILE for every file, in\n"
                                        "                     place of each file's lextron.toml (found in its\n"
                                        "                     directory or above, up to the one holding .git)\n"
                                        "  --no-config        in any form: no settings file\n";

// Its first entry closes the list of options that vocabulary_help left open, and its last blank
// line separates the environment from the places of master.dic that follow.
constexpr std::string_view help_keys =
    "  --  ends the options, so that lextron -- -x.txt checks the file -x.txt;\n"
    "      any other argument that begins with - must be one of the options above\n"
    "\n"
    "Keys that end or suspend a run (each screen names its other keys):\n"
    "  Q       on the results menu: quit, the document as it was\n"
    "          while correcting: stop asking and copy the rest of the file as it is\n"
    "          on the dictionary menu after a correction: end without keeping words\n"
    "  ESC     on a screen that cannot open the document, or at the entry of a\n"
    "          directory or template: quit\n"
    "  Ctrl-C  end the run at once; nothing half-written is left behind\n"
    "  Ctrl-Z  suspend the run; fg brings it back\n"
    "\n"
    "Environment:\n"
    "  LEXTRON   the directory of master.dic and of personal dictionaries\n"
    "  LC_ALL, LC_MESSAGES, LANG  the first set names the locale: its English\n"
    "            variant (en_GB.UTF-8) is checked in when --lang names none\n"
    "  NO_COLOR  set and not empty: the monochrome screens\n"
    "  TERM      the terminal's type; the screens need 80 columns by 25 rows\n"
    "\n";

// The numbers are described here but not set here: end_run hands back the status stored in the
// ProgramEnd. A changed status therefore has to be changed in this text by hand. The leading
// newline makes the blank line after master_places.
constexpr std::string_view help_statuses =
    "\n"
    "Exit statuses:\n"
    "  0    the run ended normally; --list, --report: every word is known;\n"
    "       -a, -l: the input ended\n"
    "  1    a file could not be read or written (the document is as it was);\n"
    "       --list, --report: at least one word is unrecognized\n"
    "  2    --list, --report, -a, -l: a file cannot be read or is binary,\n"
    "       master.dic or the dictionary is missing or damaged, an --include\n"
    "       lets in no file, or the command line is wrong;\n"
    "       every form: a settings file (lextron.toml) cannot be used;\n"
    "       --make-dictionary: a line is no word, or a file cannot be read or is\n"
    "       no LEXTRON dictionary (nothing is written);\n"
    "       every form: what it printed to standard output was lost\n"
    "  255  the usage text, an unknown option, a binary document, a work file or\n"
    "       dictionary that cannot be had, no terminal, or no memory left\n"
    "  128+N  ended by signal N (Ctrl-C gives 130)\n"
    "\n"
    "More: man lextron, and the guide lextron.doc beside the installed master.dic.\n";

constexpr std::size_t help_width = 80;

// The words of text on lines of at most help_width columns, the first
// after lead, the others after indent blanks.
std::string wrapped(std::string_view lead, std::string_view text, std::size_t indent) {
    // column counts the bytes written on the current line, the lead included. That equals screen
    // columns for plain ASCII only, so the texts and table entries passed in should keep to it.
    std::string out(lead), line_start_blanks(indent, ' ');
    std::size_t column = lead.size();
    bool first = true;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find(' ', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view word = text.substr(at, end - at);
        at = end + 1;
        // The 1 is the blank before the word: at column 76 a word of 3 letters ends on column 80
        // and stays, while one of 4 goes to the next line. The first word of a line is exempt, so
        // a word wider than the line is written whole and runs over, and no empty line comes
        // before it.
        if (!first && column + 1 + word.size() > help_width) {
            out += "\n" + line_start_blanks;
            column = indent;
            // Set again after a break, so that the word follows the indent directly, without the
            // blank that joins words.
            first = true;
        }
        if (!first) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        first = false;
    }
    return out + "\n";
}

// --lang and --words, with the variants and the lists that this program
// knows, from their tables.
std::string vocabulary_help() {
    // Both option leads, "  --lang NAME   " and "  --words NAME  ", are exactly 16 characters, so
    // their first lines match the indent of the lines after them. A new lead has to be padded to
    // the same width.
    constexpr std::size_t option_column = 16, name_column = 27;
    std::string text = wrapped("  --lang NAME   ",
                               "in any form: the English variant to check in; without it, the locale's (LC_ALL, "
                               "LC_MESSAGES, LANG) when it names one, else master.dic; -a and -l also take the "
                               "names editors send with -d (british, en_GB, american):",
                               option_column);
    for (const EnglishVariant& variant : english_variants()) {
        std::string lead(option_column, ' ');
        lead += variant.name;
        // Pads the name so that the descriptions line up at column 27. resize would also cut a
        // longer string, so a variant's name has 11 characters at the most, and 10 if a blank is
        // to stay before the description.
        lead.resize(name_column, ' ');
        std::string about(variant.description);
        // A variant with no directory of its own is the one that master.dic itself serves, so the
        // text names that file.
        if (variant.directory.empty()) about += ", master.dic";
        if (!variant.aliases.empty()) {
            about += " (also";
            // The first alias gets a blank before it and the others a comma: two aliases a and b
            // give " (also a, b)".
            for (std::size_t i = 0; i < variant.aliases.size(); ++i)
                about += (i == 0 ? " " : ", ") + std::string(variant.aliases[i]);
            about += ")";
        }
        text += wrapped(lead, about, name_column);
    }
    std::string defaults, languages;
    for (const BundledWordList& list : bundled_word_lists()) {
        // A reference to one of the two strings, so a single line below builds both lists, each in
        // the order of the table. The comma is left out while the chosen list is still empty.
        std::string& names = list.by_default ? defaults : languages;
        names += (names.empty() ? "" : ", ") + std::string(list.name);
    }
    text += wrapped("  --words NAME  ",
                    "in any form, once or more: a bundled word list to merge with the master dictionary, "
                    "read-only: " +
                        defaults +
                        " (the words of computing, in use by default) or the words of a "
                        "source language: " +
                        languages + "; --words none leaves out the default ones",
                    option_column);
    return text;
}

// Where master.dic is looked for, as this program looks.
std::string master_places() {
    std::string text = "master.dic is looked for in the LEXTRON directory, then in the current\n"
                       "directory (--list, --report, -a and -l only when LEXTRON=. names it), then in:\n";
    // Listed from the table of search directories, so a new entry shows up in the help by itself.
    // An empty entry names no place and would print as a bare indent, so it is passed over.
    for (const std::string& dir : master_search_dirs)
        if (!dir.empty()) text += "  " + dir + "\n";
    return text + "A personal dictionary that is named is looked for in the LEXTRON directory,\n"
                  "then as it is named.\n";
}

} // namespace

std::string help_text() {
    // The order matters: the blocks bring their own line ends and blank lines, and the list of
    // options runs through three of them, from help_forms over vocabulary_help into help_keys.
    return usage_text() + std::string(help_forms) + vocabulary_help() + std::string(help_keys) + master_places() +
           std::string(help_statuses);
}

// With a reason the line ends in ": " and the reason; without one the colon goes too, so the
// message never ends in a dangling colon. The newline is included, and callers write the string as
// it is.
std::string output_lost_line(const std::string& reason) {
    return "lextron: standard output cannot be written" + (reason.empty() ? "" : ": " + reason) + "\n";
}

// There is no default case, so an ending without a case of its own would draw nothing and still
// return its status. The status comes from the caller and does not depend on which screen was
// shown.
int end_run(const ProgramEnd& end) {
    switch (end.ending) {
    case Ending::session: show_session_end(end); break;
    case Ending::all_clear: show_all_clear(); break;
    case Ending::information: break;
    case Ending::usage: show_usage(end); break;
    case Ending::out_of_memory: show_out_of_memory(); break;
    case Ending::disk_full:
        // The output file goes first, so the half-written file is dealt with before the screen is
        // drawn. The read failure, signal and missing terminal cases likewise discard it before
        // they write anything.
        remove_output_file();
        show_disk_full();
        break;
    case Ending::read_failed:
        discard_output_file();
        show_read_failed(end);
        break;
    case Ending::work_file_refused: show_work_file_refused(end); break;
    case Ending::document_refused: show_document_refused(end); break;
    case Ending::list_file_refused: show_list_file_refused(end); break;
    case Ending::rename_failed: show_rename_failed(end); break;
    case Ending::sync_failed: show_sync_failed(end); break;
    case Ending::document_changed: show_document_changed(end); break;
    case Ending::master_damaged: show_master_damaged(end); break;
    case Ending::signal_after_correction: show_signal_after_correction(end); break;
    case Ending::personal_unopened: show_personal_unopened(end); break;
    case Ending::picker_left: clear_screen(); break;
    case Ending::dictionary_failed: show_dictionary_failed(end); break;
    // Draws nothing and clears nothing: only the cursor moves, to row 10, just below the rows that
    // the failure screen of the dictionary menu uses.
    case Ending::dictionary_refused: set_cursor(10, 0); break;
    case Ending::dictionary_unopened: show_dictionary_unopened(end); break;
    case Ending::new_dictionary_failed:
        show_dictionary_write_failed("Unable to create the new personal dictionary.");
        break;
    case Ending::dictionary_add_failed:
        show_dictionary_write_failed("Original personal dictionary has not been changed.");
        break;
    case Ending::dictionary_unconfirmed: show_dictionary_unconfirmed(end); break;
    case Ending::signal: discard_output_file(); break;
    // Goes to the error stream alone, because standard output is the stream that failed.
    case Ending::output_lost: backend_write_stderr(output_lost_line(end.detail)); break;
    case Ending::no_terminal:
        discard_output_file();
        // Written as it stands, with no newline added, so the detail has to bring its own line
        // end. No screen function is used, as there is no terminal to draw on.
        backend_write_stderr(end.detail);
        break;
    }
    return end.status;
}
