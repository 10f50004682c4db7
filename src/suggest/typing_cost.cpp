#include "suggest/typing_cost.hpp"

#include "suggest/word_trie.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

bool is_vowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y'; }

// The keys around each letter on a QWERTY keyboard.
constexpr std::array<std::string_view, 26> keys_around = {
    "qwsz", "vghn", "xdfv", "serfcx", "wsdr", "drtgvc", "ftyhbv", "gyujnb", "ujko", "huikmn", "jiolm", "kop",  "njk",
    "bhjm", "iklp", "ol",   "wa",     "edft", "awedxz", "rfgy",   "yhji",   "cfgb", "qase",   "zsdc",  "tghu", "asx",
};

// Consonants that stand for the same sound in some words.
constexpr std::string_view sound_alike_pairs[] = {"ck", "cs", "sz", "kq", "gj", "fv", "dt", "bp", "mn", "cq", "xz"};

// For each letter, bit k set where letter 'a' + k is one of its kind: a
// look-up in place of a search of the lists, as a word is priced against
// hundreds of candidates and each of their cells asks.
using LetterSets = std::array<std::uint32_t, 26>;

constexpr LetterSets neighbour_sets = [] {
    LetterSets sets{};
    for (std::size_t a = 0; a < 26; ++a)
        for (char b : keys_around[a])
            if (b >= 'a' && b <= 'z') sets[a] |= std::uint32_t{1} << (b - 'a');
    return sets;
}();

constexpr LetterSets sound_alike_sets = [] {
    LetterSets sets{};
    for (std::string_view pair : sound_alike_pairs) {
        sets[pair[0] - 'a'] |= std::uint32_t{1} << (pair[1] - 'a');
        sets[pair[1] - 'a'] |= std::uint32_t{1} << (pair[0] - 'a');
    }
    return sets;
}();

bool in_letter_set(const LetterSets& sets, char a, char b) {
    if (a < 'a' || a > 'z' || b < 'a' || b > 'z') return false;
    return (sets[a - 'a'] >> (b - 'a')) & 1;
}

bool are_neighbour_keys(char a, char b) { return in_letter_set(neighbour_sets, a, b); }

bool sound_alike(char a, char b) { return in_letter_set(sound_alike_sets, a, b); }

char at(std::string_view text, std::size_t i) { return i < text.size() ? text[i] : '\0'; }

// Whether the letter at j of the word is one people leave out because it is
// not said: h after c g p r s t w or at the start, e at the end, k of `kn`, w
// of `wr`, b of `mb`, g of `gn`, c of `sc` before e i y, t of `stl` and
// `sten`, u of `gu` before a vowel, n of `mn` at the end, g of `gh`, p of `ps`
// at the start.
bool is_silent(std::string_view w, std::size_t j) {
    char c = w[j], before = j > 0 ? w[j - 1] : '\0', next = at(w, j + 1);
    switch (c) {
    case 'h':
        return j == 0 || before == 'c' || before == 'g' || before == 'p' || before == 'r' || before == 's' ||
               before == 't' || before == 'w';
    case 'e': return j + 1 == w.size() && j > 0;
    case 'k': return next == 'n';
    case 'w': return next == 'r';
    case 'b': return before == 'm';
    case 'g': return next == 'n' || next == 'h';
    case 'c': return before == 's' && (next == 'e' || next == 'i' || next == 'y');
    case 't': return before == 's' && (next == 'l' || (next == 'e' && at(w, j + 2) == 'n'));
    case 'u': return before == 'g' && is_vowel(next);
    case 'n': return before == 'm' && j + 1 == w.size();
    case 'p': return j == 0 && next == 's';
    default: return false;
    }
}

// A group of letters written for another; the ending ones anywhere in the
// word, since the ending may be followed by more (`independantly`).
struct SpellingPair {
    std::string_view one, other;
    bool ending;
};

constexpr SpellingPair spelling_pairs[] = {
    {"able", "ible", true},  {"ance", "ence", true}, {"ancy", "ency", true}, {"ant", "ent", true},
    {"ary", "ery", true},    {"ise", "ize", true},   {"yse", "yze", true},   {"our", "or", true},
    {"ence", "ense", true},  {"ph", "f", false},     {"ck", "k", false},     {"ck", "c", false},
    {"tion", "sion", false}, {"ie", "ei", false},    {"tch", "ch", false},   {"dge", "ge", false},
};

