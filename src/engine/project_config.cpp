/*
 * Reads a project's TOML settings into a ProjectConfig, finds which one governs a path, and merges
 * it with the settings given for the run. For each path, configured_path comes first: it climbs
 * from the path's directory to a settings file, or takes the named one, and works out the path
 * inside the project. Its result then goes to config_takes, which applies include and exclude, and
 * to settings_for, which adds the [[files]] tables that match. RunSettings carries the caches
 * between these calls and owns the configurations, so it must outlive the pointers handed out.
 * Faults in the settings are thrown as ConfigError.
 */
#include "engine/project_config.hpp"

#include "base/toml_tree.hpp"
#include "dict/word_list.hpp"
#include "engine/messages.hpp"
#include "files/path_compose.hpp"
#include "files/whole_file.hpp"
#include "scan/languages.hpp"
#include "scan/skip_rules.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// More guesses than this to a word would be a list, not a guess (as
// --guesses takes them).
constexpr std::int64_t most_guesses = 1000;

constexpr std::string_view top_keys = "words, word-files, dictionaries, lang, word-lists, include, exclude, ignore, "
                                      "markdown, every-word, guesses and [[files]]";
constexpr std::string_view file_keys = "match, language, lang, word-lists, markdown, every-word and ignore";

// What reads one file: where it is, for its messages and its names.
struct Reading {
    const std::string& path;
    const std::string& directory;
    ProjectConfig& config;
};

[[noreturn]] void refuse(const Reading& reading, std::size_t line, std::string_view key, std::string_view what) {
    throw ConfigError(shown(reading.path) + ":" + std::to_string(line) + ": " + std::string(key) + ": " +
                      std::string(what));
}

std::string quoted(std::string_view text) {
    // Appended rather than "\"" + ...: GCC 12 sees an overlap in the sum
    // that is not there (-Wrestrict).
    std::string quote(1, '"');
    quote += shown(text);
    quote += '"';
    return quote;
}

// The names a language may be given by, for the message that refuses another.
std::string language_names() {
    std::string names = "plaintext, markdown";
    for (std::size_t i = 1; i < language_table_size; ++i) names += ", " + std::string(language_table[i].name);
    return names;
}

// Starts with a comma because it is hung on the end of a "must be ..." sentence.
std::string not_this(const TomlValue& value) { return ", not " + std::string(toml_kind_words(value.kind)); }

// A list of strings; a single string too where one stands for a list of one.
std::vector<const TomlValue*> string_items(const Reading& reading, const TomlMember& member, std::string_view key,
                                           bool one_will_do) {
    const TomlValue& value = member.value;
    if (one_will_do && value.kind == TomlKind::string) return {&value};
    if (value.kind != TomlKind::array)
        refuse(reading, value.line, key,
               std::string(one_will_do ? "must be a string or a list of strings" : "must be a list of strings") +
                   not_this(value));
    // The pointers lead into the parsed tree, so they hold only while that tree lives; they are
    // kept instead of copies because callers need each item's line for their messages. An empty
    // list is no fault here and gives no items.
    std::vector<const TomlValue*> items;
    for (const TomlValue& item : value.items) {
        if (item.kind != TomlKind::string) refuse(reading, item.line, key, "each must be a string" + not_this(item));
        if (item.text.empty()) refuse(reading, item.line, key, "an empty string names nothing");
        // Paths from these lists are later handed to system calls as C strings, which end at the
        // first NUL, so a different, shorter name would be looked up.
        if (item.text.find('\0') != std::string::npos) refuse(reading, item.line, key, "a name cannot hold a NUL");
        items.push_back(&item);
    }
    return items;
}

std::string string_of(const Reading& reading, const TomlMember& member, std::string_view key) {
    if (member.value.kind != TomlKind::string)
        refuse(reading, member.value.line, key, "must be a string" + not_this(member.value));
    if (member.value.text.empty()) refuse(reading, member.value.line, key, "an empty string names nothing");
    return member.value.text;
}

bool boolean_of(const Reading& reading, const TomlMember& member, std::string_view key) {
    if (member.value.kind != TomlKind::boolean)
        refuse(reading, member.value.line, key, "must be true or false" + not_this(member.value));
    return member.value.boolean;
}

// A name of the file, from its directory unless it is absolute.
std::string resolved(const Reading& reading, const std::string& name) {
    if (name.starts_with('/')) return name;
    // The root is set apart so that the result is "/name" and not "//name". With the directory /p,
    // the name w.txt becomes /p/w.txt.
    return reading.directory == "/" ? "/" + name : reading.directory + "/" + name;
}

