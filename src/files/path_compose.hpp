// Derived file names: the work file, the backup, the list file and the two
// forms of a personal dictionary are all a path with some of its parts
// replaced. Parts are kept whole; nothing is truncated.
#pragma once

#include <string>
#include <string_view>

struct PathParts {
    std::string drive; // "c:" when the path starts with a letter and a colon
    std::string dir;   // every directory component with the separator after it
    std::string name;  // the last component up to its extension
    std::string ext;   // from the last dot of the last component, when that dot is not its first character
};

PathParts split_path(std::string_view path);

// Each part from the defaults when the defaults have it, else from the path.
// A defaults text such as ".unr" stands for an extension alone.
std::string compose_path(std::string_view defaults, std::string_view path);