// A rule written the way the alignment uses it: the word's letters meant,
// the text's letters written.
struct Rule {
    std::string_view meant, written;
    bool ending;
};

const std::vector<Rule>& spelling_rules() {
    static const std::vector<Rule> rules = [] {
        std::vector<Rule> all;
        for (const SpellingPair& p : spelling_pairs) {
            all.push_back({p.one, p.other, p.ending});
            all.push_back({p.other, p.one, p.ending});
        }
        return all;
    }();
    return rules;
}

// The places where part ends in text.
void note_ends(std::string_view text, std::string_view part, std::vector<std::uint32_t>& ends) {
    for (std::size_t end = part.size(); end <= text.size(); ++end) {
        std::size_t k = 0;
        while (k < part.size() && text[end - part.size() + k] == part[k]) ++k;
        if (k == part.size()) ends.push_back(static_cast<std::uint32_t>(end));
    }
}

// The rules whose word's side begins with each byte: a word is looked
// through once for the sides that begin at each of its letters, in place of
// once for each rule.
const std::array<std::vector<std::uint8_t>, 256>& rules_by_first_letter() {
    static const std::array<std::vector<std::uint8_t>, 256> by_letter = [] {
        std::array<std::vector<std::uint8_t>, 256> all;
        for (std::size_t r = 0; r < spelling_rules().size(); ++r)
            all[static_cast<unsigned char>(spelling_rules()[r].meant[0])].push_back(static_cast<std::uint8_t>(r));
        return all;
    }();
    return by_letter;
}

// The most letters of written text that one step of the alignment takes:
// a rule's written side, or the two letters of a swap.
std::size_t longest_step() {
    static const std::size_t longest = [] {
        std::size_t most = 2;
        for (const Rule& rule : spelling_rules()) most = std::max(most, rule.written.size());
        return most;
    }();
    return longest;
}

// One way a rule applies: the written letters ending at i stand for the
// word's letters ending at j.
struct RuleUse {
    std::size_t i, j, from_i, from_j;
    double cost;
};

struct Slips {
    std::string_view written, meant;
    const TypingCosts& costs;

    // The word's letter m typed as c.
    double substituted(char m, char c) const {
        if (is_vowel(m) && is_vowel(c)) return costs.vowel_for_vowel;
        double best = costs.other_letter;
        if (are_neighbour_keys(m, c)) best = std::min(best, costs.neighbour_key);
        if (sound_alike(m, c)) best = std::min(best, costs.sound_alike);
        return best;
    }

    // The word's letter at j left out, silent or not.
    double left_out(std::size_t j, bool silent) const {
        char m = meant[j];
        if ((j > 0 && meant[j - 1] == m) || at(meant, j + 1) == m) return costs.double_written_once;
        if (m == '\'') return costs.apostrophe_left_out;
        double best = is_vowel(m) ? costs.vowel_left_out : costs.left_out;
        if (silent) best = std::min(best, costs.silent_left_out);
        return best;
    }

    // The text's letter at i added.
    double added(std::size_t i) const {
        char c = written[i], before = i > 0 ? written[i - 1] : '\0', next = at(written, i + 1);
        if (c == before || c == next) return costs.single_written_twice;
        double best = is_vowel(c) ? costs.vowel_added : costs.added;
        if (is_silent(written, i)) best = std::min(best, costs.silent_added);
        if (are_neighbour_keys(before, c) || are_neighbour_keys(next, c)) best = std::min(best, costs.neighbour_added);
        return best;
    }
};

} // namespace

WrittenText written_text(std::string_view written, const TypingCosts& costs) {
    WrittenText text;
    prepare_written_text(text, written, costs);
    return text;
}

WrittenText& prepare_written_text(WrittenText& text, std::string_view written, const TypingCosts& costs) {
    text.written = written;
    text.costs = costs;
    text.per_edit = cheapest_edit(costs);
    const std::size_t n = written.size();
    const Slips slips{written, {}, costs};
    // A silent letter is as easily added at the end (`dum`).
    text.added_there.resize(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        text.added_there[2 * i] = slips.added(i);
        text.added_there[2 * i + 1] = text.added_there[2 * i] + (is_silent(written, i) ? 0.0 : costs.past_the_end);
    }
    text.typed_for.resize(n * 26);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t m = 0; m < 26; ++m)
            text.typed_for[i * 26 + m] = slips.substituted(static_cast<char>('a' + m), written[i]);
    text.rule_ends.clear();
    text.rule_end_starts.assign(1, 0);
    for (const Rule& rule : spelling_rules()) {
        note_ends(written, rule.written, text.rule_ends);
        text.rule_end_starts.push_back(static_cast<std::uint32_t>(text.rule_ends.size()));
    }
    return text;
}

