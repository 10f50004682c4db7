// The personal pair under every end of a save and under readers that run
// while it is saved: the real program without a terminal, --make-dictionary
// and the pipe mode's "#" as writers, --list, --report and -a -p as
// readers. Whatever the moment of the end (SIGKILL or SIGTERM at each
// write, sync, rename and close of the save, a failed write, sync or close,
// a directory that does not confirm the renames), the next run takes the
// pair as its own, with the old words or the new and no message, and the
// next save completes it; a save that ended cleanly finished first; every
// failure says what the disk holds; and readers see each pair as some save
// left it, never refused.
#include "dict/personal_words.hpp"
#include "pipe_run.hpp"
#include "support/scratch_directory.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Words = std::vector<std::string>;

// A word of letters only for each number: 0 is "a", 1 "b", ...
std::string letters_of(std::size_t n) {
    std::string word;
    do {
        word.insert(word.begin(), static_cast<char>('a' + n % 26));
        n /= 26;
    } while (n > 0);
    return word;
}

// Words that sort in the order of their numbers.
Words numbered(const std::string& stem, std::size_t count) {
    Words words;
    for (std::size_t i = 0; i < count; ++i) words.push_back(stem + letters_of(100 + i));
    return words;
}

std::string lines_of(const Words& words) {
    std::string text;
    for (const std::string& w : words) text += w + "\n";
    return text;
}

const Words old_words = numbered("qzxold", 200);

class PairSave : public ::testing::Test {
  public:
    ScratchDirectory scratch{"pairs"};
    const fs::path& dir = scratch.path;

    PipeOptions plain_options() const {
        PipeOptions options;
        options.cwd = dir;
        // The user's own dictionaries must not reach the runs.
        options.unset = {"LEXTRON"};
        options.env = {"HOME=" + (dir / "home").string()};
        return options;
    }
    PipeResult lextron(std::vector<std::string> args, const std::string& input = {},
                       const std::vector<std::string>& faults = {}) {
        args.insert(args.begin(), LEXTRON_BINARY);
        PipeOptions options = plain_options();
        options.input = input;
        if (!faults.empty()) {
            options.env.push_back(std::string("LD_PRELOAD=") + LEXTRON_FAULT_SHIM);
            const char* asan = std::getenv("ASAN_OPTIONS");
            options.env.push_back(std::string("ASAN_OPTIONS=") + (asan && *asan ? std::string(asan) + ":" : "") +
                                  "verify_asan_link_order=0");
            options.env.insert(options.env.end(), faults.begin(), faults.end());
        }
        return pipe_run(args, options);
    }
    PersonalReading pair(const std::string& name) { return read_personal_pair((dir / (name + ".dic")).string()); }
    Words words_of_pair(const std::string& name) {
        PersonalReading reading = pair(name);
        Words words;
        for (std::string_view w : words_of(reading.words)) words.emplace_back(w);
        return words;
    }
    std::set<std::string> names() {
        std::set<std::string> all;
        for (const auto& entry : fs::directory_iterator(dir)) all.insert(entry.path().filename().string());
        return all;
    }
    // The names that are no temporary file of a run (".lxPID-N").
    std::set<std::string> lasting_names() {
        auto temporary = [](std::string_view name) {
            if (!name.starts_with(".lx")) return false;
            name.remove_prefix(3);
            std::size_t dash = name.find('-');
            auto digits = [](std::string_view part) {
                return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
            };
            return dash != std::string_view::npos && digits(name.substr(0, dash)) && digits(name.substr(dash + 1));
        };
        std::set<std::string> lasting;
        for (const std::string& name : names())
            if (!temporary(name)) lasting.insert(name);
        return lasting;
    }
    void make_old_pair(const std::string& name) {
        scratch.write("old.txt", lines_of(old_words));
        PipeResult made = lextron({"--make-dictionary", name, "old.txt"});
        ASSERT_EQ(made.status, 0) << made.err;
        fs::remove(dir / "old.txt");
    }
    void SetUp() override { fs::create_directory(dir / "home"); }
};

Words with(Words words, const Words& more) {
    words.insert(words.end(), more.begin(), more.end());
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    return words;
}

