#include "dict/checking_pass.hpp"

#include "base/arena.hpp"

#include <algorithm>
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
    std::vector<MergeCursor> personal;
    for (const PersonalWords& p : dictionaries.personal) personal.push_back({&p.words});
    for (const char* word : ascending) {
        std::string_view key(word);
        if (word_count(master_words) > 0 && key < word_at(master_words, 0)) continue;
        bool known = master.holds_next(key);
        for (MergeCursor& cursor : personal)
            if (!known) known = cursor.holds_next(key);
        if (!known) found(word);
    }
}

UnrecList check_words(std::span<const char* const> ascending, const Dictionaries& dictionaries) {
    UnrecList list;
    check_each_word(ascending, dictionaries, [&](const char* word) { append_unrecognized(list, word); });
    return list;
}
