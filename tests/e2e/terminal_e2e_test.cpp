// The real program's terminal misbehaving: made smaller than 80 x 25 and
// back on every kind of screen, keys typed while it is too small, and bursts
// of hundreds of keys mixed with escape sequences that are no keys. Nothing
// may hang, no key that matters may be lost, and at the end the terminal's
// settings are exactly what they were (stty -a before and after).
#include "screens.hpp"

namespace e2e {
namespace {

class Resized : public ScreenRun, public ::testing::WithParamInterface<Place> {
  protected:
    const std::string request = "Please enlarge the terminal to 80 x 25: until then keys are ignored.";

    // Waits until the screen shows exactly the text; false at the timeout.
    bool wait_for_screen(const std::string& text, int timeout_ms = 5000) {
        for (int waited = 0; waited < timeout_ms; waited += 20) {
            if (pty_screen_text(run) == text) return true;
            pty_pump(run, 20);
        }
        return false;
    }
};

TEST_P(Resized, RedrawsTheScreenAndIgnoresTheKeysTypedMeanwhile) {
    const Place& place = GetParam();
    lay_out(place.layout);
    start(place.args);
    for (const Step& step : place.steps) {
        take(step);
        if (HasFatalFailure()) return;
    }
    pty_pump(run, 300); // the tone before the wait, and the last of the drawing
    std::string before = pty_screen_text(run);

    pty_resize(run, 20, 70);
    wait_for(request);
    pty_resize(run, 25, 80);
    EXPECT_TRUE(wait_for_screen(before)) << "not redrawn as it was:\n" << pty_screen_text(run) << "\nbut\n" << before;

    // One row short: a key typed then is never acted on, unseen.
    pty_resize(run, 24, 80);
    wait_for(request);
    send(place.next.send);
    pty_pump(run, 300);
    EXPECT_NE(pty_screen_text(run).find(request), std::string::npos) << pty_screen_text(run);
    EXPECT_FALSE(run.exited);
    pty_resize(run, 25, 80);
    EXPECT_TRUE(wait_for_screen(before)) << "the key typed while too small was acted on:\n"
                                         << pty_screen_text(run) << "\nnot\n"
                                         << before;
    pty_pump(run, 300);
    EXPECT_EQ(pty_screen_text(run), before);
    take(place.next); // typed again where it can be seen, it acts
    if (!run.exited) kill(run.pid, SIGTERM);
    finish();
    pty_resize(run, 25, 80); // the size the test gave it, not the program
    expect_terminal_restored();
}

std::vector<Place> screens() {
    std::vector<Place> list;
    for (const Place& p : places())
        if (!p.next.wait.empty()) list.push_back(p);
    return list;
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, Resized, ::testing::ValuesIn(screens()),
                         [](const auto& info) { return std::string(info.param.name); });

// Escape sequences that are no keys of the program, invalid UTF-8 and NUL:
// each is dropped whole. The long one is a report of many parameters.
std::string garbage(std::size_t n) {
    std::string many = "\x1b[";
    for (int i = 0; i < 40; ++i) many += "1;";
    many += "5~";
    const std::string units[] = {"\x1b[99;99~", "\x1b[<0;12;7M", "\x1b[?1;2c",         "\x1bOM",
                                 "\x1b[[Z",     "\x1b[1;5A",     "\x1b[23~",           "\x80",
                                 "\xff",        "\xe2\x82\xac",  std::string(1, '\0'), many};
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += units[i % std::size(units)];
    return text;
}

class KeyBurst : public ProgramRun {};

TEST_F(KeyBurst, GarbageAroundTheAnswersLosesNoneOfThem) {
    std::vector<std::string> words = unknown_words(8);
    std::string document = text_of(words) + "\n";
    write("letter.txt", document);
    start({"letter.txt"});
    wait_for("Which action would you prefer?");
    // Every answer typed ahead at once, each amid dropped sequences: each
    // word accepted for this occurrence only.
    std::string burst = garbage(20) + "e";
    for (std::size_t i = 0; i < words.size(); ++i) burst += garbage(25) + "a" + garbage(25) + "w";
    ASSERT_TRUE(pty_send_all(run, burst)) << pty_screen_text(run);
    finish(30000);
    EXPECT_EQ(run.status, 0) << pty_screen_text(run);
    EXPECT_EQ(pty_last_line(run), "Thanks for using LEXTRON!");
    EXPECT_TRUE(read("letter.txt") == document);
    EXPECT_TRUE(read("letter.lbk") == document);
    expect_terminal_restored();
}

TEST_F(KeyBurst, HundredsOfKeysInTheEditFieldAllCount) {
    std::string document = letter_text();
    write("letter.txt", document);
    start({"letter.txt"});
    wait_for("Which action would you prefer?");
    send("e");
    wait_for("Word in question  \u00bb  Teh");
    // R for this occurrence; the field filled and emptied, then "The".
    std::string burst = "rw" + std::string(300, 'x') + garbage(30) + std::string(300, '\x7f') + "The\r" + "aw";
    ASSERT_TRUE(pty_send_all(run, burst)) << pty_screen_text(run);
    finish(30000);
    EXPECT_EQ(run.status, 0) << pty_screen_text(run);
    std::string want = document;
    want.replace(0, 3, "The");
    EXPECT_EQ(read("letter.txt"), want);
    expect_terminal_restored();
}

} // namespace
} // namespace e2e
