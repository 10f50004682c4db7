// The monkey: whole runs of the program on the scripted console, with random
// keys (letters, ESC, Enter, the cursor and function keys) over a set of
// documents and personal dictionaries. Whatever the keys do, each run must
// end in one of the documented ways, and afterwards:
// - every document holds its original bytes or a correction of them: the
//   same bytes except unrecognized words replaced or marked with "*", and
//   when it was corrected its .lbk holds the original;
// - no work file or temporary file is left;
// - every dictionary reads back in ascending order; one that was written
//   holds its old words and some of the document's unrecognized words, and
//   its .asc holds the same words;
// - a list file holds words of the document, ascending, each once.
// Over all runs every screen must have been reached.
//
// The pairs are tried as well: some runs start from a pair that a save cut
// short (an .asc with a word more or fewer than its .dic, a lone .asc, a
// temporary file of a killed run), which every run must take as its own; a
// reader in a process of its own reads every pair again and again while each
// run works, and must never find one that is not LEXTRON's; and some runs
// are run again in a process of their own that is killed at one of the last
// steps of its replacements (a sync, a rename, a mode or owner given), where
// the pair's save stands, after which every pair must still be LEXTRON's,
// with its old words and perhaps the new ones, and the next save must
// complete it.
//
// LEXTRON_MONKEY_RUNS sets the number of runs (default 400) and
// LEXTRON_MONKEY_SEED the seed; a failing run names both, so that it can be
// run again alone with LEXTRON_MONKEY_FIRST.
#include "console/keyboard.hpp"
#include "correct/pieces.hpp"
#include "dict/master_dictionary.hpp"
#include "dict/pair_save.hpp"
#include "dict/personal_words.hpp"
#include "files/byte_file.hpp"
#include "interactive/run_state.hpp"
#include "scan/word_scanner.hpp"
#include "support/console_script.hpp"
#include "support/faults.hpp"
#include "support/flow.hpp"
#include "support/master_files.hpp"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

unsigned long env_number(const char* name, unsigned long otherwise) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoul(value, nullptr, 10) : otherwise;
}

// ---- What the runs start from -------------------------------------------

struct Fixture {
    const char* name;
    std::string bytes;
};

std::string many_unknown_words() {
    std::string text = "Here are many odd words: ";
    for (int i = 0; i < 60; ++i) text += std::string("zq") + char('a' + i % 26) + char('a' + i / 26) + " ";
    text += "\nThe the cat cat sat sat on on a a mat mat and and then then it it ran ran off off.\n";
    return text;
}

const std::vector<Fixture>& documents() {
    static const std::vector<Fixture> list = {
        {"letter.txt", "Teh cat sat on the the mat.\nZorblax left, and teh dog's bone-\nless friend came.\n"},
        {"notes.txt", "Quuxly met Zorblax and Abbaxx.\r\nThe the end.\r\n\x1a after the end: teh\r\n"},
        {"clean.txt", "The cat sat on the mat.\n"},
        {"empty.txt", "1234 -- !!\n"},
        {"many.txt", many_unknown_words()},
        {"long.txt", "A " + std::string(530, 'w') + " word, and 'tis rock'n'roll''s frobnitz.\n"},
        {"accents.txt", "Caf\u00e9 na\u00efve Z\u00f6rblax fa\u00e7ade donn\u2019t Stra\u00dfe, \u00c9clair\u2019s "
                        "caf\u00e9.\n"},
        {"links.txt", "See https://zorblax.org/teh and bob@zorblax.org, teh utf8 ``Quuxly'' com\u2010\nmand teh.\n"},
        {"readme.md", "# Teh\n\n```\nzorblax teh\n```\n\nUse `teh` and [teh](https://x.org/teh) <b>teh</b>.\n"},
    };
    return list;
}

// The dictionaries live in the LEXTRON directory, so that the document
// picker, which lists the current directory, never offers them as documents.
const std::vector<Fixture>& dictionaries() {
    static const std::vector<Fixture> list = {
        {"mine.dic", "0abbaxx\n0zorblax"},
        {"mine.asc", "abbaxx\nzorblax\n"},
        {"other.dic", "0frobnitz"},
    };
    return list;
}

