#include "batch/dictionary_making.hpp"

#include "base/stops.hpp"
#include "cli/output.hpp"
#include "dict/pair_save.hpp"
#include "dict/personal_choice.hpp"
#include "dict/word_list.hpp"
#include "engine/messages.hpp"
#include "files/byte_file.hpp"
#include "files/path_compose.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int made = 0;
constexpr int write_failed = 1;
constexpr int refused = 2;

constexpr std::string_view standard_input_name = "-";

// The line for standard error of an end that the making meets; each says
// what the disk holds.
std::string message_of(const ProgramEnd& end) {
    return "lextron: " + end_message(end, "the dictionary could not be made");
}

// Feeds the text of the stream (up to a Ctrl-Z, as every text the program
// reads) to the reader a buffer at a time, so that no line is held whole.
void feed_stream(InFile& in, WordListReader& reader) {
    for (;;) {
        const unsigned char* from = in.buf.data() + in.pos;
        const unsigned char* to = in.buf.data() + in.len;
        const unsigned char* stop = in.stop_byte < 0 ? to : std::find(from, to, in.stop_byte);
        feed_word_list(reader,
                       std::string_view(reinterpret_cast<const char*>(from), static_cast<std::size_t>(stop - from)));
        in.pos = static_cast<std::size_t>(stop - in.buf.data());
        if (stop != to || in_refill(in) == end_of_text) break;
        in_unget(in);
    }
    end_word_list(reader);
}

// The words of the list read into the reader; the line for standard error
// when the list cannot be had, else "".
std::string read_list(const std::string& name, WordListReader& reader) {
    InFile in;
    if (name == standard_input_name)
        in_adopt(in, STDIN_FILENO, name, 1 << 16, ctrl_z);
    else if (!in_open(in, name, 1 << 16, ctrl_z))
        return "lextron: " + shown(name) + ": cannot be read: " + why_unopened(name);
    feed_stream(in, reader);
    in_close(in);
    return {};
}

// The first lines that are no words, each cut to its start, then how many
// more there are.
void name_problems(const std::string& list_name, const WordListReading& list) {
    for (const WordListProblem& problem : list.problems)
        complain("lextron: " + shown(list_name) + ":" + std::to_string(problem.line) + ": \"" + shown(problem.text) +
                 (problem.cut ? "\"..." : "\"") + " is no dictionary word: " + shown(problem.why));
    std::size_t more = list.problem_count - list.problems.size();
    if (more > 0)
        complain("lextron: " + shown(list_name) + ": " + std::to_string(more) +
                 (more == 1 ? " more line is no dictionary word" : " more lines are no dictionary words"));
}

// The pair that the name stands for, as --dictionary reads it; the line for
// standard error when words may not go into it, else "".
std::string pair_to_write(const std::string& name, std::string& dic_path, PersonalReading& reading) {
    if (!names_a_dictionary_file(name)) return "lextron: " + shown(name) + " names no dictionary file";
    reading = read_named_dictionary(name, dic_path);
    switch (reading.state) {
    case PairState::absent: {
        // An .asc alone is a list of someone's, which a new pair would replace.
        std::string asc_path = compose_path(".asc", dic_path);
        struct stat st {};
        if (::lstat(asc_path.c_str(), &st) != 0) return {};
        return "lextron: " + shown(asc_path) + " exists and is not a LEXTRON dictionary; no word is written into it";
    }
    case PairState::lextron: return {};
    case PairState::unreadable:
        return "lextron: the personal dictionary " + shown(dic_path) + " cannot be opened: " + why_unopened(dic_path);
    case PairState::foreign: break;
    }
    return "lextron: " + shown(reading.problem) + "; no word is written into it";
}

// The list itself is never written over: a pair's .asc given as the list
// (or on standard input) keeps its name and bytes. The line for standard
// error when the list is a file of the pair, else "".
std::string list_outside_pair(const std::string& list_name, const std::string& dic_path) {
    FileIdentity list;
    bool known = list_name == standard_input_name ? identity_of(STDIN_FILENO, list) : identity_of(list_name, list);
    if (!known) return {};
    for (const std::string& path : {dic_path, compose_path(".asc", dic_path)}) {
        FileIdentity file;
        if (identity_of(path, file) && same_identity(file, list))
            return "lextron: " + shown(path) + " is the list of words being read; it is not written over";
    }
    return {};
}

int make_dictionary(const CommandLine& line) {
    const std::string& name = line.settings.dictionaries[0];
    const std::string& list_name = line.files[0];
    std::string dic_path;
    PersonalReading existing;
    if (std::string failure = pair_to_write(name, dic_path, existing); !failure.empty()) {
        complain(failure);
        return refused;
    }
    if (std::string failure = list_outside_pair(list_name, dic_path); !failure.empty()) {
        complain(failure);
        return refused;
    }
    WordListReader reader;
    if (std::string failure = read_list(list_name, reader); !failure.empty()) {
        complain(failure);
        return refused;
    }
    WordListReading& list = reader.reading;
    if (list.problem_count > 0) {
        name_problems(list_name, list);
        complain("lextron: " + shown(dic_path) + " is not written");
        return refused;
    }
    // Counted as the save found the pair, under the directory's lock.
    PairCounts counts = write_words_into_pair(dic_path, std::move(list.words));
    std::size_t added = counts.after - counts.before;
    complain(shown(dic_path) + ": " + std::to_string(added) + (added == 1 ? " new word, " : " new words, ") +
             std::to_string(counts.after) + " in all");
    return made;
}

} // namespace

int make_dictionary_mode(const CommandLine& line) {
    try {
        try {
            return make_dictionary(line);
        } catch (const std::bad_alloc&) {
            stop_out_of_memory();
        }
    } catch (const ProgramEnd& end) {
        complain(message_of(end));
        return end.ending == Ending::read_failed || end.ending == Ending::out_of_memory ? refused : write_failed;
    }
}
