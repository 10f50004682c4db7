// A project's own settings: the file lextron.toml (or .lextron.toml) that a
// repository carries, so that its CI, its editors and its developers check
// it the same way. A file is checked with the settings of the nearest such
// file in its directory or above it, up to the first directory that holds
// .git (a repository's top) or the root; one named with --config serves
// every file, and --no-config takes none. What the command line (or an
// editor's settings) says wins over the file.
//
// Every front end that checks files asks here: the list and the report for
// each file they check, the pipe mode for its current directory, the
// language server for its workspace folder (reading the file again when it
// changes). Nothing here writes or ends anything: a file that cannot be
// used is a ConfigError, whose text names the file, the line and the key.
#pragma once

#include "engine/check_settings.hpp"
#include "files/tree_walk.hpp"
#include "scan/ignore_patterns.hpp"

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// The names a directory's settings file may have, the first before the second.
constexpr std::string_view config_file_name = "lextron.toml";
constexpr std::string_view hidden_config_file_name = ".lextron.toml";

// Settings for the files that its globs name, over those of the file's
// configuration: a [[files]] table.
struct FileOverride {
    std::vector<std::string> match; // globs of paths from the configuration's directory (files/tree_walk.hpp)
    std::optional<std::string> language;
    std::optional<std::string> lang;
    std::optional<std::vector<std::string>> word_lists;
    std::optional<bool> markdown;
    std::optional<bool> every_word;
    IgnorePatterns ignore; // besides the configuration's
};

// One settings file, read and judged whole: every value has its type and
// every name, glob and pattern is one that can be used. Each value is there
// only when the file gives it.
struct ProjectConfig {
    std::string path;      // the file, as found or named
    std::string directory; // the file's directory, absolute, where its names and globs start
    std::vector<std::string> words;
    std::vector<std::string> word_files;   // as paths the program can open: absolute, or from the current directory
    std::vector<std::string> dictionaries; // likewise, each a personal pair as --dictionary names one
    std::optional<std::string> lang;
    std::optional<std::vector<std::string>> word_lists;
    TreePatterns patterns; // include and exclude, of paths from directory
    IgnorePatterns ignore;
    std::optional<bool> markdown;
    std::optional<bool> every_word;
    std::optional<std::size_t> guesses;
    std::vector<FileOverride> files;
    // The line of each key the file gives ("lang", "files.lang" for the
    // first [[files]] table's), for a message about its value that only the
    // reader of that value can judge (config_problem).
    std::map<std::string, std::size_t, std::less<>> lines;
};

// A settings file that cannot be used: the line for standard error without
// the program's name ("lextron.toml:3: words: ...").
struct ConfigError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The settings of text, the file at path in the directory given (absolute);
// throws ConfigError.
ProjectConfig parse_project_config(std::string_view text, const std::string& path, const std::string& directory);

// The settings of the file at path; throws ConfigError, also for a file that
// cannot be read.
ProjectConfig read_project_config(const std::string& path);

// The settings file that governs a directory (absolute): lextron.toml or
// .lextron.toml in it or in the nearest directory above it, up to the
// first that holds .git, or the root. None when there is none; throws
// ConfigError for a directory that holds both names, since only one of
// them can be meant.
std::optional<std::string> find_project_config(const std::string& directory);

// The line for a value that a caller judges and refuses, named by its key as
// ProjectConfig::lines holds it: "PATH:LINE: KEY: what".
std::string config_problem(const ProjectConfig& config, std::string_view key, std::string_view what);

// Where the settings of a run's files come from.
enum class ConfigUse {
    found, // each file's nearest settings file
    named, // one named file for every file (--config FILE)
    none,  // none (--no-config)
};

// A path as the settings see it: the configuration that governs it, if any,
// and the path from that configuration's directory (the path as given when
// it lies outside that directory).
struct ConfiguredPath {
    const ProjectConfig* config = nullptr;
    std::string in_project;
};

// The settings of every file that a run checks: the command line's over the
// configurations', each configuration read once, and the settings of each
// configuration and each set of its [[files]] tables that a file takes made
// once, however many files take them.
struct RunSettings {
    CheckSettings given; // what the command line says
    ConfigUse use = ConfigUse::found;
    std::string named; // the file that --config names

    // What has been found so far.
    std::unordered_map<std::string, const ProjectConfig*> of_directory; // by a directory's name as given
    std::unordered_map<std::string, const ProjectConfig*> of_real_directory;
    std::unordered_map<std::string, std::string> real_directory; // a directory's name as given, resolved
    std::deque<ProjectConfig> configs;                           // each read once, by path
    std::map<std::pair<const ProjectConfig*, std::vector<bool>>, std::shared_ptr<const CheckSettings>> made;
};

// The configuration that governs the file (or directory) at path, as the
// caller names it ("-" is standard input, governed by the current
// directory's). Throws ConfigError.
ConfiguredPath configured_path(RunSettings& run, const std::string& path);

// The settings for a file. Throws ConfigError.
std::shared_ptr<const CheckSettings> settings_for(RunSettings& run, const ConfiguredPath& file);

// Whether the configuration takes the file or directory: its include and
// exclude globs, from its directory, as the directory walk takes them.
// Standard input is always taken.
bool config_takes(const ConfiguredPath& file, bool is_directory);

// The settings of one file under one configuration (none: the command
// line's alone): the configuration's words, lists, dictionaries and
// patterns together with the command line's; each single value the
// command line's when it gives one, else that of the last [[files]] table
// that names the file, else the configuration's; the variant the file
// names goes beside the command line's (configuration_lang), for the
// variant's choice to weigh. For a caller that asks
// about one file at a time (the language server); a run asks settings_for.
CheckSettings settings_of_file(const CheckSettings& given, const ProjectConfig* config, std::string_view in_project);
