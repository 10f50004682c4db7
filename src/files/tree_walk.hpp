// The files of a directory tree that a check reads: its regular files, in
// byte order of their names, each directory's files and subdirectories in
// that one order (depth first). Hidden names (a first ".") are left out, a
// file with a NUL byte in its first block is taken for a binary file and
// left out, and symbolic links to directories are not followed, so no walk
// can loop; a link to a file stands for that file, and a link to nothing is
// passed by and named. Patterns narrow the walk further.
#pragma once

#include "files/binary_files.hpp"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Shell patterns ("*", "?", "[...]") that name files and directories of a
// tree. A pattern without a "/" is matched against a name alone, at any
// depth ("*.md", "build"); one with a "/" against the path below the
// directory walked, "*" and "?" never matching a "/" ("docs/*.txt",
// "./NEWS"), and "**" as a whole component matching any number of them
// ("docs/**/*.md", "**/build", "docs/uk/**"). A pattern that ends in "/"
// names directories only.
struct TreePatterns {
    std::vector<std::string> include; // when there is one: only the files these name, or that lie in a
                                      // directory they name
    std::vector<std::string> exclude; // the files these name are left out, and the directories they
                                      // name with everything in them
    // A further say on each file and directory met, named as the walk names
    // it: false leaves it out (a directory with everything in it). A
    // project's own patterns, which name paths from the project's top, come
    // in here.
    std::function<bool(const std::string& path, bool is_directory)> keep = nullptr;
};

// A file or directory of the tree that could not be read.
struct TreeProblem {
    std::string path;
    int error = 0; // errno
};

struct TreeFiles {
    std::vector<std::string> files; // each named as the directory's name and the path below it
    std::vector<TreeProblem> problems;
    std::vector<std::string> dangling_links; // links that lead to no file, passed by; named as the files are
    std::vector<std::size_t> included;       // for each include pattern, in order: the files it let in, binary
                                             // ones among them
    std::size_t binary_files = 0;            // left out for a NUL byte
};

// Whether a pattern names the entry at path (below the directory walked,
// components joined by "/"), a directory or not.
bool pattern_names(std::string_view pattern, std::string_view path, bool is_directory);

// Whether the patterns take a file at path (components joined by "/"): no
// exclude pattern names it or a directory it lies in, and there is no
// include pattern or one names it or such a directory. What a walk asks of
// the files it meets, for a file that no walk found (one named on its own).
bool patterns_take_file(const TreePatterns& patterns, std::string_view path);

// What is wrong with a pattern, in words; "" when nothing is.
std::string glob_problem(std::string_view pattern);

// The files to check under dir (a directory, or a link to one).
TreeFiles walk_tree(const std::string& dir, const TreePatterns& patterns);
