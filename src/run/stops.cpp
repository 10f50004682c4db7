/*
 * Ends a run by throwing ProgramEnd, after a closing screen where there is one, so that
 * run_program can still clean up. Only abort_program sets remove_output; stop_disk_full deletes
 * the output itself.
 */
#include "run/stops.hpp"

#include "console/screen.hpp"
#include "run/run_state.hpp"

#include <unistd.h>

void end_program(int status) { throw ProgramEnd{status}; }

void abort_program(int status) { throw ProgramEnd{status, true}; }

void end_session() {
    clear_screen();
    print_at(0, 0, attr_normal, "Thanks for using LEXTRON!");
    set_cursor(5, 0);
    close_dictionaries();
    end_program(status_ok);
}

void stop_disk_full() {
    // Closed before the file is unlinked; the result is ignored because the write has already
    // failed. work_path names the list file once that is being written.
    out_close(run.work_stream);
    ::unlink(run.work_path.c_str());
    clear_screen();
    print_at(0, 0, attr_bright, header_line);
    print_at(5, 0, attr_bright, "Unable to continue with processing.  You are probably out of disk space");
    print_at(6, 0, attr_bright, "on this drive.  Your original file has not been changed.  Sorry!");
    set_cursor(9, 0);
    end_program(status_write_failed);
}

void stop_out_of_memory() {
    clear_screen();
    print_at(0, 0, attr_bright, header_line);
    print_at(2, 0, attr_normal, "     This program must stop running, because there is not");
    print_at(3, 0, attr_normal, "     enough memory to continue.");
    print_at(5, 0, attr_normal, "     Try breaking your input file into smaller parts...");
    set_cursor(10, 0);
    end_program(status_fatal);
}
