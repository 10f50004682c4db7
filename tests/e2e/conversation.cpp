/*
 * Keeps an exchange with a child process going by gathering what it prints into two buffers in the
 * Conversation. Reading and ending both go through take_output, which polls the two outputs
 * together, so a child busy writing errors is not left blocked while standard output is awaited.
 * Text past a match stays buffered for the next read.
 */
#include "conversation.hpp"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace {

// Reads what is there on either output within timeout_ms; false when both
// have ended.
bool take_output(Conversation& talk, int timeout_ms) {
    if (talk.from_out < 0 && talk.from_err < 0) return false;
    // poll skips negative descriptors, so an output that has ended can keep its slot.
    pollfd fds[2] = {{talk.from_out, POLLIN, 0}, {talk.from_err, POLLIN, 0}};
    int ready = ::poll(fds, 2, timeout_ms);
    if (ready < 0 && errno != EINTR) throw std::runtime_error("poll failed");
    // A timeout or a signal is not the end of output; read_until checks its own deadline.
    if (ready <= 0) return true;
    if (talk.from_out >= 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) take_from(talk.from_out, talk.out);
    if (talk.from_err >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) take_from(talk.from_err, talk.err);
    return true;
}

} // namespace

void start_conversation(Conversation& talk, const std::vector<std::string>& argv, const PipeOptions& options) {
    PipedChild child = start_piped(argv, options);
    talk = Conversation{child.pid, child.to_child, child.from_out, child.from_err, {}, {}};
}

void say(Conversation& talk, std::string_view text) {
    for (std::size_t sent = 0; sent < text.size();) {
        ssize_t n = ::write(talk.to_child, text.data() + sent, text.size() - sent);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw std::runtime_error("the program no longer reads");
        sent += static_cast<std::size_t>(n);
    }
}

std::string read_until(Conversation& talk, std::string_view until, int timeout_ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        // Searching before waiting finds text already buffered: with "ab\ncd" and "\n", "ab\n" is
        // returned and "cd" stays.
        std::size_t at = talk.out.find(until);
        if (at != std::string::npos) {
            std::string taken = talk.out.substr(0, at + until.size());
            talk.out.erase(0, at + until.size());
            return taken;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !take_output(talk, static_cast<int>(left.count()))) break;
    }
    std::string taken = std::move(talk.out);
    talk.out.clear();
    return taken;
}

int end_conversation(Conversation& talk) {
    // Closed before the unlimited wait below, since a child reading to end of input would
    // otherwise never finish.
    if (talk.to_child >= 0) ::close(talk.to_child);
    talk.to_child = -1;
    while (take_output(talk, -1)) {
    }
    int status = wait_for_end(talk.pid);
    talk.pid = -1;
    return status;
}
