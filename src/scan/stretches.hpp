// A long document shared out among readers: it is cut into stretches, each
// read by a reader of its own from a word where a reading from the start of
// the document stands in the same state, up to the first word of the next
// stretch. The reading pass and the report's second reading both share a
// document out this way; each joins its stretches in order, checking that
// each began where the reading before it ended.
#pragma once

#include "files/byte_file.hpp"
#include "scan/skip_rules.hpp"
#include "scan/word_scanner.hpp"

#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

constexpr std::uint64_t text_end = UINT64_MAX;     // where a reading that met the end of the text stops
constexpr std::uint64_t no_start = UINT64_MAX - 1; // a stretch in which no word of its own begins

// Where a reader of the stretch from boundary to end starts: the second word
// that begins after the boundary, because the boundary may fall inside the
// first; with skip rules, the first word that begins a token after a
// delimiter the probe itself read, because the boundary may fall inside a
// token and the rules judge whole tokens; as long as it begins before end.
// no_start when it does not (the stretch before then reads on through this
// one), text_end when the text ends first. The probe reads no further than
// end: a long run without words is looked through once, not once for every
// stretch before it. A reading from the start stands at that word in the
// state ScanState{rules}.
std::uint64_t start_within(InFile& probe, std::uint64_t boundary, std::uint64_t end, SkipRules rules);

// Where a stretch's reading begins and where it stops.
struct StretchPlace {
    std::uint64_t from = 0;         // its start, no_start or text_end
    std::uint64_t until = text_end; // the start of the next stretch that has one
    std::exception_ptr failure;     // what ended the look for its start
};

// Where every stretch of stretch_bytes starts (the first at 0), looked for
// side by side, one probe stream a thread, each taking every so many
// stretches; then, from the last back, where each stops: a stretch without a
// start of its own is read through by the one before it, and so is one whose
// look for its start failed (the stretch before then reads to the end of the
// text).
std::vector<StretchPlace> stretch_places(std::vector<InFile>& probes, std::uint64_t stretches,
                                         std::uint64_t stretch_bytes, SkipRules rules);

// Whether a reading by the rules may be shared out among readers: not by
// Markdown's or the code rules, which carry what they know from line to
// line (a code block, a comment or string in progress) and cannot tell it
// from a stretch's bytes alone.
bool shares_out(SkipRules rules);

// Whether a reading that stands in state a reads on as one in state b: with
// the plain rules only the judging of the token in progress depends on what
// came before; with the code rules, where in the program it stands too.
bool same_reading_state(const ScanState& a, const ScanState& b);

// A stretch read side by side as one reading from the start meets it, once
// the stretches before it are joined and that reading stands at next in the
// state at_next: false when it has no start of its own and the reading
// before went on through it; else true, the stretch read again from there
// by read_again(stretch) when its reader began elsewhere (a word or piece
// that ran over the boundary, a text ended early by a Ctrl-Z) or in another
// state. A Stretch has start, from, until and failure, as the readings'
// records have.
template <typename Stretch, typename ReadAgain>
bool stretch_as_joined(Stretch& stretch, std::uint64_t next, const ScanState& at_next, ReadAgain read_again) {
    if (stretch.from == no_start && !stretch.failure) return false;
    if (stretch.from != next || !same_reading_state(stretch.start, at_next)) {
        Stretch again;
        again.start = at_next;
        again.from = next;
        again.until = stretch.until;
        read_again(again);
        stretch = std::move(again);
    }
    return true;
}

// The size of the document behind a stream when it is a regular file that a
// second stream can read at the same time, else 0.
std::uint64_t shareable_size(const InFile& doc);

// A reader's streams over the document, closed however the reading ends.
struct ReaderStreams {
    std::vector<InFile> docs;   // one a reader, for its stretches
    std::vector<InFile> probes; // one a reader, for the starts of stretches
    ReaderStreams() = default;
    ReaderStreams(const ReaderStreams&) = delete;
    ReaderStreams& operator=(const ReaderStreams&) = delete;
    ~ReaderStreams();
};

// Opens count pairs of streams over the document; false when any cannot be
// had. The streams take no part in the screen's progress: threads read them.
bool open_reader_streams(ReaderStreams& streams, const InFile& doc, std::size_t count);
