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

// The double words of a reading in the order met: the last double_word_ring
// of them, which are all that the table keeps of any number, and how many
// there were.
struct DoubleWords {
    std::array<std::string, double_word_ring> last;
    std::uint64_t count = 0;

    void add(std::string word) { last[count++ % double_word_ring] = std::move(word); }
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
    DistinctWords identifiers;     // by the code rules: the words of the identifiers passed by
    std::vector<SortedWord> sorted_identifiers;
};

// The text of a short key, which a number holds.
std::string short_key_text(std::uint64_t key, std::size_t length) {
    std::string text(length, '\0');
    for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>(key >> (8 * i));
    return text;
}

// The key of the first n (1 to 8) of bytes whose keys are the bytes with
// bit 5 set, as key_bytes gives it.
std::uint64_t lowered_key(const char* bytes, std::size_t n) {
    return key_bytes(bytes, n) | (0x2020202020202020ull & (~std::uint64_t{0} >> (64 - 8 * n)));
}

// The key of up to sixteen bytes that numbers hold, or of a longer one that
// text holds, as text.
std::string key_text(std::size_t length, MediumSlot bytes, const char* text) {
    if (length <= 8) return short_key_text(bytes.first, length);
    if (length <= 16) return short_key_text(bytes.first, 8) + short_key_text(bytes.rest, length - 8);
    return std::string(text, length);
}

// What the counting of a stretch's words carries from word to word: the
// count, and the word met last, which the next is compared with (a key of
// up to sixteen bytes as numbers, a longer one as text in a buffer of its
// own). A record of the reading's own, whose address nothing takes: its
// fields stay in registers (in the stretch's record, each would be stored
// and loaded again at every word, since the stores to the table of
// distinct words might change them for all the compiler knows).
struct Tally {
    std::uint64_t total = 0;
    std::size_t length = 0;
    MediumSlot key_bytes; // the first eight bytes, and the next eight of a longer key
    char* text;           // a key longer than sixteen bytes
    char* spare;          // the buffer that the next long key is made in
};

// Counts a word, given by bytes whose keys are the bytes with bit 5 set:
// a key read into a buffer (bit 5 is set in every byte of a key), or the
// word's own bytes in the stream's buffer, eight of which may be read past
// its end. Nearly all words have at most sixteen letters: their keys are
// made, compared with the word before and looked up as numbers, with no
// copy and no call.
[[gnu::always_inline]] inline void count_word(Tally& tally, StretchWords& stretch, const char* bytes,
                                              std::size_t length, bool after_code = false) {
    if (length >= 2 && bytes[length - 2] == '\'' && (bytes[length - 1] | 0x20) == 's') length -= 2;
    if (length == 0) return;
    // Two texts of a program with code between them are no double word.
    if (after_code) tally.length = 0;
    bool first = tally.total++ == 0;
    if (length <= 8) {
        std::uint64_t key = lowered_key(bytes, length);
        if (first) stretch.first_word = short_key_text(key, length);
        if (length == tally.length && key == tally.key_bytes.first) {
            stretch.doubles.add(short_key_text(key, length));
            return;
        }
        add_short_key(stretch.distinct, key, length);
        tally.length = length;
        tally.key_bytes.first = key;
        return;
    }
    if (length <= 16) {
        MediumSlot key{lowered_key(bytes, 8), lowered_key(bytes + 8, length - 8)};
        if (first) stretch.first_word = key_text(length, key, nullptr);
        if (length == tally.length && key.first == tally.key_bytes.first && key.rest == tally.key_bytes.rest) {
            stretch.doubles.add(key_text(length, key, nullptr));
            return;
        }
        add_medium_key(stretch.distinct, key, length);
        tally.length = length;
        tally.key_bytes = key;
        return;
    }
    // A longer key is made in the spare buffer, which then holds the last word.
    lowered_copy(tally.spare, bytes, length);
    if (first) stretch.first_word.assign(tally.spare, length);
    if (length == tally.length && std::memcmp(tally.spare, tally.text, length) == 0) {
        stretch.doubles.add(std::string(tally.spare, length));
        return;
    }
    add_distinct(stretch.distinct, tally.spare, length);
    std::swap(tally.spare, tally.text);
    tally.length = length;
}

