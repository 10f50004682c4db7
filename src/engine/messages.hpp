// The lines that the forms without a screen write to standard error: names
// shown so that they cannot drive a terminal, and the reasons a file could
// not be had, in the system's words.
#pragma once

#include "base/stops.hpp"
#include "files/whole_file.hpp"

#include "suggest/suggester.hpp"

#include <string>
#include <string_view>
#include <vector>

// A name as it may stand in a one-line message: control bytes, a line end
// among them, as visible escapes.
std::string shown(std::string_view name);

// Why no master.dic could be had, naming the directories searched in their
// order (without the program's name before it).
std::string master_not_found();
// The same for another file that is looked for where master.dic is
// ("en_GB/master.dic").
std::string file_not_found(const std::string& name);

// Directories as a message names them, in order: "a, b or the current
// directory".
std::string places_named(const std::vector<std::string>& dirs);

// The lines (without their ends) that say which tables of word frequencies
// the making of the suggester found damaged and passed over.
std::vector<std::string> passed_over_lines(const Suggester& suggester);

// The line (without its end) that says that the file of the suggester's
// index changed while it was in use and is no longer used.
std::string index_changed_line(const Suggester& suggester);

// The same line for any file of the suggester: its index, or a model.
std::string changed_in_use_line(const std::string& path);

// The lines (without their ends) that say which files of the suggester
// changed while it was in use, its index or a model, and are no longer used.
std::vector<std::string> changed_files_lines(const Suggester& suggester, const ChangedFiles& changed);

// What an end that a form without a screen meets says, in one line without
// the program's name: the file it is about and what that file holds now.
// fallback is the line of an end that has none of its own here.
std::string end_message(const ProgramEnd& end, std::string_view fallback);