const char* const dictionary_dir = "dicts";

// How the pair mine stands when a run starts: whole, or as a save cut short
// left it.
enum class PairLeft {
    whole,
    asc_ahead,     // the .asc took its name with one word more, the .dic not yet
    dic_ahead,     // the .dic holds a word more than the .asc
    lone_asc,      // a new pair whose .dic never took its name
    temporary_left // a temporary file of a killed run beside the pair
};

// A process id that no process has: the temporary file of a run killed long ago.
const char* const dead_temporary = ".lx999999999-0";

std::vector<Fixture> dictionary_fixtures(PairLeft left) {
    std::vector<Fixture> list = dictionaries();
    auto set = [&](const char* name, const std::string& bytes) {
        for (Fixture& f : list)
            if (std::string(f.name) == name) f.bytes = bytes;
    };
    switch (left) {
    case PairLeft::whole: break;
    case PairLeft::asc_ahead: set("mine.asc", "abbaxx\nqzxcut\nzorblax\n"); break;
    case PairLeft::dic_ahead: set("mine.asc", "abbaxx\n"); break;
    case PairLeft::lone_asc:
        std::erase_if(list, [](const Fixture& f) { return std::string(f.name) == "mine.dic"; });
        break;
    case PairLeft::temporary_left: list.push_back({dead_temporary, "0abba"}); break;
    }
    return list;
}

// ---- The keys -------------------------------------------------------------

std::vector<int> key_alphabet() {
    std::vector<int> keys;
    auto add = [&](int code, int weight) { keys.insert(keys.end(), static_cast<std::size_t>(weight), code); };
    // The menu and question letters, in both cases.
    for (char c : std::string("ELPQARGMWFCYN")) {
        add(c, 6);
        add(c + ('a' - 'A'), 3);
    }
    for (char c = 'a'; c <= 'z'; ++c) add(c, 1);
    for (char c : std::string("0123456789 '*=-?.,;!")) add(c, 1);
    for (int code : {key_esc, key_enter}) add(code, 10);
    for (int code : {key_up, key_down, key_left, key_right, key_pgup, key_pgdn}) add(code, 4);
    for (int code : {key_home, key_end, key_ins, key_del, key_backspace, key_tab}) add(code, 2);
    for (int code = key_f1; code <= key_f10; code += 0x100) add(code, 1);
    add(0x2D00, 1); // Alt-X
    // No "/" or "\": a typed template or name stays in the run's directory.
    return keys;
}

// Keys that leave every screen sooner or later: the monkey's way out once
// its budget of random keys is spent. A and F on the way accept words for
// the file, so that the runs go on to the maintenance menu and its review,
// which Q during the correction no longer leads to.
constexpr int closing_keys[] = {key_esc, 'A', 'F', 'R', 'Q', 'W', 'N'};
constexpr int most_closing_keys = 400;

// ---- The screens ------------------------------------------------------------

const std::vector<std::pair<std::string, std::string>>& screen_markers() {
    static const std::vector<std::pair<std::string, std::string>> list = {
        {"cannot-open", "Unable to open the input file."},
        {"document picker", "Choose the document to check"},
        {"template entry", "Your entry"},
        {"dictionary menu", "Choose a personal dictionary"},
        {"dictionary not found", "Unable to open the personal dictionary file"},
        {"double words", "The following double words were found"},
        {"results menu", "Edit the unrecognized words in context"},
        {"preview", "Following are the UNRECOGNIZED words"},
        {"correction", "Context Display"},
        {"guess offer", "Use this?"},
        {"look-up", "Word to look up?"},
        {"maintenance menu", "Custom Dictionary Maintenance Procedure"},
        {"review", "Following are the ACCEPTED words"},
        {"name prompt", "What would you like to name this dictionary file?"},
    };
    return list;
}

// ---- Reading files back -------------------------------------------------------

std::string bytes_of(const fs::path& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {};
    std::string bytes;
    for (int c; (c = std::fgetc(f)) != EOF;) bytes += static_cast<char>(c);
    std::fclose(f);
    return bytes;
}

