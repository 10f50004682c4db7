/*
 * Runs whole interactive sessions through run_flow, from the arguments to the exit status, and
 * checks the usage text, the choice of a document, the stops and the rules for the work file. Some
 * tests fill in the global run state by hand and call a single step, such as open_work_file, which
 * needs a work path and at least one unrecognized word to get past the all-clear end. The run
 * state outlives run_flow, so tests read it afterwards. Keys and faults are set before the call,
 * and script_reset separates two runs in one test.
 */
#include "base/arena.hpp"
#include "base/stops.hpp"
#include "console/keyboard.hpp"
#include "dict/bundled_word_lists.hpp"
#include "dict/english_variants.hpp"
#include "dict/master_dictionary.hpp"
#include "interactive/run_sequence.hpp"
#include "interactive/run_state.hpp"
#include "interactive/work_file.hpp"
#include "support/console_script.hpp"
#include "support/faults.hpp"
#include "support/flow.hpp"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Adds nothing to the temporary directory; it gives the tests a common name and the fixtures below
// a common base.
class RunSequence : public TempDirTest {};

// Has to stay above stop_cases, which copies it: globals of one file are initialised in the order
// of their definition.
const std::vector<ScreenText> thanks_screen = {{0, 0, 2, "Thanks for using LEXTRON!"}};

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    friend void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }
};

class UsageRule : public RunSequence, public ::testing::WithParamInterface<UsageCase> {};

// The usage text goes both to the screen, in plain attribute 7, and to standard error. It comes
// without a tone and without a key wait.
TEST_P(UsageRule, ShowsTheUsageTextWithStatus255) {
    EXPECT_EQ(run_flow(GetParam().args), status_fatal);
    expect_screen({
        {0, 0, 7, std::string(header_line)},
        {5, 0, 7, "Usage:   lextron infile [dictionary]"},
        {7, 0, 7, "Where:   INFILE is the name of the file you want to proof, and"},
        {8, 0, 7, "         DICTIONARY is the name of an optional personal dictionary file."},
    });
    EXPECT_EQ(script.stderr_text, usage_text());
    EXPECT_TRUE(script.tones.empty());
}

