// Finding master.dic: the LEXTRON directory, the current directory, the data
// directories, and the disk prompt when none holds it.
#include "support/console_script.hpp"
#include "support/flow.hpp"
#include "support/master_files.hpp"

#include "base/stops.hpp"
#include "console/keyboard.hpp"
#include "console/screen.hpp"
#include "interactive/master_prompt.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sys/stat.h>

namespace {

// Puts copies of the committed master.dic in several places and checks which one is opened, what a
// damaged one does to the run and what is shown when there is none. SetUp makes the directories
// home and installed under dir, unsets LEXTRON and narrows the shared master_search_dirs to
// installed, so that a dictionary installed on the machine does not decide a test; TearDown puts
// both back. Each copy's path is noted with a word, and opened_word opens a dictionary and turns
// its path back into that word. Tests must therefore place their files and set LEXTRON before they
// open.
class OpenMaster : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // The value is copied before unsetenv, after which the pointer from getenv may no longer
        // be good.
        if (const char* v = std::getenv("LEXTRON")) saved_env = v;
        ::unsetenv("LEXTRON");
        saved_dirs = master_search_dirs;
        master_search_dirs = {(dir / "installed").string()};
        std::filesystem::create_directory(dir / "home");
        std::filesystem::create_directory(dir / "installed");
    }
    void TearDown() override {
        master_search_dirs = saved_dirs;
        // A variable that was set but empty is put back as empty, not removed, since the optional
        // holds a value then.
        if (saved_env)
            ::setenv("LEXTRON", saved_env->c_str(), 1);
        else
            ::unsetenv("LEXTRON");
        TempDirTest::TearDown();
    }
    // Each place gets a copy of the real master.dic, known by the word given.
    void place(const std::string& relative_path, const std::string& word) {
        std::filesystem::copy_file(committed_master_path(), dir / relative_path);
        // The path is made canonical here and in opened_word, so that a dictionary opened as the
        // relative master.dic still finds its entry.
        places[std::filesystem::weakly_canonical(dir / relative_path).string()] = word;
    }
    // The word of the place whose master.dic was read, whole.
    std::string opened_word() {
        MasterWords master = open_master_dictionary();
        EXPECT_EQ(word_count(master.words), word_count(committed_master().words));
        auto found = places.find(std::filesystem::weakly_canonical(master.path).string());
        return found == places.end() ? "(none)" : found->second;
    }
    std::map<std::string, std::string> places;
    std::optional<std::string> saved_env;
    std::vector<std::string> saved_dirs;
};

// Where master.dic is looked for, first to last: the LEXTRON directory, the
// current directory, the data directories. Each place that holds a file gets
// a one-word dictionary naming it.
struct PlaceCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files; // path, the word it holds
    std::vector<std::string> directories;                   // made under the names
    const char* lextron;                                    // null: unset
    std::string opened;
    friend void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }
};

class OpenMasterFrom : public OpenMaster, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(OpenMasterFrom, TheFirstPlaceThatHoldsIt) {
    const auto& c = GetParam();
    for (const auto& [path, word] : c.files) place(path, word);
    for (const auto& path : c.directories) std::filesystem::create_directory(dir / path);
    // A name is taken under dir, while an empty one sets LEXTRON to an empty string, which is not
    // the same as leaving it unset. The temporary path may go afterwards, as setenv copies the
    // text.
    if (c.lextron) ::setenv("LEXTRON", c.lextron[0] ? (dir / c.lextron).c_str() : "", 1);
    EXPECT_EQ(opened_word(), c.opened);
}

