#include "files/mapped_file.hpp"

#include "files/file_changes.hpp"

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// The guarded mappings, which the handler of SIGBUS reads: plain atomics in
// a fixed table, since a handler may take no lock and allocate nothing.
struct GuardedMapping {
    std::atomic<char*> start{nullptr}; // nullptr: the place is free
    std::atomic<std::size_t> size{0};
    std::atomic<bool> lost{false}; // its pages were replaced by zeros
};

constexpr int most_guarded = 64;
GuardedMapping guarded[most_guarded];
std::mutex guarding; // for taking and giving back places, never in the handler
struct sigaction before_guard {};

// A page of a guarded mapping that the file no longer has: the whole
// mapping becomes zeros, marked lost, and the read that failed is made
// again, of a zero. A fault anywhere else meets what it met before the
// guard came.
void on_bus_error(int signal, siginfo_t* info, void*) {
    char* at = static_cast<char*>(info->si_addr);
    for (GuardedMapping& mapping : guarded) {
        char* start = mapping.start.load(std::memory_order_acquire);
        std::size_t size = mapping.size.load(std::memory_order_acquire);
        if (!start || at < start || at >= start + size) continue;
        void* zeros = ::mmap(start, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (zeros == MAP_FAILED) break;
        mapping.lost.store(true, std::memory_order_release);
        return;
    }
    ::sigaction(signal, &before_guard, nullptr);
    // A fault comes again when the read is made again; a signal sent is sent again.
    if (info->si_code <= 0) ::raise(signal);
}

void install_guard() {
    struct sigaction action {};
    action.sa_sigaction = on_bus_error;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &before_guard);
}

// A place for the mapping; -1 when every place is taken.
int guard_mapping(char* start, std::size_t size) {
    static std::once_flag installed;
    std::call_once(installed, install_guard);
    std::lock_guard<std::mutex> lock(guarding);
    for (int i = 0; i < most_guarded; ++i) {
        if (guarded[i].start.load(std::memory_order_relaxed)) continue;
        guarded[i].lost.store(false, std::memory_order_relaxed);
        guarded[i].size.store(size, std::memory_order_release);
        guarded[i].start.store(start, std::memory_order_release);
        return i;
    }
    return -1;
}

void give_back(MappedFile& file) {
    if (file.guard >= 0) {
        std::lock_guard<std::mutex> lock(guarding);
        guarded[file.guard].start.store(nullptr, std::memory_order_release);
        guarded[file.guard].size.store(0, std::memory_order_release);
    }
    if (file.data) ::munmap(const_cast<char*>(file.data), file.size);
    if (file.fd >= 0) ::close(file.fd);
    file.data = nullptr;
    file.size = 0;
    file.fd = -1;
    file.guard = -1;
}

void take_over(MappedFile& to, MappedFile& from) {
    to.data = std::exchange(from.data, nullptr);
    to.size = std::exchange(from.size, 0);
    to.path = std::move(from.path);
    to.fd = std::exchange(from.fd, -1);
    to.as_mapped = from.as_mapped;
    to.guard = std::exchange(from.guard, -1);
}

} // namespace

MappedFile::MappedFile(MappedFile&& other) noexcept { take_over(*this, other); }

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        give_back(*this);
        take_over(*this, other);
    }
    return *this;
}

MappedFile::~MappedFile() { give_back(*this); }

std::optional<MappedFile> map_file(const std::string& path, MappedUse use) {
    MappedFile file;
    file.path = path;
    file.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file.fd < 0) return std::nullopt;
    // The file as mapped is the file as it stood before a byte of it was
    // read: a change after that shows.
    struct stat about {};
    if (::fstat(file.fd, &about) != 0 || !S_ISREG(about.st_mode) || about.st_size <= 0 ||
        !settled_identity_of(file.fd, file.as_mapped) || file.as_mapped.size != about.st_size)
        return std::nullopt;
    std::size_t size = static_cast<std::size_t>(about.st_size);
    void* at =
        ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | (use == MappedUse::every_byte ? MAP_POPULATE : 0), file.fd, 0);
    if (at == MAP_FAILED) return std::nullopt;
    if (use == MappedUse::pages) ::madvise(at, size, MADV_RANDOM);
    file.data = static_cast<const char*>(at);
    file.size = size;
    file.guard = guard_mapping(static_cast<char*>(at), size);
    // Unguarded, a change to the file could end the run.
    if (file.guard < 0) return std::nullopt;
    return file;
}

bool mapping_intact(const MappedFile& file) {
    if (!file.data) return true;
    if (file.guard < 0 || guarded[file.guard].lost.load(std::memory_order_acquire)) return false;
    return bytes_unchanged(file.fd, file.as_mapped);
}
