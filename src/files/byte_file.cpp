#include "files/byte_file.hpp"

#include "base/stops.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// Bytes kept from the end of the previous buffer at each refill, so that one
// or two bytes can always be given back.
static constexpr std::size_t keep_bytes = 2;

bool in_open(InFile& f, const std::string& path, std::size_t capacity, int stop_byte) {
    in_close(f);
    // Without O_NONBLOCK a FIFO would hold the open until a writer came,
    // beyond the reach of every end signal; only regular files are taken.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // Said as the reason when the open is reported.
        int why = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = why;
        return false;
    }
    in_adopt(f, fd, path, capacity, stop_byte);
    return true;
}

void in_adopt(InFile& f, int fd, const std::string& name, std::size_t capacity, int stop_byte) {
    in_close(f);
    f.fd = fd;
    f.path = name;
    f.error = 0;
    f.capacity = std::max<std::size_t>(capacity, 1);
    f.buf.assign(f.capacity + keep_bytes, 0);
    f.pos = f.len = 0;
    f.buf_offset = 0;
    f.stop_byte = stop_byte;
    f.clear_until = 0;
    f.end_offset = UINT64_MAX;
    f.progress = nullptr;
    f.blanked = nullptr;
}

void in_adopt_text(InFile& f, std::string_view text, const std::string& name) {
    in_close(f);
    f.path = name;
    f.error = 0;
    f.buf.assign(text.begin(), text.end());
    f.capacity = text.size();
    f.len = text.size();
    f.stop_byte = -1;
    f.clear_until = 0;
    f.end_offset = UINT64_MAX;
    f.blanked = nullptr;
}

bool in_open_again(InFile& again, const InFile& f, std::size_t capacity) {
    in_close(again);
    if (f.fd < 0) return false;
    std::string self = "/proc/self/fd/" + std::to_string(f.fd);
    int fd = ::open(self.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {
    }, seen{};
    if (::fstat(fd, &st) != 0 || ::fstat(f.fd, &seen) != 0 || st.st_dev != seen.st_dev || st.st_ino != seen.st_ino) {
        ::close(fd);
        return false;
    }
    in_adopt(again, fd, f.path, capacity, f.stop_byte);
    again.blanked = f.blanked;
    return true;
}

bool in_is_open(const InFile& f) { return f.fd >= 0; }

void in_blank(InFile& f, const ByteRanges* ranges) {
    f.blanked = ranges;
    if (ranges) blank_ranges(*ranges, f.buf.data(), f.len, f.buf_offset);
}

void in_close(InFile& f) {
    if (f.fd >= 0) ::close(f.fd);
    f.fd = -1;
    f.pos = f.len = 0;
    f.buf_offset = 0;
}

[[noreturn]] static void fail_reading(InFile& f, int error) {
    f.error = error;
    stop_read_error(f.path, error);
}

int in_refill(InFile& f) {
    if (f.fd < 0) return end_of_text;
    if (f.pos < f.len) return in_get(f);
    // Long passes read through here: the screen stays current and a pending
    // end signal is noticed.
    if (f.progress) f.progress();
    std::size_t keep = std::min(f.len, keep_bytes);
    std::memmove(f.buf.data(), f.buf.data() + f.len - keep, keep);
    f.buf_offset += f.len - keep;
    f.pos = f.len = keep;
    f.clear_until = 0;
    std::uint64_t at = f.buf_offset + keep;
    if (at >= f.end_offset) return end_of_text;
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(f.capacity, f.end_offset - at));
    ssize_t got;
    do {
        got = ::read(f.fd, f.buf.data() + keep, want);
    } while (got < 0 && errno == EINTR);
    if (got < 0) fail_reading(f, errno);
    if (got == 0) return end_of_text;
    f.len = keep + static_cast<std::size_t>(got);
    if (f.blanked) blank_ranges(*f.blanked, f.buf.data() + keep, static_cast<std::size_t>(got), at);
    return in_get(f);
}

int in_peek(InFile& f) {
    int c = in_get(f);
    if (c != end_of_text) in_unget(f);
    return c;
}