// A first argument that begins with a question mark is enough, whatever follows it. The last row
// has too many arguments, although each could be a name.
const UsageCase usage_cases[] = {
    {"question_mark", {"?"}},
    {"question_mark_and_more", {"?x"}},
    {"question_mark_with_dictionary", {"?letter.txt", "words"}},
    {"three_arguments", {"letter.txt", "words", "more"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, UsageRule, ::testing::ValuesIn(usage_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// An option that this program does not know is never taken for a document:
// the line names it before the usage text.
TEST_F(RunSequence, AnUnknownOptionIsAUsageErrorThatNamesIt) {
    // The file does exist, so only the leading dashes can be the reason for the refusal.
    write_file("--x.txt", "Teh cat.\n");
    EXPECT_EQ(run_flow({"--x.txt"}), status_fatal);
    EXPECT_EQ(script.stderr_text, "lextron: unknown option --x.txt\n" + usage_text());
    EXPECT_EQ(screen_row_text(5), "Usage:   lextron infile [dictionary]");
    EXPECT_FALSE(exists("--x.$lx"));
}

// After "--" the same name is a document, and the list's name is derived from it in the usual way:
// --x.txt gives --x.unr. The list holds "teh" in lower case although the text has "Teh".
TEST_F(RunSequence, ADocumentAfterDashDashMayBeginWithDashes) {
    write_file("--x.txt", "Teh cat.\n");
    script_keys({'L'});
    EXPECT_EQ(run_flow({"--", "--x.txt"}), status_ok);
    EXPECT_EQ(read_file("--x.unr"), "teh\n");
}

// Only a leading question mark asks for the usage text. This name goes on to the cannot-open
// screen, where ESC ends the run with status 0, and the run state keeps it unaltered.
TEST_F(RunSequence, SlashQuestionMarkIsADocumentName) {
    script_keys({key_esc});
    EXPECT_EQ(run_flow({"/?"}), status_ok);
    EXPECT_TRUE(script.stderr_text.empty());
    EXPECT_EQ(run.input_path, "/?");
}

TEST_F(RunSequence, HelpAndVersionPrintToStandardOutput) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(run_flow({"--help"}), status_ok);
    std::string help = testing::internal::GetCapturedStdout();
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix.
    EXPECT_EQ(help.rfind(usage_text(), 0), 0u) << "the usage text comes first";
    for (const char* topic :
         {"lextron --list FILE [DICTIONARY]", "lextron --report [--dictionary DICTIONARY]...", "FILE|DIRECTORY...",
          "lextron --make-dictionary NAME [FILE|-]", "Ctrl-C", "Ctrl-Z", "LEXTRON ", "NO_COLOR",
          "master.dic is looked for", "Exit statuses:", "  2    --list", "  --every-word", "  --markdown",
          "--format FORM", "  --words-file FILE", "  --config FILE", "  --no-config", "lextron.toml"})
        EXPECT_NE(help.find(topic), std::string::npos) << topic;
    EXPECT_NE(help.find(master_search_dirs.at(0)), std::string::npos) << "the data directory as this program sees it";
    // Every variant and every word list, by the names the options take.
    for (const char* topic : {"  --lang NAME", "  --words NAME", "--words none", "LC_MESSAGES"})
        EXPECT_NE(help.find(topic), std::string::npos) << topic;
    // The variants come from the program's own table, so a variant or alias added there without a
    // line in the help text fails here. The leading blanks tie a name to its column and not to a
    // mention elsewhere.
    for (const EnglishVariant& variant : english_variants()) {
        EXPECT_NE(help.find("                " + std::string(variant.name) + " "), std::string::npos) << variant.name;
        for (std::string_view alias : variant.aliases) EXPECT_NE(help.find(alias), std::string::npos) << alias;
    }
    // Accepts a name only between a blank and one of three separators, so that a short name is not
    // found inside a longer word. A name at the very end of a line would not count.
    auto names = [&](std::string_view name) {
        for (char after : {',', ';', ' '})
            if (help.find(" " + std::string(name) + after) != std::string::npos) return true;
        return false;
    };
    for (const BundledWordList& list : bundled_word_lists()) EXPECT_TRUE(names(list.name)) << list.name;
    // Walks from one line feed to the next and measures the text between them without the line
    // feed, so 80 characters pass and 81 fail. Text after the last line feed is not measured.
    for (std::size_t start = 0, end; (end = help.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
    testing::internal::CaptureStdout();
    EXPECT_EQ(run_flow({"--version"}), status_ok);
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("LEXTRON v 5.01\n", 0), 0u);
}

// The closing text is the output of a run that needs no key: lost, it
// turns a good end into status 2; an end that failed keeps its own status.
TEST_F(RunSequence, AClosingTextThatIsLostFailsARunThatEndedWell) {
    write_file("known.txt", "The cat.\n");
    write_file("teh.txt", "Teh cat.\n");
    write_file("image.png", std::string("\x89PNG\0", 5));
    // Four ways to end: all clear, Quit at the results menu, a refused binary file and the usage
    // text. Here status is the one expected while the closing text is lost.
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    for (const Case& c : {Case{{"known.txt"}, status_output_lost}, Case{{"teh.txt"}, status_output_lost},
                          Case{{"image.png"}, status_fatal}, Case{{"?"}, status_fatal}}) {
        script_reset();
        script_keys({'Q'});
        // Set after script_reset, which puts the flag back; the second run of the loop relies on
        // that.
        script.closing_text_lost = true;
        EXPECT_EQ(run_flow(c.args), c.status) << c.args[0];
        script_reset();
        script_keys({'Q'});
        // With the text delivered, the two good ends go back to status 0, while the failed ends
        // give the same status both times.
        EXPECT_EQ(run_flow(c.args), c.status == status_output_lost ? status_ok : c.status) << c.args[0];
    }
}

// A missing document is no error in itself: the screen sounds one tone and waits, and ESC then
// leads to the normal thanks with status 0.
TEST_F(RunSequence, ADocumentThatCannotBeOpenedOffersTheMenuOrESC) {
    script_keys({key_esc});
    EXPECT_EQ(run_flow({"missing.txt"}), status_ok);
    ASSERT_EQ(script.tones.size(), 1u);
    EXPECT_EQ(script.tones[0].frequency, 220);
    EXPECT_EQ(script.tones[0].ms, 250);
    expect_screen(thanks_screen);
    EXPECT_FALSE(exists("missing.$lx"));
}

// Shared by a name given as an argument and one chosen in the picker; the screen does not name the
// file, so one expectation fits both.
const std::vector<ScreenText> cannot_open_screen = {
    {0, 0, 14, std::string(header_line)},
    {5, 0, 2, "Unable to open the input file."},
    {7, 0, 2, "Press any key to bring up a menu of files, or press ESC to quit."},
};

TEST_F(RunSequence, TheCannotOpenScreen) {
    // With no key at all the run stops at its first wait, which keeps this screen from being
    // replaced by the next one.
    script_keys({});
    EXPECT_THROW(run_flow({"missing.txt"}), ScriptExhausted);
    expect_screen(cannot_open_screen);
    EXPECT_EQ(screen.cursor_row, 26);
}

// The files are listed in order, so one step down goes from a.txt to letter.txt. The Q is for the
// results menu, which appears because "teh" is unrecognized.
TEST_F(RunSequence, WithoutADocumentNameThePickerChoosesIt) {
    write_file("a.txt", "The cat.\n");
    write_file("letter.txt", "Teh cat.\n");
    script_keys({key_down, key_enter, 'Q'});
    EXPECT_EQ(run_flow({}), status_ok);
    EXPECT_EQ(run.input_path, "letter.txt");
    EXPECT_EQ(run.work_path, "letter.$lx");
    ASSERT_EQ(run.unrec_list.count, 1u);
    EXPECT_EQ(std::string(run.unrec_list.head->word), "teh");
}

// The first key only dismisses the screen and does not reach the picker. The only file there is
// letter.txt, which Enter then takes.
TEST_F(RunSequence, AnyKeyButEscOnTheCannotOpenScreenBringsUpThePicker) {
    write_file("letter.txt", "Teh cat.\n");
    script_keys({key_down, key_enter, 'Q'});
    EXPECT_EQ(run_flow({"missing.txt"}), status_ok);
    EXPECT_EQ(run.input_path, "letter.txt");
    EXPECT_EQ(run.unrec_list.count, 1u);
}

TEST_F(RunSequence, AChosenNameThatCannotBeOpenedShowsTheCannotOpenScreenAgain) {
    write_file("a-locked.txt", "Teh cat.\n");
    write_file("b-open.txt", "Teh cat.\n");
    // The fault stays in force for both runs, so the file is listed in the picker but its open
    // fails each time.
    faults.open_refused = "a-locked.txt";
    script_keys({key_enter});
    EXPECT_THROW(run_flow({}), ScriptExhausted);
    expect_screen(cannot_open_screen);
    script_reset();
    // Enter chooses the refused file, x leaves the cannot-open screen, and down and Enter choose
    // b-open.txt in the picker, which has come up again. Q then ends the results menu.
    script_keys({key_enter, 'x', key_down, key_enter, 'Q'});
    EXPECT_EQ(run_flow({}), status_ok);
    EXPECT_EQ(run.input_path, "b-open.txt");
    EXPECT_FALSE(exists("a-locked.$lx"));
}

// With no file in the directory a single ESC ends the run, and without the thanks. Where files are
// listed, as in the next test, ESC leads on to typing a template.
TEST_F(RunSequence, EscOnThePickersTemplateEntryEndsWithABlankScreen) {
    script_keys({key_esc});
    EXPECT_EQ(run_flow({}), status_ok);
    expect_screen({});
    EXPECT_EQ(script_keys_left(), 0);
}

// The list and the work file take the document's whole path with a new ending, not just its name,
// so both belong in sub and not in the current directory.
TEST_F(RunSequence, ADocumentPickedThroughATemplateHasItsListBesideIt) {
    write_file("top.txt", "The cat.\n");
    std::filesystem::create_directory(dir / "sub");
    write_file("sub/letter.txt", "Teh cat.\n");
    script_keys({key_esc});
    script_text("sub/*.txt");
    // The first Enter finishes the template and the second takes the only file it matches.
    script_keys({key_enter, key_enter, 'L'});
    EXPECT_EQ(run_flow({}), status_ok);
    EXPECT_EQ(run.input_path, "sub/letter.txt");
    EXPECT_EQ(read_file("sub/letter.unr"), "teh\n");
    EXPECT_FALSE(exists("letter.unr"));
    EXPECT_FALSE(exists("sub/letter.$lx"));
}

// A directory opens for reading on some systems, so it needs a check of its own. The single tone
// is that of the cannot-open screen.
TEST_F(RunSequence, ADirectoryIsNoDocument) {
    std::filesystem::create_directory(dir / "folder.txt");
    script_keys({key_esc});
    EXPECT_EQ(run_flow({"folder.txt"}), status_ok);
    EXPECT_EQ(script.tones.size(), 1u);
}

// A document or dictionary that is a FIFO, device or directory is no file to
// read: the open never waits for a writer, which no signal could interrupt.
TEST_F(RunSequence, AFifoIsNoDocumentNorDictionary) {
    // Nothing writes to this FIFO, so a plain blocking open for reading would hang the test and
    // not fail it.
    ASSERT_EQ(::mkfifo("fifo.txt", 0600), 0);
    script_keys({key_esc});
    EXPECT_EQ(run_flow({"fifo.txt"}), status_ok);
    EXPECT_EQ(script.tones.size(), 1u) << "the cannot-open screen";
    write_file("letter.txt", "Teh cat.\n");
    ASSERT_EQ(::mkfifo("words.dic", 0600), 0);
    script_reset();
    script_keys({key_esc});
    // A document that cannot be opened leads to a choice, but a dictionary that cannot be opened
    // ends the run with status 255.
    EXPECT_EQ(run_flow({"letter.txt", "words.dic"}), status_fatal);
    EXPECT_EQ(cells_text(5, 0, 53), "Unable to open the personal dictionary file words.dic");
}

// A binary document (an image, a .gz) is refused, named or picked from the
// menu, before a dictionary is read or a key asked for: its bytes would be
// taken for words, and a correction would damage the file.
TEST_F(RunSequence, ABinaryDocumentIsRefusedNamedOrPicked) {
    // The explicit length matters: taken as a plain literal the text would end at its first NUL
    // after 8 bytes, hold no NUL at all and not count as binary.
    const std::string image("\x89PNG\r\n\x1a\n\0\0\0\rIHDR teh", 20);
    write_file("image.png", image);
    const std::string reason = "It is a binary file (a NUL byte in its first 4096 bytes), so it is not checked.";
    for (bool picked : {false, true}) {
        script_reset();
        // Only the picker needs a key, to take the single file in the directory. The run with the
        // name given gets none, so any question would stop the test.
        if (picked) script_keys({key_enter});
        EXPECT_EQ(run_flow(picked ? std::vector<std::string>{} : std::vector<std::string>{"image.png"}), status_fatal)
            << picked;
        EXPECT_EQ(script.stderr_text, "Unable to open the input file image.png\n" + reason + "\n");
        expect_screen({{5, 0, 7, "Unable to open the input file image.png"}, {6, 0, 7, reason}});
        EXPECT_TRUE(script.tones.empty());
        EXPECT_EQ(script_keys_left(), 0);
        EXPECT_EQ(read_file("image.png"), image);
        EXPECT_FALSE(exists("image.$lx"));
    }
}

TEST_F(RunSequence, ADocumentWithoutWordsEndsWithThanksAndNoWorkFile) {
    write_file("empty.txt", "");
    // Digits, hyphens and apostrophes without a letter make no word. Such a document ends like an
    // empty one, with the thanks but without the message that the file seems fine.
    write_file("digits.txt", "123 456\n-- ''\n");
    for (const char* name : {"empty.txt", "digits.txt"}) {
        EXPECT_EQ(run_flow({name}), status_ok) << name;
        expect_screen(thanks_screen);
        EXPECT_TRUE(script.tones.empty());
    }
    EXPECT_FALSE(exists("empty.$lx"));
    EXPECT_FALSE(exists("digits.$lx"));
}

TEST_F(RunSequence, TheInputFileScreenNamesTheDocument) {
    write_file("letter.txt", "");
    // These steps are called directly because a whole run would draw over this screen. The colours
    // have to be set first, and open_document has to come before show_input_file, which takes the
    // name from the run state.
    reset_screen();
    set_colour_scheme();
    open_document("letter.txt");
    show_input_file();
    expect_screen({
        {0, 0, 14, std::string(header_line)},
        {5, 0, 2, "The input file is "},
        {5, 18, 14, "letter.txt"},
    });
    EXPECT_EQ(run.work_path, "letter.$lx");
}

// The three stops of the run: their screens, where they leave the cursor and
// their statuses.
struct StopCase {
    const char* name;
    // Takes no arguments, so a stop that has something to clean up finds it in the shared run
    // state.
    void (*stop)();
    int status;
    std::vector<ScreenText> screen;
    int cursor_row;
    friend void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }
};

class Stops : public RunSequence, public ::testing::WithParamInterface<StopCase> {};

// A stop does not return to its caller: a plain return would give -1 here and match none of the
// statuses.
TEST_P(Stops, ShowTheirScreenAndEndWithTheirStatus) {
    EXPECT_EQ(status_of(GetParam().stop), GetParam().status);
    expect_screen(GetParam().screen);
    EXPECT_EQ(screen.cursor_row, GetParam().cursor_row);
    EXPECT_EQ(screen.cursor_col, 0);
}

// The failed stops differ in status: running out of disk gives 1 and running out of memory 255,
// while the normal end gives 0.
const StopCase stop_cases[] = {
    {"end_session", end_session, status_ok, thanks_screen, 5},
    {"disk_full",
     stop_disk_full,
     status_write_failed,
     {
         {0, 0, 14, std::string(header_line)},
         {5, 0, 14, "Unable to continue with processing.  You are probably out of disk space"},
         {6, 0, 14, "on this drive.  Your original file has not been changed.  Sorry!"},
     },
     9},
    {"out_of_memory",
     stop_out_of_memory,
     status_fatal,
     {
         {0, 0, 14, std::string(header_line)},
         {2, 0, 2, "     This program must stop running, because there is not"},
         {3, 0, 2, "     enough memory to continue."},
         {5, 0, 2, "     Try breaking your input file into smaller parts..."},
     },
     10},
};

INSTANTIATE_TEST_SUITE_P(Cases, Stops, ::testing::ValuesIn(stop_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The stop itself knows which file to delete from the run state, so both the stream and the path
// must be set as a real run sets them.
TEST_F(RunSequence, DiskFullDeletesThePartialOutput) {
    run.work_path = (dir / "letter.$lx").string();
    ASSERT_EQ(create_work_file(run.work_stream, run.work_path), WorkFileCreation::created);
    out_write(run.work_stream, "partial");
    EXPECT_EQ(status_of(stop_disk_full), status_write_failed);
    EXPECT_FALSE(exists("letter.$lx"));
}

TEST_F(RunSequence, AnAllocationThatFailsEndsThroughTheOutOfMemoryStop) {
    std::string text;
    // The numbers are distinct and the next loop swaps digits for letters one to one, so the words
    // stay distinct: w7919x becomes whjbjx. Digits left in place would break the words up.
    for (int i = 0; i < 5000; ++i) text += "w" + std::to_string(i * 7919) + "x ";
    for (char& c : text)
        if (c >= '0' && c <= '9') c = static_cast<char>('a' + (c - '0'));
    write_file("big.txt", text);
    struct Restore {
        // Puts the limit back even if run_flow throws; otherwise the tests that follow would run
        // with the tiny limit.
        ~Restore() { arena_limit = SIZE_MAX; }
    } restore;
    reset_run_state();
    // 5000 distinct words cannot fit in this even at one byte a word, so the failure is certain to
    // come while the words are collected.
    arena_limit = 4096;
    int status = run_flow({"big.txt"});
    arena_limit = SIZE_MAX;
    EXPECT_EQ(status, status_fatal);
    EXPECT_EQ(screen_row_text(3), "     enough memory to continue.");
    EXPECT_EQ(read_file("big.txt"), text);
}

// The entry serves as a list of one, being head and tail at once. A count of 1 is what takes
// open_work_file past its all-clear end, and the word itself does not matter.
class WorkFile : public RunSequence {
  protected:
    // Gives -1 when the file was opened and the function returned, or the exit status when the run
    // ended inside it.
    int open_status() { return status_of(open_work_file); }
    UnrecEntry entry;
};

// The permissions are compared as a whole, so any right for the group or for others fails the
// test, as does a missing one for the owner.
TEST_F(WorkFile, IsCreatedPrivateAndEmpty) {
    run.unrec_list = {&entry, &entry, 1};
    run.work_path = "letter.$lx";
    EXPECT_EQ(open_status(), -1);
    ASSERT_TRUE(exists("letter.$lx"));
    EXPECT_EQ(std::filesystem::status(dir / "letter.$lx").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// What may already stand under the work file's name, and what the run does
// with it: a work file left by a run that has ended is taken over; anything
// else is left exactly as it is and the run ends with status 255.
struct PlantedCase {
    const char* name;
    // A plain function pointer, which the table's lambdas convert to because they capture nothing.
    // The void return is needed for the ASSERT in the fifo row, which leaves the function with a
    // bare return.
    void (*plant)(const std::filesystem::path& dir);
    const char* reason; // the second line of the message; "" for none
    friend void PrintTo(const PlantedCase& c, std::ostream* os) { *os << c.name; }
};

const char* const not_ours = "That name is taken by a file that is not a work file of this user's; move it away and "
                             "try again.";

// The temporary stream is closed at the end of the statement, so the bytes are on disk before the
// caller goes on. A second call writes the same content again.
void write_precious(const std::filesystem::path& dir) { std::ofstream(dir / "precious.txt") << "precious"; }

// Two rows lead to precious.txt by a link, where emptying the work file would destroy another
// file. The other two are no regular files, and a FIFO could even make a careless open wait.
const PlantedCase planted_cases[] = {
    {"symbolic_link",
     [](const std::filesystem::path& dir) {
         std::filesystem::create_symlink(dir / "precious.txt", dir / "letter.$lx");
     },
     not_ours},
    {"hard_link",
     [](const std::filesystem::path& dir) {
         write_precious(dir);
         std::filesystem::create_hard_link(dir / "precious.txt", dir / "letter.$lx");
     },
     not_ours},
    {"directory", [](const std::filesystem::path& dir) { std::filesystem::create_directory(dir / "letter.$lx"); },
     not_ours},
    {"fifo", [](const std::filesystem::path& dir) { ASSERT_EQ(::mkfifo((dir / "letter.$lx").c_str(), 0600), 0); },
     not_ours},
};

class PlantedWorkFile : public RunSequence, public ::testing::WithParamInterface<PlantedCase> {};

TEST_P(PlantedWorkFile, IsLeftAloneAndEndsTheRun) {
    write_precious(dir);
    // Planted after precious.txt exists, so that the symbolic link has a target that could be
    // damaged.
    GetParam().plant(dir);
    UnrecEntry entry;
    run.unrec_list = {&entry, &entry, 1};
    run.work_path = "letter.$lx";
    EXPECT_EQ(status_of(open_work_file), status_fatal);
    std::string message = "Unable to open the output file letter.$lx\n";
    if (*GetParam().reason) message += std::string(GetParam().reason) + "\n";
    EXPECT_EQ(script.stderr_text, message);
    EXPECT_EQ(cells_text(5, 0, 41), "Unable to open the output file letter.$lx");
    EXPECT_EQ(read_file("precious.txt"), "precious");
    // Ending the run must not remove the name either, since the run did not make what stands
    // there.
    EXPECT_TRUE(exists("letter.$lx"));
}

INSTANTIATE_TEST_SUITE_P(Cases, PlantedWorkFile, ::testing::ValuesIn(planted_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The mode lets everyone read and write the file, so permissions cannot be the reason for the
// refusal and only the owner is left. Giving a file away needs root, hence the skip.
TEST_F(WorkFile, AnotherUsersFileIsNotTakenOver) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the file away";
    write_file("letter.$lx", "theirs");
    ASSERT_EQ(::chmod("letter.$lx", 0666), 0);
    ASSERT_EQ(::chown("letter.$lx", 65534, 65534), 0);
    run.unrec_list = {&entry, &entry, 1};
    run.work_path = "letter.$lx";
    EXPECT_EQ(open_status(), status_fatal);
    EXPECT_EQ(read_file("letter.$lx"), "theirs");
}

// A lock from flock belongs to the open file and not to the process, so the lock held here
// conflicts with a second open in the same test and can stand in for another run.
TEST_F(WorkFile, OneThatARunHoldsIsRefused) {
    write_file("letter.$lx", "another run's corrections");
    int held = ::open("letter.$lx", O_RDWR);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // Needed for the message, which names the document and not only the work file.
    run.input_path = "letter.txt";
    run.unrec_list = {&entry, &entry, 1};
    run.work_path = "letter.$lx";
    EXPECT_EQ(open_status(), status_fatal);
    EXPECT_EQ(script.stderr_text, "Unable to open the output file letter.$lx\nAnother run of LEXTRON is correcting "
                                  "letter.txt; try again when it has ended.\n");
    EXPECT_EQ(read_file("letter.$lx"), "another run's corrections");
    ::close(held);
}

TEST_F(WorkFile, AnEmptyOneLeftByAnEndedRunIsTakenOver) {
    write_file("letter.$lx", "");
    // Starts with wider permissions than a new work file gets; the check at the end shows that
    // taking the file over narrows them to the owner alone.
    ASSERT_EQ(::chmod("letter.$lx", 0644), 0);
    run.unrec_list = {&entry, &entry, 1};
    run.work_path = "letter.$lx";
    EXPECT_EQ(open_status(), -1);
    out_close(run.work_stream);
    EXPECT_EQ(read_file("letter.$lx"), "");
    EXPECT_EQ(std::filesystem::status(dir / "letter.$lx").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// The reason for a work file that nobody holds but that is not empty; it is the same when the run
// is stopped before the reading.
const char* const holds_text = "It holds text that an earlier run left (it may be your corrected text): keep it "
                               "under another name or delete it, then try again.";

// A work file with text in it may be all that is left of a correction (the
// end screens of a changed document or a failed rename point to it), so it
// is never emptied: the run ends, naming it.
TEST_F(WorkFile, OneHoldingTextIsNeverEmptied) {
    // No lock is held, so the run that wrote this has ended. The content alone makes the
    // difference from the empty file that is taken over.
    write_file("letter.$lx", "The end, corrected.\n");
    run.unrec_list = {&entry, &entry, 1};
    run.input_path = "letter.txt";
    run.work_path = "letter.$lx";
    EXPECT_EQ(open_status(), status_fatal);
    EXPECT_EQ(script.stderr_text, "Unable to open the output file letter.$lx\n" + std::string(holds_text) + "\n");
    EXPECT_EQ(read_file("letter.$lx"), "The end, corrected.\n");
}

// Before the document is read, before any question: the run names the file
// and ends with nothing changed. No key is scripted, so a dictionary menu or
// the results menu would end the test with ScriptExhausted.
TEST_F(WorkFile, OneHoldingTextEndsTheRunBeforeTheReading) {
    write_file("letter.txt", "Teh end.\n");
    write_file("letter.$lx", "The end, corrected.\n");
    write_file("mine.dic", "0zorblax");
    EXPECT_EQ(run_flow({"letter.txt"}), status_fatal);
    EXPECT_EQ(script.stderr_text, "Unable to open the output file letter.$lx\n" + std::string(holds_text) + "\n");
    EXPECT_EQ(read_file("letter.$lx"), "The end, corrected.\n");
    EXPECT_EQ(read_file("letter.txt"), "Teh end.\n");
}

// The same for what else a run must not take: another run's work file, or
// a name that is no work file of this user's.
TEST_F(WorkFile, OneThatARunHoldsEndsTheRunBeforeTheReading) {
    write_file("letter.txt", "Teh end.\n");
    // The file holds text as well, yet the message expected below is about the other run, so a
    // held lock is reported ahead of the content.
    write_file("letter.$lx", "another run's corrections");
    write_file("mine.dic", "0zorblax");
    int held = ::open("letter.$lx", O_RDWR);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    EXPECT_EQ(run_flow({"letter.txt"}), status_fatal);
    EXPECT_EQ(script.stderr_text, "Unable to open the output file letter.$lx\nAnother run of LEXTRON is correcting "
                                  "letter.txt; try again when it has ended.\n");
    EXPECT_EQ(read_file("letter.$lx"), "another run's corrections");
    ::close(held);
}

// The whole run has to find the link as early as the other obstacles and give the same reason as
// open_work_file does when called alone.
TEST_F(WorkFile, ALinkUnderItsNameEndsTheRunBeforeTheReading) {
    write_file("letter.txt", "Teh end.\n");
    write_precious(dir);
    std::filesystem::create_symlink(dir / "precious.txt", dir / "letter.$lx");
    write_file("mine.dic", "0zorblax");
    EXPECT_EQ(run_flow({"letter.txt"}), status_fatal);
    EXPECT_EQ(script.stderr_text, "Unable to open the output file letter.$lx\n" + std::string(not_ours) + "\n");
    EXPECT_EQ(read_file("precious.txt"), "precious");
}

// The name alone must not decide what is deleted, since another file may have come to stand under
// it while the run was going on.
TEST_F(WorkFile, QuitDeletesOnlyTheFileTheRunMade) {
    write_file("letter.txt", "Teh cat.\n");
    run.unrec_list = {&entry, &entry, 1};
    run.input_path = "letter.txt";
    run.work_path = "letter.$lx";
    ASSERT_EQ(open_status(), -1);
    // Another program puts a file of its own under the name.
    ASSERT_EQ(::rename("letter.$lx", "moved.$lx"), 0);
    write_file("letter.$lx", "not the run's");
    // The stream still belongs to the file now called moved.$lx, while the path leads to the new
    // one. Because the two differ, the new file must stay.
    out_remove(run.work_stream, run.work_path);
    EXPECT_EQ(read_file("letter.$lx"), "not the run's");
}

// The list of unrecognized words is left empty here, so open_work_file ends the run with status 0
// and creates nothing. Callers can count on a non-empty list once it returns.
TEST_F(WorkFile, NoUnrecognizedWordIsTheAllClearEnd) {
    run.work_path = "letter.$lx";
    EXPECT_EQ(open_status(), status_ok);
    expect_screen({{0, 0, 14, "Your file seems to be fine..."}, {2, 0, 2, "Thanks for using LEXTRON!"}});
    EXPECT_EQ(screen.cursor_row, 5);
    EXPECT_FALSE(exists("letter.$lx"));
}

} // namespace

namespace {

// The interactive run takes the words and rules of its document's settings
// file: a document whose only strangers are the project's words and its
// Markdown code is all clear, and left as it was.
TEST_F(RunSequence, TheDocumentsSettingsFileGivesItsWordsAndRules) {
    std::filesystem::create_directories(dir / ".git");
    std::filesystem::create_directories(dir / "docs");
    // The settings lie one directory above the document. Each entry covers one stranger in the
    // text: words takes zorblax, in either case, the word file takes qzxfrob, and the Markdown
    // rule skips the code between backquotes.
    write_file("lextron.toml", "words = [\"zorblax\"]\nword-files = [\"words.txt\"]\nmarkdown = true\n");
    write_file("words.txt", "qzxfrob\n");
    write_file("docs/letter.txt", "Zorblax and qzxfrob sat on `qzxcode` on the mat.\n");
    EXPECT_EQ(run_flow({"docs/letter.txt"}), status_ok);
    expect_screen({{0, 0, 14, "Your file seems to be fine..."}, {2, 0, 2, "Thanks for using LEXTRON!"}});
    EXPECT_EQ(read_file("docs/letter.txt"), "Zorblax and qzxfrob sat on `qzxcode` on the mat.\n");
    // Without the settings the words are strangers: the results menu waits.
    script_reset();
    // No key is scripted, so the exception shows that the run got as far as a question, where the
    // run with settings ended without one.
    EXPECT_THROW(run_flow({"--no-config", "docs/letter.txt"}), ScriptExhausted);
}

} // namespace
