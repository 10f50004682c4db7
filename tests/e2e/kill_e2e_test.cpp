// The real program killed (SIGKILL, which it cannot catch) while it puts the
// corrected text in the document's place and writes a new dictionary: at
// each step of the copy and the renames, through the fault shim, and at
// random moments, many times. Whatever the moment, the document's name holds
// the complete original or the complete corrected text, the backup the
// original once the corrected text stands, a dictionary is whole or absent,
// and anything else left is the run's private work file or a temporary file
// beside it that is either private or complete. The next run on the document
// takes an empty work file over and goes on; one that holds text, perhaps
// the whole correction, it never empties: it ends before the reading, naming
// the file, and goes on once the user has moved the file away.
#include "dict/personal_words.hpp"
#include "e2e_support.hpp"

#include <random>
#include <regex>

namespace e2e {
namespace {

struct KillPoint {
    const char* name;
    std::string kill;        // CALL:N:WHEN for the shim
    bool no_links;           // the backup is a copy
    bool old_backup;         // letter.lbk holds an older backup before the run
    bool creates_dictionary; // C at the maintenance menu, then the name "mine"
    friend void PrintTo(const KillPoint& k, std::ostream* os) { *os << k.name; }
};

const std::string old_backup_text = "an older backup\n";

class Killed : public ProgramRun {
  protected:
    std::string document;

    void lay_out(std::size_t size, bool old_backup) {
        for (const std::string& name : names()) fs::remove(dir / name);
        document = letter_text(size);
        write("letter.txt", document);
        if (old_backup) write("letter.lbk", old_backup_text);
        pty_reset(run);
    }

    // What a killed run may leave, whatever the moment.
    void expect_whole_files(bool old_backup, bool creates_dictionary) {
        std::string now = read("letter.txt");
        std::string corrected = corrected_text(document);
        bool is_corrected = now == corrected;
        EXPECT_TRUE(now == document || is_corrected) << "letter.txt holds neither text whole";
        if (exists("letter.lbk")) {
            std::string backup = read("letter.lbk");
            EXPECT_TRUE(backup == document || (old_backup && backup == old_backup_text)) << "the backup is damaged";
        }
        if (is_corrected) {
            EXPECT_TRUE(read("letter.lbk") == document) << "corrected without its backup";
        }
        static const std::regex temporary(R"(\.lx[0-9]+-[0-9]+)");
        for (const std::string& name : names()) {
            if (name == "letter.txt" || name == "letter.lbk") continue;
            std::string bytes = read(name);
            if (name == "mine.asc" && creates_dictionary) {
                EXPECT_EQ(bytes, "zorblax\n");
            } else if (name == "mine.dic" && creates_dictionary) {
                EXPECT_EQ(bytes, "0zorblax");
            } else if (name == "letter.$lx") {
                EXPECT_TRUE(mode_of(name) == 0600u || bytes == corrected) << "a partial work file not private";
            } else if (std::regex_match(name, temporary)) {
                bool whole = bytes == document || bytes == "zorblax\n" || bytes == "0zorblax";
                EXPECT_TRUE(mode_of(name) == 0600u || whole) << name << " is partial and not private";
            } else {
                ADD_FAILURE() << "left behind: " << name;
            }
        }
    }

    // The next run on the document leaves a work file with text in it as it
    // is and says so; once that is moved away, the next run goes on and
    // leaves no work file.
    void expect_next_run_goes_on() {
        PtyOptions plain = options;
        plain.env.clear();
        if (exists("letter.$lx") && !read("letter.$lx").empty()) {
            std::string left = read("letter.$lx");
            PtyRun refused;
            pty_start(refused, {LEXTRON_BINARY, "letter.txt"}, plain);
            ASSERT_TRUE(pty_wait_exit(refused, 10000)) << pty_screen_text(refused);
            EXPECT_EQ(refused.status, 255);
            std::string said = pty_screen_text(refused);
            EXPECT_NE(said.find("Unable to open the output file letter.$lx"), std::string::npos) << said;
            EXPECT_TRUE(read("letter.$lx") == left) << "the work file was changed";
            fs::rename(dir / "letter.$lx", dir / "moved.$lx");
            fs::remove(dir / "moved.$lx");
        }
        PtyRun next;
        // A new dictionary beside it brings up the dictionary menu first.
        pty_start(next, {LEXTRON_BINARY, "letter.txt"}, plain);
        if (exists("mine.dic")) {
            ASSERT_TRUE(pty_wait_for_text(next, "Choose a personal dictionary", 20000)) << pty_screen_text(next);
            pty_send(next, "\x1b");
        }
        ASSERT_TRUE(pty_wait_for_text(next, "Which action would you prefer?", 20000)) << pty_screen_text(next);
        pty_send(next, "q");
        ASSERT_TRUE(pty_wait_exit(next, 10000)) << pty_screen_text(next);
        EXPECT_EQ(next.status, 0);
        EXPECT_FALSE(exists("letter.$lx"));
    }

