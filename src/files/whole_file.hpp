// Files read whole or in part at once, for the data files that a run takes
// in at its start, and the nameless file that standard input is spooled to.
// Every input is opened as the document is: without blocking (a FIFO under
// the name is never waited on), and only a regular file is read.
#pragma once

#include <cstddef>
#include <span>
#include <string>

enum class WholeRead {
    read,        // bytes holds the whole file
    unopened,    // it could not be opened (error says why)
    not_regular, // the name stands for a directory, a FIFO, a device
    failed,      // a read failed (error says why)
};

struct WholeFile {
    WholeRead state = WholeRead::unopened;
    std::string bytes;
    int error = 0;
};

WholeFile read_whole_file(const std::string& path);

// The first into.size() bytes of the regular file at path, read rather than
// mapped; false when it cannot be read or is shorter.
bool read_file_start(const std::string& path, std::span<unsigned char> into);

// Why a file could not be opened for reading, in the system's words, or that
// the name stands for a directory or for no regular file.
std::string why_unopened(const std::string& path);

// A file of the run's own in the temporary directory ($TMPDIR, else /tmp),
// open for reading and writing, which has no name from the start (or loses
// it at once), so that nothing is left behind however the run ends; -1
// (errno says why) when none can be made.
int open_spool_file();
