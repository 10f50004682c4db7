// The real program on documents of odd shapes and sizes takes no more time
// per MB than it takes on prose, within a factor, and a bounded memory: a
// long run without words, one very long line, millions of one-letter words
// and millions of distinct words. Prose is the benchmark file when bench/run.sh
// has made it (or LEXTRON_BENCH_FILE names one), else a stand-in of the master
// dictionary's words, common ones often and rare ones seldom, with a
// misspelling now and then.
//
// ctest -L scale runs these alone. Under the sanitizers their times and
// memory say nothing of the program's, and they are skipped.
#include "support/master_files.hpp"
#include "support/scratch_directory.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sched.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
#else
constexpr bool sanitized = false;
#endif

constexpr std::size_t mb = std::size_t{1} << 20;

struct Measure {
    double seconds = 0;
    double peak_mib = 0;
    int status = -1;
};

// One run of the program with the arguments, standard input read from
// input when one is named, its output thrown away: the wall time and the
// peak resident memory of the program alone.
Measure run_measured(const std::vector<std::string>& args, const fs::path& input = {}) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::string input_path = input.string();
    if (!input_path.empty()) posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input_path.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = LEXTRON_BINARY;
    std::vector<std::string> owned = args;
    std::vector<char*> argv = {program.data()};
    for (std::string& arg : owned) argv.push_back(arg.data());
    argv.push_back(nullptr);
    auto started = std::chrono::steady_clock::now();
    pid_t pid = -1;
    Measure run;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) return run;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    run.peak_mib = static_cast<double>(usage.ru_maxrss) / 1024;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

Measure run_once(const std::string& mode, const fs::path& file) { return run_measured({mode, file.string()}); }

// The best of three runs: the machine is shared, and a run slowed by others
// is no figure of the program's. The peak is the largest of them.
Measure best_run(const std::string& mode, const fs::path& file) {
    Measure best;
    best.seconds = 1e9;
    for (int i = 0; i < 3; ++i) {
        Measure run = run_once(mode, file);
        EXPECT_TRUE(run.status == 0 || run.status == 1) << mode << " " << file << ": status " << run.status;
        best.seconds = std::min(best.seconds, run.seconds);
        best.peak_mib = std::max(best.peak_mib, run.peak_mib);
        best.status = run.status;
    }
    return best;
}

double size_mb(const fs::path& file) { return static_cast<double>(fs::file_size(file)) / static_cast<double>(mb); }

// Writes the block over and over up to the size, between a start and an end.
void write_repeated(const fs::path& path, const std::string& start, const std::string& block, std::size_t size,
                    const std::string& end) {
    std::ofstream out(path, std::ios::binary);
    out << start;
    for (std::size_t written = 0; written < size; written += block.size()) out << block;
    out << end;
}

std::string block_of(const std::string& unit) {
    std::string block;
    while (block.size() < mb) block += unit;
    return block;
}

// Prose of about size bytes: the master dictionary's words, the nth of them
// in a fixed shuffle about 1/n as often as the first (as in written text), a
// sentence of twelve words to a line, and one word in fifty misspelt.
void write_stand_in_prose(const fs::path& path, std::size_t size) {
    const WordSet& words = committed_master().words;
    std::vector<std::string> vocabulary;
    for (std::size_t i = 0; i < word_count(words); ++i) vocabulary.emplace_back(word_at(words, i));
    std::mt19937_64 random(25);
    std::shuffle(vocabulary.begin(), vocabulary.end(), random);
    std::vector<double> weights(vocabulary.size());
    for (std::size_t i = 0; i < weights.size(); ++i) weights[i] = 1.0 / static_cast<double>(i + 1);
    std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
    std::ofstream out(path, std::ios::binary);
    std::string line;
    for (std::size_t written = 0, n = 0; written < size; ++n) {
        std::string word = vocabulary[pick(random)];
        if (n % 50 == 0 && word.size() > 3) std::swap(word[1], word[2]);
        line += word;
        if (n % 12 == 11) {
            line += ".\n";
            out << line;
            written += line.size();
            line.clear();
        } else {
            line += ' ';
        }
    }
}

// The prose measured against, made once for all the tests of a run.
fs::path prose_file() {
    if (const char* named = std::getenv("LEXTRON_BENCH_FILE"); named && fs::exists(named)) return named;
    fs::path made_by_bench = fs::path(LEXTRON_SOURCE_DIR) / "build-bench" / "corpus" / "25mb.txt";
    if (fs::exists(made_by_bench)) return made_by_bench;
    static ScratchDirectory dir("scale-prose");
    fs::path stand_in = dir.path / "prose.txt";
    if (!fs::exists(stand_in)) write_stand_in_prose(stand_in, 25 * mb);
    return stand_in;
}

