#include "base/blanked_text.hpp"

#include <algorithm>

namespace {

// Whether a byte of blanked text stays as it is: a line end, the Ctrl-Z
// that may end the text, a byte that continues a UTF-8 character, or one
// that begins a character of two UTF-16 units. None of them is a letter
// or begins one.
bool kept_in_blanks(unsigned char c) { return c == '\n' || c == '\r' || c == 26 || (c & 0xC0) == 0x80 || c >= 0xF0; }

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
        for (unsigned char* c = bytes + (from - offset); c != bytes + (to - offset); ++c)
            if (!kept_in_blanks(*c)) *c = ' ';
    }
}