void in_unget(InFile& f) {
    if (f.pos > 0) --f.pos;
}

// Moves the bytes not yet taken (and the two before them, for giving back)
// to the front of the buffer and reads on until want of them are held or the
// file ends.
static void fill_ahead(InFile& f, std::size_t want) {
    std::size_t keep = std::min(f.pos, keep_bytes);
    std::size_t from = f.pos - keep;
    if (from > 0) {
        std::memmove(f.buf.data(), f.buf.data() + from, f.len - from);
        f.buf_offset += from;
        f.pos -= from;
        f.len -= from;
        f.clear_until = f.clear_until > from ? f.clear_until - from : 0;
    }
    std::size_t need = f.pos + want;
    if (f.buf.size() < need) f.buf.resize(need);
    while (f.len < need) {
        // No further than where the text is to end.
        std::uint64_t at = f.buf_offset + f.len;
        if (at >= f.end_offset) return;
        std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(f.buf.size() - f.len, f.end_offset - at));
        ssize_t got = ::read(f.fd, f.buf.data() + f.len, room);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) fail_reading(f, errno);
        if (got == 0) return;
        if (f.blanked) blank_ranges(*f.blanked, f.buf.data() + f.len, static_cast<std::size_t>(got), at);
        f.len += static_cast<std::size_t>(got);
    }
}

std::string_view in_ahead(InFile& f, std::size_t want) {
    if (f.fd >= 0 && f.len - f.pos < want) fill_ahead(f, want);
    std::size_t end = f.pos + std::min(want, f.len - f.pos);
    // Looks ahead come again and again over the same bytes: each is searched
    // for the stop byte once.
    if (f.stop_byte >= 0 && f.clear_until < end) {
        std::size_t from = std::max(f.pos, f.clear_until);
        const void* stop = std::memchr(f.buf.data() + from, f.stop_byte, end - from);
        if (stop) end = static_cast<std::size_t>(static_cast<const unsigned char*>(stop) - f.buf.data());
        f.clear_until = end;
    }
    return {reinterpret_cast<const char*>(f.buf.data()) + f.pos, end - f.pos};
}

std::uint64_t in_tell(const InFile& f) { return f.buf_offset + f.pos; }

void in_seek(InFile& f, std::uint64_t offset) {
    if (f.fd < 0) fail_reading(f, EBADF);
    ++f.seeks;
    if (offset >= f.buf_offset && offset <= f.buf_offset + f.len) {
        f.pos = static_cast<std::size_t>(offset - f.buf_offset);
        return;
    }
    if (::lseek(f.fd, static_cast<off_t>(offset), SEEK_SET) < 0) fail_reading(f, errno);
    f.buf_offset = offset;
    f.pos = f.len = 0;
    f.clear_until = 0;
}

void in_end_at(InFile& f, std::uint64_t offset) {
    f.end_offset = offset;
    if (f.fd < 0 || offset >= f.buf_offset + f.len) return;
    // Bytes already held beyond the new end are no longer the text's; the
    // descriptor goes back to where the buffer now ends, so that a later
    // reading with a further end reads them again.
    f.len = offset > f.buf_offset ? static_cast<std::size_t>(offset - f.buf_offset) : 0;
    f.pos = std::min(f.pos, f.len);
    f.clear_until = std::min(f.clear_until, f.len);
    if (::lseek(f.fd, static_cast<off_t>(f.buf_offset + f.len), SEEK_SET) < 0) fail_reading(f, errno);
}

std::string in_read_text(InFile& f) {
    std::string text;
    for (;;) {
        const unsigned char* from = f.buf.data() + f.pos;
        const unsigned char* to = f.buf.data() + f.len;
        const unsigned char* stop = f.stop_byte < 0 ? to : std::find(from, to, f.stop_byte);
        text.append(reinterpret_cast<const char*>(from), static_cast<std::size_t>(stop - from));
        f.pos = static_cast<std::size_t>(stop - f.buf.data());
        if (stop != to || in_refill(f) == end_of_text) return text;
        in_unget(f);
    }
}

