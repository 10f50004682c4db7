// Buffered byte streams over file descriptors: the document, the
// dictionaries and the output files. Reading never translates bytes; a stream
// may be told to end its text at the first Ctrl-Z, which it then never
// delivers (its position stays on that byte). A read or seek that fails is
// never taken for the end of a text: it ends the run through stop_read_error,
// naming the file, so that no pass can go on with part of a document.
#pragma once

#include "base/blanked_text.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>
#include <time.h>

constexpr int end_of_text = -1;
constexpr int ctrl_z = 26;

struct InFile {
    int fd = -1;                           // -1 while closed
    std::string path;                      // as opened, for the message of a read error
    int error = 0;                         // errno of the read or seek that failed, 0 while none has
    std::vector<unsigned char> buf;        // buf[0..keep) repeats the last bytes before a refill
    std::size_t pos = 0;                   // next byte to deliver
    std::size_t len = 0;                   // bytes valid in buf
    std::uint64_t buf_offset = 0;          // file offset of buf[0]
    std::size_t capacity = 0;              // bytes read per refill
    int stop_byte = -1;                    // ctrl_z for a text that ends at it, else -1
    std::size_t clear_until = 0;           // buf[0..clear_until) is known to hold no stop byte
    std::uint64_t end_offset = UINT64_MAX; // the text ends at this file offset at the latest
    std::uint32_t seeks = 0;               // repositionings so far, for measuring readers
    // Called at each refill: where a long reading keeps a screen current and
    // notices an end signal. None for a reader without a screen, and for a
    // reader on a thread of its own: only the thread that draws reports.
    void (*progress)() = nullptr;
    // Text read as blanks (base/blanked_text.hpp), by file offset; it must
    // outlive the stream and every stream opened again from it. Only a
    // stream that is read for words has it: bytes that are written anywhere
    // come from a stream without.
    const ByteRanges* blanked = nullptr;
};

// Opens for reading; links are followed. Returns false when it cannot be opened
// or is not a regular file.
bool in_open(InFile& f, const std::string& path, std::size_t capacity = 65536, int stop_byte = -1);
// Takes over a descriptor that is already open (standard input, which may be
// a pipe) as a stream that name stands for in messages; it is closed with the
// stream.
void in_adopt(InFile& f, int fd, const std::string& name, std::size_t capacity = 65536, int stop_byte = -1);
// A stream over bytes in memory (a line that a client sent), with no file
// behind it: its text ends where the bytes do, and it has nothing to seek.
void in_adopt_text(InFile& f, std::string_view text, const std::string& name);
// A second stream over the very file that f reads (whatever its name now
// stands for), with a position of its own; false when it cannot be had. It
// is for a reader on a thread of its own: it reports no progress, since only
// the thread that draws may.
bool in_open_again(InFile& again, const InFile& f, std::size_t capacity = 65536);
bool in_is_open(const InFile& f);
// Shows the ranges of the file as blanks from now on (base/blanked_text.hpp),
// the bytes the stream already holds among them; they must outlive the
// stream and every stream opened again from it.
void in_blank(InFile& f, const ByteRanges* ranges);
void in_close(InFile& f);
int in_refill(InFile& f);
// The next byte, or end_of_text at the end of the file (or at the stop byte).
inline int in_get(InFile& f) {
    if (f.pos < f.len) {
        int c = f.buf[f.pos];
        if (c == f.stop_byte) return end_of_text;
        ++f.pos;
        return c;
    }
    return in_refill(f);
}
// The next byte without taking it.
int in_peek(InFile& f);
// Gives back the last byte taken (at most two in a row).
void in_unget(InFile& f);
// The next bytes of the text, up to want of them, without taking any: fewer
// only where the text ends (at the end of the file or at the stop byte). The
// view holds until the next call on the stream; the buffer grows when want is
// larger than it.
std::string_view in_ahead(InFile& f, std::size_t want);
std::uint64_t in_tell(const InFile& f);
// Places the stream at a file offset; a seek that fails ends the run.
void in_seek(InFile& f, std::uint64_t offset);
// Ends the text at a file offset, as if the file ended there (UINT64_MAX:
// where the file or its stop byte ends it), so that a reader that looks for
// something in one part of a file reads no further than that part.
void in_end_at(InFile& f, std::uint64_t offset);
// The rest of the text from where the stream stands, up to the end of the
// file or the stop byte, taken whole.
std::string in_read_text(InFile& f);

// Which file a name stood for when it was opened.
struct FileIdentity {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    timespec ctime{}; // the inode's last change, which every write moves and no program can set back
};

struct OutFile {
    int fd = -1;           // -1 while closed
    std::vector<char> buf; // bytes not yet written
    bool error = false;    // a write, flush, sync or close failed
    FileIdentity made;     // the file this stream created or took over; kept after closing
};

enum class CreateMode {
    private_new, // mode 0600; fails when anything, a link included, already has the name
};

// Creates the file for writing.
bool out_create(OutFile& f, const std::string& path, CreateMode mode);

enum class ListFileCreation {
    created,    // new (mode 0666 less the umask), or an empty file or an older list emptied
    run_file,   // the name stands for the document or another file that the run reads
    not_a_list, // a file of this user's that holds anything but a list of words
    foreign,    // a symbolic link, a file with other names, another user's file, no regular file
    failed,     // the file cannot be created (errno says why)
};

// Creates the list of unrecognized words for writing. A file already under
// the name is written over only when it is a regular file of this user's
// with no other name, none of run_files (same device and inode), and empty
// or a list that the program could have written: words of small ASCII
// letters and apostrophes, one to a line ending in LF, strictly ascending.
// Anything else is left exactly as it is.
ListFileCreation create_list_file(OutFile& f, const std::string& path, const std::vector<FileIdentity>& run_files);

enum class WorkFileCreation {
    created,    // a new private file (mode 0600), locked for this run
    in_use,     // another run holds a work file of that name
    holds_text, // a work file that an ended run left with text in it, perhaps a correction
    foreign,    // the name stands for something this run must not write into
    failed,     // the file cannot be created (errno says why)
};

// Creates a run's private work file exclusively and locks it for the run. An
// empty work file left behind by a run of this user's that has ended (a
// regular file with one name, owned by the user, locked by no one) is taken
// over; anything else under the name is left exactly as it is.
WorkFileCreation create_work_file(OutFile& f, const std::string& path);

// What create_work_file would meet under the name now, without creating,
// locking for long or changing anything: created when the name is free or
// holds an empty work file that may be taken over.
WorkFileCreation inspect_work_file(const std::string& path);

// True when the name still stands for the file the stream created.
bool names_made_file(const OutFile& f, const std::string& path);

// Closes the stream and deletes the file it created, only if the name still
// stands for that file.
void out_remove(OutFile& f, const std::string& path);

// The identity of the file that an open descriptor or a name stands for
// (links followed); false when it cannot be told.
bool identity_of(int fd, FileIdentity& id);
bool identity_of(const std::string& path, FileIdentity& id);
// Same device and inode.
bool same_identity(const FileIdentity& a, const FileIdentity& b);
bool out_is_open(const OutFile& f);
void out_write(OutFile& f, std::string_view bytes);
void out_put(OutFile& f, char c);
// Writes what is buffered; false when any write so far has failed.
bool out_flush(OutFile& f);
// Flushes and syncs to disk.
bool out_sync(OutFile& f);
// Flushes and closes; false when any write, flush or close failed.
bool out_close(OutFile& f);
