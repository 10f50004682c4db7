#include "correct/guesser.hpp"

#include "console/keyboard.hpp"
#include "console/screen.hpp"
#include "console/speaker.hpp"
#include "dict/master_dictionary.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_set>

namespace {

// Every label at row 15, column 5 is 19 characters, so each replaces the last.
constexpr std::string_view thinking_label = "Thinking...        ";
constexpr std::string_view use_this_label = "Use this?         \xAF";
// A candidate has 30 cells from column 26, and a longer one the rest of the
// row, where it is cut; the blank after it covers every cell it took.
constexpr int offer_col = 26;
constexpr std::size_t offer_cells = 30;
constexpr std::size_t most_offer_cells = screen_cols - offer_col;
const std::string offer_blank(most_offer_cells, ' ');

std::string_view blank_for(std::string_view candidate) {
    // At least 30 blanks and at most the rest of the row: a candidate of 12 characters gets 30,
    // one of 40 gets 40. The view stays valid because offer_blank lives as long as the program.
    return std::string_view(offer_blank).substr(0, std::clamp(candidate.size(), offer_cells, most_offer_cells));
}

constexpr int prompt_row = 15;
// Both cursor columns fall in the blank part of their label: "Thinking..." ends at column 15 and
// "Use this?" at column 13.
constexpr int thinking_cursor_col = 19;
constexpr int question_cursor_col = 17;

constexpr ScreenLine thinking[] = {{prompt_row, 5, Role::normal, thinking_label}};
constexpr ScreenLine use_this[] = {{prompt_row, 5, Role::normal, use_this_label}};

constexpr std::string_view vowels = "aeiouy";
constexpr std::string_view consonants = "bcdfghjklmnpqrstvwxz";

bool is_one_of(char c, std::string_view letters) { return letters.find(c) != std::string_view::npos; }

void show_thinking() {
    draw_lines(thinking);
    set_cursor(prompt_row, thinking_cursor_col);
}

} // namespace

bool ask_use_this(GuessStatus& status) {
    status = GuessStatus::go_on;
    draw_lines(use_this);
    tone(440, 25);
    set_cursor(prompt_row, question_cursor_col);
    int choice = key_choice(get_key());
    if (choice == 'Y') {
        status = GuessStatus::stop;
        return true;
    }
    // ESC and a plain refusal both return false; only status tells the caller whether to go on.
    if (choice == key_esc) status = GuessStatus::stop;
    return false;
}

Lookup lookup_watched(const WordSet& master, const std::string& candidate) {
    if (key_waiting()) {
        get_key();
        return Lookup::stopped;
    }
    Lookup found = lookup_master_word(master, candidate);
    // The end of master.dic met is no reason to stop: the candidates after
    // it are made from the same word, and many sort before it.
    return found == Lookup::stopped ? Lookup::not_found : found;
}

std::optional<std::string> try_candidate(const std::string& candidate, const CandidateLookup& lookup,
                                         GuessStatus& status) {
    switch (lookup(candidate)) {
    case Lookup::not_found: status = GuessStatus::go_on; return std::nullopt;
    case Lookup::stopped: status = GuessStatus::interrupted; return std::nullopt;
    case Lookup::found: break;
    }
    return offer(candidate, status);
}

std::optional<std::string> offer(const std::string& candidate, GuessStatus& status) {
    const ScreenLine shown[] = {
        {prompt_row, offer_col, Role::normal, std::string_view(candidate).substr(0, most_offer_cells)}};
    draw_lines(shown);
    const ScreenLine no_offer[] = {{prompt_row, offer_col, Role::normal, blank_for(candidate)}};
    if (ask_use_this(status)) {
        draw_lines(no_offer);
        return candidate;
    }
    const ScreenLine declined[] = {
        {prompt_row, 5, Role::normal, thinking_label},
        {prompt_row, offer_col, Role::normal, blank_for(candidate)},
    };
    draw_lines(declined);
    set_cursor(prompt_row, thinking_cursor_col);
    return std::nullopt;
}

namespace {

// One candidate buffer, changed for each try and changed back after it.
struct Candidates {
    std::string candidate;
    const CandidateTry& try_one;

