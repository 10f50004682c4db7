// The roads to every kind of screen and into every long pass of the real
// program, for the tests that end it from outside or change its terminal
// there: what the directory holds, the command line, and the keys that lead
// there, each followed by what the screen then shows.
#pragma once

#include "e2e_support.hpp"

namespace e2e {

enum class Layout {
    letter,                       // the letter of two unrecognized words
    doubled,                      // a letter with a double word
    dictionary_here,              // the letter and a dictionary in the current directory, for the menu
    big_dictionary,               // the letter and a personal dictionary of many words, named on the command line
    many_unknown,                 // a document of many distinct unrecognized words
    many_unknown_with_dictionary, // and a personal dictionary that holds them, named on the command line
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
    Step next{};                     // on a screen: a key that acts there, and what it shows
    friend void PrintTo(const Place& p, std::ostream* os) { *os << p.name; }
};

inline const std::string teh_question = "Word in question  \u00bb  Teh";
inline const std::string zorblax_question = "Word in question  \u00bb  Zorblax";

inline std::vector<Step> to_question() { return {{"", "Which action would you prefer?"}, {"e", teh_question}}; }
inline std::vector<Step> then(std::vector<Step> steps, std::initializer_list<Step> more) {
    steps.insert(steps.end(), more);
    return steps;
}
inline std::vector<Step> to_maintenance() {
    return then(to_question(), {{"m", zorblax_question}, {"af", "Custom Dictionary Maintenance Procedure"}});
}

inline const std::vector<Place>& places() {
    static const std::vector<Place> list = {
        // Screens.
        {"cannot_open",
         Layout::letter,
         {"missing.txt"},
         {{"", "Unable to open the input file."}},
         {},
         false,
         {"\x1b", "Thanks for using LEXTRON!"}},
        {"document_picker",
         Layout::letter,
         {},
         {{"", "Choose the document to check"}},
         {},
         false,
         {"\x1b", "Your entry"}},
        {"template_entry",
         Layout::letter,
         {},
         {{"", "Choose the document to check"}, {"\x1b", "Your entry"}},
         {},
         false,
         {"x", "Your entry  \u00bb  x"}},
        {"dictionary_menu",
         Layout::dictionary_here,
         {"letter.txt"},
         {{"", "Choose a personal dictionary"}},
         {},
         false,
         {"\x1b", "Which action would you prefer?"}},
        {"dictionary_not_found",
         Layout::letter,
         {"letter.txt", "nodict"},
         {{"", "Press ESC to exit, or any other key to continue..."}},
         {},
         false,
         {" ", "Which action would you prefer?"}},
        {"double_words",
         Layout::doubled,
         {"letter.txt"},
         {{"", "double words were found"}},
         {},
         false,
         {" ", "Which action would you prefer?"}},
        {"results_menu",
         Layout::letter,
         {"letter.txt"},
         {{"", "Which action would you prefer?"}},
         {},
         false,
         {"p", "Following are the UNRECOGNIZED words"}},
        {"preview",
         Layout::letter,
         {"letter.txt"},
         then({{"", "Which action would you prefer?"}}, {{"p", "Following are the UNRECOGNIZED words"}}),
         {},
         false,
         {" ", "Which action would you prefer?"}},
        {"question", Layout::letter, {"letter.txt"}, to_question(), {}, false, {"m", zorblax_question}},
        {"scope",
         Layout::letter,
         {"letter.txt"},
         then(to_question(), {{"a", "@17,76"}}),
         {},
         false,
         {"w", zorblax_question}},
        {"edit_field",
         Layout::letter,
         {"letter.txt"},
         then(to_question(), {{"r", "@17,76"}, {"w", "@15,26"}}),
         {},
         false,
         {"x", "xeh"}},
        {"guess_offer",
         Layout::letter,
         {"letter.txt"},
         then(to_question(), {{"g", "Use this?"}}),
         {},
         false,
         {"y", "@17,76"}},
        {"look_up",
         Layout::letter,
         {"letter.txt"},
         then(to_question(), {{"l", "Word to look up?"}}),
         {},
         false,
         {"cat\r", "Use this?"}},
        {"maintenance_menu",
         Layout::letter,
         {"letter.txt"},
         to_maintenance(),
         {},
         true,
         {"r", "Following are the ACCEPTED words"}},
        {"review",
         Layout::letter,
         {"letter.txt"},
         then(to_maintenance(), {{"r", "Following are the ACCEPTED words"}}),
         {},
         true,
         {"\x1b", "Custom Dictionary Maintenance Procedure"}},
        {"name_prompt",
         Layout::letter,
         {"letter.txt"},
         then(to_maintenance(), {{"c", "What would you like to name this dictionary file?"}}),
         {},
         true,
         {"mine\r", "Thanks for using LEXTRON!"}},
        // Long passes, made long by a slow file.
        {"reading_pass",
         Layout::letter,
         {"letter.txt"},
         {{"", "Now reading the input file..."}},
         {"LEXTRON_FAULT_SLOW_READ=letter.txt:100"},
         false},
        // The dictionaries are read whole at the start, before the input
        // file's screen: the screen is blank meanwhile.
        {"dictionary_reading",
         Layout::many_unknown_with_dictionary,
         {"letter.txt", "mine"},
         {{"", ""}},
         {"LEXTRON_FAULT_SLOW_READ=mine.dic:60"},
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
        {"dictionary_merge",
         Layout::big_dictionary,
         {"letter.txt", "mine"},
         then(to_maintenance(), {{"", "(A)"}, {"a", ""}}),
         {"LEXTRON_FAULT_SLOW_READ=mine.dic:20"},
         true},
    };
    return list;
}

class ScreenRun : public ProgramRun {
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

} // namespace e2e
