// The document picker: the current directory's list, the template entry, and
// the path it returns.
#include "base/stops.hpp"
#include "console/keyboard.hpp"
#include "interactive/file_picker.hpp"
#include "support/console_script.hpp"
#include "support/flow.hpp"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Runs the picker over files written into the test's own directory, with a script in place of the
// keyboard, and checks the returned path, the status, the tones and the cells left on the screen.
// Keys are queued before the picker starts and are read in that order. A script that chooses a
// file or leaves the picker goes through picked(); one that stops short goes through
// picker_until_out_of_keys(), so that the screen can be examined as it stood while waiting for a
// key. Templates reuses the fixture with one table row for each test.
const std::string double_line(80, '\xCD');
const std::string blanks(80, ' ');

class FilePicker : public TempDirTest {
  protected:
    // The path the picker returns, or "" when it ended the run.
    std::string picked() {
        // Stays empty when file_picker() ends the run instead of returning, since the assignment
        // is then never reached; status tells how the run ended.
        std::string path;
        status = status_of([&] { path = file_picker(); });
        return path;
    }
    // Runs the picker until the script runs out, leaving the screen as it was.
    void picker_until_out_of_keys() { EXPECT_THROW(file_picker(), ScriptExhausted); }
    void type_entry(const std::string& text) {
        script_text(text);
        script_keys({key_enter});
    }
    int status = 0;
};

// The template entry screen over whatever rows 0, 1 and 10 on still show.
std::vector<ScreenText> template_screen_rows(const std::string& entry) {
    // entry may hold at most 30 bytes: it is padded to the field's 30 cells, columns 20 to 49, and
    // the unsigned subtraction would wrap for a longer one.
    std::vector<ScreenText> rows;
    // The blanks go in before the texts because both cover the same rows and the later entry has
    // to win. They stand for the file list's help on rows 5 to 7, which must be gone.
    for (int row = 2; row <= 9; ++row) rows.push_back({row, 0, 14, blanks});
    std::vector<ScreenText> texts = {
        {3, 5, 2, "The file you want is in another drive or directory.  Type its"},
        {4, 5, 2, "name, or the drive or directory that contains it, plus *.*."},
        {5, 5, 2, "For example:"},
        {5, 19, 14, "b:*.*"},
        {5, 24, 2, ".  You may also press ESC to exit Lextron."},
        {6, 5, 2, "If you have any questions, see the instruction file"},
        {6, 57, 14, "lextron.doc"},
        {6, 68, 2, "."},
        {8, 5, 15, "Your entry "},
        {8, 17, 15, "\xAF"},
        {8, 20, 15, entry + std::string(30 - entry.size(), ' ')},
    };
    rows.insert(rows.end(), texts.begin(), texts.end());
    return rows;
}

TEST_F(FilePicker, ListsTheCurrentDirectorysFilesSorted) {
    write_file("b.txt", "");
    write_file("A.doc", "");
    write_file("a.txt", "");
    // The subdirectory must not be listed: rows 12 to 14 hold just the three files, the first of
    // them highlighted with attribute 14.
    fs::create_directory(dir / "sub");
    script_keys({});
    picker_until_out_of_keys();
    expect_screen({
        {0, 19, 14, "LEXTRON  v 5.01   Spelling checker for plain-text documents"},
        {1, 24, 14, "Choose the document to check"},
        {5, 5, 2, "Look at the list of files below.  If you see the file you want to"},
        {6, 5, 2, "correct, select it by using the arrow keys to highlight it.  If"},
        {7, 5, 2, "you don't see the file you want to correct, press ESC."},
        {10, 0, 14, double_line},
        {12, 0, 14, "A.doc"},
        {13, 0, 2, "a.txt"},
        {14, 0, 2, "b.txt"},
    });
    EXPECT_EQ(screen.cursor_row, 26);
}

