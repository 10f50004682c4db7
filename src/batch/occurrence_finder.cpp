#include "batch/occurrence_finder.hpp"

#include "base/latin_letters.hpp"
#include "base/side_by_side.hpp"
#include "base/stops.hpp"
#include "base/utf8.hpp"
#include "engine/text_words.hpp"
#include "scan/stretches.hpp"
#include "scan/word_scanner.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <span>
#include <unistd.h>

namespace {

constexpr std::uint64_t no_line_start = UINT64_MAX;

std::size_t filter_bit(const SoughtWords& sought, std::size_t hash, int which) {
    return (which == 0 ? hash : hash >> 32) & sought.filter_mask;
}

// Line ends counted from where a reading began.
struct LineCount {
    std::uint64_t offset = 0;                 // counted up to here
    std::uint64_t lines = 0;                  // the LFs before offset
    std::uint64_t line_start = no_line_start; // the offset after the last of them
    std::uint64_t units = 0;                  // the UTF-16 units from line_start (or from where the
                                              // reading began, when it met no LF) up to offset
};

// Counted in one sweep and the last found from the end, rather than line end
// by line end: a text of short lines, or of nothing but line ends, would
// otherwise cost a call for each.
void count_line_ends(LineCount& count, const char* bytes, std::size_t size) {
    if (const void* last = ::memrchr(bytes, '\n', size)) {
        count.lines += static_cast<std::uint64_t>(std::count(bytes, bytes + size, '\n'));
        std::size_t after = static_cast<std::size_t>(static_cast<const char*>(last) - bytes) + 1;
        count.line_start = count.offset + after;
        count.units = utf16_units(std::string_view(bytes + after, size - after));
    } else {
        count.units += utf16_units(std::string_view(bytes, size));
    }
    count.offset += size;
}

// Counts up to an offset of the document, in the stream's buffer when it
// still holds the bytes, else reading them again for their line ends.
void count_lines_to(const InFile& doc, LineCount& count, std::uint64_t offset) {
    if (offset <= count.offset) return;
    if (count.offset >= doc.buf_offset && offset <= doc.buf_offset + doc.len) {
        const char* held = reinterpret_cast<const char*>(doc.buf.data());
        count_line_ends(count, held + (count.offset - doc.buf_offset), offset - count.offset);
        return;
    }
    char bytes[1 << 14];
    while (count.offset < offset) {
        std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof bytes, offset - count.offset));
        ssize_t got = ::pread(doc.fd, bytes, want, static_cast<off_t>(count.offset));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) stop_read_error(doc.path, errno);
        if (got == 0) return;
        count_line_ends(count, bytes, static_cast<std::size_t>(got));
    }
}

// The word as the document writes it, without the hyphens and line ends
// that join it across lines.
std::string written_word(const Piece& piece, const PieceParts& parts) {
    std::string_view text = piece.piece_text;
    text = text.substr(parts.lead.size(), text.size() - parts.lead.size() - parts.trail.size());
    std::string word;
    for (std::size_t i = 0; i < text.size();) {
        if (std::size_t join = joining_hyphen_length(text.substr(i), true)) {
            i += join;
            continue;
        }
        word += text[i++];
    }
    return word;
}

// Where a word's bytes end, from its first letter to its last: the line
// ends among them (a hyphen that joins it across lines), and the bytes and
// UTF-16 units after the last of them, or of all of them when there is none.
struct WordEnd {
    // A word's bytes are at most a few thousand (its key's 512 characters,
    // each hyphen's join with the blanks that indent the next line): small
    // counts keep the words a stretch holds small.
    std::uint16_t lines = 0;
    std::uint16_t bytes = 0;
    std::uint16_t units = 0;
};

WordEnd end_of(std::string_view letters) {
    WordEnd end;
    std::size_t last = letters.rfind('\n');
    std::string_view tail = last == std::string_view::npos ? letters : letters.substr(last + 1);
    auto small = [](std::size_t n) { return static_cast<std::uint16_t>(std::min<std::size_t>(n, UINT16_MAX)); };
    end.lines = small(static_cast<std::size_t>(std::count(letters.begin(), letters.end(), '\n')));
    end.bytes = small(tail.size());
    end.units = small(utf16_units(tail));
    return end;
}

