/*
 * Gathers the words a check knows and turns the suggester's guesses for other words into text.
 * open_checker judges the settings first, then fills one Dictionaries value from the master, the
 * personal dictionaries, the word lists and the plain lists; a dictionary or list refused here
 * leaves as a CheckerUnavailable whose text can be shown. The suggester is built from that value
 * on demand and dropped when a personal dictionary joins the checker. Guesses are ranked either
 * straight from a key or from candidates made once and reused, and both ways end in the same
 * casing step.
 */
#include "engine/checker.hpp"

#include "dict/checking_pass.hpp"
#include "dict/master_dictionary.hpp"
#include "dict/personal_choice.hpp"
#include "dict/word_list.hpp"
#include "engine/messages.hpp"
#include "engine/vocabulary.hpp"
#include "files/whole_file.hpp"
#include "suggest/dictionaries_suggester.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// The personal dictionary named, read into d; throws when it cannot be had.
void read_personal(Dictionaries& d, const std::string& named) {
    std::string path;
    PersonalReading reading = read_named_dictionary(named, path);
    switch (reading.state) {
    // The one state that adds anything: in the others d is left untouched and the call throws.
    case PairState::lextron: d.personal.push_back(PersonalWords{path, std::move(reading.words)}); return;
    case PairState::absent:
        // ENOENT is given as the reason outright, so the message does not depend on what errno
        // holds by now.
        throw CheckerUnavailable("the personal dictionary " + shown(path) +
                                 " cannot be opened: " + std::strerror(ENOENT));
    case PairState::unreadable:
        throw CheckerUnavailable("the personal dictionary " + shown(path) + " cannot be opened: " + why_unopened(path));
    case PairState::foreign: break;
    }
    // A foreign pair ends here, and the reading's own problem text opens the message.
    throw CheckerUnavailable(shown(reading.problem) +
                             "; it is not used (lextron --make-dictionary NAME FILE makes a dictionary from a list "
                             "of words)");
}

// What is wrong with the first line of a list that is no word.
std::string no_word(const WordListProblem& problem) {
    return "\"" + shown(problem.text) + "\" is no word: " + problem.why + " (a list holds one word a line)";
}

// A plain list of words read into a word set; throws naming the file and the
// first line that is no word.
PersonalWords plain_list_at(const std::string& path) {
    WholeFile file = read_whole_file(path);
    if (file.state != WholeRead::read)
        throw CheckerUnavailable("the list of words " + shown(path) + " cannot be read: " + why_unopened(path));
    // Problems are kept in line order, so the first is the earliest bad line, and one is enough to
    // refuse the whole list. A file without words gives an empty set, not an error.
    WordListReading reading = read_word_list(file.bytes);
    if (!reading.problems.empty())
        throw CheckerUnavailable(shown(path) + ":" + std::to_string(reading.problems[0].line) + ": " +
                                 no_word(reading.problems[0]));
    return PersonalWords{path, word_set_of(std::move(reading.words))};
}

// Why a word given as it is cannot be known: "" when it can, as one line of
// a list that is one word.
std::string word_problem_of(const std::string& word) {
    // The reader passes over "" and "#tag" without a problem, and makes two words of "a\nb", so
    // the number of words is tested too. The search for a line end also refuses "a\n", which does
    // read as one word.
    WordListReading reading = read_word_list(word);
    if (!reading.problems.empty()) return no_word(reading.problems[0]);
    if (reading.words.size() != 1 || word.find('\n') != std::string::npos) return "\"" + shown(word) + "\" is no word";
    return {};
}

// The words given as they are, read as the lines of one list.
PersonalWords plain_list_of(const std::vector<std::string>& words) {
    std::string lines;
    for (const std::string& word : words) (lines += word) += '\n';
    WordListReading reading = read_word_list(lines);
    // The counts are compared because a blank or "#" entry yields neither word nor problem: "foo"
    // and "#bar" give one word for two entries. Only then is each entry read again alone, to name
    // the first bad one.
    if (!reading.problems.empty() || reading.words.size() != words.size())
        for (const std::string& word : words)
            if (std::string why = word_problem_of(word); !why.empty())
                throw CheckerUnavailable("the project's word " + why);
    // The path stays empty, since these words come from no file.
    return PersonalWords{{}, word_set_of(std::move(reading.words))};
}

} // namespace

