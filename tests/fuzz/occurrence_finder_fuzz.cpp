// libFuzzer target: the report's second reading shared out in stretches
// among several readers, over arbitrary bytes.
//
// Input: byte 0 chooses the stretch size (1 to 64 bytes, at most a third of
// the file), byte 1 the number of readers (2 to 5) and which of the
// document's words are sought, byte 2 the rules (every word, the plain skip
// rules, Markdown's); the rest is the file.
//
// Whatever the bytes, the stretches give exactly the occurrences one reading
// from the start gives: the same words, keys, lines and columns, and the
// same words around each, in the same order; and each occurrence is where
// the piece of the correction that holds the word stands.
#include "batch/occurrence_finder.hpp"
#include "correct/pieces.hpp"
#include "document_keys.hpp"
#include "files/byte_file.hpp"
#include "fuzz_file.hpp"
#include "fuzz_rules.hpp"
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

// The occurrences, and each one's words around.
std::vector<Found> find(InFile& doc, const SoughtWords& sought, SkipRules rules, ReadingShare share,
                        std::vector<std::pair<std::string, std::string>>* around = nullptr) {
    std::vector<Found> found;
    find_occurrences(
        doc, sought, rules,
        [&](const Occurrence& o) {
            found.emplace_back(o.line, o.column, o.word, o.key);
            if (around) around->emplace_back(o.before, o.after);
        },
        share);
    return found;
}

// The document's keys as the scanner reads them, each taken or not as the
// choice's bits say in turn.
SoughtWords chosen_keys(InFile& doc, SkipRules rules, std::uint8_t choice) {
    std::vector<std::string> sought;
    int bit = 0;
    for (const std::string& key : document_keys(doc, rules))
        if (choice >> (bit++ % 6) & 1) sought.push_back(key);
    return sought_words(sought);
}

// The occurrences as the correction's pieces meet them: for each piece whose
// key (without a possessive) is sought, the line and column of the word's
// first letter and the word as written.
std::vector<Found> pieces_found(InFile& doc, const SoughtWords& sought, SkipRules rules, std::string_view text) {
    std::vector<Found> found;
    in_seek(doc, 0);
    ScanState reading{rules};
    Piece piece;
    std::uint64_t offset = 0;
    while (next_piece(doc, reading, piece, max_word_length)) {
        std::string key = piece.key_word;
        if (key.size() >= 2 && key.compare(key.size() - 2, 2, "'s") == 0) key.resize(key.size() - 2);
        if (piece.has_word && !key.empty() && is_sought(sought, key)) {
            PieceParts parts = split_piece(piece.piece_text, key);
            std::uint64_t at = offset + parts.lead.size();
            std::string_view before = text.substr(0, at);
            std::size_t line_start = before.rfind('\n');
            std::uint64_t line = 1 + static_cast<std::uint64_t>(std::count(before.begin(), before.end(), '\n'));
            std::uint64_t column = at - (line_start == std::string_view::npos ? 0 : line_start + 1) + 1;
            std::string word;
            std::string_view written =
                std::string_view(piece.piece_text)
                    .substr(parts.lead.size(), piece.piece_text.size() - parts.lead.size() - parts.trail.size());
            for (std::size_t i = 0; i < written.size();) {
                if (std::size_t join = joining_hyphen_length(written.substr(i), true)) {
                    i += join;
                    continue;
                }
                word += written[i++];
            }
            found.emplace_back(line, column, word, key);
        }
        offset += piece.piece_text.size();
    }
    return found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    // At least three stretches whenever the document has three bytes, so that
    // the stretches, not one reading, are what is tried.
    std::uint64_t stretch_bytes = 1 + data[0] % std::max<std::size_t>(1, std::min<std::size_t>(64, (size - 3) / 3));
    unsigned readers = 2 + data[1] % 4;
    SkipRules rules = rules_of_byte(data[2]);
    std::string path = fuzz_file("document.txt", data + 3, size - 3);
    if (path.empty()) return 0;
    std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);
    text = text.substr(0, text.find(static_cast<char>(ctrl_z)));

    InFile doc;
    if (!in_open(doc, path, 65536, ctrl_z)) return 0;
    SoughtWords sought = chosen_keys(doc, rules, static_cast<std::uint8_t>(data[1] >> 2 | 1));
    std::vector<std::pair<std::string, std::string>> around_one, around_stretches;
    std::vector<Found> one_reading = find(doc, sought, rules, {std::uint64_t{1} << 40, 1}, &around_one);
    if (find(doc, sought, rules, {stretch_bytes, readers}, &around_stretches) != one_reading) std::abort();
    // The words around an occurrence are the same whoever reads it.
    if (around_stretches != around_one) std::abort();
    // Each occurrence is the word of a piece, at its place.
    std::vector<Found> in_pieces = pieces_found(doc, sought, rules, text);
    if (in_pieces != one_reading) std::abort();
    in_close(doc);
    return 0;
}
