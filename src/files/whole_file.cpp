/*
 * Reads regular files, whole or only their first bytes, explains why a path won't open, and makes
 * a nameless temporary file. Paths are opened with O_NONBLOCK, so a FIFO without a writer cannot
 * hang the open, and the type is then checked on the descriptor itself. Failures come back as
 * values; no state is shared.
 */
#include "files/whole_file.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

WholeFile read_whole_file(const std::string& path) {
    WholeFile file;
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        file.error = errno;
        return file;
    }
    struct stat about {};
    if (::fstat(fd, &about) != 0 || !S_ISREG(about.st_mode)) {
        ::close(fd);
        file.state = WholeRead::not_regular;
        return file;
    }
    // The size is only a hint: the loop reads to end of file, so a file that grows meanwhile is
    // still read whole.
    file.bytes.reserve(static_cast<std::size_t>(about.st_size));
    char chunk[65536];
    file.state = WholeRead::read;
    for (;;) {
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            file.state = WholeRead::failed;
            file.error = errno;
            // A partial text is never handed out as the file.
            file.bytes.clear();
            break;
        }
        if (got == 0) break;
        file.bytes.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return file;
}

bool read_file_start(const std::string& path, std::span<unsigned char> into) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat about {};
    std::size_t got = 0;
    if (::fstat(fd, &about) == 0 && S_ISREG(about.st_mode))
        while (got < into.size()) {
            ssize_t n = ::pread(fd, into.data() + got, into.size() - got, static_cast<off_t>(got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
    ::close(fd);
    // A file shorter than the span gives false, with the span partly overwritten.
    return got == into.size();
}

std::string why_unopened(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
    if (S_ISDIR(st.st_mode)) return "it is a directory";
    if (!S_ISREG(st.st_mode)) return "it is not a regular file";
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    // Reached when the open succeeds this time, so no errno is left to explain.
    return "it cannot be opened";
}

int open_spool_file() {
    const char* dir = std::getenv("TMPDIR");
    std::string tmp = dir && *dir ? dir : "/tmp";
    int fd = ::open(tmp.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // Only errors that mean O_TMPFILE is unsupported lead to the named fallback; others return -1
    // with errno set.
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    std::string pattern = tmp + "/lextron-input-XXXXXX";
    fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    // Unlinked at once, the file lasts only while it is held open.
    if (fd >= 0) ::unlink(pattern.c_str());
    return fd;
}