static constexpr std::size_t out_buffer_size = 65536;

bool identity_of(int fd, FileIdentity& id) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    id = FileIdentity{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    return true;
}

bool identity_of(const std::string& path, FileIdentity& id) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    id = FileIdentity{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    return true;
}

bool same_identity(const FileIdentity& a, const FileIdentity& b) { return a.dev == b.dev && a.ino == b.ino; }

static void start_output(OutFile& f, int fd) {
    f.fd = fd;
    f.buf.clear();
    f.buf.reserve(out_buffer_size);
    f.error = false;
    identity_of(fd, f.made);
}

// A file this run may write into in place: a regular file of this user's
// with no other name, so that no other file's text changes with it.
static bool is_own_single_file(const struct stat& st) {
    return S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == ::geteuid();
}

// Opens an existing file that lstat found to be the user's own, making sure
// the descriptor is that very file; -1 when it is not.
static int open_own_file(const std::string& path, const struct stat& seen) {
    int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_dev != seen.st_dev || st.st_ino != seen.st_ino || !is_own_single_file(st)) {
        ::close(fd);
        errno = EEXIST;
        return -1;
    }
    return fd;
}

bool out_create(OutFile& f, const std::string& path, CreateMode) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    start_output(f, fd);
    return true;
}

static bool is_run_file(const struct stat& st, const std::vector<FileIdentity>& run_files) {
    for (const FileIdentity& id : run_files)
        if (id.ino != 0 && st.st_dev == id.dev && st.st_ino == id.ino) return true;
    return false;
}

// One line of a list: small ASCII letters and apostrophes, the characters
// that the words' keys are made of.
static bool is_list_word(std::string_view line) {
    if (line.empty()) return false;
    for (char c : line)
        if (!((c >= 'a' && c <= 'z') || c == '\'')) return false;
    return true;
}

// True when the file holds nothing, or words one to a line in strictly
// ascending order, each line ended by LF. The reading stops at the first
// byte that no list holds, so a long text is refused at once.
static bool holds_word_list(int fd) {
    constexpr std::size_t longest_line = 4096;
    std::string previous, line;
    bool first = true;
    char bytes[1 << 14];
    for (off_t at = 0;;) {
        ssize_t got = ::pread(fd, bytes, sizeof bytes, at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return line.empty();
        at += got;
        for (ssize_t i = 0; i < got; ++i) {
            if (bytes[i] != '\n') {
                line += bytes[i];
                if (line.size() > longest_line || !is_list_word(std::string_view(&bytes[i], 1))) return false;
                continue;
            }
            if (!is_list_word(line) || (!first && line <= previous)) return false;
            previous.swap(line);
            line.clear();
            first = false;
        }
    }
}

ListFileCreation create_list_file(OutFile& f, const std::string& path, const std::vector<FileIdentity>& run_files) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno != EEXIST) return ListFileCreation::failed;
        struct stat seen {};
        if (::lstat(path.c_str(), &seen) != 0) return ListFileCreation::foreign;
        if (is_run_file(seen, run_files)) return ListFileCreation::run_file;
        if (!is_own_single_file(seen)) return ListFileCreation::foreign;
        // Read as well as written, to see what it holds; the descriptor must
        // be the very file that lstat saw.
        fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return ListFileCreation::foreign;
        struct stat st {};
        ListFileCreation refusal = ListFileCreation::created;
        if (::fstat(fd, &st) != 0 || st.st_dev != seen.st_dev || st.st_ino != seen.st_ino || !is_own_single_file(st))
            refusal = ListFileCreation::foreign;
        else if (!holds_word_list(fd))
            refusal = ListFileCreation::not_a_list;
        else if (::ftruncate(fd, 0) != 0)
            refusal = ListFileCreation::failed;
        if (refusal != ListFileCreation::created) {
            ::close(fd);
            return refusal;
        }
    }
    start_output(f, fd);
    return ListFileCreation::created;
}

