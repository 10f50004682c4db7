// Whole runs of the program in-process, on the scripted console, inside a
// private temporary directory.
#pragma once

#include "support/scratch_directory.hpp"

#include "base/stops.hpp"
#include "console/screen.hpp"
#include "interactive/endings.hpp"
#include "interactive/run_state.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Runs the program with these arguments (the program name is added) and
// returns its exit status; a run that returns without shutting the backend
// down is a test failure. The run state and screen are reset first, the
// script is not: keys must be scripted before the call.
int run_flow(const std::vector<std::string>& args);

// A fresh directory that is the current directory for the test's duration,
// with LEXTRON unset (a test that sets it is undone at its end).
// Closes every stream and forgets the run, releasing the tree and the lists.
void reset_run_state();
// Resets the model to a blank screen, cursor at (0, 0), roles for mode 3.
void reset_screen();

class TempDirTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    ScratchDirectory scratch{"test"};
    const std::filesystem::path& dir = scratch.path;

    void write_file(const std::string& name, const std::string& bytes);
    std::string read_file(const std::string& name) const;
    bool exists(const std::string& name) const;

  private:
    std::filesystem::path old_cwd;
    std::optional<std::string> old_lextron;
};

// One expected run of text on the screen: row, column, attribute, text.
struct ScreenText {
    int row;
    int col;
    int attr;
    std::string text;
};

// Checks every cell of the screen: the given texts where they stand, blanks
// with attribute 7 everywhere else (as clear_screen leaves them).
void expect_screen(const std::vector<ScreenText>& expected);

// The characters of one row from a column, as many as the text has.
std::string cells_text(int row, int col, std::size_t length);

// While it lives, no file can grow past the given size: a write beyond it
// fails (SIGXFSZ is ignored), as on a full disk.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(unsigned long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    unsigned long old_soft;
};

// Runs one part of the program as run_program would: the exit status of the
// end that stopped it, with that end's closing screen drawn and its files
// tidied as then, or -1 when it returned.
template <typename Part> int status_of(Part part) {
    try {
        part();
    } catch (const ProgramEnd& end) {
        return end_run(end);
    }
    return -1;
}