// ---- An end at each step of a save ------------------------------------------

enum class Writer { make_dictionary, pipe_save };

struct Step {
    Writer writer;
    std::string call; // of the shim's kill points
    int nth;
    bool after;
    int signal; // SIGKILL, or SIGTERM, which the program handles
};

std::string name_of(const Step& s) {
    return std::string(s.writer == Writer::make_dictionary ? "make_dictionary" : "pipe_save") + "_" +
           (s.signal == SIGKILL ? "killed" : "terminated") + (s.after ? "_after_" : "_before_") + s.call + "_" +
           std::to_string(s.nth);
}

// Every kind of call the save makes, each of its first three.
std::vector<Step> every_step() {
    std::vector<Step> steps;
    for (Writer writer : {Writer::make_dictionary, Writer::pipe_save})
        for (int signal : {SIGKILL, SIGTERM})
            for (const char* call : {"write", "fchown", "fsync", "fchmod", "close", "rename"})
                for (int nth = 1; nth <= 3; ++nth)
                    for (bool after : {false, true}) steps.push_back({writer, call, nth, after, signal});
    return steps;
}

class EndedAtAStep : public PairSave, public ::testing::WithParamInterface<Step> {};

TEST_P(EndedAtAStep, LeavesAPairTheNextRunTakesAndTheNextSaveCompletes) {
    const Step& step = GetParam();
    make_old_pair("pw");
    std::string kill = "LEXTRON_FAULT_KILL=" + step.call + ":" + std::to_string(step.nth) +
                       (step.after ? ":after:" : ":before:") + std::to_string(step.signal);
    PipeResult ended = step.writer == Writer::make_dictionary
                           ? lextron({"--make-dictionary", "pw", "-"}, "qzxnew\n", {kill})
                           : lextron({"-a", "-p", "pw"}, "*qzxnew\n#\n", {kill});
    bool reached = ended.status != 0;
    if (reached) {
        EXPECT_EQ(ended.status, 128 + step.signal) << ended.err;
    }
    EXPECT_EQ(lasting_names(), (std::set<std::string>{"home", "pw.asc", "pw.dic"}));

    PersonalReading left = pair("pw");
    ASSERT_EQ(left.state, PairState::lextron) << left.problem;
    Words now = words_of_pair("pw");
    bool kept_new = std::binary_search(now.begin(), now.end(), "qzxnew");
    EXPECT_EQ(now, kept_new ? with(old_words, {"qzxnew"}) : old_words);
    if (!reached || step.signal == SIGTERM) {
        // A save that ended cleanly finished first, and removed its files.
        EXPECT_TRUE(kept_new);
        EXPECT_TRUE(left.settled);
        EXPECT_EQ(names(), (std::set<std::string>{"home", "pw.asc", "pw.dic"}));
    }

    // The next runs read the pair as their own, saying nothing of it.
    scratch.write("doc.txt", "Teh qzxnew " + old_words[0] + "\n");
    PipeResult listed = lextron({"--list", "doc.txt", "pw"});
    EXPECT_EQ(listed.status, 1) << listed.err;
    EXPECT_EQ(listed.err, "");
    EXPECT_EQ(listed.out, kept_new ? "teh\n" : "qzxnew\nteh\n");
    PipeResult asked = lextron({"-a", "-p", "pw"}, "^qzxnew " + old_words.back() + "\n");
    EXPECT_EQ(asked.status, 0) << asked.err;
    EXPECT_EQ(asked.err, "");
    std::istringstream answers(asked.out);
    std::string banner, first, second;
    std::getline(answers, banner);
    std::getline(answers, first);
    std::getline(answers, second);
    EXPECT_EQ(first == "*", kept_new) << asked.out;
    EXPECT_EQ(second, "*") << asked.out;

    PipeResult next = lextron({"--make-dictionary", "pw", "-"}, "qzxlast\n");
    EXPECT_EQ(next.status, 0) << next.err;
    Words completed = with(now, {"qzxlast"});
    EXPECT_EQ(next.err, "pw.dic: 1 new word, " + std::to_string(completed.size()) + " in all\n");
    EXPECT_EQ(words_of_pair("pw"), completed);
    EXPECT_TRUE(pair("pw").settled);
    EXPECT_EQ(scratch.read("pw.asc"), lines_of(completed));
    EXPECT_EQ(names(), (std::set<std::string>{"doc.txt", "home", "pw.asc", "pw.dic"})) << "a temporary file is left";
}

