// Text that a reading takes for no words whatever it holds, such as what a
// project's ignore patterns match. A stream shows it to the scanner as
// blanks and characters that are no letters, so no word begins, ends or
// goes on there, but it keeps what places are counted by: a line end stays
// (lines are counted as in the file), the Ctrl-Z that ends a text stays,
// and every character stays a character of as many bytes and UTF-16 units
// (a line's columns before a later word are as in the file). Every byte
// keeps its offset, so every place after the text is where it is in the
// file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct ByteRange {
    std::uint64_t from = 0; // the first byte's file offset
    std::uint64_t to = 0;   // the offset after the last
    friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

// In ascending order, none empty, none touching or overlapping the next.
using ByteRanges = std::vector<ByteRange>;

// Adds a range to ranges that end at or before its start, joining it to the
// last when they touch or overlap.
void add_range(ByteRanges& ranges, ByteRange range);

// Blanks the bytes, which stand at the file offset offset, where the ranges
// hold them.
void blank_ranges(const ByteRanges& ranges, unsigned char* bytes, std::size_t size, std::uint64_t offset);