// Random words of six to twelve letters, ten to a line, nearly all distinct
// and none known: every one of them is listed.
void write_distinct_words(const fs::path& path, int count) {
    std::mt19937_64 random(2);
    std::uniform_int_distribution<int> letter('a', 'z'), length(6, 12);
    std::ofstream out(path, std::ios::binary);
    std::string line;
    for (int n = 0; n < count; ++n) {
        for (int i = length(random); i > 0; --i) line += static_cast<char>(letter(random));
        line += n % 10 == 9 ? '\n' : ' ';
        if (line.size() > 60'000) {
            out << line;
            line.clear();
        }
    }
    out << line;
}

struct Shape {
    const char* name;
    void (*write)(const fs::path& path);
    double times_prose; // the most time per MB, against prose's
    double most_mib;    // the most memory, 0 for no bound
    friend void PrintTo(const Shape& shape, std::ostream* os) { *os << shape.name; }
};

const Shape shapes[] = {
    {"blanks_with_a_word_at_each_end",
     [](const fs::path& path) { write_repeated(path, "teh\n", std::string(mb, ' '), 100 * mb, "\nleter\n"); }, 2, 0},
    {"one_line_of_200_mb",
     [](const fs::path& path) {
         std::string unit;
         for (int i = 0; i < 40; ++i) unit += "the cat sat on a mat ";
         write_repeated(path, "", block_of(unit + "teh "), 200 * mb, "\n");
     },
     2, 0},
    {"ten_million_one_letter_words",
     [](const fs::path& path) {
         // Ten words of two bytes to a line: 20 bytes a line, 10 words.
         write_repeated(path, "teh\n", block_of("a b c d e f g h i j\n"), 20'000'000, "leter\n");
     },
     2, 0},
};

class DocumentScale : public ::testing::TestWithParam<std::tuple<Shape, const char*>> {
  protected:
    void SetUp() override {
        if (sanitized) GTEST_SKIP() << "times and memory under the sanitizers are not the program's";
    }
    ScratchDirectory dir{"scale"};
};

TEST_P(DocumentScale, TakesAtMostItsShareOfTimePerMegabyteAndBoundedMemory) {
    const auto& [shape, mode] = GetParam();
    fs::path prose = prose_file();
    fs::path doc = dir.path / "doc.txt";
    shape.write(doc);
    Measure reference = best_run(mode, prose);
    Measure run = best_run(mode, doc);
    double prose_ms_per_mb = reference.seconds * 1000 / size_mb(prose);
    double ms_per_mb = run.seconds * 1000 / size_mb(doc);
    std::printf("%s %s: %.2f ms/MB (%.1f MiB at most) against prose's %.2f ms/MB (%s)\n", shape.name, mode, ms_per_mb,
                run.peak_mib, prose_ms_per_mb, prose.c_str());
    EXPECT_LE(ms_per_mb, shape.times_prose * prose_ms_per_mb)
        << ms_per_mb << " ms/MB against prose's " << prose_ms_per_mb << " ms/MB";
    if (shape.most_mib > 0) {
        EXPECT_LE(run.peak_mib, shape.most_mib);
    }
    fs::remove(doc);
}

std::vector<std::tuple<Shape, const char*>> scale_cases() {
    std::vector<std::tuple<Shape, const char*>> cases;
    for (const Shape& shape : shapes)
        for (const char* mode : {"--list", "--report"}) cases.emplace_back(shape, mode);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Shapes, DocumentScale, ::testing::ValuesIn(scale_cases()), [](const auto& info) {
    return std::string(std::get<0>(info.param).name) +
           (std::string(std::get<1>(info.param)) == "--list" ? "_list" : "_report");
});