    // Through the correction to the end of its replacement; then Q at the
    // maintenance menu, or C and a new dictionary.
    void correct(bool creates_dictionary) {
        correct_to_maintenance();
        if (!pty_wait_for_text(run, "Which action would you prefer?", 20000) || run.exited) return;
        send(creates_dictionary ? "c" : "q");
        if (!creates_dictionary) return;
        if (!pty_wait_for_text(run, "What would you like to name this dictionary file?") || run.exited) return;
        send("mine\r");
    }
};

class KilledAtAStep : public Killed, public ::testing::WithParamInterface<KillPoint> {};

TEST_P(KilledAtAStep, LeavesWholeFilesAndTheNextRunGoesOn) {
    const KillPoint& k = GetParam();
    lay_out(1000, k.old_backup);
    std::vector<std::string> faults = {"LEXTRON_FAULT_KILL=" + k.kill};
    if (k.no_links) faults.push_back("LEXTRON_FAULT_NO_LINKS=1");
    plan_faults(faults);
    start({"letter.txt"});
    correct(k.creates_dictionary);
    finish();
    EXPECT_EQ(run.status, 128 + SIGKILL) << "the planned step was never reached:\n" << pty_screen_text(run);
    expect_whole_files(k.old_backup, k.creates_dictionary);
    expect_next_run_goes_on();
}

// The steps in the order the program takes them: the work file synced, given
// the document's owner and mode; the original linked (or copied) under a
// temporary name, renamed to the backup; the work file renamed to the
// document; the directory synced. Then each dictionary file the same way.
const KillPoint kill_points[] = {
    {"before_the_work_file_is_synced", "fsync:1:before", false, false, false},
    {"after_the_work_file_is_synced", "fsync:1:after", false, false, false},
    {"after_the_owner_is_given", "fchown:1:after", false, false, false},
    {"after_the_mode_is_given", "fchmod:1:after", false, false, false},
    {"before_the_original_is_linked", "link:1:before", false, false, false},
    {"after_the_original_is_linked", "link:1:after", false, false, false},
    {"before_the_backup_is_renamed", "rename:1:before", false, false, false},
    {"after_the_backup_is_renamed", "rename:1:after", false, false, false},
    {"before_the_document_is_renamed", "rename:2:before", false, false, false},
    {"after_the_document_is_renamed", "rename:2:after", false, false, false},
    {"after_the_directory_is_synced", "fsync:2:after", false, false, false},
    {"before_an_old_backup_is_replaced", "rename:1:before", false, true, false},
    {"after_an_old_backup_is_replaced", "rename:1:after", false, true, false},
    {"before_the_document_is_renamed_over_an_old_backup", "rename:2:before", false, true, false},
    {"while_the_backup_is_copied", "write:2:after", true, false, false},
    {"after_the_backup_copy_is_synced", "fsync:2:after", true, false, false},
    {"before_the_copied_backup_is_renamed", "rename:1:before", true, false, false},
    {"after_the_copied_backup_is_renamed", "rename:1:after", true, false, false},
    {"while_the_asc_is_written", "write:2:before", false, false, true},
    {"before_the_asc_is_renamed", "rename:3:before", false, false, true},
    {"after_the_asc_is_renamed", "rename:3:after", false, false, true},
    {"while_the_dic_is_written", "write:3:before", false, false, true},
    {"before_the_dic_is_renamed", "rename:4:before", false, false, true},
    {"after_the_dic_is_renamed", "rename:4:after", false, false, true},
};

INSTANTIATE_TEST_SUITE_P(Steps, KilledAtAStep, ::testing::ValuesIn(kill_points),
                         [](const auto& info) { return std::string(info.param.name); });

// The save of a pair after a correction, created with C or added to with A,
// ended by SIGKILL or SIGTERM at the steps around its commit: its first file,
// the syncs, the two renames and the directory's sync. SIGTERM, which the
// program handles, waits for the save to finish and then ends the run with
// status 143; SIGKILL leaves the old words or the new, in a pair that the
// next run takes as its own without a word, and that the next save makes
// whole.
struct PairStep {
    const char* name;
    std::string step; // CALL:N:WHEN for the shim
    bool adding;      // A into mine (50 words), else C and the name "mine"
    int signal;
    friend void PrintTo(const PairStep& p, std::ostream* os) { *os << p.name; }
};

class EndedDuringAPairSave : public Killed, public ::testing::WithParamInterface<PairStep> {};

TEST_P(EndedDuringAPairSave, FinishesOrLeavesAPairTheNextRunTakes) {
    const PairStep& p = GetParam();
    lay_out(1000, false);
    std::vector<std::string> old = p.adding ? unknown_words(50) : std::vector<std::string>{};
    if (p.adding) {
        write("mine.dic", dic_of(old));
        std::string asc;
        for (const std::string& w : old) asc += w + "\n";
        write("mine.asc", asc);
    }
    plan_faults({"LEXTRON_FAULT_KILL=" + p.step + ":" + std::to_string(p.signal)});
    start(p.adding ? std::vector<std::string>{"letter.txt", "mine"} : std::vector<std::string>{"letter.txt"});
    correct_to_maintenance();
    wait_for("Which action would you prefer?", 20000);
    if (p.adding) {
        send("a");
    } else {
        send("c");
        wait_for("What would you like to name this dictionary file?");
        send("mine\r");
    }
    finish();
    EXPECT_EQ(run.status, 128 + p.signal) << pty_screen_text(run);
    if (p.signal == SIGTERM) {
        expect_terminal_restored();
    }
    EXPECT_TRUE(read("letter.txt") == corrected_text(document));
    EXPECT_TRUE(read("letter.lbk") == document);

    PersonalReading left = read_personal_pair((dir / "mine.dic").string());
    // A new pair killed before its .asc took its name is no pair yet.
    bool none = !p.adding && p.signal == SIGKILL && left.state == PairState::absent;
    if (!none) {
        ASSERT_EQ(left.state, PairState::lextron) << left.problem;
    }
    std::vector<std::string> with_zorblax = old;
    with_zorblax.insert(with_zorblax.begin(), "zorblax");
    std::vector<std::string_view> now = words_of(left.words);
    std::vector<std::string> words(now.begin(), now.end());
    if (p.signal == SIGTERM) {
        EXPECT_EQ(words, with_zorblax) << "the save did not finish first";
        EXPECT_TRUE(left.settled);
        EXPECT_EQ(names(), (std::set<std::string>{"letter.txt", "letter.lbk", "mine.asc", "mine.dic"}));
    } else {
        EXPECT_TRUE(words == with_zorblax || words == old) << "words lost";
    }

    // The next runs take the pair as it is, and the next save makes it whole.
    PtyRun listed;
    PtyOptions plain = options;
    plain.env.clear();
    write("check.txt", "Zorblax teh\n");
    pty_start(listed, {LEXTRON_BINARY, "--list", "check.txt", "mine"}, plain);
    ASSERT_TRUE(pty_wait_exit(listed, 10000));
    if (!none) {
        EXPECT_EQ(listed.status, 1) << pty_screen_text(listed);
        EXPECT_EQ(pty_screen_text(listed).find("lextron:"), std::string::npos) << pty_screen_text(listed);
    }
    PtyRun made;
    write("more.txt", "qzxmore\n");
    pty_start(made, {LEXTRON_BINARY, "--make-dictionary", "mine", "more.txt"}, plain);
    ASSERT_TRUE(pty_wait_exit(made, 10000));
    EXPECT_EQ(made.status, 0) << pty_screen_text(made);
    PersonalReading whole = read_personal_pair((dir / "mine.dic").string());
    EXPECT_TRUE(whole.settled);
    EXPECT_EQ(word_count(whole.words), words.size() + 1);
    static const std::regex temporary(R"(\.lx[0-9]+-[0-9]+)");
    for (const std::string& name : names()) EXPECT_FALSE(std::regex_match(name, temporary)) << name << " is left";
}

std::vector<PairStep> pair_steps() {
    // The files a run creates: the work file, then the pair's two
    // temporary files; its renames: the backup, the document, then the
    // .asc and the .dic; its syncs: the work file, the directory, the two
    // temporary files, the directory.
    const std::pair<const char*, const char*> steps[] = {
        {"while_the_asc_is_written", "write:2:before"}, {"before_the_asc_is_renamed", "rename:3:before"},
        {"after_the_asc_is_renamed", "rename:3:after"}, {"before_the_dic_is_renamed", "rename:4:before"},
        {"after_the_dic_is_renamed", "rename:4:after"}, {"after_the_directory_is_synced", "fsync:5:after"},
    };
    std::vector<PairStep> all;
    static std::vector<std::string> names;
    names.reserve(std::size(steps) * 4);
    for (bool adding : {false, true})
        for (int signal : {SIGKILL, SIGTERM})
            for (const auto& [name, step] : steps) {
                names.push_back(std::string(adding ? "added_" : "created_") +
                                (signal == SIGKILL ? "killed_" : "terminated_") + name);
                all.push_back({names.back().c_str(), step, adding, signal});
            }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Steps, EndedDuringAPairSave, ::testing::ValuesIn(pair_steps()),
                         [](const auto& info) { return std::string(info.param.name); });

// A run killed while it replaces a dictionary leaves its temporary file; the
// next run that writes a dictionary there removes it, and says nothing of it.
TEST_F(Killed, WhileADictionaryIsReplacedLeavesATemporaryFileThatTheNextWriteRemoves) {
    static const std::regex temporary(R"(\.lx[0-9]+-[0-9]+)");
    auto temporaries = [&] {
        std::vector<std::string> found;
        for (const std::string& name : names())
            if (std::regex_match(name, temporary)) found.push_back(name);
        return found;
    };
    lay_out(1000, false);
    plan_faults({"LEXTRON_FAULT_KILL=rename:4:before"});
    start({"letter.txt"});
    correct(true);
    finish();
    ASSERT_EQ(run.status, 128 + SIGKILL) << pty_screen_text(run);
    ASSERT_EQ(temporaries().size(), 1u) << "the .dic's temporary file is left";

    // The next run keeps its words in a dictionary of another name, here.
    write("letter.txt", document);
    fs::remove(dir / "letter.lbk");
    pty_reset(run);
    options.env.clear();
    start({"letter.txt"});
    correct_to_maintenance();
    wait_for("Which action would you prefer?");
    send("c");
    wait_for("What would you like to name this dictionary file?");
    send("more\r");
    finish();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(pty_last_line(run), "Thanks for using LEXTRON!");
    EXPECT_EQ(read("more.dic"), "0zorblax");
    EXPECT_TRUE(temporaries().empty()) << "still left: " << temporaries()[0];
}

unsigned long env_number(const char* name, unsigned long otherwise) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoul(value, nullptr, 10) : otherwise;
}

// A document of some megabytes, so that its copy and sync take a while, and
// kills at random moments from the last answer to the end of the
// replacement. LEXTRON_KILL_RUNS sets how many (default 12).
TEST_F(Killed, AtRandomMomentsOfTheFinalCopyAndRenamesLeavesWholeFiles) {
    using Clock = std::chrono::steady_clock;
    const std::size_t size = 4 << 20;
    unsigned long kills = env_number("LEXTRON_KILL_RUNS", 12);
    std::mt19937 random(static_cast<unsigned>(env_number("LEXTRON_KILL_SEED", 15)));

    // How long the copy and renames take here, from the last answer on.
    lay_out(size, false);
    start({"letter.txt"});
    wait_for("Which action would you prefer?", 20000);
    send("e");
    wait_for("Word in question  \u00bb  Teh");
    send("m");
    wait_for("Word in question  \u00bb  Zorblax");
    auto answered = Clock::now();
    send("af");
    wait_for("Custom Dictionary Maintenance Procedure", 60000);
    auto took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - answered).count();
    send("q");
    finish();
    ASSERT_EQ(run.status, 0);

    std::map<std::string, int> outcomes;
    for (unsigned long n = 0; n < kills && !HasFailure(); ++n) {
        bool old_backup = n % 2 == 1;
        lay_out(size, old_backup);
        start({"letter.txt"});
        wait_for("Which action would you prefer?", 20000);
        send("e");
        wait_for("Word in question  \u00bb  Teh");
        send("m");
        wait_for("Word in question  \u00bb  Zorblax");
        auto delay = std::uniform_int_distribution<long>(0, took * 11 / 10)(random);
        send("af");
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        kill(run.pid, SIGKILL);
        finish();
        SCOPED_TRACE("kill " + std::to_string(n) + " after " + std::to_string(delay) + " us of " +
                     std::to_string(took));
        expect_whole_files(old_backup, false);
        outcomes[read("letter.txt") == document ? "original" : "corrected"] += 1;
        expect_next_run_goes_on();
    }
    std::printf("random kills: %lu over %ld us;", kills, static_cast<long>(took));
    for (const auto& [outcome, count] : outcomes) std::printf(" %s %d;", outcome.c_str(), count);
    std::printf("\n");
}

} // namespace
} // namespace e2e
