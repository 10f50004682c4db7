/*
 * Turns an .asc word list into the .dic form, line by line, without holding the list in memory.
 * Each word is written as what differs from the one before, which DicEntries carries from call to
 * call, so one DicEntries must serve a file from its first entry to its last.
 */
#include "dict/personal_format.hpp"

#include "base/stops.hpp"
#include "dict/master_words.hpp"
#include "files/byte_file.hpp"
#include "files/file_replacement.hpp"

#include <cstring>

// The highest count byte is thus 48 + 48 = 96, one below 'a' (97).
static constexpr int max_shared = 48; // a larger count byte would read as a letter
static constexpr int line_goal = 70;

// One line of the .asc file without its line end (LF or CR LF), cut at 79
// characters; false at the end of the file.
static bool read_asc_line(InFile& in, std::string& line) {
    line.clear();
    int c = in_get(in);
    if (c == end_of_text) return false;
    for (; c != end_of_text && c != '\n'; c = in_get(in))
        if (line.size() < max_dict_word + 1) line.push_back(static_cast<char>(c));
    // The loop keeps up to 80 characters so that the CR after a word of 79 is still there to be
    // dropped; only then is the line cut to 79.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > max_dict_word) line.resize(max_dict_word);
    return true;
}

static std::size_t shared_length(const std::string& a, const std::string& b) {
    std::size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n] && n < max_shared) ++n;
    return n;
}

void put_dic_entry(OutFile& out, DicEntries& entries, const std::string& word) {
    // After "care", the word "cart" shares 3 characters and is written as "3t": 48 + 3 is the
    // digit 3. The first word meets an empty previous and shares none.
    std::size_t n = shared_length(word, entries.previous);
    out_put(out, static_cast<char>(48 + n));
    out_write(out, std::string_view(word).substr(n));
    entries.line_count += static_cast<int>(word.size() - n) + 1;
    if (entries.line_count >= line_goal) {
        out_put(out, '\n');
        entries.line_count = 0;
    }
    entries.previous = word;
}

void convert_asc_to_dic(const std::string& asc_path, const std::string& dic_path) {
    InFile asc;
    FileReplacement dic;
    if (!in_open(asc, asc_path, 4096, ctrl_z) || !start_replacement(dic, dic_path)) {
        in_close(asc);
        stop_dictionary_failed(dic_path, asc_path);
    }
    std::string line;
    DicEntries entries;
    while (read_asc_line(asc, line)) put_dic_entry(dic.out, entries, line);
    in_close(asc);
    if (!finish_replacement(dic)) stop_dictionary_failed(dic_path, asc_path);
}
