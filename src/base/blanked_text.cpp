#include "base/blanked_text.hpp"

#include <algorithm>

namespace {

// What a byte of blanked text becomes. A line end, the Ctrl-Z that may end
// the text and every byte that continues a character stay. An ASCII byte
// becomes a blank. A byte that begins a character becomes one that begins a
// character of the same length that is no letter, apostrophe or hyphen
// (U+0080 to U+00BF, U+3000 to U+3FFF), of a lead that takes the same
// bytes after it, so that every sequence is as well formed or as broken as
// it was, and counts as many characters and UTF-16 units, however it is
// counted; the leads whose sequences are no such character (E0, ED, F0 up,
// and C0 and C1, which begin none) stay.
unsigned char blanked_byte(unsigned char c) {
    if (c == '\n' || c == '\r' || c == 26) return c;
    if (c < 0x80) return ' ';
    if (c >= 0xC2 && c <= 0xDF) return 0xC2;
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return 0xE3;
    return c;
}

} // namespace

void add_range(ByteRanges& ranges, ByteRange range) {
    if (range.to <= range.from) return;
    if (!ranges.empty() && range.from <= ranges.back().to) {
        ranges.back().to = std::max(ranges.back().to, range.to);
        return;
    }
    ranges.push_back(range);
}

void blank_ranges(const ByteRanges& ranges, unsigned char* bytes, std::size_t size, std::uint64_t offset) {
    std::uint64_t end = offset + size;
    auto first = std::upper_bound(ranges.begin(), ranges.end(), offset,
                                  [](std::uint64_t at, const ByteRange& range) { return at < range.to; });
    for (auto range = first; range != ranges.end() && range->from < end; ++range) {
        std::uint64_t from = std::max(range->from, offset), to = std::min(range->to, end);
        for (unsigned char* c = bytes + (from - offset); c != bytes + (to - offset); ++c) *c = blanked_byte(*c);
    }
}
