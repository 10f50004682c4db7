#include "lsp/language_server.hpp"

#include "base/heap_blocks.hpp"

#include "cli/output.hpp"
#include "engine/messages.hpp"
#include "lsp/framing.hpp"
#include "lsp/server.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <new>
#include <poll.h>
#include <unistd.h>

namespace {

// A body that stops coming for this long has a wrong length: what came is
// answered as a message that cannot be read, rather than waiting forever
// while the client waits for the answer.
constexpr int body_silence_ms = 2000;

// Bytes read before the messages read so far are handled.
constexpr std::size_t read_round_bytes = std::size_t{4} << 20;

bool send_bytes(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool input_waiting() {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    return ::poll(&in, 1, 0) > 0;
}

enum class Reading { more, ended, failed };

// Reads what standard input holds now, after waiting up to timeout_ms (-1:
// as long as it takes) for the first byte; more with nothing read when the
// wait ran out.
Reading read_input(FrameReader& reader, int timeout_ms, bool& timed_out) {
    static_assert(sizeof(char) == 1);
    char bytes[1 << 16];
    timed_out = false;
    pollfd in{STDIN_FILENO, POLLIN, 0};
    int ready = ::poll(&in, 1, timeout_ms);
    if (ready < 0) return errno == EINTR ? Reading::more : Reading::failed;
    if (ready == 0) {
        timed_out = true;
        return Reading::more;
    }
    std::size_t taken = 0;
    do {
        ssize_t got = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return Reading::failed;
        if (got == 0) return Reading::ended;
        feed_bytes(reader, std::string_view(bytes, static_cast<std::size_t>(got)));
        taken += static_cast<std::size_t>(got);
    } while (taken < read_round_bytes && input_waiting());
    return Reading::more;
}

void tell_complaints(ServerSession& session) {
    for (const std::string& line : session.complaints) complain("lextron: " + line);
    session.complaints.clear();
}

bool send_outbox(ServerSession& session) {
    for (const std::string& body : session.outbox)
        if (!send_bytes(STDOUT_FILENO, frame_header(body.size())) || !send_bytes(STDOUT_FILENO, body)) return false;
    session.outbox.clear();
    return true;
}

int serve(ServerSession& session) {
    FrameReader reader;
    for (;;) {
        bool timed_out = false;
        Reading reading = read_input(reader, inside_body(reader) ? body_silence_ms : -1, timed_out);
        if (reading == Reading::failed) {
            complain("lextron: standard input cannot be read: " + std::string(std::strerror(errno)));
            return 1;
        }
        if (timed_out)
            if (std::optional<Frame> frame = cut_body_short(reader)) take_frame(session, std::move(*frame));
        while (std::optional<Frame> frame = next_frame(reader)) take_frame(session, std::move(*frame));
        handle_queue(session);
        if (!session.exit_status && reading != Reading::ended && !input_waiting()) publish_changed(session);
        tell_complaints(session);
        if (!send_outbox(session)) {
            complain("lextron: standard output cannot be written: " + std::string(std::strerror(errno)));
            return 1;
        }
        if (session.exit_status) return *session.exit_status;
        if (reading == Reading::ended) {
            std::string unfinished = unfinished_at_end(reader);
            if (!unfinished.empty()) complain("lextron: " + unfinished);
            complain("lextron: the input ended without exit");
            return status_at_end(session);
        }
    }
}

} // namespace

int run_language_server(const CheckSettings& base) {
    // A client that goes away is a write that fails, told and ended, not a
    // signal that ends the server without a word.
    std::signal(SIGPIPE, SIG_IGN);
    // A whole document comes in one message and goes out as one publication:
    // the blocks of a long one (4 MiB and more) go back to the system once
    // freed, so that it is not held on after; a block of a document of a
    // megabyte or so stays in the heap to serve the next, which would
    // otherwise pay the faults of fresh pages each time.
    hand_large_blocks_back(std::size_t{4} << 20);
    ServerSession session;
    session.base.check.every_word = base.every_word;
    session.base.check.markdown = base.markdown;
    session.given = session.base;
    session.settings = session.base;
    try {
        return serve(session);
    } catch (const std::bad_alloc&) {
        complain("lextron: out of memory");
        return 1;
    }
}
