#include "files/tree_walk.hpp"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A directory of the walk, open, with the path below the walked directory
// that it stands for ("" for that directory itself).
struct OpenDirectory {
    int fd = -1;
    std::string below;
};

struct DirectoryId {
    dev_t dev;
    ino_t ino;
};

struct Walk {
    const TreePatterns& patterns;
    std::string top;                    // the directory's name as given
    std::vector<DirectoryId> ancestors; // the directories being walked, the current one last
    TreeFiles found;
};

bool is_hidden(std::string_view name) { return !name.empty() && name[0] == '.'; }

std::string joined(std::string_view dir, std::string_view name) {
    if (dir.empty()) return std::string(name);
    std::string path(dir);
    if (path.back() != '/') path += '/';
    return path.append(name);
}

bool any_names(const std::vector<std::string>& patterns, std::string_view path, bool is_directory) {
    for (const std::string& pattern : patterns)
        if (pattern_names(pattern, path, is_directory)) return true;
    return false;
}

bool kept(const Walk& walk, const std::string& below, bool is_directory) {
    return !walk.patterns.keep || walk.patterns.keep(joined(walk.top, below), is_directory);
}

bool looks_binary(int dir_fd, const char* name) {
    int fd = ::openat(dir_fd, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    char block[binary_probe_bytes];
    std::size_t got = 0;
    while (got < sizeof block) {
        ssize_t n = ::read(fd, block + got, sizeof block - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return std::find(block, block + got, '\0') != block + got;
}

// The names in the directory but "." and "..", in byte order.
bool read_names(int fd, std::vector<std::string>& names, int& error) {
    int own = ::dup(fd);
    if (own < 0) return error = errno, false;
    DIR* dir = ::fdopendir(own);
    if (!dir) {
        error = errno;
        ::close(own);
        return false;
    }
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
        errno = 0;
    }
    error = errno;
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return error == 0;
}

void walk_directory(Walk& walk, const OpenDirectory& dir, bool included);

void walk_subdirectory(Walk& walk, const OpenDirectory& parent, const std::string& name, const struct stat& st,
                       bool included) {
    for (const DirectoryId& id : walk.ancestors)
        if (id.dev == st.st_dev && id.ino == st.st_ino) return;
    OpenDirectory sub{::openat(parent.fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC),
                      joined(parent.below, name)};
    if (sub.fd < 0) {
        walk.found.problems.push_back({joined(walk.top, sub.below), errno});
        return;
    }
    walk.ancestors.push_back({st.st_dev, st.st_ino});
    walk_directory(walk, sub, included);
    walk.ancestors.pop_back();
    ::close(sub.fd);
}

void take_file(Walk& walk, const OpenDirectory& dir, const std::string& name, const std::string& below, bool included) {
    if (!included && !walk.patterns.include.empty() && !any_names(walk.patterns.include, below, false)) return;
    if (looks_binary(dir.fd, name.c_str())) {
        walk.found.binary_files += 1;
        return;
    }
    walk.found.files.push_back(joined(walk.top, below));
}

void walk_directory(Walk& walk, const OpenDirectory& dir, bool included) {
    std::vector<std::string> names;
    if (int error = 0; !read_names(dir.fd, names, error)) {
        walk.found.problems.push_back({dir.below.empty() ? walk.top : joined(walk.top, dir.below), error});
        if (names.empty()) return;
    }
    for (const std::string& name : names) {
        if (is_hidden(name)) continue;
        std::string below = joined(dir.below, name);
        struct stat st {};
        if (::fstatat(dir.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) walk.found.problems.push_back({joined(walk.top, below), errno});
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            if (any_names(walk.patterns.exclude, below, true) || !kept(walk, below, true)) continue;
            walk_subdirectory(walk, dir, name, st, included || any_names(walk.patterns.include, below, true));
            continue;
        }
        // A link stands for the file it leads to; one to a directory, or to
        // nothing, is passed by.
        if (S_ISLNK(st.st_mode) && ::fstatat(dir.fd, name.c_str(), &st, 0) != 0) continue;
        if (!S_ISREG(st.st_mode) || any_names(walk.patterns.exclude, below, false) || !kept(walk, below, false))
            continue;
        take_file(walk, dir, name, below, included);
    }
}

// The components of a path or a pattern, between its "/"s.
std::vector<std::string_view> components_of(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        if (slash != 0) parts.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return parts;
}

bool components_match(const std::vector<std::string_view>& glob, std::size_t g,
                      const std::vector<std::string_view>& path, std::size_t p) {
    for (; g < glob.size(); ++g, ++p) {
        if (glob[g] == "**") {
            // Any number of components, none included: the rest of the
            // pattern is tried after each.
            while (g + 1 < glob.size() && glob[g + 1] == "**") ++g;
            for (std::size_t from = p; from <= path.size(); ++from)
                if (components_match(glob, g + 1, path, from)) return true;
            return false;
        }
        if (p == path.size() || ::fnmatch(std::string(glob[g]).c_str(), std::string(path[p]).c_str(), 0) != 0)
            return false;
    }
    return p == path.size();
}

} // namespace

bool pattern_names(std::string_view pattern, std::string_view path, bool is_directory) {
    std::string glob(pattern);
    if (!glob.empty() && glob.back() == '/') {
        if (!is_directory) return false;
        glob.erase(glob.find_last_not_of('/') + 1);
    }
    if (glob.find('/') == std::string::npos) {
        std::string_view name = path.substr(path.rfind('/') + 1);
        return ::fnmatch(glob.c_str(), std::string(name).c_str(), 0) == 0;
    }
    while (glob.starts_with("./")) glob.erase(0, 2);
    glob.erase(0, glob.find_first_not_of('/'));
    return components_match(components_of(glob), 0, components_of(path), 0);
}

bool patterns_take_file(const TreePatterns& patterns, std::string_view path) {
    bool included = patterns.include.empty(), directory = false;
    // The file itself, then each directory it lies in, from the deepest up.
    for (std::size_t end = path.size(); end > 0; directory = true) {
        std::string_view part = path.substr(0, end);
        if (any_names(patterns.exclude, part, directory)) return false;
        included = included || any_names(patterns.include, part, directory);
        end = path.rfind('/', end - 1);
        if (end == std::string_view::npos) break;
    }
    return included;
}

std::string glob_problem(std::string_view pattern) {
    if (pattern.empty()) return "an empty pattern names nothing";
    if (pattern.find('\0') != std::string_view::npos) return "a pattern cannot hold a NUL character";
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '\\') {
            if (++i == pattern.size()) return "it ends in a \"\\\" that escapes nothing";
            continue;
        }
        if (pattern[i] != '[') continue;
        // A class: "]" right after "[" or "[!" is one of its characters.
        std::size_t j = i + 1;
        if (j < pattern.size() && (pattern[j] == '!' || pattern[j] == '^')) ++j;
        if (j < pattern.size() && pattern[j] == ']') ++j;
        while (j < pattern.size() && pattern[j] != ']' && pattern[j] != '/') ++j;
        if (j == pattern.size() || pattern[j] == '/')
            return "the \"[\" at " + std::to_string(i + 1) + " is never closed";
        i = j;
    }
    return {};
}

TreeFiles walk_tree(const std::string& dir, const TreePatterns& patterns) {
    Walk walk{patterns, dir, {}, {}};
    OpenDirectory top{::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), ""};
    struct stat st {};
    if (top.fd < 0 || ::fstat(top.fd, &st) != 0) {
        walk.found.problems.push_back({dir, errno});
        if (top.fd >= 0) ::close(top.fd);
        return std::move(walk.found);
    }
    walk.ancestors.push_back({st.st_dev, st.st_ino});
    walk_directory(walk, top, false);
    ::close(top.fd);
    return std::move(walk.found);
}
