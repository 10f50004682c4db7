#include "batch/batch_modes.hpp"

#include "base/ascii_case.hpp"
#include "base/heap_blocks.hpp"
#include "base/side_by_side.hpp"
#include "base/stops.hpp"
#include "batch/dictionary_making.hpp"
#include "batch/occurrence_finder.hpp"
#include "batch/report_formats.hpp"
#include "batch/report_guesses.hpp"
#include "cli/output.hpp"
#include "dict/checking_pass.hpp"
#include "dict/dictionaries.hpp"
#include "dict/master_dictionary.hpp"
#include "dict/personal_choice.hpp"
#include "engine/checker.hpp"
#include "engine/messages.hpp"
#include "engine/vocabulary.hpp"
#include "files/binary_files.hpp"
#include "files/file_changes.hpp"
#include "files/tree_walk.hpp"
#include "files/whole_file.hpp"
#include "scan/document_pass.hpp"
#include "scan/languages.hpp"
#include "suggest/dictionaries_suggester.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <fcntl.h>
#include <malloc.h>
#include <new>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

constexpr std::size_t document_buffer = 1 << 16;

// A long document is read, guesses are made, and a report's document is read
// again for its occurrences, side by side on several processors: none of
// them changes anything that the others read.
unsigned threads_to_use() { return threads_to_share(); }
constexpr std::string_view standard_input_name = "-";

// The line for standard error of an end that a batch run meets.
std::string message_of(const ProgramEnd& end) {
    return "lextron: " + end_message(end, "the check could not be finished");
}

// The checker of the settings; the line for standard error when it cannot
// be had, else "".
std::string open_checker_into(std::optional<Checker>& checker, const CheckSettings& settings) {
    try {
        checker = open_checker(settings);
        return {};
    } catch (const CheckerUnavailable& unavailable) {
        return "lextron: " + std::string(unavailable.what());
    }
}

// Standard input spooled into a file of its own, which the report can read
// twice as it reads any document: the input is held on disk, not in memory.
bool copy_standard_input(InFile& doc) {
    int fd = open_spool_file();
    if (fd < 0) return false;
    char bytes[1 << 16];
    for (;;) {
        ssize_t got = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        if (got == 0) {
            if (::lseek(fd, 0, SEEK_SET) != 0) break;
            in_adopt(doc, fd, std::string(standard_input_name), document_buffer, ctrl_z);
            return true;
        }
        for (ssize_t put = 0; put < got;) {
            ssize_t n = ::write(fd, bytes + put, static_cast<std::size_t>(got - put));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                int error = errno;
                ::close(fd);
                errno = error;
                return false;
            }
            put += n;
        }
    }
    int error = errno;
    ::close(fd);
    errno = error;
    return false;
}

// Opens a document named on the command line ("-" is standard input, read
// as it comes when read_twice is false); the line for standard error when it
// cannot, else "".
std::string open_named(InFile& doc, const std::string& name, bool read_twice) {
    if (name == standard_input_name) {
        if (!read_twice) {
            in_adopt(doc, STDIN_FILENO, name, document_buffer, ctrl_z);
            return {};
        }
        if (copy_standard_input(doc)) return {};
        return "lextron: standard input cannot be read: " + std::string(std::strerror(errno));
    }
    if (in_open(doc, name, document_buffer, ctrl_z)) return {};
    return "lextron: " + shown(name) + ": cannot be read: " + why_unopened(name);
}

// As open_named, and a binary file (a .gz, an image), which the walks leave
// out, is not read as text when it is named either, nor when it comes on
// standard input: its bytes would be taken for words.
std::string open_document_named(InFile& doc, const std::string& name, bool read_twice) {
    if (std::string failure = open_named(doc, name, read_twice); !failure.empty()) return failure;
    try {
        if (!in_begins_binary(doc)) return {};
    } catch (const ProgramEnd& end) {
        if (end.ending != Ending::read_failed) throw;
        in_close(doc);
        return message_of(end);
    }
    in_close(doc);
    std::string what = name == standard_input_name ? "standard input" : shown(name);
    return "lextron: " + what + " is a binary file (a NUL byte in its first " + std::to_string(binary_probe_bytes) +
           " bytes); it is not checked";
}

// The status of a run that worked, as --no-exit-code asks.
int found_status(const CommandLine& line, bool found) {
    return found && !line.no_exit_code ? batch_unrecognized : batch_all_known;
}