INSTANTIATE_TEST_SUITE_P(Steps, EndedAtAStep, ::testing::ValuesIn(every_step()),
                         [](const auto& info) { return name_of(info.param); });

// A session whose master.dic has no index beside it makes one in a thread
// of its own while it answers. An end signal then still comes to the thread
// that saves, which finishes the save before it ends.
TEST_F(PairSave, ASignalWhileTheIndexIsMadeWaitsForTheSave) {
    // Another master.dic than the one the build made an index of: the
    // shipped one without its last entry.
    std::ifstream in(std::string(LEXTRON_TEST_DATA_DIR) + "/master.dic", std::ios::binary);
    std::string master((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t last = master.size();
    while (last > 0 && !(master[last - 1] >= '0' && master[last - 1] < 'a')) --last;
    ASSERT_GT(last, 2u);
    fs::create_directory(dir / "dicts");
    scratch.write("dicts/master.dic", master.substr(0, last - 1));
    make_old_pair("pw");
    const char* const steps[] = {"rename:1:before", "rename:1:after", "rename:2:before", "fsync:1:after"};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const std::string step = steps[i], word = "qzxnew" + letters_of(i);
        std::vector<std::string> faults = {"LEXTRON=" + (dir / "dicts").string(),
                                           std::string("LEXTRON_FAULT_KILL=") + step + ":15"};
        PipeResult ended = lextron({"-a", "-p", "pw"}, "*" + word + "\n#\n", faults);
        EXPECT_EQ(ended.status, 128 + SIGTERM) << step << ": " << ended.err;
        EXPECT_TRUE(pair("pw").settled) << step;
        Words now = words_of_pair("pw");
        EXPECT_TRUE(std::binary_search(now.begin(), now.end(), word)) << step;
        EXPECT_EQ(names(), (std::set<std::string>{"dicts", "home", "pw.asc", "pw.dic"})) << step;
    }
}

// ---- Pairs that a save cut short ----------------------------------------------

struct CutShort {
    const char* name;
    std::string asc; // what stands under mine.asc; "-": nothing
    std::string dic; // what stands under mine.dic; "-": nothing
    Words words;     // the words every run takes
    friend void PrintTo(const CutShort& c, std::ostream* os) { *os << c.name; }
};

class CutShortPair : public PairSave, public ::testing::WithParamInterface<CutShort> {};

// Every reader takes the pair without a word about it; the next save makes
// it whole with the larger set and the new word.
TEST_P(CutShortPair, IsReadWithoutAMessageAndCompletedByTheNextSave) {
    const CutShort& c = GetParam();
    if (c.asc != "-") scratch.write("mine.asc", c.asc);
    if (c.dic != "-") scratch.write("mine.dic", c.dic);
    std::string doc;
    for (const std::string& w : c.words) doc += w + " ";
    scratch.write("doc.txt", doc + "teh\n");
    PipeResult listed = lextron({"--list", "doc.txt", "mine"});
    EXPECT_EQ(listed.status, 1);
    EXPECT_EQ(listed.out, "teh\n");
    EXPECT_EQ(listed.err, "");
    PipeResult reported = lextron({"--report", "--dictionary", "mine", "doc.txt"});
    EXPECT_EQ(reported.status, 1);
    EXPECT_EQ(reported.out.find(c.words[0]), std::string::npos) << reported.out;
    EXPECT_EQ(reported.err.find("mine"), std::string::npos) << reported.err;
    PipeResult asked = lextron({"-a", "-p", "mine"}, "^" + c.words[0] + "\n*qzxnew\n#\n");
    EXPECT_EQ(asked.status, 0);
    EXPECT_EQ(asked.err, "");
    EXPECT_EQ(asked.out.substr(asked.out.find('\n') + 1, 3), "*\n\n") << asked.out;
    Words completed = with(c.words, {"qzxnew"});
    EXPECT_EQ(words_of_pair("mine"), completed);
    EXPECT_TRUE(pair("mine").settled);
    EXPECT_EQ(scratch.read("mine.asc"), lines_of(completed));
    PipeResult made = lextron({"--make-dictionary", "mine", "-"}, "qzxmore\n");
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.err, "mine.dic: 1 new word, " + std::to_string(completed.size() + 1) + " in all\n");
}

