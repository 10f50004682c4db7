// System calls that a test makes fail, as a failing disk or an unusual file
// system would. The unit tests are linked with the calls wrapped (-Wl,--wrap),
// so the program's own code meets the failure exactly where it would meet the
// real one; with no fault planned every call goes through unchanged.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <sys/types.h>

struct FaultPlan {
    ino_t file = 0;                    // the file whose reads and seeks fail; 0 for none
    int read_fails_from = 0;           // its nth read() fails, and every later one; 0: reads work
    bool seek_fails = false;           // its lseek() fails
    int error = 5;                     // errno of the failures (EIO)
    int reads = 0;                     // read() calls on the file so far
    bool link_refused = false;         // link() fails with EPERM, as where hard links do not exist
    bool fchmod_fails = false;         // fchmod() fails with EPERM
    bool fchown_fails = false;         // fchown() fails with EPERM, as for a user who may not give a file away
    bool directory_sync_fails = false; // fsync() of a directory fails with EIO
    std::string open_refused;          // open() of exactly this path fails with EACCES, as for a file of mode 000
    std::string rename_refused;        // rename() to a path that ends in this fails with EIO
    // The steps of a file's replacement (fsync, rename, renameat2, link,
    // fchmod, fchown), counted from the last reset; at the step numbered
    // kill_at_step (0: none) the process is killed with SIGKILL, just
    // before the call or, with kill_after, just after it.
    int steps = 0;
    int kill_at_step = 0;
    bool kill_after = false;
};

extern FaultPlan faults;

// The bytes that read() and pread() have delivered from FaultPlan::file so
// far, faults planned or not; atomic, for readers that run in threads.
extern std::atomic<std::uint64_t> file_bytes_read;

// Forgets every planned fault, and the bytes read.
void reset_faults();
// The inode of the file, for FaultPlan::file.
ino_t inode_of(const std::string& path);
