// libFuzzer target: master.dic decoded strictly from arbitrary bytes.
//
// Whatever the bytes, the decoder ends; a file it refuses is refused at an
// offset within it and keeps no word; a file it takes gives strictly
// ascending words of 1 to 79 letters and apostrophes, each of which the set
// holds, with and without its hash index, and a word one letter longer only
// when the list has it.
#include "dict/master_words.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    MasterDecoding decoding = decode_master(bytes);
    if (decoding.problem) {
        if (decoding.problem->offset > size || word_count(decoding.words) != 0) std::abort();
        return 0;
    }
    WordSet indexed = decoding.words;
    index_words(indexed);
    std::vector<std::string_view> all = words_of(decoding.words);
    std::string_view before;
    for (std::size_t i = 0; i < word_count(decoding.words); ++i) {
        std::string_view word = word_at(decoding.words, i);
        if (word.empty() || word.size() > static_cast<std::size_t>(max_dict_word)) std::abort();
        if (word.find_first_not_of("abcdefghijklmnopqrstuvwxyz'") != std::string_view::npos) std::abort();
        if (i > 0 && !(before < word)) std::abort();
        if (!holds(decoding.words, word) || !holds(indexed, word)) std::abort();
        std::string longer(word);
        longer += 'q';
        bool there = std::binary_search(all.begin(), all.end(), std::string_view(longer));
        if (holds(decoding.words, longer) != there || holds(indexed, longer) != there) std::abort();
        before = word;
    }
    return 0;
}
