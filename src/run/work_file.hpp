// The run's work file beside the document: made when there is something to
// correct or list, refused when the name is not the run's to take.
#pragma once

// Creates the work file afresh for the run, or ends the run: with the
// all-clear screen when no word is unrecognized, with a message when the
// work file cannot be had.
void open_work_file();
