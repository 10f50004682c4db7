#include "batch/batch_modes.hpp"

#include "base/ascii_case.hpp"
#include "base/heap_blocks.hpp"
#include "base/side_by_side.hpp"
#include "base/stops.hpp"
#include "base/text_table.hpp"
#include "batch/dictionary_making.hpp"
#include "batch/occurrence_finder.hpp"
#include "batch/report_guesses.hpp"
#include "cli/output.hpp"
#include "dict/checking_pass.hpp"
#include "dict/dictionaries.hpp"
#include "dict/master_dictionary.hpp"
#include "dict/personal_choice.hpp"
#include "engine/checker.hpp"
#include "engine/messages.hpp"
#include "files/binary_files.hpp"
#include "files/file_changes.hpp"
#include "files/tree_walk.hpp"
#include "files/whole_file.hpp"
#include "scan/document_pass.hpp"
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

int list_mode(const CommandLine& line) {
    hand_large_blocks_back();
    std::optional<Checker> checker;
    if (std::string failure = open_checker_into(checker, line.settings); !failure.empty()) {
        complain(failure);
        return batch_failed;
    }
    SlipCheckScope slips(checker->dictionaries);
    InFile doc;
    if (std::string failure = open_document_named(doc, line.files[0], false); !failure.empty()) {
        complain(failure);
        return batch_failed;
    }
    DocumentWords words;
    read_document(doc, words, rules_for(line.settings, line.files[0], in_ahead(doc, first_line_lookahead)),
                  {threads_to_use()});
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
                parts[slot].text.append(word).push_back('\n');
                ++parts[slot].count;
            },
            [&](std::size_t slot) {
                std::fwrite(parts[slot].text.data(), 1, parts[slot].text.size(), stdout);
                parts[slot].text.clear();
                count += parts[slot].count;
                parts[slot].count = 0;
            });
    }
    if (std::string failure = standard_output_failure(); !failure.empty()) {
        complain(failure);
        return batch_failed;
    }
    return count > 0 ? batch_unrecognized : batch_all_known;
}

struct ReportTotals {
    std::uint64_t occurrences = 0;
    std::uint64_t files = 0;        // the files read to their end, both times
    std::uint64_t binary_files = 0; // left out of the walks of directories
    std::uint64_t distinct = 0;     // the words reported
    bool failed = false;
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
    FileIdentity read_as;              // the file as it was before its first reading
    std::vector<std::string> left_out; // the words of its texts that its code uses as names, ascending
};

// The rules of a file by its name and, where that says nothing, by its "#!"
// line: asked once it is open for the first reading.
void choose_rules(ReportFile& file, const CheckSettings& settings) {
    file.rules = rules_for(settings, file.name, in_ahead(file.doc, first_line_lookahead));
}

