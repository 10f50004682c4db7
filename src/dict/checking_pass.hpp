// The checking pass: the distinct words of the document, in ascending order,
// asked of master.dic, the personal dictionaries and the word lists, giving the
// unrecognized-word list.
#pragma once

#include "dict/dictionaries.hpp"
#include "dict/unrec_list.hpp"
#include "scan/skip_rules.hpp"

#include <functional>
#include <span>

// The unrecognized words among the distinct words, which are given in
// ascending order, ascending; each entry shares its word's text.
UnrecList check_words(std::span<const char* const> ascending, const Dictionaries& dictionaries);

// The same check, each unrecognized word given to found as it is met, in
// ascending order, and nothing kept: what a list written as it is found
// needs, where millions of distinct words would cost an entry each.
void check_each_word(std::span<const char* const> ascending, const Dictionaries& dictionaries,
                     const std::function<void(const char*)>& found);

// The same check shared out among up to threads threads: the words are cut
// into parts of consecutive words, which the threads take in order, one at
// a time. found(slot, word) is called on a thread for each unrecognized word
// of its part, in ascending order, slot being the thread's number; once the
// parts before it have been handed on, part_done(slot) is called for the
// part, on that thread, one call at a time. So what each slot keeps of its
// part may be written out in ascending order, and a long list is never held
// whole. The first failure of a call ends the check and is raised here.
void check_in_parts(std::span<const char* const> ascending, const Dictionaries& dictionaries, unsigned threads,
                    const std::function<void(std::size_t, const char*)>& found,
                    const std::function<void(std::size_t)>& part_done);

// Whether the check counts the key as known: held by a dictionary, or one
// that sorts before master.dic's first word (a key that keeps a leading
// apostrophe, as ''tis leaves 'tis), which the check has always let pass.
bool passes_check(const Dictionaries& dictionaries, std::string_view key);

// Whether the key is a word of the dictionaries or one edit from one: a
// letter dropped, added or changed, or two side by side swapped. It tells a
// slip of the keyboard from a name in mixed case (scan/skip_rules.hpp).
bool is_word_or_slip_of_one(const Dictionaries& dictionaries, std::string_view key);

// The scanner's check of slips by the dictionaries (is_word_or_slip_of_one),
// for the rules of the readings that know them (SkipRules::slips): made once
// the dictionaries are read, and again after anything is added to them, so
// that its answers are never those of other words. The dictionaries must
// live as long as the check is used.
SlipCheck slip_check_of(const Dictionaries& dictionaries);
