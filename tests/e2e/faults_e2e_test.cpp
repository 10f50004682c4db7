// The real program against a failing system: a full disk at each file it
// writes, a read error on each file it reads, and no memory left. Each run
// must end with its documented message and status, the terminal as it was,
// the document untouched or properly replaced, and nothing partial left
// under a name of the user's.
#include "e2e_support.hpp"

#include <optional>

namespace e2e {
namespace {

// What a name holds after the run.
enum class Holds {
    original,                  // the document's text before the run
    corrected,                 // the corrected text (Teh marked, Zorblax kept)
    old_dictionary,            // the dictionary file as it was
    old_words_and_zorblax,     // the merged .asc
    old_words_and_zorblax_dic, // the merged .dic
    zorblax,                   // the .asc of a new dictionary of the one accepted word
    zorblax_dic,               // its .dic
};

struct FaultCase {
    const char* name;
    std::size_t document_size;
    std::size_t dictionary_words; // mine.dic in use with this many words; 0: no dictionary
    long file_size_limit;         // RLIMIT_FSIZE, -1: none
    std::vector<std::string> faults;
    const char* road; // "check", "list", "guess", or the keys at the maintenance menu
    int status;
    std::vector<std::string> messages; // on the closing screen
    std::map<std::string, Holds> left; // every name in the directory afterwards, and what it holds
    friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }
};

class SystemFault : public ProgramRun, public ::testing::WithParamInterface<FaultCase> {
  protected:
    std::string document, dictionary, dictionary_asc;
    std::vector<std::string> dictionary_words;

