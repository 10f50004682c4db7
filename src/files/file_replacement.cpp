#include "files/file_replacement.hpp"

#include "files/path_compose.hpp"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string link_target(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return path;
    std::string target(real);
    std::free(real);
    return target;
}

bool give_mode(int fd, mode_t mode) { return ::fchmod(fd, mode & 07777) == 0 || ::fchmod(fd, mode & 0777) == 0; }

OwnerKept give_owner(int fd, const struct stat& st) {
    if (::fchown(fd, st.st_uid, st.st_gid) == 0) return OwnerKept::both;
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
    int error = errno;
    ::close(fd);
    return synced != 0 && error != EINVAL && error != EROFS ? error : 0;
}

// The mode that a file created with 0666 would get.
static mode_t new_file_mode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

FileReplacement::~FileReplacement() { abandon_replacement(*this); }

bool start_replacement(FileReplacement& replacement, const std::string& path) {
    abandon_replacement(replacement);
    replacement.target = link_target(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Short, so that it fits wherever the target's own name does.
        PathParts parts = split_path(replacement.target);
        std::string name = parts.drive + parts.dir + ".lx" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        if (out_create(replacement.out, name, CreateMode::private_new)) {
            replacement.temporary = name;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

bool finish_replacement(FileReplacement& replacement) {
    if (replacement.temporary.empty()) return false;
    struct stat st {};
    bool replaces = ::stat(replacement.target.c_str(), &st) == 0;
    mode_t mode = replaces ? st.st_mode : new_file_mode();
    // The owner first: giving a file away clears its set-id bits. What this
    // user may not give, the file keeps as the user's.
    if (replaces) give_owner(replacement.out.fd, st);
    bool written = out_sync(replacement.out) && give_mode(replacement.out.fd, mode);
    if (!out_close(replacement.out) || !written ||
        ::rename(replacement.temporary.c_str(), replacement.target.c_str()) != 0) {
        abandon_replacement(replacement);
        return false;
    }
    replacement.temporary.clear();
    return sync_directory_of(replacement.target) == 0;
}

void abandon_replacement(FileReplacement& replacement) {
    out_close(replacement.out);
    if (!replacement.temporary.empty()) ::unlink(replacement.temporary.c_str());
    replacement.temporary.clear();
}