// A word found, as small as it goes: a stretch of a text of millions of
// distinct words finds tens of thousands of them, and a round of readers
// holds two rounds of stretches.
struct FoundWord {
    std::uint64_t at;          // the offset of its first letter
    std::uint64_t line_start;  // the offset after the last line end before it in the stretch, or no_line_start
    std::uint64_t units;       // the UTF-16 units from there (or from the stretch's start) to it
    std::uint32_t lines;       // the line ends between the stretch's start and it
    std::uint32_t text;        // where its word and the words around stand in the stretch's texts
    std::uint32_t number;      // the key's among the sought words, whose text it is
    std::uint16_t word_size;   // a key holds max_word_length characters, of four bytes at most
    std::uint16_t before_size; // the key of the word before it
    std::uint16_t after_size;  // the key of the word after it
    bool first_of_stretch;     // the stretch's first word, whose word before the reading before it met
    WordEnd end;
};

// The bytes of the document from one offset to another, from the stream's
// buffer where it holds them, else read again; the stream stands where it
// stood.
std::string_view document_bytes(InFile& doc, std::uint64_t from, std::uint64_t to, std::string& copy) {
    if (from >= doc.buf_offset && to <= doc.buf_offset + doc.len)
        return {reinterpret_cast<const char*>(doc.buf.data()) + (from - doc.buf_offset),
                static_cast<std::size_t>(to - from)};
    std::uint64_t at = in_tell(doc);
    in_seek(doc, from);
    copy.assign(in_ahead(doc, static_cast<std::size_t>(to - from)));
    in_seek(doc, at);
    return copy;
}

// The key of a word that the reading met, as the word beside another: no
// possessive's 's and no apostrophes around it.
std::string_view neighbour_key(std::string_view key) {
    key = without_possessive(key);
    while (!key.empty() && key.front() == '\'') key.remove_prefix(1);
    while (!key.empty() && key.back() == '\'') key.remove_suffix(1);
    return key;
}

// The word the reading met before: where its first byte stands, where the
// reading stood after it, and its key.
struct WordMet {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    bool met = false;
};

// Whether the word that starts at start stands beside the word met before
// it: only blanks stand between them (blanks_between_words), and what ends
// right before the blanks is the end of that word, a word character that
// the reading took with it.
bool beside_word_met(InFile& doc, const WordMet& before, std::uint64_t start) {
    if (!before.met || start <= before.start + 1) return false;
    std::uint64_t from = std::max(before.start, start > words_around_reach + 4 ? start - words_around_reach - 4 : 0);
    std::string copy;
    std::string_view bytes = document_bytes(doc, from, start, copy);
    std::size_t blank = bytes.size();
    while (blank > 0 && (bytes[blank - 1] == ' ' || bytes[blank - 1] == '\t' || bytes[blank - 1] == '\r' ||
                         bytes[blank - 1] == '\n'))
        --blank;
    if (blank == 0 || from + blank > before.end || !blanks_between_words(bytes.substr(blank))) return false;
    for (std::size_t length = 1; length <= 3 && length <= blank; ++length)
        if (word_char_at(bytes.substr(blank - length, length)).length == length) return true;
    return false;
}

// A part of the document read on its own: the words that start from `from`
// up to `until`, as a reading from the start of the document meets them once
// it stands at `from` with the scanner's state `start`.
struct Stretch {
    ScanState start;
    std::uint64_t from = 0;
    std::uint64_t until = text_end;
    std::vector<FoundWord> found;
    std::string texts;             // the words and keys of found, one after the other
    LineCount lines;               // counted up to next
    std::uint64_t next = text_end; // the first word at or after until that the reading met
    ScanState at_next;             // the scanner's state at that word's start
    std::string before_next;       // the key of the word beside next before it, "" for none
    std::exception_ptr failure;    // what ended the reading early, with found as far as it came
};

