#include "batch/report_guesses.hpp"

#include "base/side_by_side.hpp"
#include "base/stops.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <limits>
#include <numeric>

// A record: the margin (a double), the count of candidates (a byte), then
// each candidate's score (a float, as ranked_in_context ranks it), its
// words' numbers in the model of pairs (16 bits each, no_pair_number until
// they are numbered), the length of its text (a byte) and the text. Nothing
// in it is aligned: it is read and written with memcpy. A record's place
// is its chunk's number times 2^16 and its offset in the chunk.

namespace {

template <typename T> void put(std::string& into, T value) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    into.append(bytes, sizeof value);
}

template <typename T> T take(const char*& at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    at += sizeof value;
    return value;
}

// Records are kept in chunks that grow no more once made: a string that
// grew by doubling would hold up to twice its bytes, and joining the
// threads' strings into one would hold them twice again, while the index's
// pages are held. A thread's first chunk is small, as a short report's
// threads keep few records each; each next one twice the last, up to
// largest_chunk, which a record's offset in its chunk stays below.
constexpr std::size_t first_chunk_bytes = std::size_t{1} << 11;
constexpr std::size_t largest_chunk = std::size_t{1} << 16;

// A thread takes longer to start than a few words take to guess (a tenth
// of a millisecond or more each): a thread is started for this many words.
constexpr std::size_t words_a_thread = 8;

// At most this many threads, numbered in a byte.
constexpr std::size_t most_guessing_threads = 255;

// A word of the model of pairs in 16 bits: the model numbers fewer words.
constexpr std::uint16_t no_pair_number = UINT16_MAX;

std::uint16_t short_number(std::uint32_t number) {
    return number < no_pair_number ? static_cast<std::uint16_t>(number) : no_pair_number;
}

std::uint32_t long_number(std::uint16_t number) { return number == no_pair_number ? no_pair_word : number; }

constexpr std::size_t numbers_bytes = 2 * sizeof(std::uint16_t);

std::size_t record_bytes(const WordCandidates& candidates) {
    std::size_t bytes = sizeof(double) + 1;
    for (const RankedGuess& guess : candidates.guesses) bytes += sizeof(float) + numbers_bytes + 1 + guess.text.size();
    return bytes;
}

void put_record(std::string& into, const WordCandidates& candidates) {
    put(into, candidates.margin);
    put(into, static_cast<std::uint8_t>(candidates.guesses.size()));
    for (const RankedGuess& guess : candidates.guesses) {
        put(into, static_cast<float>(guess.score));
        put(into, no_pair_number);
        put(into, no_pair_number);
        put(into, static_cast<std::uint8_t>(guess.text.size()));
        into += guess.text;
    }
}

// A candidate of a record, viewed where it lies.
struct HeldCandidate {
    double score;
    CandidateNumbers numbers;
    std::string_view text;
    char* numbers_at; // where the numbers lie
};

struct HeldRecord {
    double margin = 0;
    std::vector<HeldCandidate> candidates;
};

char* record_at(ReportGuesses& guesses, std::uint32_t place) {
    return guesses.chunks[place >> 16].data() + (place & 0xFFFF);
}

const char* record_at(const ReportGuesses& guesses, std::uint32_t place) {
    return guesses.chunks[place >> 16].data() + (place & 0xFFFF);
}

double margin_at(const char* at) { return take<double>(at); }

void read_record(const char* at, HeldRecord& record) {
    record.margin = take<double>(at);
    std::size_t count = take<std::uint8_t>(at);
    record.candidates.clear();
    for (std::size_t k = 0; k < count; ++k) {
        HeldCandidate c;
        c.score = take<float>(at);
        c.numbers_at = const_cast<char*>(at);
        c.numbers.first = long_number(take<std::uint16_t>(at));
        c.numbers.last = long_number(take<std::uint16_t>(at));
        std::size_t length = take<std::uint8_t>(at);
        c.text = std::string_view(at, length);
        at += length;
        record.candidates.push_back(c);
    }
}

// Whether a word's candidates are kept: their best is likely for some way
// of writing it (the shapes only ask more of it), and its record is one
// that the format can hold.
bool kept(const WordCandidates& candidates) {
    if (candidates.guesses.empty() || candidates.margin <= 0) return false;
    for (const RankedGuess& guess : candidates.guesses)
        if (guess.text.size() > std::numeric_limits<std::uint8_t>::max()) return false;
    return candidates.guesses.size() <= std::numeric_limits<std::uint8_t>::max();
}

// A thread's records: its chunks, and the place in them of each word it kept.
struct ThreadRecords {
    std::vector<std::string> chunks;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> places; // word, place in chunks
};

} // namespace

