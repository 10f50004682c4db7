// Saving the words of a personal pair so that whatever ends the program
// meanwhile (a kill, an end signal, a failed write, sync or close, a full
// disk) the next run finds a pair it takes as its own, with the old words or
// the new. Both new files are written and synced under temporary names
// first; then the .asc takes its name, which is the moment the save is made,
// and the .dic takes its own. Between the two renames the .asc holds more
// words than the .dic, which the readers take as a save cut short (see
// judge_pair) and the next save completes. The end signals are held back from
// the first temporary file to the end, so that an end signal finishes the
// save before it acts.
#pragma once

#include <string>
#include <vector>

enum class PairSaved {
    saved,       // both files hold the words and the directory confirmed their names
    unopened,    // a temporary file could not be created beside a file of the pair: nothing changed
    not_written, // a file could not be written, synced or closed, or the .asc could not take its name: nothing changed
    name_taken,  // a new file's name was taken meanwhile by another file, which is as it was: nothing changed
    asc_only,    // the .asc holds the words but the .dic could not take its name: the .dic is as it was
    unconfirmed, // both files hold the words, but the directory did not confirm their names
};

struct PairSaveResult {
    PairSaved outcome = PairSaved::saved;
    std::string path; // the file that failed
    int error = 0;    // why, as an errno
};

// Which names of the pair held a file when it was read (under the directory
// lock): those files are replaced, and a name that was free must still be
// free when its file takes it.
struct PairNames {
    bool asc_taken = false;
    bool dic_taken = false;
};

// Writes words (ascending, distinct, each a key of at most 79 characters)
// into both files of the pair that dic_path names. The caller holds the
// directory's lock.
PairSaveResult save_pair(const std::string& dic_path, const std::vector<std::string>& words, PairNames names);
