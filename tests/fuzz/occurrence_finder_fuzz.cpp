// libFuzzer target: the report's second reading shared out in stretches
// among several readers, over arbitrary bytes.
//
// Input: byte 0 chooses the stretch size (1 to 64 bytes, at most a third of
// the file), byte 1 the number of readers (2 to 5) and which of the
// document's words are sought; the rest is the file.
//
// Whatever the bytes, the stretches give exactly the occurrences one reading
// from the start gives: the same words, keys, lines and columns, in the same
// order.
#include "document_keys.hpp"
#include "files/byte_file.hpp"
#include "fuzz_file.hpp"
#include "run/occurrence_finder.hpp"
#include "scan/word_scanner.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Found = std::tuple<std::uint64_t, std::uint64_t, std::string, std::string>;

std::vector<Found> find(InFile& doc, const SoughtWords& sought, ReadingShare share) {
    std::vector<Found> found;
    find_occurrences(
        doc, sought, [&](const Occurrence& o) { found.emplace_back(o.line, o.column, o.word, o.key); }, share);
    return found;
}

// The document's keys as the scanner reads them, each taken or not as the
// choice's bits say in turn.
SoughtWords chosen_keys(InFile& doc, std::uint8_t choice) {
    std::vector<std::string> sought;
    int bit = 0;
    for (const std::string& key : document_keys(doc))
        if (choice >> (bit++ % 6) & 1) sought.push_back(key);
    return sought_words(sought);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // At least three stretches whenever the document has three bytes, so that
    // the stretches, not one reading, are what is tried.
    std::uint64_t stretch_bytes = 1 + data[0] % std::max<std::size_t>(1, std::min<std::size_t>(64, (size - 2) / 3));
    unsigned readers = 2 + data[1] % 4;
    std::string path = fuzz_file("document.txt", data + 2, size - 2);
    if (path.empty()) return 0;

    InFile doc;
    if (!in_open(doc, path, 65536, ctrl_z)) return 0;
    SoughtWords sought = chosen_keys(doc, static_cast<std::uint8_t>(data[1] >> 2 | 1));
    std::vector<Found> one_reading = find(doc, sought, {std::uint64_t{1} << 40, 1});
    if (find(doc, sought, {stretch_bytes, readers}) != one_reading) std::abort();
    in_close(doc);
    return 0;
}
