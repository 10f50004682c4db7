// Makes the file of the suggester's index of master.dic's words, which the
// program maps instead of building the index at each start
// (src/suggest/suggest_index_file.hpp). The build runs it into the build
// tree's data/, and the install puts the file beside master.dic. With
// --list it makes the index of a bundled word list (data/words) instead,
// which the build puts in the build tree's data/words and the install
// beside the list: the list's words but those that every MASTER_DIC given
// holds (each variant's), which are its candidates already, so that the
// list's index is small where a search walks it.
//
// Usage: make_suggest_index MASTER_DIC WORD_FREQUENCIES OUTPUT
//        make_suggest_index --list WORD_LIST WORD_FREQUENCIES OUTPUT [MASTER_DIC]...
//
// The same files give the same bytes on the same kind of machine. The file
// is written under a temporary name and renamed, so that a run never maps
// a file half written.

#include "base/fingerprint.hpp"
#include "dict/bundled_word_lists.hpp"
#include "dict/master_words.hpp"
#include "suggest/suggest_index_file.hpp"
#include "tool_files.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

int main(int argc, char** argv) try {
    bool list = argc >= 5 && std::strcmp(argv[1], "--list") == 0;
    if (argc != 4 && !list)
        throw std::runtime_error("usage: make_suggest_index MASTER_DIC WORD_FREQUENCIES OUTPUT, or --list WORD_LIST "
                                 "WORD_FREQUENCIES OUTPUT [MASTER_DIC]...");
    char** files = argv + (list ? 2 : 1);
    std::string source = bytes_of_file(files[0]);
    std::string table = bytes_of_file(files[1]);
    std::size_t bad = 0;
    std::optional<WordFrequencies> frequencies =
        decode_word_frequencies({reinterpret_cast<const unsigned char*>(table.data()), table.size()}, &bad);
    if (!frequencies)
        throw std::runtime_error(std::string(files[1]) + " does not decode at byte " + std::to_string(bad));
    WordSet words;
    if (list) {
        BundledListReading reading = decode_bundled_list(source);
        if (!reading.words) throw std::runtime_error(std::string(files[0]) + " " + reading.problem);
        words = std::move(*reading.words);
    } else {
        words = strictly_decoded_master(files[0], source);
    }
    std::vector<std::string_view> keys = words_of(words);
    std::vector<WordSet> masters;
    for (int m = 5; list && m < argc; ++m) masters.push_back(strictly_decoded_master(argv[m], bytes_of_file(argv[m])));
    if (!masters.empty())
        std::erase_if(keys, [&](std::string_view key) {
            return std::all_of(masters.begin(), masters.end(),
                               [&](const WordSet& master) { return holds(master, key); });
        });
    SuggestIndex index = list ? make_list_index(keys, *frequencies) : make_suggest_index(keys, *frequencies);
    write_file(files[2], encode_suggest_index(index, {fingerprint_of(source), fingerprint_of(table)}));
    return 0;
} catch (const std::exception& e) {
    std::fprintf(stderr, "make_suggest_index: %s\n", e.what());
    return 1;
}
