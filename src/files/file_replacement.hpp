// Replacing a file whole, so that its name holds the complete old contents
// or the complete new ones at every instant: the new contents are written
// under a private temporary name beside the file, synced, given the old
// file's owner, group and permission bits (or those of a new file), and
// renamed over it. A
// symbolic link under the name stays a link; its target is replaced.
#pragma once

#include "files/byte_file.hpp"

#include <string>
#include <sys/stat.h>
#include <sys/types.h>

// The file that a name stands for: the target of a symbolic link, the name
// itself otherwise.
std::string link_target(const std::string& path);

// The directory part of a path, "." for a bare name.
std::string directory_of(const std::string& path);

// Gives the file the permission bits of mode; where the set-id bits cannot be
// given, the others still are.
bool give_mode(int fd, mode_t mode);

enum class OwnerKept { both, group, neither };

// Gives the file the owner and group of st, as far as this user may: only
// root may give a file away, and a user may still give it the group when a
// member of it.
OwnerKept give_owner(int fd, const struct stat& st);

// Syncs the directory that holds path, so that a rename in it reaches the
// disk. Returns 0, or the errno of a directory that did not confirm it; a
// directory that cannot be opened or a file system that does not sync
// directories counts as confirmed.
int sync_directory_of(const std::string& path);

// Removes from the directory the temporary files that runs killed before
// they could remove them have left (".lxPID-N", PID a process that no longer
// runs). Only regular files of this user are taken; names that only look so,
// and the files of a process that still runs, stay.
void remove_leftovers_of_stopped_runs(const std::string& dir);

struct FileReplacement {
    std::string target;    // the file that is replaced: the name, or its link's target
    std::string temporary; // the private name being written; empty when there is none
    OutFile out;           // open on the temporary name

    FileReplacement() = default;
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    // However the run ends meanwhile, no temporary file is left behind.
    ~FileReplacement();
};

// Opens the temporary file beside the file that path stands for; false when
// it cannot be created there. What stopped runs left in that directory is
// removed first.
bool start_replacement(FileReplacement& replacement, const std::string& path);

// Puts the written contents in the file's place. False when a write, the
// sync, the permissions or the rename failed: the temporary file is removed
// and the old file is as it was. Also false when the directory did not
// confirm the rename; the new contents then stand under the name.
bool finish_replacement(FileReplacement& replacement);

// The first half of finish_replacement, for files that must all be complete
// before any takes its name: the temporary file gets the owner, group and
// mode of the file it replaces (or those of a new file), is synced and
// closed. False when any of that failed (errno says why): the temporary
// file is removed.
bool ready_replacement(FileReplacement& replacement);

enum class Placing {
    replacing, // whatever stands under the name is replaced
    only_new,  // the name must be free: a file that appeared meanwhile is never replaced
};

// The second half: the ready temporary file renamed to the target. False
// when the rename failed (errno says why): the temporary file is removed
// and the name holds what it held. The directory is not synced here.
bool put_in_place(FileReplacement& replacement, Placing placing);

// Closes and removes the temporary file; the old file is as it was.
void abandon_replacement(FileReplacement& replacement);

// Holds an exclusive lock on a directory while it lives, so that two
// processes that read, merge and rewrite a file in it take turns and neither
// loses what the other wrote. A directory that cannot be locked is not
// waited for.
struct DirectoryLock {
    int fd = -1;
    DirectoryLock() = default;
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;
    ~DirectoryLock();
};
void lock_directory_of(DirectoryLock& lock, const std::string& path);
