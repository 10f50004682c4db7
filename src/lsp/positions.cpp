/*
 * Keeps the table of byte offsets where a text's lines begin, and uses it to turn offsets into
 * line and character and back. The table is built by one scan, then patched after each edit from
 * the bytes near the change, so it must be updated with every change of the text before a position
 * is asked of it. Both directions find the line in the table and count only within that line. A
 * counter remembers its last answer, which makes a run of ascending offsets cheap.
 */
#include "lsp/positions.hpp"

#include <algorithm>

namespace {

// Applies to one offset the rule that line_starts_of applies to a whole text; the two must agree,
// or a patched table would differ from a fresh one. In "a\r\nb" offset 2 begins no line, since CR
// and LF are one line end, and offset 3 does. The text's size counts as a start after a final line
// end: the empty last line.
bool begins_line(std::string_view text, std::uint64_t at) {
    if (at == 0 || at > text.size()) return at == 0;
    char before = text[at - 1];
    if (before == '\n') return true;
    return before == '\r' && (at == text.size() || text[at] != '\n');
}

// The end of the line that begins at start, before its line end.
std::uint64_t line_content_end(std::string_view text, const LineStarts& lines, std::uint64_t line) {
    std::uint64_t end = line + 1 < lines.starts.size() ? lines.starts[line + 1] : text.size();
    std::uint64_t start = lines.starts[line];
    // LF goes first, then a CR before it, so "ab\r\n" ends at 2; the test against start keeps an
    // empty line from reaching into the line before.
    if (end > start && text[end - 1] == '\n') --end;
    if (end > start && text[end - 1] == '\r') --end;
    return end;
}

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

} // namespace

LineStarts line_starts_of(std::string_view text) {
    LineStarts lines;
    for (std::size_t at = 0; at < text.size(); ++at) {
        char c = text[at];
        if (c == '\n' || (c == '\r' && (at + 1 == text.size() || text[at + 1] != '\n'))) lines.starts.push_back(at + 1);
    }
    return lines;
}

void update_line_starts(LineStarts& lines, std::string_view text, std::uint64_t from, std::uint64_t removed,
                        std::uint64_t inserted) {
    std::vector<std::uint64_t>& starts = lines.starts;
    // A start depends on the byte before it and the byte at it: those from
    // from to the byte after the change may have changed.
    std::uint64_t old_last = from + removed + 1, new_last = from + inserted + 1;
    // The start at 0 is never erased, so the table is never empty, which position_of relies on
    // when it subtracts 1.
    auto first = std::lower_bound(starts.begin(), starts.end(), std::max<std::uint64_t>(from, 1));
    auto last = std::upper_bound(first, starts.end(), old_last);
    std::vector<std::uint64_t> fresh;
    for (std::uint64_t at = std::max<std::uint64_t>(from, 1); at <= new_last && at <= text.size(); ++at)
        if (begins_line(text, at)) fresh.push_back(at);
    // Later starts only move. With "a\nb\nc\nd" (0, 2, 4, 6), replacing "b" by "x\ny" drops 2 and
    // 4, finds 2, 4 and 6 afresh, and shifts the old 6 to 8.
    std::int64_t shift = static_cast<std::int64_t>(inserted) - static_cast<std::int64_t>(removed);
    for (auto it = last; it != starts.end(); ++it)
        *it = static_cast<std::uint64_t>(static_cast<std::int64_t>(*it) + shift);
    // The shift comes before this, as erasing invalidates last; inserting at the gap keeps the
    // starts sorted.
    auto at = starts.erase(first, last);
    starts.insert(at, fresh.begin(), fresh.end());
}

std::uint64_t units_in(std::string_view bytes, PositionUnits units) {
    if (units == PositionUnits::utf8) return bytes.size();
    // Well-formed UTF-8: each character is one unit, a four-byte one two.
    std::uint64_t count = 0;
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        // Continuation bytes add nothing and a lead byte of 0xF0 or more adds a second unit, so a
        // four-byte character counts two.
        count += (byte & 0xC0) != 0x80;
        count += byte >= 0xF0;
    }
    return count;
}

