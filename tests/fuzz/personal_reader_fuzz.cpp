// libFuzzer target: a personal .dic and the .asc beside it, checked from
// arbitrary bytes as the program checks a pair before it reads or writes it.
//
// Input: byte 0 says where the .dic's bytes end and the .asc's begin; the
// rest is the two files. Each is also judged alone, as a .dic without an
// .asc and an .asc without a .dic.
//
// Whatever the bytes, the check ends; a .dic or an .asc it takes gives
// strictly ascending words of 1 to 79 letters, apostrophes and hyphens; the
// .dic and the .asc that the writer makes of those words are taken again with
// the same words; and the pair is LEXTRON's exactly when both files are taken
// and one holds all the other's words, with the larger set, settled only when
// they hold the same. A lone .asc is a pair cut short when it is taken, and
// no pair otherwise.
#include "dict/personal_words.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

void check_words(const WordSet& words) {
    std::string_view before;
    for (std::size_t i = 0; i < word_count(words); ++i) {
        std::string_view word = word_at(words, i);
        if (word.empty() || word.size() > 79) std::abort();
        if (word.find_first_not_of("abcdefghijklmnopqrstuvwxyz'-") != std::string_view::npos) std::abort();
        if (i > 0 && !(before < word)) std::abort();
        before = word;
    }
}

// The two files as the writer makes them of the words.
void write_pair(const WordSet& words, std::string& dic, std::string& asc) {
    std::string_view before;
    for (std::size_t i = 0; i < word_count(words); ++i) {
        std::string_view word = word_at(words, i);
        std::size_t shared = 0;
        while (shared < before.size() && shared < word.size() && shared < 48 && before[shared] == word[shared])
            ++shared;
        dic += static_cast<char>('0' + shared);
        dic += word.substr(shared);
        asc += std::string(word) + "\n";
        before = word;
    }
}

bool same_words(const WordSet& a, const WordSet& b) { return words_of(a) == words_of(b); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::size_t split = rest.empty() ? 0 : data[0] % (rest.size() + 1);
    std::string_view dic = rest.substr(0, split), asc = rest.substr(split);
    WordSet dic_words, asc_words;
    bool dic_taken = personal_problem(dic, &dic_words).empty();
    bool asc_taken = asc_list_problem(asc, &asc_words).empty();
    for (const WordSet* words : {&dic_words, &asc_words}) {
        check_words(*words);
        std::string rewritten, listed;
        write_pair(*words, rewritten, listed);
        WordSet again, listed_again;
        if (!personal_problem(rewritten, &again).empty() || !same_words(again, *words)) std::abort();
        if (!asc_list_problem(listed, &listed_again).empty() || !same_words(listed_again, *words)) std::abort();
        PersonalReading written = judge_pair(rewritten, listed, "w.dic");
        if (written.state != PairState::lextron || !written.settled || !same_words(written.words, *words)) std::abort();
    }
    if (asc_taken) {
        // An .asc taken lists the words in order, each on a line of its own.
        std::size_t lines = 0;
        for (char c : asc) lines += c == '\n';
        if (lines + 1 < word_count(asc_words)) std::abort();
    }

    std::vector<std::string_view> d = words_of(dic_words), a = words_of(asc_words);
    bool asc_within = std::includes(d.begin(), d.end(), a.begin(), a.end());
    bool dic_within = std::includes(a.begin(), a.end(), d.begin(), d.end());
    PersonalReading pair = judge_pair(dic, asc, "w.dic");
    if (dic_taken && asc_taken && (asc_within || dic_within)) {
        if (pair.state != PairState::lextron) std::abort();
        if (!same_words(pair.words, asc_within ? dic_words : asc_words)) std::abort();
        if (pair.settled != (asc_within && dic_within)) std::abort();
    } else if (pair.state != PairState::foreign || word_count(pair.words) != 0 || pair.problem.empty()) {
        std::abort();
    }

    PersonalReading lone_dic = judge_pair(dic, std::nullopt, "w.dic");
    if ((lone_dic.state == PairState::lextron) != dic_taken) std::abort();
    if (dic_taken && (!lone_dic.settled || !same_words(lone_dic.words, dic_words))) std::abort();
    PersonalReading lone_asc = judge_pair(std::nullopt, asc, "w.dic");
    if (lone_asc.state != (asc_taken ? PairState::lextron : PairState::absent)) std::abort();
    if (asc_taken && (lone_asc.settled || !same_words(lone_asc.words, asc_words))) std::abort();
    return 0;
}
