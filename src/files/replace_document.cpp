#include "files/replace_document.hpp"

#include "base/stops.hpp"
#include "files/file_replacement.hpp"
#include "files/path_compose.hpp"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string document_target(const std::string& path) { return link_target(path); }

bool same_file(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    if (a == b) return true;
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// The renames reach the disk with the directory.
static void sync_directory(const std::string& path) {
    if (int error = sync_directory_of(path)) stop_sync_failed(path, error);
}

// What could not be kept of the document's owner is said, never changed silently.
static std::string owner_note(int fd, const struct stat& st) {
    switch (give_owner(fd, st)) {
    case OwnerKept::both: return {};
    case OwnerKept::group: return "Its owner could not be kept: the corrected file is yours now.";
    case OwnerKept::neither: break;
    }
    return "Its owner and group could not be kept: the corrected file is yours now.";
}

// A complete copy of the file under a fresh name, synced, with the
// original's owner and permission bits; false when it cannot be made (the
// partial copy is removed).
static bool copy_file(const std::string& from, const std::string& to, const struct stat& st) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) return false;
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    char buf[65536];
    for (;;) {
        ssize_t got = ::read(in, buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) ok = false;
        if (got <= 0) break;
        for (ssize_t done = 0; done < got && ok;) {
            ssize_t put = ::write(out, buf + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0)
                ok = false;
            else
                done += put;
        }
        if (!ok) break;
    }
    give_owner(out, st);
    if (!give_mode(out, st.st_mode)) ok = false;
    if (::fsync(out) != 0) ok = false;
    if (::close(out) != 0) ok = false;
    ::close(in);
    if (!ok) ::unlink(to.c_str());
    return ok;
}

// A second name for the original in the backup's directory: a hard link
// where the file system has them, else a copy. The name is short, so that it
// fits wherever the backup's own name does.
static bool make_backup_candidate(const std::string& target, const std::string& backup, std::string& made,
                                  const struct stat& st) {
    PathParts parts = split_path(backup);
    for (int attempt = 0; attempt < 100; ++attempt) {
        made = parts.drive + parts.dir + ".lx" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        if (::link(target.c_str(), made.c_str()) == 0) return true;
        if (errno == EEXIST) continue;
        if (copy_file(target, made, st)) return true;
        if (errno != EEXIST) return false;
    }
    return false;
}

bool backup_name_fits(const std::string& document) {
    std::string target = document_target(document);
    PathParts parts = split_path(compose_path(".lbk", target));
    long limit = ::pathconf(directory_of(target).c_str(), _PC_NAME_MAX);
    if (limit < 0) limit = NAME_MAX;
    return parts.name.size() + parts.ext.size() <= static_cast<std::size_t>(limit);
}

// True when the name itself, not a symbolic link under it, is a name of the
// file that the other name stands for. The backup's name is replaced as a
// name: a link there, even one to the document, is never followed.
static bool names_file_itself(const std::string& name, const std::string& other) {
    struct stat a {
    }, b{};
    return ::lstat(name.c_str(), &a) == 0 && ::lstat(other.c_str(), &b) == 0 && S_ISREG(a.st_mode) &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The corrected text takes the document's name only: its other names (hard
// links) keep the original, which is said rather than left to be found. The
// backup's own name is no other name: it is to hold the original.
static std::string split_note(const struct stat& st, const std::string& backup) {
    struct stat b {};
    nlink_t others = st.st_nlink > 0 ? st.st_nlink - 1 : 0;
    if (others > 0 && ::lstat(backup.c_str(), &b) == 0 && b.st_dev == st.st_dev && b.st_ino == st.st_ino) --others;
    if (others == 0) return {};
    if (others == 1) return "Another name of this file (a hard link) still holds the original text.";
    return std::to_string(others) + " other names of this file (hard links) still hold the original text.";
}

// The name still stands for the very file that was read, unchanged: not
// deleted, not renamed over by another program, not written since.
static bool is_file_read(const struct stat& st, const FileIdentity& read_as) {
    return st.st_dev == read_as.dev && st.st_ino == read_as.ino && st.st_size == read_as.size &&
           st.st_mtim.tv_sec == read_as.mtime.tv_sec && st.st_mtim.tv_nsec == read_as.mtime.tv_nsec;
}

std::string replace_document(const std::string& document, const std::string& work_path, OutFile& work,
                             const FileIdentity& read_as) {
    std::string target = document_target(document);
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0 || !is_file_read(st, read_as)) {
        if (!out_close(work)) stop_disk_full();
        stop_document_changed(target, work_path);
    }
    // The corrected text takes the document's name only with the document's
    // permissions: a copy that cannot be given them stays as it is, and so
    // does the document.
    std::string note = owner_note(work.fd, st);
    if (!give_mode(work.fd, st.st_mode)) {
        if (!out_close(work)) stop_disk_full();
        stop_rename_failed(target, work_path);
    }
    if (!out_close(work)) stop_disk_full();
    if (!names_made_file(work, work_path)) stop_rename_failed(target, work_path);

    std::string backup = compose_path(".lbk", target);
    // A document that already carries the backup's name cannot have a backup
    // beside it: the corrected text stays in the work file.
    if (backup == target) stop_rename_failed(target, work_path);
    std::string split = split_note(st, backup);
    if (!split.empty()) note += (note.empty() ? "" : "\n") + split;
    std::string candidate;
    if (!make_backup_candidate(target, backup, candidate, st)) stop_rename_failed(target, work_path);
    if (names_file_itself(backup, candidate)) {
        ::unlink(candidate.c_str()); // the backup's name already holds the original
    } else if (::rename(candidate.c_str(), backup.c_str()) != 0) {
        ::unlink(candidate.c_str());
        stop_rename_failed(target, work_path);
    }
    if (::rename(work_path.c_str(), target.c_str()) != 0) stop_rename_failed(target + " and " + backup, work_path);
    sync_directory(target);
    return note;
}
