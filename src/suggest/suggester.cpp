#include "suggest/suggester.hpp"

#include "base/latin_letters.hpp"
#include "suggest/phonetic_key.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

std::string_view word_at(const SuggestIndex& index, std::uint32_t k) {
    return std::string_view(index.letters).substr(index.starts[k], index.starts[k + 1] - index.starts[k]);
}

bool is_key(std::string_view word) {
    return !word.empty() &&
           std::all_of(word.begin(), word.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '\''; });
}

// The two sorted lists as one, each word once; anything that is no key, which
// no document word can be, is left out.
std::vector<std::string_view> merged_words(std::span<const std::string_view> master,
                                           std::span<const std::string_view> personal) {
    std::vector<std::string_view> all;
    all.reserve(master.size() + personal.size());
    std::set_union(master.begin(), master.end(), personal.begin(), personal.end(), std::back_inserter(all));
    all.erase(std::remove_if(all.begin(), all.end(), [](std::string_view w) { return !is_key(w); }), all.end());
    return all;
}

std::uint8_t median_cost(const WordFrequencies& frequencies) {
    if (frequencies.costs.empty()) return 0;
    std::vector<std::uint8_t> sorted = frequencies.costs;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    return sorted[sorted.size() / 2];
}

// Each word's cost from the table, walking the two sorted lists side by side.
void give_costs(SuggestIndex& index, const std::vector<std::string_view>& words, const WordFrequencies& frequencies) {
    index.costs.assign(words.size(), index.personal_word_cost);
    std::size_t t = 0;
    for (std::size_t k = 0; k < words.size(); ++k) {
        while (t < frequencies.words.size() && frequencies.words[t] < words[k]) ++t;
        if (t < frequencies.words.size() && frequencies.words[t] == words[k]) index.costs[k] = frequencies.costs[t];
    }
}

void index_backwards(SuggestIndex& index, const std::vector<std::string_view>& words) {
    std::vector<std::pair<std::string, std::uint32_t>> reversed;
    reversed.reserve(words.size());
    for (std::uint32_t k = 0; k < words.size(); ++k)
        reversed.emplace_back(std::string(words[k].rbegin(), words[k].rend()), k);
    std::sort(reversed.begin(), reversed.end());
    std::vector<std::string_view> texts;
    std::vector<std::uint32_t> numbers;
    texts.reserve(reversed.size());
    numbers.reserve(reversed.size());
    for (const auto& [text, number] : reversed) {
        texts.push_back(text);
        numbers.push_back(number);
    }
    index.backwards = make_word_trie(texts, numbers);
}

void index_sounds(SuggestIndex& index, std::size_t word_count) {
    std::vector<std::pair<std::string, std::uint32_t>> keyed;
    keyed.reserve(word_count);
    for (std::uint32_t k = 0; k < word_count; ++k) keyed.emplace_back(phonetic_key(word_at(index, k)), k);
    std::sort(keyed.begin(), keyed.end());
    std::vector<std::string_view> keys;
    for (std::size_t k = 0; k < keyed.size(); ++k) {
        if (keys.empty() || keys.back() != keyed[k].first) {
            keys.push_back(keyed[k].first);
            index.sound_starts.push_back(static_cast<std::uint32_t>(k));
        }
        index.sound_words.push_back(keyed[k].second);
    }
    index.sound_starts.push_back(static_cast<std::uint32_t>(keyed.size()));
    index.sound_starts.shrink_to_fit();
    index.sounds = make_word_trie(keys);
}

std::string_view without_quotes(std::string_view key) {
    while (!key.empty() && key.front() == '\'') key.remove_prefix(1);
    while (!key.empty() && key.back() == '\'') key.remove_suffix(1);
    return key;
}

struct Candidate {
    double score; // bits: the lower, the likelier
    std::string text;
};

struct Ranking {
    const SuggestIndex& index;
    std::string_view written;
    const SuggestModel& model;
    std::vector<Candidate> candidates;

    double frequency_bits(std::uint32_t k) const { return model.frequency_weight * index.costs[k] / 4.0; }

    void add_word(std::uint32_t k) {
        std::string_view word = word_at(index, k);
        double score = typing_cost(written, word, model.typing) + frequency_bits(k);
        candidates.push_back({score, std::string(word)});
    }

    // Both halves must be words, and a half of one letter only a or i: the
    // dictionary holds every letter, but no one writes them run together.
    void add_splits() {
        for (std::size_t cut = 1; cut < written.size(); ++cut) {
            std::string_view first = written.substr(0, cut), second = written.substr(cut);
            if ((first.size() == 1 && first != "a" && first != "i") || (second.size() == 1 && second != "a")) continue;
            std::uint32_t a = find_trie_word(index.words, first), b = find_trie_word(index.words, second);
            if (a == no_trie_word || b == no_trie_word) continue;
            double score = model.run_together + frequency_bits(a) + frequency_bits(b);
            candidates.push_back({score, std::string(first) + " " + std::string(second)});
        }
    }
};

} // namespace