// A stream over bytes that are no file of the run's directory.
struct Snapshot {
    int fd = -1;
    std::string path;
    explicit Snapshot(const std::string& bytes) {
        fd = ::memfd_create("snapshot", 0);
        if (fd >= 0 && ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            ::close(fd);
            fd = -1;
        }
        path = "/proc/self/fd/" + std::to_string(fd);
    }
    ~Snapshot() {
        if (fd >= 0) ::close(fd);
    }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;
};

// The words of a pair of these fixtures, as a run takes them.
std::set<std::string> fixture_words(const std::vector<Fixture>& fixtures, const std::string& dic_name) {
    std::string asc_name = fs::path(dic_name).replace_extension(".asc").string();
    std::optional<std::string_view> dic, asc;
    for (const Fixture& f : fixtures) {
        if (f.name == dic_name) dic = f.bytes;
        if (f.name == asc_name) asc = f.bytes;
    }
    PersonalReading reading = judge_pair(dic, asc, dic_name);
    std::vector<std::string_view> words = words_of(reading.words);
    return std::set<std::string>(words.begin(), words.end());
}

// The words of a personal pair, none when it is not LEXTRON's.
std::vector<std::string> dictionary_words(const std::string& path) {
    PersonalReading reading = read_personal_pair(path);
    std::vector<std::string> words;
    for (std::string_view w : words_of(reading.words)) words.emplace_back(w);
    return words;
}

const std::set<std::string>& master_words() {
    static const std::set<std::string> words = [] {
        std::vector<std::string_view> all = words_of(committed_master().words);
        return std::set<std::string>(all.begin(), all.end());
    }();
    return words;
}

// The words of a document as the reading pass keys them, possessives cut.
std::set<std::string> keys_of(const std::string& bytes, const std::string& name) {
    Snapshot snap(bytes);
    InFile in;
    std::set<std::string> keys;
    if (!in_open(in, snap.path, 4096, ctrl_z)) return keys;
    static char buffer[max_word_length + 1];
    ScanState reading{skip_rules_for(name, false, false)};
    while (read_word(in, reading, buffer) == WordScan::word) {
        std::string word = buffer;
        if (word.size() >= 2 && word[word.size() - 2] == '\'' && word.back() == 's') word.resize(word.size() - 2);
        if (!word.empty()) keys.insert(word);
    }
    in_close(in);
    return keys;
}

// What a replacement may hold: printable ASCII, and the bytes of UTF-8
// characters (typed letters beyond ASCII, or the word's own that an edit
// kept); never a control byte.
bool printable(char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte >= 32 && byte != 127;
}

