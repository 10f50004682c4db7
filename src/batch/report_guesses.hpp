// The report's guesses. Each unrecognized word's candidates are found once,
// before the document is read again, on every processor the process may
// use; a word keeps them only when its best is likely for some way of
// writing it (its shape aside), in a record of a few bytes a candidate, so
// that the millions of distinct words of a long text hold nothing but a
// place each. The index they were found in is let go before the second
// reading; there each occurrence's line takes its word's record, ranks it
// again by the words beside the occurrence in the model of pairs (which is
// mapped, and small), and shows the best when they are likely for the word
// as written there.
#pragma once

#include "batch/occurrence_finder.hpp"
#include "suggest/suggester.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Marks a word without a record: no guess of it is likely, however it is written.
constexpr std::uint32_t no_report_guesses = UINT32_MAX;

// Most words have no record (a text of millions of distinct words holds
// names, terms and noise): which do is a bit a word, and where each record
// starts is kept for them alone, found by counting the bits before it.
struct ReportGuesses {
    std::size_t count = 0;              // the most guesses an occurrence shows
    std::vector<std::uint64_t> kept;    // bit n of word n / 64: word n has a record
    std::vector<std::uint32_t> before;  // the records of the words before word 64 x k, by k
    std::vector<std::uint32_t> records; // where each record starts, in the words' order
    std::vector<std::string> chunks;    // the records, in chunks that none of them crosses
    // The rankings in the words around made lately, by the word and the
    // words around: a text says the same thing often, and a look here costs
    // less than a ranking. Asked and filled by the thread that writes the
    // lines.
    struct Ranked {
        std::uint32_t number = no_report_guesses;
        AroundNumbers around;
        std::array<std::uint8_t, 8> order{}; // the candidates shown, best first
    };
    mutable std::vector<Ranked> ranked_lately;
};

// Where word number's record starts, or no_report_guesses.
std::uint32_t record_of(const ReportGuesses& guesses, std::uint32_t number);

// The candidates of the list's words (their keys, each once), found with the
// suggester, count of them shown at most; each word judged with the model of
// known words, when there is one (it is read from its file: guessing touches
// every page of the index, and the model's would be held with them).
ReportGuesses guess_report_words(std::span<const char* const> keys, const Suggester& suggester, std::size_t count,
                                 const KnownWords* known);

// Numbers the records' candidates in the model of pairs, so that each
// occurrence's ranking looks up only the words beside it: asked once the
// index is let go, as the numbers' lookups touch the model's pages.
void number_report_guesses(ReportGuesses& guesses, const WordPairs& pairs);

// The guesses that an occurrence of word number shows, written so (which
// decides their case and whether they are likely) and standing between the
// words around: what likely_guesses gives for it, each ended by a zero byte,
// put in into; nothing when its best is not likely as written there. pairs
// is the model the records were numbered in, or none. Whether the model was
// read (a reader asks then whether its file is still as it was).
bool occurrence_guesses(const ReportGuesses& guesses, const WordPairs* pairs, std::uint32_t number,
                        std::string_view written, const WordContext& context, std::string& into);

// The lines of the occurrences not yet written, and those of them whose
// guesses the model of pairs ranked, with what makes them again: the lines
// are given once the model's file is found still as it was after they were
// ranked, asked for many lines at once rather than for each (a look at the
// file costs more than a ranking). A model whose file changed meanwhile is
// let go, and the lines it ranked are made again without it, so that no
// line shows what its new bytes spell.
struct OccurrenceLines {
    std::string lines;
    struct Ranked {
        std::size_t from = 0, to = 0; // where its line lies in lines
        Occurrence found;
    };
    std::vector<Ranked> ranked; // the first ranked_count of them
    std::size_t ranked_count = 0;
    std::string given; // the lines last taken
};

// Puts an occurrence's line and its guesses (each ended by a zero byte) in line.
using MakeLine = std::function<void(const Occurrence& found, std::string_view guesses, std::string& line)>;

// Adds the line of an occurrence, its guesses ranked in the model of pairs
// (none: the word alone); whether enough lines wait to be taken.
bool add_occurrence_line(OccurrenceLines& pending, const ReportGuesses& guesses, const std::optional<WordPairs>& pairs,
                         const Occurrence& found, const MakeLine& make_line);

// The lines that wait, taken: when the model of pairs that ranked some of
// them changed, it is let go, its path is put in changed, and they are made
// again without it. The view holds until the next call.
std::string_view take_lines(OccurrenceLines& pending, const ReportGuesses& guesses, std::optional<WordPairs>& pairs,
                            const MakeLine& make_line, std::string& changed);