TEST_F(FilePicker, WithoutATemplateTheBareNameIsReturned) {
    write_file("a.txt", "");
    write_file("letter.txt", "");
    // The highlight starts on a.txt, the first name, so one Down reaches letter.txt.
    script_keys({key_down, key_enter});
    EXPECT_EQ(picked(), "letter.txt");
}

TEST_F(FilePicker, EscInTheListOpensTheTemplateEntry) {
    write_file("a.txt", "");
    script_keys({key_esc});
    picker_until_out_of_keys();
    std::vector<ScreenText> expected = {
        {0, 19, 14, "LEXTRON  v 5.01   Spelling checker for plain-text documents"},
        {1, 24, 14, "Choose the document to check"},
        {10, 0, 14, double_line},
        {12, 0, 14, "a.txt"},
    };
    for (const ScreenText& row : template_screen_rows("")) expected.push_back(row);
    expect_screen(expected);
    EXPECT_EQ(screen.cursor_row, 8);
    EXPECT_EQ(screen.cursor_col, 20);
}

TEST_F(FilePicker, EscInTheListThenEscOnTheTemplateEndsWithABlankScreen) {
    write_file("a.txt", "");
    // The first Esc leaves the list for the template entry; the second leaves the entry, which
    // ends the run with status_ok instead of returning a path.
    script_keys({key_esc, key_esc});
    EXPECT_EQ(picked(), "");
    EXPECT_EQ(status, status_ok);
    expect_screen({});
}

TEST_F(FilePicker, AnEmptyDirectorySaysNoFilesWereFound) {
    fs::create_directory(dir / "sub");
    write_file(".hidden", "");
    script_keys({});
    picker_until_out_of_keys();
    std::vector<ScreenText> expected;
    // Neither the subdirectory nor .hidden counts as a file, so the template is asked for at once,
    // before any key. The title on rows 0 and 1 and the line on row 10 are therefore not expected,
    // as they are after Esc in a list.
    for (int row = 12; row <= 23; ++row) expected.push_back({row, 0, 2, blanks});
    for (const ScreenText& row : template_screen_rows("")) expected.push_back(row);
    expected.push_back({24, 0, 12, "No files were found with the given template!"});
    expect_screen(expected);
    ASSERT_EQ(script.tones.size(), 1u);
    EXPECT_EQ(script.tones[0].frequency, 220);
    EXPECT_EQ(script.tones[0].ms, 250);
}

TEST_F(FilePicker, TheNextTemplateEntryShowsThePreviousEntry) {
    write_file("a.txt", "");
    script_keys({key_esc});
    type_entry("none*.zz");
    picker_until_out_of_keys();
    // Nothing matched, so the entry came back with its old text: 8 characters and 22 blanks fill
    // the 30 cells.
    EXPECT_EQ(cells_text(8, 20, 30), "none*.zz" + std::string(22, ' '));
    EXPECT_EQ(screen.cells[8 * 80 + 20].attr, 15);
    EXPECT_EQ(cells_text(24, 0, 44), "No files were found with the given template!");
    EXPECT_EQ(script.tones.size(), 1u);
}

TEST_F(FilePicker, EscInATemplatesListAsksForATemplateAgain) {
    write_file("a.txt", "");
    script_keys({key_esc});
    type_entry("*.txt");
    // Esc in a list leads back to the entry, here still holding "*.txt"; it would take another Esc
    // there to end the run.
    script_keys({key_esc});
    picker_until_out_of_keys();
    EXPECT_EQ(cells_text(8, 20, 30), "*.txt" + std::string(25, ' '));
    EXPECT_EQ(cells_text(12, 0, 5), "a.txt");
}

struct TemplateCase {
    const char* name;
    std::vector<std::string> files;
    const char* typed;
    const char* path;
    friend void PrintTo(const TemplateCase& c, std::ostream* os) { *os << c.name; }
};

class Templates : public FilePicker, public ::testing::WithParamInterface<TemplateCase> {};

