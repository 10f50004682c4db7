#include "lsp/document.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_set>

namespace {

UnknownWord unknown_word(TextWord& word) {
    return UnknownWord{word.offset, word.length, std::move(word.key), std::move(word.written), nullptr, 0};
}

// Where a reading from a point puts the names of the code it passes by:
// only the code rules find any, so only they are given a table to put them
// in, which the reading leaves in names.
struct NameCollector {
    std::optional<DistinctWords> found;

    // The point with its state pointed at the table.
    ReadingPoint collecting_from(ReadingPoint point) {
        point.state.identifiers = nullptr;
        if (point.state.rules.kind == RuleKind::code) point.state.identifiers = &found.emplace();
        return point;
    }
    void add_to(std::unordered_set<std::string>& names) const {
        if (!found) return;
        for (const SortedWord& word : sorted_words(found->store)) names.emplace(word.text);
    }
};

// A piece's point as the reading keeps it: its state puts names nowhere, as
// the table the reading put them in lives no longer than the reading.
ReadingPoint kept_point(const ReadingPoint& piece) {
    ReadingPoint point = piece;
    point.state.identifiers = nullptr;
    return point;
}

// The reading from its first point on, anew.
void read_all(DocumentReading& reading, std::string_view text, SkipRules rules, const IsKnown& known) {
    reading.words.clear();
    reading.names.clear();
    reading.points.assign(1, ReadingPoint{0, ScanState{rules}});
    NameCollector names;
    // Only the words the check does not know are placed.
    const WantsPlace unknown = [&](std::string_view key) { return !known(key); };
    auto visit = [&](const ReadingPoint& piece, TextWord& word) {
        if (piece.offset >= reading.points.back().offset + point_spacing) reading.points.push_back(kept_point(piece));
        if (word.placed) reading.words.push_back(unknown_word(word));
        return true;
    };
    read_words_from(text, names.collecting_from(reading.points[0]), visit, &unknown);
    names.add_to(reading.names);
}

// The index of the last point that nothing at from or after it can have
// changed: the reading before it looked no further than reading_lookahead
// past it. The first point, the text's start, is always one.
std::size_t point_before(const std::vector<ReadingPoint>& points, std::uint64_t from) {
    auto after = std::upper_bound(points.begin(), points.end(), from, [](std::uint64_t at, const ReadingPoint& point) {
        return at < point.offset + reading_lookahead;
    });
    return after == points.begin() ? 0 : static_cast<std::size_t>(after - points.begin()) - 1;
}

// Reads text again from the point before from, where old_end bytes of the
// old text ended the change and new_end of the new one, until the reading
// meets a point of the old reading after the change in the same state.
void read_again(DocumentReading& reading, std::string_view text, std::uint64_t from, std::uint64_t old_end,
                std::uint64_t new_end, const IsKnown& known) {
    std::vector<ReadingPoint>& points = reading.points;
    const std::int64_t shift = static_cast<std::int64_t>(new_end) - static_cast<std::int64_t>(old_end);
    std::size_t start = point_before(points, from);
    std::vector<ReadingPoint> new_points{points[start]};
    std::vector<UnknownWord> found;
    auto old_next = std::lower_bound(points.begin() + static_cast<std::ptrdiff_t>(start), points.end(), old_end,
                                     [](const ReadingPoint& point, std::uint64_t at) { return point.offset < at; });
    std::optional<std::size_t> met; // the index of the old point where the readings met
    NameCollector names;
    const WantsPlace unknown = [&](std::string_view key) { return !known(key); };
    auto visit = [&](const ReadingPoint& piece, TextWord& word) {
        if (piece.offset >= new_end) {
            auto old_offset = static_cast<std::uint64_t>(static_cast<std::int64_t>(piece.offset) - shift);
            while (old_next != points.end() && old_next->offset < old_offset) ++old_next;
            if (old_next != points.end() && old_next->offset == old_offset && old_next->state == piece.state) {
                met = static_cast<std::size_t>(old_next - points.begin());
                // Met at the very point the reading began from: that point is the old one.
                if (new_points.back().offset == piece.offset) new_points.pop_back();
                return false;
            }
        }
        if (piece.offset >= new_points.back().offset + point_spacing) new_points.push_back(kept_point(piece));
        if (word.placed) found.push_back(unknown_word(word));
        return true;
    };
    read_words_from(text, names.collecting_from(points[start]), visit, &unknown);
    // The names of the code read again join those known: the old reading's
    // names of the bytes the change replaced are not told apart from the
    // rest's, so none is taken out until the next whole reading.
    names.add_to(reading.names);

    // The words: those before the start point stay, those the reading found
    // take the place of the old ones up to the meeting point, and the old
    // ones after it stay, moved.
    std::vector<UnknownWord>& words = reading.words;
    std::uint64_t start_offset = points[start].offset;
    auto by_offset = [](const UnknownWord& word, std::uint64_t at) { return word.offset < at; };
    auto first = std::lower_bound(words.begin(), words.end(), start_offset, by_offset);
    auto last = met ? std::lower_bound(first, words.end(), points[*met].offset, by_offset) : words.end();
    for (auto it = last; it != words.end(); ++it)
        it->offset = static_cast<std::uint64_t>(static_cast<std::int64_t>(it->offset) + shift);
    auto at = words.erase(first, last);
    std::size_t read_from = static_cast<std::size_t>(at - words.begin());
    words.insert(at, std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    // The word kept right before the words read again, and the one right
    // after them, may stand beside a word the change made: what their
    // diagnostics say is made again.
    if (read_from > 0) words[read_from - 1].message_made = 0;
    if (read_from + found.size() < words.size()) words[read_from + found.size()].message_made = 0;

    std::size_t end = met ? *met : points.size();
    for (std::size_t i = end; i < points.size(); ++i)
        points[i].offset = static_cast<std::uint64_t>(static_cast<std::int64_t>(points[i].offset) + shift);
    points.erase(points.begin() + static_cast<std::ptrdiff_t>(start),
                 points.begin() + static_cast<std::ptrdiff_t>(end));
    points.insert(points.begin() + static_cast<std::ptrdiff_t>(start), new_points.begin(), new_points.end());
}

} // namespace

void read_document(OpenDocument& doc, const IsKnown& known) {
    doc.reading = {};
    if (doc.rules) read_all(doc.reading, doc.text, *doc.rules, known);
}

void change_document(OpenDocument& doc, std::uint64_t from, std::uint64_t removed, std::string_view inserted,
                     const IsKnown& known) {
    doc.text.replace(static_cast<std::size_t>(from), static_cast<std::size_t>(removed), inserted);
    update_line_starts(doc.lines, doc.text, from, removed, inserted.size());
    if (!doc.rules) return;
    if (doc.reading.points.empty()) {
        read_all(doc.reading, doc.text, *doc.rules, known);
        return;
    }
    read_again(doc.reading, doc.text, from, from + removed, from + inserted.size(), known);
}

void drop_known_words(OpenDocument& doc, const IsKnown& known) {
    std::erase_if(doc.reading.words, [&](const UnknownWord& word) { return known(word.key); });
}

DocumentReading whole_reading(std::string_view text, SkipRules rules, const IsKnown& known) {
    DocumentReading reading;
    read_all(reading, text, rules, known);
    return reading;
}
