// The forms in which the report and the list write what they find: text for
// people and for editors' lists of places (FILE:LINE:COLUMN: word), and for
// machines JSON (one object a line), SARIF 2.1.0 (what code-scanning
// services read) and the annotations that a GitHub Actions log turns into
// remarks on the lines. Each is a pure function from what was found to the
// bytes to write; the modes only choose the form and write the bytes.
//
// Names are written safely in every form, whatever bytes they hold: in
// text with control bytes as visible escapes, in JSON with JSON's escapes
// (and a byte that is no UTF-8 as U+FFFD, the one character JSON has for
// it), in SARIF's URIs percent-encoded, in the annotations with the escapes
// their commands take.
#pragma once

#include "batch/occurrence_finder.hpp"
#include "cli/command_line.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// What a whole report found, for its summary.
struct ReportCounts {
    std::uint64_t occurrences = 0;
    std::uint64_t distinct = 0;
    std::uint64_t files = 0;        // read to their end, both times
    std::uint64_t binary_files = 0; // left out of the walks of directories
};

// A file's name as each of its lines writes it, made once a file.
std::string encoded_file_name(ReportFormat format, std::string_view name);

// An occurrence's line in the form: the file's name as encoded_file_name
// gives it, the guesses best first and cased as the word is written.
// SARIF's results are separated by commas: first says whether this one
// comes first.
void append_report_line(std::string& out, ReportFormat format, std::string_view encoded_name, const Occurrence& found,
                        std::span<const std::string> guesses, bool first = false);

// The summary line for standard error after text and annotations:
// "3 unrecognized words, 2 distinct, in 1 file" and what was left out.
std::string summary_text(const ReportCounts& counts);

// What comes before the first line: SARIF's log up to its results, else
// nothing.
std::string report_head(ReportFormat format);

// What ends the output: JSON's summary object; SARIF's log after its
// results (with whether the run could check every file); with count_only
// (--count), the summary in the form itself (text and annotations: the
// summary line) and nothing else was written.
std::string report_tail(ReportFormat format, const ReportCounts& counts, bool run_worked, bool count_only);

// The list's forms: a word a line in text, an object a line in JSON.
void append_list_word(std::string& out, ReportFormat format, std::string_view word);
// After the list's words: JSON's summary object; with count_only, the
// count in the form.
std::string list_tail(ReportFormat format, std::uint64_t words, bool count_only);

// The pieces the forms are made of, for the tests and for other writers.
void append_json_text(std::string& out, std::string_view text);
std::string uri_of_path(std::string_view path);
// `Unknown word "teh" (the?)`, the message of SARIF and the annotations.
std::string unknown_word_message(std::string_view word, std::span<const std::string> guesses);
