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

#include "dict/personal_words.hpp"

#include <cstddef>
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

// Whether anything at all stands under the name, a link to nowhere included.
bool name_taken(const std::string& path);

// The names of the pair that hold a file now.
PairNames taken_names(const std::string& dic_path);

// The end that a save which did not finish calls for; adding: the pair held
// words before. Every message says what the disk holds.
[[noreturn]] void stop_unsaved(const PairSaveResult& result, const std::string& dic_path, bool adding);

// A pair that a writer found under the directory's lock and may not add to
// (gone, unreadable, not LEXTRON's) ends the run.
void refuse_unless_lextron(const PersonalReading& reading, const std::string& dic_path);

// How many words a pair held before a save and holds after it.
struct PairCounts {
    std::size_t before = 0;
    std::size_t after = 0;
};

// Without a screen, for the modes that keep words on a user's or an
// editor's behalf: the words (keys of at most 79 characters, in any order,
// repeats allowed) merged into the pair that dic_path names, or written into
// a new pair when no file has its names, with the directory locked
// throughout so that two processes at once lose no word. Nothing is written
// into a pair that is not LEXTRON's; one whose last save was cut short is
// completed. The save follows save_pair: a failure before the .asc takes its
// name leaves the old pair whole (ProgramEnd dictionary_add_failed, or
// new_dictionary_failed for a new pair, naming the file); a .dic that cannot
// take its name after its .asc has leaves the words in the .asc, which every
// reader takes (dictionary_failed); a directory that does not confirm the
// names is dictionary_unconfirmed.
PairCounts write_words_into_pair(const std::string& dic_path, std::vector<std::string> words);
