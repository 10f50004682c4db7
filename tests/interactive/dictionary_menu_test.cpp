// Which personal dictionary takes part: the one named on the command line,
// or one chosen from the menu of .dic files, or none.
#include "base/stops.hpp"
#include "console/keyboard.hpp"
#include "dict/personal_choice.hpp"
#include "interactive/dictionary_menu.hpp"
#include "interactive/run_state.hpp"
#include "support/console_script.hpp"
#include "support/faults.hpp"
#include "support/flow.hpp"

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

// Drives choose_personal_dictionary with dictionaries laid out in a temporary directory, a
// scripted keyboard and a recorded screen, then checks the status, the words read, the run state
// and the cells drawn. A test places files and sets LEXTRON first, scripts the keys next, and only
// then makes the choice, since the choice reads all three. The outcome comes back two ways: the
// returned words land in chosen, while the name and the in-use flag are left in the shared run
// state. The last fixture goes further and runs a whole check, to show that the chosen words
// really affect which words are reported.
class PersonalChoice : public TempDirTest {
  protected:
    // A one-word dictionary naming where it lies.
    void place(const std::string& path, const std::string& word) {
        // The parent directories are made first, so a path such as home/mine.dic needs no other
        // preparation.
        fs::create_directories((dir / path).parent_path());
        write_file(path, "0" + word + "\n");
    }
    // The variable belongs to the whole process and replaces any earlier value. A relative value
    // such as "home" is taken from the current directory.
    void set_lextron(const std::string& value) { ::setenv("LEXTRON", value.c_str(), 1); }
    // The status of the end that stopped the choice, or -1 when it returned.
    int choose(const char* named) {
        // The assignment happens only when the choice returns. If it ends the run instead, chosen
        // keeps what it held before, which is why the tests of a refusal can expect it to be still
        // empty.
        return status_of([this, named] { chosen = choose_personal_dictionary(named, run); });
    }
    void choose_until_out_of_keys(const char* named) {
        // Running out of keys is the way to stop at a screen that waits: the exception leaves the
        // cells as they were when the next key was asked for, ready to be compared. The result of
        // the choice is lost, so chosen is not touched.
        EXPECT_THROW(choose_personal_dictionary(named, run), ScriptExhausted);
    }
    std::string first_word() {
        // The marker has parentheses, which no word placed by these tests has, so a missing or
        // empty dictionary cannot pass for a match.
        if (!chosen || word_count(chosen->words) == 0) return "(none)";
        return std::string(word_at(chosen->words, 0));
    }
    std::optional<PersonalWords> chosen;
};

// One named dictionary to open: the files that exist, the LEXTRON value, the argument as typed,
// and the name expected in the run state afterwards.
struct NamedCase {
    const char* name;
    std::vector<std::string> places; // each dictionary holds its path as its word, slashes as x
    const char* lextron;             // nullptr: unset
    const char* argument;
    const char* personal_name;
    // Without this, googletest would print a failing parameter as raw bytes.
    friend void PrintTo(const NamedCase& c, std::ostream* os) { *os << c.name; }
};

class NamedDictionary : public PersonalChoice, public ::testing::WithParamInterface<NamedCase> {};

// Turns a path into a word of small letters that still tells the files apart: "home/mine.dic"
// gives "homexminexdic" and "mine.dic" gives "minexdic". The first word read therefore proves
// which file was opened.
std::string word_for(std::string path) {
    for (char& c : path)
        if (c < 'a' || c > 'z') c = 'x';
    return path;
}

TEST_P(NamedDictionary, IsOpenedWithTheExtensionDic) {
    for (const std::string& path : GetParam().places) place(path, word_for(path));
    if (GetParam().lextron) set_lextron(GetParam().lextron);
    EXPECT_EQ(choose(GetParam().argument), -1);
    EXPECT_EQ(run.personal_name, GetParam().personal_name);
    EXPECT_TRUE(run.personal_in_use);
    // The name alone could be right while another file was read, so the word is checked against
    // the same path.
    EXPECT_EQ(first_word(), word_for(GetParam().personal_name));
    EXPECT_TRUE(script.tones.empty());
}

// Where two files are placed, the second is the wrong answer: mine.txt must lose to mine.dic, and
// the bare mine.dic to the one under home. In the last case nothing lies under home, so the search
// has to fall back to the argument.
const NamedCase named_cases[] = {
    {"extension_added", {"mine.dic"}, nullptr, "mine", "mine.dic"},
    {"extension_replaced", {"mine.dic", "mine.txt"}, nullptr, "mine.txt", "mine.dic"},
    {"in_a_directory", {"sub/words.dic"}, nullptr, "sub/words.asc", "sub/words.dic"},
    {"lextron_tried_first", {"home/mine.dic", "mine.dic"}, "home", "mine", "home/mine.dic"},
    {"then_the_argument_itself", {"mine.dic"}, "home", "mine", "mine.dic"},
};

