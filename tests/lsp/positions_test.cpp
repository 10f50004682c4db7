/*
 * Checks the conversion between byte offsets and line and character positions, in UTF-16 and in
 * UTF-8 units, over one small text with every kind of line end. The tables go both ways for good
 * places and expect a refusal for bad ones. Two further tests compare the incremental helpers,
 * next_position and update_line_starts, with the same answer computed from scratch, so position_of
 * and line_starts_of serve there as the reference.
 */
#include "lsp/positions.hpp"

#include <gtest/gtest.h>

#include <random>

namespace {

// "a😀b" then a CR LF, "é" then a lone CR, and an empty last line after LF.
const std::string text = "a\xF0\x9F\x98\x80"
                         "b\r\n\xC3\xA9x\ry\n";

// One place in three forms. The lines of the text start at offsets 0, 8, 12 and 14, and the units
// change only the character: offset 5 follows "a" and a four-byte emoji, so it is character 3 in
// UTF-16 (1 + 2) and 5 in UTF-8 (1 + 4).
struct PlaceCase {
    std::uint64_t offset;
    LinePosition utf16;
    LinePosition utf8;
};

class Places : public testing::TestWithParam<PlaceCase> {};

TEST_P(Places, CountTheUnitsAgreedAndComeBack) {
    const PlaceCase& c = GetParam();
    LineStarts lines = line_starts_of(text);
    EXPECT_EQ(position_of(text, lines, c.offset, PositionUnits::utf16), c.utf16);
    EXPECT_EQ(position_of(text, lines, c.offset, PositionUnits::utf8), c.utf8);
    std::string problem;
    EXPECT_EQ(offset_of(text, lines, c.utf16, PositionUnits::utf16, problem), c.offset) << problem;
    EXPECT_EQ(offset_of(text, lines, c.utf8, PositionUnits::utf8, problem), c.offset) << problem;
}

INSTANTIATE_TEST_SUITE_P(Text, Places,
                         testing::Values(PlaceCase{0, {0, 0}, {0, 0}}, PlaceCase{1, {0, 1}, {0, 1}}, // before the emoji
                                         PlaceCase{5, {0, 3}, {0, 5}},    // after it: two UTF-16 units
                                         PlaceCase{6, {0, 4}, {0, 6}},    // the line's end, before CR LF
                                         PlaceCase{8, {1, 0}, {1, 0}},    // after CR LF
                                         PlaceCase{10, {1, 1}, {1, 2}},   // after é
                                         PlaceCase{12, {2, 0}, {2, 0}},   // a CR alone ends a line
                                         PlaceCase{14, {3, 0}, {3, 0}})); // the empty last line

struct BadPosition {
    const char* what;
    LinePosition position;
    PositionUnits units;
};

class BadPositions : public testing::TestWithParam<BadPosition> {};

TEST_P(BadPositions, AreRefusedWithAReason) {
    const BadPosition& c = GetParam();
    LineStarts lines = line_starts_of(text);
    std::string problem;
    EXPECT_FALSE(offset_of(text, lines, c.position, c.units, problem)) << c.what;
    // A refusal is an empty result together with a reason in problem.
    EXPECT_FALSE(problem.empty());
}

INSTANTIATE_TEST_SUITE_P(Text, BadPositions,
                         testing::Values(BadPosition{"a line past the last", {4, 0}, PositionUnits::utf16},
                                         BadPosition{"far past the last", {1000000, 0}, PositionUnits::utf8},
                                         BadPosition{"between an emoji's two units", {0, 2}, PositionUnits::utf16},
                                         BadPosition{"inside an emoji's bytes", {0, 3}, PositionUnits::utf8},
                                         BadPosition{"inside é's bytes", {1, 1}, PositionUnits::utf8}));

TEST(Places, ACharacterPastALinesEndStandsAtItsEndBeforeTheLineEnd) {
    LineStarts lines = line_starts_of(text);
    std::string problem;
    EXPECT_EQ(offset_of(text, lines, {0, 99}, PositionUnits::utf16, problem), 6u);
    EXPECT_EQ(offset_of(text, lines, {1, 99}, PositionUnits::utf8, problem), 11u);
    EXPECT_EQ(offset_of(text, lines, {3, 5}, PositionUnits::utf8, problem), 14u);
}

TEST(Places, ACounterGivesWhatEachPositionWouldGive) {
    std::string long_line;
    for (int i = 0; i < 200; ++i) long_line += i % 7 == 0 ? "\xF0\x9F\x98\x80 " : i % 5 == 0 ? "\r\n" : "w\xC3\xA9 ";
    LineStarts lines = line_starts_of(long_line);
    for (PositionUnits units : {PositionUnits::utf16, PositionUnits::utf8}) {
        // The counter is carried from one offset to the next, and the offsets asked only rise.
        // Each unit starts with a counter of its own.
        PositionCounter counter{long_line, &lines, units};
        for (std::uint64_t at = 0; at <= long_line.size(); at += 3) {
            // Offsets inside a character are not asked: skip to a character's start.
            while (at < long_line.size() && (static_cast<unsigned char>(long_line[at]) & 0xC0) == 0x80) ++at;
            EXPECT_EQ(next_position(counter, at), position_of(long_line, lines, at, units)) << at;
        }
    }
}

// Random replacements anywhere, CR LF split and joined among them: the
// starts kept up to date are the starts of the new text.
TEST(Places, LineStartsFollowEveryChange) {
    const char* pieces[] = {"\r", "\n", "\r\n", "ab", "\xC3\xA9", ""};
    std::mt19937 random(7);
    std::string t = "one\r\ntwo\rthree\n";
    LineStarts lines = line_starts_of(t);
    for (int i = 0; i < 3000; ++i) {
        // The start may equal the size, which appends, and the removed count is cut to what is
        // left after it.
        std::uint64_t from = random() % (t.size() + 1);
        std::uint64_t removed = std::min<std::uint64_t>(t.size() - from, random() % 4);
        std::string inserted;
        for (int k = random() % 3; k > 0; --k) inserted += pieces[random() % std::size(pieces)];
        t.replace(from, removed, inserted);
        // The update comes after the replacement: it takes the new text, but the count of bytes
        // removed from the old one. Putting "ab" at 4 in "one\r\n" splits the CR LF, so the starts
        // 0 and 5 become 0, 4 and 7, though neither piece inserted nor removed holds a line end.
        update_line_starts(lines, t, from, removed, inserted.size());
        ASSERT_EQ(lines.starts, line_starts_of(t).starts) << i;
    }
}

} // namespace