// True when result is original with some unrecognized words decided: each
// such word kept, marked with "*" before it, or replaced (between the bytes
// before and after it) by at most 80 bytes of typed or guessed characters. Every
// other byte, and all from the first Ctrl-Z on, is as it was.
bool is_correction(const std::string& original, const std::string& name, const std::string& result,
                   const std::set<std::string>& known) {
    std::size_t text_end = std::min(original.find('\x1a'), original.size());
    std::string tail = original.substr(text_end);
    if (result.size() < tail.size() || result.compare(result.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    std::string body = result.substr(0, result.size() - tail.size());

    Snapshot snap(original);
    InFile doc;
    if (!in_open(doc, snap.path, 4096, ctrl_z)) return false;
    std::set<std::size_t> at = {0};
    Piece piece;
    ScanState reading{skip_rules_for(name, false, false)};
    while (next_piece(doc, reading, piece, 512) && !at.empty()) {
        std::string key = piece.key_word;
        if (key.size() >= 2 && key[key.size() - 2] == '\'' && key.back() == 's') key.resize(key.size() - 2);
        bool decidable = !key.empty() && !known.count(key);
        PieceParts parts;
        if (decidable) parts = split_piece(piece.piece_text, key);
        std::set<std::size_t> next;
        for (std::size_t pos : at) {
            const std::string& text = piece.piece_text;
            if (body.compare(pos, text.size(), text) == 0) next.insert(pos + text.size());
            if (!decidable || body.compare(pos, parts.lead.size(), parts.lead) != 0) continue;
            std::size_t word_at = pos + parts.lead.size();
            std::string marked = "*" + text.substr(parts.lead.size());
            if (body.compare(word_at, marked.size(), marked) == 0) next.insert(word_at + marked.size());
            for (std::size_t length = 0; length <= 80 && word_at + length <= body.size(); ++length) {
                if (length > 0 && !printable(body[word_at + length - 1])) break;
                if (body.compare(word_at + length, parts.trail.size(), parts.trail) == 0)
                    next.insert(word_at + length + parts.trail.size());
            }
        }
        at = std::move(next);
    }
    in_close(doc);
    return at.count(body.size()) > 0;
}

std::string lines_of(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += word + "\n";
    return text;
}

bool strictly_ascending(const std::vector<std::string>& words) {
    return std::adjacent_find(words.begin(), words.end(), std::greater_equal<>()) == words.end();
}

// ---- One run --------------------------------------------------------------------

// Files beside the documents that a run must never take over: each is
// planted now and then, and must be exactly as it was after the run (the
// backup's link, once letter.txt is corrected, a file holding its original).
enum class Planted {
    nothing,
    work_file_with_text, // notes.$lx holds text, as a correction left it
    foreign_list,        // letter.unr holds the user's own notes
    backup_link,         // letter.lbk is a symbolic link to letter.txt
    second_name,         // twins/letter.txt is a second name (a hard link) of letter.txt
};

const std::string planted_text = "The corrected notes, or the user's own.\n";

struct RunPlan {
    std::vector<std::string> args;
    bool with_dictionaries = true;
    bool with_old_backup = false;
    std::size_t random_keys = 0;
    Planted planted = Planted::nothing;
    PairLeft pair_left = PairLeft::whole;
};

class Monkey : public TempDirTest {
  protected:
    std::mt19937 random;
    std::vector<int> alphabet = key_alphabet();
    std::set<std::string> screens_seen;
    std::map<std::string, int> endings;
    std::vector<int> keys_given;
    bool pair_refused = false;
    int reader_runs = 0, cut_short_runs = 0, killed_runs = 0;

    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); }

    RunPlan plan_run() {
        RunPlan plan;
        const auto& docs = documents();
        std::string doc = docs[pick(docs.size())].name;
        switch (pick(8)) {
        case 0: plan.args = {}; break;
        case 1: plan.args = {"missing.txt"}; break;
        case 2: plan.args = {doc, "mine"}; break;
        case 3: plan.args = {doc, "other.dic"}; break;
        case 4: plan.args = {doc, "nodict"}; break;
        default: plan.args = {doc}; break;
        }
        plan.with_dictionaries = pick(4) != 0;
        plan.with_old_backup = pick(3) == 0;
        // Mostly short runs, some long ones.
        plan.random_keys = pick(4) == 0 ? 20 + pick(300) : 2 + pick(40);
        std::size_t planted = pick(10);
        if (planted < 4) plan.planted = static_cast<Planted>(planted + 1);
        if (plan.planted == Planted::backup_link) plan.with_old_backup = false;
        std::size_t left = pick(8);
        if (left < 4 && plan.with_dictionaries) plan.pair_left = static_cast<PairLeft>(left + 1);
        return plan;
    }

    void lay_out(const RunPlan& plan) {
        for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
        for (const Fixture& f : documents()) write_file(f.name, f.bytes);
        if (plan.with_old_backup) write_file("letter.lbk", "an old backup\n");
        switch (plan.planted) {
        case Planted::nothing: break;
        case Planted::work_file_with_text: write_file("notes.$lx", planted_text); break;
        case Planted::foreign_list: write_file("letter.unr", planted_text); break;
        case Planted::backup_link: fs::create_symlink("letter.txt", dir / "letter.lbk"); break;
        case Planted::second_name:
            fs::create_directory(dir / "twins");
            fs::create_hard_link(dir / "letter.txt", dir / "twins/letter.txt");
            break;
        }
        fs::create_directory(dir / dictionary_dir);
        if (plan.with_dictionaries)
            for (const Fixture& f : dictionary_fixtures(plan.pair_left))
                write_file(std::string(dictionary_dir) + "/" + f.name, f.bytes);
        if (plan.pair_left == PairLeft::temporary_left)
            fs::permissions(dir / dictionary_dir / dead_temporary, fs::perms::owner_read | fs::perms::owner_write);
    }

    // Gives the next key whenever the program waits for one, noting the
    // screen it waits on.
    void drive(std::size_t random_keys) {
        keys_given.clear();
        script.at_key_wait = [this, random_keys](int keys_read) {
            std::string shown = screen_text();
            if (shown.find("Not a LEXTRON personal dictionary") != std::string::npos) pair_refused = true;
            for (const auto& [name, marker] : screen_markers())
                if (shown.find(marker) != std::string::npos) screens_seen.insert(name);
            if (static_cast<std::size_t>(keys_read) < script.keys.size()) return;
            int key;
            if (keys_given.size() < random_keys) {
                key = alphabet[pick(alphabet.size())];
            } else {
                std::size_t closing = keys_given.size() - random_keys;
                if (closing >= most_closing_keys) throw std::runtime_error("the run did not end:\n" + shown);
                key = closing_keys[closing % std::size(closing_keys)];
            }
            keys_given.push_back(key);
            script.keys.push_back({key, false, {}});
        };
    }

    std::string describe_keys() const {
        std::ostringstream out;
        for (int key : keys_given) {
            if (key > 32 && key < 127)
                out << static_cast<char>(key);
            else
                out << "<" << std::hex << key << std::dec << ">";
        }
        return out.str();
    }

    // The documented end that the status and the last screen show, or "".
    std::string ending_of(int status) const {
        std::string first = screen_row_text(0), shown = screen_text();
        auto has = [&](const char* text) { return shown.find(text) != std::string::npos; };
        switch (status) {
        case 0:
            if (first == "Thanks for using LEXTRON!") return "session";
            if (first == "Your file seems to be fine...") return "all clear";
            if (shown.empty()) return "picker left";
            return "";
        case 1:
            if (has("Unable to rename the files.  Nothing has been deleted.")) return "rename failed";
            if (has("Unable to open letter.unr") && has("not a list of words")) return "list refused";
            return "";
        case 255:
            if (has("Unable to open the personal dictionary file")) return "dictionary refused";
            if (has("Unable to open the output file notes.$lx") && has("It holds text")) return "work file refused";
            return "";
        default: return "";
        }
    }

    static std::string fixture_bytes(const std::vector<Fixture>& fixtures, const std::string& name) {
        for (const Fixture& f : fixtures)
            if (name == f.name) return f.bytes;
        return {};
    }
    static std::string original_of(const std::string& document, const RunPlan& plan) {
        if (plan.with_old_backup && document == "letter.lbk") return "an old backup\n";
        return fixture_bytes(documents(), document);
    }

    // True when the run wrote a pair.
    bool check_files(const RunPlan& plan, const std::string& ending) {
        // What the run started from: the dictionary in use and the
        // document as they were before it.
        std::set<std::string> known = master_words();
        if (run.personal_in_use)
            for (const std::string& w :
                 fixture_words(dictionary_fixtures(plan.pair_left), fs::path(run.personal_name).filename().string()))
                known.insert(w);
        std::set<std::string> expected = {dictionary_dir};
        for (const Fixture& f : documents()) expected.insert(f.name);
        if (plan.with_old_backup) expected.insert("letter.lbk");
        check_planted(plan, expected);

        for (const Fixture& f : documents()) {
            std::string now = read_file(f.name);
            std::string backup_name = fs::path(f.name).replace_extension(".lbk").string();
            bool corrected = exists(backup_name) && read_file(backup_name) == f.bytes;
            if (now != f.bytes) {
                EXPECT_TRUE(corrected) << f.name << " changed without its backup";
                EXPECT_TRUE(is_correction(f.bytes, f.name, now, known)) << f.name << " is no correction:\n" << now;
            }
            if (corrected) expected.insert(backup_name);
        }
        // An old backup goes only when a new one takes its place.
        if (plan.with_old_backup && read_file("letter.lbk") != documents()[0].bytes) {
            EXPECT_EQ(read_file("letter.lbk"), "an old backup\n");
        }
        std::set<std::string> document_words;
        if (!run.input_path.empty()) document_words = keys_of(original_of(run.input_path, plan), run.input_path);
        for (const auto& entry : fs::directory_iterator(dir)) {
            std::string name = entry.path().filename().string();
            if (expected.count(name)) continue;
            if (entry.path().extension() == ".unr") {
                std::vector<std::string> listed;
                std::istringstream lines(read_file(name));
                for (std::string line; std::getline(lines, line);) listed.push_back(line);
                EXPECT_TRUE(strictly_ascending(listed)) << name;
                for (const std::string& w : listed) EXPECT_TRUE(document_words.count(w)) << name << ": " << w;
                continue;
            }
            // The work file of a rename that failed holds the corrected text,
            // as its closing screen says.
            if (ending == "rename failed" && entry.path().extension() == ".$lx") {
                EXPECT_TRUE(is_correction(original_of(run.input_path, plan), run.input_path, read_file(name), known))
                    << name;
                continue;
            }
            ADD_FAILURE() << "left behind: " << name;
        }
        return check_dictionaries(plan, document_words, known);
    }

    void check_planted(const RunPlan& plan, std::set<std::string>& expected) {
        const std::string& letter = documents()[0].bytes;
        switch (plan.planted) {
        case Planted::nothing: break;
        case Planted::work_file_with_text:
            EXPECT_EQ(read_file("notes.$lx"), planted_text) << "a work file with text was written";
            expected.insert("notes.$lx");
            break;
        case Planted::foreign_list:
            EXPECT_EQ(read_file("letter.unr"), planted_text) << "a file that is no list was written over";
            expected.insert("letter.unr");
            break;
        case Planted::backup_link:
            if (read_file("letter.txt") != letter) {
                EXPECT_FALSE(fs::is_symlink(dir / "letter.lbk")) << "the backup's link was followed";
                EXPECT_EQ(read_file("letter.lbk"), letter);
            }
            expected.insert("letter.lbk");
            break;
        case Planted::second_name:
            EXPECT_EQ(read_file("twins/letter.txt"), letter) << "the document's other name lost the original";
            expected.insert("twins");
            break;
        }
    }

    // A dictionary gains only words of the document that it did not know.
    // True when the run wrote a pair.
    bool check_dictionaries(const RunPlan& plan, const std::set<std::string>& document_words,
                            const std::set<std::string>& known) {
        bool written = false;
        fs::path dicts = dir / dictionary_dir;
        std::vector<Fixture> laid_out;
        if (plan.with_dictionaries) laid_out = dictionary_fixtures(plan.pair_left);
        std::map<std::string, std::string> fixtures;
        for (const Fixture& f : laid_out) fixtures[f.name] = f.bytes;
        for (const auto& entry : fs::directory_iterator(dicts)) {
            std::string name = entry.path().filename().string();
            std::string now = bytes_of(entry.path());
            if (fixtures.count(name) && fixtures[name] == now) continue;
            std::string ext = entry.path().extension().string();
            if (ext != ".dic" && ext != ".asc") {
                ADD_FAILURE() << "left behind: " << dictionary_dir << "/" << name;
                continue;
            }
            if (ext == ".asc") continue; // checked with its .dic
            written = true;
            std::vector<std::string> words = dictionary_words(entry.path().string());
            EXPECT_TRUE(strictly_ascending(words)) << name;
            EXPECT_EQ(bytes_of(fs::path(entry.path()).replace_extension(".asc")), lines_of(words)) << name;
            EXPECT_TRUE(read_personal_pair(entry.path().string()).settled) << name << " was left cut short";
            expect_old_words_kept(laid_out, name, words, document_words, known);
        }
        // The next save in the directory removes what a killed run left.
        if (written && plan.pair_left == PairLeft::temporary_left) {
            EXPECT_FALSE(fs::exists(dicts / dead_temporary)) << "a killed run's temporary file stays";
        }
        return written;
    }

    static void expect_old_words_kept(const std::vector<Fixture>& laid_out, const std::string& name,
                                      const std::vector<std::string>& words,
                                      const std::set<std::string>& document_words, const std::set<std::string>& known) {
        std::set<std::string> old = fixture_words(laid_out, name);
        for (const std::string& w : old)
            EXPECT_TRUE(std::binary_search(words.begin(), words.end(), w)) << name << " lost " << w;
        for (const std::string& w : words)
            EXPECT_TRUE(old.count(w) || (document_words.count(w) && !known.count(w))) << name << " gained " << w;
    }

    // ---- Readers and kills -----------------------------------------------------

    // A reader in a process of its own: it reads every pair of the directory
    // again and again until it is killed, and on the first that is not
    // LEXTRON's writes what it found to fd and ends.
    static pid_t start_reader(const fs::path& dicts, int fd) {
        pid_t pid = ::fork();
        if (pid != 0) return pid;
        for (;;) {
            DIR* listing = ::opendir(dicts.c_str());
            if (!listing) ::_exit(0);
            while (const dirent* entry = ::readdir(listing)) {
                fs::path path = dicts / entry->d_name;
                if (path.extension() != ".dic" && path.extension() != ".asc") continue;
                std::string problem;
                try {
                    PersonalReading reading = read_personal_pair(path.replace_extension(".dic").string());
                    if (reading.state == PairState::foreign || reading.state == PairState::unreadable)
                        problem = reading.problem;
                } catch (const ProgramEnd& end) {
                    problem = end.subject + ": " + end.detail;
                }
                if (problem.empty()) continue;
                std::string said = path.filename().string() + ": " + problem + "\n";
                [[maybe_unused]] ssize_t put = ::write(fd, said.data(), said.size());
                ::_exit(1);
            }
            ::closedir(listing);
        }
    }

    // The run again, the same keys on the same files, in a process of its
    // own killed at the step given; then what it left.
    void run_killed(unsigned long seed, unsigned long n, int kill_at, bool after) {
        std::seed_seq seq{seed, n};
        random.seed(seq);
        RunPlan plan = plan_run();
        lay_out(plan);
        script_reset();
        drive(plan.random_keys);
        std::fflush(nullptr);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            faults.steps = 0;
            faults.kill_at_step = kill_at;
            faults.kill_after = after;
            run_flow(plan.args);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the run did not reach its step";
        check_killed(plan);
    }

    // Whatever a kill left: each document whole, each pair LEXTRON's with
    // its old words and perhaps the new, and the next save completes it.
    void check_killed(const RunPlan& plan) {
        std::set<std::string> known = master_words();
        if (run.personal_in_use)
            for (const std::string& w :
                 fixture_words(dictionary_fixtures(plan.pair_left), fs::path(run.personal_name).filename().string()))
                known.insert(w);
        for (const Fixture& f : documents()) {
            std::string now = read_file(f.name);
            std::string backup = fs::path(f.name).replace_extension(".lbk").string();
            if (now != f.bytes) {
                EXPECT_TRUE(exists(backup) && read_file(backup) == f.bytes) << f.name << " changed without its backup";
                EXPECT_TRUE(is_correction(f.bytes, f.name, now, known)) << f.name << " is no correction";
            }
        }
        std::set<std::string> document_words;
        if (!run.input_path.empty()) document_words = keys_of(original_of(run.input_path, plan), run.input_path);
        fs::path dicts = dir / dictionary_dir;
        std::vector<Fixture> laid_out;
        if (plan.with_dictionaries) laid_out = dictionary_fixtures(plan.pair_left);
        std::set<std::string> pairs;
        for (const auto& entry : fs::directory_iterator(dicts)) {
            fs::path path = entry.path();
            std::string name = path.filename().string();
            if (path.extension() == ".dic" || path.extension() == ".asc")
                pairs.insert(path.replace_extension(".dic").filename().string());
            else if (!name.starts_with(".lx"))
                ADD_FAILURE() << "left behind: " << dictionary_dir << "/" << name;
        }
        for (const std::string& name : pairs) {
            std::string path = (dicts / name).string();
            PersonalReading left = read_personal_pair(path);
            ASSERT_EQ(left.state, PairState::lextron) << name << ": " << left.problem;
            std::vector<std::string> words = dictionary_words(path);
            expect_old_words_kept(laid_out, name, words, document_words, known);
            try {
                write_words_into_pair(path, {"qzxnext"});
            } catch (const ProgramEnd& end) {
                ADD_FAILURE() << "the next save into " << name << " failed: " << end.subject << " " << end.detail;
                continue;
            }
            PersonalReading next = read_personal_pair(path);
            EXPECT_TRUE(next.settled) << name;
            words.push_back("qzxnext");
            std::sort(words.begin(), words.end());
            EXPECT_EQ(dictionary_words(path), words) << name;
        }
        for (const auto& entry : fs::directory_iterator(dicts))
            EXPECT_FALSE(entry.path().filename().string().starts_with(".lx") && !pairs.empty())
                << "the next save left " << entry.path().filename();
    }
};

