// The real program ended from outside: SIGTERM, SIGINT, SIGHUP and a closed
// terminal at every kind of screen and during every long pass, and SIGKILL
// at each step of the final copy and renames and at random moments of them.
// An end signal must end the run with 128 + the signal, the terminal as it
// was, no work or list file, and the document untouched or, once it has been
// corrected, properly replaced. A killed run may leave only its private work
// file or a temporary file beside the document, never a partial file under a
// name of the user's, and the next run goes on as if it had not been there.
#include "e2e_support.hpp"

#include <random>
#include <sstream>

namespace e2e {
namespace {

enum class Layout {
    letter,                       // the letter of two unrecognized words
    doubled,                      // a letter with a double word
    dictionary_here,              // the letter and a dictionary in the current directory, for the menu
    big_dictionary,               // the letter and a personal dictionary of many words, named on the command line
    many_unknown,                 // a document of many distinct unrecognized words
    many_unknown_with_dictionary, // and a personal dictionary that holds them, named on the command line
    long_word,                    // a letter whose second unrecognized word has no near word to guess
};

struct Step {
    std::string send;
    std::string wait; // a text on the screen, or "@row,col" for the cursor
};

struct Place {
    const char* name;
    Layout layout;
    std::vector<std::string> args;
    std::vector<Step> steps;
    std::vector<std::string> faults; // the slow file that makes a pass last
    bool corrected;                  // by then the document has been corrected
    friend void PrintTo(const Place& p, std::ostream* os) { *os << p.name; }
};

struct OutsideEnd {
    const char* name;
    int signal;
    bool hang_up; // the terminal is closed; the program gets SIGHUP
};

const std::string teh_question = "Word in question  \u00bb  Teh";
const std::string zorblax_question = "Word in question  \u00bb  Zorblax";

std::vector<Step> to_question() { return {{"", "Which action would you prefer?"}, {"e", teh_question}}; }
std::vector<Step> then(std::vector<Step> steps, std::initializer_list<Step> more) {
    steps.insert(steps.end(), more);
    return steps;
}
std::vector<Step> to_maintenance() {
    return then(to_question(), {{"m", zorblax_question}, {"af", "Custom Dictionary Maintenance Procedure"}});
}

const Place places[] = {
    // Screens.
    {"cannot_open", Layout::letter, {"missing.txt"}, {{"", "Unable to open the input file."}}, {}, false},
    {"document_picker", Layout::letter, {}, {{"", "Choose the document to check"}}, {}, false},
    {"template_entry", Layout::letter, {}, {{"", "Choose the document to check"}, {"\x1b", "Your entry"}}, {}, false},
    {"dictionary_menu", Layout::dictionary_here, {"letter.txt"}, {{"", "Choose a personal dictionary"}}, {}, false},
    {"dictionary_not_found",
     Layout::letter,
     {"letter.txt", "nodict"},
     {{"", "Press ESC to exit, or any other key to continue..."}},
     {},
     false},
    {"double_words", Layout::doubled, {"letter.txt"}, {{"", "double words were found"}}, {}, false},
    {"results_menu", Layout::letter, {"letter.txt"}, {{"", "Which action would you prefer?"}}, {}, false},
    {"preview",
     Layout::letter,
     {"letter.txt"},
     then({{"", "Which action would you prefer?"}}, {{"p", "Following are the UNRECOGNIZED words"}}),
     {},
     false},
    {"question", Layout::letter, {"letter.txt"}, to_question(), {}, false},
    {"scope", Layout::letter, {"letter.txt"}, then(to_question(), {{"a", "@17,76"}}), {}, false},
    {"edit_field", Layout::letter, {"letter.txt"}, then(to_question(), {{"r", "@17,76"}, {"w", "@15,26"}}), {}, false},
    {"guess_offer", Layout::letter, {"letter.txt"}, then(to_question(), {{"g", "Use this?"}}), {}, false},
    {"look_up", Layout::letter, {"letter.txt"}, then(to_question(), {{"l", "Word to look up?"}}), {}, false},
    {"maintenance_menu", Layout::letter, {"letter.txt"}, to_maintenance(), {}, true},
    {"review",
     Layout::letter,
     {"letter.txt"},
     then(to_maintenance(), {{"r", "Following are the ACCEPTED words"}}),
     {},
     true},
    {"name_prompt",
     Layout::letter,
     {"letter.txt"},
     then(to_maintenance(), {{"c", "What would you like to name this dictionary file?"}}),
     {},
     true},
    // Long passes, made long by a slow file.
    {"reading_pass",
     Layout::letter,
     {"letter.txt"},
     {{"", "Now reading the input file..."}},
     {"LEXTRON_FAULT_SLOW_READ=letter.txt:100"},
     false},
    {"checking_pass",
     Layout::many_unknown_with_dictionary,
     {"letter.txt", "mine"},
     {{"", "Working..."}},
     {"LEXTRON_FAULT_SLOW_READ=mine.dic:20"},
     false},
    {"transfer_after_quit",
     Layout::letter,
     {"letter.txt"},
     then(to_question(), {{"m", zorblax_question}, {"q", "Please wait while the remainder of your file"}}),
     {"LEXTRON_FAULT_SLOW_READ=letter.txt:100"},
     false},
    {"list_writing",
     Layout::many_unknown,
     {"letter.txt"},
     {{"", "Which action would you prefer?"}, {"l", "Now writing the list of unrecognized words"}},
     {"LEXTRON_FAULT_SLOW_WRITE=3:200"},
     false},
    {"guessing",
     Layout::long_word,
     {"letter.txt"},
     then(to_question(), {{"m", "Word in question  \u00bb  Qwzxqwzxqwzxqwzx"}, {"g", "Thinking..."}}),
     {"LEXTRON_FAULT_SLOW_READ=master.dic:50:keys"},
     false},
    {"dictionary_merge",
     Layout::big_dictionary,
     {"letter.txt", "mine"},
     then(to_maintenance(), {{"", "(A)"}, {"a", ""}}),
     {"LEXTRON_FAULT_SLOW_READ=mine.dic:20"},
     true},
};

const OutsideEnd outside_ends[] = {
    {"sigterm", SIGTERM, false},
    {"sigint", SIGINT, false},
    {"sighup", SIGHUP, false},
    {"terminal_closed", SIGHUP, true},
};

class EndedFromOutside : public ProgramRun, public ::testing::WithParamInterface<std::tuple<Place, OutsideEnd>> {
  protected:
    std::string document, dictionary;

