// The pipe mode fed a line that never ends, as from /dev/zero or a stream
// that sends no line end: it goes on reading in bounded memory instead of
// holding the line until memory runs out; and a line longer than it holds
// is answered as a line held whole would be.
#include "pipe_run.hpp"
#include "support/scratch_directory.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct Endless {
    bool still_running = false; // after the time given
    long peak_kib = 0;
};

// Runs the program with standard input from /dev/zero for the time given,
// then ends it: whether it was still reading, and the most memory it held.
Endless fed_zeros(const std::vector<std::string>& args, std::chrono::milliseconds time) {
    pid_t pid = ::fork();
    if (pid == 0) {
        int zeros = ::open("/dev/zero", O_RDONLY);
        int nowhere = ::open("/dev/null", O_WRONLY);
        ::dup2(zeros, STDIN_FILENO);
        ::dup2(nowhere, STDOUT_FILENO);
        ::dup2(nowhere, STDERR_FILENO);
        ::unsetenv("LEXTRON");
        std::vector<char*> argv = {const_cast<char*>(LEXTRON_BINARY)};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    Endless result;
    std::this_thread::sleep_for(time);
    int status = 0;
    result.still_running = ::waitpid(pid, &status, WNOHANG) == 0;
    ::kill(pid, SIGKILL);
    rusage usage{};
    if (result.still_running) ::wait4(pid, &status, 0, &usage);
    result.peak_kib = usage.ru_maxrss;
    return result;
}

// The sanitizers keep the memory a program gives back for a while (a
// quarter of a gigabyte at most), and their own besides.
#if defined(__SANITIZE_ADDRESS__)
constexpr long most_kib = 640 * 1024;
#else
constexpr long most_kib = 64 * 1024;
#endif

class EndlessLine : public ::testing::TestWithParam<const char*> {};

// Before, lextron -a held the line whole: some gigabytes within seconds.
TEST_P(EndlessLine, IsReadInBoundedMemory) {
    Endless run = fed_zeros({GetParam()}, std::chrono::seconds(3));
    EXPECT_TRUE(run.still_running);
    EXPECT_LT(run.peak_kib, most_kib) << run.peak_kib << " KiB";
}

INSTANTIATE_TEST_SUITE_P(Modes, EndlessLine, ::testing::Values("-a", "-l"),
                         [](const auto& info) { return std::string(info.param + 1); });

// A line of some megabytes, more than the pipe mode holds, with a
// misspelling at each end: the offsets count from the line's first byte,
// and one blank line ends its answers. The commas keep the words beside
// them from ranking their guesses, which are then the word's alone.
TEST(LongLine, IsAnsweredAsOneLine) {
    ScratchDirectory scratch("long-line");
    std::string line = "wrold,";
    while (line.size() < 3'000'000) line += " the cat";
    std::size_t last = line.size() + 2;
    line += ", wrold";
    PipeOptions options;
    options.cwd = scratch.path;
    options.unset = {"LEXTRON"};
    options.env = {"HOME=" + scratch.path.string()};
    options.input = "!\n" + line + "\nwrold\n";
    PipeResult r = pipe_run({LEXTRON_BINARY, "-a"}, options);
    ASSERT_EQ(r.status, 0) << r.err;
    std::size_t first = r.out.find('\n') + 1;
    std::string answers = r.out.substr(first);
    std::string guesses = answers.substr(answers.find(':'), answers.find('\n') - answers.find(':'));
    EXPECT_EQ(answers, "& wrold 10 0" + guesses + "\n& wrold 10 " + std::to_string(last) + guesses +
                           "\n\n& wrold 10 0" + guesses + "\n\n");
}

} // namespace