ReportGuesses guess_report_words(std::span<const char* const> keys, const Suggester& suggester, std::size_t count,
                                 const KnownWords* known) {
    ReportGuesses guesses;
    guesses.count = count;
    std::size_t threads = std::min<std::size_t>(
        {processors_allowed(), most_guessing_threads, (keys.size() + words_a_thread - 1) / words_a_thread});
    threads = std::max<std::size_t>(threads, 1);
    std::vector<ThreadRecords> made(threads);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    auto guess_some = [&](std::size_t thread) {
        std::vector<std::string>& chunks = made[thread].chunks;
        for (std::size_t i; !failed && (i = next.fetch_add(1)) < keys.size();) {
            WordCandidates candidates = likely_candidates(suggester, keys[i], count, [&](std::string_view key) {
                return meant_as_written_bits_read(known, key);
            });
            if (!kept(candidates)) continue;
            std::size_t bytes = record_bytes(candidates);
            if (chunks.empty() || (!chunks.back().empty() && chunks.back().size() + bytes > chunks.back().capacity())) {
                std::size_t size =
                    chunks.empty() ? first_chunk_bytes : std::min(2 * chunks.back().capacity(), largest_chunk);
                chunks.emplace_back().reserve(std::max(size, bytes));
            }
            made[thread].places.emplace_back(
                static_cast<std::uint32_t>(i),
                static_cast<std::uint32_t>((chunks.size() - 1) << 16 | chunks.back().size()));
            put_record(chunks.back(), candidates);
        }
    };
    // The guesses only compute, in a heap that the threads share: every
    // processor allowed takes a part (the 25 MB benchmark's report: 0.35 s
    // to 0.25 s on 15 processors, against the eight readers').
    side_by_side(threads, guess_some, &failed);
    // The threads' chunks one after the other, numbered from the first, and
    // the places of the records in the words' order.
    std::size_t chunks = 0, kept_words = 0;
    for (const ThreadRecords& thread : made) {
        chunks += thread.chunks.size();
        kept_words += thread.places.size();
    }
    if (chunks > no_report_guesses >> 16) stop_out_of_memory();
    std::vector<std::pair<std::uint32_t, std::uint32_t>> places;
    places.reserve(kept_words);
    for (ThreadRecords& thread : made) {
        std::uint32_t first_chunk = static_cast<std::uint32_t>(guesses.chunks.size());
        for (std::string& chunk : thread.chunks) guesses.chunks.push_back(std::move(chunk));
        for (auto [word, place] : thread.places) places.emplace_back(word, place + (first_chunk << 16));
        std::vector<std::pair<std::uint32_t, std::uint32_t>>().swap(thread.places);
    }
    std::sort(places.begin(), places.end());
    guesses.kept.assign((keys.size() + 63) / 64, 0);
    guesses.records.reserve(places.size());
    for (auto [word, place] : places) {
        guesses.kept[word / 64] |= std::uint64_t{1} << (word % 64);
        guesses.records.push_back(place);
    }
    guesses.before.assign(guesses.kept.size(), 0);
    std::uint32_t so_far = 0;
    for (std::size_t k = 0; k < guesses.kept.size(); ++k) {
        guesses.before[k] = so_far;
        so_far += static_cast<std::uint32_t>(std::popcount(guesses.kept[k]));
    }
    return guesses;
}

std::uint32_t record_of(const ReportGuesses& guesses, std::uint32_t number) {
    std::size_t k = number / 64;
    if (k >= guesses.kept.size()) return no_report_guesses;
    std::uint64_t bits = guesses.kept[k], bit = std::uint64_t{1} << (number % 64);
    if (!(bits & bit)) return no_report_guesses;
    return guesses.records[guesses.before[k] + static_cast<std::size_t>(std::popcount(bits & (bit - 1)))];
}

void number_report_guesses(ReportGuesses& guesses, const WordPairs& pairs) {
    HeldRecord record;
    for (std::uint32_t place : guesses.records) {
        read_record(record_at(guesses, place), record);
        for (const HeldCandidate& c : record.candidates) {
            CandidateNumbers numbers = candidate_numbers(pairs, c.text);
            std::uint16_t first = short_number(numbers.first), last = short_number(numbers.last);
            std::memcpy(c.numbers_at, &first, sizeof first);
            std::memcpy(c.numbers_at + sizeof first, &last, sizeof last);
        }
    }
}

