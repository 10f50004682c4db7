/*
 * Feeds byte streams to a FrameReader and checks which frames come out, in what order and with
 * what body. frames_of drives most cases: it feeds one piece, takes frames until none is left,
 * then feeds the next, and turns each frame into a tagged string so that a whole stream compares
 * as one vector. The table repeats each stream at several piece sizes. Tests that must look at the
 * reader between feeds hold one of their own.
 */
#include "lsp/framing.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string framed(std::string_view body) { return frame_header(body.size()) + std::string(body); }

// Everything the reader makes of the bytes, fed in pieces of the size
// given: "M:" and the body of a message, "B:" a message that cannot be
// read, "C" a complaint.
std::vector<std::string> frames_of(std::string_view bytes, std::size_t piece = 1 << 20) {
    FrameReader reader;
    std::vector<std::string> out;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        feed_bytes(reader, bytes.substr(at, piece));
        // One feed can complete several messages, so frames are taken until none comes. Draining
        // before the next feed also makes the piece size matter: the reader has to decide on what
        // has arrived so far.
        while (std::optional<Frame> frame = next_frame(reader)) {
            if (frame->kind == FrameKind::message) out.push_back("M:" + frame->body);
            if (frame->kind == FrameKind::bad_message) out.push_back("B:" + frame->body);
            if (frame->kind == FrameKind::complaint) out.push_back("C");
        }
    }
    return out;
}

using Frames = std::vector<std::string>;

struct FramingCase {
    const char* name;
    std::string bytes;
    Frames expected;
    bool at_once = false; // the reader can tell only when the bytes come at once
};

class Framing : public testing::TestWithParam<FramingCase> {};

TEST_P(Framing, FindsTheMessagesWhateverThePiecesTheBytesComeIn) {
    const FramingCase& c = GetParam();
    for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{7}, std::size_t{1} << 20}) {
        // Only a piece larger than the stream surely brings it in one feed, which of these sizes
        // leaves 1 << 20. In the case marked so, a length of 5 is already filled by "Conte", the
        // start of the next header, when the bytes trickle in.
        if (c.at_once && piece <= c.bytes.size()) continue;
        EXPECT_EQ(frames_of(c.bytes, piece), c.expected) << c.name << ", pieces of " << piece;
    }
}

// The wrong lengths are wrong against a body of seven bytes, {"a":1}. A length of 3 takes {"a as
// the message and leaves ":1} as junk, hence one complaint. With 40 the reader gives up the seven
// bytes as a bad message when it meets the next header.
INSTANTIATE_TEST_SUITE_P(
    Bytes, Framing,
    testing::Values(
        FramingCase{"two messages", framed("{\"a\":1}") + framed("{}"), {"M:{\"a\":1}", "M:{}"}},
        FramingCase{"a content type and a name in other case",
                    "content-length: 2\r\nContent-Type: application/vscode-jsonrpc; charset=utf-8\r\n\r\n{}",
                    {"M:{}"}},
        FramingCase{"lines ended by LF alone", "Content-Length: 2\n\n{}", {"M:{}"}},
        FramingCase{"a length too short: the rest is junk until the next header",
                    "Content-Length: 3\r\n\r\n{\"a\":1}" + framed("{}"),
                    {"M:{\"a", "C", "M:{}"}},
        FramingCase{"a length too long: the next header ends the body",
                    "Content-Length: 40\r\n\r\n{\"a\":1}" + framed("{}"),
                    {"B:{\"a\":1}", "M:{}"}},
        FramingCase{"junk before a header", "garbage\r\n" + framed("{}"), {"C", "M:{}"}},
        FramingCase{"a header without a length is skipped", "X-Other: 1\r\n\r\n" + framed("{}"), {"M:{}"}},
        FramingCase{"a length that is no number", "Content-Length: ten\r\n\r\n" + framed("{}"), {"C", "M:{}"}},
        FramingCase{"an empty body", framed("") + framed("{}"), {"M:", "M:{}"}},
        FramingCase{"a header, and at once the next message",
                    "Content-Length: 5\r\n\r\n" + framed("{}"),
                    {"B:", "M:{}"},
                    true}),
    [](const auto& info) {
        std::string n = info.param.name;
        // GoogleTest takes only letters, digits and underscores in these names, and they must stay
        // distinct after the replacement.
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(Framing, AMessageTooLargeIsSkippedWithoutBeingHeld) {
    FrameReader reader;
    std::uint64_t size = most_message_bytes + 1000;
    feed_bytes(reader, "Content-Length: " + std::to_string(size) + "\r\n\r\n");
    // The bad message is due as soon as the header is read, before a single byte of the body has
    // come.
    std::optional<Frame> frame = next_frame(reader);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->kind, FrameKind::bad_message);
    std::string chunk(1 << 20, 'x');
    std::uint64_t fed = 0;
    while (fed + chunk.size() <= size) {
        feed_bytes(reader, chunk);
        fed += chunk.size();
        EXPECT_FALSE(next_frame(reader));
        // Each feed brings a whole 1 << 20 bytes, so a bound of 4096 on what is pending shows that
        // skipped bytes are dropped.
        ASSERT_LT(reader.pending.size(), 4096u);
    }
    // The last skipped bytes and the next message arrive in one feed, so the skip has to end
    // inside it.
    feed_bytes(reader, std::string(size - fed, 'x') + framed("{}"));
    frame = next_frame(reader);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->body, "{}");
}

