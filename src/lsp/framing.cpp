/*
 * Cuts a byte stream into message bodies, working only on the front of the reader's pending bytes.
 * Bytes are fed in first, then next_frame is called until it gives none. Which step runs depends
 * on the reader: bytes are dropped while skipping is above zero, a body is collected while
 * body_bytes is set, and otherwise header lines are taken. Each step changes those fields to hand
 * over to the next. When the stream stalls or ends, cut_body_short and unfinished_at_end read the
 * same fields to tell what was left.
 */
#include "lsp/framing.hpp"

#include <algorithm>

namespace {

// The colon belongs to the name, so the value begins right after a match.
constexpr std::string_view length_name = "Content-Length:";

// How a Content-Length line stands at an offset: whole (its line end read),
// cut short by the end of the bytes, or not there.
enum class HeaderAt { whole, cut, none };

// Expects the name to stand at at already and checks only what follows it: spaces, digits, CR LF.
// With "Content-Length: 12" the line is cut while the bytes end in a digit or the CR, and whole
// once the LF is there.
HeaderAt length_header_at(std::string_view bytes, std::size_t at) {
    std::size_t i = at + length_name.size();
    while (i < bytes.size() && bytes[i] == ' ') ++i;
    std::size_t digits = i;
    while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9') ++i;
    if (i == bytes.size()) return HeaderAt::cut;
    // A name without digits, or with anything but CR behind them, is ordinary text that happens to
    // hold the name.
    if (i == digits || bytes[i] != '\r') return HeaderAt::none;
    if (i + 1 == bytes.size()) return HeaderAt::cut;
    return bytes[i + 1] == '\n' ? HeaderAt::whole : HeaderAt::none;
}

// The first Content-Length header line at or after from and before until,
// whole or cut short by the end of the bytes; npos when there is none.
std::size_t header_within(std::string_view bytes, std::size_t from, std::size_t until) {
    // until bounds only where the name starts; the rest of the line may lie beyond it. So a header
    // that begins in a body's last bytes is still judged by its whole line.
    for (std::size_t at = bytes.find(length_name, from); at != std::string_view::npos && at < until;
         at = bytes.find(length_name, at + 1))
        if (length_header_at(bytes, at) != HeaderAt::none) return at;
    return std::string_view::npos;
}

bool same_letters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // Folds ASCII letters by hand, so the result does not depend on the locale.
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// Where a Content-Length name stands in a line, in any case; npos for none.
std::size_t length_name_in(std::string_view line) {
    // Adding to at, rather than subtracting from the line's size, keeps a line shorter than the
    // name from wrapping around below zero.
    for (std::size_t at = 0; at + length_name.size() <= line.size(); ++at)
        if (same_letters(line.substr(at, length_name.size()), length_name)) return at;
    return std::string_view::npos;
}

Frame complaint(std::string text) { return Frame{FrameKind::complaint, {}, std::move(text)}; }

Frame bad_message(std::string body, std::string text) {
    return Frame{FrameKind::bad_message, std::move(body), std::move(text)};
}

std::string skipped_bytes(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " byte" : " bytes") + " that are no message were skipped";
}

// The value of a Content-Length line: its digits, none when it has none or
// more than a length can be.
std::optional<std::uint64_t> length_value(std::string_view value) {
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    // Eighteen digits stay below 10^18, so the sum below cannot overflow 64 bits. Leading zeros
    // count towards the eighteen.
    if (value.empty() || value.size() > 18) return std::nullopt;
    std::uint64_t n = 0;
    for (char c : value) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return n;
}

