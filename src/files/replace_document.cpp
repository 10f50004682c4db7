#include "files/replace_document.hpp"

#include "base/stops.hpp"
#include "files/file_replacement.hpp"
#include "files/path_compose.hpp"

#include <cerrno>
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

// A complete copy of the file under a fresh name, synced; false when it
// cannot be made (the partial copy is removed).
static bool copy_file(const std::string& from, const std::string& to, mode_t mode) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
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
    if (!give_mode(out, mode)) ok = false;
    if (::fsync(out) != 0) ok = false;
    if (::close(out) != 0) ok = false;
    ::close(in);
    if (!ok) ::unlink(to.c_str());
    return ok;
}

// A second name for the original, next to the backup's name: a hard link
// where the file system has them, else a copy.
static bool make_backup_candidate(const std::string& target, const std::string& backup, std::string& made,
                                  mode_t mode) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        made = backup + ".lextron-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        if (::link(target.c_str(), made.c_str()) == 0) return true;
        if (errno == EEXIST) continue;
        if (copy_file(target, made, mode)) return true;
        if (errno != EEXIST) return false;
    }
    return false;
}

void replace_document(const std::string& document, const std::string& work_path, OutFile& work) {
    std::string target = document_target(document);
    // The corrected text takes the document's name only with the document's
    // permissions: a document that cannot be asked for them, or a copy that
    // cannot be given them, stays as it is, and so does the corrected text.
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0 || !give_mode(work.fd, st.st_mode)) {
        if (!out_close(work)) stop_disk_full();
        stop_rename_failed(target, work_path);
    }
    if (!out_close(work)) stop_disk_full();

    std::string backup = compose_path(".lbk", target);
    // A document that already carries the backup's name cannot have a backup
    // beside it: the corrected text stays in the work file.
    if (backup == target) stop_rename_failed(target, work_path);
    std::string candidate;
    if (!make_backup_candidate(target, backup, candidate, st.st_mode)) stop_rename_failed(target, work_path);
    if (same_file(candidate, backup)) {
        ::unlink(candidate.c_str()); // the backup's name already holds the original
    } else if (::rename(candidate.c_str(), backup.c_str()) != 0) {
        ::unlink(candidate.c_str());
        stop_rename_failed(target, work_path);
    }
    if (::rename(work_path.c_str(), target.c_str()) != 0) stop_rename_failed(target + " and " + backup, work_path);
    sync_directory(target);
}