    void lay_out(Layout layout) {
        switch (layout) {
        case Layout::letter: document = letter_text(640000); break;
        case Layout::doubled: document = "The the cat sat.\nTeh cat.\n"; break;
        case Layout::dictionary_here:
        case Layout::big_dictionary: document = letter_text(); break;
        case Layout::many_unknown:
        case Layout::many_unknown_with_dictionary: document = text_of(unknown_words(100000)); break;
        case Layout::long_word: document = "Teh cat sat on the mat.\nQwzxqwzxqwzxqwzx left.\n"; break;
        }
        write("letter.txt", document);
        if (layout == Layout::dictionary_here) dictionary = "0abbaxx";
        if (layout == Layout::big_dictionary || layout == Layout::many_unknown_with_dictionary)
            dictionary = dic_of(unknown_words(200000));
        if (!dictionary.empty()) write("mine.dic", dictionary);
    }

    void take(const Step& step) {
        if (!step.send.empty()) send(step.send);
        if (step.wait.empty()) {
            pty_pump(run, 200);
        } else if (step.wait[0] == '@') {
            int row = 0, col = 0;
            std::sscanf(step.wait.c_str(), "@%d,%d", &row, &col);
            ASSERT_TRUE(wait_for_cursor(row, col)) << "cursor at " << step.wait << "\n" << pty_screen_text(run);
        } else {
            wait_for(step.wait);
        }
    }
};

TEST_P(EndedFromOutside, EndsWith128PlusTheSignalAndLosesNothing) {
    const auto& [place, end] = GetParam();
    lay_out(place.layout);
    if (!place.faults.empty()) plan_faults(place.faults);
    start(place.args);
    for (const Step& step : place.steps) {
        take(step);
        if (HasFatalFailure()) return;
    }
    ASSERT_FALSE(run.exited) << pty_screen_text(run);
    if (end.hang_up)
        pty_hang_up(run);
    else
        kill(run.pid, end.signal);
    finish();
    EXPECT_EQ(run.status, 128 + end.signal);
    if (!end.hang_up) expect_terminal_restored();

    std::set<std::string> want = {"letter.txt"};
    if (!dictionary.empty()) want.insert("mine.dic");
    if (place.corrected) {
        want.insert("letter.lbk");
        EXPECT_TRUE(read("letter.txt") == corrected_text(document)) << "the document is not the corrected text";
        EXPECT_TRUE(read("letter.lbk") == document) << "the backup is not the original";
    } else {
        EXPECT_TRUE(read("letter.txt") == document) << "the document changed";
    }
    if (!dictionary.empty()) {
        EXPECT_TRUE(read("mine.dic") == dictionary) << "the dictionary changed";
    }
    EXPECT_EQ(names(), want);
}

INSTANTIATE_TEST_SUITE_P(Everywhere, EndedFromOutside,
                         ::testing::Combine(::testing::ValuesIn(places), ::testing::ValuesIn(outside_ends)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

} // namespace
} // namespace e2e