// The stretches of an open document that its ignore patterns match, read
// into blanked, and the stream made to show them as blanks from its start
// on; the line for standard error when a pattern cannot be matched, else "".
std::string blank_ignored(InFile& doc, const std::string& name, const IgnorePatterns& patterns, ByteRanges& blanked) {
    if (!has_patterns(patterns)) return {};
    try {
        blanked = ignored_ranges(patterns, in_read_text(doc));
    } catch (const IgnoreMatchFailure& failure) {
        return "lextron: " + shown(name) + ": " + failure.what();
    }
    in_seek(doc, 0);
    in_blank(doc, &blanked);
    return {};
}

// The settings of a file as its configuration and the command line say;
// the line for standard error when a configuration cannot be used, else "".
std::string settings_of_named(RunSettings& run, const std::string& name, ConfiguredPath& file,
                              std::shared_ptr<const CheckSettings>& settings) {
    try {
        file = configured_path(run, name);
        settings = settings_for(run, file);
        return {};
    } catch (const ConfigError& error) {
        return "lextron: " + std::string(error.what());
    }
}

int list_mode(const CommandLine& line) {
    hand_large_blocks_back();
    RunSettings run = run_settings_of(line);
    ConfiguredPath file;
    std::shared_ptr<const CheckSettings> settings;
    if (std::string failure = settings_of_named(run, line.files[0], file, settings); !failure.empty()) {
        complain(failure);
        return batch_failed;
    }
    std::optional<Checker> checker;
    if (std::string failure = open_checker_into(checker, *settings); !failure.empty()) {
        complain(failure);
        return batch_failed;
    }
    const SlipCheck slips = slip_check_of(checker->dictionaries);
    InFile doc;
    ByteRanges blanked;
    if (std::string failure = open_document_named(doc, line.files[0], has_patterns(settings->ignore));
        !failure.empty()) {
        complain(failure);
        return batch_failed;
    }
    if (std::string failure = blank_ignored(doc, line.files[0], settings->ignore, blanked); !failure.empty()) {
        complain(failure);
        return batch_failed;
    }
    DocumentWords words;
    // A file that the configuration leaves out has no words to list.
    if (config_takes(file, false)) {
        SkipRules rules = rules_for(*settings, line.files[0], in_ahead(doc, first_line_lookahead));
        if (rules.language != Language::none) add_language_list(*checker, *settings, language_name(rules.language));
        rules.slips = &slips;
        read_document(doc, words, rules, {threads_to_use()});
    }
    // The list as the L choice writes it, a part of the words at a time as
    // the check finds them: a document of millions of distinct words would
    // hold them all once more. Each part's lines are made on its own thread
    // and written in one piece.
    std::uint64_t count = 0;
    if (words.total_words > 0) {
        // Each thread's lines on cache lines of their own: threads that
        // wrote side by side on one would take it from each other a word.
        struct alignas(64) PartLines {
            std::string text;
            std::uint64_t count = 0;
        };
        std::vector<PartLines> parts(threads_to_use());
        check_in_parts(
            words.ascending, checker->dictionaries, threads_to_use(),
            [&](std::size_t slot, const char* word) {
                if (!line.count_only) append_list_word(parts[slot].text, line.format, word);
                ++parts[slot].count;
            },
            [&](std::size_t slot) {
                std::fwrite(parts[slot].text.data(), 1, parts[slot].text.size(), stdout);
                parts[slot].text.clear();
                count += parts[slot].count;
                parts[slot].count = 0;
            });
    }
    std::string tail = list_tail(line.format, count, line.count_only);
    std::fwrite(tail.data(), 1, tail.size(), stdout);
    if (std::string failure = standard_output_failure(); !failure.empty()) {
        complain(failure);
        return batch_failed;
    }
    return found_status(line, count > 0);
}

struct ReportTotals {
    std::uint64_t occurrences = 0;
    std::uint64_t files = 0;        // the files read to their end, both times
    std::uint64_t binary_files = 0; // left out of the walks of directories
    std::uint64_t distinct = 0;     // the words reported
    bool failed = false;
    bool written = false; // an occurrence's line was written (SARIF's results are separated by commas)
    // The words reported, by key, where the files are checked by more than
    // one checker, whose lists may share words: each is counted once.
    std::optional<std::unordered_set<std::string>> reported;
};

