// Which personal dictionary, if any, takes part in the check and in the
// dictionary maintenance at the end.
#pragma once

// Sets run.personal_name, run.personal_in_use and opens run.personal_stream
// for personal_reader. Argument 2 names the dictionary.
void choose_personal_dictionary(int argc, char** argv);
