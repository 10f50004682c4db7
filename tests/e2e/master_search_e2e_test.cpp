// The forms that scripts, CI and editors run, started in a checked-out tree
// that holds a master.dic of its own: they check against the installed one
// unless LEXTRON names the tree's.
#include "pipe_run.hpp"
#include "support/scratch_directory.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct FormCase {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    int status; // with the installed master.dic
    friend void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }
};

class TreesOwnMaster : public ::testing::TestWithParam<FormCase> {
  protected:
    ScratchDirectory scratch{"tree-master"};
    PipeResult lextron(const std::vector<std::string>& env) {
        std::vector<std::string> argv = GetParam().args;
        argv.insert(argv.begin(), LEXTRON_BINARY);
        PipeOptions options;
        options.cwd = scratch.path;
        options.input = GetParam().input;
        options.unset = {"LEXTRON"};
        options.env = env;
        options.env.push_back("HOME=" + scratch.path.string());
        return pipe_run(argv, options);
    }
};

// The tree's master.dic would refuse every run ("0a" is no sound one),
// so a run that reads it shows.
TEST_P(TreesOwnMaster, IsUsedOnlyWhenLextronNamesIt) {
    scratch.write("master.dic", "0a\n");
    scratch.write("h.txt", "hello world\n");
    PipeResult installed = lextron({});
    EXPECT_EQ(installed.status, GetParam().status) << installed.err;
    EXPECT_EQ(installed.err.find("master.dic"), std::string::npos) << installed.err;
    PipeResult named = lextron({"LEXTRON=."});
    EXPECT_EQ(named.status, 2);
    EXPECT_NE(named.err.find("master.dic is not a sound master dictionary"), std::string::npos) << named.err;
}

const FormCase form_cases[] = {
    {"list", {"--list", "h.txt"}, "", 0},
    {"report", {"--report", "h.txt"}, "", 0},
    {"report_of_standard_input", {"--report", "-"}, "hello world\n", 0},
    {"pipe", {"-a"}, "hello world\n", 0},
    {"pipe_list", {"-l"}, "hello world\n", 0},
};

INSTANTIATE_TEST_SUITE_P(Forms, TreesOwnMaster, ::testing::ValuesIn(form_cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