// Calls take(guess) for each of a word's guesses, best first.
template <typename Take> void for_each_guess(std::string_view guesses, Take take) {
    while (!guesses.empty()) {
        std::size_t end = guesses.find('\0');
        take(guesses.substr(0, end));
        guesses.remove_prefix(end == std::string_view::npos ? guesses.size() : end + 1);
    }
}

// A file of the report: read once for its words, then once more for where
// they stand.
struct ReportFile {
    std::string name;
    SkipRules rules = SkipRules::plain;
    InFile doc; // open between the two readings for standard input only
    bool words_read = false;
    FileIdentity read_as;                          // the file as it was before its first reading
    std::vector<std::string> left_out;             // the words of its texts that its code uses as names, ascending
    std::shared_ptr<const CheckSettings> settings; // as the file's configuration and the command line say
    ByteRanges blanked;                            // what its ignore patterns match, read at its first opening
    bool blanks_found = false;
    std::size_t group = 0;            // the files checked with the same checker, in report_mode's groups
    const SlipCheck* slips = nullptr; // its group's, which its readings are handed in their rules
};

// The rules of a file by its name and, where that says nothing, by its "#!"
// line: asked once it is open for the first reading. A source file brings
// the words of its language into the check (keywords, the names of its
// standard library), for this file and the others of its checker: a word
// known in one language's program is no misspelling in another's comment.
void choose_rules(ReportFile& file, const CheckSettings& settings, Checker& checker) {
    file.rules = rules_for(settings, file.name, in_ahead(file.doc, first_line_lookahead));
    if (file.rules.language != Language::none) add_language_list(checker, settings, language_name(file.rules.language));
    file.rules.slips = file.slips;
}

// The report's line for an occurrence in the form asked for (file is the
// name as the form writes it), with the guesses it shows (each ended by a
// zero byte), cased as the word is written (into cased, which is kept from
// line to line).
void append_occurrence_line(std::string& line, ReportFormat format, std::string_view file, const Occurrence& found,
                            std::string_view guesses, std::vector<std::string>& cased, bool first) {
    cased.clear();
    for_each_guess(guesses, [&](std::string_view guess) { cased.push_back(cased_as_written(guess, found.word)); });
    line.clear();
    append_report_line(line, format, file, found, cased, first);
}

// What the second reading has for the words it looks for: their guesses,
// the model of pairs that ranks them by the words around each occurrence
// (none when the suggester had none, or its file changed), and which of the
// words have been reported.
struct ReportWords {
    ReportGuesses guesses;
    std::optional<WordPairs> pairs;
    std::vector<bool> reported; // by the word's number
};

// What the second reading writes: the form, or nothing but the counts.
struct ReportOutput {
    ReportFormat format = ReportFormat::text;
    bool count_only = false;
};

// A list of this many words or more is read for in shorter stretches.
constexpr std::size_t many_sought_words = std::size_t{1} << 16;

// Every occurrence of the list's words, in document order, as an editor's
// list of places reads them.
void report_occurrences(InFile& doc, const ReportFile& report_file, const SoughtWords& sought, ReportTotals& totals,
                        ReportWords& words, ReportOutput output) {
    std::string file = encoded_file_name(output.format, report_file.name);
    OccurrenceLines pending;
    std::vector<std::string> cased;
    // The first line of the whole report stands apart in some forms (SARIF's
    // results are separated by commas); it is known by its place, as a line
    // made again is made.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> first_place;
    ReadingShare share;
    share.readers = threads_to_use();
    // A stretch of a text where nearly every word is looked for holds tens
    // of thousands of occurrences, two rounds of readers' stretches at a
    // time: shorter ones hold less.
    if (sought.texts.size() >= many_sought_words) share.stretch_bytes /= 4;
    const std::vector<std::string>& left_out = report_file.left_out;
    MakeLine make_line = [&](const Occurrence& found, std::string_view guesses, std::string& line) {
        bool first = first_place && *first_place == std::pair{found.line, found.column};
        append_occurrence_line(line, output.format, file, found, guesses, cased, first);
    };
    auto write = [&] {
        std::string changed;
        std::string_view lines = take_lines(pending, words.guesses, words.pairs, make_line, changed);
        if (!changed.empty()) complain(changed_in_use_line(changed));
        std::fwrite(lines.data(), 1, lines.size(), stdout);
    };
    try {
        find_occurrences(
            doc, sought, report_file.rules,
            [&](const Occurrence& found) {
                // Unrecognized in another file, a name of this one's code.
                if (!left_out.empty() && std::binary_search(left_out.begin(), left_out.end(), found.key)) return;
                if (!output.count_only) {
                    if (!totals.written) first_place = std::pair{found.line, found.column};
                    totals.written = true;
                    if (add_occurrence_line(pending, words.guesses, words.pairs, found, make_line)) write();
                }
                totals.occurrences += 1;
                if (found.number < words.reported.size() && !words.reported[found.number]) {
                    words.reported[found.number] = true;
                    if (!totals.reported || totals.reported->insert(found.key).second) totals.distinct += 1;
                }
            },
            share);
    } catch (...) {
        // The occurrences read before a failure are reported.
        write();
        throw;
    }
    write();
}