SuggestIndex make_suggest_index(std::span<const std::string_view> master_words,
                                std::span<const std::string_view> personal_words, const WordFrequencies& frequencies) {
    SuggestIndex index;
    std::vector<std::string_view> words = merged_words(master_words, personal_words);
    index.personal_word_cost = median_cost(frequencies);
    give_costs(index, words, frequencies);
    index.starts.reserve(words.size() + 1);
    std::size_t total = 0;
    for (std::string_view w : words) total += w.size();
    index.letters.reserve(total);
    for (std::string_view w : words) {
        index.starts.push_back(static_cast<std::uint32_t>(index.letters.size()));
        index.letters += w;
    }
    index.starts.push_back(static_cast<std::uint32_t>(index.letters.size()));
    std::vector<std::string_view> own;
    own.reserve(words.size());
    for (std::uint32_t k = 0; k < words.size(); ++k) own.push_back(word_at(index, k));
    index.words = make_word_trie(own);
    index_backwards(index, own);
    index_sounds(index, words.size());
    return index;
}

SuggestIndex make_suggest_index(std::span<const std::string_view> master_words, const WordFrequencies& frequencies) {
    return make_suggest_index(master_words, {}, frequencies);
}

SuggestIndex make_suggest_index(const Dictionaries& dictionaries, const WordFrequencies& frequencies) {
    std::vector<std::string_view> personal;
    for (const PersonalWords& p : dictionaries.personal) {
        std::vector<std::string_view> words = words_of(p.words);
        personal.insert(personal.end(), words.begin(), words.end());
    }
    std::sort(personal.begin(), personal.end());
    personal.erase(std::unique(personal.begin(), personal.end()), personal.end());
    std::vector<std::string_view> master = words_of(dictionaries.master.words);
    return make_suggest_index(master, personal, frequencies);
}

bool is_suggest_word(const SuggestIndex& index, std::string_view word) {
    return find_trie_word(index.words, word) != no_trie_word;
}

namespace {

// A phonetic key this long or longer also meets the keys one edit from it;
// a shorter one only its equals, as a short key one edit away is most keys.
constexpr std::size_t sound_key_with_neighbours = 4;

// The numbers of the words that may be meant: those within two edits, those
// that sound alike, and when these are fewer than a few, those some edits
// farther; each once, ascending.
std::vector<std::uint32_t> candidate_words(const SuggestIndex& index, std::string_view written,
                                           const SuggestModel& model) {
    std::vector<TrieHit> hits;
    find_within_edits_two_ways(index.words, index.backwards, written, 2, hits);
    if (model.sound_alike_words) {
        std::string sound = phonetic_key(written);
        std::vector<TrieHit> sounds;
        find_within_edits(index.sounds, sound, sound.size() >= sound_key_with_neighbours ? 1 : 0, sounds);
        for (const TrieHit& s : sounds)
            for (std::uint32_t at = index.sound_starts[s.word]; at < index.sound_starts[s.word + 1]; ++at)
                hits.push_back({index.sound_words[at], 0});
    }
    if (hits.size() < model.few_candidates)
        find_within_edits_two_ways(index.words, index.backwards, written, model.farther_edits, hits);
    std::vector<std::uint32_t> words;
    words.reserve(hits.size());
    for (const TrieHit& hit : hits) words.push_back(hit.word);
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    return words;
}

} // namespace

std::vector<std::string> suggest_words(const SuggestIndex& index, std::string_view key, std::size_t count,
                                       const SuggestModel& model) {
    std::string_view written = without_quotes(key);
    if (written.empty() || count == 0 || is_suggest_word(index, written)) return {};
    Ranking ranking{index, written, model, {}};
    for (std::uint32_t word : candidate_words(index, written, model)) ranking.add_word(word);
    if (model.split_words) ranking.add_splits();
    // Stable, so that equal scores keep the words' byte order.
    std::stable_sort(ranking.candidates.begin(), ranking.candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.score < b.score; });
    std::vector<std::string> best;
    for (Candidate& c : ranking.candidates) {
        if (best.size() == count) break;
        best.push_back(std::move(c.text));
    }
    return best;
}

namespace {

// Whether the word's letters are all capitals, and whether its first is.
struct WrittenCase {
    bool all_capitals = false;
    bool first_capital = false;
};

WrittenCase case_of(std::string_view written) {
    WrittenCase found;
    std::size_t letters = 0, capitals = 0;
    while (!written.empty()) {
        WordChar c = word_char_at(written);
        if (c.length == 0) {
            written.remove_prefix(1);
            continue;
        }
        if (is_letter_code(c.code_point)) {
            bool capital = is_capital(c.code_point);
            if (letters == 0) found.first_capital = capital;
            ++letters;
            capitals += capital ? 1 : 0;
        }
        written.remove_prefix(c.length);
    }
    found.all_capitals = letters >= 2 && capitals == letters;
    return found;
}

} // namespace

std::string cased_as_written(std::string_view suggestion, std::string_view written) {
    WrittenCase found = case_of(written);
    std::string out(suggestion);
    if (found.all_capitals) {
        for (char& c : out)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    } else if (found.first_capital && !out.empty() && out[0] >= 'a' && out[0] <= 'z') {
        out[0] = static_cast<char>(out[0] - 'a' + 'A');
    }
    return out;
}

std::vector<std::string> suggest_as_written(const SuggestIndex& index, std::string_view key, std::string_view written,
                                            std::size_t count, const SuggestModel& model) {
    std::vector<std::string> out = suggest_words(index, key, count, model);
    for (std::string& s : out) s = cased_as_written(s, written);
    return out;
}

std::size_t suggest_index_bytes(const SuggestIndex& index) {
    return index.letters.capacity() + index.starts.capacity() * sizeof(std::uint32_t) + index.costs.capacity() +
           trie_bytes(index.words) + trie_bytes(index.backwards) + trie_bytes(index.sounds) +
           (index.sound_starts.capacity() + index.sound_words.capacity()) * sizeof(std::uint32_t);
}
