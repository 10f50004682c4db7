#include "scan/stretches.hpp"

#include "base/side_by_side.hpp"

#include <sys/stat.h>

std::uint64_t start_within(InFile& probe, std::uint64_t boundary, std::uint64_t end, SkipRules rules) {
    char scanned[max_word_length + 1];
    std::size_t length = 0;
    std::uint64_t start = 0;
    in_seek(probe, boundary);
    in_end_at(probe, end);
    // Nothing is known of the token the boundary falls in: the probe judges none until a delimiter.
    ScanState state{rules}, at_start;
    state.token_start = false;
    state.line_start = false;
    for (int words = 0; words < 2 || (rules.kind != RuleKind::every_word && !at_start.token_start); ++words)
        if (read_word(probe, state, scanned, &length, &start, &at_start) != WordScan::word)
            return in_tell(probe) < end ? text_end : no_start;
    return start;
}

std::vector<StretchPlace> stretch_places(std::vector<InFile>& probes, std::uint64_t stretches,
                                         std::uint64_t stretch_bytes, SkipRules rules) {
    std::vector<StretchPlace> places(static_cast<std::size_t>(stretches));
    side_by_side(probes.size(), [&](std::size_t r) {
        for (std::uint64_t k = r == 0 ? probes.size() : r; k < stretches; k += probes.size()) {
            StretchPlace& place = places[static_cast<std::size_t>(k)];
            try {
                place.from = start_within(probes[r], k * stretch_bytes, (k + 1) * stretch_bytes, rules);
            } catch (...) {
                place.failure = std::current_exception();
            }
        }
    });
    // A stretch whose start is unknown stops none before it: the one before
    // reads on to the end of the text, and those after are read again from
    // where it ended, if they are reached at all.
    std::uint64_t next = text_end;
    for (std::size_t k = places.size(); k-- > 0;) {
        places[k].until = next;
        if (places[k].failure)
            next = text_end;
        else if (places[k].from != no_start)
            next = places[k].from;
    }
    return places;
}

bool shares_out(SkipRules rules) { return rules.kind != RuleKind::markdown && rules.kind != RuleKind::code; }

bool same_reading_state(const ScanState& a, const ScanState& b) {
    if (a.rules != b.rules) return false;
    if (a.rules.kind == RuleKind::every_word) return true;
    return a.token_start == b.token_start && (a.rules.kind != RuleKind::code || a.code == b.code);
}

std::uint64_t shareable_size(const InFile& doc) {
    struct stat st {};
    if (doc.fd < 0 || ::fstat(doc.fd, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

ReaderStreams::~ReaderStreams() {
    for (InFile& doc : docs) in_close(doc);
    for (InFile& probe : probes) in_close(probe);
}

bool open_reader_streams(ReaderStreams& streams, const InFile& doc, std::size_t count) {
    // A reader looks for the word it starts at through a stream of its own
    // that reads little, so that finding it costs next to nothing.
    constexpr std::size_t probe_buffer = 4096;
    streams.docs.resize(count);
    streams.probes.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        if (!in_open_again(streams.docs[i], doc, doc.capacity) || !in_open_again(streams.probes[i], doc, probe_buffer))
            return false;
    return true;
}