// A place without a usable file is passed over and does not end the search: with LEXTRON at home
// and only a directory called home/master.dic there, the answer is current. Within one place the
// exact name beats MASTER.DIC.
const PlaceCase place_cases[] = {
    {"lextron_directory_first",
     {{"home/master.dic", "home"}, {"master.dic", "current"}, {"installed/master.dic", "installed"}},
     {},
     "home",
     "home"},
    {"current_directory_when_lextron_has_none",
     {{"master.dic", "current"}, {"installed/master.dic", "installed"}},
     {},
     "home",
     "current"},
    {"empty_lextron_names_no_directory", {{"master.dic", "current"}}, {}, "", "current"},
    {"data_directory_last", {{"installed/master.dic", "installed"}}, {}, nullptr, "installed"},
    {"any_case_in_the_lextron_directory", {{"home/MASTER.DIC", "upper"}}, {}, "home", "upper"},
    {"any_case_in_the_current_directory", {{"Master.Dic", "mixed"}}, {}, nullptr, "mixed"},
    {"exact_name_before_other_cases", {{"MASTER.DIC", "upper"}, {"master.dic", "exact"}}, {}, nullptr, "exact"},
    {"a_directory_under_the_name_is_passed_over", {{"master.dic", "current"}}, {"home/master.dic"}, "home", "current"},
};

// The row's name becomes the end of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Places, OpenMasterFrom, ::testing::ValuesIn(place_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The forms without a screen pass the current directory over unless
// LEXTRON names it: a checked-out tree's own master.dic must not decide a
// CI check. Before, the current directory came before the installed data
// for every form.
class OpenMasterOnlyWhenNamed : public OpenMaster, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(OpenMasterOnlyWhenNamed, TheFirstPlaceThatHoldsItLeavingTheCurrentDirectoryOut) {
    const auto& c = GetParam();
    for (const auto& [path, word] : c.files) place(path, word);
    // A dot is handed over as it is, so that LEXTRON names the current directory by a relative
    // path.
    if (c.lextron) ::setenv("LEXTRON", c.lextron[0] == '.' ? "." : (dir / c.lextron).c_str(), 1);
    // The object's lifetime is what leaves the current directory out, so it must be alive during
    // the search below.
    SearchOnlyWhenNamed search;
    std::optional<MasterWords> master = find_master_dictionary();
    std::string opened = "(none)";
    if (master)
        if (auto found = places.find(std::filesystem::weakly_canonical(master->path).string()); found != places.end())
            opened = found->second;
    EXPECT_EQ(opened, c.opened);
}

// The current directory is dropped only as a place of its own: with the same two files, LEXTRON
// unset gives installed, and LEXTRON set to a dot gives current.
const PlaceCase only_when_named_cases[] = {
    {"the_installed_one_before_the_current_directory",
     {{"master.dic", "current"}, {"installed/master.dic", "installed"}},
     {},
     nullptr,
     "installed"},
    {"the_current_directory_alone_is_not_searched", {{"master.dic", "current"}}, {}, nullptr, "(none)"},
    {"nor_in_another_case",
     {{"MASTER.DIC", "current"}, {"installed/master.dic", "installed"}},
     {},
     nullptr,
     "installed"},
    {"lextron_first", {{"home/master.dic", "home"}, {"installed/master.dic", "installed"}}, {}, "home", "home"},
    {"lextron_naming_the_current_directory",
     {{"master.dic", "current"}, {"installed/master.dic", "installed"}},
     {},
     ".",
     "current"},
    {"lextron_without_one",
     {{"master.dic", "current"}, {"installed/master.dic", "installed"}},
     {},
     "home",
     "installed"},
};

