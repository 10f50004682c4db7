#include "dict/checking_pass.hpp"

#include "base/arena.hpp"
#include "base/side_by_side.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

bool passes_check(const Dictionaries& dictionaries, std::string_view key) {
    const WordSet& master = dictionaries.master.words;
    if (word_count(master) > 0 && key < word_at(master, 0)) return true;
    return is_known(dictionaries, key);
}

namespace {

void append_unrecognized(UnrecList& list, const char* word) {
    UnrecEntry* entry = arena_new<UnrecEntry>();
    entry->word = word;
    if (list.tail)
        list.tail->next = entry;
    else
        list.head = entry;
    list.tail = entry;
    ++list.count;
}

// A place in a dictionary's words that only moves forwards, as the document's
// words ascend: the two lists are merged, and each dictionary word is passed
// over once. The steps grow while the words passed over are below the word,
// so a few document words among many dictionary words cost a few looks each.
struct MergeCursor {
    const WordSet* words;
    std::size_t at = 0; // no word before it is at or above the words still to come

    bool holds_next(std::string_view word) {
        std::size_t count = word_count(*words), step = 1, low = at;
        while (low + step < count && word_at(*words, low + step) < word) {
            low += step;
            step *= 2;
        }
        std::size_t high = std::min(low + step, count);
        if (low < count && word_at(*words, low) < word) ++low;
        while (low < high) {
            std::size_t middle = low + (high - low) / 2;
            if (word_at(*words, middle) < word)
                low = middle + 1;
            else
                high = middle;
        }
        at = low;
        return at < count && word_at(*words, at) == word;
    }
};

} // namespace

void check_each_word(std::span<const char* const> ascending, const Dictionaries& dictionaries,
                     const std::function<void(const char*)>& found) {
    const WordSet& master_words = dictionaries.master.words;
    MergeCursor master{&master_words};
    // The personal dictionaries and the word lists alike: any of them knows a word.
    std::vector<MergeCursor> personal;
    for (const PersonalWords& p : dictionaries.personal) personal.push_back({&p.words});
    for (const ListWords& list : dictionaries.lists) personal.push_back({&list.words});
    for (const PersonalWords& p : dictionaries.plain_lists) personal.push_back({&p.words});
    for (const char* word : ascending) {
        std::string_view key(word);
        if (word_count(master_words) > 0 && key < word_at(master_words, 0)) continue;
        bool known = master.holds_next(key);
        for (MergeCursor& cursor : personal)
            if (!known) known = cursor.holds_next(key);
        if (!known) found(word);
    }
}

namespace {

// Words checked by one thread at a time: enough that handing a part on
// pays, few enough that what the parts in hand find is a small part of a
// long list.
constexpr std::size_t words_a_part = std::size_t{1} << 14;

} // namespace

void check_in_parts(std::span<const char* const> ascending, const Dictionaries& dictionaries, unsigned threads,
                    const std::function<void(std::size_t, const char*)>& found,
                    const std::function<void(std::size_t)>& part_done) {
    const std::size_t parts = (ascending.size() + words_a_part - 1) / words_a_part;
    // The threads take the parts in order, one at a time; a part is handed
    // on once those before it are, so each thread holds what one part found.
    std::atomic<std::size_t> next{0};
    std::mutex handing;
    std::condition_variable handed;
    std::size_t parts_handed = 0;
    std::exception_ptr failure;
    std::atomic<bool> failed{false};
    side_by_side(std::min<std::size_t>(std::max(threads, 1u), parts), [&](std::size_t slot) {
        for (std::size_t part; (part = next.fetch_add(1)) < parts;) {
            std::exception_ptr failed_here;
            if (!failed) {
                std::size_t begin = part * words_a_part, end = std::min(begin + words_a_part, ascending.size());
                try {
                    // A part's places in the dictionaries are found afresh: a
                    // cursor's first steps double until they pass its first word.
                    check_each_word(ascending.subspan(begin, end - begin), dictionaries,
                                    [&](const char* word) { found(slot, word); });
                } catch (...) {
                    failed_here = std::current_exception();
                }
            }
            std::unique_lock<std::mutex> lock(handing);
            handed.wait(lock, [&] { return parts_handed == part; });
            if (failed_here && !failure) failure = failed_here;
            if (!failure) {
                try {
                    part_done(slot);
                } catch (...) {
                    failure = std::current_exception();
                }
            }
            if (failure) failed = true;
            ++parts_handed;
            handed.notify_all();
        }
    });
    if (failure) std::rethrow_exception(failure);
}

UnrecList check_words(std::span<const char* const> ascending, const Dictionaries& dictionaries) {
    UnrecList list;
    check_each_word(ascending, dictionaries, [&](const char* word) { append_unrecognized(list, word); });
    return list;
}

bool is_word_or_slip_of_one(const Dictionaries& dictionaries, std::string_view key) {
    if (key.empty()) return false;
    if (is_known(dictionaries, key)) return true;
    // The slips are made in place, none of them allocated.
    constexpr std::size_t longest = 64;
    if (key.size() >= longest) return false;
    static constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyz'";
    char edit[longest + 1];
    const std::size_t n = key.size();
    auto known = [&](std::size_t length) {
        return length > 0 && is_known(dictionaries, std::string_view(edit, length));
    };
    for (std::size_t i = 0; i < n; ++i) {
        // A letter dropped.
        key.copy(edit, i);
        key.substr(i + 1).copy(edit + i, n - i - 1);
        if (known(n - 1)) return true;
        // Two side by side swapped.
        key.copy(edit, n);
        if (i + 1 < n) {
            std::swap(edit[i], edit[i + 1]);
            if (known(n)) return true;
            std::swap(edit[i], edit[i + 1]);
        }
        // A letter changed.
        for (char c : letters) {
            if (c == key[i]) continue;
            edit[i] = c;
            if (known(n)) return true;
        }
    }
    // A letter added.
    for (std::size_t i = 0; i <= n; ++i) {
        key.copy(edit, i);
        key.substr(i).copy(edit + i + 1, n - i);
        for (char c : letters) {
            edit[i] = c;
            if (known(n + 1)) return true;
        }
    }
    return false;
}

namespace {

// Each check's answers are its own: a later one may ask other dictionaries.
std::atomic<std::uint64_t> slip_checks_made{0};

// A word's answer costs some hundreds of looks into the dictionaries, and a
// program read as prose holds the same names in mixed case again and again:
// each thread keeps the answers it has found for the check it was last
// asked by, a bounded number.
bool dictionaries_know_word_or_slip(const SlipCheck& check, std::string_view key) {
    struct Answers {
        std::uint64_t of_check = 0;
        std::unordered_map<std::string, bool> of;
    };
    thread_local Answers answers;
    constexpr std::size_t most_answers = std::size_t{1} << 16;
    if (answers.of_check != check.answers || answers.of.size() >= most_answers) {
        answers.of.clear();
        answers.of_check = check.answers;
    }
    std::string word(key);
    if (auto found = answers.of.find(word); found != answers.of.end()) return found->second;
    bool answer = is_word_or_slip_of_one(*static_cast<const Dictionaries*>(check.dictionaries), key);
    answers.of.emplace(std::move(word), answer);
    return answer;
}

} // namespace

SlipCheck slip_check_of(const Dictionaries& dictionaries) {
    return SlipCheck{dictionaries_know_word_or_slip, &dictionaries,
                     slip_checks_made.fetch_add(1, std::memory_order_relaxed) + 1};
}