INSTANTIATE_TEST_SUITE_P(Cases, NamedDictionary, ::testing::ValuesIn(named_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// An absolute name is the file it names: never looked for under LEXTRON,
// where the joined name would be another file.
TEST_F(PersonalChoice, AnAbsoluteNameIsUsedAsItIs) {
    std::string absolute = (dir / "abs" / "mine").string();
    place("abs/mine.dic", "wanted");
    // The decoy lies where plain joining of LEXTRON and the absolute name would lead, so a wrong
    // lookup finds a file and shows up as the wrong word.
    place("home" + absolute + ".dic", "decoy");
    set_lextron((dir / "home").string());
    EXPECT_EQ(choose(absolute.c_str()), -1);
    EXPECT_EQ(run.personal_name, absolute + ".dic");
    EXPECT_EQ(first_word(), "wanted");
}

// A pair that a save cut short is taken at once, with the larger set, and
// no screen says anything of it.
TEST_F(PersonalChoice, APairThatASaveCutShortIsTakenWithoutAScreen) {
    // Each row holds the files left on disk: the .asc larger, the .dic larger, and the .asc alone.
    // The inner array has a fixed size of two, so the last row is filled up with an empty name,
    // which is skipped when writing.
    const std::pair<std::string, std::string> pairs[][2] = {
        {{"mine.dic", "0alpha"}, {"mine.asc", "alpha\nbeta\n"}},
        {{"mine.dic", "0alpha0beta"}, {"mine.asc", "alpha\n"}},
        {{"mine.asc", "alpha\nbeta\n"}, {"", ""}},
    };
    for (const auto& files : pairs) {
        // Both files go before each row, or the third would still find the .dic of the second.
        fs::remove(dir / "mine.dic");
        fs::remove(dir / "mine.asc");
        for (const auto& [name, bytes] : files)
            if (!name.empty()) write_file(name, bytes);
        EXPECT_EQ(choose("mine"), -1) << files[0].second;
        EXPECT_TRUE(run.personal_in_use);
        ASSERT_TRUE(chosen);
        EXPECT_EQ(words_of(chosen->words), (std::vector<std::string_view>{"alpha", "beta"})) << files[0].second;
        EXPECT_EQ(screen_text(), "") << files[0].second;
    }
}

TEST_F(PersonalChoice, ANamedDictionaryNotFoundShowsTheFailureScreen) {
    // With no keys at all, the choice stops at the first question, which is the failure screen.
    // The message with its trailing space fills columns 0 to 43, so the name starts at 44.
    script_keys({});
    choose_until_out_of_keys("nowhere");
    expect_screen({
        {0, 0, 14, std::string(header_line)},
        {5, 0, 2, "Unable to open the personal dictionary file "},
        {5, 44, 14, "nowhere.dic"},
        {7, 0, 14, "Press ESC to exit, or any other key to continue..."},
    });
    EXPECT_EQ(screen.cursor_row, 26);
}

// master.dic read as a personal dictionary would have its words merged into
// it and be replaced by a personal dictionary.
TEST_F(PersonalChoice, TheMasterDictionaryNamedOnTheCommandLineIsNotTaken) {
    write_file("master.dic", "0abc");
    set_lextron(dir.string());
    // Only master.dic in small letters is on the disk. The capitals check that case does not
    // matter, and master.asc that the extension is replaced before the name is judged.
    for (const char* named : {"master", "MASTER.DIC", "master.asc"}) {
        script_reset();
        script_keys({key_esc});
        EXPECT_EQ(choose(named), status_fatal) << named;
        EXPECT_EQ(cells_text(5, 0, 35), "Not a LEXTRON personal dictionary: ") << named;
        EXPECT_FALSE(chosen) << named;
    }
}

// The English variants' master dictionaries lie in directories of their
// own beside master.dic, under its name: the menu of .dic files never sees
// them, and named they are refused as master.dic is.
TEST_F(PersonalChoice, AVariantsMasterDictionaryIsNeitherOfferedNorTaken) {
    set_lextron(LEXTRON_TEST_DATA_DIR);
    fs::create_directories(dir / "en_GB");
    // A copy under the current directory lets "./en_GB/master" meet a real file there as well as
    // the ones under LEXTRON.
    fs::copy_file(LEXTRON_TEST_DATA_DIR "/en_GB/master.dic", dir / "en_GB/master.dic");
    EXPECT_EQ(choose(nullptr), -1);
    expect_screen({});
    EXPECT_FALSE(chosen);
    for (const char* named :
         {"en_GB/master", "en_GB-ize/master.dic", "en_CA/master", "en_AU/master.asc", "./en_GB/master"}) {
        // A clean screen for each name, or the message of the name before would satisfy the check.
        script_reset();
        script_keys({key_esc});
        EXPECT_EQ(choose(named), status_fatal) << named;
        EXPECT_EQ(cells_text(5, 0, 35), "Not a LEXTRON personal dictionary: ") << named;
        EXPECT_FALSE(chosen) << named;
        std::string path;
        // Asks the reader directly as well, so that the refusal is known to come from the state
        // foreign and not from a file that could not be found.
        EXPECT_EQ(read_named_dictionary(named, path).state, PairState::foreign) << named;
        EXPECT_EQ(fs::path(path).filename(), "master.dic") << named;
    }
}

TEST_F(PersonalChoice, EscOnTheFailureScreenEndsWith255) {
    script_keys({key_esc});
    EXPECT_EQ(choose("nowhere"), status_fatal);
    EXPECT_EQ(screen.cursor_row, 10);
    EXPECT_EQ(screen.cursor_col, 0);
}

TEST_F(PersonalChoice, AfterTheFailureScreenTheMenuThenEscGoesOnWithout) {
    place("other.dic", "other");
    // The one key passes the failure screen, and the keys run out at the menu, which can then be
    // looked at. The second round adds ESC to leave the menu.
    script_keys({'x'});
    choose_until_out_of_keys("nowhere");
    EXPECT_EQ(cells_text(1, 24, 28), "Choose a personal dictionary");
    EXPECT_EQ(cells_text(12, 0, 9), "other.dic");
    script_reset();
    script_keys({'x', key_esc});
    EXPECT_EQ(choose("nowhere"), -1);
    EXPECT_FALSE(run.personal_in_use);
    EXPECT_EQ(run.personal_name, "");
    EXPECT_FALSE(chosen);
}

TEST_F(PersonalChoice, WithoutAnyDicFileNothingIsShown) {
    place("master.dic", "master");
    EXPECT_EQ(choose(nullptr), -1);
    expect_screen({});
    EXPECT_FALSE(run.personal_in_use);
    // The name tells two cases apart: UNDEFINED when none was given on the command line, empty
    // when the one given could not be opened.
    EXPECT_EQ(run.personal_name, "UNDEFINED");
    script_keys({'x'});
    EXPECT_EQ(choose("nowhere"), -1);
    EXPECT_EQ(run.personal_name, "");
    // No menu follows, as master.dic is not offered, so the failure screen is still there to read
    // after the choice has returned.
    EXPECT_EQ(cells_text(5, 44, 11), "nowhere.dic");
}

TEST_F(PersonalChoice, OneDicFileStillShowsTheMenuAndEscGoesOnWithout) {
    place("words.dic", "words");
    // A single file is not taken unasked: the user can still decline it.
    script_keys({key_esc});
    EXPECT_EQ(choose(nullptr), -1);
    expect_screen({
        {0, 19, 14, "LEXTRON  v 5.01   Spelling checker for plain-text documents"},
        {1, 24, 14, "Choose a personal dictionary"},
        {4, 5, 2, "Look at the list of personal dictionary files below.  If you see the"},
        {5, 5, 2, "dictionary you want to use, select it by using the arrow keys to"},
        {6, 5, 2, "highlight it.  If you don't want to use a dictionary, press ESC."},
        {10, 0, 14, std::string(80, '\xCD')},
        {12, 0, 14, "words.dic"},
    });
    EXPECT_FALSE(run.personal_in_use);
    EXPECT_EQ(run.personal_name, "UNDEFINED");
}

TEST_F(PersonalChoice, MasterDicIsNeverListedWhateverItsCase) {
    for (const char* name : {"master.dic", "MASTER.DIC", "Master.Dic", "mine.dic"}) place(name, "x");
    for (const char* name : {"home/master.dic", "home/MaStEr.dIc", "home/home.dic"}) place(name, "x");
    set_lextron("home");
    script_keys({});
    choose_until_out_of_keys(nullptr);
    // Names from the LEXTRON directory carry the byte 07 in front. The order goes by the name
    // behind it, so home.dic stands before mine.dic.
    EXPECT_EQ(cells_text(12, 0, 9), "\x07home.dic");
    EXPECT_EQ(cells_text(13, 0, 8), "mine.dic");
    // A blank third row shows that none of the five spellings of master.dic got in.
    EXPECT_EQ(cells_text(14, 0, 15), std::string(15, ' '));
}

TEST_F(PersonalChoice, TheCurrentDirectoryAsLextronIsListedTwice) {
    place("a.dic", "plain");
    set_lextron(".");
    script_keys({key_down, key_enter});
    EXPECT_EQ(choose(nullptr), -1);
    // The literal is split because a hexadecimal escape takes in as many digits as follow, and the
    // "a" of the name would become part of it.
    EXPECT_EQ(cells_text(12, 0, 6), "\x07"
                                    "a.dic");
    EXPECT_EQ(cells_text(13, 0, 5), "a.dic");
    EXPECT_EQ(run.personal_name, "a.dic");
    reset_run_state();
    script_reset();
    // With the directory given in full, the first entry gives a full path as the name, which shows
    // that the marked entry is the one from LEXTRON.
    set_lextron(dir.string());
    script_keys({key_enter});
    EXPECT_EQ(choose(nullptr), -1);
    EXPECT_EQ(run.personal_name, (dir / "a.dic").string());
    EXPECT_TRUE(run.personal_in_use);
    EXPECT_EQ(first_word(), "plain");
}

TEST_F(PersonalChoice, AtMost19NamesComeFromEachDirectory) {
    for (int i = 0; i < 25; ++i) {
        place("d" + std::to_string(10 + i) + ".dic", "x");
        place("home/h" + std::to_string(10 + i) + ".dic", "x");
    }
    set_lextron("home");
    script_keys({key_end});
    choose_until_out_of_keys(nullptr);
    // 19 bare names, then 19 with the directory: the last at index 37.
    EXPECT_EQ(cells_text(12, 0, 1), "d");
    // Columns are 16 cells wide and hold 11 names, from row 12 down. Index 18 is thus at row 12 +
    // 7 = 19, column 16, and index 37 at row 12 + 4 = 16, column 48. The blank at row 17 shows
    // that there is no index 38.
    EXPECT_EQ(cells_text(19, 16, 1), "d");
    EXPECT_EQ(cells_text(20, 16, 2), "\x07h");
    EXPECT_EQ(cells_text(16, 48, 2), "\x07h");
    EXPECT_EQ(screen.cells[16 * 80 + 48].attr, 14);
    EXPECT_EQ(cells_text(17, 48, 8), std::string(8, ' '));
}

TEST_F(PersonalChoice, AChosenDictionaryThatCannotBeOpenedEndsWith255AtRow24) {
    place("words.dic", "words");
    // The file is listed but refuses to open, as if it had become unreadable between the menu and
    // the choice.
    faults.open_refused = "words.dic";
    // Enter is the only key scripted, so this end must not wait for another one, unlike the
    // failure screen of a named dictionary.
    script_keys({key_enter});
    EXPECT_EQ(choose(nullptr), status_fatal);
    EXPECT_EQ(cells_text(24, 0, 44), "Unable to open the personal dictionary file:");
    EXPECT_EQ(cells_text(24, 45, 9), "words.dic");
    EXPECT_EQ(screen.cells[24 * 80].attr, 12);
    EXPECT_EQ(screen.cells[24 * 80 + 45].attr, 12);
    EXPECT_EQ(cells_text(12, 0, 9), "words.dic"); // the menu stays on the screen
}

class ChosenDictionary : public PersonalChoice {
  protected:
    // Runs the whole program on a text of three unknown words, one of them in mine.dic, and
    // returns the words left in the list. The first key answers the dictionary menu, the second
    // the results menu.
    Words unrecognized(std::initializer_list<int> keys) {
        write_file("doc.txt", "teh qxwerty zxqv\n");
        place("mine.dic", "qxwerty");
        script_reset();
        script_keys(keys);
        EXPECT_EQ(run_flow({"doc.txt"}), status_ok);
        Words words;
        for (const UnrecEntry* e = run.unrec_list.head; e; e = e->next) words.push_back(e->word);
        return words;
    }
};

TEST_F(ChosenDictionary, TakesPartInTheCheck) {
    // The expected words are in alphabetical order, not that of the text. With the dictionary,
    // qxwerty is missing from them; after ESC it is back.
    EXPECT_EQ(unrecognized({key_enter, 'Q'}), (Words{"teh", "zxqv"}));
    EXPECT_TRUE(run.personal_in_use);
    EXPECT_EQ(run.personal_name, "mine.dic");
    EXPECT_EQ(unrecognized({key_esc, 'Q'}), (Words{"qxwerty", "teh", "zxqv"}));
    EXPECT_FALSE(run.personal_in_use);
}

} // namespace
