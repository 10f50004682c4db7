// The framing of the protocol's messages on a byte stream: a header of
// lines "Name: value", each ended by CR LF, among them Content-Length; an
// empty line; then exactly that many bytes of JSON. A FrameReader is handed
// the bytes as they come and gives back whole messages, and says what it
// skipped when the bytes are not so framed: junk before a header, a header
// without a length, a message too large to hold, a length that overran the
// message. Since a message's JSON never holds a raw CR LF after
// "Content-Length:", a header met inside a body ends the body there, so
// that one wrong length costs one message and not the session.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The largest message taken (a document's text of tens of megabytes fits);
// a larger one is skipped without being held.
constexpr std::uint64_t most_message_bytes = std::uint64_t{64} << 20;

// A header line longer than this is no header.
constexpr std::size_t most_header_line = 8192;

struct FrameReader {
    std::string pending;                        // bytes received and not yet framed
    std::optional<std::uint64_t> body_bytes;    // the header is read: the body's length
    std::optional<std::uint64_t> header_length; // a Content-Length line of the header being read
    std::uint64_t skipping = 0;                 // bytes of a message too large, still to be dropped
    std::size_t searched = 0;                   // bytes of pending already searched for a header in a body
};

enum class FrameKind {
    message,     // body is a message's JSON
    bad_message, // a message that cannot be read: answered as one whose JSON does not parse
    complaint,   // bytes that were skipped, for standard error only
};

struct Frame {
    FrameKind kind = FrameKind::message;
    std::string body;      // message: its bytes
    std::string complaint; // bad_message and complaint: what was wrong, in a line
};

// Adds bytes read from the stream.
void feed_bytes(FrameReader& reader, std::string_view bytes);

// The next message or complaint that the bytes fed so far make, or none
// until more bytes come.
std::optional<Frame> next_frame(FrameReader& reader);

// Whether a message's body has begun and not ended.
bool inside_body(const FrameReader& reader);

// A body that stopped coming part way (its length was too large, and the
// client waits for an answer): what came of it is taken as a message that
// cannot be read.
std::optional<Frame> cut_body_short(FrameReader& reader);

// What the end of the stream leaves unfinished: a line for standard error,
// or "" when it fell between messages.
std::string unfinished_at_end(const FrameReader& reader);

// The header of a message of this many bytes.
std::string frame_header(std::size_t body_bytes);
