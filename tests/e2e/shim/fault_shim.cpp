// Faults for the real program, preloaded with LD_PRELOAD: the system calls
// that lextron makes fail as a failing disk or device would make them fail,
// or the process is killed at an exact step. Each fault is planned by an
// environment variable; without one every call goes through unchanged.
//
//   LEXTRON_FAULT_READ=NAME:N[:keys][:open=K]  the Nth read() of a file
//                                whose name ends in NAME fails with EIO, and
//                                every later one; NAME "-" is standard input
//                                (the terminal); with ":keys" the reads are
//                                counted from the first read of a key on,
//                                with ":open=K" only those of the Kth
//                                opening of the file
//   LEXTRON_FAULT_FULL=K:BYTES   the Kth file the program creates takes BYTES
//                                bytes, then its writes fail with ENOSPC
//   LEXTRON_FAULT_SLOW_READ=NAME:MS[:keys]  each read() of a file whose
//                                name ends in NAME takes MS milliseconds
//                                longer, as on a slow disk, so that a pass
//                                lasts long enough to be interrupted; with
//                                ":keys" from the first read of a key on
//   LEXTRON_FAULT_SLOW_WRITE=K:MS  each write() to the Kth file created
//                                takes MS milliseconds longer
//   LEXTRON_FAULT_SLOW_RENAME=MS each rename() (renameat2 too) takes MS
//                                milliseconds longer once done, so that what
//                                it leaves half way lasts
//   LEXTRON_FAULT_SYNC=K         fsync() of the Kth file created fails with
//                                EIO, as when the disk cannot confirm a write
//   LEXTRON_FAULT_DIR_SYNC=N     the Nth fsync() of a directory fails with
//                                EIO, as when the disk cannot confirm the
//                                renames made in it
//   LEXTRON_FAULT_CLOSE=K        close() of the Kth file created fails with
//                                EIO after closing it, as a network file
//                                system reports a write it could not make,
//                                or a disk that fills up reports late
//   LEXTRON_FAULT_NO_LINKS=1     link() fails with EPERM, as on a file
//                                system without hard links
//   LEXTRON_FAULT_KILL=CALL:N:WHEN[:SIGNAL]  SIGKILL (or the signal of that
//                                number) just before (WHEN "before") or
//                                just after ("after") the Nth call of CALL:
//                                rename (renameat2 too), link, unlink, fsync, fchmod, fchown,
//                                write or close (of files it created); a signal
//                                the program may catch is sent once, and the
//                                call goes on
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

constexpr int most_fds = 1024;

struct Plan {
    bool read_planned = false;
    char read_name[256] = {};
    int read_from = 0;
    int reads = 0;
    bool count_after_key = false;
    bool key_read = false;
    int read_opening = 0; // 0: every opening
    int openings = 0;
    int full_file = 0; // ordinal of the created file that fills up; 0 for none
    long full_bytes = 0;
    bool no_links = false;
    int sync_fails_file = 0;
    int directory_sync_fails = 0; // ordinal among the fsyncs of directories; 0 for none
    int directory_syncs = 0;
    int close_fails_file = 0;
    char slow_name[256] = {};
    int slow_read_ms = 0;
    bool slow_after_key = false;
    int slow_write_file = 0;
    int slow_write_ms = 0;
    int slow_rename_ms = 0;
    char kill_call[16] = {};
    int kill_at = 0;
    bool kill_after = false;
    int kill_signal = SIGKILL;
    int kill_calls = 0;
};

struct FdInfo {
    bool read_faulty = false;
    bool slow = false;
    int created = 0; // ordinal among the files created, 0 when not created
    long written = 0;
};

Plan plan;
FdInfo fds[most_fds];
int files_created = 0;
bool planned = false;