// The report's line for an occurrence, with the guesses it shows (each ended
// by a zero byte, in the case of the word as written).
void append_occurrence_line(std::string& line, const std::string& file, const Occurrence& found,
                            std::string_view guesses) {
    char number[24];
    line = file;
    line += ':';
    line.append(number, std::to_chars(number, number + sizeof number, found.line).ptr);
    line += ':';
    line.append(number, std::to_chars(number, number + sizeof number, found.column).ptr);
    line += ": ";
    line += shown(found.word);
    bool first = true;
    for_each_guess(guesses, [&](std::string_view guess) {
        line += first ? " -> " : ", ";
        line += cased_as_written(guess, found.word);
        first = false;
    });
    line += '\n';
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

// A list of this many words or more is read for in shorter stretches.
constexpr std::size_t many_sought_words = std::size_t{1} << 16;

// Every occurrence of the list's words, in document order, as an editor's
// list of places reads them.
void report_occurrences(InFile& doc, const ReportFile& report_file, const SoughtWords& sought, ReportTotals& totals,
                        ReportWords& words) {
    std::string file = shown(report_file.name);
    OccurrenceLines pending;
    ReadingShare share;
    share.readers = threads_to_use();
    // A stretch of a text where nearly every word is looked for holds tens
    // of thousands of occurrences, two rounds of readers' stretches at a
    // time: shorter ones hold less.
    if (sought.texts.size() >= many_sought_words) share.stretch_bytes /= 4;
    const std::vector<std::string>& left_out = report_file.left_out;
    MakeLine make_line = [&](const Occurrence& found, std::string_view guesses, std::string& line) {
        append_occurrence_line(line, file, found, guesses);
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
                if (add_occurrence_line(pending, words.guesses, words.pairs, found, make_line)) write();
                totals.occurrences += 1;
                if (found.number < words.reported.size() && !words.reported[found.number]) {
                    words.reported[found.number] = true;
                    totals.distinct += 1;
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
    if (failure.empty()) return true;
    complain(failure);
    totals.failed = true;
    return false;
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
void collect_words(ReportFile& file, const CheckSettings& settings, AllWords& all, ReportTotals& totals) {
    if (!open_report_file(file, totals)) return;
    if (!note_file_read(file, totals)) {
        close_report_file(file);
        return;
    }
    file.words_read = reading(totals, [&] {
        choose_rules(file, settings);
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

// The keys share the texts of all.
std::vector<const char*> check_every_file(std::vector<ReportFile>& files, const CheckSettings& settings,
                                          const Dictionaries& d, ReportTotals& totals, AllWords& all) {
    for (ReportFile& file : files) collect_words(file, settings, all, totals);
    std::vector<const char*> keys = check_all_words(all, d);
    // A file keeps only the words it leaves out that another file's texts
    // have: only those may be sought in it, and passed by.
    for (ReportFile& file : files)
        std::erase_if(file.left_out, [&](const std::string& word) { return !all.in.contains(word); });
    return keys;
}

// One file is checked as list mode checks it, its own words kept for the
// checking pass (and the keys, which share their texts) instead of copied.
std::vector<const char*> check_one_file(ReportFile& file, const CheckSettings& settings, const Dictionaries& d,
                                        ReportTotals& totals, DocumentWords& words) {
    if (!open_report_file(file, totals)) return {};
    if (!note_file_read(file, totals)) {
        close_report_file(file);
        return {};
    }
    file.words_read = reading(totals, [&] {
        choose_rules(file, settings);
        read_document(file.doc, words, file.rules, {threads_to_use()});
    });
    close_report_file(file);
    if (!file.words_read || words.total_words == 0) return {};
    // The document's words are needed no more: their texts are.
    return unrecognized_keys(std::move(words.ascending), d);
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
// input, a file, a name that cannot be had) is read as it is given.
std::vector<std::string> files_to_report(const CommandLine& line, ReportTotals& totals) {
    TreePatterns patterns{line.include, line.exclude};
    std::vector<std::string> names;
    std::vector<TreeFiles> walks;
    for (const std::string& name : line.files) {
        struct stat st {};
        if (name == standard_input_name || ::stat(name.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            names.push_back(name);
            continue;
        }
        TreeFiles& tree = walks.emplace_back(walk_tree(name, patterns));
        for (std::string& file : tree.files) names.push_back(std::move(file));
        std::vector<std::string>().swap(tree.files);
        totals.binary_files += tree.binary_files;
    }
    tell_what_the_walks_met(line, walks, totals);
    return names;
}

std::string counted(std::uint64_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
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

int report_mode(const CommandLine& line) {
    std::optional<Checker> checker;
    if (std::string failure = open_checker_into(checker, line.settings); !failure.empty()) {
        complain(failure);
        return batch_failed;
    }
    SlipCheckScope slips(checker->dictionaries);
    buffer_standard_output();
    // The threads allocate little, and a heap of their own each would hold
    // more memory than the report needs for all its words.
    mallopt(M_ARENA_MAX, 1);
    hand_large_blocks_back();
    ReportTotals totals;
    std::vector<std::string> names = files_to_report(line, totals);
    std::vector<ReportFile> files(names.size());
    for (std::size_t i = 0; i < files.size(); ++i) files[i].name = std::move(names[i]);
    DocumentWords one_file_words;
    AllWords every_file_words;
    const Dictionaries& d = checker->dictionaries;
    std::vector<const char*> keys = files.size() == 1
                                        ? check_one_file(files[0], line.settings, d, totals, one_file_words)
                                        : check_every_file(files, line.settings, d, totals, every_file_words);
    // The keys' texts live as long as the words they were checked from.
    SoughtWords sought = sought_texts(std::move(keys));
    ReportWords words;
    words.reported.assign(sought.texts.size(), false);
    // The suggester is made only when there is a word to guess: its start
    // is the most of a short report's.
    if (!sought.texts.empty() && line.settings.guesses > 0)
        words.guesses = report_guesses(*checker, sought.texts, line.settings.guesses, words.pairs);
    for (ReportFile& file : files) {
        if (!file.words_read || !open_report_file(file, totals)) continue;
        if (still_as_read(file, totals) &&
            (sought.texts.empty() ||
             (reading(totals, [&] { report_occurrences(file.doc, file, sought, totals, words); }) &&
              still_as_read(file, totals))))
            totals.files += 1;
        in_close(file.doc);
        file.doc = InFile{};
    }
    std::string output_failure = standard_output_failure();
    std::string left_out = totals.binary_files == 0
                               ? ""
                               : " (" + counted(totals.binary_files, "binary file", "binary files") + " left out)";
    complain(counted(totals.occurrences, "unrecognized word", "unrecognized words") + ", " +
             std::to_string(totals.distinct) + " distinct, in " + counted(totals.files, "file", "files") + left_out);
    if (!output_failure.empty()) {
        complain(output_failure);
        return batch_failed;
    }
    if (totals.failed) return batch_failed;
    return totals.occurrences > 0 ? batch_unrecognized : batch_all_known;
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
