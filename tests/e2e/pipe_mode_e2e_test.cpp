// lextron -a and -l as editors run them: the real program over pipes, a
// line at a time with its input still open, its command line as clients
// write it, the personal pair on disk, a full disk and two sessions that
// save at once.
#include "base/latin_letters.hpp"
#include "conversation.hpp"
#include "dict/personal_words.hpp"
#include "pipe_run.hpp"
#include "support/scratch_directory.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

const std::string banner = "@(#) International Ispell Version 3.1.20 (but really LEXTRON 5.01)\n";

// The answers with each unrecognized word's as "? word offset", guesses or
// none: what these tests ask is whether a word is known, and where it is.
std::string known_or_not(const std::string& answers) {
    static const std::regex miss("^& (\\S+) [0-9]+ ([0-9]+): .*$|^# (\\S+) ([0-9]+)$");
    std::string out;
    std::istringstream in(answers);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_match(line, m, miss))
            line = "? " + (m[1].matched ? m[1].str() + " " + m[2].str() : m[3].str() + " " + m[4].str());
        out += line + "\n";
    }
    return out;
}

class PipeMode : public ::testing::Test {
  protected:
    ScratchDirectory scratch{"pipe"};
    const fs::path& dir = scratch.path;
    PipeOptions options;

    void SetUp() override {
        options.cwd = dir;
        // The user's own dictionaries must not reach the runs.
        options.unset = {"LEXTRON"};
        options.env = {"HOME=" + (dir / "home").string()};
        fs::create_directory(dir / "home");
    }
    PipeResult lextron(std::vector<std::string> args) {
        args.insert(args.begin(), LEXTRON_BINARY);
        return pipe_run(args, options);
    }
    PipeResult session(std::vector<std::string> args, const std::string& input) {
        options.input = input;
        PipeResult r = lextron(std::move(args));
        options.input.clear();
        return r;
    }
    void start(Conversation& talk, std::vector<std::string> args) {
        args.insert(args.begin(), LEXTRON_BINARY);
        start_conversation(talk, args, options);
    }
    std::vector<std::string> pair_words(const std::string& name) {
        PersonalReading reading = read_personal_pair((dir / name).string());
        if (reading.state != PairState::lextron) return {"(no pair: " + reading.problem + ")"};
        std::vector<std::string> words;
        for (std::string_view w : words_of(reading.words)) words.emplace_back(w);
        return words;
    }
    void use_fault_shim(const std::string& fault) {
        options.env.push_back(std::string("LD_PRELOAD=") + LEXTRON_FAULT_SHIM);
        const char* asan = std::getenv("ASAN_OPTIONS");
        options.env.push_back(std::string("ASAN_OPTIONS=") + (asan && *asan ? std::string(asan) + ":" : "") +
                              "verify_asan_link_order=0");
        options.env.push_back(fault);
    }
};

// A client writes a line and waits for its answers before it writes the
// next: each answer must come while standard input is still open.
TEST_F(PipeMode, EachLineIsAnsweredBeforeTheNextIsRead) {
    Conversation talk;
    start(talk, {"-a"});
    EXPECT_EQ(read_until(talk, "\n"), banner);
    say(talk, "^hello wrold\n");
    std::string answer = read_until(talk, "\n\n");
    EXPECT_EQ(answer.substr(0, 10), "*\n& wrold ") << answer;
    EXPECT_NE(answer.find(" 7: world"), std::string::npos) << answer;
    say(talk, "!\n");
    say(talk, "^hello qzxvbn\n");
    EXPECT_EQ(known_or_not(read_until(talk, "\n\n")), "? qzxvbn 7\n\n");
    say(talk, "%\n^hel");
    EXPECT_EQ(read_until(talk, "\n", 200), "") << "half a line is not answered";
    say(talk, "lo wrold\n");
    EXPECT_EQ(read_until(talk, "\n\n").substr(0, 10), "*\n& wrold ");
    say(talk, "^hello");
    EXPECT_EQ(end_conversation(talk), 0);
    EXPECT_EQ(talk.out, "*\n\n") << "a last line without its line end is answered at the end of the input";
    EXPECT_EQ(talk.err, "");
}

TEST_F(PipeMode, TheVersionLineEndsWithStatus0) {
    for (const char* flag : {"-vv", "-v"}) {
        PipeResult r = lextron({flag});
        EXPECT_EQ(r.status, 0) << flag;
        EXPECT_EQ(r.out, banner) << flag;
        EXPECT_EQ(r.err, "") << flag;
    }
}

struct FlagsCase {
    const char* name;
    std::vector<std::string> args;
    friend void PrintTo(const FlagsCase& c, std::ostream* os) { *os << c.name; }
};