// The scanner finds the words as the reading pass does; a sought one is read
// again as the correction would cut its piece, from the state the scanner
// had at its start, for where its first letter stands and how it is written.
// The reading goes on after the piece.
void read_stretch(InFile& doc, const SoughtWords& sought, Stretch& stretch) {
    stretch.lines = LineCount{stretch.from};
    stretch.next = text_end;
    stretch.before_next.clear();
    if (stretch.from == text_end) return;
    // Each word's key, and the one met before it: the word beside the next.
    char scanned[2][max_word_length + 1];
    std::size_t lengths[2] = {0, 0};
    int here = 0;
    in_seek(doc, stretch.from);
    Piece piece;
    std::uint64_t start = 0;
    ScanState state = stretch.start, at_start;
    WordMet met;
    bool after_wanted = false; // the last word found waits for the word after it
    while (read_word(doc, state, scanned[here], &lengths[here], &start, &at_start) == WordScan::word) {
        bool ends_stretch = start >= stretch.until;
        std::string_view key = without_possessive(std::string_view(scanned[here], lengths[here]));
        std::uint32_t number = ends_stretch || key.empty() ? not_sought : sought_number(sought, key);
        // Nearly every word is none of those sought and follows none: the
        // words around are looked for only where one is.
        bool beside = (after_wanted || number != not_sought || ends_stretch) && beside_word_met(doc, met, start);
        std::string_view before = beside ? neighbour_key({scanned[1 - here], lengths[1 - here]}) : std::string_view();
        if (after_wanted) {
            after_wanted = false;
            if (beside) {
                std::string_view after = neighbour_key({scanned[here], lengths[here]});
                stretch.found.back().after_size = static_cast<std::uint16_t>(after.size());
                stretch.texts += after;
            }
        }
        if (ends_stretch) {
            stretch.next = start;
            stretch.at_next = at_start;
            stretch.before_next = before;
            break;
        }
        if (number != not_sought) {
            in_seek(doc, start);
            state = at_start;
            next_piece(doc, state, piece, max_word_length);
            std::string word_key(without_possessive(piece.key_word));
            PieceParts parts = split_piece(piece.piece_text, word_key);
            std::uint64_t at = start + parts.lead.size();
            count_lines_to(doc, stretch.lines, at);
            std::string word = written_word(piece, parts);
            std::string_view letters =
                std::string_view(piece.piece_text)
                    .substr(parts.lead.size(), piece.piece_text.size() - parts.lead.size() - parts.trail.size());
            if (stretch.texts.size() > UINT32_MAX - 3 * (word.size() + max_word_length)) stop_out_of_memory();
            stretch.found.push_back(
                {at, stretch.lines.line_start, stretch.lines.units, static_cast<std::uint32_t>(stretch.lines.lines),
                 static_cast<std::uint32_t>(stretch.texts.size()), number, static_cast<std::uint16_t>(word.size()),
                 static_cast<std::uint16_t>(before.size()), 0, !met.met, end_of(letters)});
            stretch.texts += word;
            stretch.texts += before;
            after_wanted = true;
        }
        met = {start, in_tell(doc), true};
        here = 1 - here;
    }
    if (stretch.next != text_end) count_lines_to(doc, stretch.lines, stretch.next);
}

void read_stretch_keeping_failure(InFile& doc, const SoughtWords& sought, Stretch& stretch) {
    try {
        read_stretch(doc, sought, stretch);
    } catch (...) {
        stretch.failure = std::current_exception();
    }
}

// The place where the stretches read so far end, as a reading from the start
// of the document would stand there.
struct Joined {
    std::uint64_t next = 0;
    ScanState at_next;
    std::string before_next; // the key of the word beside next before it
    std::uint64_t line = 1;
    std::uint64_t line_start = 0;
    std::uint64_t units = 0; // from line_start to next
};

