// The forms of the command line and what each names.
#include "cli/command_line.hpp"

#include <gtest/gtest.h>

namespace {

// The command line of "lextron" and the arguments, as main reads it.
CommandLine command_line_of(std::vector<std::string> args) {
    // The program's name has to fill the first place, as the arguments proper start after it. The
    // vector is taken by value, so a case's own arguments stay unchanged.
    args.insert(args.begin(), "lextron");
    std::vector<char*> argv;
    // The pointers lead into the strings' own buffers, so they are gathered only after the
    // insertion above, which may move the strings.
    for (std::string& arg : args) argv.push_back(arg.data());
    // Ends the array with a null pointer as main's argv does. The count passed below comes from
    // args, not argv, so this entry is not counted as an argument.
    argv.push_back(nullptr);
    return read_command_line(static_cast<int>(args.size()), argv.data());
}

// One row of the table: the arguments after the program's name and what reading them must give.
// The patterns come last and have defaults, so that only rows about --include and --exclude need
// to write them.
struct LineCase {
    const char* name;
    std::vector<std::string> args;
    CommandForm form;
    std::vector<std::string> files;
    std::vector<std::string> dictionaries;
    std::string complaint;
    std::vector<std::string> include = {};
    std::vector<std::string> exclude = {};
    // GoogleTest finds this by argument-dependent lookup and prints the row's name when a test
    // fails, in place of the bytes of the struct.
    friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
};

// Holds nothing of its own; it ties the rows to the tests, which read theirs through GetParam.
class ReadCommandLine : public ::testing::TestWithParam<LineCase> {};

// Every field is compared for every row, refused lines included. A row that expects a complaint
// therefore also states that no file, dictionary or pattern is left in the result, and the
// complaint must match to the last character.
TEST_P(ReadCommandLine, GivesTheFormAndItsNames) {
    const LineCase& c = GetParam();
    CommandLine line = command_line_of(c.args);
    EXPECT_EQ(line.form, c.form);
    EXPECT_EQ(line.files, c.files);
    EXPECT_EQ(line.settings.dictionaries, c.dictionaries);
    EXPECT_EQ(line.complaint, c.complaint);
    EXPECT_EQ(line.include, c.include);
    EXPECT_EQ(line.exclude, c.exclude);
}

using F = CommandForm;
// The form of a refused line depends on where the mistake stands. Within --list, --report,
// --make-dictionary or the pipe flags it is F::wrong; on a line that chose none of these it is
// F::usage. So "--list -x a.txt" is wrong, while "a.txt --list" is usage, because --list counts
// only in front. The pipe's -a is recognised later too: "a.txt -a" is wrong, not usage. A lone "-"
// is a name, and so is whatever follows "--", even "-a".
const LineCase line_cases[] = {
    {"nothing", {}, F::interactive, {}, {}, ""},
    {"a_document", {"letter.txt"}, F::interactive, {"letter.txt"}, {}, ""},
    {"a_document_and_dictionary", {"letter.txt", "words"}, F::interactive, {"letter.txt"}, {"words"}, ""},
    {"a_lone_dash_is_a_name", {"-", "-"}, F::interactive, {"-"}, {"-"}, ""},
    {"a_single_dash_option", {"-V"}, F::usage, {}, {}, "lextron: unknown option -V"},
    {"a_single_dash_option_after_the_document", {"a.txt", "-x"}, F::usage, {}, {}, "lextron: unknown option -x"},
    {"h_with_more",
     {"-h", "a.txt"},
     F::usage,
     {},
     {},
     "lextron: -h cannot be used here (lextron --help shows every form)"},
    {"a_single_dash_name_after_dash_dash", {"--", "-x.txt", "-w"}, F::interactive, {"-x.txt"}, {"-w"}, ""},
    {"list_single_dash_option", {"--list", "-x", "a.txt"}, F::wrong, {}, {}, "lextron: unknown option -x"},
    {"report_single_dash_option", {"--report", "a.txt", "-q"}, F::wrong, {}, {}, "lextron: unknown option -q"},
    {"report_of_standard_input", {"--report", "-"}, F::report, {"-"}, {}, ""},
    {"dash_dash_ends_the_options", {"--", "--x.txt"}, F::interactive, {"--x.txt"}, {}, ""},
    {"a_question_mark_after_dash_dash_is_a_name", {"--", "?x"}, F::interactive, {"?x"}, {}, ""},
    {"three_names", {"a", "b", "c"}, F::usage, {}, {}, ""},
    {"question_mark_first", {"?", "b"}, F::usage, {}, {}, ""},
    {"an_unknown_option", {"--x.txt"}, F::usage, {}, {}, "lextron: unknown option --x.txt"},
    {"an_unknown_option_after_the_document", {"a.txt", "--fast"}, F::usage, {}, {}, "lextron: unknown option --fast"},
    {"help_with_more",
     {"--help", "a.txt"},
     F::usage,
     {},
     {},
     "lextron: --help cannot be used here (lextron --help shows every form)"},
    {"list_not_first",
     {"a.txt", "--list"},
     F::usage,
     {},
     {},
     "lextron: --list cannot be used here (lextron --help shows every form)"},
    {"help", {"--help"}, F::help, {}, {}, ""},
    {"h", {"-h"}, F::help, {}, {}, ""},
    {"version", {"--version"}, F::version, {}, {}, ""},
    {"list", {"--list", "a.txt"}, F::list, {"a.txt"}, {}, ""},
    {"list_with_dictionary", {"--list", "a.txt", "words"}, F::list, {"a.txt"}, {"words"}, ""},
    {"list_after_dash_dash", {"--list", "--", "--a.txt"}, F::list, {"--a.txt"}, {}, ""},
    {"list_of_standard_input", {"--list", "-"}, F::list, {"-"}, {}, ""},
    {"report", {"--report", "a.txt", "b.txt"}, F::report, {"a.txt", "b.txt"}, {}, ""},
    {"report_with_dictionary", {"--report", "--dictionary", "w.dic", "a.txt"}, F::report, {"a.txt"}, {"w.dic"}, ""},
    {"report_dictionary_anywhere",
     {"--report", "a.txt", "--dictionary=w", "b.txt"},
     F::report,
     {"a.txt", "b.txt"},
     {"w"},
     ""},
    {"report_after_dash_dash", {"--report", "--", "--dictionary", "a"}, F::report, {"--dictionary", "a"}, {}, ""},
    {"report_two_dictionaries",
     {"--report", "--dictionary", "a", "--dictionary=b", "x"},
     F::report,
     {"x"},
     {"a", "b"},
     ""},
    {"report_include_and_exclude",
     {"--report", "--include", "*.md", "docs", "--exclude=build/", "--include=*.txt", "--", "--exclude"},
     F::report,
     {"docs", "--exclude"},
     {},
     "",
     {"*.md", "*.txt"},
     {"build/"}},
    {"report_include_without_a_pattern",
     {"--report", "docs", "--include"},
     F::wrong,
     {},
     {},
     "lextron: --include needs a pattern"},
    {"report_exclude_with_an_empty_pattern",
     {"--report", "--exclude=", "docs"},
     F::wrong,
     {},
     {},
     "lextron: --exclude needs a pattern"},
    {"report_dictionary_with_an_empty_name",
     {"--report", "--dictionary", "", "docs"},
     F::wrong,
     {},
     {},
     "lextron: --dictionary needs a dictionary name"},
    {"include_outside_the_report",
     {"--list", "--include=*.md", "a.txt"},
     F::wrong,
     {},
     {},
     "lextron: --include=*.md cannot be used with --list"},
    {"make_dictionary_from_a_file",
     {"--make-dictionary", "proj", "words.txt"},
     F::make_dictionary,
     {"words.txt"},
     {"proj"},
     ""},
    {"make_dictionary_from_standard_input", {"--make-dictionary", "proj"}, F::make_dictionary, {"-"}, {"proj"}, ""},
    {"make_dictionary_names_after_dash_dash",
     {"--make-dictionary", "--", "-proj", "-"},
     F::make_dictionary,
     {"-"},
     {"-proj"},
     ""},
    {"make_dictionary_without_a_name",
     {"--make-dictionary"},
     F::wrong,
     {},
     {},
     "lextron: --make-dictionary needs a dictionary name: lextron --make-dictionary NAME [FILE|-]"},
    {"make_dictionary_with_three_names",
     {"--make-dictionary", "proj", "a.txt", "b.txt"},
     F::wrong,
     {},
     {},
     "lextron: --make-dictionary takes a name and at most one list of words: lextron --make-dictionary NAME "
     "[FILE|-]"},
    {"make_dictionary_with_an_option",
     {"--make-dictionary", "proj", "--dictionary", "x"},
     F::wrong,
     {},
     {},
     "lextron: --dictionary cannot be used with --make-dictionary"},
    {"make_dictionary_not_first",
     {"a.txt", "--make-dictionary", "proj"},
     F::usage,
     {},
     {},
     "lextron: --make-dictionary cannot be used here (lextron --help shows every form)"},
    {"report_help", {"--report", "--help", "x"}, F::wrong, {}, {}, "lextron: --help cannot be used with --report"},
    {"list_report", {"--list", "--report", "x"}, F::wrong, {}, {}, "lextron: --report cannot be used with --list"},
    {"pipe", {"-a", "-m", "-B"}, F::pipe, {}, {}, ""},
    {"pipe_with_a_dictionary", {"-a", "-d", "en_US"}, F::pipe, {}, {"en_US"}, ""},
    {"pipe_with_dictionaries_one_joined", {"-dwords", "-a", "-d", "more"}, F::pipe, {}, {"words", "more"}, ""},
    {"list_of_standard_input_as_clients_ask", {"-l", "-B"}, F::pipe_list, {}, {}, ""},
    {"pipe_banner", {"-vv"}, F::pipe_banner, {}, {}, ""},
    {"language_server", {"--lsp"}, F::language_server, {}, {}, ""},
    {"language_server_as_some_clients_start_it", {"--lsp", "--stdio"}, F::language_server, {}, {}, ""},
    {"language_server_by_stdio_alone", {"--stdio"}, F::language_server, {}, {}, ""},
    {"language_server_with_a_file",
     {"--lsp", "a.txt"},
     F::usage,
     {},
     {},
     "lextron: --lsp cannot be used here (lextron --help shows every form)"},
    {"language_server_inside_a_report",
     {"--report", "--lsp", "x"},
     F::wrong,
     {},
     {},
     "lextron: --lsp cannot be used with --report"},
    {"pipe_flag_after_dash_dash_is_a_name", {"--", "-a"}, F::interactive, {"-a"}, {}, ""},
    {"a_client_flag_alone_is_no_form", {"-B"}, F::usage, {}, {}, "lextron: unknown option -B"},
    {"pipe_unknown_flag", {"-a", "-x"}, F::wrong, {}, {}, "lextron: unknown option -x"},
    {"pipe_with_a_file",
     {"a.txt", "-a"},
     F::wrong,
     {},
     {},
     "lextron: -a and -l read standard input and take no file name (a.txt)"},
};

// The function makes each row's name part of its test's name. GoogleTest accepts only letters,
// digits and underscores there and no name twice in one table, so a new row needs a name that
// keeps to this.
INSTANTIATE_TEST_SUITE_P(Cases, ReadCommandLine, ::testing::ValuesIn(line_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The options that say which text is words stand anywhere before "--", in
// every form, and leave the rest of the line as it was.
struct WordOptionCase {
    // Has no place for a complaint or for dictionaries, so a row here shows only the form, the
    // files and the two flags.
    const char* name;
    std::vector<std::string> args;
    CommandForm form;
    std::vector<std::string> files;
    bool every_word;
    bool markdown;
    friend void PrintTo(const WordOptionCase& c, std::ostream* os) { *os << c.name; }
};

class WordOptions : public ::testing::TestWithParam<WordOptionCase> {};

// Both flags are compared in each row, so a row that sets one also shows that it leaves the other
// alone.
TEST_P(WordOptions, AreTakenInEveryForm) {
    const WordOptionCase& c = GetParam();
    CommandLine line = command_line_of(c.args);
    EXPECT_EQ(line.form, c.form);
    EXPECT_EQ(line.files, c.files);
    EXPECT_EQ(line.settings.every_word, c.every_word);
    EXPECT_EQ(line.settings.markdown, c.markdown);
}

// The options may stand before the form's own option, after it or between names: "--report
// --markdown a --every-word b" still gives the files a and b. An option that takes a name takes
// the next argument whatever it looks like, so in "--dictionary --markdown a" the dictionary is
// named "--markdown" and the flag stays false. The language server accepts --every-word although
// it refuses a file name.
const WordOptionCase word_option_cases[] = {
    {"none", {"a.txt"}, F::interactive, {"a.txt"}, false, false},
    {"language_server_every_word", {"--lsp", "--every-word"}, F::language_server, {}, true, false},
    {"interactive_every_word", {"--every-word", "a.txt"}, F::interactive, {"a.txt"}, true, false},
    {"interactive_markdown_after_the_name", {"a.txt", "--markdown"}, F::interactive, {"a.txt"}, false, true},
    {"list_every_word_first", {"--every-word", "--list", "a.txt"}, F::list, {"a.txt"}, true, false},
    {"list_every_word_after", {"--list", "--every-word", "a.txt"}, F::list, {"a.txt"}, true, false},
    {"report_both", {"--report", "--markdown", "a", "--every-word", "b"}, F::report, {"a", "b"}, true, true},
    {"a_dictionary_named_like_the_option",
     {"--report", "--dictionary", "--markdown", "a"},
     F::report,
     {"a"},
     false,
     false},
    {"after_dash_dash_a_name", {"--list", "--", "--every-word"}, F::list, {"--every-word"}, false, false},
};

// The prefix "Cases" can serve each table of this kind, since the fixture's name follows it in the
// full name of the test.
INSTANTIATE_TEST_SUITE_P(Cases, WordOptions, ::testing::ValuesIn(word_option_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// --language NAME (or --language=NAME) names the documents' language in every
// form, the pipe forms among them; a name of no language is refused, naming
// it and the ones there are.
struct LanguageCase {
    // The complaint is given in part because the whole one also lists the known languages; a row
    // holds just the piece that matters to it.
    const char* name;
    std::vector<std::string> args;
    CommandForm form;
    std::vector<std::string> files;
    std::string language;
    std::string complaint_part; // "" when there is no complaint
    friend void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.name; }
};

class LanguageOption : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageOption, NamesTheDocumentsLanguageOrIsRefused) {
    const LanguageCase& c = GetParam();
    CommandLine line = command_line_of(c.args);
    // Unlike the first table, this one expects files and language to be filled even on a refused
    // line: "--list --language klingon a" is wrong, yet keeps the file "a" and the language
    // "klingon".
    EXPECT_EQ(line.form, c.form);
    EXPECT_EQ(line.files, c.files);
    EXPECT_EQ(line.settings.language, c.language);
    // An empty part needs its own branch. Searching for an empty string succeeds at position 0 in
    // any text, so the search alone would let an unexpected complaint pass.
    if (c.complaint_part.empty())
        EXPECT_EQ(line.complaint, "");
    else
        EXPECT_NE(line.complaint.find(c.complaint_part), std::string::npos) << line.complaint;
}

// The language is kept as it was typed: "Python" is accepted and stays "Python". One row looks for
// "python" in the refusal of "x", which shows that the complaint names the languages there are. A
// missing name leaves the language empty, and plaintext is accepted for a file named a.py.
const LanguageCase language_cases[] = {
    {"list_of_standard_input", {"--list", "--language", "python", "-"}, F::list, {"-"}, "python", ""},
    {"joined_to_its_name", {"--report", "--language=cpp", "src"}, F::report, {"src"}, "cpp", ""},
    {"after_the_names", {"--report", "a", "b", "--language", "shellscript"}, F::report, {"a", "b"}, "shellscript", ""},
    {"pipe", {"-a", "--language", "rust"}, F::pipe, {}, "rust", ""},
    {"pipe_list", {"-l", "--language=Python"}, F::pipe_list, {}, "Python", ""},
    {"interactive", {"--language", "markdown", "notes"}, F::interactive, {"notes"}, "markdown", ""},
    {"prose", {"--list", "--language", "plaintext", "a.py"}, F::list, {"a.py"}, "plaintext", ""},
    {"unknown", {"--list", "--language", "klingon", "a"}, F::wrong, {"a"}, "klingon", "unknown language klingon"},
    {"unknown_names_the_languages", {"-a", "--language=x"}, F::wrong, {}, "x", "python"},
    {"without_its_name", {"--list", "a", "--language"}, F::wrong, {"a"}, "", "--language needs a name"},
    {"after_dash_dash_a_name", {"--list", "--", "--language"}, F::list, {"--language"}, "", ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, LanguageOption, ::testing::ValuesIn(language_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// --guesses N: how many guesses the report shows after each word.
struct GuessesCase {
    // The count is meaningful only in rows whose form is the report; refused rows carry 1 to fill
    // the place.
    const char* name;
    std::vector<std::string> args;
    CommandForm form;
    std::vector<std::string> files;
    std::size_t guesses;
    std::string complaint;
    friend void PrintTo(const GuessesCase& c, std::ostream* os) { *os << c.name; }
};

class GuessesOption : public ::testing::TestWithParam<GuessesCase> {};

TEST_P(GuessesOption, SaysHowManyGuessesTheReportShows) {
    const GuessesCase& c = GetParam();
    CommandLine line = command_line_of(c.args);
    EXPECT_EQ(line.form, c.form);
    EXPECT_EQ(line.files, c.files);
    EXPECT_EQ(line.complaint, c.complaint);
    // Only an accepted report has its count compared, so the tests do not fix what a refused line
    // leaves in the setting.
    if (c.form == F::report) {
        EXPECT_EQ(line.settings.guesses, c.guesses);
    }
}

// Has to be defined before the table that copies it. Objects at namespace scope in one source file
// are initialized in the order of their definitions, so the other way round the rows would copy a
// string not yet constructed.
const std::string guesses_needed = "lextron: --guesses needs a count of guesses from 0 to 1000";
// Both ends of the range are tried: 0 and 1000 are taken, 1001 is refused. The twenty nines exceed
// the largest 64-bit number, so a reader that let the value wrap round could take it for a small
// count. A sign, an empty value and a missing one get the same complaint as a word. Giving the
// option twice is refused even when both counts are good, and without it the count is 1.
const GuessesCase guesses_cases[] = {
    {"one_without_the_option", {"--report", "a.txt"}, F::report, {"a.txt"}, 1, ""},
    {"a_count", {"--report", "--guesses", "5", "a.txt"}, F::report, {"a.txt"}, 5, ""},
    {"joined_after_the_names", {"--report", "a.txt", "--guesses=3"}, F::report, {"a.txt"}, 3, ""},
    {"none", {"--report", "--guesses", "0", "a.txt"}, F::report, {"a.txt"}, 0, ""},
    {"the_most", {"--report", "--guesses=1000", "a.txt"}, F::report, {"a.txt"}, 1000, ""},
    {"after_dash_dash_a_name", {"--report", "--", "--guesses", "5"}, F::report, {"--guesses", "5"}, 1, ""},
    {"too_many", {"--report", "--guesses", "1001", "a.txt"}, F::wrong, {}, 1, guesses_needed},
    {"no_number", {"--report", "--guesses", "five", "a.txt"}, F::wrong, {}, 1, guesses_needed},
    {"a_sign", {"--report", "--guesses=-1", "a.txt"}, F::wrong, {}, 1, guesses_needed},
    {"empty", {"--report", "--guesses=", "a.txt"}, F::wrong, {}, 1, guesses_needed},
    {"digits_past_any_count",
     {"--report", "--guesses", "99999999999999999999", "a.txt"},
     F::wrong,
     {},
     1,
     guesses_needed},
    {"missing_at_the_end", {"--report", "a.txt", "--guesses"}, F::wrong, {}, 1, guesses_needed},
    {"twice",
     {"--report", "--guesses", "2", "--guesses", "3", "a.txt"},
     F::wrong,
     {},
     1,
     "lextron: --report takes one --guesses"},
    {"with_the_list",
     {"--list", "--guesses", "2", "a.txt"},
     F::wrong,
     {},
     1,
     "lextron: --guesses cannot be used with --list"},
};

INSTANTIATE_TEST_SUITE_P(Cases, GuessesOption, ::testing::ValuesIn(guesses_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// --lang NAME and --words NAME, in every form but --make-dictionary, and
// the names that -d gives the pipe mode: which variant and which lists.
struct VocabularyCase {
    // The dictionaries stand last with an empty default because few rows expect them. They matter
    // where -d gives a name that may also be a variant's.
    const char* name;
    std::vector<std::string> args;
    CommandForm form;
    std::vector<std::string> files;
    std::string lang;
    std::vector<std::string> word_lists;
    std::string complaint; // its start: the line goes on with the names known
    std::vector<std::string> dictionaries = {};
    friend void PrintTo(const VocabularyCase& c, std::ostream* os) { *os << c.name; }
};

class VocabularyOptions : public ::testing::TestWithParam<VocabularyCase> {};

TEST_P(VocabularyOptions, ChooseTheVariantAndTheLists) {
    const VocabularyCase& c = GetParam();
    CommandLine line = command_line_of(c.args);
    EXPECT_EQ(line.form, c.form);
    // Cuts the complaint to the length of the expected start, so the names listed after it can
    // change without touching the rows. A complaint shorter than that is compared whole and fails.
    EXPECT_EQ(line.complaint.substr(0, c.complaint.size()), c.complaint) << line.complaint;
    // With no complaint expected, the comparison above is of two empty strings and holds for
    // anything, so the complaint is checked again here. The other fields are compared only for
    // accepted lines; in refused rows they are fillers.
    if (c.complaint.empty()) {
        EXPECT_EQ(line.complaint, "");
        EXPECT_EQ(line.files, c.files);
        EXPECT_EQ(line.settings.lang, c.lang);
        EXPECT_EQ(line.settings.word_lists, c.word_lists);
        EXPECT_EQ(line.settings.dictionaries, c.dictionaries);
    }
}

// These two starts are joined with the refused name inside the table, so they too must be
// constructed before it.
const std::string no_variant = "lextron: no English variant is named ";
const std::string no_list = "lextron: no word list is named ";
// A variant named by -d sets the language variant and still stays among the dictionaries. Of
// several, the last that is a variant wins: canadian, mine, australian gives "australian", and all
// three names are kept in order. --lang wins over -d, and a -d name of no variant leaves lang
// empty. Names are kept as typed, "en-au" included, and the lists of --words keep their order. The
// same unknown variant is F::wrong after --list or -a but F::usage on an interactive line.
const VocabularyCase vocabulary_cases[] = {
    {"none_given", {"--list", "a.txt"}, F::list, {"a.txt"}, "", {}, ""},
    {"interactive", {"--lang", "en_GB", "a.txt"}, F::interactive, {"a.txt"}, "en_GB", {}, ""},
    {"list_joined", {"--list", "--lang=british", "a.txt"}, F::list, {"a.txt"}, "british", {}, ""},
    {"report_after_the_files", {"--report", "a", "--lang", "en-au"}, F::report, {"a"}, "en-au", {}, ""},
    {"lists_in_order",
     {"--words", "none", "--list", "a.txt", "--words=python"},
     F::list,
     {"a.txt"},
     "",
     {"none", "python"},
     ""},
    {"pipe_lang", {"-a", "--lang", "en_CA"}, F::pipe, {}, "en_CA", {}, ""},
    {"pipe_d_names_a_variant", {"-a", "-d", "british"}, F::pipe, {}, "british", {}, "", {"british"}},
    {"pipe_d_joined", {"-l", "-den_GB"}, F::pipe_list, {}, "en_GB", {}, "", {"en_GB"}},
    {"pipe_last_d_variant",
     {"-a", "-d", "canadian", "-d", "mine", "-d", "australian"},
     F::pipe,
     {},
     "australian",
     {},
     "",
     {"canadian", "mine", "australian"}},
    {"pipe_d_of_no_variant", {"-a", "-d", "mine"}, F::pipe, {}, "", {}, "", {"mine"}},
    {"pipe_lang_beats_d", {"-a", "-d", "british", "--lang", "american"}, F::pipe, {}, "american", {}, "", {"british"}},
    {"after_dash_dash_a_name", {"--list", "--", "--lang"}, F::list, {"--lang"}, "", {}, ""},
    {"a_dictionary_named_like_the_option",
     {"--report", "--dictionary", "--lang", "a"},
     F::report,
     {"a"},
     "",
     {},
     "",
     {"--lang"}},
    {"no_variant",
     {"--list", "--lang", "xx_YY", "a.txt"},
     F::wrong,
     {},
     "",
     {},
     no_variant + "xx_YY; the variants are en_US"},
    {"no_variant_interactive", {"--lang", "en_NZ", "a.txt"}, F::usage, {}, "", {}, no_variant + "en_NZ"},
    {"no_variant_pipe", {"-a", "--lang", "klingon"}, F::wrong, {}, "", {}, no_variant + "klingon"},
    {"no_list", {"--report", "--words", "klingon", "a"}, F::wrong, {}, "", {}, no_list + "klingon; --words takes none"},
    {"no_list_interactive", {"--words", "klingon", "a.txt"}, F::usage, {}, "", {}, no_list + "klingon"},
    {"lang_without_a_name", {"--list", "a.txt", "--lang"}, F::wrong, {}, "", {}, "lextron: --lang needs the name"},
    {"lang_empty", {"--lang=", "a.txt"}, F::usage, {}, "", {}, "lextron: --lang needs the name"},
    {"words_without_a_name", {"--list", "a.txt", "--words"}, F::wrong, {}, "", {}, "lextron: --words needs the name"},
    {"lang_twice",
     {"--list", "--lang", "en_GB", "--lang", "en_AU", "a.txt"},
     F::wrong,
     {},
     "",
     {},
     "lextron: --lang is given once"},
    {"make_dictionary_lang",
     {"--make-dictionary", "proj", "--lang", "en_GB"},
     F::wrong,
     {},
     "",
     {},
     "lextron: --lang cannot be used with --make-dictionary"},
    {"make_dictionary_words",
     {"--words", "none", "--make-dictionary", "proj"},
     F::wrong,
     {},
     "",
     {},
     "lextron: --words cannot be used with --make-dictionary"},
    {"a_longer_option_is_no_lang",
     {"--list", "--langs", "en_GB", "a.txt"},
     F::wrong,
     {},
     "",
     {},
     "lextron: unknown option --langs"},
};

INSTANTIATE_TEST_SUITE_P(Cases, VocabularyOptions, ::testing::ValuesIn(vocabulary_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A plain test may share the fixture's name, because the tests of the table are registered under
// "Cases/ReadCommandLine".
TEST(ReadCommandLine, TheClientsPersonalPairAndCompounds) {
    std::vector<std::string> storage = {"lextron", "-a", "-C", "-p", "mine", "-m"};
    std::vector<char*> argv;
    for (std::string& arg : storage) argv.push_back(arg.data());
    // The count is taken from argv itself, which has no closing null pointer here; with one added,
    // the count would be one too high.
    CommandLine line = read_command_line(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(line.form, CommandForm::pipe);
    EXPECT_EQ(line.personal_pair, "mine");
    // The line with -C and -m sets run_together; the second line below has neither and must leave
    // it false.
    EXPECT_TRUE(line.run_together);
    // The name joined to -p must read like the separate one. Assigning new strings makes the old
    // pointers invalid, so argv is emptied and filled again before the next reading.
    storage = {"lextron", "-a", "-pother"};
    argv.clear();
    for (std::string& arg : storage) argv.push_back(arg.data());
    line = read_command_line(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(line.personal_pair, "other");
    EXPECT_FALSE(line.run_together);
}

} // namespace

namespace {

// The project's settings and plain word lists: --config FILE, --no-config
// and --words-file FILE (as often as wanted) stand anywhere before "--".
struct SettingsOptionCase {
    // The complaint defaults to an empty string, so a row without one states that the line is
    // accepted without a word.
    const char* name;
    std::vector<std::string> args;
    CommandForm form;
    std::vector<std::string> files;
    std::string config_file;
    bool no_config;
    std::vector<std::string> word_files;
    std::string complaint = "";
    friend void PrintTo(const SettingsOptionCase& c, std::ostream* os) { *os << c.name; }
};

class SettingsOptions : public ::testing::TestWithParam<SettingsOptionCase> {};

TEST_P(SettingsOptions, AreTakenInEveryForm) {
    const SettingsOptionCase& c = GetParam();
    CommandLine line = command_line_of(c.args);
    EXPECT_EQ(line.form, c.form);
    EXPECT_EQ(line.complaint, c.complaint);
    // A refused line is done once its form and complaint are compared. What it holds besides is
    // left open: the row that joins --config with --no-config has an empty config file only as a
    // filler.
    if (c.form == CommandForm::wrong) return;
    EXPECT_EQ(line.files, c.files);
    EXPECT_EQ(line.config_file, c.config_file);
    EXPECT_EQ(line.no_config, c.no_config);
    EXPECT_EQ(line.settings.word_files, c.word_files);
}

// --words-file adds to a list and keeps the order given, so one.txt stands before two.txt although
// a file name comes between them. --config and --no-config are refused together even though each
// is accepted alone. An empty value after "=" gets the same complaint as a missing one, and after
// "--" the option and its value are two file names.
const SettingsOptionCase settings_option_cases[] = {
    {"report_config", {"--report", "--config", "c.toml", "a"}, F::report, {"a"}, "c.toml", false, {}},
    {"config_joined_first", {"--config=c.toml", "--list", "a"}, F::list, {"a"}, "c.toml", false, {}},
    {"no_config_interactive", {"a.txt", "--no-config"}, F::interactive, {"a.txt"}, "", true, {}},
    {"words_files_in_order",
     {"--report", "--words-file", "one.txt", "a", "--words-file=two.txt"},
     F::report,
     {"a"},
     "",
     false,
     {"one.txt", "two.txt"}},
    {"words_file_for_the_pipe", {"-a", "--words-file", "w.txt"}, F::pipe, {}, "", false, {"w.txt"}},
    {"after_dash_dash_names", {"--report", "--", "--config", "x"}, F::report, {"--config", "x"}, "", false, {}},
    {"both",
     {"--report", "--no-config", "--config", "c.toml", "a"},
     F::wrong,
     {},
     "",
     false,
     {},
     "lextron: --config and --no-config cannot be used together"},
    {"config_without_a_file",
     {"--report", "a", "--config"},
     F::wrong,
     {},
     "",
     false,
     {},
     "lextron: --config needs a file name"},
    {"words_file_empty",
     {"--report", "--words-file=", "a"},
     F::wrong,
     {},
     "",
     false,
     {},
     "lextron: --words-file needs a file name"},
};

INSTANTIATE_TEST_SUITE_P(Cases, SettingsOptions, ::testing::ValuesIn(settings_option_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// What the report and the list write: --format, --count, --no-exit-code.
struct OutputOptionCase {
    // Has no list of files, as the accepted rows all name the single file "a", which the test
    // checks by itself.
    const char* name;
    std::vector<std::string> args;
    CommandForm form;
    ReportFormat format;
    bool count_only;
    bool no_exit_code;
    std::string complaint = "";
    friend void PrintTo(const OutputOptionCase& c, std::ostream* os) { *os << c.name; }
};

class OutputOptions : public ::testing::TestWithParam<OutputOptionCase> {};

TEST_P(OutputOptions, SayWhatTheReportAndTheListWrite) {
    const OutputOptionCase& c = GetParam();
    CommandLine line = command_line_of(c.args);
    EXPECT_EQ(line.form, c.form);
    EXPECT_EQ(line.complaint, c.complaint);
    // Both refused forms stop here, since this table holds a usage row as well as wrong ones;
    // their format and flags are fillers.
    if (c.form == CommandForm::wrong || c.form == CommandForm::usage) return;
    EXPECT_EQ(line.files, std::vector<std::string>{"a"});
    EXPECT_EQ(line.format, c.format);
    EXPECT_EQ(line.count_only, c.count_only);
    EXPECT_EQ(line.no_exit_code, c.no_exit_code);
}

using R = ReportFormat;
// Shared by the rows for sarif and github, the two formats built around places, and defined above
// the table so that it is constructed first.
const std::string list_places = "lextron: --list writes words without places: --format text or json (--report "
                                "writes every place)";
// Whether an option fits depends on the form and on the other options. JSON suits both the report
// and the list; sarif and github suit the report alone. --count goes with github but not with
// sarif, whichever of the two options comes first on the line being only a matter of writing.
// Without --format the format is text. --count on an interactive line gives F::usage, not
// F::wrong, as that line chose neither the list nor the report.
const OutputOptionCase output_option_cases[] = {
    {"text_unless_asked", {"--report", "a"}, F::report, R::text, false, false},
    {"json", {"--report", "--format", "json", "a"}, F::report, R::json, false, false},
    {"sarif_joined", {"--report", "a", "--format=sarif"}, F::report, R::sarif, false, false},
    {"github", {"--report", "--format", "github", "--count", "a"}, F::report, R::github, true, false},
    {"no_exit_code", {"--report", "--no-exit-code", "a"}, F::report, R::text, false, true},
    {"list_json_and_count", {"--list", "--format", "json", "--count", "a"}, F::list, R::json, true, false},
    {"list_no_exit_code", {"--list", "a", "--no-exit-code"}, F::list, R::text, false, true},
    {"an_unknown_format",
     {"--report", "--format", "xml", "a"},
     F::wrong,
     R::text,
     false,
     false,
     "lextron: --format needs one of text, json, sarif and github"},
    {"a_format_missing",
     {"--report", "a", "--format"},
     F::wrong,
     R::text,
     false,
     false,
     "lextron: --format needs one of text, json, sarif and github"},
    {"the_list_has_no_places", {"--list", "--format", "sarif", "a"}, F::wrong, R::text, false, false, list_places},
    {"nor_annotations", {"--list", "--format=github", "a"}, F::wrong, R::text, false, false, list_places},
    {"sarif_has_no_summary_alone",
     {"--report", "--count", "--format", "sarif", "a"},
     F::wrong,
     R::text,
     false,
     false,
     "lextron: --count writes the summary alone, which a SARIF log has no place for"},
    {"not_for_the_interactive",
     {"--count", "a"},
     F::usage,
     R::text,
     false,
     false,
     "lextron: --count cannot be used here (lextron --help shows every form)"},
};

INSTANTIATE_TEST_SUITE_P(Cases, OutputOptions, ::testing::ValuesIn(output_option_cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
