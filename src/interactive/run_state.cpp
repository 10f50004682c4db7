/*
 * Holds the run's one shared record, and deletes or closes its files.
 */
#include "interactive/run_state.hpp"

RunState run;

void discard_output_file() {
    if (out_is_open(run.work_stream)) out_remove(run.work_stream, run.work_path);
}

void close_run_streams() {
    in_close(run.doc_stream);
    out_close(run.work_stream);
}
