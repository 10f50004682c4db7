// The forms of the command line and what each names.
#include "run/command_line.hpp"

#include <gtest/gtest.h>

namespace {

// One row of the table: the arguments as typed after the program name, and the four fields of
// CommandLine they must give. Rows are filled by position, so a new field belongs at the end or
// every row has to change.
struct LineCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold just
    // letters, digits and underscores, as GoogleTest demands.
    const char* name;
    std::vector<std::string> args;
    CommandForm form;
    // Empty in each row that expects usage or wrong, even when a name came before the error:
    // {"a.txt", "-x"} must not leave a.txt here.
    std::vector<std::string> files;
    // nullopt means that no dictionary was named; a lone dash counts as a name, so {"-", "-"}
    // gives "-" here.
    std::optional<std::string> dictionary;
    // Compared word for word. An empty text does not mean success: three names, or a question mark
    // first, give the usage form with no complaint.
    std::string complaint;
    // GoogleTest finds this by the argument's type and shows the row's name in a failure, where it
    // would otherwise dump the bytes of the struct.
    friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
};

class ReadCommandLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ReadCommandLine, GivesTheFormAndItsNames) {
    const LineCase& c = GetParam();
    // The row is const and argv needs writable characters, so the arguments are copied.
    std::vector<std::string> storage = c.args;
    // The name goes in before any pointer is taken: inserting moves the strings, and a short
    // string keeps its characters inside itself, so earlier pointers would dangle.
    storage.insert(storage.begin(), "lextron");
    std::vector<char*> argv;
    for (std::string& arg : storage) argv.push_back(arg.data());
    // Closes the list as main's argv is closed, but is not counted: for {"letter.txt", "words"}
    // the count passed is 3 and argv holds 4 pointers.
    argv.push_back(nullptr);
    CommandLine line = read_command_line(static_cast<int>(storage.size()), argv.data());
    EXPECT_EQ(line.form, c.form);
    EXPECT_EQ(line.files, c.files);
    EXPECT_EQ(line.dictionary, c.dictionary);
    EXPECT_EQ(line.complaint, c.complaint);
}

