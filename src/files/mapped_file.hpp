// A file's bytes mapped into memory read-only, without a copy: the pages
// that are read come from the page cache as they are touched, so a file of
// megabytes of which a run reads a few pages costs a few pages. The mapping
// lasts as long as the record.
//
// A mapped file may change under the run: cut short, its pages beyond the
// new end would end the program with SIGBUS when touched; rewritten in
// place, its pages would show the new bytes. So the mapping is guarded:
// a page that can no longer be had is replaced, with the whole mapping, by
// pages of zeros (which the readers of a mapping must take as any other
// bytes, reading nothing outside it), and the file is kept open to tell
// whether it is still as it was when it was mapped. A reader asks
// mapping_intact after it has read what it answers from; an answer read
// from a mapping that is no longer intact is thrown away.
#pragma once

#include "files/byte_file.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct MappedFile {
    const char* data = nullptr; // the first byte, nullptr when nothing is mapped
    std::size_t size = 0;
    std::string path;       // as it was opened
    int fd = -1;            // the file, open while it is mapped
    FileIdentity as_mapped; // the file as it was when it was mapped
    int guard = -1;         // the mapping's place among the guarded ones

    MappedFile() = default;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    ~MappedFile();
};

// How much of a mapped file a run reads.
enum class MappedUse {
    pages,      // a few of its pages, as they are touched
    every_byte, // all of it: its pages are mapped at once, which costs less than a fault for each
};

// The regular file at path, mapped whole and guarded; none when it cannot
// be opened, is no regular file, is empty, or cannot be mapped. A FIFO is
// never waited on.
std::optional<MappedFile> map_file(const std::string& path, MappedUse use = MappedUse::pages);

inline std::string_view bytes_of(const MappedFile& file) { return {file.data, file.size}; }

// Whether every byte read from the mapping so far is the file's as it was
// when it was mapped: no page of it was lost, and the file has not been
// written, cut short or grown since. A file that another was renamed over
// keeps its bytes for the mapping, and stays intact.
bool mapping_intact(const MappedFile& file);
