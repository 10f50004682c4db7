// The lines that the forms without a screen write to standard error: names
// shown so that they cannot drive a terminal, and the reasons a file could
// not be had, in the system's words.
#pragma once

#include "suggest/suggester.hpp"

#include <string>
#include <string_view>
#include <vector>

// A name as it may stand in a one-line message: control bytes, a line end
// among them, as visible escapes.
std::string shown(std::string_view name);

// Writes the line, and a line end, to standard error.
void complain(const std::string& line);

// Why no master.dic could be had, naming the directories searched in their
// order (without the program's name before it).
std::string master_not_found();

// The lines (without their ends) that say which tables of word frequencies
// the making of the suggester found damaged and passed over.
std::vector<std::string> passed_over_lines(const Suggester& suggester);

// The line (without its end) that says that the file of the suggester's
// index changed while it was in use and is no longer used.
std::string index_changed_line(const Suggester& suggester);

// Why a file could not be opened for reading: the system's reason, or that
// the name stands for a directory or for no regular file.
std::string why_unopened(const std::string& path);
