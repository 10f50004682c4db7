// Makes the file of the suggester's index of master.dic's words, which the
// program maps instead of building the index at each start
// (src/suggest/suggest_index_file.hpp). The build runs it into the build
// tree's data/, and the install puts the file beside master.dic.
//
// Usage: make_suggest_index MASTER_DIC WORD_FREQUENCIES OUTPUT
//
// The same files give the same bytes on the same kind of machine. The file
// is written under a temporary name and renamed, so that a run never maps
// a file half written.

#include "base/fingerprint.hpp"
#include "dict/master_words.hpp"
#include "suggest/suggest_index_file.hpp"
#include "tool_files.hpp"

#include <cstdio>
#include <stdexcept>
#include <string>

int main(int argc, char** argv) try {
    if (argc != 4) throw std::runtime_error("usage: make_suggest_index MASTER_DIC WORD_FREQUENCIES OUTPUT");
    std::string master = bytes_of_file(argv[1]);
    WordSet master_words = strictly_decoded_master(argv[1], master);
    std::string table = bytes_of_file(argv[2]);
    std::size_t bad = 0;
    std::optional<WordFrequencies> frequencies =
        decode_word_frequencies({reinterpret_cast<const unsigned char*>(table.data()), table.size()}, &bad);
    if (!frequencies)
        throw std::runtime_error(std::string(argv[2]) + " does not decode at byte " + std::to_string(bad));
    std::vector<std::string_view> words = words_of(master_words);
    SuggestIndex index = make_suggest_index(words, *frequencies);
    write_file(argv[3], encode_suggest_index(index, {fingerprint_of(master), fingerprint_of(table)}));
    return 0;
} catch (const std::exception& e) {
    std::fprintf(stderr, "make_suggest_index: %s\n", e.what());
    return 1;
}
