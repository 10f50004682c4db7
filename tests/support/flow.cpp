/*
 * Runs the whole program inside the test process and checks the characters and attributes it
 * leaves on a modelled screen. The fixture moves a test into its scratch directory and clears the
 * script, the faults, the run state and the screen. A run clears the run state and screen again
 * before it starts, but not the keys or faults a test has set up. The screen is global and stays
 * as the run left it, so checks belong after the run and before the next reset.
 */
#include "support/flow.hpp"

#include "base/arena.hpp"

#include "interactive/run_state.hpp"
#include "program/program.hpp"
#include "support/console_script.hpp"
#include "support/faults.hpp"

#include <array>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

int run_flow(const std::vector<std::string>& args) {
    reset_run_state();
    reset_screen();
    // Cleared here so that an earlier run's shutdown cannot satisfy the check below.
    script.shut_down = false;
    std::vector<std::string> storage{"lextron"};
    storage.insert(storage.end(), args.begin(), args.end());
    // The pointers lead into storage, which must not grow or change from here on; the closing null
    // is not counted in argc.
    std::vector<char*> argv;
    for (auto& arg : storage) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int status = run_program(static_cast<int>(storage.size()), argv.data());
    // Whatever ended the run, the terminal must be given back.
    if (!script.shut_down)
        ADD_FAILURE() << "the run ended with status " << status << " without shutting the backend down";
    return status;
}

void reset_run_state() {
    close_run_streams();
    run = RunState{};
    arena_release();
}

void reset_screen() {
    screen = ScreenModel{};
    detect_display();
    set_colour_scheme();
}

void TempDirTest::SetUp() {
    old_cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    // The user's dictionary directory would add its dictionaries to every menu.
    if (const char* value = std::getenv("LEXTRON")) old_lextron = value;
    ::unsetenv("LEXTRON");
    script_reset();
    reset_faults();
    reset_run_state();
    reset_screen();
}

void TempDirTest::TearDown() {
    reset_faults();
    reset_run_state();
    // Left before the fixture's members are destroyed, since scratch then removes the directory.
    std::filesystem::current_path(old_cwd);
    if (old_lextron)
        ::setenv("LEXTRON", old_lextron->c_str(), 1);
    else
        ::unsetenv("LEXTRON");
}

void TempDirTest::write_file(const std::string& name, const std::string& bytes) { scratch.write(name, bytes); }

std::string TempDirTest::read_file(const std::string& name) const { return scratch.read(name); }

bool TempDirTest::exists(const std::string& name) const { return scratch.exists(name); }

void expect_screen(const std::vector<ScreenText>& expected) {
    std::array<Cell, screen_cells> want;
    want.fill(Cell{' ', 7});
    for (const auto& item : expected) {
        // Text too long for its row runs on into the next. Characters off the screen are skipped
        // but still counted: "ab" at row 0, column -1 puts only 'b', in cell 0. Where items
        // overlap, the later one wins.
        int index = item.row * screen_cols + item.col;
        for (char c : item.text) {
            if (index >= 0 && index < screen_cells)
                want[index] = Cell{static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(item.attr)};
            ++index;
        }
    }
    // Stops after ten mismatches, as each failure prints the whole screen.
    int mismatches = 0;
    for (int i = 0; i < screen_cells && mismatches < 10; ++i) {
        const Cell& got = screen.cells[i];
        if (got.ch != want[i].ch || got.attr != want[i].attr) {
            ++mismatches;
            ADD_FAILURE() << "cell row " << i / screen_cols << " column " << i % screen_cols << ": got '"
                          << static_cast<char>(got.ch) << "' (" << int(got.ch) << ") attr " << int(got.attr)
                          << ", want '" << static_cast<char>(want[i].ch) << "' (" << int(want[i].ch) << ") attr "
                          << int(want[i].attr) << "\nscreen:\n"
                          << screen_text();
        }
    }
}

std::string cells_text(int row, int col, std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        int index = row * screen_cols + col + static_cast<int>(i);
        // Text reaching past the last cell comes back shorter than length.
        if (index >= screen_cells) break;
        text += static_cast<char>(screen.cells[index].ch);
    }
    return text;
}

FileSizeLimit::FileSizeLimit(unsigned long bytes) {
    // By default this signal ends the process; ignored, it lets the write return an error instead.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    old_soft = limit.rlim_cur;
    // Only the soft limit changes, so an unprivileged process can raise it again.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // The limit goes back before the signal's default action does, so no write meets the small
    // limit with the signal deadly.
    limit.rlim_cur = old_soft;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, SIG_DFL);
}
