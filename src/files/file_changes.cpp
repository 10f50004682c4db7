#include "files/file_changes.hpp"

#include <cerrno>
#include <ctime>
#include <sys/stat.h>

namespace {

// As identity_of, without the streams: the tools that map the build's
// files have no screen for a stream's progress.
bool identity_now(int fd, FileIdentity& id) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    id = FileIdentity{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    return true;
}

bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool before(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// A file system whose times have no part of a second keeps whole seconds,
// or two of them: a write within the same ones would keep its times.
timespec last_time_it_keeps(const FileIdentity& id) {
    timespec last = id.ctime;
    if (id.ctime.tv_nsec == 0 && id.mtime.tv_nsec == 0) last.tv_sec += 2;
    return last;
}

// The clock that the system stamps writes with: it moves a tick at a time,
// and a write within the tick of the last one keeps its times.
timespec write_clock() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now;
}

// However the clock is set, waiting ends.
constexpr long longest_wait_ms = 2100;

} // namespace

bool unchanged_since(const FileIdentity& then, const FileIdentity& now) {
    return then.dev == now.dev && then.ino == now.ino && then.size == now.size && same_time(then.mtime, now.mtime) &&
           same_time(then.ctime, now.ctime);
}

bool settled_identity_of(int fd, FileIdentity& id) {
    for (long waited = 0;; ++waited) {
        // The clock is read before the file: a write between the two is
        // then stamped no earlier than the clock read.
        timespec clock = write_clock();
        if (!identity_now(fd, id)) return false;
        if (before(last_time_it_keeps(id), clock) || waited >= longest_wait_ms) return true;
        timespec millisecond{0, 1000000};
        while (::nanosleep(&millisecond, &millisecond) != 0 && errno == EINTR) {
        }
    }
}

bool file_unchanged(int fd, const FileIdentity& then) {
    FileIdentity now;
    return identity_now(fd, now) && unchanged_since(then, now);
}

bool bytes_unchanged(int fd, const FileIdentity& then) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    FileIdentity now{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    if (unchanged_since(then, now)) return true;
    // Taking a name moves the time of last change, and nothing else.
    now.ctime = then.ctime;
    return st.st_nlink == 0 && unchanged_since(then, now);
}
