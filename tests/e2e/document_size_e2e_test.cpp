// Time grows with the document no faster than its size, in every mode: the
// real program's time per MB on a large document stays within a few times
// its time per MB on one an eighth as large, whatever the document's shape
// (a long run without words, one very long line, many one-letter words). A
// reading that goes back over the text for each part of it takes the larger
// document's size over again for each of its parts: 8 times the size then
// takes some 35 times as long.
#include "e2e_support.hpp"
#include "pipe_run.hpp"

#include <algorithm>
#include <fstream>

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

struct Shape {
    const char* name;
    void (*write)(const fs::path& path, std::size_t size);
};

// The unit repeated up to the size, then the end; one write per megabyte.
void write_repeated(const fs::path& path, const std::string& start, const std::string& unit, std::size_t size,
                    const std::string& end) {
    std::ofstream out(path, std::ios::binary);
    out << start;
    std::string block;
    while (block.size() < (std::size_t{1} << 20)) block += unit;
    for (std::size_t written = 0; written < size; written += block.size()) out << block;
    out << end;
}

const Shape shapes[] = {
    {"blanks_with_a_word_at_each_end",
     [](const fs::path& path, std::size_t size) { write_repeated(path, "teh\n", " ", size, "\nleter\n"); }},
    {"one_long_line",
     [](const fs::path& path, std::size_t size) {
         std::string unit;
         for (int i = 0; i < 40; ++i) unit += "the cat sat on a mat ";
         write_repeated(path, "", unit + "teh ", size, "\n");
     }},
    {"many_one_letter_words",
     [](const fs::path& path, std::size_t size) {
         std::string unit;
         for (int i = 0; i < 100; ++i) unit += "a b c d e f g h i j\n";
         write_repeated(path, "", unit + "zq\n", size, "");
     }},
};

// The interactive modes are timed over the work that the document's size
// weighs on, without the tones that announce each wait (a fixed quarter of a
// second each): from the start to the results menu (the reading and the
// check), and from Q at the first question to the end (the copy of the rest
// and the replacement of the document).
enum class Mode { list, report, reading_to_the_menu, correction_after_quit };

struct SizeCase {
    Shape shape;
    Mode mode;
    const char* mode_name;
    std::size_t small_mb;
    friend void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.shape.name << "_" << c.mode_name; }
};

class DocumentSize : public ProgramRun, public ::testing::WithParamInterface<SizeCase> {
  protected:
    // One whole run on the document, in seconds; a run that does not end
    // within a minute fails the test.
    double time_run(Mode mode) {
        auto started = Clock::now();
        auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - started).count(); };
        if (mode == Mode::list || mode == Mode::report) {
            PipeOptions pipe;
            pipe.cwd = dir;
            pipe.unset = {"LEXTRON"};
            PipeResult r = pipe_run({LEXTRON_BINARY, mode == Mode::list ? "--list" : "--report", "doc.txt"}, pipe);
            EXPECT_EQ(r.status, 1) << r.err;
            return seconds();
        }
        pty_reset(run);
        start({"doc.txt"});
        if (!pty_wait_for_text(run, "Which action would you prefer?", 60000)) {
            ADD_FAILURE() << "no results menu:\n" << pty_screen_text(run);
            return 1e9;
        }
        double to_the_menu = seconds();
        send("e");
        if (!pty_wait_for_text(run, "Word in question", 60000)) {
            ADD_FAILURE() << "no question:\n" << pty_screen_text(run);
            return 1e9;
        }
        pty_pump(run, 300); // the question's tone
        started = Clock::now();
        send("q");
        if (!pty_wait_exit(run, 60000)) {
            ADD_FAILURE() << "the run did not end:\n" << pty_screen_text(run);
            return 1e9;
        }
        EXPECT_EQ(run.status, 0) << pty_screen_text(run);
        return mode == Mode::reading_to_the_menu ? to_the_menu : seconds();
    }
    // The best of three runs on a fresh document of the size, per MB.
    double seconds_per_mb(std::size_t mb) {
        double best = 1e9;
        for (int i = 0; i < 3 && !HasFailure(); ++i) {
            for (const std::string& name : names()) fs::remove(dir / name);
            GetParam().shape.write(dir / "doc.txt", mb << 20);
            best = std::min(best, time_run(GetParam().mode));
        }
        return best / static_cast<double>(mb);
    }
};

TEST_P(DocumentSize, TakesNoMoreTimePerMegabyteWhenEightTimesAsLarge) {
    std::size_t small = GetParam().small_mb, large = 8 * small;
    double per_mb_small = seconds_per_mb(small);
    double per_mb_large = seconds_per_mb(large);
    std::printf("%s: %.2f ms/MB at %zu MB, %.2f ms/MB at %zu MB\n", GetParam().mode_name, per_mb_small * 1000, small,
                per_mb_large * 1000, large);
    EXPECT_LE(per_mb_large, 3 * per_mb_small) << per_mb_large * 1000 << " ms/MB at " << large << " MB against "
                                              << per_mb_small * 1000 << " ms/MB at " << small << " MB";
}

std::vector<SizeCase> size_cases() {
    std::vector<SizeCase> cases;
    for (const Shape& shape : shapes) {
        cases.push_back({shape, Mode::list, "list", 16});
        cases.push_back({shape, Mode::report, "report", 16});
        cases.push_back({shape, Mode::reading_to_the_menu, "reading_to_the_menu", 8});
        cases.push_back({shape, Mode::correction_after_quit, "correction_after_quit", 8});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Shapes, DocumentSize, ::testing::ValuesIn(size_cases()), [](const auto& info) {
    return std::string(info.param.shape.name) + "_" + info.param.mode_name;
});

} // namespace
} // namespace e2e
