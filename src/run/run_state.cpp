#include "run/run_state.hpp"

#include "base/arena.hpp"

#include <unistd.h>

RunState run;

void reset_run_state() {
    close_run_streams();
    run = RunState{};
    arena_release();
}

void discard_output_file() {
    if (!out_is_open(run.work_stream)) return;
    out_close(run.work_stream);
    ::unlink(run.work_path.c_str());
}

void close_run_streams() {
    in_close(run.doc_stream);
    out_close(run.work_stream);
    in_close(run.master_stream);
    in_close(run.personal_stream);
}

void close_dictionaries() {
    in_close(run.master_stream);
    if (run.personal_in_use) in_close(run.personal_stream);
}
