// Files that change under a running program: a document rewritten between
// the report's two readings, and the data files the build made, truncated
// or rewritten while a run uses them. The run never reports a changed
// document clean, never dies of it, and never offers what a changed file's
// bytes happen to spell.
#include "e2e_support.hpp"
#include "pipe_run.hpp"
#include "support/scratch_directory.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/inotify.h>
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

// Waits until a file is closed by a reader; false after the timeout.
bool wait_for_close(int notes, int timeout_ms) {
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
const std::vector<std::string> document_words = e2e::unknown_words(20000);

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
    bool closed = wait_for_close(notes, 60000);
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
    EXPECT_EQ(r.err, "20000 unrecognized words, 20000 distinct, in 1 file\n");
}

} // namespace