const CutShort cut_short_pairs[] = {
    // The .asc took its name, the .dic not yet: the save's words are the .asc's.
    {"a_new_asc_beside_the_old_dic", "qzxa\nqzxb\nqzxc\n", "0qzxa3b", {"qzxa", "qzxb", "qzxc"}},
    // The other way round, as a disk that keeps the second rename only leaves it.
    {"a_new_dic_beside_the_old_asc", "qzxa\n", "0qzxa3b3c", {"qzxa", "qzxb", "qzxc"}},
    // A new pair whose .dic never took its name.
    {"a_lone_asc", "qzxa\nqzxb\n", "-", {"qzxa", "qzxb"}},
    // With CR LF line ends, as an older writer or an editor leaves them.
    {"a_crlf_asc_with_more_words", "qzxa\r\nqzxb\r\n", "0qzxa", {"qzxa", "qzxb"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, CutShortPair, ::testing::ValuesIn(cut_short_pairs),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A save that fails --------------------------------------------------------

struct FailedSave {
    const char* name;
    bool existing; // the pair held the 200 old words
    const char* fault;
    int status;          // of --make-dictionary
    const char* says;    // a part of its message
    const char* answers; // a part of the pipe mode's line for the client
    bool saved;          // the words stand in both files afterwards
    friend void PrintTo(const FailedSave& c, std::ostream* os) { *os << c.name; }
};

class SaveFails : public PairSave, public ::testing::WithParamInterface<FailedSave> {};

// Each writer says what the disk holds, and the pair holds that.
TEST_P(SaveFails, SaysWhatTheDiskHolds) {
    const FailedSave& c = GetParam();
    for (Writer writer : {Writer::make_dictionary, Writer::pipe_save}) {
        for (const std::string& name : names())
            if (name != "home") fs::remove_all(dir / name);
        if (c.existing) make_old_pair("pw");
        PipeResult r = writer == Writer::make_dictionary
                           ? lextron({"--make-dictionary", "pw", "-"}, "qzxnew\n", {c.fault})
                           : lextron({"-a", "-p", "pw"}, "*qzxnew\n#\n", {c.fault});
        if (writer == Writer::make_dictionary) {
            EXPECT_EQ(r.status, c.status) << r.err;
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        } else {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_NE(r.err.find(c.answers), std::string::npos) << r.err;
        }
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        std::set<std::string> files = {"home"};
        if (c.existing || c.saved) files.insert({"pw.asc", "pw.dic"});
        EXPECT_EQ(names(), files);
        if (!c.existing && !c.saved) continue;
        EXPECT_EQ(pair("pw").state, PairState::lextron);
        EXPECT_TRUE(pair("pw").settled);
        EXPECT_EQ(words_of_pair("pw"), c.saved ? with(c.existing ? old_words : Words{}, {"qzxnew"}) : old_words);
    }
}

const char* const not_saved = "lextron: the personal dictionary was not saved: ";
const char* const unconfirmed = "hold the words, but the disk did not confirm it: Input/output error";
// The pipe mode says what the making says: one line for each end.
const char* const unconfirmed_answer = unconfirmed;

const FailedSave failed_saves[] = {
    {"new_asc_on_a_full_disk", false, "LEXTRON_FAULT_FULL=1:3", 1,
     "pw.asc could not be written; no dictionary was made", not_saved, false},
    {"new_dic_on_a_full_disk", false, "LEXTRON_FAULT_FULL=2:3", 1,
     "pw.dic could not be written; no dictionary was made", not_saved, false},
    {"added_asc_not_synced", true, "LEXTRON_FAULT_SYNC=1", 1,
     "pw.asc could not be written; the dictionary is as it was", not_saved, false},
    {"added_dic_not_synced", true, "LEXTRON_FAULT_SYNC=2", 1,
     "pw.dic could not be written; the dictionary is as it was", not_saved, false},
    {"added_asc_close_fails", true, "LEXTRON_FAULT_CLOSE=1", 1,
     "pw.asc could not be written; the dictionary is as it was", not_saved, false},
    {"added_dic_close_fails", true, "LEXTRON_FAULT_CLOSE=2", 1,
     "pw.dic could not be written; the dictionary is as it was", not_saved, false},
    {"new_dic_close_fails", false, "LEXTRON_FAULT_CLOSE=2", 1, "pw.dic could not be written; no dictionary was made",
     not_saved, false},
    {"a_new_pair_not_confirmed", false, "LEXTRON_FAULT_DIR_SYNC=1", 1, unconfirmed, unconfirmed_answer, true},
    {"an_added_pair_not_confirmed", true, "LEXTRON_FAULT_DIR_SYNC=1", 1, unconfirmed, unconfirmed_answer, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, SaveFails, ::testing::ValuesIn(failed_saves),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Readers during saves -------------------------------------------------------

// What one reader saw: how many of the saved words it knew, or what went
// wrong.
struct Seen {
    int known = -1;
    std::string wrong;
};

// The words that a reader of each kind knows of those asked about, as many
// as the first ones (the saves add them in order), or what went wrong.
Seen read_once(PairSave& test, int kind, const Words& asked, const std::string& doc) {
    Seen seen;
    PipeResult r;
    std::set<std::string> unknown;
    if (kind == 0) {
        r = test.lextron({"--list", doc, "sh"});
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) unknown.insert(line);
        if (r.status != 0 && r.status != 1) seen.wrong = "--list: status " + std::to_string(r.status);
    } else if (kind == 1) {
        r = test.lextron({"--report", "--dictionary", "sh", doc});
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);)
            if (std::size_t at = line.rfind(": "); at != std::string::npos && line.starts_with(doc))
                unknown.insert(line.substr(at + 2, line.find(' ', at + 2) - at - 2));
        if (r.status != 0 && r.status != 1) seen.wrong = "--report: status " + std::to_string(r.status);
    } else if (kind == 3) {
        // A save of no new word reads the pair under the lock and writes it
        // again: a writer between the others' saves.
        r = test.lextron({"--make-dictionary", "sh", "-"});
        const std::string start = "sh.dic: 0 new words, ", end = " in all\n";
        if (r.status != 0 || !r.err.starts_with(start) || !r.err.ends_with(end)) {
            seen.wrong = "--make-dictionary: status " + std::to_string(r.status) + " said: " + r.err;
            std::replace(seen.wrong.begin(), seen.wrong.end(), '\n', '|');
            return seen;
        }
        std::size_t in_all = std::stoul(r.err.substr(start.size()));
        seen.known = static_cast<int>(in_all - old_words.size());
        return seen;
    } else {
        std::string line = "^";
        for (const std::string& w : asked) line += w + " ";
        r = test.lextron({"-a", "-p", "sh"}, line + "\n");
        std::istringstream lines(r.out);
        std::string answer;
        std::getline(lines, answer); // the version line
        for (const std::string& w : asked) {
            if (!std::getline(lines, answer)) break;
            if (answer != "*") unknown.insert(w);
        }
        if (r.status != 0) seen.wrong = "-a -p: status " + std::to_string(r.status);
    }
    // The report ends with its summary on standard error; nothing else may stand there.
    std::string said = r.err;
    if (kind == 1 && said.ends_with(" in 1 file\n")) said.erase(said.rfind('\n', said.size() - 2) + 1);
    if (!said.empty()) seen.wrong += " said: " + said;
    std::replace(seen.wrong.begin(), seen.wrong.end(), '\n', '|');
    int known = 0;
    while (known < static_cast<int>(asked.size()) && !unknown.count(asked[static_cast<std::size_t>(known)])) ++known;
    for (std::size_t i = static_cast<std::size_t>(known); i < asked.size(); ++i)
        if (!unknown.count(asked[i])) seen.wrong += " knew " + asked[i] + " without the words saved before it";
    seen.known = known;
    return seen;
}

unsigned long env_number(const char* name, unsigned long otherwise) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoul(value, nullptr, 10) : otherwise;
}

// Saves one after another, each of one word and each with its renames made
// slow, so that readers meet every state a save passes through, while
// readers of every kind (and a writer that adds no word) run again and again
// in processes of their own: each reader takes the pair (never status 2,
// never a message), knows the words saved before it and none saved after,
// and never knows fewer than the reader before it in its own process; and no
// word that a save reported is lost. LEXTRON_PAIR_SAVES and LEXTRON_PAIR_READERS set the figures.
TEST_F(PairSave, ReadersDuringSavesSeeThePairAsSomeSaveLeftIt) {
    const std::size_t saves = env_number("LEXTRON_PAIR_SAVES", 30);
    const std::size_t least_reads = env_number("LEXTRON_PAIR_READERS", 300);
    const int reader_processes = 6;
    Words added = numbered("qzxw", saves);
    make_old_pair("sh");
    std::string doc = "doc.txt";
    scratch.write(doc, lines_of(added));

    std::vector<pid_t> readers;
    for (int r = 0; r < reader_processes; ++r) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid != 0) {
            readers.push_back(pid);
            continue;
        }
        std::ofstream out(dir / ("reader-" + std::to_string(r) + ".txt"));
        while (!fs::exists(dir / "stop")) {
            Seen seen = read_once(*this, r % 4, added, doc);
            out << seen.known << " " << seen.wrong << "\n" << std::flush;
        }
        ::_exit(0);
    }
    auto reads_of = [&](int r) {
        std::ifstream in(dir / ("reader-" + std::to_string(r) + ".txt"));
        return static_cast<std::size_t>(std::count(std::istreambuf_iterator<char>(in), {}, '\n'));
    };
    auto all_reads = [&] {
        std::size_t reads = 0;
        for (int r = 0; r < reader_processes; ++r) reads += reads_of(r);
        return reads;
    };
    // The saves keep pace with the readers, however fast the machine runs
    // them, so that the reads fall among the saves.
    std::size_t reported = 0;
    auto started = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < saves; ++i) {
        PipeResult saved = lextron({"--make-dictionary", "sh", "-"}, added[i] + "\n", {"LEXTRON_FAULT_SLOW_RENAME=15"});
        EXPECT_EQ(saved.status, 0) << saved.err;
        if (saved.status == 0) ++reported;
        while (all_reads() < (i + 1) * least_reads / saves && std::chrono::steady_clock::now() - started < 120s)
            ::usleep(1000);
    }
    // Every reader runs at least once more after the last save.
    std::size_t during = 0;
    std::vector<std::size_t> at_the_end;
    for (int r = 0; r < reader_processes; ++r) {
        at_the_end.push_back(reads_of(r));
        during += at_the_end.back();
    }
    for (int r = 0; r < reader_processes; ++r)
        while (reads_of(r) < at_the_end[static_cast<std::size_t>(r)] + 2) ::usleep(1000);
    scratch.write("stop", "");
    for (pid_t pid : readers) ::waitpid(pid, nullptr, 0);

    std::size_t total = 0, refused = 0;
    for (int r = 0; r < reader_processes; ++r) {
        std::ifstream in(dir / ("reader-" + std::to_string(r) + ".txt"));
        int before = 0;
        for (std::string line; std::getline(in, line); ++total) {
            std::istringstream fields(line);
            int known = -1;
            fields >> known;
            std::string wrong;
            std::getline(fields, wrong);
            if (wrong.size() > 1) {
                ++refused;
                if (refused <= 5) ADD_FAILURE() << "reader " << r << ": " << wrong;
            }
            EXPECT_GE(known, before) << "reader " << r << " knew fewer words than the one before it";
            before = std::max(before, known);
        }
        EXPECT_EQ(before, static_cast<int>(saves)) << "reader " << r << " never saw the last save";
    }
    std::printf("pair readers: %zu reads during %zu saves, %zu wrong\n", during, saves, refused);
    EXPECT_GE(during, least_reads) << "too few readers ran during the saves";
    EXPECT_EQ(refused, 0u);
    EXPECT_EQ(reported, saves);
    EXPECT_EQ(words_of_pair("sh"), with(old_words, added));
    EXPECT_TRUE(pair("sh").settled);
}

} // namespace
