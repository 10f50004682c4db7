/*
 * Defines the shared run record; a reset closes the document and output streams, replaces the
 * record, then frees the arena.
 */
#include "run/run_state.hpp"

#include "base/arena.hpp"

RunState run;

void reset_run_state() {
    close_run_streams();
    run = RunState{};
    arena_release();
}

void discard_output_file() {
    if (out_is_open(run.work_stream)) out_remove(run.work_stream, run.work_path);
}

void close_run_streams() {
    in_close(run.doc_stream);
    out_close(run.work_stream);
}
