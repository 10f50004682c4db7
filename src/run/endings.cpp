/*
 * Carries out the end of a run: the ending in a ProgramEnd picks what is shown and what is cleaned
 * up, and the status it came with is returned. The show functions only draw; closing dictionaries
 * and removing the output file is left to the cases of end_run. Most endings replace the whole
 * screen, while a few add lines to the menu that is already there. What subject and detail hold
 * depends on the ending: a path, a reason or a second path.
 */
#include "run/endings.hpp"

#include "console/backend.hpp"
#include "console/screen.hpp"
#include "files/path_compose.hpp"
#include "run/run_state.hpp"

#include <unistd.h>

namespace {

constexpr std::string_view usage_lines = "Usage:   lextron infile [dictionary]\n\n"
                                         "Where:   INFILE is the name of the file you want to proof, and\n"
                                         "         DICTIONARY is the name of an optional personal dictionary file.\n\n";

std::string trimmed_header() {
    std::string line(header_line);
    // For a line of blanks alone the search gives npos, and adding 1 wraps it to 0, so the whole
    // line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

void show_usage() {
    clear_screen();
    // The header fills row 0 of the screen; on the real error stream it is a
    // line of its own.
    console_out(header_line);
    backend_write_stderr(trimmed_header() + "\n\n");
    set_cursor(5, 0);
    console_err(usage_lines);
}

void show_session_end() {
    const ScreenLine lines[] = {{0, 0, Role::normal, "Thanks for using LEXTRON!"}};
    draw_screen(lines);
    set_cursor(5, 0);
}

void show_all_clear() {
    const ScreenLine lines[] = {
        {0, 0, Role::bright, "Your file seems to be fine..."},
        {2, 0, Role::normal, "Thanks for using LEXTRON!"},
    };
    draw_screen(lines);
    set_cursor(5, 0);
}

// All of the text is fixed, so nothing has to be composed when memory has run out.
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

// The caller removes the output file before this is drawn; the message speaks only of the
// original, which stays.
void show_disk_full() {
    const ScreenLine lines[] = {
        {0, 0, Role::bright, header_line},
        {5, 0, Role::bright, "Unable to continue with processing.  You are probably out of disk space"},
        {6, 0, Role::bright, "on this drive.  Your original file has not been changed.  Sorry!"},
    };
    draw_screen(lines);
    set_cursor(9, 0);
}

// Here subject is the file and detail the reason that it could not be read.
void show_read_failed(const ProgramEnd& end) {
    const ScreenLine lines[] = {
        {0, 0, Role::bright, header_line},
        {5, 0, Role::bright, "Unable to continue with processing.  This file could not be read:"},
        {6, 0, Role::bright, end.subject},
        {7, 0, Role::normal, end.detail},
        {9, 0, Role::bright, "Your original file has not been changed.  Sorry!"},
    };
    draw_screen(lines);
    set_cursor(11, 0);
}

// This goes to the error console as one ended line, not through draw_screen as most endings do.
void show_work_file_refused(const ProgramEnd& end) {
    clear_screen();
    set_cursor(5, 0);
    console_err("Unable to open the output file " + end.subject + "\n");
}

// Drawn on the results menu, which stays on the screen.
void show_list_file_refused(const ProgramEnd& end) {
    // The name starts at column 15 because the text before it, with its last blank, is 15
    // characters long. Changing the wording means moving the column.
    const ScreenLine lines[] = {
        {22, 0, Role::normal, "Unable to open "},
        {22, 15, Role::bright, end.subject},
    };
    draw_lines(lines);
}

// Both names are paths here: subject holds the original text and detail the corrected one. Each
// starts at column 25, right after its 25 characters of text.
void show_rename_failed(const ProgramEnd& end) {
    const ScreenLine lines[] = {
        {0, 0, Role::bright, header_line},
        {5, 0, Role::bright, "Unable to rename the files.  Nothing has been deleted."},
        {7, 0, Role::normal, "Your original text is in "},
        {7, 25, Role::bright, end.subject},
        {8, 0, Role::normal, "The corrected text is in "},
        {8, 25, Role::bright, end.detail},
    };
    draw_screen(lines);
    set_cursor(10, 0);
}

void show_sync_failed(const ProgramEnd& end) {
    // The backup's name is derived from the subject, since detail is taken by the reason. The
    // renames are already done at this point, so the subject now names the corrected text.
    std::string backup = compose_path(".lbk", end.subject);
    const ScreenLine lines[] = {
        {0, 0, Role::bright, header_line},
        {5, 0, Role::bright, "The files were renamed, but the disk did not confirm the change:"},
        {6, 0, Role::normal, end.detail},
        {8, 0, Role::normal, "The corrected text is in "},
        {8, 25, Role::bright, end.subject},
        {9, 0, Role::normal, "Your original text is in "},
        {9, 25, Role::bright, backup},
    };
    draw_screen(lines);
    set_cursor(11, 0);
}

constexpr std::string_view out_of_space = "Error:  Probably out of disk space...  Sorry!";
// Nothing was saved, but nothing is lost: the words are still unrecognized
// words of the document, so the next check offers them again.
constexpr std::string_view words_still_in_document =
    "Your accepted words are still in the document: check it again to keep them.";

void show_dictionary_failed(const ProgramEnd& end) {
    // Here detail is the path of the .ASC file, which holds all the words although the .DIC file
    // could not be written.
    std::string where = "It is in " + end.detail + "; the .DIC file is as it was.";
    const ScreenLine lines[] = {
        {0, 0, Role::bright, header_line},
        {3, 0, Role::bright, out_of_space},
        {4, 0, Role::bright, "The .ASC version of the personal dictionary is still OK."},
        {5, 0, Role::normal, where},
    };
    draw_screen(lines);
    set_cursor(6, 0);
}

// Drawn on the maintenance menu, which stays on the screen. The line end is
// part of the message and takes a cell like any other character.
void show_dictionary_unopened() {
    const ScreenLine lines[] = {{22, 10, Role::bright, "Unable to open the dictionary file.\n"}};
    draw_lines(lines);
}

// Serves two endings, a new dictionary that could not be made and an old one that could not be
// added to; what tells them apart on row 4.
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

// The output file that a stop deletes: the work file, or the list file
// while it is written.
void remove_output_file() {
    // The stream is closed before its file is removed, and the result of the close does not
    // matter, because the bytes are thrown away.
    out_close(run.work_stream);
    ::unlink(run.work_path.c_str());
}

} // namespace

// The same text that show_usage puts out, joined into one string with nothing drawn.
std::string usage_text() { return trimmed_header() + "\n\n" + std::string(usage_lines); }

int end_run(const ProgramEnd& end) {
    switch (end.ending) {
    // This ending and all_clear are the two that close the dictionaries.
    case Ending::session:
        show_session_end();
        close_dictionaries();
        break;
    case Ending::all_clear:
        show_all_clear();
        close_dictionaries();
        break;
    // Nothing is drawn or cleaned up; only the status is passed on.
    case Ending::information: break;
    case Ending::usage: show_usage(); break;
    case Ending::out_of_memory: show_out_of_memory(); break;
    case Ending::disk_full:
        // The file goes first, so that it is already removed when the message appears.
        remove_output_file();
        show_disk_full();
        break;
    case Ending::read_failed:
        discard_output_file();
        show_read_failed(end);
        break;
    case Ending::work_file_refused: show_work_file_refused(end); break;
    case Ending::list_file_refused: show_list_file_refused(end); break;
    case Ending::rename_failed: show_rename_failed(end); break;
    case Ending::sync_failed: show_sync_failed(end); break;
    case Ending::dictionary_failed: show_dictionary_failed(end); break;
    // No message is drawn for this ending; only the cursor is moved.
    case Ending::dictionary_refused: set_cursor(10, 0); break;
    case Ending::dictionary_unopened: show_dictionary_unopened(); break;
    case Ending::new_dictionary_failed:
        show_dictionary_write_failed("Unable to create the new personal dictionary.");
        break;
    case Ending::dictionary_add_failed:
        show_dictionary_write_failed("Original personal dictionary has not been changed.");
        break;
    // A run stopped by a signal drops its output file and shows nothing.
    case Ending::signal: discard_output_file(); break;
    // The complaint in detail goes straight to the error stream, as there is no terminal to draw a
    // screen on.
    case Ending::no_terminal:
        discard_output_file();
        backend_write_stderr(end.detail);
        break;
    }
    return end.status;
}
