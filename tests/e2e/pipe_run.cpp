/*
 * Runs a program on three pipes and collects what it writes. start_piped makes the pipes and
 * forks; the child becomes the program while the parent keeps the opposite ends. pipe_run hands
 * those ends to exchange, whose single poll loop feeds and drains until both outputs have ended,
 * and only then is the child reaped. A descriptor of -1 means closed throughout.
 */
#include "pipe_run.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs in the forked child and does not come back: execv replaces the process, or _exit leaves
// without running the exit handlers and stdio buffers copied from the parent.
[[noreturn]] void become_program(const std::vector<std::string>& argv, const PipeOptions& options, int in, int out,
                                 int err) {
    ::setsid();
    ::dup2(in, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    // Done before execv, so a relative argv[0] is resolved from the new directory.
    if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) ::_exit(126);
    // Removal comes first: a name listed in both unset and env ends up set.
    for (const std::string& name : options.unset) ::unsetenv(name.c_str());
    // putenv keeps the pointer itself; the strings in options outlive it because execv copies the
    // environment.
    for (const std::string& pair : options.env) ::putenv(const_cast<char*>(pair.c_str()));
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
}

// Feeds the input and drains both outputs together, so that neither side
// waits on a full pipe.
void exchange(int to_child, int from_out, int from_err, const std::string& input, PipeResult& result) {
    std::size_t sent = 0;
    if (input.empty()) {
        ::close(to_child);
        // poll skips negative descriptors and reports no events for them, so closed ends can stay
        // in the array.
        to_child = -1;
    }
    while (from_out >= 0 || from_err >= 0) {
        pollfd fds[3] = {{to_child, POLLOUT, 0}, {from_out, POLLIN, 0}, {from_err, POLLIN, 0}};
        if (::poll(fds, 3, -1) < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("poll failed");
        }
        if (to_child >= 0 && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t n = ::write(to_child, input.data() + sent, input.size() - sent);
            if (n > 0) sent += static_cast<std::size_t>(n);
            // Closing is what gives the child its end of input; a failed write, as when the child
            // has closed its end, gives up on the rest.
            if (n < 0 || sent == input.size()) {
                ::close(to_child);
                to_child = -1;
            }
        }
        if (from_out >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) take_from(from_out, result.out);
        if (from_err >= 0 && (fds[2].revents & (POLLIN | POLLHUP | POLLERR))) take_from(from_err, result.err);
    }
    if (to_child >= 0) ::close(to_child);
}

} // namespace

PipedChild start_piped(const std::vector<std::string>& argv, const PipeOptions& options) {
    int in[2], out[2], err[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    // A child that ends before reading all its input must not end the test.
    std::signal(SIGPIPE, SIG_IGN);
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) become_program(argv, options, in[0], out[1], err[1]);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // With the child's ends closed here, a read can reach the end of an output once its writers
    // are gone.
    return PipedChild{pid, in[1], out[0], err[0]};
}

// Reads once per call, so callers poll first. An interrupted read leaves fd open for the next
// round; other errors count as the end.
void take_from(int& fd, std::string& text) {
    char buf[65536];
    ssize_t got = ::read(fd, buf, sizeof buf);
    if (got > 0) {
        text.append(buf, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
        ::close(fd);
        fd = -1;
    }
}

// A child killed by signal 9 gives 128 + 9 = 137.
int wait_for_end(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

PipeResult pipe_run(const std::vector<std::string>& argv, const PipeOptions& options) {
    PipedChild child = start_piped(argv, options);
    PipeResult result;
    exchange(child.to_child, child.from_out, child.from_err, options.input, result);
    // Waiting before draining could hang on a child blocked by a full pipe.
    result.status = wait_for_end(child.pid);
    return result;
}
