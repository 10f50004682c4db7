#include "conversation.hpp"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {

[[noreturn]] void become_program(const std::vector<std::string>& argv, const PipeOptions& options, int in, int out,
                                 int err) {
    ::setsid();
    ::dup2(in, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) ::_exit(126);
    for (const std::string& name : options.unset) ::unsetenv(name.c_str());
    for (const std::string& pair : options.env) ::putenv(const_cast<char*>(pair.c_str()));
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
}

// Reads what is there on either output within timeout_ms; false when both
// have ended.
bool take_output(Conversation& talk, int timeout_ms) {
    if (talk.from_out < 0 && talk.from_err < 0) return false;
    pollfd fds[2] = {{talk.from_out, POLLIN, 0}, {talk.from_err, POLLIN, 0}};
    int ready = ::poll(fds, 2, timeout_ms);
    if (ready < 0 && errno != EINTR) throw std::runtime_error("poll failed");
    int* readers[2] = {&talk.from_out, &talk.from_err};
    std::string* texts[2] = {&talk.out, &talk.err};
    for (int i = 0; i < 2 && ready > 0; ++i) {
        if (*readers[i] < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buf[65536];
        ssize_t got = ::read(*readers[i], buf, sizeof buf);
        if (got > 0) {
            texts[i]->append(buf, static_cast<std::size_t>(got));
        } else {
            ::close(*readers[i]);
            *readers[i] = -1;
        }
    }
    return true;
}

} // namespace

void start_conversation(Conversation& talk, const std::vector<std::string>& argv, const PipeOptions& options) {
    int in[2], out[2], err[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    std::signal(SIGPIPE, SIG_IGN);
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) become_program(argv, options, in[0], out[1], err[1]);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    talk = Conversation{pid, in[1], out[0], err[0], {}, {}};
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
    if (talk.to_child >= 0) ::close(talk.to_child);
    talk.to_child = -1;
    while (take_output(talk, -1)) {
    }
    int status = 0;
    while (::waitpid(talk.pid, &status, 0) < 0 && errno == EINTR) {
    }
    talk.pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