// Drops the bytes of a message too large to hold; a header among them (the
// length was wrong) ends the drop there.
void drop_skipped(FrameReader& reader) {
    // Only the first n pending bytes belong to the dropped message; what lies after them is the
    // next one's.
    std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(reader.skipping, reader.pending.size()));
    std::size_t header = header_within(reader.pending, 0, n);
    if (header != std::string::npos && length_header_at(reader.pending, header) == HeaderAt::whole) {
        reader.pending.erase(0, header);
        reader.skipping = 0;
        return;
    }
    // While more is to come, the last bytes may begin a header.
    std::size_t keep = 0;
    // A cut header is kept from its first byte until more bytes show what it is. Otherwise the
    // last 64 bytes stay, more than the 15 of a name split between two reads. With 1000 bytes to
    // skip and 300 pending, 236 are erased and 764 remain to skip, the 64 kept ones among them.
    if (header != std::string::npos)
        keep = n - header;
    else if (reader.skipping > reader.pending.size())
        keep = std::min<std::size_t>(n, 64);
    reader.pending.erase(0, n - keep);
    reader.skipping -= n - keep;
}

// Needs body_bytes to be set, and pending to begin with the body's first byte.
std::optional<Frame> next_body(FrameReader& reader) {
    std::uint64_t need = *reader.body_bytes;
    std::size_t until = static_cast<std::size_t>(std::min<std::uint64_t>(need, reader.pending.size()));
    std::size_t header = header_within(reader.pending, reader.searched, until);
    // This comes before the test for enough bytes, since a length that is too large may be covered
    // by the next message's bytes. If 100 was announced and a header stands at 60, the first 60
    // bytes are the bad body and pending then begins with that header.
    if (header != std::string::npos && length_header_at(reader.pending, header) == HeaderAt::whole) {
        std::string body = reader.pending.substr(0, header);
        reader.pending.erase(0, header);
        reader.body_bytes.reset();
        reader.searched = 0;
        return bad_message(std::move(body), "a message's Content-Length ran over the next message, which is read");
    }
    if (reader.pending.size() >= need) {
        // The body keeps the bytes read (megabytes for a document's text);
        // only what came after it is copied.
        std::string body = std::move(reader.pending);
        // The tail must be copied out before the resize below cuts it off the body.
        reader.pending.assign(body, static_cast<std::size_t>(need));
        body.resize(static_cast<std::size_t>(need));
        reader.body_bytes.reset();
        reader.searched = 0;
        return Frame{FrameKind::message, std::move(body), {}};
    }
    // The next search starts at a cut header, to judge it again, or 64 bytes before the end, to
    // find a name split between two reads. After 1000 bytes without a header it resumes at 936, so
    // a long body is not searched from its start each time.
    reader.searched = header != std::string::npos  ? header
                      : reader.pending.size() > 64 ? reader.pending.size() - 64
                                                   : 0;
    return std::nullopt;
}

// The header line at the front of pending, taken; what it makes, if
// anything, in frame.
std::optional<Frame> take_header_line(FrameReader& reader, std::size_t line_end, bool& ended) {
    std::string_view line(reader.pending.data(), line_end);
    // A line ended by LF alone is taken as well.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::size_t length_at = length_name_in(line);
    if (length_at != std::string_view::npos && length_at > 0) {
        // Junk ran into the next header.
        reader.pending.erase(0, length_at);
        // The header line itself stays in pending and is read by the next call.
        return complaint(skipped_bytes(length_at));
    }
    std::optional<Frame> frame;
    if (line.empty()) {
        // An empty line ends the header only once a length is known; before that it is just
        // dropped.
        ended = reader.header_length.has_value();
    } else if (length_at == 0) {
        std::optional<std::uint64_t> n = length_value(line.substr(length_name.size()));
        if (n)
            reader.header_length = n;
        else
            frame = complaint("a Content-Length that is no length was skipped");
    } else if (line.find(':') == std::string_view::npos) {
        // A line with a colon is taken for another header field and dropped without a word. The
        // count includes the line's end.
        frame = complaint(skipped_bytes(line_end + 1));
    }
    // line is a view into pending, so nothing may read it after this erase.
    reader.pending.erase(0, line_end + 1);
    return frame;
}