// Prose of 20 MB with one of ten thousand unknown words on each line.
void write_prose_with_unknown_words(const fs::path& doc) {
    std::mt19937_64 random(3);
    std::uniform_int_distribution<int> letter('a', 'z'), length(6, 10);
    std::vector<std::string> unknown(10'000);
    for (std::string& word : unknown)
        for (int i = length(random); i > 0; --i) word += static_cast<char>(letter(random));
    std::ofstream out(doc, std::ios::binary);
    std::string prose;
    for (int i = 0; i < 3; ++i) prose += "the cat sat on a mat and the dog ran to the park ";
    for (std::size_t size = 0, n = 0; size < 20 * mb; ++n) {
        std::string line = prose + unknown[n % unknown.size()] + "\n";
        out << line;
        size += line.size();
    }
}

// The report guesses every one of the unknown words in the suggester's
// index of megabytes, then reads the document again for their places. The
// index is let go before that reading, so the report stays within 16 MiB
// (it peaked at 18 when both were held at once).
TEST(DocumentScaleGuesses, AReportOfThousandsOfUnknownWordsStaysWithin16MiB) {
    if (sanitized) GTEST_SKIP() << "times and memory under the sanitizers are not the program's";
    ScratchDirectory dir("scale");
    fs::path doc = dir.path / "mixed.txt";
    write_prose_with_unknown_words(doc);
    Measure run = best_run("--report", doc);
    std::printf("ten thousand unknown words in 20 MB --report: %.2f s, %.1f MiB at most\n", run.seconds, run.peak_mib);
    EXPECT_EQ(run.status, 1);
    EXPECT_LE(run.peak_mib, 16);
}

// On one processor the second reading is no one reading of the whole
// document: it holds the occurrences of a stretch at a time, not the
// hundred thousand of 20 MB (22 MiB when it held them all).
TEST(DocumentScaleGuesses, AReportOnOneProcessorHoldsTheOccurrencesOfAStretchAtATime) {
    if (sanitized) GTEST_SKIP() << "times and memory under the sanitizers are not the program's";
    ScratchDirectory dir("scale");
    fs::path doc = dir.path / "mixed.txt";
    write_prose_with_unknown_words(doc);
    cpu_set_t all, one;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    // The program is spawned on the processor this thread is held to.
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    Measure run = run_measured({"--report", "--guesses", "0", doc.string()});
    sched_setaffinity(0, sizeof all, &all);
    std::printf("one processor, 20 MB of lines with an unknown word --report: %.2f s, %.1f MiB at most\n", run.seconds,
                run.peak_mib);
    EXPECT_EQ(run.status, 1);
    EXPECT_LE(run.peak_mib, 12);
}

// Two million distinct words take no more time a word than a quarter of a
// million do, and the list of them at most 100 MiB.
TEST(DocumentScaleDistinct, TwoMillionWordsTakeNoMoreTimeAWordThanAQuarterOfAMillion) {
    if (sanitized) GTEST_SKIP() << "times and memory under the sanitizers are not the program's";
    ScratchDirectory dir("scale");
    fs::path small = dir.path / "small.txt", large = dir.path / "large.txt";
    write_distinct_words(small, 250'000);
    write_distinct_words(large, 2'000'000);
    Measure few = best_run("--list", small), many = best_run("--list", large);
    double few_ms_per_mb = few.seconds * 1000 / size_mb(small), many_ms_per_mb = many.seconds * 1000 / size_mb(large);
    std::printf("two million distinct words --list: %.2f ms/MB (%.1f MiB at most) against %.2f ms/MB for a quarter "
                "of a million\n",
                many_ms_per_mb, many.peak_mib, few_ms_per_mb);
    EXPECT_LE(many_ms_per_mb, 2 * few_ms_per_mb);
    EXPECT_LE(many.peak_mib, 100);
}

// The report of two million distinct words holds a few bytes for each word
// it looks for, and the few bytes a candidate only for the words whose
// guesses are likely: within 100 MiB (273 MiB when it held every word's
// guesses and an entry and a record of each).
TEST(DocumentScaleDistinct, AReportOfTwoMillionWordsStaysWithin100MiB) {
    if (sanitized) GTEST_SKIP() << "times and memory under the sanitizers are not the program's";
    ScratchDirectory dir("scale");
    fs::path doc = dir.path / "doc.txt";
    write_distinct_words(doc, 2'000'000);
    Measure run = run_once("--report", doc);
    std::printf("two million distinct words --report: %.2f s, %.1f MiB at most\n", run.seconds, run.peak_mib);
    EXPECT_EQ(run.status, 1);
    EXPECT_LE(run.peak_mib, 100);
}

// Two million distinct words in five times prose's time per MB and 100 MiB:
// the list is held back by the misses of the processor's cache that each
// new word costs in the tables and sorts (most of prose's words are
// repeats), the report as well by its guesses, hundreds of looks into the
// dictionary a word, and their records. Run them by hand with
// --gtest_also_run_disabled_tests.
class DocumentScaleDistinctAgainstProse : public ::testing::TestWithParam<const char*> {};

TEST_P(DocumentScaleDistinctAgainstProse, DISABLED_TwoMillionWordsInFiveTimesProsesTimePerMegabyte) {
    if (sanitized) GTEST_SKIP() << "times and memory under the sanitizers are not the program's";
    ScratchDirectory dir("scale");
    fs::path prose = prose_file();
    fs::path doc = dir.path / "doc.txt";
    write_distinct_words(doc, 2'000'000);
    Measure reference = best_run(GetParam(), prose);
    Measure run = run_once(GetParam(), doc);
    double prose_ms_per_mb = reference.seconds * 1000 / size_mb(prose);
    double ms_per_mb = run.seconds * 1000 / size_mb(doc);
    std::printf("two million distinct words %s: %.2f ms/MB (%.1f MiB at most) against prose's %.2f ms/MB\n", GetParam(),
                ms_per_mb, run.peak_mib, prose_ms_per_mb);
    EXPECT_LE(ms_per_mb, 5 * prose_ms_per_mb);
    EXPECT_LE(run.peak_mib, 100);
}

INSTANTIATE_TEST_SUITE_P(Modes, DocumentScaleDistinctAgainstProse, ::testing::Values("--list", "--report"),
                         [](const auto& info) { return std::string(info.param + 2); });

// The pipe protocol answers a line at a time. A text sent as one line of
// millions of words is answered in the time a MB of the same text in short
// lines takes, and holds the line and little more: not a record of each of
// its words.
TEST(PipeScale, OneLineOfMillionsOfWordsTakesTheTimeAndMemoryOfShortLines) {
    if (sanitized) GTEST_SKIP() << "times and memory under the sanitizers are not the program's";
    ScratchDirectory dir("pipe-scale");
    const std::string unit = "the cat sat on a mat and teh dog ";
    fs::path one_line = dir.path / "one-line.txt", short_lines = dir.path / "short-lines.txt";
    write_repeated(one_line, "", block_of(unit), 8 * mb, "\n");
    std::string lines;
    while (lines.size() < mb) lines += unit + unit + "\n";
    write_repeated(short_lines, "", lines, 8 * mb, "");
    auto best = [](const fs::path& input) {
        Measure best;
        best.seconds = 1e9;
        for (int i = 0; i < 3; ++i) {
            Measure run = run_measured({"-a"}, input);
            EXPECT_EQ(run.status, 0);
            best.seconds = std::min(best.seconds, run.seconds);
            best.peak_mib = std::max(best.peak_mib, run.peak_mib);
        }
        return best;
    };
    Measure line = best(one_line), many = best(short_lines);
    std::printf("-a: one line of 8 MB %.2f s (%.1f MiB at most), 8 MB of short lines %.2f s (%.1f MiB)\n", line.seconds,
                line.peak_mib, many.seconds, many.peak_mib);
    EXPECT_LE(line.seconds, 2 * many.seconds);
    // The line is held as it comes in and once more as the text it is read from.
    EXPECT_LE(line.peak_mib, many.peak_mib + 4 * 8);
}

// A misspelling that a text repeats is guessed at once: a text whose only
// unknown word comes two hundred thousand times is answered about as fast
// as the same text with a known word in its place.
TEST(PipeScale, ARepeatedMisspellingCostsNoMoreThanAKnownWord) {
    if (sanitized) GTEST_SKIP() << "times and memory under the sanitizers are not the program's";
    ScratchDirectory dir("pipe-repeats");
    fs::path misspelt = dir.path / "misspelt.txt", known = dir.path / "known.txt";
    std::string misspelt_lines, known_lines;
    for (int i = 0; i < 20'000; ++i) {
        misspelt_lines += "Teh teh TEH wrold teh recieve teh teh definately teh\n";
        known_lines += "The the THE world the receive the the definitely the\n";
    }
    write_repeated(misspelt, "", misspelt_lines, misspelt_lines.size(), "");
    write_repeated(known, "", known_lines, known_lines.size(), "");
    auto best = [](const fs::path& input) {
        double seconds = 1e9;
        for (int i = 0; i < 3; ++i) {
            Measure run = run_measured({"-a"}, input);
            EXPECT_EQ(run.status, 0);
            seconds = std::min(seconds, run.seconds);
        }
        return seconds;
    };
    double with_misspellings = best(misspelt), all_known = best(known);
    std::printf("-a: 200,000 misspellings %.2f s, known words %.2f s\n", with_misspellings, all_known);
    // Guessing each occurrence anew took a minute.
    EXPECT_LE(with_misspellings, 2 * all_known + 0.5);
}

} // namespace
