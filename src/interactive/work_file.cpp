#include "interactive/work_file.hpp"

#include "base/stops.hpp"
#include "files/replace_document.hpp"
#include "interactive/run_state.hpp"

// The end for a work file that cannot be had, with what the user can do.
[[noreturn]] static void refuse_work_file(WorkFileCreation state) {
    switch (state) {
    case WorkFileCreation::in_use:
        stop_work_file_refused(run.work_path, "Another run of LEXTRON is correcting " + run.input_path +
                                                  "; try again when it has ended.");
    case WorkFileCreation::holds_text:
        stop_work_file_refused(run.work_path, "It holds text that an earlier run left (it may be your corrected "
                                              "text): keep it under another name or delete it, then try again.");
    case WorkFileCreation::foreign:
        stop_work_file_refused(run.work_path, "That name is taken by a file that is not a work file of this "
                                              "user's; move it away and try again.");
    case WorkFileCreation::created:
    case WorkFileCreation::failed: break;
    }
    stop_work_file_refused(run.work_path);
}

void refuse_work_file_in_the_way() {
    // A document that carries the work file's name can still be listed and
    // previewed; E and L refuse it.
    if (same_file(run.work_path, run.input_path)) return;
    WorkFileCreation state = inspect_work_file(run.work_path);
    if (state != WorkFileCreation::created && state != WorkFileCreation::failed) refuse_work_file(state);
}

void open_work_file() {
    if (run.unrec_list.count == 0) end_all_clear();
    // The work file of the menu is made afresh for E and L.
    if (out_is_open(run.work_stream)) out_remove(run.work_stream, run.work_path);
    // A document that itself carries the work file's name would be emptied
    // by creating the work file.
    if (same_file(run.work_path, run.input_path)) stop_work_file_refused(run.work_path);
    WorkFileCreation state = create_work_file(run.work_stream, run.work_path);
    if (state != WorkFileCreation::created) refuse_work_file(state);
}
