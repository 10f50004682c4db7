#include "engine/messages.hpp"

#include "console/cp437.hpp"
#include "dict/master_dictionary.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string shown(std::string_view name) {
    std::string text = visible_text(name);
    for (std::size_t at; (at = text.find('\n')) != std::string::npos;) text.replace(at, 1, "\\x0a");
    return text;
}

void complain(const std::string& line) {
    std::string text = line + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
}

namespace {

std::string places_searched() {
    std::string places;
    std::vector<std::string> order = master_search_order();
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i > 0) places += i + 1 == order.size() ? " or " : ", ";
        places += order[i].empty() ? "the current directory" : shown(order[i]);
    }
    return places;
}

} // namespace

std::string master_not_found() {
    std::string current =
        current_directory_search == CurrentDirectorySearch::searched ? "" : "; LEXTRON=. names the current directory";
    return "master.dic was not found in " + places_searched() + " (LEXTRON may name the directory that holds it" +
           current + ")";
}

std::vector<std::string> passed_over_lines(const Suggester& suggester) {
    std::vector<std::string> lines;
    for (const DamagedFrequencyTable& table : suggester.passed_over)
        lines.push_back("lextron: " + shown(table.path) +
                        " is not a sound table of word frequencies (it goes wrong at byte " +
                        std::to_string(table.offset) + "); it is passed over, and the guesses are ranked without it");
    return lines;
}

std::string index_changed_line(const Suggester& suggester) {
    return "lextron: " + shown(suggester.master.mapped.path) +
           " changed while it was in use; it is used no more, and the guesses are made without it";
}

std::string why_unopened(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
    if (S_ISDIR(st.st_mode)) return "it is a directory";
    if (!S_ISREG(st.st_mode)) return "it is not a regular file";
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    return "it cannot be opened";
}
