// A file's bytes mapped into memory read-only, without a copy: the pages
// that are read come from the page cache as they are touched, so a file of
// megabytes of which a run reads a few pages costs a few pages. The mapping
// lasts as long as the record.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct MappedFile {
    const char* data = nullptr; // the first byte, nullptr when nothing is mapped
    std::size_t size = 0;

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

// The regular file at path, mapped whole; none when it cannot be opened, is
// no regular file, is empty, or cannot be mapped. A FIFO is never waited on.
std::optional<MappedFile> map_file(const std::string& path, MappedUse use = MappedUse::pages);

inline std::string_view bytes_of(const MappedFile& file) { return {file.data, file.size}; }
