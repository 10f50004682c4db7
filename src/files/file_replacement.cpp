/*
 * Builds a file's new contents under a temporary name in the same directory and then renames it
 * onto the target. A caller runs start_replacement, writes to the record's out, and ends with
 * finish_replacement, or with ready_replacement and put_in_place when several files must be
 * complete before one takes its name. The temporary field carries the state: while it is filled
 * there is a file to remove, and a successful rename empties it so that the destructor removes
 * nothing. DirectoryLock stands apart and is taken by callers that read a file before rewriting
 * it.
 */
#include "files/file_replacement.hpp"

#include "files/path_compose.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// lstat looks at the name itself, so only a symbolic link goes on to realpath, which follows a
// chain of links to its end. A link that leads nowhere comes back as the path given.
std::string link_target(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return path;
    std::string target(real);
    std::free(real);
    return target;
}

// The masks also drop the file type bits of st_mode. With 04755, a refused first call leaves the
// second to give 0755.
bool give_mode(int fd, mode_t mode) { return ::fchmod(fd, mode & 07777) == 0 || ::fchmod(fd, mode & 0777) == 0; }

OwnerKept give_owner(int fd, const struct stat& st) {
    if (::fchown(fd, st.st_uid, st.st_gid) == 0) return OwnerKept::both;
    // An owner of -1 tells fchown to leave the owner as it is.
    if (::fchown(fd, static_cast<uid_t>(-1), st.st_gid) == 0) return OwnerKept::group;
    return OwnerKept::neither;
}

std::string directory_of(const std::string& path) {
    PathParts parts = split_path(path);
    std::string dir = parts.drive + parts.dir;
    return dir.empty() ? "." : dir;
}

// Some file systems do not sync directories (EINVAL, EROFS); every other
// failure means the disk did not confirm the rename.
int sync_directory_of(const std::string& path) {
    int fd = ::open(directory_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 0;
    int synced = ::fsync(fd);
    // Kept before close, which may set errno itself.
    int error = errno;
    ::close(fd);
    return synced != 0 && error != EINVAL && error != EROFS ? error : 0;
}

// The process of a temporary file's name: ".lx", the pid, "-", a number.
static std::optional<pid_t> temporary_owner(std::string_view name) {
    // ".lx4321-0" gives 4321; ".lx4321" has no dash, so its number is empty and the name is
    // refused. Nine digits at most keep the value within a 32-bit pid_t.
    constexpr std::string_view start = ".lx";
    if (!name.starts_with(start)) return std::nullopt;
    name.remove_prefix(start.size());
    std::size_t dash = name.find('-');
    std::string_view pid_digits = name.substr(0, dash);
    std::string_view number = dash == std::string_view::npos ? std::string_view() : name.substr(dash + 1);
    auto all_digits = [](std::string_view s) {
        return !s.empty() && s.size() <= 9 && s.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (!all_digits(pid_digits) || !all_digits(number)) return std::nullopt;
    pid_t pid = static_cast<pid_t>(std::stol(std::string(pid_digits)));
    // For kill, 0 means the caller's whole process group, not one process.
    if (pid <= 0) return std::nullopt;
    return pid;
}

// kill with no signal only asks; a process of another user still runs.
static bool process_runs(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

void remove_leftovers_of_stopped_runs(const std::string& dir) {
    DIR* listing = ::opendir(dir.c_str());
    if (!listing) return;
    // The names are collected first and removed after the listing is closed, so the directory is
    // not altered here while readdir walks it.
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(listing)) {
        std::optional<pid_t> owner = temporary_owner(entry->d_name);
        // This process may have other replacements under way, so its own files stay.
        if (!owner || *owner == ::getpid() || process_runs(*owner)) continue;
        std::string path = dir + "/" + entry->d_name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            stale.push_back(std::move(path));
    }
    ::closedir(listing);
    for (const std::string& path : stale) ::unlink(path.c_str());
}

// The mode that a file created with 0666 would get.
static mode_t new_file_mode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    // A mask of 022 gives 0644.
    return 0666 & ~mask;
}

FileReplacement::~FileReplacement() { abandon_replacement(*this); }

bool start_replacement(FileReplacement& replacement, const std::string& path) {
    abandon_replacement(replacement);
    // The link is resolved before the temporary name is made, so the file lies in the directory of
    // the real target and the rename stays within one directory.
    replacement.target = link_target(path);
    remove_leftovers_of_stopped_runs(directory_of(replacement.target));
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Short, so that it fits wherever the target's own name does.
        PathParts parts = split_path(replacement.target);
        // temporary_owner reads this same form; a change here must be made there too, or leftovers
        // are no longer recognised.
        std::string name = parts.drive + parts.dir + ".lx" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        if (out_create(replacement.out, name, CreateMode::private_new)) {
            // Recorded only once the file has been created, so that abandoning never unlinks a
            // name that another holds.
            replacement.temporary = name;
            return true;
        }
        // A taken name is worth another number; a different error would most likely meet the next
        // name as well.
        if (errno != EEXIST) return false;
    }
    return false;
}