using F = CommandForm;
// An error is wrong once --list or --report stands first or a pipe flag such as -a is present, and
// usage otherwise. So -x after -a is wrong, but after a.txt it is usage. --list counts as a form
// only in first place ({"a.txt", "--list"} is usage), while -a is seen behind a file name too
// ({"a.txt", "-a"} is wrong). After "--" everything is a name.
const LineCase line_cases[] = {
    {"nothing", {}, F::interactive, {}, std::nullopt, ""},
    {"a_document", {"letter.txt"}, F::interactive, {"letter.txt"}, std::nullopt, ""},
    {"a_document_and_dictionary", {"letter.txt", "words"}, F::interactive, {"letter.txt"}, "words", ""},
    {"a_lone_dash_is_a_name", {"-", "-"}, F::interactive, {"-"}, "-", ""},
    {"a_single_dash_option", {"-V"}, F::usage, {}, std::nullopt, "lextron: unknown option -V"},
    {"a_single_dash_option_after_the_document",
     {"a.txt", "-x"},
     F::usage,
     {},
     std::nullopt,
     "lextron: unknown option -x"},
    {"h_with_more",
     {"-h", "a.txt"},
     F::usage,
     {},
     std::nullopt,
     "lextron: -h cannot be used here (lextron --help shows every form)"},
    {"a_single_dash_name_after_dash_dash", {"--", "-x.txt", "-w"}, F::interactive, {"-x.txt"}, "-w", ""},
    {"list_single_dash_option", {"--list", "-x", "a.txt"}, F::wrong, {}, std::nullopt, "lextron: unknown option -x"},
    {"report_single_dash_option",
     {"--report", "a.txt", "-q"},
     F::wrong,
     {},
     std::nullopt,
     "lextron: unknown option -q"},
    {"report_of_standard_input", {"--report", "-"}, F::report, {"-"}, std::nullopt, ""},
    {"dash_dash_ends_the_options", {"--", "--x.txt"}, F::interactive, {"--x.txt"}, std::nullopt, ""},
    {"a_question_mark_after_dash_dash_is_a_name", {"--", "?x"}, F::interactive, {"?x"}, std::nullopt, ""},
    {"three_names", {"a", "b", "c"}, F::usage, {}, std::nullopt, ""},
    {"question_mark_first", {"?", "b"}, F::usage, {}, std::nullopt, ""},
    {"an_unknown_option", {"--x.txt"}, F::usage, {}, std::nullopt, "lextron: unknown option --x.txt"},
    {"an_unknown_option_after_the_document",
     {"a.txt", "--fast"},
     F::usage,
     {},
     std::nullopt,
     "lextron: unknown option --fast"},
    {"help_with_more",
     {"--help", "a.txt"},
     F::usage,
     {},
     std::nullopt,
     "lextron: --help cannot be used here (lextron --help shows every form)"},
    {"list_not_first",
     {"a.txt", "--list"},
     F::usage,
     {},
     std::nullopt,
     "lextron: --list cannot be used here (lextron --help shows every form)"},
    {"help", {"--help"}, F::help, {}, std::nullopt, ""},
    {"h", {"-h"}, F::help, {}, std::nullopt, ""},
    {"version", {"--version"}, F::version, {}, std::nullopt, ""},
    {"list", {"--list", "a.txt"}, F::list, {"a.txt"}, std::nullopt, ""},
    {"list_with_dictionary", {"--list", "a.txt", "words"}, F::list, {"a.txt"}, "words", ""},
    {"list_after_dash_dash", {"--list", "--", "--a.txt"}, F::list, {"--a.txt"}, std::nullopt, ""},
    {"list_of_standard_input", {"--list", "-"}, F::list, {"-"}, std::nullopt, ""},
    {"report", {"--report", "a.txt", "b.txt"}, F::report, {"a.txt", "b.txt"}, std::nullopt, ""},
    {"report_with_dictionary", {"--report", "--dictionary", "w.dic", "a.txt"}, F::report, {"a.txt"}, "w.dic", ""},
    {"report_dictionary_anywhere",
     {"--report", "a.txt", "--dictionary=w", "b.txt"},
     F::report,
     {"a.txt", "b.txt"},
     "w",
     ""},
    {"report_after_dash_dash",
     {"--report", "--", "--dictionary", "a"},
     F::report,
     {"--dictionary", "a"},
     std::nullopt,
     ""},
    {"report_two_dictionaries",
     {"--report", "--dictionary", "a", "--dictionary", "b", "x"},
     F::wrong,
     {},
     std::nullopt,
     "lextron: --report takes one --dictionary"},
    {"report_help",
     {"--report", "--help", "x"},
     F::wrong,
     {},
     std::nullopt,
     "lextron: --help cannot be used with --report"},
    {"list_report",
     {"--list", "--report", "x"},
     F::wrong,
     {},
     std::nullopt,
     "lextron: --report cannot be used with --list"},
    {"pipe", {"-a", "-m", "-B"}, F::pipe, {}, std::nullopt, ""},
    {"pipe_with_a_dictionary", {"-a", "-d", "en_US"}, F::pipe, {}, "en_US", ""},
    {"pipe_with_a_joined_dictionary", {"-dwords", "-a"}, F::pipe, {}, "words", ""},
    {"list_of_standard_input_as_clients_ask", {"-l", "-B"}, F::pipe_list, {}, std::nullopt, ""},
    {"pipe_banner", {"-vv"}, F::pipe_banner, {}, std::nullopt, ""},
    {"pipe_flag_after_dash_dash_is_a_name", {"--", "-a"}, F::interactive, {"-a"}, std::nullopt, ""},
    {"a_client_flag_alone_is_no_form", {"-B"}, F::usage, {}, std::nullopt, "lextron: unknown option -B"},
    {"pipe_unknown_flag", {"-a", "-x"}, F::wrong, {}, std::nullopt, "lextron: unknown option -x"},
    {"pipe_with_a_file",
     {"a.txt", "-a"},
     F::wrong,
     {},
     std::nullopt,
     "lextron: -a and -l read standard input and take no file name (a.txt)"},
};

// Names each test after its row instead of its index, so that a single case can be picked with a
// filter.
INSTANTIATE_TEST_SUITE_P(Cases, ReadCommandLine, ::testing::ValuesIn(line_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Checks personal_pair and run_together, which the table has no columns for, with the value of -p
// given first as a separate argument and then joined to the flag.
TEST(ReadCommandLine, TheClientsPersonalPairAndCompounds) {
    std::vector<std::string> storage = {"lextron", "-a", "-C", "-p", "mine", "-m"};
    std::vector<char*> argv;
    for (std::string& arg : storage) argv.push_back(arg.data());
    // No null pointer closes argv here, so the count is taken from argv itself: 6, with the
    // program name.
    CommandLine line = read_command_line(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(line.form, CommandForm::pipe);
    EXPECT_EQ(line.personal_pair, "mine");
    EXPECT_TRUE(line.run_together);
    storage = {"lextron", "-a", "-pother"};
    // The assignment above replaced the strings that the old pointers led to, so the pointers are
    // all taken again.
    argv.clear();
    for (std::string& arg : storage) argv.push_back(arg.data());
    line = read_command_line(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(line.personal_pair, "other");
    // The second line has neither -C nor -m, and nothing of the first reading may carry over into
    // the new result.
    EXPECT_FALSE(line.run_together);
}

} // namespace
