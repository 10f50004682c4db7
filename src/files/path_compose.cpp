/*
 * Splits a path into drive, directory, name and extension, and builds a new path by choosing each
 * part from one of two such splits. split_drive_and_dir cuts the front off the caller's view, so
 * that the code after it searches the last component alone for a dot.
 */
#include "files/path_compose.hpp"

static bool is_separator(char c) { return c == '/' || c == '\\'; }

static void split_drive_and_dir(std::string_view& rest, PathParts& parts) {
    if (rest.size() >= 2 && rest[1] == ':') {
        parts.drive = std::string(rest.substr(0, 2));
        rest.remove_prefix(2);
    }
    std::size_t last_sep = std::string_view::npos;
    for (std::size_t i = 0; i < rest.size(); ++i)
        if (is_separator(rest[i])) last_sep = i;
    if (last_sep != std::string_view::npos) {
        parts.dir = std::string(rest.substr(0, last_sep + 1));
        rest.remove_prefix(last_sep + 1);
    }
}

PathParts split_path(std::string_view path) {
    PathParts parts;
    split_drive_and_dir(path, parts);
    std::size_t dot = path.rfind('.');
    // A dot in first place begins a hidden name, not an extension: ".profile" is all name, while
    // "a.tar.gz" gives "a.tar" and ".gz".
    if (dot == std::string_view::npos || dot == 0) {
        parts.name = std::string(path);
    } else {
        parts.name = std::string(path.substr(0, dot));
        parts.ext = std::string(path.substr(dot));
    }
    return parts;
}

// The defaults name an extension alone when their last component begins with
// a dot; split_path would take such a component for a hidden file's name.
static PathParts split_defaults(std::string_view defaults) {
    PathParts parts;
    split_drive_and_dir(defaults, parts);
    if (!defaults.empty() && defaults[0] == '.') {
        parts.ext = std::string(defaults);
        return parts;
    }
    PathParts rest = split_path(defaults);
    parts.name = rest.name;
    parts.ext = rest.ext;
    return parts;
}

// With ".lbk" and "docs/a.txt" only the extension comes from the defaults, which gives
// "docs/a.lbk".
std::string compose_path(std::string_view defaults, std::string_view path) {
    PathParts d = split_defaults(defaults);
    PathParts p = split_path(path);
    std::string out;
    out += d.drive.empty() ? p.drive : d.drive;
    out += d.dir.empty() ? p.dir : d.dir;
    out += d.name.empty() ? p.name : d.name;
    out += d.ext.empty() ? p.ext : d.ext;
    return out;
}
