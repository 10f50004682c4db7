// libFuzzer target: a project's settings file, lextron.toml, as a repository
// may carry any bytes under that name.
//
// Input: the file (any bytes).
//
// Whatever the file:
// - it is read into settings or refused with a ConfigError that names the
//   file and a line ("/fuzz/lextron.toml:N:"), never anything else;
// - settings that are read hold only what a check can use: words that are
//   words, globs without problems, patterns that compile, at most 1000
//   guesses, and [[files]] tables that each name a file;
// - the ignore patterns, matched against the file's own bytes, give ranges
//   in ascending order, apart, within the text (or a matching that names
//   its pattern as one that runs away).
#include "dict/word_list.hpp"
#include "engine/project_config.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

const std::string path = "/fuzz/lextron.toml";

void check_ranges(const IgnorePatterns& patterns, std::string_view text) {
    try {
        ByteRanges ranges = ignored_ranges(patterns, text);
        std::uint64_t after = 0;
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            if (ranges[i].from >= ranges[i].to || ranges[i].to > text.size()) std::abort();
            if (i > 0 && ranges[i].from <= after) std::abort();
            after = ranges[i].to;
        }
    } catch (const IgnoreMatchFailure& failure) {
        if (std::string(failure.what()).find("the ignore pattern ") != 0) std::abort();
    }
}

void check_globs(const std::vector<std::string>& globs) {
    for (const std::string& glob : globs)
        if (!glob_problem(glob).empty()) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    ProjectConfig config;
    try {
        config = parse_project_config(text, path, "/fuzz");
    } catch (const ConfigError& error) {
        std::string what = error.what();
        if (what.rfind(path + ":", 0) != 0 || what.size() <= path.size() + 1) std::abort();
        char first = what[path.size() + 1];
        if (first < '1' || first > '9') std::abort();
        return 0;
    }
    for (const std::string& word : config.words) {
        WordListReading reading = read_word_list(word);
        if (!reading.problems.empty() || reading.words.size() != 1) std::abort();
    }
    check_globs(config.patterns.include);
    check_globs(config.patterns.exclude);
    if (config.guesses && *config.guesses > 1000) std::abort();
    check_ranges(config.ignore, text);
    for (const FileOverride& override : config.files) {
        if (override.match.empty()) std::abort();
        check_globs(override.match);
        check_ranges(override.ignore, text);
    }
    return 0;
}
