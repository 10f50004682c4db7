// What the maintenance tests start from: the unrecognized words as the
// correction pass leaves them, and personal dictionaries read back as the
// checking pass reads them.
#pragma once

#include "base/arena.hpp"
#include "dict/personal_words.hpp"
#include "dict/unrec_list.hpp"
#include "maint/accepted_review.hpp"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

// Appends a word (they must come in ascending order), accepted for the
// entire file or not.
inline void add_unrecognized(UnrecList& list, const std::string& word, bool accepted = true) {
    UnrecEntry* entry = arena_new<UnrecEntry>();
    entry->word = dup_string(word);
    entry->accept_all = accepted;
    (list.tail ? list.tail->next : list.head) = entry;
    list.tail = entry;
    ++list.count;
}

// n words in ascending order, of letters only as dictionary words are:
// "waaaa", "waaab", ... (the number in base 26).
inline std::vector<std::string> numbered_words(int n) {
    std::vector<std::string> words;
    for (int i = 0; i < n; ++i) {
        std::string word = "waaaa";
        for (int at = 4, rest = i; at > 0; --at, rest /= 26) word[at] = static_cast<char>('a' + rest % 26);
        words.push_back(word);
    }
    return words;
}

// Accepted words over texts that outlive them, all marked.
inline AcceptedWords accepted_from(const std::vector<std::string>& texts) {
    AcceptedWords words;
    for (const std::string& text : texts) words.push_back({text.c_str(), true});
    return words;
}

// The words of the pair that path names, or what is wrong with it.
inline std::vector<std::string> dic_words(const std::string& path) {
    PersonalReading reading = read_personal_pair(path);
    if (reading.state == PairState::absent) return {"(cannot open " + path + ")"};
    if (reading.state != PairState::lextron) return {"(refused: " + reading.problem + ")"};
    std::vector<std::string> words;
    for (std::string_view w : words_of(reading.words)) words.emplace_back(w);
    return words;
}

// While it lives, LEXTRON is unset (or set to the value); then it is as before.
struct LextronVariable {
    std::optional<std::string> saved;
    explicit LextronVariable(const char* value = nullptr) {
        if (const char* old = std::getenv("LEXTRON")) saved = old;
        set(value);
    }
    ~LextronVariable() { set(saved ? saved->c_str() : nullptr); }
    LextronVariable(const LextronVariable&) = delete;
    LextronVariable& operator=(const LextronVariable&) = delete;
    static void set(const char* value) {
        if (value)
            ::setenv("LEXTRON", value, 1);
        else
            ::unsetenv("LEXTRON");
    }
};