TEST(Framing, AHeaderAmongTheBytesOfAMessageTooLargeEndsTheSkip) {
    std::string bytes = "Content-Length: 999999999999\r\n\r\n{\"a\":" + framed("{}");
    // The body of the bad message is empty: the skipped {"a": is neither reported in it nor
    // complained about.
    EXPECT_EQ(frames_of(bytes), (Frames{"B:", "M:{}"}));
}

TEST(Framing, ABodyThatStopsComingIsCutShort) {
    FrameReader reader;
    feed_bytes(reader, "Content-Length: 100\r\n\r\n{\"id\":1");
    EXPECT_FALSE(next_frame(reader));
    EXPECT_TRUE(inside_body(reader));
    // Seven of the 100 bytes have come, and the reader alone yields nothing. The caller ends the
    // wait and gets those seven, after which the reader looks for a header again instead of
    // counting the other 93.
    std::optional<Frame> frame = cut_body_short(reader);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->kind, FrameKind::bad_message);
    EXPECT_EQ(frame->body, "{\"id\":1");
    feed_bytes(reader, framed("{}"));
    frame = next_frame(reader);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->body, "{}");
}

TEST(Framing, TheEndOfTheInputSaysWhatItCut) {
    struct End {
        std::string bytes;
        bool unfinished;
    };
    for (const End& end : {End{"", false}, End{framed("{}"), false}, End{"\r\n", false},
                           End{"Content-Length: 10\r\n", true}, End{"Content-Length: 10\r\n\r\n", true},
                           End{"Content-Length: 10\r\n\r\n{\"a", true}, End{"Content-Le", true}}) {
        FrameReader reader;
        feed_bytes(reader, end.bytes);
        // Whole messages are taken out first, so that what is left is what the end of the input
        // cut. An empty answer means nothing was cut, as after a lone CR LF.
        while (next_frame(reader)) {
        }
        EXPECT_EQ(!unfinished_at_end(reader).empty(), end.unfinished) << end.bytes;
    }
}

TEST(Framing, AHeaderLineWithoutEndIsJunkOnceItIsTooLong) {
    std::string bytes(most_header_line + 100, 'j');
    bytes += framed("{}");
    // No line end parts the junk from the header after it. Only the last frame is checked, which
    // leaves open how many complaints the junk brings.
    Frames frames = frames_of(bytes, 4096);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back(), "M:{}");
}

} // namespace
