/*
 * Builds the texts meant for standard error as plain strings and prints nothing itself. Paths,
 * subjects and details pass through shown before they are put in a sentence, so a line end in a
 * file name cannot split a message in two. The not-found texts come from the master search order,
 * the lines about changed or passed-over files from the suggester's own records, and the text of
 * an end from its kind.
 */
#include "engine/messages.hpp"

#include "base/visible_text.hpp"
#include "dict/master_dictionary.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string shown(std::string_view name) {
    std::string text = visible_text(name);
    // Takes care of the line ends that visible_text leaves in. The escape put in their place holds
    // no line end itself, so searching from the start each time still comes to an end.
    for (std::size_t at; (at = text.find('\n')) != std::string::npos;) text.replace(at, 1, "\\x0a");
    return text;
}

std::string places_named(const std::vector<std::string>& dirs) {
    std::string places;
    for (std::size_t i = 0; i < dirs.size(); ++i) {
        // Two entries are parted by " or " alone; of three, the second gets ", " before it and the
        // third " or ".
        if (i > 0) places += i + 1 == dirs.size() ? " or " : ", ";
        places += dirs[i].empty() ? "the current directory" : shown(dirs[i]);
    }
    return places.empty() ? "no directory" : places;
}

std::string master_not_found() { return file_not_found("master.dic"); }

std::string file_not_found(const std::string& name) {
    // The hint is left out when the current directory is already among the places searched.
    std::string current =
        current_directory_search == CurrentDirectorySearch::searched ? "" : "; LEXTRON=. names the current directory";
    return shown(name) + " was not found in " + places_named(master_search_order()) +
           " (LEXTRON may name the directory that holds it" + current + ")";
}

std::vector<std::string> passed_over_lines(const Suggester& suggester) {
    std::vector<std::string> lines;
    for (const DamagedFrequencyTable& table : suggester.passed_over)
        lines.push_back("lextron: " + shown(table.path) +
                        " is not a sound table of word frequencies (it goes wrong at byte " +
                        std::to_string(table.offset) + "); it is passed over, and the guesses are ranked without it");
    return lines;
}

std::string changed_in_use_line(const std::string& path) {
    return "lextron: " + shown(path) +
           " changed while it was in use; it is used no more, and the guesses are made without it";
}

std::string index_changed_line(const Suggester& suggester) { return changed_in_use_line(suggester.master.mapped.path); }

std::vector<std::string> changed_files_lines(const Suggester& suggester, const ChangedFiles& changed) {
    std::vector<std::string> lines;
    if (changed.index) lines.push_back(index_changed_line(suggester));
    if (changed.pairs && suggester.pairs) lines.push_back(changed_in_use_line(suggester.pairs->mapped.path));
    if (changed.known && suggester.known) lines.push_back(changed_in_use_line(suggester.known->mapped.path));
    return lines;
}

std::string end_message(const ProgramEnd& end, std::string_view fallback) {
    std::string subject = shown(end.subject);
    switch (end.ending) {
    case Ending::read_failed: return subject + ": cannot be read: " + shown(end.detail);
    case Ending::master_damaged: return subject + " is not a sound master dictionary: " + shown(end.detail);
    case Ending::out_of_memory: return "out of memory";
    case Ending::dictionary_unopened: return subject + " cannot be written: " + shown(end.detail);
    case Ending::new_dictionary_failed: return subject + " could not be written; no dictionary was made";
    case Ending::dictionary_add_failed: return subject + " could not be written; the dictionary is as it was";
    // Here detail names the file that holds the words; in the other endings that show it, it is a
    // reason.
    case Ending::dictionary_failed:
        return subject + " could not be replaced, so it holds the old words; all the words are in " +
               shown(end.detail) + ", which is read in its place until the next save brings " + subject + " up to date";
    case Ending::dictionary_unconfirmed:
        return subject + " and its .asc hold the words, but the disk did not confirm it: " + shown(end.detail);
    // The fallback goes out as it came, without passing through shown.
    default: return std::string(fallback);
    }
}