void read_plan() {
    if (planned) return;
    planned = true;
    if (const char* v = std::getenv("LEXTRON_FAULT_READ")) {
        const char* colon = std::strchr(v, ':');
        if (colon && static_cast<std::size_t>(colon - v) < sizeof plan.read_name) {
            std::memcpy(plan.read_name, v, static_cast<std::size_t>(colon - v));
            plan.read_from = std::atoi(colon + 1);
            plan.count_after_key = std::strstr(colon + 1, ":keys") != nullptr;
            if (const char* opening = std::strstr(colon + 1, ":open=")) plan.read_opening = std::atoi(opening + 6);
            plan.read_planned = plan.read_from > 0;
            if (std::strcmp(plan.read_name, "-") == 0) fds[0].read_faulty = true;
        }
    }
    if (const char* v = std::getenv("LEXTRON_FAULT_FULL")) {
        plan.full_file = std::atoi(v);
        if (const char* colon = std::strchr(v, ':')) plan.full_bytes = std::atol(colon + 1);
    }
    if (const char* v = std::getenv("LEXTRON_FAULT_SLOW_READ")) {
        const char* colon = std::strchr(v, ':');
        if (colon && static_cast<std::size_t>(colon - v) < sizeof plan.slow_name) {
            std::memcpy(plan.slow_name, v, static_cast<std::size_t>(colon - v));
            plan.slow_read_ms = std::atoi(colon + 1);
            plan.slow_after_key = std::strstr(colon + 1, ":keys") != nullptr;
        }
    }
    if (const char* v = std::getenv("LEXTRON_FAULT_SLOW_WRITE")) {
        plan.slow_write_file = std::atoi(v);
        if (const char* colon = std::strchr(v, ':')) plan.slow_write_ms = std::atoi(colon + 1);
    }
    if (const char* v = std::getenv("LEXTRON_FAULT_SLOW_RENAME")) plan.slow_rename_ms = std::atoi(v);
    if (const char* v = std::getenv("LEXTRON_FAULT_SYNC")) plan.sync_fails_file = std::atoi(v);
    if (const char* v = std::getenv("LEXTRON_FAULT_DIR_SYNC")) plan.directory_sync_fails = std::atoi(v);
    if (const char* v = std::getenv("LEXTRON_FAULT_CLOSE")) plan.close_fails_file = std::atoi(v);
    if (const char* v = std::getenv("LEXTRON_FAULT_NO_LINKS")) plan.no_links = *v == '1';
    if (const char* v = std::getenv("LEXTRON_FAULT_KILL")) {
        const char* first = std::strchr(v, ':');
        const char* second = first ? std::strchr(first + 1, ':') : nullptr;
        if (first && second && static_cast<std::size_t>(first - v) < sizeof plan.kill_call) {
            std::memcpy(plan.kill_call, v, static_cast<std::size_t>(first - v));
            plan.kill_at = std::atoi(first + 1);
            plan.kill_after = std::strncmp(second + 1, "after", 5) == 0;
            if (const char* third = std::strchr(second + 1, ':')) plan.kill_signal = std::atoi(third + 1);
        }
    }
}

template <typename F> F real(const char* name) { return reinterpret_cast<F>(dlsym(RTLD_NEXT, name)); }

bool ends_with(const char* text, const char* end) {
    std::size_t n = std::strlen(text), m = std::strlen(end);
    return m <= n && std::strcmp(text + n - m, end) == 0;
}

void note_open(int fd, const char* path, int flags) {
    if (fd < 0 || fd >= most_fds) return;
    fds[fd] = FdInfo{};
    if (plan.read_planned && std::strcmp(plan.read_name, "-") != 0 && ends_with(path, plan.read_name)) {
        ++plan.openings;
        fds[fd].read_faulty = plan.read_opening == 0 || plan.openings == plan.read_opening;
    }
    fds[fd].slow = plan.slow_read_ms > 0 && ends_with(path, plan.slow_name);
    if (flags & O_CREAT) fds[fd].created = ++files_created;
}

// Counts a call of the planned kind; true when this one is the planned one.
bool planned_call(const char* call) {
    read_plan();
    return plan.kill_at > 0 && std::strcmp(plan.kill_call, call) == 0 && ++plan.kill_calls == plan.kill_at;
}

void die() {
    // With SIGKILL nothing of the program runs after this: no handler, no
    // flush. Another signal comes as from another process.
    ::kill(::getpid(), plan.kill_signal);
}

template <typename Call> auto with_kill_point(const char* name, Call call) {
    bool at = planned_call(name);
    if (at && !plan.kill_after) die();
    auto result = call();
    int error = errno;
    if (at && plan.kill_after) die();
    errno = error;
    return result;
}

mode_t mode_argument(int flags, va_list rest) {
    return (flags & (O_CREAT | O_TMPFILE)) ? static_cast<mode_t>(va_arg(rest, int)) : 0;
}

} // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    read_plan();
    va_list rest;
    va_start(rest, flags);
    mode_t mode = mode_argument(flags, rest);
    va_end(rest);
    int fd = real<int (*)(const char*, int, ...)>("open")(path, flags, mode);
    note_open(fd, path, flags);
    return fd;
}

int open64(const char* path, int flags, ...) {
    read_plan();
    va_list rest;
    va_start(rest, flags);
    mode_t mode = mode_argument(flags, rest);
    va_end(rest);
    int fd = real<int (*)(const char*, int, ...)>("open64")(path, flags, mode);
    note_open(fd, path, flags);
    return fd;
}