TEST_F(Monkey, RandomKeysOnEveryScreenEndAsDocumentedAndLoseNoText) {
    ::setenv("LEXTRON", (dir / dictionary_dir).c_str(), 1);
    unsigned long seed = env_number("LEXTRON_MONKEY_SEED", 1501);
    unsigned long runs = env_number("LEXTRON_MONKEY_RUNS", 400);
    unsigned long first = env_number("LEXTRON_MONKEY_FIRST", 0);
    unsigned long done = 0;
    for (unsigned long n = first; n < first + runs && !HasFailure(); ++n, ++done) {
        std::seed_seq seq{seed, n};
        random.seed(seq);
        RunPlan plan = plan_run();
        lay_out(plan);
        script_reset();
        drive(plan.random_keys);
        SCOPED_TRACE("run " + std::to_string(n) + " of seed " + std::to_string(seed));
        pair_refused = false;
        faults.steps = 0;
        int found[2];
        ASSERT_EQ(::pipe2(found, O_CLOEXEC | O_NONBLOCK), 0);
        std::fflush(nullptr);
        pid_t reader = start_reader(dir / dictionary_dir, found[1]);
        int status = run_flow(plan.args);
        int steps = faults.steps;
        ::kill(reader, SIGKILL);
        ::waitpid(reader, nullptr, 0);
        char said[512] = {};
        ssize_t got = ::read(found[0], said, sizeof said - 1);
        ::close(found[0]);
        ::close(found[1]);
        ++reader_runs;
        std::string ending = ending_of(status);
        SCOPED_TRACE("keys " + describe_keys());
        EXPECT_NE(ending, "") << "status " << status << " after:\n" << screen_text();
        EXPECT_LE(got, 0) << "a reader found a pair that is not LEXTRON's: " << said;
        EXPECT_FALSE(pair_refused) << "a pair that a save cut short was refused";
        endings[ending] += 1;
        if (plan.pair_left != PairLeft::whole) ++cut_short_runs;
        bool written = check_files(plan, ending);
        // Killed again at one of the last steps, where the pair's save stands.
        std::mt19937 chooser(static_cast<unsigned>(seed * 7919 + n));
        if (written && steps > 0 && !HasFailure()) {
            int last = static_cast<int>(chooser() % static_cast<unsigned>(std::min(steps, 10)));
            bool after = chooser() % 2 == 1;
            SCOPED_TRACE("killed " + std::string(after ? "after" : "before") + " step " + std::to_string(steps - last) +
                         " of " + std::to_string(steps));
            run_killed(seed, n, steps - last, after);
            ++killed_runs;
        }
    }
    std::ostringstream figures;
    for (const auto& [ending, count] : endings) figures << " " << ending << ": " << count << ";";
    std::printf("monkey: %lu runs from seed %lu;%s %d started from a pair cut short, %d killed again at a step of a "
                "save, a reader beside each\n",
                done, seed, figures.str().c_str(), cut_short_runs, killed_runs);
    // A few runs replayed alone need not reach them all.
    if (runs < 400) return;
    for (const auto& [name, marker] : screen_markers())
        EXPECT_TRUE(screens_seen.count(name)) << "never reached: " << name;
}

} // namespace
