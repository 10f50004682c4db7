// libFuzzer target: the reading pass over arbitrary bytes against a reading
// of one word after another through read_word. The pass takes most words
// many at a time straight from the stream's buffer; whatever the bytes, it
// must count the same words, find the same distinct words in the same order
// and the same double words in the same slots, through a buffer of any size,
// by one reader and by several, from a stream whose text ends at the first
// Ctrl-Z, as the program opens a document.
//
// Input: byte 0 chooses the buffer size, byte 1 the rules (every word, the
// plain skip rules, Markdown's), byte 2 the readers; the rest is the file.
#include "../support/plain_reading.hpp"
#include "files/byte_file.hpp"
#include "fuzz_file.hpp"
#include "fuzz_rules.hpp"
#include "scan/document_pass.hpp"
#include "scan/word_scanner.hpp"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

PlainReading word_by_word(const std::string& path, SkipRules rules, std::size_t buffer) {
    InFile in;
    if (!in_open(in, path, buffer, ctrl_z)) std::abort();
    PlainReading reading = read_word_by_word(in, rules);
    in_close(in);
    return reading;
}

PlainReading by_the_pass(const std::string& path, SkipRules rules, std::size_t buffer, PassShare share) {
    InFile in;
    if (!in_open(in, path, buffer, ctrl_z)) std::abort();
    DocumentWords words;
    read_document(in, words, rules, share);
    in_close(in);
    if (words.unique_words != words.ascending.size()) std::abort();
    return reading_of(words);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    // Small buffers refill inside nearly every block; the large one is the
    // program's own.
    std::size_t buffer = data[0] % 4 == 0 ? 65536 : 1 + data[0] % 200;
    SkipRules rules = rules_of_byte(data[1]);
    PassShare share{1u + data[2] % 4, 1u + data[2] / 4 % 64};
    std::string path = fuzz_file("document.txt", data + 3, size - 3);
    if (path.empty()) return 0;
    PlainReading expected = word_by_word(path, rules, buffer);
    if (!(by_the_pass(path, rules, buffer, {1, 1}) == expected)) std::abort();
    if (!(by_the_pass(path, rules, buffer, share) == expected)) std::abort();
    return 0;
}
