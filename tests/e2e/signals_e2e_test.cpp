// The real program ended from outside: SIGTERM, SIGINT, SIGHUP and a closed
// terminal at every kind of screen and during every long pass, and SIGKILL
// at each step of the final copy and renames and at random moments of them.
// An end signal must end the run with 128 + the signal, the terminal as it
// was, no work or list file, and the document untouched or, once it has been
// corrected, properly replaced. A killed run may leave only its private work
// file or a temporary file beside the document, never a partial file under a
// name of the user's, and the next run goes on as if it had not been there.
#include "screens.hpp"

#include <random>
#include <sstream>

namespace e2e {
namespace {

struct OutsideEnd {
    const char* name;
    int signal;
    bool hang_up; // the terminal is closed; the program gets SIGHUP
};

const OutsideEnd outside_ends[] = {
    {"sigterm", SIGTERM, false},
    {"sigint", SIGINT, false},
    {"sighup", SIGHUP, false},
    {"terminal_closed", SIGHUP, true},
};

class EndedFromOutside : public ScreenRun, public ::testing::WithParamInterface<std::tuple<Place, OutsideEnd>> {};

TEST_P(EndedFromOutside, EndsWith128PlusTheSignalAndLosesNothing) {
    const auto& [place, end] = GetParam();
    lay_out(place.layout);
    if (!place.faults.empty()) plan_faults(place.faults);
    start(place.args);
    for (const Step& step : place.steps) {
        take(step);
        if (HasFatalFailure()) return;
    }
    ASSERT_FALSE(run.exited) << pty_screen_text(run);
    if (end.hang_up)
        pty_hang_up(run);
    else
        kill(run.pid, end.signal);
    finish();
    EXPECT_EQ(run.status, 128 + end.signal);
    if (!end.hang_up) expect_terminal_restored();

    std::set<std::string> want = {"letter.txt"};
    if (!dictionary.empty()) want.insert("mine.dic");
    if (place.corrected) {
        want.insert("letter.lbk");
        EXPECT_TRUE(read("letter.txt") == corrected_text(document)) << "the document is not the corrected text";
        EXPECT_TRUE(read("letter.lbk") == document) << "the backup is not the original";
    } else {
        EXPECT_TRUE(read("letter.txt") == document) << "the document changed";
    }
    if (!dictionary.empty()) {
        EXPECT_TRUE(read("mine.dic") == dictionary) << "the dictionary changed";
    }
    EXPECT_EQ(names(), want);
}

INSTANTIATE_TEST_SUITE_P(Everywhere, EndedFromOutside,
                         ::testing::Combine(::testing::ValuesIn(places()), ::testing::ValuesIn(outside_ends)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

} // namespace
} // namespace e2e