// Runs part over an open document; a read error names the file and the
// report goes on with the next one.
template <typename Part> bool reading(ReportTotals& totals, Part part) {
    try {
        part();
        return true;
    } catch (const ProgramEnd& end) {
        if (end.ending != Ending::read_failed) throw;
        complain(message_of(end));
        totals.failed = true;
        return false;
    }
}

bool open_report_file(ReportFile& file, ReportTotals& totals) {
    if (in_is_open(file.doc)) return true;
    std::string failure = open_document_named(file.doc, file.name, true);
    if (failure.empty()) {
        if (!file.blanked.empty()) in_blank(file.doc, &file.blanked);
        return true;
    }
    complain(failure);
    totals.failed = true;
    return false;
}

// What the file's ignore patterns match, found once, before its first
// reading and after its identity is noted (the second reading finds a file
// changed since); false, the line said, when a pattern cannot be matched.
bool find_blanks(ReportFile& file, ReportTotals& totals) {
    if (file.blanks_found) return true;
    if (std::string failure = blank_ignored(file.doc, file.name, file.settings->ignore, file.blanked);
        !failure.empty()) {
        complain(failure);
        totals.failed = true;
        return false;
    }
    file.blanks_found = true;
    return true;
}

// The file as it stands before its first reading, which the second must
// find it still is: rewritten between the two, the second reading would
// find none of the words the first one listed, and report the file clean.
bool note_file_read(ReportFile& file, ReportTotals& totals) {
    // Standard input's spool is the run's own, and no name leads to it:
    // nothing else writes it, and nothing is waited for.
    if (file.name == standard_input_name ? identity_of(file.doc.fd, file.read_as)
                                         : settled_identity_of(file.doc.fd, file.read_as))
        return true;
    complain("lextron: " + shown(file.name) + ": cannot be read: " + std::strerror(errno));
    totals.failed = true;
    return false;
}

// Whether the file is still as its first reading found it; the line for
// standard error when it is not.
bool still_as_read(const ReportFile& file, ReportTotals& totals) {
    if (file_unchanged(file.doc.fd, file.read_as)) return true;
    complain("lextron: " + shown(file.name) +
             ": changed while it was being checked, so its report is not complete; check it again");
    totals.failed = true;
    return false;
}

void close_report_file(ReportFile& file) {
    if (file.name == standard_input_name) return;
    in_close(file.doc);
    file.doc = InFile{};
}

// The distinct words of every file read so far.
struct AllWords {
    std::deque<std::string> texts;           // one copy of each word
    std::unordered_set<std::string_view> in; // over texts: a word met before costs no copy
};

// The reading pass over one file, its distinct words added to all.
void collect_words(ReportFile& file, const CheckSettings& settings, Checker& checker, AllWords& all,
                   ReportTotals& totals) {
    if (!open_report_file(file, totals)) return;
    if (!note_file_read(file, totals) || !find_blanks(file, totals)) {
        close_report_file(file);
        return;
    }
    file.words_read = reading(totals, [&] {
        choose_rules(file, settings, checker);
        DocumentWords words;
        read_document(file.doc, words, file.rules, {threads_to_use()});
        for (const char* word : words.ascending)
            if (!all.in.contains(word)) all.in.insert(all.texts.emplace_back(word));
        file.left_out = std::move(words.left_out);
    });
    close_report_file(file);
}

