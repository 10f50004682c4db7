/*
 * Generates every spelling one edit away from a word and stops at the first one its callback
 * settles on. try_candidates runs the six edit families over a single buffer and hands each result
 * to a callback, whose true ends the whole run. guess_replacement supplies a callback that looks
 * the candidate up and puts a found one to the user at the prompt row, while first_found_candidate
 * walks the same order without drawing or asking. GuessStatus carries the reason for stopping
 * between the question and the loop, since an empty result alone does not tell a refusal from an
 * ESC.
 */
#include "correct/guesser.hpp"

#include "console/keyboard.hpp"
#include "console/screen.hpp"
#include "console/speaker.hpp"
#include "dict/master_dictionary.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>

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
    // The check comes before the lookup, so a key already waiting stops the run without this
    // candidate being looked up. Reading the key here keeps it from answering the next question.
    if (key_waiting()) {
        get_key();
        return Lookup::stopped;
    }
    return lookup_master_word(master, candidate);
}

std::optional<std::string> try_candidate(const std::string& candidate, const CandidateLookup& lookup,
                                         GuessStatus& status) {
    switch (lookup(candidate)) {
    case Lookup::not_found: status = GuessStatus::go_on; return std::nullopt;
    case Lookup::stopped: status = GuessStatus::interrupted; return std::nullopt;
    case Lookup::found: break;
    }
    const ScreenLine offer[] = {
        {prompt_row, offer_col, Role::normal, std::string_view(candidate).substr(0, most_offer_cells)}};
    draw_lines(offer);
    const ScreenLine no_offer[] = {{prompt_row, offer_col, Role::normal, blank_for(candidate)}};
    if (ask_use_this(status)) {
        draw_lines(no_offer);
        // Returned as a copy, because candidate refers to the shared buffer, which the edit
        // families go on changing.
        return candidate;
    }
    // Reached after ESC too, so the thinking label may stand again although no try follows; the
    // caller redraws the row.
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

std::optional<std::string> first_found_candidate(const std::string& word, const WordSet& master) {
    return first_found_candidate(word,
                                 [&](const std::string& candidate) { return lookup_master_word(master, candidate); });
}

std::optional<std::string> first_found_candidate(const std::string& word, const CandidateLookup& lookup) {
    std::optional<std::string> found;
    try_candidates(word, [&](const std::string& candidate) {
        switch (lookup(candidate)) {
        case Lookup::not_found: return false;
        // Ends the run with found still empty, so the caller gets none.
        case Lookup::stopped: return true;
        case Lookup::found: found = candidate; return true;
        }
        return true;
    });
    return found;
}

std::optional<std::string> guess_replacement(const std::string& word, const WordSet& master) {
    return guess_replacement(word, [&](const std::string& candidate) { return lookup_watched(master, candidate); });
}

std::optional<std::string> guess_replacement(const std::string& word, const CandidateLookup& lookup) {
    show_thinking();
    std::optional<std::string> result;
    // A true here does not mean acceptance: ESC or an interrupted lookup stops the run too, and
    // result is then empty.
    bool stopped = try_candidates(word, [&](const std::string& candidate) {
        GuessStatus status = GuessStatus::go_on;
        result = try_candidate(candidate, lookup, status);
        return status != GuessStatus::go_on;
    });
    return stopped ? result : std::nullopt;
}
