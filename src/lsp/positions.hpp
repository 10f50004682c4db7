// Positions as the protocol counts them: a line (lines end at LF, CR LF or
// a CR alone) and a character within it, counted in the units that the
// client and the server agreed on, UTF-8 bytes or UTF-16 code units (a
// character above U+FFFF is two). The server keeps offsets in bytes and
// turns them into positions, and back, only here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class PositionUnits { utf8, utf16 };

struct LinePosition {
    std::uint64_t line = 0;
    std::uint64_t character = 0;
    friend bool operator==(const LinePosition&, const LinePosition&) = default;
};

// The offsets where a text's lines begin, the first 0.
struct LineStarts {
    std::vector<std::uint64_t> starts{0};
};

LineStarts line_starts_of(std::string_view text);

// After the bytes from..from+removed of the old text were replaced by
// inserted bytes, making text: the starts brought up to date, only those
// near the change looked at again.
void update_line_starts(LineStarts& lines, std::string_view text, std::uint64_t from, std::uint64_t removed,
                        std::uint64_t inserted);

// The units of a run of UTF-8 text.
std::uint64_t units_in(std::string_view bytes, PositionUnits units);

// The position of a byte offset (at most the text's size).
LinePosition position_of(std::string_view text, const LineStarts& lines, std::uint64_t offset, PositionUnits units);

// Positions of offsets asked in ascending order, each counted on from the
// one before when it stands on the same line: the positions of a line's
// thousands of words cost one walk of it.
struct PositionCounter {
    std::string_view text;
    const LineStarts* lines = nullptr;
    PositionUnits units = PositionUnits::utf16;
    std::uint64_t line = 0;      // of the last offset asked
    std::uint64_t offset = 0;    // the last offset asked
    std::uint64_t character = 0; // its character
    bool started = false;
};

LinePosition next_position(PositionCounter& counter, std::uint64_t offset);

// The byte offset of a position; none, with the reason in problem, when
// its line is past the text's last or its character falls inside a
// character (between the two units of one above U+FFFF, or inside a UTF-8
// sequence). A character past its line's end stands at the line's end (the
// protocol's rule), before the line end.
std::optional<std::uint64_t> offset_of(std::string_view text, const LineStarts& lines, LinePosition position,
                                       PositionUnits units, std::string& problem);