// Why a word cannot be known, as one line of a list; "" when it can.
std::string word_problem(const std::string& word) {
    WordListReading listed = read_word_list(word);
    if (!listed.problems.empty()) return quoted(word) + " is no word: " + listed.problems[0].why;
    // A text from which the reader lists no word, or several, is refused even if it reports no
    // problem. The line end is looked for as well because a text such as "word\n" may still list
    // as a single word.
    if (listed.words.size() != 1 || word.find('\n') != std::string::npos) return quoted(word) + " is no word";
    return {};
}

// The words are judged as the lines of one list, which is read in one go
// (those of ASCII letters alone need no reading); only a list with a fault
// in it is judged a word at a time, for the line of the first that is none.
// A word of ASCII letters alone, as most project words are, which no rule
// of a list can refuse.
bool plain_word(std::string_view word) {
    // Bytes are compared with the letter ranges directly, so the locale has no say. An empty text
    // or one of more than 79 bytes is not plain and goes through read_word_list with the rest.
    return !word.empty() && word.size() <= 79 && std::all_of(word.begin(), word.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

std::vector<std::string> words_of(const Reading& reading, const TomlMember& member) {
    std::vector<const TomlValue*> items = string_items(reading, member, "words", false);
    std::string lines;
    // Counts the words that go into lines, to be held against what the reader lists. For "cat" and
    // "x-ray", only "x-ray" is put in lines and others is 1.
    std::size_t others = 0;
    for (const TomlValue* item : items)
        if (!plain_word(item->text)) (lines += item->text) += '\n', ++others;
    WordListReading listed = read_word_list(lines);
    // A count that differs is a sign of trouble even without a reported problem: some text may
    // have given no word or more than one. The slow pass then finds the item to blame; if each
    // item passes alone, the words are accepted after all.
    if (!listed.problems.empty() || listed.words.size() != others)
        for (const TomlValue* item : items)
            if (std::string problem = word_problem(item->text); !problem.empty())
                refuse(reading, item->line, "words", problem);
    // The words are copied from the settings file, in its order and with its repeats, and not from
    // what the reader listed, which lacks the plain ones.
    std::vector<std::string> words;
    words.reserve(items.size());
    for (const TomlValue* item : items) words.push_back(item->text);
    return words;
}

std::vector<std::string> word_files_of(const Reading& reading, const TomlMember& member) {
    std::vector<std::string> files;
    for (const TomlValue* item : string_items(reading, member, "word-files", false)) {
        std::string path = resolved(reading, item->text);
        struct stat st {};
        // Tested while the item's line is at hand, so that the message can point into the settings
        // file. Links are followed, but a directory or a device is refused. The contents are not
        // read here.
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(path.c_str(), R_OK) != 0)
            refuse(reading, item->line, "word-files", shown(path) + " cannot be read: " + why_unopened(path));
        files.push_back(std::move(path));
    }
    return files;
}

std::vector<std::string> dictionaries_of(const Reading& reading, const TomlMember& member) {
    std::vector<std::string> pairs;
    for (const TomlValue* item : string_items(reading, member, "dictionaries", false)) {
        std::string path = resolved(reading, item->text);
        // Only the name with .dic is tested, and only for being readable; what is kept is the path
        // as resolved, without what compose_path did to it.
        std::string dic = compose_path(".dic", path);
        if (::access(dic.c_str(), R_OK) != 0)
            refuse(reading, item->line, "dictionaries",
                   "the personal dictionary " + shown(dic) + " cannot be read: " + why_unopened(dic));
        pairs.push_back(std::move(path));
    }
    return pairs;
}

std::vector<std::string> globs_of(const Reading& reading, const TomlMember& member, std::string_view key,
                                  bool one_will_do) {
    std::vector<std::string> globs;
    for (const TomlValue* item : string_items(reading, member, key, one_will_do)) {
        if (std::string problem = glob_problem(item->text); !problem.empty())
            refuse(reading, item->line, key, quoted(item->text) + " is no pattern: " + problem);
        globs.push_back(item->text);
    }
    return globs;
}

IgnorePatterns ignore_of(const Reading& reading, const TomlMember& member, std::string_view key) {
    std::vector<std::string> patterns;
    // The patterns are compiled together after the loop, when no single item is at hand. A failure
    // there is laid to the last item read, or to the line of the value itself when the list is
    // empty.
    std::size_t last_line = member.value.line;
    try {
        for (const TomlValue* item : string_items(reading, member, key, false)) {
            last_line = item->line;
            if (std::optional<PatternProblem> problem = pattern_problem(item->text))
                refuse(reading, item->line, key,
                       quoted(item->text) + " is no regular expression: " + problem->why + " (at character " +
                           std::to_string(problem->offset + 1) + ")");
            patterns.push_back(item->text);
        }
        return compile_ignore_patterns(std::move(patterns));
    } catch (const PatternsUnavailable& unavailable) {
        refuse(reading, last_line, key, unavailable.what());
    }
}

std::vector<std::string> names_of(const Reading& reading, const TomlMember& member, std::string_view key) {
    std::vector<std::string> names;
    for (const TomlValue* item : string_items(reading, member, key, true)) names.push_back(item->text);
    return names;
}

std::size_t guesses_of(const Reading& reading, const TomlMember& member) {
    const TomlValue& value = member.value;
    // The range is checked before the cast, since a negative number would turn into a huge
    // std::size_t. The kind is named only when it is the wrong one: for 2000 the message ends
    // after the upper limit.
    if (value.kind != TomlKind::integer || value.integer < 0 || value.integer > most_guesses)
        refuse(reading, value.line, "guesses",
               "must be a count of guesses from 0 to " + std::to_string(most_guesses) +
                   (value.kind == TomlKind::integer ? "" : not_this(value)));
    return static_cast<std::size_t>(value.integer);
}

FileOverride override_of(const Reading& reading, const TomlValue& table, std::size_t number) {
    FileOverride override;
    bool matched = false;
    // Makes the keys by which config_problem later finds a line: the first table's lang is noted
    // as "files.lang", the second's as "files[2].lang".
    std::string at = number == 0 ? "files." : "files[" + std::to_string(number + 1) + "].";
    for (const TomlMember& member : table.members) {
        const std::string key = "files." + member.key;
        reading.config.lines.emplace(at + member.key, member.line);
        if (member.key == "match") {
            override.match = globs_of(reading, member, key, true);
            // An empty list passes globs_of without a fault, but a table that matches nothing
            // would never apply, so it is refused here.
            matched = !override.match.empty();
            if (!matched) refuse(reading, member.value.line, key, "names no file: it needs at least one pattern");
        } else if (member.key == "language") {
            override.language = string_of(reading, member, key);
            // The rules are filled in only because the call asks for them; all that counts here is
            // whether the name is known.
            if (SkipRules rules; !rules_named(*override.language, rules))
                refuse(reading, member.value.line, key,
                       quoted(*override.language) + " is no language that LEXTRON reads (the languages are " +
                           language_names() + ")");
        } else if (member.key == "lang") {
            override.lang = string_of(reading, member, key);
        } else if (member.key == "word-lists") {
            override.word_lists = names_of(reading, member, key);
        } else if (member.key == "markdown") {
            override.markdown = boolean_of(reading, member, key);
        } else if (member.key == "every-word") {
            override.every_word = boolean_of(reading, member, key);
        } else if (member.key == "ignore") {
            override.ignore = ignore_of(reading, member, key);
        } else {
            refuse(reading, member.line, key,
                   "no such setting of a [[files]] table (they are " + std::string(file_keys) + ")");
        }
    }
    // Can be told only after the loop, as the keys of a table may stand in any order.
    if (!matched) refuse(reading, table.line, "files", "each [[files]] table needs a match = \"GLOB\"");
    return override;
}

std::vector<FileOverride> overrides_of(const Reading& reading, const TomlMember& member) {
    const TomlValue& value = member.value;
    // An empty array passes, because all_of holds for no items, and gives no overrides.
    bool tables = value.kind == TomlKind::array &&
                  std::all_of(value.items.begin(), value.items.end(),
                              [](const TomlValue& item) { return item.kind == TomlKind::table; });
    if (!tables)
        refuse(reading, value.line, "files",
               "must be tables written [[files]], each with a match = \"GLOB\"" + not_this(value));
    std::vector<FileOverride> overrides;
    // The order of the tables is kept, because settings_of_file lets a later match win over an
    // earlier one.
    for (std::size_t i = 0; i < value.items.size(); ++i) overrides.push_back(override_of(reading, value.items[i], i));
    return overrides;
}

// A fault in any value is thrown and not noted for later, so parse_project_config returns a
// configuration that was read whole or none. An unknown key is refused too, so a misspelt setting
// does not pass unnoticed.
void read_member(const Reading& reading, const TomlMember& member) {
    ProjectConfig& config = reading.config;
    const std::string& key = member.key;
    if (key == "words")
        config.words = words_of(reading, member);
    else if (key == "word-files")
        config.word_files = word_files_of(reading, member);
    else if (key == "dictionaries")
        config.dictionaries = dictionaries_of(reading, member);
    else if (key == "lang")
        config.lang = string_of(reading, member, key);
    else if (key == "word-lists")
        config.word_lists = names_of(reading, member, key);
    else if (key == "include")
        config.patterns.include = globs_of(reading, member, key, false);
    else if (key == "exclude")
        config.patterns.exclude = globs_of(reading, member, key, false);
    else if (key == "ignore")
        config.ignore = ignore_of(reading, member, key);
    else if (key == "markdown")
        config.markdown = boolean_of(reading, member, key);
    else if (key == "every-word")
        config.every_word = boolean_of(reading, member, key);
    else if (key == "guesses")
        config.guesses = guesses_of(reading, member);
    else if (key == "files")
        config.files = overrides_of(reading, member);
    else
        refuse(reading, member.line, key, "no such setting (the settings are " + std::string(top_keys) + ")");
}

// "a/b" gives "a", "/a" gives "/" and "a" gives ".". Both "/" and "." are their own parents, so a
// climb needs a stop of its own.
std::string parent_of(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_of(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string joined(const std::string& dir, std::string_view name) {
    return dir == "/" ? "/" + std::string(name) : dir + "/" + std::string(name);
}

// What a directory holds under a settings file's name: nothing, a regular
// file, or something else under the name, which cannot be read as one.
enum class Held { nothing, file, other };

Held held(const std::string& path) {
    struct stat st {};
    // lstat sees a link itself, so a link that leads nowhere counts as other and is reported,
    // where stat alone would make it look like nothing. A failure of lstat for whatever reason is
    // taken as nothing.
    if (::lstat(path.c_str(), &st) != 0) return Held::nothing;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return Held::other;
    return Held::file;
}

// The settings file that a directory itself holds, if any; throws when it
// holds both names or one that is no regular file.
std::optional<std::string> config_file_in(const std::string& dir) {
    std::string plain = joined(dir, config_file_name), hidden = joined(dir, hidden_config_file_name);
    Held a = held(plain), b = held(hidden);
    // Both names are judged before either is returned, so a directory under the hidden name is a
    // fault even when the plain file is good.
    if (a == Held::other) throw ConfigError(shown(plain) + ": cannot be read: " + why_unopened(plain));
    if (b == Held::other) throw ConfigError(shown(hidden) + ": cannot be read: " + why_unopened(hidden));
    if (a == Held::file && b == Held::file)
        throw ConfigError(shown(dir) + " holds both " + std::string(config_file_name) + " and " +
                          std::string(hidden_config_file_name) + ": keep one of them");
    if (a == Held::file) return plain;
    if (b == Held::file) return hidden;
    return std::nullopt;
}

// Whether the climb stops at dir: a repository's top, or the root.
bool ends_the_climb(const std::string& dir) {
    struct stat st {};
    // Anything called .git will do, since in a linked worktree it is a file and not a directory.
    return dir == "/" || ::lstat(joined(dir, ".git").c_str(), &st) == 0;
}

std::optional<std::string> real_path_of(const std::string& path) {
    char real[PATH_MAX];
    if (!::realpath(path.c_str(), real)) return std::nullopt;
    return std::string(real);
}

// Reads a settings file once for each path it is asked for by. The caches in run keep the
// addresses returned, so run.configs must be a container whose elements stay in place as it grows.
const ProjectConfig* config_at(RunSettings& run, const std::string& path) {
    for (const ProjectConfig& config : run.configs)
        if (config.path == path) return &config;
    return &run.configs.emplace_back(read_project_config(path));
}

// The configuration that governs a directory (absolute, resolved), climbing
// as far as needed and noting the answer for every directory it passed.
const ProjectConfig* config_of_real_directory(RunSettings& run, const std::string& start) {
    std::vector<std::string> passed;
    const ProjectConfig* config = nullptr;
    for (std::string dir = start;; dir = parent_of(dir)) {
        // A null pointer found here is an answer too: the directory is known to have no
        // configuration, and the climb need not go on.
        if (auto known = run.of_real_directory.find(dir); known != run.of_real_directory.end()) {
            config = known->second;
            break;
        }
        // Noted before the directory is looked into, so that the one holding the file gets its
        // answer as well. With the file in /p and a start at /p/a/b, the answer is kept for
        // /p/a/b, /p/a and /p; a later start at /p/a/c looks only in /p/a/c itself.
        passed.push_back(dir);
        if (std::optional<std::string> file = config_file_in(dir)) {
            config = config_at(run, *file);
            break;
        }
        if (ends_the_climb(dir)) break;
    }
    for (const std::string& dir : passed) run.of_real_directory.emplace(dir, config);
    return config;
}

// The path from a configuration's directory to a file in a directory
// (absolute, resolved); the name as given when it lies outside.
std::string path_in_project(const ProjectConfig& config, const std::string& real_dir, const std::string& path) {
    // Only the directory is resolved. The last name stays as given, so a link to a file is matched
    // by its own name and not by its target's.
    std::string whole = joined(real_dir, base_of(path));
    const std::string& top = config.directory;
    if (top == "/") return whole.substr(1);
    // The slash after the prefix is needed so that the project /p does not claim /pq/x. For
    // /p/src/a.c the result is src/a.c.
    if (whole.size() > top.size() && whole.starts_with(top) && whole[top.size()] == '/')
        return whole.substr(top.size() + 1);
    std::string_view given = path;
    while (given.starts_with("./")) given.remove_prefix(2);
    return std::string(given);
}

template <typename T> void append(std::vector<T>& to, const std::vector<T>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

} // namespace

ProjectConfig parse_project_config(std::string_view text, const std::string& path, const std::string& directory) {
    ProjectConfig config;
    config.path = path;
    config.directory = directory;
    // The references lead into config itself, so its path and directory must be filled in before
    // the first member is read.
    Reading reading{config.path, config.directory, config};
    TomlValue top;
    try {
        top = parse_toml(text);
    } catch (const TomlSyntaxError& error) {
        throw ConfigError(shown(path) + ":" + std::to_string(error.line) + ":" + std::to_string(error.column) +
                          ": this is no TOML: " + error.what());
    }
    for (const TomlMember& member : top.members) {
        // Notes where each setting stands, so that config_problem can still name the line of a
        // fault that shows only after parsing.
        config.lines.emplace(member.key, member.line);
        read_member(reading, member);
    }
    return config;
}

ProjectConfig read_project_config(const std::string& path) {
    WholeFile file = read_whole_file(path);
    if (file.state != WholeRead::read) throw ConfigError(shown(path) + ": cannot be read: " + why_unopened(path));
    std::optional<std::string> real = real_path_of(path);
    // Names in the settings start from the directory where the file really lies: when it is a
    // link, from that of its target. Messages keep the path it was opened by.
    return parse_project_config(file.bytes, path, parent_of(real ? *real : path));
}

// The directory should be absolute: parent_of turns a plain name into "." and "." into itself, so
// a climb from a relative name may never meet the root. The file is looked for before the stop is
// tested, so a repository's top directory can hold one.
std::optional<std::string> find_project_config(const std::string& directory) {
    for (std::string dir = directory;; dir = parent_of(dir)) {
        if (std::optional<std::string> file = config_file_in(dir)) return file;
        if (ends_the_climb(dir)) return std::nullopt;
    }
}

std::string config_problem(const ProjectConfig& config, std::string_view key, std::string_view what) {
    auto line = config.lines.find(key);
    return shown(config.path) + ":" + std::to_string(line == config.lines.end() ? 1 : line->second) + ": " +
           std::string(key) + ": " + std::string(what);
}

ConfiguredPath configured_path(RunSettings& run, const std::string& path) {
    bool standard_input = path == "-";
    ConfiguredPath file{nullptr, standard_input ? "" : path};
    if (run.use == ConfigUse::none) return file;
    std::string dir = standard_input ? "." : parent_of(path);
    auto real = run.real_directory.find(dir);
    // A directory that cannot be resolved is noted as an empty string, so the failure is
    // remembered and realpath is not asked again for each file in it.
    if (real == run.real_directory.end()) real = run.real_directory.emplace(dir, real_path_of(dir).value_or("")).first;
    if (run.use == ConfigUse::named) {
        file.config = config_at(run, run.named);
    } else {
        // This cache goes by the directory as it was spelled; of_real_directory goes by the
        // resolved one, so two spellings of one directory share a single climb.
        auto known = run.of_directory.find(dir);
        if (known == run.of_directory.end()) {
            // A file whose directory cannot be had is governed by none: its
            // reading will say what is wrong with it.
            const ProjectConfig* config = real->second.empty() ? nullptr : config_of_real_directory(run, real->second);
            known = run.of_directory.emplace(dir, config).first;
        }
        file.config = known->second;
    }
    // Standard input keeps an empty name, which the [[files]] patterns never match. A file whose
    // directory could not be resolved keeps its path as given.
    if (file.config && !standard_input && !real->second.empty())
        file.in_project = path_in_project(*file.config, real->second, path);
    return file;
}

bool config_takes(const ConfiguredPath& file, bool is_directory) {
    if (!file.config || file.in_project.empty()) return true;
    const TreePatterns& patterns = file.config->patterns;
    if (is_directory) {
        // Only exclude is asked about a directory. An include pattern may name files further down
        // without naming the directory, so leaving it out here would lose them.
        for (const std::string& pattern : patterns.exclude)
            if (pattern_names(pattern, file.in_project, true)) return false;
        return true;
    }
    return patterns_take_file(patterns, file.in_project);
}

CheckSettings settings_of_file(const CheckSettings& given, const ProjectConfig* config, std::string_view in_project) {
    if (!config) return given;
    CheckSettings settings = given;
    // The lists of the configuration and of the run are joined, the configuration's first; neither
    // replaces the other.
    settings.words = config->words;
    append(settings.words, given.words);
    settings.word_files = config->word_files;
    append(settings.word_files, given.word_files);
    settings.dictionaries = config->dictionaries;
    append(settings.dictionaries, given.dictionaries);
    settings.ignore = joined_patterns(config->ignore, given.ignore);
    std::optional<std::string> lang = config->lang, language;
    std::optional<std::vector<std::string>> word_lists = config->word_lists;
    std::optional<bool> markdown = config->markdown, every_word = config->every_word;
    // Each matching table writes over what the ones before it set, while ignore patterns add up.
    // If two tables match and the first sets markdown to true and the second to false, false
    // stands.
    for (const FileOverride& override : config->files) {
        if (in_project.empty() || !patterns_take_file(TreePatterns{override.match, {}}, in_project)) continue;
        if (override.lang) lang = override.lang;
        if (override.language) language = override.language;
        if (override.word_lists) word_lists = override.word_lists;
        if (override.markdown) markdown = override.markdown;
        if (override.every_word) every_word = override.every_word;
        settings.ignore = joined_patterns(settings.ignore, override.ignore);
    }
    // The variant's choice weighs the command line's against the file's.
    settings.configuration_lang = lang.value_or(given.configuration_lang);
    // Word lists and a language given for the run replace those of the file outright.
    if (given.word_lists.empty() && word_lists) settings.word_lists = *word_lists;
    if (given.language.empty()) settings.language = language.value_or("");
    // Either side can turn these on, but neither can turn off what the other asked for: markdown =
    // false in the file does not undo the run's own choice.
    settings.markdown = given.markdown || markdown.value_or(false);
    settings.every_word = given.every_word || every_word.value_or(false);
    // The flag tells a number that was asked for from a default, which gives way to the file's. A
    // file that sets 0 counts as having set it.
    if (!given.guesses_given && config->guesses) settings.guesses = *config->guesses;
    return settings;
}

std::shared_ptr<const CheckSettings> settings_for(RunSettings& run, const ConfiguredPath& file) {
    // Marks which [[files]] tables match this file. Within one configuration the merged settings
    // depend on the file only through these marks, so files with the same marks share one object.
    // The test must therefore stay the same as the one in settings_of_file. With three tables, a
    // file that matches the first and last has the key true, false, true.
    std::vector<bool> taken;
    if (file.config)
        for (const FileOverride& override : file.config->files)
            taken.push_back(!file.in_project.empty() &&
                            patterns_take_file(TreePatterns{override.match, {}}, file.in_project));
    auto key = std::make_pair(file.config, std::move(taken));
    auto made = run.made.find(key);
    if (made == run.made.end())
        made = run.made
                   .emplace(std::move(key), std::make_shared<const CheckSettings>(
                                                settings_of_file(run.given, file.config, file.in_project)))
                   .first;
    return made->second;
}
