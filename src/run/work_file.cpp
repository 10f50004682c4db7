#include "run/work_file.hpp"

#include "base/stops.hpp"
#include "files/replace_document.hpp"
#include "run/run_state.hpp"

void open_work_file() {
    if (run.unrec_list.count == 0) end_all_clear();
    // The work file of the menu is made afresh for E and L.
    if (out_is_open(run.work_stream)) out_remove(run.work_stream, run.work_path);
    // A document that itself carries the work file's name would be emptied
    // by creating the work file.
    if (same_file(run.work_path, run.input_path)) stop_work_file_refused(run.work_path);
    switch (create_work_file(run.work_stream, run.work_path)) {
    case WorkFileCreation::created: return;
    case WorkFileCreation::in_use:
        stop_work_file_refused(run.work_path, "Another run of LEXTRON is correcting " + run.input_path +
                                                  "; try again when it has ended.");
    case WorkFileCreation::foreign:
        stop_work_file_refused(run.work_path, "That name is taken by a file that is not a work file of this "
                                              "user's; move it away and try again.");
    case WorkFileCreation::failed: stop_work_file_refused(run.work_path);
    }
}
