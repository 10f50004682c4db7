#include "run/dictionary_making.hpp"

#include "base/stops.hpp"
#include "dict/personal_choice.hpp"
#include "dict/word_list.hpp"
#include "engine/messages.hpp"
#include "files/byte_file.hpp"
#include "files/path_compose.hpp"
#include "maint/dictionary_writers.hpp"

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

// The line for standard error of an end that the making meets.
std::string message_of(const ProgramEnd& end) {
    std::string subject = shown(end.subject);
    switch (end.ending) {
    case Ending::read_failed: return "lextron: " + subject + ": cannot be read: " + end.detail;
    case Ending::dictionary_unopened: return "lextron: " + subject + " cannot be written: " + shown(end.detail);
    case Ending::new_dictionary_failed: return "lextron: " + subject + " could not be written; no dictionary was made";
    case Ending::dictionary_add_failed:
        return "lextron: " + subject + " could not be written; the dictionary is as it was";
    case Ending::dictionary_failed:
        return "lextron: " + subject + " could not be written (it is as it was); all the words are in " +
               shown(end.detail);
    case Ending::out_of_memory: return "lextron: out of memory";
    default: return "lextron: the dictionary could not be made";
    }
}

// The text of the list (up to a Ctrl-Z, as every text the program reads);
// the line for standard error when it cannot be had, else "".
std::string read_list_text(const std::string& name, std::string& text) {
    InFile in;
    if (name == standard_input_name)
        in_adopt(in, STDIN_FILENO, name, 1 << 16, ctrl_z);
    else if (!in_open(in, name, 1 << 16, ctrl_z))
        return "lextron: " + shown(name) + ": cannot be read: " + why_unopened(name);
    text = in_read_text(in);
    in_close(in);
    return {};
}

void name_problems(const std::string& list_name, const std::vector<WordListProblem>& problems) {
    for (const WordListProblem& problem : problems)
        complain("lextron: " + shown(list_name) + ":" + std::to_string(problem.line) + ": \"" + shown(problem.text) +
                 "\" is no dictionary word: " + shown(problem.why));
}

// A name whose file part is empty ("docs/") would make ".dic".
bool names_a_dictionary(const std::string& name) { return !split_path(name).name.empty(); }

// The pair that the name stands for, as --dictionary reads it; the line for
// standard error when words may not go into it, else "".
std::string pair_to_write(const std::string& name, std::string& dic_path, PersonalReading& reading) {
    if (!names_a_dictionary(name)) return "lextron: " + shown(name) + " names no dictionary file";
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

std::size_t new_words(const std::vector<std::string>& words, const PersonalReading& reading) {
    WordSet listed = word_set_of(words);
    std::size_t count = 0;
    for (std::size_t i = 0; i < word_count(listed); ++i)
        if (!holds(reading.words, word_at(listed, i))) ++count;
    return count;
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
    std::string text;
    if (std::string failure = read_list_text(list_name, text); !failure.empty()) {
        complain(failure);
        return refused;
    }
    WordListReading list = read_word_list(text);
    if (!list.problems.empty()) {
        name_problems(list_name, list.problems);
        complain("lextron: " + shown(dic_path) + " is not written");
        return refused;
    }
    std::size_t added = new_words(list.words, existing);
    std::size_t before = word_count(existing.words);
    write_words_into_pair(dic_path, std::move(list.words));
    complain(shown(dic_path) + ": " + std::to_string(added) + (added == 1 ? " new word, " : " new words, ") +
             std::to_string(before + added) + " in all");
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