bool occurrence_guesses(const ReportGuesses& guesses, const WordPairs* pairs, std::uint32_t number,
                        std::string_view written, const WordContext& context, std::string& into) {
    into.clear();
    std::uint32_t place = record_of(guesses, number);
    if (place == no_report_guesses) return false;
    // Kept by the thread that writes the lines, from one occurrence to the next.
    thread_local HeldRecord record;
    thread_local std::vector<std::size_t> order;
    thread_local std::vector<double> scores;
    const char* at = record_at(guesses, place);
    if (!likely_as_written(margin_at(at), written)) return false;
    read_record(at, record);
    order.resize(record.candidates.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    bool read_pairs = pairs && (!context.before.empty() || !context.after.empty());
    AroundNumbers around;
    if (read_pairs) around = around_numbers(*pairs, context);
    std::size_t shown = std::min(guesses.count, record.candidates.size());
    if (around.any()) {
        // Ranked lately in the same words around, or as ranked_in_context
        // ranks them: by their scores in context, equal ones in their order
        // alone.
        using Ranked = ReportGuesses::Ranked;
        constexpr std::size_t lately = 4096;
        Ranked* slot = nullptr;
        if (shown <= std::tuple_size_v<decltype(Ranked::order)>) {
            if (guesses.ranked_lately.empty()) guesses.ranked_lately.resize(lately);
            std::uint64_t hash = (std::uint64_t{number} * 0x9E3779B97F4A7C15ull) ^
                                 ((std::uint64_t{around.before} << 32 | around.after) * 0xC2B2AE3D27D4EB4Full);
            slot = &guesses.ranked_lately[(hash >> 40) % lately];
            if (slot->number == number && slot->around.before == around.before && slot->around.after == around.after) {
                for (std::size_t k = 0; k < shown; ++k) {
                    into += cased_as_written(record.candidates[slot->order[k]].text, written);
                    into += '\0';
                }
                return read_pairs;
            }
        }
        scores.resize(record.candidates.size());
        for (std::size_t k = 0; k < record.candidates.size(); ++k)
            scores[k] = score_in_context(*pairs, record.candidates[k].score, record.candidates[k].numbers, around);
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return scores[a] < scores[b]; });
        if (slot) {
            slot->number = number;
            slot->around = around;
            for (std::size_t k = 0; k < shown; ++k) slot->order[k] = static_cast<std::uint8_t>(order[k]);
        }
    }
    for (std::size_t k = 0; k < shown; ++k) {
        into += cased_as_written(record.candidates[order[k]].text, written);
        into += '\0';
    }
    return read_pairs;
}

namespace {

// Lines are taken when this many bytes, or this many lines ranked by the
// model, wait.
constexpr std::size_t pending_bytes = std::size_t{1} << 16;
constexpr std::size_t pending_ranked = 1024;

} // namespace

bool add_occurrence_line(OccurrenceLines& pending, const ReportGuesses& guesses, const std::optional<WordPairs>& pairs,
                         const Occurrence& found, const MakeLine& make_line) {
    thread_local std::string shown, line;
    bool ranked = occurrence_guesses(guesses, pairs ? &*pairs : nullptr, found.number, found.word,
                                     {found.before, found.after}, shown);
    make_line(found, shown, line);
    if (ranked) {
        if (pending.ranked_count == pending.ranked.size()) pending.ranked.emplace_back();
        OccurrenceLines::Ranked& kept = pending.ranked[pending.ranked_count++];
        kept.from = pending.lines.size();
        kept.to = kept.from + line.size();
        kept.found = found;
    }
    pending.lines += line;
    return pending.lines.size() >= pending_bytes || pending.ranked_count >= pending_ranked;
}

std::string_view take_lines(OccurrenceLines& pending, const ReportGuesses& guesses, std::optional<WordPairs>& pairs,
                            const MakeLine& make_line, std::string& changed) {
    changed.clear();
    pending.given.clear();
    if (pending.ranked_count > 0 && pairs && !mapping_intact(pairs->mapped)) {
        changed = pairs->mapped.path;
        pairs.reset();
        std::string shown, line;
        std::size_t written = 0;
        for (std::size_t k = 0; k < pending.ranked_count; ++k) {
            const OccurrenceLines::Ranked& ranked = pending.ranked[k];
            pending.given.append(pending.lines, written, ranked.from - written);
            occurrence_guesses(guesses, nullptr, ranked.found.number, ranked.found.word, {}, shown);
            make_line(ranked.found, shown, line);
            pending.given += line;
            written = ranked.to;
        }
        pending.given.append(pending.lines, written);
    } else {
        pending.given.swap(pending.lines);
    }
    pending.lines.clear();
    pending.ranked_count = 0;
    return pending.given;
}
