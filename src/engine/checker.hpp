// The checker: the words a check knows and the suggester that guesses the
// others, made once from the settings and then only read, so any number of
// threads may ask it at once.
#pragma once

#include "dict/dictionaries.hpp"
#include "engine/check_settings.hpp"
#include "suggest/suggester.hpp"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct Checker {
    Dictionaries dictionaries;          // the master's words, the personal dictionaries' and the word lists'
    std::optional<Suggester> suggester; // made when a mode first guesses (make_suggester_of)
};

// Why a checker could not be made: the line a front end shows, without the
// program's name before it ("master.dic cannot be found ...").
struct CheckerUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The checker of the settings: the master dictionary of their English
// variant (engine/vocabulary.hpp), the personal dictionaries in the order
// named, the word lists, then the words and the plain lists of words. Throws
// CheckerUnavailable when one cannot be had or the settings name a variant
// or a list that is none, naming it (a plain list by the line that is no
// word).
Checker open_checker(const CheckSettings& settings);

// Adds the personal dictionary named (found as the command line finds it)
// to the checker's. Throws CheckerUnavailable when it cannot be had, naming
// it; the checker is then as it was.
void add_personal_dictionary(Checker& checker, const std::string& named);

// The settings' words and plain lists of words read into the dictionaries'
// plain lists, for a mode that reads its other dictionaries itself. Throws
// CheckerUnavailable as open_checker does.
void add_plain_lists(Dictionaries& dictionaries, const CheckSettings& settings);

// The same for a mode that reads its other dictionaries itself.
void add_personal_dictionary(Dictionaries& dictionaries, const std::string& named);

// Whether two settings make the same checker: the same dictionaries, words
// and lists of words, variant and bundled lists, and guesses.
bool same_checker(const CheckSettings& a, const CheckSettings& b);

// Whether the check counts the key as known.
bool known(const Checker& checker, std::string_view key);

// The checker's suggester, made now when it has none.
const Suggester& make_suggester_of(Checker& checker);

// The one way a mode asks for a word's guesses: up to count of them, best
// first, each in the case of the word as written (`Teh` gives `The`, `TEH` `THE`),
// ranked by the words around it where the mode knows them (context's keys,
// "" where there is none: engine/text_words.hpp finds them).
std::vector<std::string> word_guesses(const Suggester& suggester, std::string_view key, std::string_view written,
                                      std::size_t count, const WordContext& context = {});

// The guesses that a mode offers unasked (the report, an editor's message):
// word_guesses when the best of them is likely enough the word meant, none
// when it is not (a name, a term, an abbreviation that no guess fixes).
std::vector<std::string> likely_guesses(const Suggester& suggester, std::string_view key, std::string_view written,
                                        std::size_t count, const WordContext& context = {});

// A word's candidates made once, for a mode that meets the word in many
// places and ranks them again where each stands (word_candidates).
WordCandidates key_candidates(const Suggester& suggester, std::string_view key, std::size_t count);

// word_guesses of a word's candidates made once: up to count of them, in
// the words around, each in the case of the word as written.
std::vector<std::string> guesses_in_context(const Suggester& suggester, const WordCandidates& candidates,
                                            std::string_view written, std::size_t count,
                                            const WordContext& context = {});

// likely_guesses of a word's candidates made once: guesses_in_context when
// the best of them is likely for the word as written, none when it is not.
std::vector<std::string> likely_in_context(const Suggester& suggester, const WordCandidates& candidates,
                                           std::string_view written, std::size_t count,
                                           const WordContext& context = {});

// The pair that a mode keeps a user's words in when none is named: personal
// in the LEXTRON directory, else .lextron in the home directory (the path of
// its .dic); "" when neither is set.
std::string default_personal_pair();
