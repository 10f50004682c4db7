// Files that change under a running program: a document rewritten between
// the report's two readings, and the data files the build made, truncated
// or rewritten while a run uses them. The run never reports a changed
// document clean, never dies of it, and never offers what a changed file's
// bytes happen to spell.
#include "conversation.hpp"
#include "e2e_support.hpp"
#include "pipe_run.hpp"
#include "support/scratch_directory.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Both outputs of a child read to their ends, then its status.
PipeResult finish_piped(PipedChild& child) {
    if (child.to_child >= 0) ::close(child.to_child);
    child.to_child = -1;
    PipeResult result;
    while (child.from_out >= 0 || child.from_err >= 0) {
        pollfd fds[2] = {{child.from_out, POLLIN, 0}, {child.from_err, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        if (child.from_out >= 0 && fds[0].revents) take_from(child.from_out, result.out);
        if (child.from_err >= 0 && fds[1].revents) take_from(child.from_err, result.err);
    }
    result.status = wait_for_end(child.pid);
    return result;
}

// Waits for an event of the watch; false after the timeout.
bool wait_for_event(int notes, int timeout_ms) {
    pollfd fd{notes, POLLIN, 0};
    if (::poll(&fd, 1, timeout_ms) <= 0) return false;
    char events[4096];
    return ::read(notes, events, sizeof events) > 0;
}

void overwrite(const fs::path& path, const std::string& bytes) {
    int out = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(out, 0);
    ASSERT_EQ(::pwrite(out, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    ::close(out);
}

class ChangedDocument : public ::testing::Test {
  protected:
    ScratchDirectory scratch{"changed"};
    const fs::path& dir = scratch.path;
    PipeOptions options;
    void SetUp() override {
        options.cwd = dir;
        options.unset = {"LEXTRON"};
    }
};

// The document: words that no dictionary holds, which the report guesses
// at after its first reading (some milliseconds a word), before it reads
// the document again for where they stand. It is small enough to be read
// by one reader, so that its first close ends the first reading.
const std::vector<std::string> document_words = e2e::unknown_words(50000);

struct RewriteCase {
    const char* name;
    void (*change)(const fs::path& document, const std::string& text);
    friend void PrintTo(const RewriteCase& c, std::ostream* os) { *os << c.name; }
};

class DocumentRewritten : public ChangedDocument, public ::testing::WithParamInterface<RewriteCase> {};

// Before, the second reading found none of the listed words in the new
// text and the report said "0 unrecognized words" with status 0.
TEST_P(DocumentRewritten, BetweenTheReportsReadingsIsAnErrorNamingIt) {
    std::string text = e2e::text_of(document_words);
    scratch.write("doc.txt", text);
    int notes = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(notes, 0);
    ASSERT_GE(::inotify_add_watch(notes, (dir / "doc.txt").c_str(), IN_CLOSE_NOWRITE), 0);
    PipedChild child = start_piped({LEXTRON_BINARY, "--report", "--guesses", "5", "doc.txt"}, options);
    bool closed = wait_for_event(notes, 60000);
    ::close(notes);
    GetParam().change(dir / "doc.txt", text);
    PipeResult r = finish_piped(child);
    ASSERT_TRUE(closed);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("lextron: doc.txt: changed while it was being checked, so its report is not complete"),
              std::string::npos)
        << r.err;
}

const RewriteCase rewrite_cases[] = {
    {"in_place_at_the_same_size",
     [](const fs::path& document, const std::string& text) {
         std::string known;
         while (known.size() < text.size()) known += "the cat ";
         overwrite(document, known.substr(0, text.size()));
     }},
    {"cut_short_with_a_new_text",
     [](const fs::path& document, const std::string&) {
         overwrite(document, "Teh new text has a tpyo.\n");
         ASSERT_EQ(::truncate(document.c_str(), 25), 0);
     }},
    {"truncated_to_nothing",
     [](const fs::path& document, const std::string&) { ASSERT_EQ(::truncate(document.c_str(), 0), 0); }},
    {"replaced_by_another_file",
     [](const fs::path& document, const std::string& text) {
         fs::path other = document.parent_path() / "other.txt";
         {
             std::ofstream out(other, std::ios::binary);
             out << text;
         }
         fs::rename(other, document);
     }},
};

INSTANTIATE_TEST_SUITE_P(Rewrites, DocumentRewritten, ::testing::ValuesIn(rewrite_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The same run on a document left alone reports every word.
TEST_F(ChangedDocument, ADocumentLeftAloneIsReportedWhole) {
    scratch.write("doc.txt", e2e::text_of(document_words));
    PipeResult r = pipe_run({LEXTRON_BINARY, "--report", "--guesses", "5", "doc.txt"}, options);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), static_cast<long>(document_words.size()));
    EXPECT_EQ(r.err, "50000 unrecognized words, 50000 distinct, in 1 file\n");
}

// The data files that the build makes, beside a master.dic of their own in
// the LEXTRON directory, where a run finds them first.
class ChangedDataFile : public ChangedDocument {
  protected:
    void SetUp() override {
        ChangedDocument::SetUp();
        fs::create_directory(home);
        fs::copy_file(std::string(LEXTRON_TEST_DATA_DIR) + "/master.dic", home / "master.dic");
        for (const char* made : {"suggest-index.dat", "master-words.dat"})
            fs::copy_file(std::string(LEXTRON_BUILD_DIR) + "/data/" + made, home / made);
        options.env = {"LEXTRON=" + home.string(), "HOME=" + home.string()};
        options.unset.clear();
    }
    fs::path home = dir / "home";
    fs::path index = home / "suggest-index.dat";
};

struct TruncationCase {
    const char* name;
    int after_ms; // after the run opens the index
    friend void PrintTo(const TruncationCase& c, std::ostream* os) { *os << c.name; }
};

class IndexCutShort : public ChangedDataFile, public ::testing::WithParamInterface<TruncationCase> {};

// Before, a report whose index was cut short while it guessed ended by
// SIGBUS, with status 135, no message and the report cut short.
TEST_P(IndexCutShort, WhileAReportGuessesGivesTheSameReport) {
    scratch.write("doc.txt", e2e::text_of(document_words));
    std::vector<std::string> report = {LEXTRON_BINARY, "--report", "--guesses", "3", "doc.txt"};
    PipeResult untouched = pipe_run(report, options);
    ASSERT_EQ(untouched.status, 1) << untouched.err;
    int notes = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(notes, 0);
    ASSERT_GE(::inotify_add_watch(notes, index.c_str(), IN_OPEN), 0);
    PipedChild child = start_piped(report, options);
    bool opened = wait_for_event(notes, 60000);
    ::close(notes);
    std::this_thread::sleep_for(std::chrono::milliseconds(GetParam().after_ms));
    fs::resize_file(index, 0);
    PipeResult r = finish_piped(child);
    ASSERT_TRUE(opened);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(r.out == untouched.out) << "the guesses are those of the index as it was";
    // Cut short before it was mapped, the index is passed over as any that
    // does not fit; once mapped, it is dropped with a message.
    std::string said = "lextron: " + index.string() +
                       " changed while it was in use; it is used no more, and the guesses are made without it\n";
    std::string rest = r.err.starts_with(said) ? r.err.substr(said.size()) : r.err;
    EXPECT_EQ(rest, untouched.err) << r.err;
}

const TruncationCase truncation_cases[] = {
    {"at_once", 0},
    {"after_a_millisecond", 1},
    {"after_five_milliseconds", 5},
    {"after_twenty_milliseconds", 20},
};

INSTANTIATE_TEST_SUITE_P(Times, IndexCutShort, ::testing::ValuesIn(truncation_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct SessionChangeCase {
    const char* name;
    void (*change)(const fs::path& index);
    friend void PrintTo(const SessionChangeCase& c, std::ostream* os) { *os << c.name; }
};

class IndexChangedInASession : public ChangedDataFile, public ::testing::WithParamInterface<SessionChangeCase> {};

const std::string banner = "@(#) International Ispell Version 3.1.20 (but really LEXTRON 5.01)\n";
const std::string first_lines = "Teh recieve leter\n";
const std::string later_lines = "wich adn definately\nseperate occured aboutthe\nTeh\n";

// Before, the session ended by SIGBUS (the index cut short) or answered
// with guesses that lost their words or spelt the file's new bytes (the
// index rewritten in place), status 0.
TEST_P(IndexChangedInASession, AnswersAsBeforeAndSaysSoOnce) {
    options.input = first_lines + later_lines;
    PipeResult untouched = pipe_run({LEXTRON_BINARY, "-a"}, options);
    options.input.clear();
    ASSERT_EQ(untouched.status, 0) << untouched.err;
    ASSERT_EQ(untouched.err, "");
    Conversation talk;
    start_conversation(talk, {LEXTRON_BINARY, "-a"}, options);
    std::string out = read_until(talk, banner);
    say(talk, first_lines);
    out += read_until(talk, "\n\n");
    GetParam().change(index);
    say(talk, later_lines);
    int status = end_conversation(talk);
    out += talk.out;
    EXPECT_EQ(status, 0) << talk.err;
    EXPECT_EQ(out, untouched.out);
    EXPECT_EQ(talk.err, "lextron: " + index.string() +
                            " changed while it was in use; it is used no more, and the guesses are made without it\n");
}

void write_tables(const fs::path& index, char (*byte)(std::size_t)) {
    std::fstream file(index, std::ios::in | std::ios::out | std::ios::binary);
    constexpr std::size_t header = 264;
    std::string bytes(fs::file_size(index) - header, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = byte(i);
    file.seekp(header);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

const SessionChangeCase session_change_cases[] = {
    {"cut_to_nothing", [](const fs::path& index) { fs::resize_file(index, 0); }},
    {"cut_in_half", [](const fs::path& index) { fs::resize_file(index, fs::file_size(index) / 2); }},
    {"tables_rewritten_with_letters",
     [](const fs::path& index) { write_tables(index, [](std::size_t i) { return static_cast<char>('a' + i % 26); }); }},
    {"another_file_copied_over_it",
     [](const fs::path& index) {
         std::ifstream in(index.parent_path() / "master-words.dat", std::ios::binary);
         std::string other((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
         std::ofstream out(index, std::ios::binary | std::ios::in);
         out.seekp(264);
         out << other;
     }},
};

INSTANTIATE_TEST_SUITE_P(Changes, IndexChangedInASession, ::testing::ValuesIn(session_change_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A damaged table of word frequencies in the LEXTRON directory: the guesses
// rank without it, and the user is told once, in every form that guesses.
// Before, it was passed over without a word.
TEST_F(ChangedDataFile, ADamagedTableOfWordFrequenciesIsNamedOnce) {
    scratch.write("home/word-frequencies.dat", "LEXTRON word frequencies 1\n\x01");
    std::string said = "lextron: " + (home / "word-frequencies.dat").string() +
                       " is not a sound table of word frequencies (it goes wrong at byte 27); it is passed over, "
                       "and the guesses are ranked without it\n";
    scratch.write("doc.txt", "Teh recieve leter wich adn\n");
    PipeResult report = pipe_run({LEXTRON_BINARY, "--report", "doc.txt"}, options);
    EXPECT_EQ(report.status, 1);
    EXPECT_EQ(report.err, said + "5 unrecognized words, 5 distinct, in 1 file\n");
    options.input = "Teh recieve\nleter wich\nadn\n";
    PipeResult session = pipe_run({LEXTRON_BINARY, "-a"}, options);
    EXPECT_EQ(session.status, 0);
    EXPECT_EQ(session.err, said);
    EXPECT_EQ(std::count(session.out.begin(), session.out.end(), '&'), 5) << session.out;
}

} // namespace
