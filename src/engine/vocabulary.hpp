// The words a check knows besides the personal dictionaries: the master
// dictionary of the English variant that the settings or the locale choose,
// and the bundled word lists merged with it. Every mode reads them through
// these functions, so a variant and a list mean the same in each.
#pragma once

#include "dict/bundled_word_lists.hpp"
#include "dict/dictionaries.hpp"
#include "dict/english_variants.hpp"
#include "engine/check_settings.hpp"
#include "engine/checker.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The word-list name that leaves the default lists out.
constexpr std::string_view no_default_word_lists = "none";

// What the settings name that is no variant or no word list, as the line a
// front end shows (without the program's name before it); "" when every
// name is known.
std::string vocabulary_problem(const CheckSettings& settings);

// The locale that the environment names for messages (LC_ALL, LC_MESSAGES,
// LANG); none when it names none.
std::optional<std::string_view> environment_locale();

// Which master dictionary a check reads.
struct MasterChoice {
    const EnglishVariant* variant = nullptr; // American English when nothing names another
    // The settings named it: a variant that cannot be found is a failure.
    // One that only the locale names gives way to master.dic, as the locale
    // is a wish of the whole system, not of this run.
    bool named = false;
};

// The settings' lang when it is given, else the locale's variant when it
// names one, else American English (master.dic as found). Throws
// CheckerUnavailable when lang names no variant.
MasterChoice master_choice(const CheckSettings& settings, std::optional<std::string_view> locale);

// The master dictionary of the choice: the variant's master.dic from the
// first directory of the search order that holds it; for American English,
// or a variant of the locale that no directory holds, master.dic as found.
// None when that is not found. A file that does not decode ends the run
// through stop_master_damaged, as master.dic does.
std::optional<MasterWords> find_chosen_master(const MasterChoice& choice);

// Why find_chosen_master found none, naming the file and where it was
// looked for.
std::string chosen_master_not_found(const MasterChoice& choice);

// The master dictionary of the settings (master_choice with the
// environment's locale, then find_chosen_master); throws
// CheckerUnavailable when it cannot be had.
MasterWords open_settings_master(const CheckSettings& settings);

// Why a word list could not be had: missing, when its file is in no words
// directory (path is then its place in one, "words/python.txt"), else the
// file that is not a sound list and what is wrong with it.
struct WordListUnavailable : CheckerUnavailable {
    WordListUnavailable(const std::string& line, std::string path, std::string reason, bool missing)
        : CheckerUnavailable(line), path(std::move(path)), reason(std::move(reason)), missing(missing) {}
    std::string path;
    std::string reason;
    bool missing;
};

// The lists the settings use: those in use by default unless "none" is
// named, then those named, in order, each once. Throws CheckerUnavailable
// for a name that is no list.
std::vector<const BundledWordList*> word_lists_in_use(const CheckSettings& settings);

// Where the word lists are looked for, first to last: the words directory
// of the LEXTRON directory, then of the data installed with the program.
// Never the current directory's: a checked-out tree brings no words of its
// own into a check.
std::vector<std::string> word_list_dirs();

// The list read into the dictionaries, unless they have it already. A list
// that is in no words directory is passed over when it is not named
// (named false: a list in use by default, or a source language's) and
// otherwise throws WordListUnavailable, as does a file that is no sound
// list. True when the dictionaries have the list after.
bool add_word_list(Dictionaries& dictionaries, const BundledWordList& list, bool named);

// Every list of the settings read into the dictionaries.
void add_settings_word_lists(Dictionaries& dictionaries, const CheckSettings& settings);

// The list of a source language (by the scanner's name for it: "python",
// "cpp") added to the checker, unless the settings leave the default lists
// out or the language has none: false then. A suggester already made is
// let go, to be made again with the list's words.
bool add_language_list(Checker& checker, const CheckSettings& settings, std::string_view language);
// The same for dictionaries read without a checker (the interactive run's,
// the pipe mode's). A language's list that is there but no sound list ends
// the run through stop_master_damaged, naming it.
bool add_language_list(Dictionaries& dictionaries, const CheckSettings& settings, std::string_view language);