// Gives the stretch's words with their places and moves the join to its end;
// a failure that ended the stretch early ends the reading after its words.
void give(const Stretch& stretch, const SoughtWords& sought, Joined& joined,
          const std::function<void(const Occurrence&)>& found) {
    Occurrence occurrence;
    for (const FoundWord& f : stretch.found) {
        occurrence.line = joined.line + f.lines;
        bool line_begun_before = f.line_start == no_line_start;
        occurrence.column = f.at - (line_begun_before ? joined.line_start : f.line_start) + 1;
        occurrence.column_units = (line_begun_before ? joined.units : 0) + f.units + 1;
        occurrence.end_line = occurrence.line + f.end.lines;
        occurrence.end_column = (f.end.lines ? 1 : occurrence.column) + f.end.bytes;
        occurrence.end_column_units = (f.end.lines ? 1 : occurrence.column_units) + f.end.units;
        occurrence.number = f.number;
        std::size_t at = f.text;
        occurrence.word.assign(stretch.texts, at, f.word_size);
        occurrence.key.assign(sought.texts[f.number]);
        at += f.word_size;
        if (f.first_of_stretch)
            occurrence.before = joined.before_next;
        else
            occurrence.before.assign(stretch.texts, at, f.before_size);
        occurrence.after.assign(stretch.texts, at + f.before_size, f.after_size);
        found(occurrence);
    }
    if (stretch.failure) std::rethrow_exception(stretch.failure);
    joined.line += stretch.lines.lines;
    joined.units = (stretch.lines.line_start != no_line_start ? 0 : joined.units) + stretch.lines.units;
    if (stretch.lines.line_start != no_line_start) joined.line_start = stretch.lines.line_start;
    joined.next = stretch.next;
    joined.at_next = stretch.at_next;
    joined.before_next = stretch.before_next;
}

// The document read on this thread alone, a stretch after the other, each
// begun where the one before it ended: the words of one stretch at a time
// are held, not those of the whole document (a text where every line has a
// word sought holds hundreds of thousands).
void read_whole(InFile& doc, const SoughtWords& sought, SkipRules rules,
                const std::function<void(const Occurrence&)>& found, std::uint64_t stretch_bytes) {
    Joined joined;
    joined.at_next = ScanState{rules};
    do {
        Stretch stretch;
        stretch.start = joined.at_next;
        stretch.from = joined.next;
        stretch.until = joined.next > text_end - stretch_bytes ? text_end : joined.next + stretch_bytes;
        read_stretch_keeping_failure(doc, sought, stretch);
        give(stretch, sought, joined, found);
    } while (joined.next != text_end);
}

// The stretches from first on, one a reader, read side by side; the places
// come from stretch_places.
std::vector<Stretch> read_round(const std::vector<StretchPlace>& places, std::uint64_t first, const SoughtWords& sought,
                                SkipRules rules, ReaderStreams& readers) {
    std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(readers.docs.size(), places.size() - first));
    std::vector<Stretch> round(count);
    auto read_one = [&](std::size_t j) {
        const StretchPlace& place = places[static_cast<std::size_t>(first + j)];
        Stretch& stretch = round[j];
        // A stretch after the first begins at a word that begins a token,
        // where a reading from the start stands in the same state.
        stretch.start = ScanState{rules};
        stretch.from = place.from;
        stretch.until = place.until;
        stretch.failure = place.failure;
        if (!stretch.failure && stretch.from != no_start)
            read_stretch_keeping_failure(readers.docs[j], sought, stretch);
    };
    side_by_side(count, read_one);
    return round;
}

// Gives a round in order. A stretch whose reader started elsewhere than the
// reading before it ended (a piece that ran over the boundary, a text ended
// early by a Ctrl-Z) is read again from where that one ended, here.
void give_round(std::vector<Stretch>& round, InFile& doc, const SoughtWords& sought, Joined& joined,
                const std::function<void(const Occurrence&)>& found) {
    for (Stretch& stretch : round)
        if (stretch_as_joined(stretch, joined.next, joined.at_next,
                              [&](Stretch& again) { read_stretch_keeping_failure(doc, sought, again); }))
            give(stretch, sought, joined, found);
}

// The readers each take a stretch, a round of them at a time, and the round
// is given in order while the readers read the next one: the words given
// (and the report's lines written for them) cost this thread as long as the
// readers take for a round, and would otherwise keep them waiting.
void read_in_stretches(InFile& doc, const SoughtWords& sought, SkipRules rules,
                       const std::function<void(const Occurrence&)>& found, ReaderStreams& readers,
                       std::uint64_t stretches, std::uint64_t stretch_bytes) {
    std::vector<StretchPlace> places = stretch_places(readers.probes, stretches, stretch_bytes, rules);
    Joined joined;
    joined.at_next = ScanState{rules};
    std::vector<Stretch> round = read_round(places, 0, sought, rules, readers);
    for (std::uint64_t next = round.size(); !round.empty(); next += round.size()) {
        std::vector<Stretch> next_round;
        side_by_side(2, [&](std::size_t part) {
            if (part == 1) {
                if (next < stretches) next_round = read_round(places, next, sought, rules, readers);
                return;
            }
            give_round(round, doc, sought, joined, found);
        });
        round = std::move(next_round);
    }
}

} // namespace

