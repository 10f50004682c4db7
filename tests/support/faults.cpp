/*
 * Stands between the program and the system calls: each wrapper consults the shared fault plan,
 * then either sets errno and returns -1 or passes the call to its __real_ counterpart. Calls that
 * replace a file also go through step, which counts them and can kill the process at a chosen one.
 * Reads, seeks and opens are not steps.
 */
#include "support/faults.hpp"

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

FaultPlan faults;
std::atomic<std::uint64_t> file_bytes_read{0};

void reset_faults() {
    faults = FaultPlan{};
    file_bytes_read = 0;
}

// A path that stat cannot find gives 0, which as FaultPlan::file means no file at all.
ino_t inode_of(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

static bool is_faulty_file(int fd) {
    struct stat st {};
    return faults.file != 0 && ::fstat(fd, &st) == 0 && st.st_ino == faults.file;
}

static bool is_directory(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

// Counts a step; the planned one ends the process, as a kill from outside
// would, before or after the call.
template <typename Call> static auto step(Call call) {
    // Counting before comparing numbers the first step 1, so a kill_at_step of 0 matches none.
    bool planned = ++faults.steps == faults.kill_at_step;
    if (planned && !faults.kill_after) ::kill(::getpid(), SIGKILL);
    auto result = call();
    // Reached with a planned step only when kill_after is set; otherwise the process has died
    // before the call.
    if (planned) ::kill(::getpid(), SIGKILL);
    return result;
}

extern "C" {
int __real_open(const char* path, int flags, ...);
ssize_t __real_read(int fd, void* buf, size_t count);
ssize_t __real_pread(int fd, void* buf, size_t count, off_t offset);
off_t __real_lseek(int fd, off_t offset, int whence);
int __real_link(const char* from, const char* to);
int __real_fchmod(int fd, mode_t mode);
int __real_fsync(int fd);
int __real_fchown(int fd, uid_t owner, gid_t group);
int __real_rename(const char* from, const char* to);
int __real_renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags);

int __wrap_rename(const char* from, const char* to) {
    // Every path ends with the empty string, so without the check for empty an unset plan would
    // refuse every rename.
    std::string_view target(to), refused(faults.rename_refused);
    if (!refused.empty() && target.ends_with(refused)) {
        errno = EIO;
        return -1;
    }
    return step([&] { return __real_rename(from, to); });
}

int __wrap_renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) {
    return step([&] { return __real_renameat2(from_dir, from, to_dir, to, flags); });
}

int __wrap_fchown(int fd, uid_t owner, gid_t group) {
    // A refused call returns before step and so takes no step number, which shifts the numbers of
    // the steps after it.
    if (faults.fchown_fails) {
        errno = EPERM;
        return -1;
    }
    return step([&] { return __real_fchown(fd, owner, group); });
}

static ssize_t counted(int fd, ssize_t got) {
    // Testing got first skips the fstat after a failed read, so the errno of the real call reaches
    // the caller untouched.
    if (got > 0 && is_faulty_file(fd)) file_bytes_read += static_cast<std::uint64_t>(got);
    return got;
}

ssize_t __wrap_read(int fd, void* buf, size_t count) {
    // The order of the tests matters: reads goes up only for the planned file and only while a
    // read fault is set. With read_fails_from at 2, the first read makes the count 1 and passes,
    // and the second makes it 2 and fails.
    if (is_faulty_file(fd) && faults.read_fails_from > 0 && ++faults.reads >= faults.read_fails_from) {
        errno = faults.error;
        return -1;
    }
    return counted(fd, __real_read(fd, buf, count));
}

ssize_t __wrap_pread(int fd, void* buf, size_t count, off_t offset) {
    return counted(fd, __real_pread(fd, buf, count, offset));
}

off_t __wrap_lseek(int fd, off_t offset, int whence) {
    if (faults.seek_fails && is_faulty_file(fd)) {
        errno = faults.error;
        return -1;
    }
    return __real_lseek(fd, offset, whence);
}

int __wrap_open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list rest;
        va_start(rest, flags);
        mode = static_cast<mode_t>(va_arg(rest, int));
        va_end(rest);
    }
    if (!faults.open_refused.empty() && faults.open_refused == path) {
        errno = EACCES;
        return -1;
    }
    return __real_open(path, flags, mode);
}

int __wrap_link(const char* from, const char* to) {
    if (faults.link_refused) {
        errno = EPERM;
        return -1;
    }
    return step([&] { return __real_link(from, to); });
}

int __wrap_fchmod(int fd, mode_t mode) {
    if (faults.fchmod_fails) {
        errno = EPERM;
        return -1;
    }
    return step([&] { return __real_fchmod(fd, mode); });
}

int __wrap_fsync(int fd) {
    // The fsync of a regular file still goes through and counts as a step, even while that of
    // directories fails.
    if (faults.directory_sync_fails && is_directory(fd)) {
        errno = EIO;
        return -1;
    }
    return step([&] { return __real_fsync(fd); });
}
}