int openat(int dir, const char* path, int flags, ...) {
    read_plan();
    va_list rest;
    va_start(rest, flags);
    mode_t mode = mode_argument(flags, rest);
    va_end(rest);
    int fd = real<int (*)(int, const char*, int, ...)>("openat")(dir, path, flags, mode);
    note_open(fd, path, flags);
    return fd;
}

int close(int fd) {
    read_plan();
    bool created = fd >= 0 && fd < most_fds && fds[fd].created;
    bool fails = created && fds[fd].created == plan.close_fails_file;
    if (fd >= 0 && fd < most_fds) fds[fd] = FdInfo{};
    auto call = [&] { return real<int (*)(int)>("close")(fd); };
    int closed = created ? with_kill_point("close", call) : call();
    // Linux closes the descriptor whatever close() reports.
    if (closed == 0 && fails) {
        errno = EIO;
        return -1;
    }
    return closed;
}

ssize_t read(int fd, void* buf, size_t count) {
    read_plan();
    if (fd == STDIN_FILENO) plan.key_read = true;
    if (fd >= 0 && fd < most_fds && fds[fd].slow && (!plan.slow_after_key || plan.key_read))
        ::usleep(static_cast<useconds_t>(plan.slow_read_ms) * 1000);
    bool counted = !plan.count_after_key || plan.key_read;
    if (fd >= 0 && fd < most_fds && fds[fd].read_faulty && counted && ++plan.reads >= plan.read_from) {
        errno = EIO;
        return -1;
    }
    return real<ssize_t (*)(int, void*, size_t)>("read")(fd, buf, count);
}

ssize_t write(int fd, const void* buf, size_t count) {
    read_plan();
    FdInfo* info = fd >= 0 && fd < most_fds ? &fds[fd] : nullptr;
    if (info && info->created && info->created == plan.slow_write_file)
        ::usleep(static_cast<useconds_t>(plan.slow_write_ms) * 1000);
    if (info && info->created && info->created == plan.full_file) {
        long room = plan.full_bytes - info->written;
        if (room <= 0) {
            errno = ENOSPC;
            return -1;
        }
        if (static_cast<long>(count) > room) count = static_cast<size_t>(room);
    }
    auto call = [&] { return real<ssize_t (*)(int, const void*, size_t)>("write")(fd, buf, count); };
    ssize_t put = info && info->created ? with_kill_point("write", call) : call();
    if (info && put > 0) info->written += put;
    return put;
}

// After a rename, as long as planned.
int slowly(int result) {
    int error = errno;
    if (plan.slow_rename_ms > 0) ::usleep(static_cast<useconds_t>(plan.slow_rename_ms) * 1000);
    errno = error;
    return result;
}

int rename(const char* from, const char* to) {
    return slowly(
        with_kill_point("rename", [&] { return real<int (*)(const char*, const char*)>("rename")(from, to); }));
}

// A rename that may not replace (a new dictionary's files) counts among the
// renames: the steps are the same to the user.
int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) {
    return slowly(with_kill_point("rename", [&] {
        return real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2")(from_dir, from, to_dir, to,
                                                                                        flags);
    }));
}

int link(const char* from, const char* to) {
    read_plan();
    if (plan.no_links) {
        errno = EPERM;
        return -1;
    }
    return with_kill_point("link", [&] { return real<int (*)(const char*, const char*)>("link")(from, to); });
}

int unlink(const char* path) {
    return with_kill_point("unlink", [&] { return real<int (*)(const char*)>("unlink")(path); });
}

int fsync(int fd) {
    read_plan();
    if (fd >= 0 && fd < most_fds && fds[fd].created && fds[fd].created == plan.sync_fails_file) {
        errno = EIO;
        return -1;
    }
    struct stat st {};
    if (plan.directory_sync_fails > 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) &&
        ++plan.directory_syncs == plan.directory_sync_fails) {
        errno = EIO;
        return -1;
    }
    return with_kill_point("fsync", [&] { return real<int (*)(int)>("fsync")(fd); });
}

int fchmod(int fd, mode_t mode) {
    return with_kill_point("fchmod", [&] { return real<int (*)(int, mode_t)>("fchmod")(fd, mode); });
}

int fchown(int fd, uid_t owner, gid_t group) {
    return with_kill_point("fchown", [&] { return real<int (*)(int, uid_t, gid_t)>("fchown")(fd, owner, group); });
}
}
