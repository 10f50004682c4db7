#include "engine/checker.hpp"

#include "dict/checking_pass.hpp"
#include "dict/master_dictionary.hpp"
#include "dict/personal_choice.hpp"
#include "engine/messages.hpp"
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
    case PairState::lextron: d.personal.push_back(PersonalWords{path, std::move(reading.words)}); return;
    case PairState::absent:
        throw CheckerUnavailable("the personal dictionary " + shown(path) +
                                 " cannot be opened: " + std::strerror(ENOENT));
    case PairState::unreadable:
        throw CheckerUnavailable("the personal dictionary " + shown(path) + " cannot be opened: " + why_unopened(path));
    case PairState::foreign: break;
    }
    throw CheckerUnavailable(shown(reading.problem) +
                             "; it is not used (lextron --make-dictionary NAME FILE makes a dictionary from a list "
                             "of words)");
}

} // namespace

Checker open_checker(const CheckSettings& settings) {
    Checker checker;
    std::optional<MasterWords> master = find_master_dictionary();
    if (!master) throw CheckerUnavailable(master_not_found());
    checker.dictionaries.master = std::move(*master);
    // A word is known when any of the personal dictionaries holds it.
    for (const std::string& name : settings.dictionaries) read_personal(checker.dictionaries, name);
    return checker;
}

void add_personal_dictionary(Checker& checker, const std::string& named) {
    read_personal(checker.dictionaries, named);
    checker.suggester.reset();
}

bool known(const Checker& checker, std::string_view key) { return passes_check(checker.dictionaries, key); }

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
    if (!judged.likely) return {};
    return cased(std::move(judged.guesses), written);
}

WordCandidates key_candidates(const Suggester& suggester, std::string_view key, std::size_t count) {
    WordCandidates candidates = word_candidates(suggester, key, count);
    if (suggester.pairs) number_candidates(*suggester.pairs, candidates);
    return candidates;
}

std::vector<std::string> guesses_in_context(const Suggester& suggester, const WordCandidates& candidates,
                                            std::string_view written, std::size_t count, const WordContext& context) {
    return cased(ranked_in_context(suggester, candidates, count, context), written);
}

std::vector<std::string> likely_in_context(const Suggester& suggester, const WordCandidates& candidates,
                                           std::string_view written, std::size_t count, const WordContext& context) {
    if (candidates.guesses.empty() || !likely_as_written(candidates.margin, written)) return {};
    return guesses_in_context(suggester, candidates, written, count, context);
}

std::string default_personal_pair() {
    std::string dir = dictionary_directory();
    if (!dir.empty()) return dir + "/personal.dic";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.lextron.dic";
    return {};
}
