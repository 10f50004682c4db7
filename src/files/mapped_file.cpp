/*
 * Maps a regular file read-only into a movable record that owns the mapping. Non-null data means a
 * munmap is due, and a move empties its source, so each mapping is released once.
 */
#include "files/mapped_file.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data(std::exchange(other.data, nullptr)), size(std::exchange(other.size, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        if (data) ::munmap(const_cast<char*>(data), size);
        data = std::exchange(other.data, nullptr);
        size = std::exchange(other.size, 0);
    }
    return *this;
}

MappedFile::~MappedFile() {
    if (data) ::munmap(const_cast<char*>(data), size);
}

std::optional<MappedFile> map_file(const std::string& path, MappedUse use) {
    // O_NONBLOCK lets the open of a FIFO without a writer return; fstat then turns it away.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat about {};
    void* at = MAP_FAILED;
    // mmap refuses a length of 0, so an empty file leaves MAP_FAILED in place.
    if (::fstat(fd, &about) == 0 && S_ISREG(about.st_mode) && about.st_size > 0)
        at = ::mmap(nullptr, static_cast<std::size_t>(about.st_size), PROT_READ,
                    MAP_PRIVATE | (use == MappedUse::every_byte ? MAP_POPULATE : 0), fd, 0);
    ::close(fd);
    if (at == MAP_FAILED) return std::nullopt;
    MappedFile file;
    file.data = static_cast<const char*>(at);
    file.size = static_cast<std::size_t>(about.st_size);
    return file;
}
