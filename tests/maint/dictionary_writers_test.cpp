// Creating and extending personal dictionaries: the name prompt, the files
// written, and what a failure leaves on disk.
#include "base/stops.hpp"
#include "console/keyboard.hpp"
#include "dict/pair_save.hpp"
#include "dict/personal_format.hpp"
#include "maint/dictionary_writers.hpp"
#include "support/console_script.hpp"
#include "support/faults.hpp"
#include "support/flow.hpp"

#include "maint_test_support.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Shared setup for the tests below. They rely on the working directory being dir: the writers get
// bare names such as mine.dic, and the results are looked up through files_in(dir).
class DictionaryWriters : public TempDirTest {
  protected:
    // Kept as a member because words is built from it, so the strings live at least as long as the
    // accepted words.
    std::vector<std::string> texts;
    AcceptedWords words;
    PersonalDictionary personal;
    LextronVariable lextron_unset;

    // The order matters: texts has to hold the new strings before accepted_from sees them. A test
    // may call this again for a second save, which replaces both lists. Words start out marked, so
    // a test clears marked on those it wants left out.
    void accept(std::vector<std::string> given) {
        texts = std::move(given);
        words = accepted_from(texts);
    }
    // Writes just the .dic. A test that wants a complete pair writes the .asc itself, so by
    // default the add path starts from a dictionary with no .asc beside it.
    void use_dictionary(const std::string& name, const std::string& bytes) {
        write_file(name, bytes);
        open_dictionary(name);
    }
    // As the personal dictionary choice leaves it.
    void open_dictionary(const std::string& name) {
        personal.personal_name = name;
        personal.personal_in_use = true;
    }
    // Queues the name and Enter before the call, because the prompt reads its keys from the
    // script. The empty braces mean that no file of the run has to be kept clear of. The tests
    // expect -1 when the call returns normally, and this also holds after ESC, so they look at the
    // directory as well.
    int create_named(const std::string& name) {
        script_text(name);
        script_keys({key_enter});
        return status_of([this] { create_personal_dictionary(words, {}); });
    }
    // Needs no scripted keys: the dictionary was chosen earlier and its name is in personal.
    int add() {
        return status_of([this] { add_to_personal_dictionary(personal, words, {}); });
    }
    // Lists files, links and subdirectories by name, without descending. Comparing the whole list
    // is how the tests notice a leftover temporary file. The sort is needed because
    // directory_iterator promises no order.
    std::vector<std::string> files_in(const fs::path& where) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(where)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

using Words = std::vector<std::string>;

// Gives the exact bytes expected in an .asc: a newline after each word, the last one included, and
// an empty text for an empty list. Its size is also used to set disk limits.
std::string lines_of(const Words& list) {
    std::string text;
    for (const std::string& word : list) text += word + "\n";
    return text;
}

// Words that share no leading letters, so that their .dic entries are as
// long as their .asc lines and the .dic's line breaks make it the larger file.
Words unshared_words(char first, char last) {
    Words list;
    // A word is one letter and nineteen q's, 20 characters, so its .asc line takes 21 bytes. From
    // 'a' to 'm' that is 13 words and 273 bytes; from 'a' to 'z' it is 26 words and 546 bytes. The
    // size limits further down rest on these numbers.
    for (char c = first; c <= last; ++c) list.push_back(std::string(1, c) + std::string(19, 'q'));
    return list;
}

// No key is scripted, so the prompt draws itself and then throws when it asks for one, which
// leaves the screen as the user would first see it. The text starts at column 10 and its '>' is
// the 52nd character, at column 61, so the field covers columns 62 to 69.
TEST_F(DictionaryWriters, TheNamePromptStandsOverTheMenuWithAnEightCellField) {
    accept({"alpha"});
    EXPECT_THROW(create_personal_dictionary(words, {}), ScriptExhausted);
    EXPECT_EQ(cells_text(20, 10, 61), "What would you like to name this dictionary file?  >        <");
    EXPECT_EQ(cells_text(21, 10, 46), "(Lextron will add the standard .DIC extension)");
    EXPECT_EQ(screen.cells[20 * 80 + 10].attr, 14);
    EXPECT_EQ(screen.cells[21 * 80 + 10].attr, 14);
    for (int col = 62; col < 70; ++col) EXPECT_EQ(screen.cells[20 * 80 + col].attr, 15) << col;
    int row, col;
    get_cursor(row, col);
    // Row and column are packed into one number: 2062 is row 20, column 62, the first cell of the
    // field.
    EXPECT_EQ(row * 100 + col, 2062);
}

TEST_F(DictionaryWriters, CreateWritesTheMarkedWordsAsAscAndDic) {
    accept({"alpha", "beta", "betas", "gamma"});
    words[0].marked = false;
    words[3].marked = false;
    EXPECT_EQ(create_named("mine"), -1);
    EXPECT_EQ(read_file("mine.asc"), "beta\nbetas\n") << "unmarked words, the first and the last, are never written";
    // An entry starts with the number of leading letters it shares with the word before it. The
    // first word shares none, giving 0beta; betas shares four letters with beta, giving 4s.
    EXPECT_EQ(read_file("mine.dic"), "0beta4s");
    EXPECT_EQ(files_in(dir), (Words{"mine.asc", "mine.dic"}));
}

// 79 letters is the longest word kept; the Merge cases show 80 being dropped. The long word is
// passed over without an error, and the words around it are still saved.
TEST_F(DictionaryWriters, AWordLongerThanADictionaryHoldsIsNotWritten) {
    accept({"alpha", std::string(79, 'w'), std::string(512, 'x')});
    EXPECT_EQ(create_named("mine"), -1);
    EXPECT_EQ(read_file("mine.asc"), lines_of({"alpha", std::string(79, 'w')}));
    EXPECT_EQ(dic_words("mine.dic"), (Words{"alpha", std::string(79, 'w')}));
}

TEST_F(DictionaryWriters, NewFilesGetTheModeThatTheUmaskLeaves) {
    accept({"alpha"});
    // The umask belongs to the whole process, so the status is stored and the old mask put back
    // before any check can leave the test. Files asked for with mode 0666 under mask 027 come out
    // as 0640.
    mode_t old_mask = ::umask(027);
    int status = create_named("mine");
    ::umask(old_mask);
    EXPECT_EQ(status, -1);
    for (const char* name : {"mine.asc", "mine.dic"}) {
        struct stat st {};
        ASSERT_EQ(::stat(name, &st), 0) << name;
        EXPECT_EQ(st.st_mode & 07777, 0640u) << name;
    }
}

// Having nothing to write is not a failure: both files are still made, with no bytes in them. The
// exists checks are there to tell an empty file from an absent one.
TEST_F(DictionaryWriters, CreateWithNoWordMarkedWritesEmptyFiles) {
    accept({"alpha", "beta"});
    for (AcceptedWord& word : words) word.marked = false;
    EXPECT_EQ(create_named("empty"), -1);
    EXPECT_TRUE(exists("empty.asc"));
    EXPECT_TRUE(exists("empty.dic"));
    EXPECT_EQ(read_file("empty.asc"), "");
    EXPECT_EQ(read_file("empty.dic"), "");
}

// The typed name is joined to the directory in the variable, and the working directory gets no
// copy.
TEST_F(DictionaryWriters, CreateWithLextronSetWritesIntoThatDirectory) {
    fs::create_directory(dir / "dicts");
    LextronVariable::set((dir / "dicts").c_str());
    accept({"alpha"});
    EXPECT_EQ(create_named("mine"), -1);
    EXPECT_EQ(files_in(dir / "dicts"), (Words{"mine.asc", "mine.dic"}));
    EXPECT_EQ(read_file("dicts/mine.asc"), "alpha\n");
    EXPECT_FALSE(exists("mine.asc"));
}

// With the variable unset, the directory part of the typed name is kept and taken from the working
// directory.
TEST_F(DictionaryWriters, CreateWithoutLextronWritesWhereTheNamePoints) {
    fs::create_directory(dir / "sub");
    accept({"alpha"});
    EXPECT_EQ(create_named("sub/mine"), -1);
    EXPECT_EQ(files_in(dir / "sub"), (Words{"mine.asc", "mine.dic"}));
}

// The extension is swapped and not added to, so no name such as mine.txt.dic appears.
TEST_F(DictionaryWriters, ATypedExtensionIsReplaced) {
    accept({"alpha"});
    EXPECT_EQ(create_named("mine.txt"), -1);
    EXPECT_EQ(files_in(dir), (Words{"mine.asc", "mine.dic"}));
}

// The name is already typed when ESC arrives, so a half-finished prompt is dropped and not saved.
// The status is -1 as after a save, which is why the empty directory is the real check.
TEST_F(DictionaryWriters, EscWritesNothing) {
    accept({"alpha"});
    script_text("mine");
    script_keys({key_esc});
    EXPECT_EQ(status_of([this] { create_personal_dictionary(words, {}); }), -1);
    EXPECT_TRUE(files_in(dir).empty());
}

// The parameter is the text typed at the prompt first, before a good name.
class NamesNoFile : public DictionaryWriters, public ::testing::WithParamInterface<const char*> {};

// Two names go into one call: the refused text with Enter, then mine from create_named. A single
// tone shows that the second was accepted. The exact file list also shows that the refused text is
// gone from the field: had it stayed, "sub/" followed by mine would have saved into sub.
TEST_P(NamesNoFile, IsRefusedWithTheToneAndTheFieldStaysOpen) {
    fs::create_directory(dir / "sub");
    accept({"alpha"});
    script_text(GetParam());
    script_keys({key_enter});
    EXPECT_EQ(create_named("mine"), -1);
    ASSERT_EQ(script.tones.size(), 1u);
    EXPECT_EQ(script.tones[0].frequency, 220);
    EXPECT_EQ(files_in(dir), (Words{"mine.asc", "mine.dic", "sub"}));
    EXPECT_TRUE(files_in(dir / "sub").empty());
}

// Nor is the master dictionary's name, whatever its case.
INSTANTIATE_TEST_SUITE_P(Texts, NamesNoFile,
                         ::testing::Values("", "   ", "sub/", "master", "MASTER.DIC", "Master.asc"));

TEST_F(DictionaryWriters, ANewDictionaryThatCannotBeCreatedEndsWithStatus1) {
    LextronVariable::set((dir / "missing").c_str());
    accept({"alpha"});
    EXPECT_EQ(create_named("mine"), status_write_failed);
    EXPECT_EQ(screen_row_text(5), "Unable to open the dictionary file, so no word has been kept in it:");
    EXPECT_EQ(screen.cells[5 * 80].attr, 14);
    EXPECT_EQ(screen_row_text(6), (dir / "missing" / "mine.asc").string());
    EXPECT_EQ(screen_row_text(7), "No such file or directory");
    EXPECT_TRUE(files_in(dir).empty());
}

// Create never replaces a file. The name of a LEXTRON pair is offered for
// adding to: Y merges the words into it (through its link, keeping its
// mode), N asks for another name.
TEST_F(DictionaryWriters, CreateOnALextronPairAddsToItWhenTheUserSaysYes) {
    fs::create_directory(dir / "shared");
    write_file("shared/mine.dic", "0old");
    write_file("shared/mine.asc", "old\n");
    ASSERT_EQ(::chmod("shared/mine.dic", 0640), 0);
    // A relative link target is resolved from the directory that holds the link, so this points to
    // dir/shared/mine.dic.
    fs::create_symlink("shared/mine.dic", dir / "mine.dic");
    fs::create_symlink("shared/mine.asc", dir / "mine.asc");
    accept({"alpha"});
    script_text("mine");
    script_keys({key_enter, 'y'});
    // The merge goes through both links: old is read from the shared pair, alpha sorts before it,
    // and the result replaces the shared files. The links themselves must survive, or other users
    // of the shared pair would stop seeing the changes.
    EXPECT_EQ(status_of([this] { create_personal_dictionary(words, {}); }), -1);
    EXPECT_EQ(cells_text(22, 10, 44), "MINE.DIC exists: add the words to it? (Y/N) ");
    EXPECT_TRUE(fs::is_symlink(dir / "mine.dic"));
    EXPECT_TRUE(fs::is_symlink(dir / "mine.asc"));
    EXPECT_EQ(read_file("shared/mine.asc"), "alpha\nold\n");
    EXPECT_EQ(read_file("shared/mine.dic"), "0alpha0old");
    struct stat st {};
    ASSERT_EQ(::stat("shared/mine.dic", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // A temporary file left beside the link's target would show up here.
    EXPECT_EQ(files_in(dir / "shared"), (Words{"mine.asc", "mine.dic"}));
    ASSERT_FALSE(script.tones.empty());
    EXPECT_EQ(script.tones.back().frequency, 440) << "a yes-or-no question";
}

// The keys are used up in order: team and Enter, n at the question, then other and Enter at the
// reopened prompt. The new file holds alpha alone, so nothing read from the team pair leaks into
// it.
TEST_F(DictionaryWriters, CreateOnALextronPairAsksForAnotherNameWhenTheUserSaysNo) {
    write_file("team.dic", "0aardwolf0grafana");
    write_file("team.asc", "aardwolf\ngrafana\n");
    accept({"alpha"});
    script_text("team");
    script_keys({key_enter, 'n'});
    script_text("other");
    script_keys({key_enter});
    EXPECT_EQ(status_of([this] { create_personal_dictionary(words, {}); }), -1);
    EXPECT_EQ(read_file("team.dic"), "0aardwolf0grafana");
    EXPECT_EQ(read_file("team.asc"), "aardwolf\ngrafana\n");
    EXPECT_EQ(read_file("other.asc"), "alpha\n");
}

// A lone .asc that LEXTRON could have written is a new pair whose save was
// cut short: its name is offered for adding to, and Y completes the pair.
TEST_F(DictionaryWriters, CreateOnALoneAscOfLextronsOffersToAddAndCompletesThePair) {
    write_file("mine.asc", "beta\ndelta\n");
    accept({"alpha"});
    script_text("mine");
    script_keys({key_enter, 'y'});
    EXPECT_EQ(status_of([this] { create_personal_dictionary(words, {}); }), -1);
    EXPECT_EQ(cells_text(22, 10, 44), "MINE.ASC exists: add the words to it? (Y/N) ");
    EXPECT_EQ(read_file("mine.asc"), "alpha\nbeta\ndelta\n");
    EXPECT_EQ(dic_words("mine.dic"), (Words{"alpha", "beta", "delta"}));
    EXPECT_EQ(files_in(dir), (Words{"mine.asc", "mine.dic"}));
}

// Anything else under the names keeps its name and contents: the user is
// told and types another name (ESC here, which writes nothing).
struct TakenCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    const char* says;
    // GoogleTest finds this by argument lookup and prints the case name in place of the raw bytes
    // of the struct.
    friend void PrintTo(const TakenCase& c, std::ostream* os) { *os << c.name; }
};

class TakenName : public DictionaryWriters, public ::testing::WithParamInterface<TakenCase> {};

// The typed name is refused with the error tone and the prompt stays open, so ESC is needed to end
// the call. The bytes are compared file by file, and the count then shows that no file was added
// beside them.
TEST_P(TakenName, IsRefusedAndNothingIsWritten) {
    for (const auto& [name, bytes] : GetParam().files) write_file(name, bytes);
    accept({"alpha"});
    script_text("mine");
    script_keys({key_enter, key_esc});
    EXPECT_EQ(status_of([this] { create_personal_dictionary(words, {}); }), -1);
    EXPECT_EQ(screen_row_text(22).substr(10), GetParam().says);
    ASSERT_FALSE(script.tones.empty());
    EXPECT_EQ(script.tones[0].frequency, 220);
    for (const auto& [name, bytes] : GetParam().files) EXPECT_EQ(read_file(name), bytes) << name;
    EXPECT_EQ(files_in(dir).size(), GetParam().files.size());
}

// The cases cover a lone .asc that is no word list, a .dic in another format, and a .dic that
// reads well by itself. In the last one 0cat is a valid entry, yet the pair is refused because of
// its .asc, and the message still names the .dic.
const TakenCase taken_cases[] = {
    {"a_pgp_key_as_the_asc",
     {{"mine.asc", "-----BEGIN PGP PUBLIC KEY BLOCK-----\nmQINBGXXX\n-----END PGP PUBLIC KEY BLOCK-----\n"}},
     "MINE.ASC exists and is not a LEXTRON dictionary: type another name"},
    {"a_document_as_the_asc",
     {{"mine.asc", "= Guide\n\nThe cat sat.\n"}},
     "MINE.ASC exists and is not a LEXTRON dictionary: type another name"},
    {"another_programs_dic",
     {{"mine.dic", "3\nhello/S\nworld\nzebra/M\n"}},
     "MINE.DIC is not a LEXTRON dictionary: type another name"},
    {"a_dic_whose_asc_is_something_else",
     {{"mine.dic", "0cat"}, {"mine.asc", "-----BEGIN PGP\n"}},
     "MINE.DIC is not a LEXTRON dictionary: type another name"},
};

// The case names become part of the test names, where GoogleTest accepts letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, TakenName, ::testing::ValuesIn(taken_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A lone guide.asc holding alpha would otherwise be offered for adding to, as in the test of the
// lone .asc above. The run's files are passed as identities and not as names, and this refusal
// takes precedence over that offer.
TEST_F(DictionaryWriters, AFileOfTheRunIsRefusedEvenWhenItLooksLikeADictionary) {
    write_file("guide.asc", "alpha\n");
    FileIdentity document;
    ASSERT_TRUE(identity_of((dir / "guide.asc").string(), document));
    accept({"alpha"});
    script_text("guide");
    script_keys({key_enter, key_esc});
    FileIdentity files[] = {document};
    EXPECT_EQ(status_of([&] { create_personal_dictionary(words, files); }), -1);
    EXPECT_EQ(screen_row_text(22).substr(10), "GUIDE.ASC is a file of this run: type another name");
    EXPECT_EQ(read_file("guide.asc"), "alpha\n");
    EXPECT_EQ(files_in(dir), (Words{"guide.asc"}));
}

// A dictionary named on the command line that is the document itself (or
// whose .asc is) is never rewritten by A.
TEST_F(DictionaryWriters, AddIntoAFileOfTheRunIsRefused) {
    use_dictionary("words.dic", "0alpha0beta");
    write_file("words.asc", "alpha\nbeta\n");
    FileIdentity document;
    ASSERT_TRUE(identity_of((dir / "words.asc").string(), document));
    accept({"gamma"});
    FileIdentity files[] = {document};
    EXPECT_EQ(status_of([&] { add_to_personal_dictionary(personal, words, files); }), status_write_failed);
    EXPECT_EQ(read_file("words.dic"), "0alpha0beta");
    EXPECT_EQ(read_file("words.asc"), "alpha\nbeta\n");
    EXPECT_NE(screen_text().find("it is a file of this run"), std::string::npos) << screen_text();
}

TEST_F(DictionaryWriters, AnAscWriteErrorOnCreateLeavesNoFile) {
    accept(numbered_words(500));
    int status = -1;
    {
        // 500 different words with their newlines need more than 1000 bytes, so the write fails
        // part of the way through the .asc. The braces end the limit before the checks run.
        FileSizeLimit limit(1000);
        status = create_named("mine");
    }
    EXPECT_EQ(status, status_write_failed);
    EXPECT_TRUE(files_in(dir).empty()) << "no temporary file is left";
    expect_screen({
        {0, 0, 14, std::string(header_line)},
        {3, 0, 14, "Error:  Probably out of disk space...  Sorry!"},
        {4, 0, 14, "Unable to create the new personal dictionary."},
        {5, 0, 2, "Your accepted words are still in the document: check it again to keep them."},
    });
}

// Both files are complete before either takes its name: a disk that fills
// up while the .dic is written leaves no file at all.
TEST_F(DictionaryWriters, ADicWriteErrorOnCreateLeavesNoFile) {
    accept(unshared_words('a', 'z'));
    std::string asc = lines_of(texts);
    int status = -1;
    {
        // The 26 lines of the .asc take 546 bytes and the limit is 548, so that file fits. The
        // .dic has the same 546 bytes of entries and its line breaks on top, which takes it over
        // the limit.
        FileSizeLimit limit(asc.size() + 2);
        status = create_named("mine");
    }
    EXPECT_EQ(status, status_write_failed);
    EXPECT_TRUE(files_in(dir).empty()) << "no temporary file and no lone .asc is left";
    EXPECT_EQ(screen_row_text(4), "Unable to create the new personal dictionary.");
    EXPECT_EQ(screen_row_text(5), "Your accepted words are still in the document: check it again to keep them.");
}

// The .asc is the first file to take its name; a .dic that cannot take its
// own after it leaves the words in the .asc, which the screen says, and
// which the next run reads and the next save completes.
TEST_F(DictionaryWriters, ADicThatCannotTakeItsNameLeavesTheWordsInTheAsc) {
    write_words_into_pair("mine.dic", {"beta"});
    std::string old_dic = read_file("mine.dic");
    open_dictionary("mine.dic");
    accept({"alpha"});
    // Refusing this one name lets the .asc rename go through and stops the .dic rename that
    // follows.
    faults.rename_refused = "mine.dic";
    EXPECT_EQ(add(), status_write_failed);
    reset_faults();
    EXPECT_EQ(screen_row_text(4), "The .ASC version of the personal dictionary is still OK.");
    EXPECT_EQ(screen_row_text(5), "It is in mine.asc; the .DIC file is as it was.");
    EXPECT_EQ(read_file("mine.dic"), old_dic);
    EXPECT_EQ(read_file("mine.asc"), "alpha\nbeta\n");
    EXPECT_EQ(files_in(dir), (Words{"mine.asc", "mine.dic"}));
    PersonalReading next = read_personal_pair("mine.dic");
    EXPECT_EQ(next.state, PairState::lextron);
    // The pair counts as LEXTRON's own but is not settled, because the .asc holds alpha and the
    // .dic does not. The reading still returns both words.
    EXPECT_FALSE(next.settled);
    EXPECT_EQ(words_of(next.words), (std::vector<std::string_view>{"alpha", "beta"}));
    accept({"gamma"});
    EXPECT_EQ(add(), -1);
    EXPECT_EQ(read_file("mine.asc"), "alpha\nbeta\ngamma\n");
    EXPECT_EQ(dic_words("mine.dic"), (Words{"alpha", "beta", "gamma"}));
}

// A directory that does not confirm the renames: the words are in both
// files, and the screen says that the disk did not confirm them.
TEST_F(DictionaryWriters, ADirectoryThatDoesNotConfirmTheNamesIsSaid) {
    for (bool creating : {true, false}) {
        // Clears what the previous pass left, or create would find mine taken. files_in returns a
        // finished list, so removing files does not disturb a directory walk.
        for (const std::string& name : files_in(dir)) fs::remove(dir / name);
        if (!creating) use_dictionary("mine.dic", "0beta");
        accept({"alpha"});
        faults.directory_sync_fails = true;
        EXPECT_EQ(creating ? create_named("mine") : add(), status_write_failed);
        reset_faults();
        EXPECT_EQ(screen_row_text(5), "The personal dictionary holds the words, but the disk did not confirm it:");
        EXPECT_EQ(screen_row_text(6), "mine.dic");
        EXPECT_EQ(screen_row_text(7), "Input/output error");
        EXPECT_EQ(read_file("mine.asc"), creating ? "alpha\n" : "alpha\nbeta\n");
        EXPECT_EQ(dic_words("mine.dic"), creating ? Words{"alpha"} : (Words{"alpha", "beta"}));
    }
}

struct MergeCase {
    const char* name;
    Words dictionary;
    Words accepted;
    // Matched to accepted by position and may be shorter: an empty list leaves all the words
    // marked. It must not be longer than accepted, since the test indexes words with it.
    std::vector<bool> marked;
    Words merged;
    friend void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }
};

class Merge : public DictionaryWriters, public ::testing::WithParamInterface<MergeCase> {};

// The old .dic is built under another name and its bytes are copied to mine.dic, so the merge
// starts without a mine.asc and has to take the old words from the .dic.
TEST_P(Merge, GivesTheAscendingListInBothFiles) {
    const MergeCase& c = GetParam();
    std::string old_dic;
    {
        write_file("old.asc", lines_of(c.dictionary));
        convert_asc_to_dic("old.asc", "old.dic");
        old_dic = read_file("old.dic");
    }
    use_dictionary("mine.dic", old_dic);
    accept(c.accepted);
    for (std::size_t i = 0; i < c.marked.size(); ++i) words[i].marked = c.marked[i];
    EXPECT_EQ(add(), -1);
    EXPECT_EQ(read_file("mine.asc"), lines_of(c.merged));
    EXPECT_EQ(dic_words("mine.dic"), c.merged);
}

// The cases place accepted words before, between and after the old ones, and cover prefixes,
// duplicates, unmarked words and empty input. In the prefix case catch comes before cats because
// they first differ at the fourth letter, c against s. The 80-letter word is one over the longest
// that is kept.
const MergeCase merge_cases[] = {
    {"before_between_and_after",
     {"beta", "delta"},
     {"alpha", "charlie", "echo"},
     {},
     {"alpha", "beta", "charlie", "delta", "echo"}},
    {"a_prefix_sorts_first", {"cat", "catch"}, {"ca", "cats"}, {}, {"ca", "cat", "catch", "cats"}},
    {"a_word_already_there_is_written_once", {"beta", "delta"}, {"beta", "gamma"}, {}, {"beta", "delta", "gamma"}},
    {"unmarked_words_are_never_written",
     {"beta", "delta"},
     {"alpha", "charlie", "echo"},
     {false, true, false},
     {"beta", "charlie", "delta"}},
    {"no_word_marked_keeps_the_old_words", {"beta", "delta"}, {"alpha"}, {false}, {"beta", "delta"}},
    {"into_an_empty_dictionary", {}, {"alpha", "beta"}, {}, {"alpha", "beta"}},
    {"a_word_longer_than_a_dictionary_holds_is_not_written",
     {"beta"},
     {"alpha", std::string(80, 'c'), "delta"},
     {},
     {"alpha", "beta", "delta"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Merge, ::testing::ValuesIn(merge_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Just the .dic is a link here. Its target is replaced in shared, while the new .asc is made
// beside the link, under the name the user chose. Mode 0604 is not what a usual umask leaves, so
// finding it again means it was taken from the old file.
TEST_F(DictionaryWriters, AddToALinkedDictionaryReplacesItsTargetAndKeepsItsMode) {
    fs::create_directory(dir / "shared");
    write_file("shared/mine.dic", "0beta");
    ASSERT_EQ(::chmod("shared/mine.dic", 0604), 0);
    fs::create_symlink("shared/mine.dic", dir / "mine.dic");
    open_dictionary("mine.dic");
    accept({"alpha"});
    EXPECT_EQ(add(), -1);
    EXPECT_TRUE(fs::is_symlink(dir / "mine.dic"));
    EXPECT_EQ(dic_words("shared/mine.dic"), (Words{"alpha", "beta"}));
    struct stat st {};
    ASSERT_EQ(::stat("shared/mine.dic", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_EQ(files_in(dir / "shared"), (Words{"mine.dic"}));
    EXPECT_EQ(read_file("mine.asc"), "alpha\nbeta\n");
}

// The old pair is put in place before the limit starts, since its own files would not fit under
// it. The merged .asc goes to a temporary file, so running out of space there leaves both old
// files untouched.
TEST_F(DictionaryWriters, AnAscWriteErrorOnAddLeavesTheDictionaryWhole) {
    Words old = numbered_words(300);
    write_file("old.asc", lines_of(old));
    convert_asc_to_dic("old.asc", "old.dic");
    use_dictionary("mine.dic", read_file("old.dic"));
    write_file("mine.asc", lines_of(old));
    accept({"zulu"});
    int status = -1;
    {
        FileSizeLimit limit(1000);
        status = add();
    }
    EXPECT_EQ(status, status_write_failed);
    EXPECT_EQ(dic_words("mine.dic"), old);
    EXPECT_EQ(read_file("mine.asc"), lines_of(old));
    EXPECT_EQ(files_in(dir), (Words{"mine.asc", "mine.dic", "old.asc", "old.dic"}));
    expect_screen({
        {0, 0, 14, std::string(header_line)},
        {3, 0, 14, "Error:  Probably out of disk space...  Sorry!"},
        {4, 0, 14, "Original personal dictionary has not been changed."},
        {5, 0, 2, "Your accepted words are still in the document: check it again to keep them."},
    });
}

TEST_F(DictionaryWriters, ADicWriteErrorOnAddLeavesTheDictionaryWhole) {
    Words old = unshared_words('a', 'm');
    write_file("mine.asc", lines_of(old));
    convert_asc_to_dic("mine.asc", "mine.dic");
    std::string old_dic = read_file("mine.dic");
    use_dictionary("mine.dic", old_dic);
    accept(unshared_words('n', 'z'));
    Words merged = old;
    // The old words run from a to m and the new ones from n to z, so joining the lists already
    // gives the sorted result. Its .asc takes 546 bytes, under the limit of 548, and the failure
    // falls on the larger .dic.
    merged.insert(merged.end(), texts.begin(), texts.end());
    int status = -1;
    {
        FileSizeLimit limit(lines_of(merged).size() + 2);
        status = add();
    }
    EXPECT_EQ(status, status_write_failed);
    EXPECT_EQ(read_file("mine.dic"), old_dic);
    EXPECT_EQ(read_file("mine.asc"), lines_of(old)) << "the .asc takes its name only with the .dic complete";
    EXPECT_EQ(files_in(dir), (Words{"mine.asc", "mine.dic"}));
    EXPECT_EQ(screen_row_text(4), "Original personal dictionary has not been changed.");
}

TEST_F(DictionaryWriters, AReadErrorDuringTheMergeLeavesNoTemporaryFileAndTheDictionaryWhole) {
    use_dictionary("mine.dic", "0beta");
    // The inode is looked up after the file is written and picks out mine.dic as the file whose
    // reads fail. The faults are reset before the checks, which read the same file.
    faults.file = inode_of("mine.dic");
    faults.read_fails_from = 1;
    accept({"alpha"});
    EXPECT_EQ(add(), status_write_failed);
    reset_faults();
    EXPECT_EQ(screen_row_text(6), "mine.dic");
    EXPECT_EQ(read_file("mine.dic"), "0beta");
    // No mine.asc either: the merge had failed before a file could take its name.
    EXPECT_EQ(files_in(dir), (Words{"mine.dic"}));
}

// The dictionary vanishes between being chosen and being added to. Adding reports this and does
// not start a new pair, which would silently lack the old words.
TEST_F(DictionaryWriters, AddWhenTheDictionaryNoLongerOpensEndsWithStatus1) {
    use_dictionary("mine.dic", "0beta");
    ::unlink("mine.dic");
    accept({"alpha"});
    EXPECT_EQ(add(), status_write_failed);
    EXPECT_EQ(screen_row_text(6), "mine.dic");
    EXPECT_EQ(screen_row_text(7), "No such file or directory");
    EXPECT_TRUE(files_in(dir).empty());
}

} // namespace

namespace {

// The words are copied into strings because the views refer to a reading that ends with this
// function.
std::vector<std::string> pair_words(const std::string& path) {
    PersonalReading reading = read_personal_pair(path);
    std::vector<std::string> words;
    for (std::string_view w : words_of(reading.words)) words.emplace_back(w);
    return words;
}

// The input is neither sorted nor free of duplicates: gzip comes twice and is written once, in its
// sorted place. The second call merges, and tmux, which is already there, is not doubled.
TEST_F(DictionaryWriters, WordsWithoutAScreenMakeANewPairOrMergeIntoOne) {
    write_words_into_pair("proj.dic", {"tmux", "gzip", "adduser", "gzip"});
    EXPECT_EQ(read_file("proj.asc"), "adduser\ngzip\ntmux\n");
    EXPECT_EQ(pair_words("proj.dic"), (Words{"adduser", "gzip", "tmux"}));
    write_words_into_pair("proj.dic", {"bash", "tmux"});
    EXPECT_EQ(pair_words("proj.dic"), (Words{"adduser", "bash", "gzip", "tmux"}));
    EXPECT_EQ(files_in(dir), (Words{"proj.asc", "proj.dic"}));
}

TEST_F(DictionaryWriters, WordsWithoutAScreenAreNeverWrittenIntoAForeignPair) {
    const std::string hunspell = "2\nhello/S\nworld\n", key = "-----BEGIN PGP PUBLIC KEY BLOCK-----\n";
    write_file("en.dic", hunspell);
    write_file("key.asc", key);
    EXPECT_EQ(status_of([] { write_words_into_pair("en.dic", {"tmux"}); }), status_write_failed);
    EXPECT_EQ(status_of([] { write_words_into_pair("key.dic", {"tmux"}); }), status_write_failed);
    EXPECT_EQ(read_file("en.dic"), hunspell);
    EXPECT_EQ(read_file("key.asc"), key);
    EXPECT_EQ(files_in(dir), (Words{"en.dic", "key.asc"}));
}

// A disk that fills up while either file is written, for a new pair or one
// that is added to: the old pair is as it was (or there is none), with no
// temporary file beside it, and the failure names the file.
TEST_F(DictionaryWriters, AFailedWriteWithoutAScreenLeavesThePairAsItWas) {
    struct Case {
        const char* name;
        bool existing;
        std::size_t most_bytes;
    };
    // One half of the words takes 13 * 21 = 273 bytes as an .asc, both halves 546. For a new pair,
    // 100 stops the .asc, and 275 lets it through but stops the .dic. For an existing pair, 300
    // would hold the old .asc but not the merged one, and 548 holds the merged .asc but not its
    // .dic.
    const Case cases[] = {
        {"new_pair_asc", false, 100},
        {"new_pair_dic", false, 13 * 21 + 2},
        {"added_asc", true, 300},
        {"added_dic", true, 26 * 21 + 2},
    };
    for (const Case& c : cases) {
        for (const std::string& name : files_in(dir)) fs::remove(dir / name);
        if (c.existing) write_words_into_pair("mine.dic", unshared_words('a', 'm'));
        // Taken after the pair is set up, so it is empty for a new pair and lists two files for an
        // existing one. Comparing with it covers both situations.
        Words before = files_in(dir);
        std::string asc = c.existing ? read_file("mine.asc") : "", dic = c.existing ? read_file("mine.dic") : "";
        int status = -1;
        {
            FileSizeLimit limit(c.most_bytes);
            status = status_of([] { write_words_into_pair("mine.dic", unshared_words('n', 'z')); });
        }
        EXPECT_EQ(status, status_write_failed) << c.name;
        EXPECT_EQ(files_in(dir), before) << c.name;
        if (!c.existing) continue;
        EXPECT_EQ(read_file("mine.asc"), asc) << c.name;
        EXPECT_EQ(read_file("mine.dic"), dic) << c.name;
        EXPECT_EQ(pair_words("mine.dic"), unshared_words('a', 'm')) << c.name;
    }
}

// Two processes adding words to one pair at the same moment: each takes the
// directory's lock in turn, so neither loses the other's words.
TEST_F(DictionaryWriters, TwoProcessesAddingAtOnceLoseNoWord) {
    write_words_into_pair("shared.dic", {"seed"});
    constexpr int writers = 2, rounds = 40;
    std::vector<pid_t> children;
    for (int w = 0; w < writers; ++w) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (int r = 0; r < rounds; ++r) {
                // Builds a different word for each round: the first letter names the writer, the
                // run of q's goes from 1 to 26, and the last letter changes when the run starts
                // over. For the first writer, round 0 gives awordqa and round 26 gives awordqb.
                // The longest has 32 letters, within what a dictionary holds.
                std::string word = std::string(1, static_cast<char>('a' + w)) + "word" + std::string(1 + r % 26, 'q') +
                                   std::string(1, static_cast<char>('a' + r / 26));
                write_words_into_pair("shared.dic", {word});
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = -1;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // The seed and two writers of 40 words each make 81.
    EXPECT_EQ(pair_words("shared.dic").size(), 1u + writers * rounds);
}

} // namespace
