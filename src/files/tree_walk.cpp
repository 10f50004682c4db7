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
    bool binary = descriptor_begins_binary(fd);
    ::close(fd);
    return binary;
}

// The names in the directory but "." and "..", in byte order.
bool read_names(int fd, std::vector<std::string>& names, int& error) {
    // closedir closes the descriptor that the stream was made from, so the stream gets a
    // duplicate: the caller still needs fd to look up the names.
    int own = ::dup(fd);
    if (own < 0) return error = errno, false;
    DIR* dir = ::fdopendir(own);
    if (!dir) {
        error = errno;
        ::close(own);
        return false;
    }
    // readdir returns null both at the end and on an error; only errno tells them apart, so it is
    // cleared before each call.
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

// The --include patterns, by their place in the list, that name a directory
// the walk is in: every file below it is taken for them.
using Including = std::vector<std::size_t>;

// Whether the file at below passes the include patterns: with none, every
// file does; else one that a pattern names or that lies in a directory one
// names. Each pattern that lets it in is counted when count is set.
bool let_in(Walk& walk, std::string_view below, const Including& including, bool count) {
    const std::vector<std::string>& include = walk.patterns.include;
    if (include.empty()) return true;
    bool in = false;
    for (std::size_t i = 0; i < include.size(); ++i) {
        if (std::find(including.begin(), including.end(), i) == including.end() &&
            !pattern_names(include[i], below, false))
            continue;
        in = true;
        if (count) walk.found.included[i] += 1;
    }
    return in;
}

void walk_directory(Walk& walk, const OpenDirectory& dir, const Including& including);

void walk_subdirectory(Walk& walk, const OpenDirectory& parent, const std::string& name, const struct stat& st,
                       Including including) {
    for (const DirectoryId& id : walk.ancestors)
        if (id.dev == st.st_dev && id.ino == st.st_ino) return;
    OpenDirectory sub{::openat(parent.fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC),
                      joined(parent.below, name)};
    if (sub.fd < 0) {
        walk.found.problems.push_back({joined(walk.top, sub.below), errno});
        return;
    }
    for (std::size_t i = 0; i < walk.patterns.include.size(); ++i)
        if (pattern_names(walk.patterns.include[i], sub.below, true)) including.push_back(i);
    walk.ancestors.push_back({st.st_dev, st.st_ino});
    walk_directory(walk, sub, including);
    walk.ancestors.pop_back();
    ::close(sub.fd);
}

void take_file(Walk& walk, const OpenDirectory& dir, const std::string& name, const std::string& below,
               const Including& including) {
    if (!let_in(walk, below, including, true)) return;
    if (looks_binary(dir.fd, name.c_str())) {
        walk.found.binary_files += 1;
        return;
    }
    walk.found.files.push_back(joined(walk.top, below));
}

// A link that cannot be followed, unless the patterns leave it out: one that
// leads to no file (its target is missing, or is a link again without end)
// is named; one that cannot be followed for another reason is a problem.
void pass_link(Walk& walk, const std::string& below, int error, const Including& including) {
    if (any_names(walk.patterns.exclude, below, false) || !let_in(walk, below, including, false)) return;
    if (error == ENOENT || error == ENOTDIR || error == ELOOP)
        walk.found.dangling_links.push_back(joined(walk.top, below));
    else
        walk.found.problems.push_back({joined(walk.top, below), error});
}

void walk_directory(Walk& walk, const OpenDirectory& dir, const Including& including) {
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
            walk_subdirectory(walk, dir, name, st, including);
            continue;
        }
        // A link stands for the file it leads to; one to a directory is
        // passed by.
        if (S_ISLNK(st.st_mode) && ::fstatat(dir.fd, name.c_str(), &st, 0) != 0) {
            if (kept(walk, below, false)) pass_link(walk, below, errno, including);
            continue;
        }
        if (!S_ISREG(st.st_mode) || any_names(walk.patterns.exclude, below, false) || !kept(walk, below, false))
            continue;
        take_file(walk, dir, name, below, including);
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
    walk.found.included.assign(patterns.include.size(), 0);
    OpenDirectory top{::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), ""};
    struct stat st {};
    if (top.fd < 0 || ::fstat(top.fd, &st) != 0) {
        walk.found.problems.push_back({dir, errno});
        if (top.fd >= 0) ::close(top.fd);
        return std::move(walk.found);
    }
    walk.ancestors.push_back({st.st_dev, st.st_ino});
    walk_directory(walk, top, {});
    ::close(top.fd);
    return std::move(walk.found);
}
