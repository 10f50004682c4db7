// Text that a project says holds no words, by regular expressions (PCRE2's
// syntax, as Perl and Python write them): every stretch of a document that
// one of them matches is read as blanks (base/blanked_text.hpp), as the skip
// rules pass over a URL (each pattern is matched on its own, so the matches
// of two may overlap). The words around it are read as before, and every
// place after it stays where the document has it, since the blanks take the
// matched bytes' room exactly. The patterns are matched against the whole
// document once, before its first reading, so every reading of it, from its
// start or from a stretch of its own, meets the same blanks.
//
// A pattern is matched with "^" and "$" at every line's start and end, "."
// not matching a line end (unless the pattern asks, with (?s)), and \w, \b
// and \d taking the letters and digits of every language.
#pragma once

#include "base/blanked_text.hpp"

#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct CompiledPatterns;

struct IgnorePatterns {
    std::vector<std::string> sources;                 // as written, in order
    std::shared_ptr<const CompiledPatterns> compiled; // none while there are no patterns
};

// The regular expressions' library (PCRE2, loaded when patterns are first
// compiled) cannot be had: what is wrong, in words. Every function below
// may throw it.
struct PatternsUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What is wrong with a pattern that cannot be compiled.
struct PatternProblem {
    std::size_t offset = 0; // where in the pattern, in bytes from 0
    std::string why;        // the compiler's words
};

// The problem with a pattern; none when it compiles.
std::optional<PatternProblem> pattern_problem(std::string_view pattern);

// The patterns compiled for matching; throws std::invalid_argument naming
// the first that does not compile (pattern_problem says why).
IgnorePatterns compile_ignore_patterns(std::vector<std::string> patterns);

// Both sets of patterns, a's first.
IgnorePatterns joined_patterns(const IgnorePatterns& a, const IgnorePatterns& b);

inline bool has_patterns(const IgnorePatterns& patterns) { return !patterns.sources.empty(); }

// A matching that could not be finished: a pattern that backtracks beyond
// every limit on this text (what it is in words, naming the pattern).
struct IgnoreMatchFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The stretches of text that the patterns match, as ranges of offsets from
// the text's start; a match of no bytes blanks nothing. Throws
// IgnoreMatchFailure.
ByteRanges ignored_ranges(const IgnorePatterns& patterns, std::string_view text);

// The text with the ranges blanked, for a reading of text held in memory.
void blank_text(std::string& text, const ByteRanges& ranges);