LinePosition position_of(std::string_view text, const LineStarts& lines, std::uint64_t offset, PositionUnits units) {
    offset = std::min<std::uint64_t>(offset, text.size());
    auto after = std::upper_bound(lines.starts.begin(), lines.starts.end(), offset);
    std::uint64_t line = static_cast<std::uint64_t>(after - lines.starts.begin()) - 1;
    std::uint64_t start = lines.starts[line];
    return {line, units_in(text.substr(start, offset - start), units)};
}

LinePosition next_position(PositionCounter& counter, std::uint64_t offset) {
    const std::vector<std::uint64_t>& starts = counter.lines->starts;
    offset = std::min<std::uint64_t>(offset, counter.text.size());
    // The remembered place holds only while the text and its starts stay unchanged; after an edit
    // a new counter is needed.
    bool same_line = counter.started && offset >= counter.offset &&
                     (counter.line + 1 == starts.size() || offset < starts[counter.line + 1]);
    if (!same_line && counter.started && offset >= counter.offset) {
        // Offsets ascend: the line is found forward from the last one, most
        // often a line or two on, else by a search of the lines after it.
        std::size_t next = static_cast<std::size_t>(counter.line) + 1;
        for (int step = 0; step < 4 && next < starts.size() && starts[next] <= offset; ++step) ++next;
        if (next < starts.size() && starts[next] <= offset)
            next = static_cast<std::size_t>(
                std::upper_bound(starts.begin() + static_cast<std::ptrdiff_t>(next), starts.end(), offset) -
                starts.begin());
        counter.line = next - 1;
        std::uint64_t start = starts[next - 1];
        counter.character = units_in(counter.text.substr(start, offset - start), counter.units);
    } else if (!same_line) {
        // The first offset asked, or one that goes backwards, is searched for from scratch.
        LinePosition place = position_of(counter.text, *counter.lines, offset, counter.units);
        counter.line = place.line;
        counter.character = place.character;
    } else {
        counter.character += units_in(counter.text.substr(counter.offset, offset - counter.offset), counter.units);
    }
    counter.offset = offset;
    counter.started = true;
    return {counter.line, counter.character};
}

std::optional<std::uint64_t> offset_of(std::string_view text, const LineStarts& lines, LinePosition position,
                                       PositionUnits units, std::string& problem) {
    if (position.line >= lines.starts.size()) {
        problem = "line " + std::to_string(position.line) + " is past the document's end (it has " +
                  std::to_string(lines.starts.size()) + " lines)";
        return std::nullopt;
    }
    std::uint64_t at = lines.starts[position.line];
    std::uint64_t end = line_content_end(text, lines, position.line);
    if (units == PositionUnits::utf8) {
        std::uint64_t offset = std::min(at + position.character, end);
        // An offset equal to end needs no test: it stands before a line end or at the text's end.
        if (offset < end && is_continuation(text[offset])) {
            problem = "character " + std::to_string(position.character) + " of line " + std::to_string(position.line) +
                      " falls inside a UTF-8 character";
            return std::nullopt;
        }
        return offset;
    }
    std::uint64_t counted = 0;
    while (counted < position.character && at < end) {
        auto byte = static_cast<unsigned char>(text[at]);
        std::uint64_t length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
        std::uint64_t character_units = byte >= 0xF0 ? 2 : 1;
        // With a four-byte character first on the line, character 1 is refused, while 2 gives byte
        // 4.
        if (counted + character_units > position.character) {
            problem = "character " + std::to_string(position.character) + " of line " + std::to_string(position.line) +
                      " falls between the two UTF-16 units of one character";
            return std::nullopt;
        }
        counted += character_units;
        at = std::min(at + length, end);
    }
    return at;
}