Checker open_checker(const CheckSettings& settings) {
    // Comes before any dictionary is opened, so settings that name something unknown fail without
    // that work.
    if (std::string problem = vocabulary_problem(settings); !problem.empty()) throw CheckerUnavailable(problem);
    Checker checker;
    checker.dictionaries.master = open_settings_master(settings);
    // A word is known when any of the personal dictionaries or the word lists holds it.
    for (const std::string& name : settings.dictionaries) read_personal(checker.dictionaries, name);
    add_settings_word_lists(checker.dictionaries, settings);
    add_plain_lists(checker.dictionaries, settings);
    return checker;
}

void add_personal_dictionary(Dictionaries& dictionaries, const std::string& named) {
    read_personal(dictionaries, named);
}

void add_plain_lists(Dictionaries& dictionaries, const CheckSettings& settings) {
    if (!settings.words.empty()) dictionaries.plain_lists.push_back(plain_list_of(settings.words));
    for (const std::string& path : settings.word_files) dictionaries.plain_lists.push_back(plain_list_at(path));
}

// Lists are compared in order, so the same dictionaries named in another order count as different.
// Settings that only say which text holds words, such as markdown or ignore, are left out.
bool same_checker(const CheckSettings& a, const CheckSettings& b) {
    return a.dictionaries == b.dictionaries && a.words == b.words && a.word_files == b.word_files && a.lang == b.lang &&
           a.configuration_lang == b.configuration_lang && a.word_lists == b.word_lists && a.guesses == b.guesses;
}

void add_personal_dictionary(Checker& checker, const std::string& named) {
    // Reading comes before the reset: if it throws, the suggester made earlier still fits the
    // unchanged dictionaries. After the reset, references that make_suggester_of handed out are no
    // longer valid.
    read_personal(checker.dictionaries, named);
    checker.suggester.reset();
}

bool known(const Checker& checker, std::string_view key) { return passes_check(checker.dictionaries, key); }

// The first call writes to the checker, so it must be over before other threads share it; later
// calls return the same suggester until a reset.
const Suggester& make_suggester_of(Checker& checker) {
    if (!checker.suggester) checker.suggester = make_suggester(checker.dictionaries);
    return *checker.suggester;
}

namespace {

std::vector<std::string> cased(std::vector<RankedGuess> guesses, std::string_view written) {
    std::vector<std::string> out;
    out.reserve(guesses.size());
    for (RankedGuess& guess : guesses) out.push_back(cased_as_written(guess.text, written));
    return out;
}

} // namespace

std::vector<std::string> word_guesses(const Suggester& suggester, std::string_view key, std::string_view written,
                                      std::size_t count, const WordContext& context) {
    return cased(rank_guesses(suggester, key, count, context), written);
}

std::vector<std::string> likely_guesses(const Suggester& suggester, std::string_view key, std::string_view written,
                                        std::size_t count, const WordContext& context) {
    JudgedGuesses judged = judge_guesses(suggester, key, written, count, context);
    // Judging covers the list as a whole: when it is not likely, every guess is dropped, not just
    // the weak ones.
    if (!judged.likely) return {};
    return cased(std::move(judged.guesses), written);
}

WordCandidates key_candidates(const Suggester& suggester, std::string_view key, std::size_t count) {
    WordCandidates candidates = word_candidates(suggester, key, count);
    // Pair data is optional, and without it the candidates go back unnumbered.
    if (suggester.pairs) number_candidates(*suggester.pairs, candidates);
    return candidates;
}

std::vector<std::string> guesses_in_context(const Suggester& suggester, const WordCandidates& candidates,
                                            std::string_view written, std::size_t count, const WordContext& context) {
    return cased(ranked_in_context(suggester, candidates, count, context), written);
}

std::vector<std::string> likely_in_context(const Suggester& suggester, const WordCandidates& candidates,
                                           std::string_view written, std::size_t count, const WordContext& context) {
    // The empty test comes first, so the margin is judged only when there is a guess. Neither test
    // looks at the context, so a refused word costs no ranking.
    if (candidates.guesses.empty() || !likely_as_written(candidates.margin, written)) return {};
    return guesses_in_context(suggester, candidates, written, count, context);
}

std::string default_personal_pair() {
    std::string dir = dictionary_directory();
    if (!dir.empty()) return dir + "/personal.dic";
    // An empty HOME counts as unset, which keeps the result from becoming "/.lextron.dic". Nothing
    // here checks that the file exists.
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.lextron.dic";
    return {};
}
