// The run's work file beside the document: made when there is something to
// correct or list, refused when the name is not the run's to take.
#pragma once

// Ends the run before the document is read when the work file's name is
// taken by something the run may not take over: another run's work file, one
// that holds text, or a file that is no work file of this user's.
void refuse_work_file_in_the_way();

// Creates the work file afresh for the run, or ends the run: with the
// all-clear screen when no word is unrecognized, with a message when the
// work file cannot be had.
void open_work_file();
