// The names that the menus of files offer: the regular files of one
// directory that match a template with DOS wildcards, and their order.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The document picker offers at most 199 names, the dictionary menu at most
// 19 from each of its two directories.
constexpr std::size_t document_list_limit = 199;
constexpr std::size_t dictionary_list_limit = 19;

// True when the name matches the pattern: "*" stands for any run of
// characters (dots included), "?" for any one character, ASCII letters match
// in either case, and a pattern that ends in ".*" also matches without that
// ending, so "*.*" matches every name and "notes.*" matches "notes".
bool matches_wildcards(std::string_view pattern, std::string_view name);

// What goes in front of a listed name to make the path of that file: the
// template's drive and directory, with "\" written as "/" (both separate
// components), and a "/" after a drive that has no directory. Empty for a
// template in the current directory.
std::string listing_prefix(std::string_view file_template);

// The names of the regular files (links followed) in the template's directory
// that match its last component, at most `most` of them in the order the
// directory delivers them; names that begin with "." are left out. Names keep
// their bytes and case exactly. A directory that cannot be read has none.
// progress, when given, is called now and then while a directory of many
// entries is read (a menu's screen stays current, an end signal is noticed).
std::vector<std::string> list_files(std::string_view file_template, std::size_t most, void (*progress)() = nullptr);

// True when the first name sorts after the second in byte order (a name that
// begins another sorts first).
bool compare_names(const std::string& first, const std::string& second);

// Sorts the names in place; names that neither sorts after the other keep
// their order.
void sort_names(std::span<std::string> names,
                bool (*sorts_after)(const std::string&, const std::string&) = compare_names);

// The names of dir's entries ("" for the current directory) that are name
// but for case, in byte order: a fixed DOS name (master.dic) is found as
// MASTER.DIC too. None when the directory cannot be read.
std::vector<std::string> names_ignoring_case(const std::string& dir, std::string_view name);
