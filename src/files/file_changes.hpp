// Telling whether a file that a run reads twice, or reads from for as long
// as it runs, is still as it was when the run first looked. A write moves
// the file's times of last change to the clock's time; so once the clock has
// moved past the times a file has, any later write shows, however it keeps
// the size and whether or not it sets the time of last write back.
#pragma once

#include "files/byte_file.hpp"

// Whether now describes the file of then as it was: the same device and
// inode, the same size, the same times of last write and last change.
bool unchanged_since(const FileIdentity& then, const FileIdentity& now);

// The identity of the open file, taken when the clock has moved past its
// times, so that a write after it changes them. A file written a moment ago
// is waited for: the clock moves on within some milliseconds, or within two
// seconds on a file system that keeps whole seconds. False when the file
// cannot be asked (errno says why).
bool settled_identity_of(int fd, FileIdentity& id);

// Whether the open file is still as then describes it.
bool file_unchanged(int fd, const FileIdentity& then);

// Whether the open file still holds the bytes it held then: it is as then
// describes it, or only its last name has been taken from it (another file
// renamed over it, as an install or an upgrade puts a new one in place),
// after which no program can open it to write it.
bool bytes_unchanged(int fd, const FileIdentity& then);
