// libFuzzer target: splitting paths and deriving the names of the files the
// program writes beside a document or a dictionary.
//
// Input: the path (any bytes).
//
// Whatever the path:
// - its parts put together are the path, the directory part ends at a
//   separator, the name and extension hold none, and the extension is the
//   last dot of the last component on (never that component's first
//   character);
// - each derived name (work file, backup, list, .asc, .dic) is the path with
//   its extension replaced and nothing else cut or changed, so it lies in the
//   document's own directory;
// - for a path that names a file, the derived names differ from one another,
//   and each one differs from the path unless the path already has that
//   extension; deriving again from a derived name gives it back.
#include "files/path_compose.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool separator(char c) { return c == '/' || c == '\\'; }

void check_split(std::string_view path, const PathParts& parts) {
    if (parts.drive + parts.dir + parts.name + parts.ext != path) std::abort();
    if (!parts.drive.empty() && (parts.drive.size() != 2 || parts.drive[1] != ':')) std::abort();
    if (!parts.dir.empty() && !separator(parts.dir.back())) std::abort();
    std::string last = parts.name + parts.ext;
    for (char c : last)
        if (separator(c)) std::abort();
    if (!parts.ext.empty()) {
        if (parts.ext[0] != '.' || parts.ext.find('.', 1) != std::string::npos || parts.name.empty()) std::abort();
    } else if (parts.name.find('.', 1) != std::string::npos) {
        std::abort();
    }
}

constexpr std::string_view derived_extensions[] = {".$lx", ".lbk", ".unr", ".asc", ".dic"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view path(reinterpret_cast<const char*>(data), size);
    PathParts parts = split_path(path);
    check_split(path, parts);
    if (compose_path("", path) != path) std::abort();

    std::string derived[std::size(derived_extensions)];
    for (std::size_t i = 0; i < std::size(derived_extensions); ++i) {
        std::string_view ext = derived_extensions[i];
        derived[i] = compose_path(ext, path);
        if (derived[i] != parts.drive + parts.dir + parts.name + std::string(ext)) std::abort();
        PathParts again = split_path(derived[i]);
        check_split(derived[i], again);
        if (again.drive != parts.drive || again.dir != parts.dir) std::abort();
        if (parts.name.empty()) continue; // a directory or a drive alone names no file
        if (again.name != parts.name || again.ext != ext) std::abort();
        if ((derived[i] == path) != (parts.ext == ext)) std::abort();
        if (compose_path(ext, derived[i]) != derived[i]) std::abort();
        for (std::size_t j = 0; j < i; ++j)
            if (derived[j] == derived[i]) std::abort();
    }
    return 0;
}
