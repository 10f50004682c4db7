#include "scan/document_pass.hpp"

#include "base/side_by_side.hpp"
#include "scan/stretches.hpp"
#include "scan/word_scanner.hpp"

#include <cstring>
#include <exception>
#include <utility>

// Slots 0 to 98 take double words in turn; slot 99 always stays empty.
constexpr int double_word_ring = double_word_slots - 1;

namespace {

void cut_possessive(char* word, std::size_t& length) {
    if (length >= 2 && word[length - 2] == '\'' && (word[length - 1] == 's' || word[length - 1] == 'S')) {
        length -= 2;
        word[length] = '\0';
    }
}

// Most words are short and differ from the word before: compared as numbers
// in line, not by a call.
bool same_as_previous(const char* word, std::size_t length, const char* previous, std::size_t previous_length) {
    if (length != previous_length) return false;
    if (length <= 8) return key_bytes(word, length) == key_bytes(previous, length);
    return std::memcmp(word, previous, length) == 0;
}

// The double words of a reading in the order met: the last double_word_ring
// of them, which are all that the table keeps of any number, and how many
// there were.
struct DoubleWords {
    std::array<std::string, double_word_ring> last;
    std::uint64_t count = 0;

    void add(const char* word) { last[count++ % double_word_ring] = word; }
};

// What a reading of a stretch of the document finds: its words read from
// `from` in the state `start`, up to the first word that begins at or after
// `until`.
struct StretchWords {
    ScanState start;
    std::uint64_t from = 0;
    std::uint64_t until = text_end;
    DistinctWords distinct;
    std::vector<SortedWord> sorted; // the distinct words, once the reading is done
    std::uint64_t total = 0;
    std::string first_word; // the keys of its first and last words, when it has any
    std::string last_word;
    DoubleWords doubles;
    std::uint64_t next = text_end; // the first word at or after until that the reading met
    ScanState at_next;             // the scanner's state at that word's start
    std::exception_ptr failure;    // what ended the reading early
};

// The words of a stretch. The places of the words are asked for only when
// the reading has a boundary to stop at.
template <bool bounded> void read_stretch(InFile& doc, StretchWords& stretch) {
    char buffer_a[max_word_length + 1 + key_slack];
    char buffer_b[max_word_length + 1 + key_slack];
    char* current = buffer_a;
    char* previous = buffer_b;
    previous[0] = '\0';
    std::size_t current_length = 0, previous_length = 0;
    std::uint64_t start = 0;
    ScanState state = stretch.start, at_start;
    if (stretch.from == text_end) return;
    if constexpr (bounded) in_seek(doc, stretch.from);
    while (read_word(doc, state, current, &current_length, bounded ? &start : nullptr, bounded ? &at_start : nullptr) ==
           WordScan::word) {
        if (bounded && start >= stretch.until) {
            stretch.next = start;
            stretch.at_next = at_start;
            break;
        }
        cut_possessive(current, current_length);
        if (current_length == 0) continue;
        if (stretch.total++ == 0) stretch.first_word.assign(current, current_length);
        if (!same_as_previous(current, current_length, previous, previous_length)) {
            add_distinct(stretch.distinct, current, current_length);
            std::swap(current, previous);
            previous_length = current_length;
        } else {
            stretch.doubles.add(current);
        }
    }
    stretch.last_word.assign(previous, previous_length);
    drop_tables(stretch.distinct);
    stretch.sorted = sorted_words(stretch.distinct.store);
}

template <bool bounded> void read_stretch_keeping_failure(InFile& doc, StretchWords& stretch) {
    try {
        read_stretch<bounded>(doc, stretch);
    } catch (...) {
        stretch.failure = std::current_exception();
    }
}

// The stretches given so far, as one reading from the start of the document
// stands after them.
struct Joined {
    std::uint64_t next = 0;
    ScanState at_next;
    std::string last_word;
    int ring = 0; // the next slot of the double words' table
};

// Adds a stretch's words to what the stretches before it gave. Its first
// word repeats the last word before it as one reading would find it.
void join(StretchWords& stretch, Joined& joined, DocumentWords& words, std::vector<std::vector<SortedWord>>& sorted) {
    if (stretch.failure) std::rethrow_exception(stretch.failure);
    auto add_double = [&](const std::string& word) {
        words.double_words[static_cast<std::size_t>(joined.ring)] = word;
        joined.ring = (joined.ring + 1) % double_word_ring;
    };
    if (stretch.total > 0 && stretch.first_word == joined.last_word) add_double(stretch.first_word);
    const DoubleWords& doubles = stretch.doubles;
    std::uint64_t kept = std::min<std::uint64_t>(doubles.count, double_word_ring);
    // Those before the last ones would be written over by them.
    joined.ring = static_cast<int>((joined.ring + (doubles.count - kept)) % double_word_ring);
    for (std::uint64_t i = doubles.count - kept; i < doubles.count; ++i) add_double(doubles.last[i % double_word_ring]);
    words.total_words += stretch.total;
    if (stretch.total > 0) joined.last_word = std::move(stretch.last_word);
    joined.next = stretch.next;
    joined.at_next = stretch.at_next;
    words.stores.push_back(std::move(stretch.distinct.store));
    sorted.push_back(std::move(stretch.sorted));
}

// Reads the stretches side by side, one a reader, and joins them in order. A
// stretch whose reader began elsewhere than the reading before it ended (a
// word joined across a line end that the boundary cut, a text ended early by
// a Ctrl-Z) is read again from where that one ended, here.
void read_in_stretches(InFile& doc, DocumentWords& words, SkipRules rules, ReaderStreams& readers,
                       std::uint64_t stretch_bytes, std::vector<std::vector<SortedWord>>& sorted) {
    std::size_t count = readers.docs.size();
    std::vector<StretchPlace> places = stretch_places(readers.probes, count, stretch_bytes, rules);
    std::vector<StretchWords> stretches(count);
    side_by_side(count, [&](std::size_t k) {
        StretchWords& stretch = stretches[k];
        // A stretch after the first begins at a word that begins a token,
        // where a reading from the start stands in the same state.
        stretch.start = ScanState{rules};
        stretch.from = places[k].from;
        stretch.until = places[k].until;
        stretch.failure = places[k].failure;
        if (!stretch.failure && stretch.from != no_start)
            read_stretch_keeping_failure<true>(k == 0 ? doc : readers.docs[k], stretch);
    });
    Joined joined;
    joined.at_next = ScanState{rules};
    for (StretchWords& stretch : stretches) {
        // The reading before went on through a stretch without a start of its own.
        if (stretch.from == no_start && !stretch.failure) continue;
        if (stretch.from != joined.next || !same_reading_state(stretch.start, joined.at_next)) {
            StretchWords again;
            again.start = joined.at_next;
            again.from = joined.next;
            again.until = stretch.until;
            read_stretch_keeping_failure<true>(doc, again);
            stretch = std::move(again);
        }
        join(stretch, joined, words, sorted);
    }
}

void read_whole(InFile& doc, DocumentWords& words, SkipRules rules, std::vector<std::vector<SortedWord>>& sorted) {
    StretchWords whole;
    whole.start = ScanState{rules};
    read_stretch_keeping_failure<false>(doc, whole);
    Joined joined;
    join(whole, joined, words, sorted);
}

} // namespace

void read_document(InFile& doc, DocumentWords& words, SkipRules rules, PassShare share) {
    words = DocumentWords{};
    // The Markdown rules carry what they know from line to line: only a
    // reading from the start can tell a code block.
    std::uint64_t size =
        share.readers <= 1 || rules == SkipRules::markdown || in_tell(doc) != 0 ? 0 : shareable_size(doc);
    std::size_t count = static_cast<std::size_t>(
        std::min<std::uint64_t>(share.readers, size / std::max<std::uint64_t>(share.least_stretch, 1)));
    ReaderStreams streams;
    // Each reading puts its own words in order; they are merged here.
    std::vector<std::vector<SortedWord>> sorted;
    if (count < 2 || !open_reader_streams(streams, doc, count))
        read_whole(doc, words, rules, sorted);
    else
        read_in_stretches(doc, words, rules, streams, (size + count - 1) / count, sorted);
    words.ascending = merged_words(sorted, share.readers);
    words.stores = stored_in_order(words.ascending, share.readers);
    words.unique_words = words.ascending.size();
}