// Returns none both when more bytes are needed and when the header is complete; in the second case
// body_bytes is set, which is how next_frame tells them apart.
std::optional<Frame> next_header(FrameReader& reader) {
    for (;;) {
        std::size_t line_end = reader.pending.find('\n');
        if (line_end == std::string::npos) {
            if (reader.pending.size() <= most_header_line) return std::nullopt;
            std::size_t header = header_within(reader.pending, 0, reader.pending.size());
            // pending is longer than most_header_line here, so taking off 64 cannot wrap. The
            // bytes kept may hold the start of a name.
            std::size_t junk = header != std::string::npos ? header : reader.pending.size() - 64;
            reader.pending.erase(0, junk);
            reader.header_length.reset();
            return complaint(skipped_bytes(junk));
        }
        bool ended = false;
        if (std::optional<Frame> frame = take_header_line(reader, line_end, ended)) return frame;
        if (!ended) continue;
        // ended is true only when header_length has a value.
        std::uint64_t length = *reader.header_length;
        reader.header_length.reset();
        if (length > most_message_bytes) {
            // The complaint goes out at once, and later calls of next_frame drop the body as it
            // comes.
            reader.skipping = length;
            return bad_message({}, "a message of " + std::to_string(length) + " bytes is larger than the " +
                                       std::to_string(most_message_bytes >> 20) +
                                       " MiB that a message may have, and was skipped");
        }
        reader.body_bytes = length;
        reader.searched = 0;
        // A body of megabytes grows its buffer once, not by doubling.
        reader.pending.reserve(static_cast<std::size_t>(length) + 4096);
        return std::nullopt;
    }
}

} // namespace

void feed_bytes(FrameReader& reader, std::string_view bytes) { reader.pending.append(bytes); }

std::optional<Frame> next_frame(FrameReader& reader) {
    for (;;) {
        if (reader.skipping > 0) {
            drop_skipped(reader);
            if (reader.skipping > 0) return std::nullopt;
        }
        // Tests that a length is there, not that it is above zero: a length of 0 gives a message
        // with an empty body.
        if (reader.body_bytes) return next_body(reader);
        std::optional<Frame> frame = next_header(reader);
        if (frame) return frame;
        if (!reader.body_bytes && reader.skipping == 0) return std::nullopt;
    }
}

bool inside_body(const FrameReader& reader) {
    return (reader.body_bytes && !reader.pending.empty()) || reader.skipping > 0;
}

std::optional<Frame> cut_body_short(FrameReader& reader) {
    if (reader.skipping > 0) {
        // The message was already reported as bad when its header was read, so only a complaint is
        // made now.
        reader.skipping = 0;
        return complaint("a message too large to hold ended early");
    }
    if (!reader.body_bytes) return std::nullopt;
    std::string body = std::move(reader.pending);
    // A moved-from string has no promised content, so it is emptied before the next header is read
    // into it.
    reader.pending.clear();
    reader.body_bytes.reset();
    reader.searched = 0;
    return bad_message(std::move(body), "a message stopped before its Content-Length was reached");
}

std::string unfinished_at_end(const FrameReader& reader) {
    if (reader.body_bytes)
        return "the input ended inside a message (" + std::to_string(reader.pending.size()) + " of its " +
               std::to_string(*reader.body_bytes) + " bytes came)";
    if (reader.skipping > 0) return "the input ended inside a message too large to hold";
    // The length's line has already left pending, so an empty pending alone would not show that a
    // header was begun.
    if (reader.header_length) return "the input ended after a message's header, before its body";
    bool blank = std::all_of(reader.pending.begin(), reader.pending.end(),
                             [](char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t'; });
    return blank ? std::string() : "the input ended inside a message's header";
}

std::string frame_header(std::size_t body_bytes) {
    return "Content-Length: " + std::to_string(body_bytes) + "\r\n\r\n";
}
