// Microbenchmarks of the passes that a check spends its time in. The text is
// the benchmark corpus when LEXTRON_BENCH_TEXT names it, else a built-in
// stand-in; master.dic is the project's own.
#include "base/arena.hpp"
#include "base/stops.hpp"
#include "correct/correction_pass.hpp"
#include "correct/guesser.hpp"
#include "dict/checking_pass.hpp"
#include "dict/master_dictionary.hpp"
#include "files/byte_file.hpp"
#include "scan/document_pass.hpp"
#include "scan/word_scanner.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>

namespace {

// The process id in the name keeps two runs at the same time out of each other's files. The
// directory is made only when a benchmark first needs it, and main removes it at the end.
const std::filesystem::path work_dir =
    std::filesystem::temp_directory_path() / ("lextron-bench-" + std::to_string(::getpid()));

// The seed is fixed, and mt19937 gives the same numbers everywhere for a seed, so every run
// measures the same text. The remainder is taken directly, as the standard's distributions may
// differ from one library to another.
std::string stand_in_text() {
    static const char* const words[] = {"the", "cat",  "sat",     "on",   "a",    "mat",   "and",      "then",   "teh",
                                        "dog", "came", "running", "over", "hill", "while", "children", "laughed"};
    std::mt19937 random(7);
    std::string text;
    // The size is tested before a word is added, so the text ends a few bytes past 4,000,000.
    while (text.size() < 4'000'000) {
        text += words[random() % std::size(words)];
        // About one word in nine ends its line, so lines hold some nine words on average.
        text += random() % 9 == 0 ? ".\n" : " ";
    }
    return text;
}

// The text that the benchmarks read, written once to a file.
const std::string& text_path() {
    static const std::string path = [] {
        if (const char* given = std::getenv("LEXTRON_BENCH_TEXT")) return std::string(given);
        std::filesystem::create_directories(work_dir);
        std::string p = (work_dir / "text.txt").string();
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before its path is given out.
        std::ofstream(p, std::ios::binary) << stand_in_text();
        return p;
    }();
    return path;
}

std::uint64_t bytes_of(const std::string& path) { return std::filesystem::file_size(path); }

// Aborts rather than let a benchmark report a time for a text it could not open.
void open_text(InFile& in) {
    if (!in_open(in, text_path(), 65536, ctrl_z)) std::abort();
}

// Read once and kept, so that MasterDecoding doesn't read the file again at each pass.
const std::string& master_bytes() {
    static const std::string bytes = [] {
        std::ifstream in(std::string(LEXTRON_BENCH_DATA_DIR) + "/master.dic", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

// master.dic's words as a run holds them, decoded once for the benchmarks
// that use them.
const Dictionaries& dictionaries() {
    static const Dictionaries d = [] {
        Dictionaries made;
        made.master.words = decode_master(master_bytes()).words;
        return made;
    }();
    return d;
}

void WordScanner(benchmark::State& state) {
    // Room for the longest word and one byte more.
    static char buffer[max_word_length + 1];
    for (auto _ : state) {
        InFile in;
        open_text(in);
        std::size_t words = 0;
        // Made anew for each pass, and shared by all the calls of read_word within it.
        ScanState reading{SkipRules::plain};
        while (read_word(in, reading, buffer) == WordScan::word) ++words;
        benchmark::DoNotOptimize(words);
        in_close(in);
    }
    // Passes times file size, from which the library works out bytes per second: 10 passes over 4
    // MB count as 40 MB.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes_of(text_path())));
}
BENCHMARK(WordScanner)->Unit(benchmark::kMillisecond);

void DistinctWords(benchmark::State& state) {
    for (auto _ : state) {
        InFile in;
        open_text(in);
        DocumentWords words;
        read_document(in, words, SkipRules::plain);
        benchmark::DoNotOptimize(words.unique_words);
        in_close(in);
        // Each pass builds its words in the arena, so it is emptied here, after their last use;
        // otherwise every pass would add to what the earlier ones left.
        arena_release();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes_of(text_path())));
}
BENCHMARK(DistinctWords)->Unit(benchmark::kMillisecond);

void MasterDecoding(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(word_count(decode_master(master_bytes()).words));
}
BENCHMARK(MasterDecoding)->Unit(benchmark::kMillisecond);

void MasterIndexing(benchmark::State& state) {
    for (auto _ : state) {
        // The shared words are const, so each pass indexes a copy of its own. The time measured
        // includes that copy.
        WordSet words = dictionaries().master.words;
        index_words(words);
        benchmark::DoNotOptimize(words.slots.data());
    }
}
BENCHMARK(MasterIndexing)->Unit(benchmark::kMillisecond);

void MasterLookup(benchmark::State& state) {
    static const char* const probes[] = {"abduct", "cattle", "mississippi", "zygote", "teh", "qqq", "running"};
    std::size_t i = 0;
    // The probes are asked in turn, the eighth lookup being the first word again, so the time is a
    // mean over all seven.
    for (auto _ : state)
        benchmark::DoNotOptimize(lookup_master_word(dictionaries().master.words, probes[i++ % std::size(probes)]));
}
BENCHMARK(MasterLookup);

// Every candidate of a ten-letter word that has none in master.dic: the
// longest a guess can take without a question.
void GuessRun(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(guess_replacement("qzxjvkwpqy", dictionaries().master.words));
}
BENCHMARK(GuessRun)->Unit(benchmark::kMillisecond);

// The correction pass's copy of a whole document whose every unrecognized
// word is accepted for the file: no question, only the copy and the
// replacement.
void CorrectionCopy(benchmark::State& state) {
    std::filesystem::create_directories(work_dir);
    const std::string document = (work_dir / "copy.txt").string();
    for (auto _ : state) {
        // Copying, opening, reading and checking the document are left out of the time: only
        // correction_pass runs with the clock on.
        state.PauseTiming();
        // Every pass starts from a fresh copy under the same name, as the one before may have
        // replaced the document.
        std::filesystem::copy_file(text_path(), document, std::filesystem::copy_options::overwrite_existing);
        DocumentFiles files;
        files.input_path = document;
        files.work_path = (work_dir / "copy.$lx").string();
        if (!in_open(files.doc_stream, document, 65536, ctrl_z)) std::abort();
        identity_of(files.doc_stream.fd, files.doc_identity);
        DocumentWords words;
        read_document(files.doc_stream, words, SkipRules::plain);
        UnrecList list = check_words(words.ascending, dictionaries());
        // Marks each entry before the pass starts, so that no word leads to a question.
        for (UnrecEntry* entry = list.head; entry; entry = entry->next) entry->accept_all = 1;
        if (create_work_file(files.work_stream, files.work_path) != WorkFileCreation::created) std::abort();
        state.ResumeTiming();
        correction_pass(files, list, dictionaries().master, SkipRules::plain);
        state.PauseTiming();
        // Only now, since the entries that correction_pass walks through live in the arena.
        arena_release();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes_of(text_path())));
}
// A fixed count, as the library would otherwise choose one from the timed part alone, and the
// untimed preparation comes with every pass.
BENCHMARK(CorrectionCopy)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    try {
        // A stop inside the program's own code arrives here as a ProgramEnd, and is reported as a
        // failed run with its status.
        benchmark::RunSpecifiedBenchmarks();
    } catch (const ProgramEnd& end) {
        std::fprintf(stderr, "a benchmark ended the run (status %d)\n", end.status);
        return 1;
    }
    benchmark::Shutdown();
    std::error_code ignored;
    // With an error code given, a failure to remove does not throw, and a directory that was never
    // made is no error.
    std::filesystem::remove_all(work_dir, ignored);
    return 0;
}