// The unrecognized words among words, ascending, checked side by side in
// parts: a key each, no entry of a list (a report of millions of distinct
// words would hold tens of megabytes of them), kept in the words' own
// vector. A part's words are put in place once the parts before it are,
// where no part still to be checked lies: the parts are consecutive, and
// the unrecognized words up to a part's end are no more than its end.
std::vector<const char*> unrecognized_keys(std::vector<const char*> words, const Dictionaries& d) {
    std::size_t kept = 0;
    std::vector<std::vector<const char*>> parts(threads_to_use());
    check_in_parts(
        words, d, threads_to_use(), [&](std::size_t slot, const char* word) { parts[slot].push_back(word); },
        [&](std::size_t slot) {
            std::copy(parts[slot].begin(), parts[slot].end(), words.begin() + static_cast<std::ptrdiff_t>(kept));
            kept += parts[slot].size();
            parts[slot].clear();
        });
    words.resize(kept);
    return words;
}

// One checking pass over the distinct words of every file answers for each
// file as a pass over its own words would (a word is known or not wherever
// it stands), and merges master.dic once instead of once a file.
std::vector<const char*> check_all_words(const AllWords& all, const Dictionaries& d) {
    std::vector<const char*> ascending;
    ascending.reserve(all.texts.size());
    for (const std::string& word : all.texts) ascending.push_back(word.c_str());
    std::sort(ascending.begin(), ascending.end(), [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
    return unrecognized_keys(std::move(ascending), d);
}

// One file is checked as list mode checks it, its own words kept for the
// checking pass (and the keys, which share their texts) instead of copied.
std::vector<const char*> check_one_file(ReportFile& file, const CheckSettings& settings, Checker& checker,
                                        ReportTotals& totals, DocumentWords& words) {
    if (!open_report_file(file, totals)) return {};
    if (!note_file_read(file, totals) || !find_blanks(file, totals)) {
        close_report_file(file);
        return {};
    }
    file.words_read = reading(totals, [&] {
        choose_rules(file, settings, checker);
        read_document(file.doc, words, file.rules, {threads_to_use()});
    });
    close_report_file(file);
    if (!file.words_read || words.total_words == 0) return {};
    // The document's words are needed no more: their texts are.
    return unrecognized_keys(std::move(words.ascending), checker.dictionaries);
}

// The lines for what the walks met on the way: what they could not read
// (the report fails), the links that lead to no file (it goes on as it was)
// and the --include patterns that let in no file (it fails: a mistyped
// pattern would check nothing and pass).
void tell_what_the_walks_met(const CommandLine& line, const std::vector<TreeFiles>& walks, ReportTotals& totals) {
    for (const TreeFiles& tree : walks) {
        for (const TreeProblem& problem : tree.problems) {
            complain("lextron: " + shown(problem.path) + ": cannot be read: " + std::strerror(problem.error));
            totals.failed = true;
        }
        for (const std::string& link : tree.dangling_links)
            complain("lextron: " + shown(link) + " is a link to no file; it is passed by");
    }
    for (std::size_t i = 0; i < line.include.size(); ++i) {
        bool let_in = false;
        for (const TreeFiles& tree : walks) let_in = let_in || tree.included[i] > 0;
        if (let_in) continue;
        complain("lextron: --include " + shown(line.include[i]) +
                 (walks.empty() ? " names no file: it narrows the walks of directories, and no directory is named"
                                : " names no file in the directories walked"));
        totals.failed = true;
    }
}

// A directory stands for the files of its walk; any other name (standard
// input, a file, a name that cannot be had) is read as it is given. A file
// or directory that its configuration excludes is left out, named or met
// in a walk; a configuration that cannot be used ends the report (its line
// goes to failure).
std::vector<std::string> files_to_report(const CommandLine& line, RunSettings& run, ReportTotals& totals,
                                         std::string& failure) {
    TreePatterns patterns{line.include, line.exclude};
    patterns.keep = [&](const std::string& path, bool is_directory) {
        if (!failure.empty()) return false;
        try {
            return config_takes(configured_path(run, path), is_directory);
        } catch (const ConfigError& error) {
            failure = "lextron: " + std::string(error.what());
            return false;
        }
    };
    std::vector<std::string> names;
    std::vector<TreeFiles> walks;
    for (const std::string& name : line.files) {
        struct stat st {};
        if (name == standard_input_name || ::stat(name.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            if (patterns.keep(name, false)) names.push_back(name);
            if (!failure.empty()) return {};
            continue;
        }
        TreeFiles& tree = walks.emplace_back(walk_tree(name, patterns));
        if (!failure.empty()) return {};
        for (std::string& file : tree.files) names.push_back(std::move(file));
        std::vector<std::string>().swap(tree.files);
        totals.binary_files += tree.binary_files;
    }
    tell_what_the_walks_met(line, walks, totals);
    return names;
}

// The files that one checker checks (those whose settings make the same
// checker), with what the check of their words found: their unrecognized
// words, sought in the second reading, and each one's guesses.
struct ReportGroup {
    std::shared_ptr<const CheckSettings> settings;
    std::optional<Checker> checker;
    std::vector<ReportFile*> files;
    DocumentWords one_file_words; // the words of a report's only file
    AllWords every_file_words;    // else the distinct words of all the group's files
    SoughtWords sought;
    ReportWords words;
    SlipCheck slips; // what its files' readings ask about slips of the keyboard
};

// The groups of the files, in the order of their first files; each file
// knows its group.
std::deque<ReportGroup> group_files(std::vector<ReportFile>& files) {
    std::deque<ReportGroup> groups;
    // Files share their settings by the thousand: each settings value is
    // compared with the groups' once.
    std::unordered_map<const CheckSettings*, std::size_t> group_of;
    for (ReportFile& file : files) {
        auto known = group_of.find(file.settings.get());
        if (known == group_of.end()) {
            auto same = std::find_if(groups.begin(), groups.end(), [&](const ReportGroup& group) {
                return same_checker(*group.settings, *file.settings);
            });
            if (same == groups.end()) {
                groups.emplace_back().settings = file.settings;
                same = groups.end() - 1;
            }
            known = group_of.emplace(file.settings.get(), static_cast<std::size_t>(same - groups.begin())).first;
        }
        file.group = known->second;
        groups[file.group].files.push_back(&file);
    }
    return groups;
}

// The guesses of the list's words, made from the files of the suggester as
// they were when it mapped them: a file changed meanwhile is let go, with a
// line that says so, and they are made again without it. The index they
// were found in, whose megabytes of pages they read, is let go before the
// second reading needs memory of its own, so that the two never add up; the
// model of pairs, which ranks them in the second reading, is kept in pairs.
ReportGuesses report_guesses(Checker& checker, std::span<const char* const> keys, std::size_t count,
                             std::optional<WordPairs>& pairs) {
    make_suggester_of(checker);
    Suggester& suggester = *checker.suggester;
    for (const std::string& note : passed_over_lines(suggester)) complain(note);
    auto known = [&] { return suggester.known ? &*suggester.known : nullptr; };
    ReportGuesses guesses = guess_report_words(keys, suggester, count, known());
    if (ChangedFiles changed = changed_files(suggester); changed.any()) {
        for (const std::string& note : changed_files_lines(suggester, changed)) complain(note);
        let_changed_files_go(suggester, checker.dictionaries, changed);
        if (changed.index)
            for (const std::string& note : passed_over_lines(suggester)) complain(note);
        guesses = guess_report_words(keys, suggester, count, known());
    }
    pairs = std::move(suggester.pairs);
    checker.suggester.reset();
    if (pairs) {
        number_report_guesses(guesses, *pairs);
        if (!mapping_intact(pairs->mapped)) {
            complain(changed_in_use_line(pairs->mapped.path));
            pairs.reset();
        }
    }
    return guesses;
}

// Reads the group's files for their words, checks them, and makes the
// guesses of the words it does not know; the line for standard error when
// its checker cannot be had, else "".
std::string check_group(ReportGroup& group, bool alone, ReportTotals& totals, const CommandLine& line) {
    if (std::string failure = open_checker_into(group.checker, *group.settings); !failure.empty()) return failure;
    const Dictionaries& d = group.checker->dictionaries;
    group.slips = slip_check_of(d);
    for (ReportFile* file : group.files) file->slips = &group.slips;
    std::vector<const char*> keys;
    if (alone) {
        keys = check_one_file(*group.files[0], *group.files[0]->settings, *group.checker, totals, group.one_file_words);
    } else {
        // Each file is read by its own rules; the group shares its checker.
        for (ReportFile* file : group.files)
            collect_words(*file, *file->settings, *group.checker, group.every_file_words, totals);
        keys = check_all_words(group.every_file_words, d);
        // A file keeps only the words it leaves out that another file's
        // texts have: only those may be sought in it, and passed by.
        for (ReportFile* file : group.files)
            std::erase_if(file->left_out,
                          [&](const std::string& word) { return !group.every_file_words.in.contains(word); });
    }
    // The keys' texts live as long as the words they were checked from.
    group.sought = sought_texts(std::move(keys));
    group.words.reported.assign(group.sought.texts.size(), false);
    // The suggester is made only when there is a word to guess: its start
    // is the most of a short report's.
    if (!group.sought.texts.empty() && group.settings->guesses > 0 && !line.count_only) {
        // What the reading freed is handed back before the index's pages
        // come in: the heap would otherwise hold it while they are held.
        malloc_trim(0);
        group.words.guesses =
            report_guesses(*group.checker, group.sought.texts, group.settings->guesses, group.words.pairs);
    }
    return {};
}

int report_mode(const CommandLine& line) {
    buffer_standard_output();
    // The threads allocate little, and a heap of their own each would hold
    // more memory than the report needs for all its words.
    mallopt(M_ARENA_MAX, 1);
    hand_large_blocks_back();
    ReportTotals totals;
    RunSettings run = run_settings_of(line);
    std::string failure;
    std::vector<std::string> names = files_to_report(line, run, totals, failure);
    std::vector<ReportFile> files(names.size());
    for (std::size_t i = 0; i < files.size() && failure.empty(); ++i) {
        files[i].name = std::move(names[i]);
        ConfiguredPath configured;
        failure = settings_of_named(run, files[i].name, configured, files[i].settings);
    }
    if (files.empty() && failure.empty()) {
        // A report of no file still needs its checker, which may be wanting.
        ConfiguredPath here;
        std::shared_ptr<const CheckSettings> settings;
        std::optional<Checker> checker;
        failure = settings_of_named(run, std::string(standard_input_name), here, settings);
        if (failure.empty()) failure = open_checker_into(checker, *settings);
    }
    if (!failure.empty()) {
        complain(failure);
        return batch_failed;
    }
    std::deque<ReportGroup> groups = group_files(files);
    if (groups.size() > 1) totals.reported.emplace();
    for (ReportGroup& group : groups) {
        if (std::string unavailable = check_group(group, files.size() == 1, totals, line); !unavailable.empty()) {
            complain(unavailable);
            return batch_failed;
        }
    }
    ReportOutput output{line.format, line.count_only};
    std::string head = report_head(line.format);
    std::fwrite(head.data(), 1, head.size(), stdout);
    for (ReportFile& file : files) {
        if (!file.words_read || !open_report_file(file, totals)) continue;
        ReportGroup& group = groups[file.group];
        // Asked afresh: the group's dictionaries have every file's language's list now.
        group.slips = slip_check_of(group.checker->dictionaries);
        file.rules.slips = &group.slips;
        if (still_as_read(file, totals) &&
            (group.sought.texts.empty() ||
             (reading(totals, [&] { report_occurrences(file.doc, file, group.sought, totals, group.words, output); }) &&
              still_as_read(file, totals))))
            totals.files += 1;
        in_close(file.doc);
        file.doc = InFile{};
    }
    ReportCounts counts{totals.occurrences, totals.distinct, totals.files, totals.binary_files};
    std::string tail = report_tail(line.format, counts, !totals.failed, line.count_only);
    std::fwrite(tail.data(), 1, tail.size(), stdout);
    std::string output_failure = standard_output_failure();
    // The summary for people, unless it was the output.
    if (!line.count_only || line.format == ReportFormat::json) complain(summary_text(counts));
    if (!output_failure.empty()) {
        complain(output_failure);
        return batch_failed;
    }
    if (totals.failed) return batch_failed;
    return found_status(line, totals.occurrences > 0);
}

} // namespace

int run_batch_mode(const CommandLine& line) {
    if (line.form == CommandForm::wrong) {
        complain(line.complaint);
        return batch_failed;
    }
    SearchOnlyWhenNamed search;
    try {
        try {
            if (line.form == CommandForm::make_dictionary) return make_dictionary_mode(line);
            return line.form == CommandForm::list ? list_mode(line) : report_mode(line);
        } catch (const std::bad_alloc&) {
            stop_out_of_memory();
        }
    } catch (const ProgramEnd& end) {
        std::fflush(stdout);
        complain(message_of(end));
        return batch_failed;
    }
}
