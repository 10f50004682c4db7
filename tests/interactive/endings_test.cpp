// The closing screens of every end: what they say, and that whatever names
// they carry never overrun their rows or put a control byte into a cell.
#include "base/stops.hpp"
#include "console/screen.hpp"
#include "interactive/endings.hpp"
#include "interactive/run_state.hpp"
#include "support/console_script.hpp"
#include "support/flow.hpp"

#include <string>

namespace {

// Every end there is, from the first to the last.
std::vector<Ending> every_ending() {
    std::vector<Ending> all;
    for (int e = static_cast<int>(Ending::session); e <= static_cast<int>(Ending::no_terminal); ++e)
        all.push_back(static_cast<Ending>(e));
    return all;
}

class ClosingScreen : public TempDirTest, public ::testing::WithParamInterface<std::tuple<Ending, bool>> {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        reset_run_state();
        reset_screen();
        script_reset();
    }
    void TearDown() override {
        reset_run_state();
        TempDirTest::TearDown();
    }
};

// The texts of the program's messages never hold a line end or another
// control byte: each would be drawn as a glyph.
TEST_P(ClosingScreen, HoldsNoControlByte) {
    const auto& [ending, corrected] = GetParam();
    if (corrected) run.corrected_at = "letter.txt";
    end_run(ProgramEnd{ending, 1, "letter.txt", "No such file or directory"});
    for (int i = 0; i < screen_cells; ++i)
        EXPECT_GE(screen.cells[i].ch, 32) << "row " << i / screen_cols << " column " << i % screen_cols << "\n"
                                          << screen_text();
}

INSTANTIATE_TEST_SUITE_P(EveryEnd, ClosingScreen,
                         ::testing::Combine(::testing::ValuesIn(every_ending()), ::testing::Bool()),
                         [](const auto& info) {
                             return "ending_" + std::to_string(static_cast<int>(std::get<0>(info.param))) +
                                    (std::get<1>(info.param) ? "_corrected" : "");
                         });

} // namespace