// A work file that an ended run left, opened and locked; its state when it
// cannot be taken over as it is (the descriptor is then closed).
static WorkFileCreation lock_left_work_file(int fd, int lock) {
    // A run that is still going holds the lock on its work file.
    if (::flock(fd, lock | LOCK_NB) != 0) {
        ::close(fd);
        return WorkFileCreation::in_use;
    }
    // Text in it may be all that is left of a correction: it is never emptied.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size != 0) {
        ::close(fd);
        return WorkFileCreation::holds_text;
    }
    return WorkFileCreation::created;
}

WorkFileCreation inspect_work_file(const std::string& path) {
    struct stat seen {};
    if (::lstat(path.c_str(), &seen) != 0)
        return errno == ENOENT ? WorkFileCreation::created : WorkFileCreation::failed;
    if (!is_own_single_file(seen)) return WorkFileCreation::foreign;
    // Opened for writing, as the creation would open it, but nothing is written.
    int fd = open_own_file(path, seen);
    if (fd < 0) return errno == ENOENT ? WorkFileCreation::created : WorkFileCreation::foreign;
    WorkFileCreation state = lock_left_work_file(fd, LOCK_SH);
    if (state == WorkFileCreation::created) ::close(fd);
    return state;
}

WorkFileCreation create_work_file(OutFile& f, const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno != EEXIST) return WorkFileCreation::failed;
        struct stat seen {};
        if (::lstat(path.c_str(), &seen) != 0 || !is_own_single_file(seen)) return WorkFileCreation::foreign;
        fd = open_own_file(path, seen);
        if (fd < 0) return WorkFileCreation::foreign;
        WorkFileCreation state = lock_left_work_file(fd, LOCK_EX);
        if (state != WorkFileCreation::created) return state;
        if (::fchmod(fd, 0600) != 0) {
            ::close(fd);
            return WorkFileCreation::failed;
        }
    } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return WorkFileCreation::in_use;
    }
    start_output(f, fd);
    return WorkFileCreation::created;
}

bool names_made_file(const OutFile& f, const std::string& path) {
    FileIdentity now;
    return f.made.ino != 0 && identity_of(path, now) && same_identity(now, f.made);
}

void out_remove(OutFile& f, const std::string& path) {
    out_close(f);
    struct stat st {};
    // lstat: a link planted under the name is not the file that was made.
    if (::lstat(path.c_str(), &st) == 0 && st.st_dev == f.made.dev && st.st_ino == f.made.ino) ::unlink(path.c_str());
}

bool out_is_open(const OutFile& f) { return f.fd >= 0; }

static void write_all(OutFile& f, const char* data, std::size_t size) {
    while (size > 0 && !f.error) {
        ssize_t put = ::write(f.fd, data, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            f.error = true;
            return;
        }
        data += put;
        size -= static_cast<std::size_t>(put);
    }
}

void out_write(OutFile& f, std::string_view bytes) {
    if (f.fd < 0) return;
    if (f.buf.size() + bytes.size() > out_buffer_size) {
        write_all(f, f.buf.data(), f.buf.size());
        f.buf.clear();
        if (bytes.size() >= out_buffer_size) {
            write_all(f, bytes.data(), bytes.size());
            return;
        }
    }
    f.buf.insert(f.buf.end(), bytes.begin(), bytes.end());
}

void out_put(OutFile& f, char c) {
    if (f.buf.size() >= out_buffer_size) out_flush(f);
    f.buf.push_back(c);
}

bool out_flush(OutFile& f) {
    if (f.fd < 0) return !f.error;
    write_all(f, f.buf.data(), f.buf.size());
    f.buf.clear();
    return !f.error;
}

bool out_sync(OutFile& f) {
    out_flush(f);
    if (f.fd >= 0 && ::fsync(f.fd) != 0) f.error = true;
    return !f.error;
}

bool out_close(OutFile& f) {
    if (f.fd < 0) return !f.error;
    out_flush(f);
    if (::close(f.fd) != 0) f.error = true;
    f.fd = -1;
    return !f.error;
}