class ClientFlags : public PipeMode, public ::testing::WithParamInterface<FlagsCase> {};

TEST_P(ClientFlags, AreAccepted) {
    PipeResult r = session(GetParam().args, "^hello wrold\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, banner.size() + 2), banner + "*\n") << r.out;
    EXPECT_EQ(r.err, "");
}

const FlagsCase accepted_flags[] = {
    {"emacs", {"-a", "-m", "-B"}},
    {"emacs_with_a_personal_dictionary", {"-a", "-m", "-B", "-p", "mine"}},
    {"a_language_name", {"-a", "-d", "en_US"}},
    {"a_language_name_joined", {"-a", "-damerican"}},
    {"a_personal_dictionary_joined", {"-a", "-pmine"}},
    {"compounds", {"-a", "-C"}},
    {"sorted_guesses", {"-a", "-S"}},
    {"formatters", {"-a", "-t", "-n", "-H"}},
    {"a_type", {"-a", "-T", "utf8"}},
    {"a_type_joined", {"-a", "-Tlatin1"}},
    {"the_form_last", {"-B", "-m", "-a"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ClientFlags, ::testing::ValuesIn(accepted_flags),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    std::vector<std::string> args;
    const char* message;
    friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
};

class RefusedFlags : public PipeMode, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedFlags, EndWithStatus2AndALineThatSaysWhy) {
    PipeResult r = session(GetParam().args, "^hello\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "") << "no banner: a client must see the failure";
    EXPECT_EQ(r.err, std::string(GetParam().message) + "\n");
}

const RefusedCase refused_flags[] = {
    {"an_unknown_flag", {"-a", "-x"}, "lextron: unknown option -x"},
    {"an_unknown_long_option", {"-a", "--fast"}, "lextron: unknown option --fast"},
    {"a_file_name", {"-a", "notes.txt"}, "lextron: -a and -l read standard input and take no file name (notes.txt)"},
    {"both_forms", {"-a", "-l"}, "lextron: -a and -l cannot be used together"},
    {"p_without_its_name", {"-a", "-p"}, "lextron: -p needs a name"},
    {"d_without_its_name", {"-a", "-d"}, "lextron: -d needs a name"},
    {"an_unknown_flag_of_the_list", {"-l", "-q"}, "lextron: unknown option -q"},
};

INSTANTIATE_TEST_SUITE_P(Cases, RefusedFlags, ::testing::ValuesIn(refused_flags),
                         [](const auto& info) { return std::string(info.param.name); });

// What the check's script does: a word accepted for the session and one
// kept in the pair, then a new process that knows only the kept one.
TEST_F(PipeMode, KeptWordsAreInThePairForTheNextSessionAndAcceptedOnesAreNot) {
    PipeResult first = session({"-a", "-p", "mine"}, "@qzxfoo\n^qzxfoo\n*Qzxbar\n#\n");
    EXPECT_EQ(first.out, banner + "*\n\n");
    EXPECT_EQ(pair_words("mine.dic"), (std::vector<std::string>{"qzxbar"}));
    EXPECT_EQ(scratch.read("mine.asc"), "qzxbar\n");
    PipeResult second = session({"-a", "-p", "mine"}, "^qzxbar qzxfoo\n");
    EXPECT_EQ(known_or_not(second.out), banner + "*\n? qzxfoo 8\n\n");
}

TEST_F(PipeMode, KeptWordsAreNotSavedWithoutAHash) {
    session({"-a", "-p", "mine"}, "*qzxbar\n");
    EXPECT_FALSE(scratch.exists("mine.dic"));
    EXPECT_FALSE(scratch.exists("mine.asc"));
}

TEST_F(PipeMode, WithoutPTheWordsGoIntoThePairInTheHomeOrLextronDirectory) {
    session({"-a"}, "*qzxbar\n#\n");
    EXPECT_EQ(pair_words("home/.lextron.dic"), (std::vector<std::string>{"qzxbar"}));
    fs::create_directory(dir / "lex");
    fs::copy_file(LEXTRON_TEST_DATA_DIR "/master.dic", dir / "lex" / "master.dic");
    options.unset.clear();
    options.env.push_back("LEXTRON=" + (dir / "lex").string());
    session({"-a"}, "*qzxfoo\n#\n");
    EXPECT_EQ(pair_words("lex/personal.dic"), (std::vector<std::string>{"qzxfoo"}));
    EXPECT_EQ(known_or_not(session({"-a"}, "^qzxfoo qzxbar\n").out), banner + "*\n? qzxbar 8\n\n");
}

// -d takes a LEXTRON pair as a dictionary of the check; a language name, or
// another program's dictionary under the name, is not LEXTRON's and is
// passed over.
TEST_F(PipeMode, DNamesALextronPairOrNothing) {
    session({"-a", "-p", "words"}, "*qzxfoo\n#\n");
    EXPECT_EQ(session({"-a", "-d", "words"}, "^qzxfoo\n").out, banner + "*\n\n");
    scratch.write("en_US.dic", "2\nhello/S\nqzxbar\n");
    PipeResult r = session({"-a", "-d", "en_US"}, "^qzxbar\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(known_or_not(r.out), banner + "? qzxbar 1\n\n");
    EXPECT_EQ(scratch.read("en_US.dic"), "2\nhello/S\nqzxbar\n");
}

TEST_F(PipeMode, APairThatIsNotLextronsIsRefusedAtTheStart) {
    scratch.write("mine.dic", "2\nhello/S\nworld\n");
    PipeResult r = session({"-a", "-p", "mine"}, "*qzxfoo\n#\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("mine.dic"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(scratch.read("mine.dic"), "2\nhello/S\nworld\n");
}

// A -p name that is no file of a pair says what it is, and one that names a
// directory is refused before anything is written into it.
TEST_F(PipeMode, APNameThatIsNoPairFileSaysWhatItIs) {
    fs::create_directory(dir / "sub");
    ASSERT_EQ(::mkfifo((dir / "pipe.dic").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir / "zero.dic");
    const std::pair<std::string, const char*> cases[] = {
        {"pipe", "it is a FIFO (a named pipe), not a file"},
        {"zero", "it is a character device, not a file"},
        {"sub/", "names no dictionary file"},
        {"sub/.", "names no dictionary file"},
    };
    for (const auto& [name, says] : cases) {
        PipeResult r = session({"-a", "-p", name}, "*qzxfoo\n#\n");
        EXPECT_EQ(r.status, 2) << name;
        EXPECT_EQ(r.out, "") << name;
        EXPECT_NE(r.err.find(says), std::string::npos) << name << ": " << r.err;
        EXPECT_EQ(r.err.find("Is a directory"), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_TRUE(fs::is_empty(dir / "sub")) << "a hidden pair was written into sub/";
}

// The disk fills up while the first or the second file of the pair is
// written: the client is told on standard error, the answers go on, the old
// pair is whole, and the next save (the disk has room again) keeps the words.
TEST_F(PipeMode, AFullDiskLeavesThePairWholeAndTheSessionGoesOn) {
    for (const char* fault : {"LEXTRON_FAULT_FULL=1:3", "LEXTRON_FAULT_FULL=2:3"}) {
        fs::remove(dir / "mine.dic");
        fs::remove(dir / "mine.asc");
        PipeOptions plain = options;
        session({"-a", "-p", "mine"}, "*qzxold\n#\n");
        std::string asc = scratch.read("mine.asc"), dic = scratch.read("mine.dic");
        use_fault_shim(fault);
        Conversation talk;
        start(talk, {"-a", "-p", "mine"});
        read_until(talk, "\n");
        say(talk, "*qzxnew\n#\n^qzxnew\n");
        EXPECT_EQ(read_until(talk, "\n\n"), "*\n\n") << fault;
        EXPECT_EQ(scratch.read("mine.asc"), asc) << fault;
        EXPECT_EQ(scratch.read("mine.dic"), dic) << fault;
        EXPECT_EQ(pair_words("mine.dic"), (std::vector<std::string>{"qzxold"})) << fault;
        say(talk, "#\n");
        EXPECT_EQ(end_conversation(talk), 0) << fault;
        EXPECT_NE(talk.err.find("lextron: the personal dictionary was not saved: "), std::string::npos)
            << fault << ": " << talk.err;
        EXPECT_EQ(std::count(talk.err.begin(), talk.err.end(), '\n'), 1) << fault << ": " << talk.err;
        EXPECT_EQ(pair_words("mine.dic"), (std::vector<std::string>{"qzxnew", "qzxold"})) << fault;
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
        EXPECT_EQ(names, (std::set<std::string>{"home", "mine.asc", "mine.dic"})) << fault;
        options = plain;
    }
}

// Sessions of several editors save into one pair at the same moment: each
// takes the pair in turn and no word is lost.
TEST_F(PipeMode, SessionsSavingIntoOnePairAtOnceLoseNoWord) {
    constexpr int sessions = 6, rounds = 5;
    std::vector<Conversation> talks(sessions);
    for (Conversation& talk : talks) start(talk, {"-a", "-p", "shared"});
    for (Conversation& talk : talks) read_until(talk, "\n");
    std::vector<std::string> expected;
    for (int r = 0; r < rounds; ++r) {
        for (int s = 0; s < sessions; ++s) {
            std::string word = "qzx" + std::string(1, static_cast<char>('a' + s)) + std::string(1 + r, 'q');
            expected.push_back(word);
            say(talks[s], "*" + word + "\n#\n");
        }
    }
    for (Conversation& talk : talks) {
        EXPECT_EQ(end_conversation(talk), 0);
        EXPECT_EQ(talk.err, "");
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(pair_words("shared.dic"), expected);
}

std::set<std::string> lines_of(const std::string& text) {
    std::set<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.insert(line);
    return lines;
}

// -l gives each unrecognized word as written, in the order it comes and as
// often: a client looks each one up in its text from where the last was
// found. Its words are the keys that --list lists.
TEST_F(PipeMode, LListsTheWordsAsTheyComeAndTheyAreTheListsWords) {
    const std::string text = "Teh cat sat on teh mat. Qzxfoo's hat, qzxfoo;\n"
                             "na\xC3\xAFve caf\xC3\xA9 qzx\xC3\xA9 wrold hello Wrold\n";
    scratch.write("doc.txt", text);
    PipeResult listed = session({"-l"}, text);
    EXPECT_EQ(listed.status, 0) << "unrecognized words are no failure of -l";
    EXPECT_EQ(listed.out, "Teh\nteh\nQzxfoo\nqzxfoo\nqzx\xC3\xA9\nwrold\nWrold\n");
    EXPECT_EQ(listed.err, "");
    std::set<std::string> keys;
    for (const std::string& word : lines_of(listed.out)) keys.insert(key_of_text(word));
    EXPECT_EQ(keys, lines_of(lextron({"--list", "doc.txt"}).out));
    EXPECT_EQ(session({"-l", "-B", "-p", "mine"}, "all known\n").out, "");
}

TEST_F(PipeMode, LKnowsThePersonalPairsWords) {
    session({"-a", "-p", "mine"}, "*qzxfoo\n#\n");
    EXPECT_EQ(session({"-l", "-p", "mine"}, "qzxfoo qzxbar\n").out, "qzxbar\n");
}

std::string file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A session maps master.dic's index only from a file made from exactly that
// master.dic; without one, or with one made from another, it makes the
// index itself and answers the same.
TEST_F(PipeMode, AnIndexThatDoesNotFitMasterDicIsPassedOverWithTheSameAnswers) {
    // Another master.dic: the shipped one without its last entry, whose
    // prefix byte is the last byte below the letters.
    std::string master = file_bytes(std::string(LEXTRON_TEST_DATA_DIR) + "/master.dic");
    std::size_t last = master.size();
    while (last > 0 && !(master[last - 1] >= '0' && master[last - 1] < 'a')) --last;
    ASSERT_GT(last, 2u);
    fs::create_directory(dir / "dicts");
    scratch.write("dicts/master.dic", master.substr(0, last - 1));
    options.env.push_back("LEXTRON=" + (dir / "dicts").string());
    const std::string lines = "^Teh recieve leter wich adn aboutthe definately WROLD\n^qzxqzx hello\n";
    PipeResult made_at_start = session({"-a"}, lines);
    ASSERT_EQ(made_at_start.status, 0) << made_at_start.err;
    EXPECT_NE(made_at_start.out.find("& recieve 10 5: receive,"), std::string::npos) << made_at_start.out;
    EXPECT_NE(made_at_start.out.find("& WROLD "), std::string::npos) << made_at_start.out;
    const fs::path index = dir / "dicts/suggest-index.dat";
    PipeResult tool = pipe_run({LEXTRON_SUGGEST_INDEX_TOOL, (dir / "dicts/master.dic").string(),
                                std::string(LEXTRON_TEST_DATA_DIR) + "/word-frequencies.dat", index.string()},
                               options);
    ASSERT_EQ(tool.status, 0) << tool.err;
    std::string fitting = file_bytes(index);
    std::string changed = fitting;
    changed[40] = static_cast<char>(changed[40] ^ 1);
    const std::string others[] = {fitting, file_bytes(std::string(LEXTRON_BUILD_DIR) + "/data/suggest-index.dat"),
                                  fitting.substr(0, fitting.size() - 1), changed};
    for (const std::string& other : others) {
        scratch.write("dicts/suggest-index.dat", other);
        PipeResult r = session({"-a"}, lines);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, made_at_start.out);
        EXPECT_EQ(r.err, "");
    }
}

} // namespace