double typing_cost(std::string_view written, std::string_view meant, const TypingCosts& costs) {
    return typing_cost(written_text(written, costs), meant);
}

// Every step of an alignment that starts in the first row or column is a
// slip at the first letter, but for a match and the swap of the first two:
// when neither can start it, one such slip adds its cost to the edits'.
// (A cost below 0 makes per_edit 0, and the edits then bound nothing.)
double least_typing_cost(const WrittenText& text, std::string_view meant, std::size_t edits) {
    if (text.per_edit <= 0) return 0;
    const std::string_view written = text.written;
    double least = text.per_edit * static_cast<double>(edits);
    if (written.empty() || meant.empty() || written[0] == meant[0]) return least;
    bool first_two_swapped = written.size() >= 2 && meant.size() >= 2 && written[0] == meant[1] &&
                             written[1] == meant[0] && written[1] != written[0];
    return first_two_swapped ? least : least + text.costs.at_first_letter;
}

namespace {

// Whether part stands in text from k on; letter by letter, as the parts
// are a few letters, shorter than a call to compare them.
bool begins_at(std::string_view text, std::size_t k, std::string_view part) {
    if (part.size() > text.size() - k) return false;
    for (std::size_t p = 0; p < part.size(); ++p)
        if (text[k + p] != part[p]) return false;
    return true;
}

// The cost of the word's letter m typed as the text's letter at i: from
// the text's table for a letter of the alphabet.
double typed_for(const WrittenText& text, std::size_t i, char m, const Slips& slips) {
    if (m >= 'a' && m <= 'z') return text.typed_for[i * 26 + static_cast<std::size_t>(m - 'a')];
    return slips.substituted(m, text.written[i]);
}

// Where each rule's word's side ends in meant, with the places its written
// side ends in the text: every way the rule applies.
void note_rule_uses(const WrittenText& text, std::string_view meant, std::vector<RuleUse>& uses) {
    const TypingCosts& costs = text.costs;
    uses.clear();
    for (std::size_t k = 0; k < meant.size(); ++k)
        for (std::uint8_t r : rules_by_first_letter()[static_cast<unsigned char>(meant[k])]) {
            const Rule& rule = spelling_rules()[r];
            if (!begins_at(meant, k, rule.meant)) continue;
            std::size_t j = k + rule.meant.size(), from_j = k;
            double cost = rule.ending ? costs.ending : costs.spelling;
            for (std::uint32_t e = text.rule_end_starts[r]; e < text.rule_end_starts[r + 1]; ++e) {
                std::size_t i = text.rule_ends[e], from_i = i - rule.written.size();
                uses.push_back(
                    {i, j, from_i, from_j, cost + (from_i == 0 || from_j == 0 ? costs.at_first_letter : 0.0)});
            }
        }
    std::sort(uses.begin(), uses.end(),
              [](const RuleUse& a, const RuleUse& b) { return a.i != b.i ? a.i < b.i : a.j < b.j; });
}

// The least that the last cell can hold, from the least that a way through
// each row made up to i costs.
double least_ahead(const std::vector<double>& row_least, std::size_t i) {
    double least = row_least[i];
    for (std::size_t k = 1; k < longest_step() && k <= i; ++k) least = std::min(least, row_least[i - k]);
    return least;
}

} // namespace