INSTANTIATE_TEST_SUITE_P(Places, OpenMasterOnlyWhenNamed, ::testing::ValuesIn(only_when_named_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OpenMaster, TheInteractiveSearchTakesInTheCurrentDirectoryAgainAfterAForm) {
    place("master.dic", "current");
    place("installed/master.dic", "installed");
    { SearchOnlyWhenNamed search; }
    // The object above has gone with its block, so the current directory comes before the data
    // directory again.
    EXPECT_EQ(opened_word(), "current");
}

void expect_disk_prompt() {
    expect_screen({
        {0, 0, attr_bright, std::string(header_line)},
        {4, 0, attr_normal, "If you are using a floppy-based system, use this opportunity to remove"},
        {5, 0, attr_normal, "your program disk, and insert your dictionary disk!"},
        {8, 0, attr_bright, "Press Q to Quit, or any other key to continue...  "},
    });
}

int status_of_open() {
    return status_of([] { open_master_dictionary(); });
}

// A master.dic that does not decode would answer lookups wrongly; it ends
// the run, naming the file and where it goes wrong.
struct DamagedCase {
    const char* name;
    std::string (*damage)(const std::string& good);
    const char* what;
    friend void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }
};

// For the changed byte, "at byte 1499" leaves the last digits open: a position a little before the
// spoiled byte 150000 fits, as 149998 would.
const DamagedCase damaged_cases[] = {
    {"empty", [](const std::string&) { return std::string(); }, "at byte 0: the file does not begin"},
    {"truncated", [](const std::string& good) { return good.substr(0, 100000); },
     "at byte 100000: no word begins with the letter "},
    {"one_byte_changed",
     [](const std::string& good) {
         std::string changed = good;
         changed[150000] = 'Q';
         return changed;
     },
     "at byte 1499"},
    {"random",
     [](const std::string& good) {
         std::string bytes(good.size(), '\0');
         // A fixed seed gives the same bytes in every run, with the multiplication wrapping at 32
         // bits. The first step makes 3429651764, which shifted by 16 is 52332, and its low byte
         // is 108, the letter l, so the file goes wrong at byte 0.
         std::uint32_t x = 7;
         for (char& c : bytes) c = static_cast<char>((x = x * 1103515245 + 12345) >> 16);
         return bytes;
     },
     "at byte 0: the file does not begin"},
};

class DamagedMaster : public OpenMaster, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedMaster, EndsTheRunSayingWhatIsWrong) {
    std::ifstream in(committed_master_path(), std::ios::binary);
    std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    write_file("master.dic", GetParam().damage(good));
    EXPECT_EQ(status_of_open(), status_fatal);
    EXPECT_EQ(screen_row_text(5), "The master dictionary is damaged, so no word of it could be trusted.");
    EXPECT_EQ(screen_row_text(7), "The dictionary is master.dic");
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // row begins with the expected text.
    EXPECT_EQ(screen_row_text(8).rfind(GetParam().what, 0), 0u) << screen_row_text(8);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedMaster, ::testing::ValuesIn(damaged_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OpenMaster, AFifoUnderTheNameIsPassedOver) {
    // Opening a FIFO to read normally waits for a writer, and there is none here, so a search that
    // merely tried to open the name would hang.
    ASSERT_EQ(::mkfifo((dir / "home" / "master.dic").c_str(), 0600), 0);
    place("master.dic", "current");
    ::setenv("LEXTRON", (dir / "home").c_str(), 1);
    EXPECT_EQ(opened_word(), "current");
}

TEST_F(OpenMaster, NowhereShowsTheDiskPromptUntilQ) {
    // The first two keys each lead to another prompt, F1 like any other key, and q ends the run,
    // which makes three prompts and three tones.
    script_keys({'x', key_f1, 'q'});
    EXPECT_EQ(status_of_open(), status_fatal);
    expect_disk_prompt();
    int row, col;
    get_cursor(row, col);
    EXPECT_EQ(row, 10);
    EXPECT_EQ(col, 0);
    ASSERT_EQ(script.tones.size(), 3u) << "each prompt sounds once";
    for (const ToneRecord& t : script.tones) {
        EXPECT_EQ(t.frequency, 440);
        EXPECT_EQ(t.ms, 250);
    }
}

TEST_F(OpenMaster, CapitalQQuitsToo) {
    script_keys({'Q'});
    EXPECT_EQ(status_of_open(), status_fatal);
    EXPECT_EQ(script.tones.size(), 1u);
}

} // namespace