    // True when the candidates must stop.
    bool stops() { return try_one(candidate); }
};

// "teh" gives "eth", then "the". The swap is undone before the result is acted on, and two equal
// neighbours give the word itself.
bool exchange_neighbours(Candidates& g) {
    for (std::size_t i = 0; i + 1 < g.candidate.size(); ++i) {
        std::swap(g.candidate[i], g.candidate[i + 1]);
        bool stop = g.stops();
        std::swap(g.candidate[i], g.candidate[i + 1]);
        if (stop) return true;
    }
    return false;
}

// Puts each letter right after each character in turn, left to right.
bool insert_letters(Candidates& g, std::string_view letters) {
    // The length is taken before any insertion, so each original position is visited once. No
    // letter is ever put before the first character: "ct" gives "cat" to "cyt", then "cta" to
    // "cty".
    std::size_t n = g.candidate.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The inserted letter only makes room; the loop overwrites it for each try.
        g.candidate.insert(i + 1, 1, letters[0]);
        for (char letter : letters) {
            g.candidate[i + 1] = letter;
            if (g.stops()) return true;
        }
        g.candidate.erase(i + 1, 1);
    }
    return false;
}

// Replaces each character that is one of the letters by each of them, itself
// included; an apostrophe is never replaced.
bool replace_letter_at(Candidates& g, std::size_t i, std::string_view letters) {
    char original = g.candidate[i];
    if (!is_one_of(original, letters)) return false;
    for (char letter : letters) {
        g.candidate[i] = letter;
        if (g.stops()) return true;
    }
    g.candidate[i] = original;
    return false;
}

bool replace_vowels(Candidates& g) {
    // Right to left, unlike the consonants. The test precedes the decrement, so index 0 is still
    // visited and an empty word ends at once.
    for (std::size_t i = g.candidate.size(); i-- > 0;)
        if (replace_letter_at(g, i, vowels)) return true;
    return false;
}

bool replace_consonants(Candidates& g) {
    for (std::size_t i = 0; i < g.candidate.size(); ++i)
        if (replace_letter_at(g, i, consonants)) return true;
    return false;
}

// A doubled letter gives the same candidate twice, and a one-letter word gives an empty one.
bool delete_each(Candidates& g) {
    for (std::size_t i = 0; i < g.candidate.size(); ++i) {
        char removed = g.candidate[i];
        g.candidate.erase(i, 1);
        bool stop = g.stops();
        g.candidate.insert(i, 1, removed);
        if (stop) return true;
    }
    return false;
}

} // namespace

bool try_candidates(const std::string& word, const CandidateTry& try_one) {
    Candidates g{{}, try_one};
    // The longest candidate has one letter more than the word.
    g.candidate.reserve(word.size() + 1);
    g.candidate = word;
    // The first family to return true skips the rest, so a family may leave the buffer changed
    // when it stops, but must restore it before returning false. "teh" makes 2 + 18 + 6 + 40 + 60
    // + 3 = 129 tries.
    return exchange_neighbours(g) || insert_letters(g, vowels) || replace_vowels(g) || replace_consonants(g) ||
           insert_letters(g, consonants) || delete_each(g);
}

namespace {

// Hands try_one the ranked guesses, then the families' candidates that
// lookup finds, each once; a ranked guess's lookup only stops the guessing
// or lets it go on. try_one returns true when the candidates must stop.
// True when they stopped, by try_one or by a lookup.
bool offer_each_once(const std::string& word, const CandidateLookup& lookup, const std::vector<std::string>& ranked,
                     const std::function<bool(const std::string&)>& try_one) {
    std::unordered_set<std::string> offered;
    for (const std::string& guess : ranked) {
        if (guess.empty() || !offered.insert(guess).second) continue;
        if (lookup(guess) == Lookup::stopped || try_one(guess)) return true;
    }
    bool stopped = false;
    try_candidates(word, [&](const std::string& candidate) {
        if (offered.contains(candidate)) return false;
        switch (lookup(candidate)) {
        case Lookup::not_found: return false;
        case Lookup::stopped: stopped = true; return true;
        case Lookup::found: break;
        }
        offered.insert(candidate);
        return stopped = try_one(candidate);
    });
    return stopped;
}

} // namespace

std::optional<std::string> guess_replacement(const std::string& word, const WordSet& master,
                                             const std::vector<std::string>& ranked) {
    return guess_replacement(
        word, [&](const std::string& candidate) { return lookup_watched(master, candidate); }, ranked);
}

std::optional<std::string> guess_replacement(const std::string& word, const CandidateLookup& lookup,
                                             const std::vector<std::string>& ranked) {
    show_thinking();
    std::optional<std::string> result;
    bool stopped = offer_each_once(word, lookup, ranked, [&](const std::string& candidate) {
        GuessStatus status = GuessStatus::go_on;
        result = offer(candidate, status);
        return status != GuessStatus::go_on;
    });
    return stopped ? result : std::nullopt;
}
