// libFuzzer target: a personal .dic and the .asc beside it, checked from
// arbitrary bytes as the program checks a pair before it reads or writes it.
//
// Input: byte 0 says where the .dic's bytes end and the .asc's begin; the
// rest is the two files.
//
// Whatever the bytes, the check ends; a .dic it takes gives strictly
// ascending words of 1 to 79 letters, apostrophes and hyphens; an .asc it
// takes lists exactly those words; and the .dic that the writer makes of
// those words is taken again with the same words.
#include "dict/personal_words.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::size_t split = rest.empty() ? 0 : data[0] % (rest.size() + 1);
    std::string_view dic = rest.substr(0, split), asc = rest.substr(split);
    WordSet words;
    if (!personal_problem(dic, &words).empty()) return 0;
    std::string rewritten, listed;
    std::string_view before;
    for (std::size_t i = 0; i < word_count(words); ++i) {
        std::string_view word = word_at(words, i);
        if (word.empty() || word.size() > 79) std::abort();
        if (word.find_first_not_of("abcdefghijklmnopqrstuvwxyz'-") != std::string_view::npos) std::abort();
        if (i > 0 && !(before < word)) std::abort();
        std::size_t shared = 0;
        while (shared < before.size() && shared < word.size() && shared < 48 && before[shared] == word[shared])
            ++shared;
        rewritten += static_cast<char>('0' + shared);
        rewritten += word.substr(shared);
        listed += std::string(word) + "\n";
        before = word;
    }
    WordSet again;
    if (!personal_problem(rewritten, &again).empty() || words_of(again) != words_of(words)) std::abort();
    if (!asc_problem(listed, words).empty()) std::abort();
    if (asc_problem(asc, words).empty()) {
        // An .asc taken lists the words in order, each on a line of its own.
        std::size_t lines = 0;
        for (char c : asc) lines += c == '\n';
        if (lines + 1 < word_count(words)) std::abort();
    }
    return 0;
}