// The words of a stretch. The places of the words are asked for only when
// the reading has a boundary to stop at. Most words are taken many at a
// time straight from the stream's buffer; read_word takes the others.
template <bool bounded> void read_stretch(InFile& doc, StretchWords& stretch) {
    char buffer_a[max_word_length + 1 + key_slack];
    char buffer_b[max_word_length + 1 + key_slack];
    char key[max_word_length + 1 + key_slack];
    Tally tally;
    tally.text = buffer_a;
    tally.spare = buffer_b;
    std::size_t key_length = 0;
    std::uint64_t start = 0;
    constexpr std::size_t batch = 64;
    HeldWord held[batch];
    ScanState state = stretch.start, at_start;
    state.identifiers = state.rules.kind == RuleKind::code ? &stretch.identifiers : nullptr;
    if (stretch.from == text_end) return;
    if constexpr (bounded) in_seek(doc, stretch.from);
    for (;;) {
        std::size_t taken = take_held_words(doc, state, held, batch, bounded ? stretch.until : text_end);
        for (std::size_t i = 0; i < taken; ++i)
            count_word(tally, stretch, reinterpret_cast<const char*>(held[i].bytes), held[i].length);
        if (taken == batch) continue;
        if (read_word(doc, state, key, &key_length, bounded ? &start : nullptr, bounded ? &at_start : nullptr) !=
            WordScan::word)
            break;
        if (bounded && start >= stretch.until) {
            stretch.next = start;
            stretch.at_next = at_start;
            break;
        }
        count_word(tally, stretch, key, key_length, state.after_code);
    }
    stretch.total = tally.total;
    stretch.last_word = key_text(tally.length, tally.key_bytes, tally.text);
    drop_tables(stretch.distinct);
    stretch.sorted = sorted_words(stretch.distinct.store);
    if (state.identifiers) {
        drop_tables(stretch.identifiers);
        stretch.sorted_identifiers = sorted_words(stretch.identifiers.store);
    }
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
void join(StretchWords& stretch, Joined& joined, DocumentWords& words, std::vector<std::vector<SortedWord>>& sorted,
          std::vector<std::vector<SortedWord>>& identifiers) {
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
    words.identifier_stores.push_back(std::move(stretch.identifiers.store));
    identifiers.push_back(std::move(stretch.sorted_identifiers));
}

// Reads the stretches side by side, one a reader, and joins them in order. A
// stretch whose reader began elsewhere than the reading before it ended (a
// word joined across a line end that the boundary cut, a text ended early by
// a Ctrl-Z) is read again from where that one ended, here.
void read_in_stretches(InFile& doc, DocumentWords& words, SkipRules rules, ReaderStreams& readers,
                       std::uint64_t stretch_bytes, std::vector<std::vector<SortedWord>>& sorted,
                       std::vector<std::vector<SortedWord>>& identifiers) {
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
    for (StretchWords& stretch : stretches)
        if (stretch_as_joined(stretch, joined.next, joined.at_next,
                              [&](StretchWords& again) { read_stretch_keeping_failure<true>(doc, again); }))
            join(stretch, joined, words, sorted, identifiers);
}

void read_whole(InFile& doc, DocumentWords& words, SkipRules rules, std::vector<std::vector<SortedWord>>& sorted,
                std::vector<std::vector<SortedWord>>& identifiers) {
    StretchWords whole;
    whole.start = ScanState{rules};
    read_stretch_keeping_failure<false>(doc, whole);
    Joined joined;
    join(whole, joined, words, sorted, identifiers);
}

// Leaves the words that are identifiers' words out of ascending (both in
// ascending byte order), into left_out.
void leave_out_identifiers(DocumentWords& words) {
    std::vector<const char*> kept;
    kept.reserve(words.ascending.size());
    auto name = words.identifiers.begin();
    for (const char* word : words.ascending) {
        while (name != words.identifiers.end() && std::strcmp(*name, word) < 0) ++name;
        if (name != words.identifiers.end() && std::strcmp(*name, word) == 0)
            words.left_out.emplace_back(word);
        else
            kept.push_back(word);
    }
    words.ascending = std::move(kept);
}

} // namespace

void read_document(InFile& doc, DocumentWords& words, SkipRules rules, PassShare share) {
    words = DocumentWords{};
    // The Markdown rules carry what they know from line to line, and so do
    // the code rules: only a reading from the start can tell a code block,
    // or a comment from code.
    std::uint64_t size = share.readers <= 1 || !shares_out(rules) || in_tell(doc) != 0 ? 0 : shareable_size(doc);
    std::size_t count = static_cast<std::size_t>(
        std::min<std::uint64_t>(share.readers, size / std::max<std::uint64_t>(share.least_stretch, 1)));
    ReaderStreams streams;
    // Each reading puts its own words in order; they are merged here.
    std::vector<std::vector<SortedWord>> sorted, identifiers;
    if (count < 2 || !open_reader_streams(streams, doc, count))
        read_whole(doc, words, rules, sorted, identifiers);
    else
        read_in_stretches(doc, words, rules, streams, (size + count - 1) / count, sorted, identifiers);
    words.ascending = merged_words(sorted, share.readers);
    if (rules.kind == RuleKind::code) {
        words.identifiers = merged_words(identifiers, share.readers);
        leave_out_identifiers(words);
    } else {
        words.identifier_stores.clear();
    }
    words.stores = stored_in_order(words.ascending, share.readers);
    words.unique_words = words.ascending.size();
}
