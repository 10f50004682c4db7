/*
 * Finds file names in one directory, either by a DOS-style template or by a name whose letter case
 * is unknown. list_files splits the template into a directory prefix and a pattern, tests each
 * entry with matches_wildcards and returns bare names in directory order. Ordering is a separate
 * step, sort_names, which takes the comparison as a function such as compare_names.
 */
#include "files/name_list.hpp"

#include "base/ascii_case.hpp"
#include "files/path_compose.hpp"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

// A directory of many entries that hardly match is read to its end; the
// screen stays current and an end signal is noticed meanwhile.
static constexpr std::size_t entries_between_progress = 256;

static bool same_character(char in_pattern, char in_name) {
    return to_lower_ascii(in_pattern) == to_lower_ascii(in_name);
}

// "*" and "?" as a shell knows them, letters in either case. The last star
// met is the only one whose match need be widened.
static bool matches_stars(std::string_view pattern, std::string_view name) {
    // With "*ab" and "aab", the star first takes nothing and "a" matches, but "b" then fails
    // against the second "a". The star is widened to take one character, and "ab" matches the
    // rest.
    std::size_t p = 0, n = 0;
    std::size_t star = std::string_view::npos, star_name = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            star_name = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || same_character(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++star_name;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // The name is used up here, so what is left of the pattern may only have been stars.
    return p == pattern.size();
}

bool matches_wildcards(std::string_view pattern, std::string_view name) {
    // "*.*" fails on "readme" for want of a dot; without its last two characters it is "*", which
    // matches.
    if (matches_stars(pattern, name)) return true;
    // A DOS extension of "*" may be empty: the name need have no dot.
    return pattern.ends_with(".*") && matches_stars(pattern.substr(0, pattern.size() - 2), name);
}

std::string listing_prefix(std::string_view file_template) {
    PathParts parts = split_path(file_template);
    std::string prefix = parts.drive + parts.dir;
    std::replace(prefix.begin(), prefix.end(), '\\', '/');
    // A prefix that is not empty ends in a slash, so a name can be appended directly. An empty one
    // stays empty, since "/" would mean the root.
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    return prefix;
}

static bool is_regular_file(int dir_fd, const dirent& entry) {
    if (entry.d_type == DT_REG) return true;
    // A link, or an entry whose type the file system does not tell, must be asked about. fstatat
    // with no flags follows the link, so a link to a regular file counts and a broken one does
    // not.
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
    struct stat st {};
    return ::fstatat(dir_fd, entry.d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::string> list_files(std::string_view file_template, std::size_t most, void (*progress)()) {
    std::vector<std::string> names;
    std::string prefix = listing_prefix(file_template);
    PathParts parts = split_path(file_template);
    std::string pattern = parts.name + parts.ext;
    // Closed also when an end signal stops the listing.
    std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(prefix.empty() ? "." : prefix.c_str()), ::closedir);
    if (!listing) return names;
    for (std::size_t read = 1; names.size() < most; ++read) {
        if (progress && read % entries_between_progress == 0) progress();
        // readdir returns nullptr both at the end and on failure; only errno tells them apart. It
        // is cleared after progress, which might have set it. A failed read gives an empty list,
        // not a partial one.
        errno = 0;
        const dirent* entry = ::readdir(listing.get());
        if (!entry) {
            if (errno != 0) names.clear();
            break;
        }
        // Names that begin with a dot are left out whatever the pattern. The cheap text test comes
        // before the one that may need a system call.
        if (entry->d_name[0] == '.' || !matches_wildcards(pattern, entry->d_name)) continue;
        if (is_regular_file(::dirfd(listing.get()), *entry)) names.emplace_back(entry->d_name);
    }
    return names;
}

// True when first belongs after second, so "b" against "a" is true and the sorted order is
// ascending. Equal names must give false, as std::stable_sort needs a strict order.
bool compare_names(const std::string& first, const std::string& second) { return first > second; }

void sort_names(std::span<std::string> names, bool (*sorts_after)(const std::string&, const std::string&)) {
    std::stable_sort(names.begin(), names.end(),
                     [sorts_after](const std::string& a, const std::string& b) { return sorts_after(b, a); });
}

std::vector<std::string> names_ignoring_case(const std::string& dir, std::string_view name) {
    std::vector<std::string> names;
    std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(dir.empty() ? "." : dir.c_str()), ::closedir);
    if (!listing) return names;
    while (const dirent* entry = ::readdir(listing.get()))
        if (equal_ignoring_case(entry->d_name, name)) names.emplace_back(entry->d_name);
    // Sorted by bytes so that the result does not depend on directory order: "README" comes before
    // "readme".
    std::sort(names.begin(), names.end());
    return names;
}