TEST_P(Templates, ReturnTheTemplatesDirectoryAndTheChosenName) {
    fs::create_directories(dir / "docs");
    // Keeps the first list from being empty. Without it, the cases whose files lie in docs would
    // start at the template entry, where the scripted Esc ends the run. It also matches "*.TXT",
    // but sorts after report.txt, so Enter still picks the latter.
    write_file("top.txt", "");
    for (const std::string& file : GetParam().files) write_file(file, "");
    script_keys({key_esc});
    type_entry(GetParam().typed);
    script_keys({key_enter});
    EXPECT_EQ(picked(), GetParam().path);
    EXPECT_TRUE(exists(GetParam().path));
}

// The expected path has "/" after the directory and the name as the disk spells it, not as typed:
// "docs/REPORT.TXT" gives "docs/report.txt".
const TemplateCase template_cases[] = {
    {"directory_and_extension", {"docs/report.txt", "docs/notes.doc"}, "docs/*.txt", "docs/report.txt"},
    {"capitals_match_lower_case_names", {"report.txt", "other.doc"}, "*.TXT", "report.txt"},
    {"names_keep_their_case", {"docs/Report.TXT", "docs/a.doc"}, "docs/*.txt", "docs/Report.TXT"},
    {"backslashes_separate_too", {"docs/report.txt"}, "docs\\*.txt", "docs/report.txt"},
    {"a_name_without_wildcards", {"docs/report.txt", "docs/report.doc"}, "docs/REPORT.TXT", "docs/report.txt"},
    {"trailing_blanks_do_not_count", {"docs/report.txt"}, "docs/*.txt     ", "docs/report.txt"},
};

INSTANTIATE_TEST_SUITE_P(Cases, Templates, ::testing::ValuesIn(template_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilePicker, OfManyFilesThe199FirstAreListed) {
    // Counting from 1000 keeps the numbers at four digits, so that sorting by name is also sorting
    // by number.
    for (int i = 0; i < 250; ++i) write_file("f" + std::to_string(1000 + i) + ".txt", "");
    // Pages of 55, 55, 55 and 34 names.
    script_keys({key_pgdn, key_pgdn, key_pgdn, key_end});
    picker_until_out_of_keys();
    // Three pages of 55 leave 199 - 165 = 34 names. A column holds 11, so the 34th opens the
    // fourth column: row 12, column 3 * 16 = 48, with nothing below it.
    EXPECT_EQ(cells_text(12, 48, 1), "f");
    EXPECT_EQ(screen.cells[12 * 80 + 48].attr, 14);
    EXPECT_EQ(cells_text(13, 48, 9), std::string(9, ' '));
    EXPECT_EQ(cells_text(23, 64, 4), "    ");
    script_reset();
    // Three of these reach the last page; the fourth has nowhere to go and gives the one short
    // tone.
    script_keys({key_pgdn, key_pgdn, key_pgdn, key_pgdn});
    picker_until_out_of_keys();
    ASSERT_EQ(script.tones.size(), 1u);
    EXPECT_EQ(script.tones[0].ms, 40);
}

TEST_F(FilePicker, ANameOfControlAndHighBytesIsShownAsItsBytesAndReturnedWhole) {
    const std::string name = "esc\x1b[31m\x07\xE9t\xE9.txt";
    write_file(name, "");
    script_keys({key_enter});
    EXPECT_EQ(picked(), name);
    // The name has 16 bytes and 15 cells are open to it: the mark and the last 14 bytes, so "es"
    // is dropped.
    EXPECT_EQ(cells_text(12, 0, 15), "\xAE" + name.substr(name.size() - 14));
}

TEST_F(FilePicker, ALongNameIsReturnedWhole) {
    const std::string name = "minutes-of-the-annual-meeting-2024.txt";
    write_file(name, "");
    script_keys({key_enter});
    EXPECT_EQ(picked(), name);
    // The literal is split because the "e" after \xAE would otherwise be read as another hex
    // digit.
    EXPECT_EQ(cells_text(12, 0, 16), "\xAE"
                                     "eting-2024.txt ");
}

} // namespace