namespace {

// A list of this many words or more has a filter of about half the bits a
// word: nearly every word of a text that has so many to look for is one.
constexpr std::size_t many_sought = std::size_t{1} << 16;

void fill_sought(SoughtWords& sought) {
    const std::vector<const char*>& keys = sought.texts;
    // About 16 to 32 bits a word: one word in some tens that is not sought
    // gets past the filter, and a list of millions of words holds megabytes
    // less of it.
    std::size_t bits = std::size_t{1} << 16;
    while (bits < keys.size() * (keys.size() < many_sought ? 32 : 16)) bits *= 2;
    sought.filter.assign(bits / 64, 0);
    sought.filter_mask = bits - 1;
    // At most half full: a look finds its key, or an empty slot, in a slot or two.
    std::size_t slots = 1024;
    while (slots < keys.size() * 2) slots *= 2;
    sought.slots.assign(slots, 0);
    for (std::size_t number = 0; number < keys.size(); ++number) {
        const char* key = keys[number];
        std::size_t hash = sought_hash(key);
        for (int which : {0, 1}) {
            std::size_t bit = filter_bit(sought, hash, which);
            sought.filter[bit / 64] |= std::uint64_t{1} << (bit % 64);
        }
        for (std::size_t i = hash & (slots - 1);; i = (i + 1) & (slots - 1)) {
            std::uint32_t& slot = sought.slots[i];
            if (slot == 0) {
                slot = static_cast<std::uint32_t>(number + 1);
                break;
            }
            if (std::strcmp(sought.texts[slot - 1], key) == 0) break;
        }
    }
}

} // namespace

SoughtWords sought_words(std::vector<std::string> keys) {
    SoughtWords sought;
    sought.keys = std::move(keys);
    sought.texts.reserve(sought.keys.size());
    for (const std::string& key : sought.keys) sought.texts.push_back(key.c_str());
    fill_sought(sought);
    return sought;
}

SoughtWords sought_texts(std::vector<const char*> keys) {
    SoughtWords sought;
    sought.texts = std::move(keys);
    fill_sought(sought);
    return sought;
}

std::uint32_t sought_number(const SoughtWords& sought, std::string_view key) {
    std::size_t hash = sought_hash(key);
    for (int which : {0, 1}) {
        std::size_t bit = filter_bit(sought, hash, which);
        if (!(sought.filter[bit / 64] >> (bit % 64) & 1)) return not_sought;
    }
    // The table is only read here, by several readers at once.
    const std::vector<std::uint32_t>& slots = sought.slots;
    std::size_t mask = slots.size() - 1;
    for (std::size_t i = hash & mask; slots[i]; i = (i + 1) & mask)
        if (holds_text(sought.texts[slots[i] - 1], key)) return slots[i] - 1;
    return not_sought;
}

bool is_sought(const SoughtWords& sought, std::string_view key) { return sought_number(sought, key) != not_sought; }

void find_occurrences(InFile& doc, const SoughtWords& sought, SkipRules rules,
                      const std::function<void(const Occurrence&)>& found, ReadingShare share) {
    unsigned readers = share.readers;
    std::uint64_t stretch_bytes = std::max<std::uint64_t>(share.stretch_bytes, 1);
    std::uint64_t size = readers <= 1 || !shares_out(rules) ? 0 : shareable_size(doc);
    if (size <= 2 * stretch_bytes) {
        read_whole(doc, sought, rules, found, stretch_bytes);
        return;
    }
    // The places of the stretches are held for the whole reading: a huge
    // file has longer stretches rather than more of them.
    constexpr std::uint64_t most_stretches = 1 << 16;
    stretch_bytes = std::max(stretch_bytes, (size + most_stretches - 1) / most_stretches);
    std::uint64_t stretches = (size + stretch_bytes - 1) / stretch_bytes;
    ReaderStreams streams;
    if (!open_reader_streams(streams, doc, static_cast<std::size_t>(std::min<std::uint64_t>(readers, stretches)))) {
        read_whole(doc, sought, rules, found, stretch_bytes);
        return;
    }
    read_in_stretches(doc, sought, rules, found, streams, stretches, stretch_bytes);
}