    void lay_out(const FaultCase& c) {
        document = letter_text(c.document_size);
        write("letter.txt", document);
        if (c.dictionary_words == 0) return;
        dictionary_words = unknown_words(c.dictionary_words);
        dictionary = dic_of(dictionary_words);
        write("mine.dic", dictionary);
    }
    std::string expected(Holds holds) const {
        switch (holds) {
        case Holds::original: return document;
        case Holds::corrected: return corrected_text(document);
        case Holds::old_dictionary: return dictionary;
        case Holds::old_words_and_zorblax: {
            std::string lines = "zorblax\n"; // before every "zq..." word
            for (const std::string& w : dictionary_words) lines += w + "\n";
            return lines;
        }
        case Holds::old_words_and_zorblax_dic: {
            std::vector<std::string> words = {"zorblax"};
            words.insert(words.end(), dictionary_words.begin(), dictionary_words.end());
            return dic_of(words);
        }
        case Holds::zorblax: return "zorblax\n";
        case Holds::zorblax_dic: return "0zorblax";
        }
        return {};
    }
};

TEST_P(SystemFault, EndsAsDocumentedAndLeavesNothingPartial) {
    const FaultCase& c = GetParam();
    lay_out(c);
    options.file_size_limit = c.file_size_limit;
    if (!c.faults.empty()) plan_faults(c.faults);
    start(c.dictionary_words ? std::vector<std::string>{"letter.txt", "mine"} : std::vector<std::string>{"letter.txt"});
    std::string road = c.road;
    if (road == "list") {
        wait_for("Which action would you prefer?");
        send("l");
    } else if (road == "guess") {
        // Zorblax has no near word in the master dictionary: the guessing
        // looks hundreds of candidates up.
        wait_for("Which action would you prefer?");
        send("e");
        wait_for("Word in question  \u00bb  Teh");
        send("m");
        wait_for("Word in question  \u00bb  Zorblax");
        send("g");
    } else if (road != "check") {
        correct_to_maintenance();
        if (pty_wait_for_text(run, "Custom Dictionary Maintenance Procedure") && !run.exited) {
            wait_for("Which action would you prefer?");
            send(road);
        }
    }
    finish();
    EXPECT_EQ(run.status, c.status);
    std::string screen = pty_screen_text(run);
    for (const std::string& message : c.messages) EXPECT_NE(screen.find(message), std::string::npos) << screen;
    expect_terminal_restored();

    std::set<std::string> want;
    for (const auto& [name, holds] : c.left) {
        want.insert(name);
        EXPECT_TRUE(read(name) == expected(holds)) << name << " holds " << read(name).substr(0, 200);
    }
    EXPECT_EQ(names(), want);
}

const std::string out_of_space = "Unable to continue with processing.  You are probably out of disk space";
const std::string unreadable = "Unable to continue with processing.  This file could not be read:";
const std::string not_renamed = "Unable to rename the files.  Nothing has been deleted.";
const std::string corrected_before = "Your file had been corrected before this happened.";

const FaultCase fault_cases[] = {
    // A full disk at each file the program writes.
    {"work_file_over_the_file_size_limit",
     300000,
     0,
     100000,
     {},
     "q",
     1,
     {out_of_space},
     {{"letter.txt", Holds::original}}},
    {"work_file_on_a_full_disk",
     100000,
     0,
     -1,
     {"LEXTRON_FAULT_FULL=2:1000"},
     "q",
     1,
     {out_of_space},
     {{"letter.txt", Holds::original}}},
    {"list_file_on_a_full_disk",
     0,
     0,
     -1,
     {"LEXTRON_FAULT_FULL=3:5"},
     "list",
     1,
     {out_of_space},
     {{"letter.txt", Holds::original}}},
    {"backup_copy_on_a_full_disk",
     1000,
     0,
     -1,
     {"LEXTRON_FAULT_NO_LINKS=1", "LEXTRON_FAULT_FULL=3:100"},
     "q",
     1,
     {not_renamed},
     {{"letter.txt", Holds::original}, {"letter.$lx", Holds::corrected}}},
    {"new_asc_on_a_full_disk",
     0,
     0,
     -1,
     {"LEXTRON_FAULT_FULL=3:3"},
     "cmine\r",
     1,
     {"Unable to create the new personal dictionary."},
     {{"letter.txt", Holds::corrected}, {"letter.lbk", Holds::original}}},
    // Both files of a pair are complete before either takes its name.
    {"new_dic_on_a_full_disk",
     0,
     0,
     -1,
     {"LEXTRON_FAULT_FULL=4:3"},
     "cmine\r",
     1,
     {"Unable to create the new personal dictionary."},
     {{"letter.txt", Holds::corrected}, {"letter.lbk", Holds::original}}},
    {"merged_asc_over_the_file_size_limit",
     0,
     20000,
     60000,
     {},
     "a",
     1,
     {"Original personal dictionary has not been changed."},
     {{"letter.txt", Holds::corrected}, {"letter.lbk", Holds::original}, {"mine.dic", Holds::old_dictionary}}},
    {"merged_dic_on_a_full_disk",
     0,
     50,
     -1,
     {"LEXTRON_FAULT_FULL=4:10"},
     "a",
     1,
     {"Original personal dictionary has not been changed."},
     {{"letter.txt", Holds::corrected}, {"letter.lbk", Holds::original}, {"mine.dic", Holds::old_dictionary}}},

    // A disk that does not confirm what was written.
    {"work_file_not_synced",
     1000,
     0,
     -1,
     {"LEXTRON_FAULT_SYNC=2"},
     "q",
     1,
     {out_of_space},
     {{"letter.txt", Holds::original}}},
    {"new_dic_not_synced",
     0,
     0,
     -1,
     {"LEXTRON_FAULT_SYNC=4"},
     "cmine\r",
     1,
     {"Unable to create the new personal dictionary."},
     {{"letter.txt", Holds::corrected}, {"letter.lbk", Holds::original}}},
    // A directory that does not confirm the renames made in it, for each
    // writer: the document's replacement, a new pair, a merged pair.
    {"document_directory_not_synced",
     1000,
     0,
     -1,
     {"LEXTRON_FAULT_DIR_SYNC=1"},
     "q",
     1,
     {"The files were renamed, but the disk did not confirm the change:", "Input/output error"},
     {{"letter.txt", Holds::corrected}, {"letter.lbk", Holds::original}}},
    {"new_pair_directory_not_synced",
     0,
     0,
     -1,
     {"LEXTRON_FAULT_DIR_SYNC=2"},
     "cmine\r",
     1,
     {"The personal dictionary holds the words, but the disk did not confirm it:", "Input/output error"},
     {{"letter.txt", Holds::corrected},
      {"letter.lbk", Holds::original},
      {"mine.asc", Holds::zorblax},
      {"mine.dic", Holds::zorblax_dic}}},
    {"merged_pair_directory_not_synced",
     0,
     50,
     -1,
     {"LEXTRON_FAULT_DIR_SYNC=2"},
     "a",
     1,
     {"The personal dictionary holds the words, but the disk did not confirm it:", "Input/output error"},
     {{"letter.txt", Holds::corrected},
      {"letter.lbk", Holds::original},
      {"mine.asc", Holds::old_words_and_zorblax},
      {"mine.dic", Holds::old_words_and_zorblax_dic}}},

    // A close that fails, as a network file system reports a write it could
    // not make: the run reports it and keeps the original.
    {"work_file_close_fails",
     1000,
     0,
     -1,
     {"LEXTRON_FAULT_CLOSE=2"},
     "q",
     1,
     {out_of_space},
     {{"letter.txt", Holds::original}}},
    {"list_file_close_fails",
     0,
     0,
     -1,
     {"LEXTRON_FAULT_CLOSE=3"},
     "list",
     1,
     {out_of_space},
     {{"letter.txt", Holds::original}}},
    {"backup_copy_close_fails",
     1000,
     0,
     -1,
     {"LEXTRON_FAULT_NO_LINKS=1", "LEXTRON_FAULT_CLOSE=3"},
     "q",
     1,
     {not_renamed},
     {{"letter.txt", Holds::original}, {"letter.$lx", Holds::corrected}}},
    {"new_asc_close_fails",
     0,
     0,
     -1,
     {"LEXTRON_FAULT_CLOSE=3"},
     "cmine\r",
     1,
     {"Unable to create the new personal dictionary."},
     {{"letter.txt", Holds::corrected}, {"letter.lbk", Holds::original}}},
    {"new_dic_close_fails",
     0,
     0,
     -1,
     {"LEXTRON_FAULT_CLOSE=4"},
     "cmine\r",
     1,
     {"Unable to create the new personal dictionary."},
     {{"letter.txt", Holds::corrected}, {"letter.lbk", Holds::original}}},
    {"merged_asc_close_fails",
     0,
     50,
     -1,
     {"LEXTRON_FAULT_CLOSE=3"},
     "a",
     1,
     {"Original personal dictionary has not been changed."},
     {{"letter.txt", Holds::corrected}, {"letter.lbk", Holds::original}, {"mine.dic", Holds::old_dictionary}}},
    {"merged_dic_close_fails",
     0,
     50,
     -1,
     {"LEXTRON_FAULT_CLOSE=4"},
     "a",
     1,
     {"Original personal dictionary has not been changed."},
     {{"letter.txt", Holds::corrected}, {"letter.lbk", Holds::original}, {"mine.dic", Holds::old_dictionary}}},

    // A read error on each file the program reads.
    {"document_in_the_reading_pass",
     200000,
     0,
     -1,
     {"LEXTRON_FAULT_READ=letter.txt:2"},
     "check",
     1,
     {unreadable},
     {{"letter.txt", Holds::original}}},
    {"document_in_the_correction",
     100000,
     0,
     -1,
     {"LEXTRON_FAULT_READ=letter.txt:5"},
     "q",
     1,
     {unreadable},
     {{"letter.txt", Holds::original}}},
    {"document_in_the_backup_copy",
     1000,
     0,
     -1,
     {"LEXTRON_FAULT_NO_LINKS=1", "LEXTRON_FAULT_READ=letter.txt:1:open=2"},
     "q",
     1,
     {not_renamed},
     {{"letter.txt", Holds::original}, {"letter.$lx", Holds::corrected}}},
    // master.dic is read whole at the start: a failed read there, even the
    // one that would have told its end, ends the run before anything is
    // written.
    {"master_dictionary_at_the_start",
     0,
     0,
     -1,
     {"LEXTRON_FAULT_READ=master.dic:1"},
     "check",
     1,
     {unreadable},
     {{"letter.txt", Holds::original}}},
    {"master_dictionary_at_its_end",
     0,
     0,
     -1,
     {"LEXTRON_FAULT_READ=master.dic:2"},
     "check",
     1,
     {unreadable},
     {{"letter.txt", Holds::original}}},
    {"personal_dictionary_in_the_check",
     0,
     50,
     -1,
     {"LEXTRON_FAULT_READ=mine.dic:1"},
     "check",
     1,
     {unreadable},
     {{"letter.txt", Holds::original}, {"mine.dic", Holds::old_dictionary}}},
    {"personal_dictionary_in_the_merge",
     0,
     50,
     -1,
     {"LEXTRON_FAULT_READ=mine.dic:3"},
     "a",
     1,
     {unreadable, corrected_before},
     {{"letter.txt", Holds::corrected}, {"letter.lbk", Holds::original}, {"mine.dic", Holds::old_dictionary}}},
    // The .dic of a new pair is written from the words, not read back from
    // its .asc: a read error planned on the .asc meets nothing.
    {"new_asc_never_read_back",
     0,
     0,
     -1,
     {"LEXTRON_FAULT_READ=mine.asc:1"},
     "cmine\r",
     0,
     {"Thanks for using LEXTRON!"},
     {{"letter.txt", Holds::corrected},
      {"letter.lbk", Holds::original},
      {"mine.asc", Holds::zorblax},
      {"mine.dic", Holds::zorblax_dic}}},
    {"terminal",
     0,
     0,
     -1,
     {"LEXTRON_FAULT_READ=-:1"},
     "list",
     128 + SIGHUP,
     {"Which action would you prefer?"},
     {{"letter.txt", Holds::original}}},
};

INSTANTIATE_TEST_SUITE_P(Faults, SystemFault, ::testing::ValuesIn(fault_cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace e2e

namespace e2e {
namespace {

class OutOfMemory : public ProgramRun {};

// A document of a million distinct words needs far more memory for its word
// tree than the program is given here.
TEST_F(OutOfMemory, ADocumentOfManyDistinctWordsEndsWithStatus255AndTheDocumentWhole) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit left to the program";
#endif
    std::string document = text_of(unknown_words(1000000));
    write("letter.txt", document);
    options.address_space_limit = 40L << 20;
    start({"letter.txt"});
    finish(60000);
    EXPECT_EQ(run.status, 255);
    EXPECT_NE(pty_screen_text(run).find("\n     This program must stop running, because there is not\n"
                                        "     enough memory to continue.\n"),
              std::string::npos)
        << pty_screen_text(run);
    expect_terminal_restored();
    EXPECT_TRUE(read("letter.txt") == document);
    EXPECT_EQ(names(), (std::set<std::string>{"letter.txt"}));
}

} // namespace
} // namespace e2e