bool ready_replacement(FileReplacement& replacement) {
    if (replacement.temporary.empty()) return false;
    struct stat st {};
    bool replaces = ::stat(replacement.target.c_str(), &st) == 0;
    mode_t mode = replaces ? st.st_mode : new_file_mode();
    // The owner first: giving a file away clears its set-id bits. What this
    // user may not give, the file keeps as the user's.
    if (replaces) give_owner(replacement.out.fd, st);
    // The contents are synced before put_in_place renames them, so that a crash cannot leave the
    // name on data that never reached the disk.
    bool written = out_sync(replacement.out) && give_mode(replacement.out.fd, mode);
    // out_close stands first in the condition so that the file is closed even when the sync or the
    // mode failed.
    if (!out_close(replacement.out) || !written) {
        int error = errno;
        abandon_replacement(replacement);
        errno = error;
        return false;
    }
    return true;
}

bool put_in_place(FileReplacement& replacement, Placing placing) {
    // Only a file that ready_replacement has closed may be placed.
    if (replacement.temporary.empty() || out_is_open(replacement.out)) return false;
    const char* from = replacement.temporary.c_str();
    const char* to = replacement.target.c_str();
    int moved = 0;
    if (placing == Placing::replacing) {
        moved = ::rename(from, to);
    } else {
        // renameat2 refuses a name that is taken; where the file system does
        // not know it, a hard link does the same.
        moved = ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
        if (moved != 0 && errno == EINVAL && ::link(from, to) == 0) {
            ::unlink(from);
            moved = 0;
        }
    }
    if (moved != 0) {
        // abandon_replacement closes and unlinks, either of which may change errno, so the
        // rename's error is put back afterwards.
        int error = errno;
        abandon_replacement(replacement);
        errno = error;
        return false;
    }
    // The temporary name is gone from the directory now; left in the record, it would be unlinked
    // by the destructor.
    replacement.temporary.clear();
    return true;
}

bool finish_replacement(FileReplacement& replacement) {
    if (!ready_replacement(replacement) || !put_in_place(replacement, Placing::replacing)) return false;
    return sync_directory_of(replacement.target) == 0;
}

void abandon_replacement(FileReplacement& replacement) {
    out_close(replacement.out);
    if (!replacement.temporary.empty()) ::unlink(replacement.temporary.c_str());
    // Emptied so that a later call, such as the destructor's, has nothing to unlink.
    replacement.temporary.clear();
}

DirectoryLock::~DirectoryLock() {
    if (fd >= 0) ::close(fd);
}

void lock_directory_of(DirectoryLock& lock, const std::string& path) {
    if (lock.fd >= 0) ::close(lock.fd);
    // The link is resolved as in start_replacement, so the lock is on the directory where the
    // rename will happen. Closing the descriptor releases it.
    lock.fd = ::open(directory_of(link_target(path)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock.fd < 0) return;
    // A signal caught while waiting starts the wait again; another error ends it without the lock.
    while (::flock(lock.fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}