// An alignment of the two: cell (i, j) holds the cheapest way to write the
// first j letters of meant as the first i of written. The costs that depend
// on one side only are worked out once, before the cells; those of the
// written text once for every word it is priced against.
//
// No step of the alignment takes more than longest_step() rows, so every
// way to the last cell passes through one of the last longest_step() rows
// made: when no cost is below 0 and no way through those rows costs at most
// limit, the last cell holds more, and the rows below are not made.
// Most candidates of a short word are priced only to learn that they cost
// too much to rank among the best.
double typing_cost(const WrittenText& text, std::string_view meant, double limit) {
    const std::string_view written = text.written;
    const TypingCosts& costs = text.costs;
    const std::size_t n = written.size(), m = meant.size();
    const Slips slips{written, meant, costs};
    thread_local std::vector<double> dropped, cells, row_least;
    thread_local std::vector<RuleUse> uses;
    // A silent letter is as easily dropped at the end (`develope`).
    dropped.resize(2 * m);
    for (std::size_t j = 0; j < m; ++j) {
        bool silent = is_silent(meant, j);
        dropped[2 * j] = slips.left_out(j, silent);
        dropped[2 * j + 1] = dropped[2 * j] + (silent ? 0.0 : costs.past_the_end);
    }
    const std::vector<double>& added_there = text.added_there;
    // A slip that starts at the first letter of either.
    auto placed = [&](std::size_t from_i, std::size_t from_j) {
        return from_i == 0 || from_j == 0 ? costs.at_first_letter : 0.0;
    };
    note_rule_uses(text, meant, uses);
    cells.resize((n + 1) * (m + 1));
    row_least.resize(n + 1);
    auto cell = [&](std::size_t i, std::size_t j) -> double& { return cells[i * (m + 1) + j]; };
    // The rest of the two that differ in length by d are at least d edits
    // apart, and cost at least d times the cheapest edit (which counts only
    // when no cost is below 0).
    auto still_to_come = [&](std::size_t i, std::size_t j) {
        std::size_t rest_written = n - i, rest_meant = m - j;
        std::size_t apart = rest_written > rest_meant ? rest_written - rest_meant : rest_meant - rest_written;
        return text.per_edit * static_cast<double>(apart);
    };
    std::size_t next_use = 0;
    for (std::size_t i = 0; i <= n; ++i) {
        double least = std::numeric_limits<double>::infinity();
        for (std::size_t j = 0; j <= m; ++j) {
            if (i == 0 && j == 0) {
                cell(0, 0) = 0;
                least = still_to_come(0, 0);
                continue;
            }
            double best = 1e9;
            if (i > 0 && j > 0) {
                double step = written[i - 1] == meant[j - 1]
                                  ? 0
                                  : typed_for(text, i - 1, meant[j - 1], slips) + placed(i - 1, j - 1);
                best = std::min(best, cell(i - 1, j - 1) + step);
            }
            if (j > 0) best = std::min(best, cell(i, j - 1) + dropped[2 * (j - 1) + (i == n)] + placed(i, j - 1));
            if (i > 0) best = std::min(best, cell(i - 1, j) + added_there[2 * (i - 1) + (j == m)] + placed(i - 1, j));
            // Fingers swap the first two letters as often as any two (`hte`).
            if (i > 1 && j > 1 && written[i - 2] == meant[j - 1] && written[i - 1] == meant[j - 2] &&
                written[i - 1] != written[i - 2])
                best = std::min(best, cell(i - 2, j - 2) + costs.swap);
            for (; next_use < uses.size() && uses[next_use].i == i && uses[next_use].j == j; ++next_use)
                best = std::min(best, cell(uses[next_use].from_i, uses[next_use].from_j) + uses[next_use].cost);
            cell(i, j) = best;
            least = std::min(least, best + still_to_come(i, j));
        }
        row_least[i] = least;
        if (text.per_edit > 0 && i < n && limit < std::numeric_limits<double>::infinity())
            if (double ahead = least_ahead(row_least, i); ahead > limit) return ahead;
    }
    return cell(n, m);
}

namespace {} // namespace

// Every step of typing_cost's alignment is one slip over letters that no
// other step touches, and the edits of the whole are at most the sum of the
// steps' own: so the least cost per edit of any step bounds the whole. What
// the place of a slip adds (at_first_letter, past_the_end) only adds.
double cheapest_edit(const TypingCosts& costs) {
    if (costs.at_first_letter < 0 || costs.past_the_end < 0) return 0;
    double least = std::min({costs.other_letter, costs.neighbour_key, costs.vowel_for_vowel, costs.sound_alike,
                             costs.left_out, costs.vowel_left_out, costs.double_written_once, costs.silent_left_out,
                             costs.apostrophe_left_out, costs.added, costs.vowel_added, costs.single_written_twice,
                             costs.neighbour_added, costs.silent_added, costs.swap});
    static const std::vector<std::size_t> rule_edits = [] {
        std::vector<std::size_t> edits;
        for (const Rule& rule : spelling_rules()) edits.push_back(edit_distance(rule.meant, rule.written));
        return edits;
    }();
    for (std::size_t k = 0; k < rule_edits.size(); ++k)
        least = std::min(least, (spelling_rules()[k].ending ? costs.ending : costs.spelling) /
                                    static_cast<double>(rule_edits[k]));
    return std::max(least, 0.0);
}
