// libFuzzer target: the correction pass's pieces and context window over
// arbitrary bytes, through buffers of arbitrary size, from a stream whose
// text ends at the first Ctrl-Z.
//
// Input: byte 0 chooses the buffer size, byte 1 the key limit (512, the
// pass's own, or a small one), byte 2 which pieces also look at their
// context, byte 3 the rules (every word, the plain skip rules, Markdown's);
// the rest is the file.
//
// Whatever the bytes:
// - the pieces put end to end are the text, byte for byte, and the stream
//   stands where the text ends;
// - with the pass's limit, the keys of the pieces that hold a word are the
//   words the reading pass reads by the same rules (through a buffer of
//   another size), in order, so every word in the unrecognized list is met
//   again, and text that the rules skip is in no piece's word;
// - a piece cut around its word keeps every byte that is not the word in its
//   lead or trail (no letter there but a possessive s), and the two never
//   overlap; the word asked about is the word as written between them, less
//   the hyphens and line ends that join it across lines;
// - the context window maps each of its characters to the byte at that file
//   offset, and reading goes on from exactly where it stood.
#include "base/latin_letters.hpp"
#include "correct/pieces.hpp"
#include "files/byte_file.hpp"
#include "fuzz_file.hpp"
#include "fuzz_rules.hpp"
#include "scan/word_scanner.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// The word characters of a text, ASCII or UTF-8, one at a time.
template <typename Visit> void each_char(std::string_view s, Visit visit) {
    for (std::size_t i = 0; i < s.size();) {
        WordChar c = word_char_at(s.substr(i));
        visit(c.code_point, c.length);
        i += c.length ? c.length : 1;
    }
}

bool has_letter(std::string_view s) {
    bool found = false;
    each_char(s, [&](char32_t code, std::size_t length) { found = found || (length && is_letter_code(code)); });
    return found;
}

bool has_word_char(std::string_view s) {
    bool found = false;
    each_char(s, [&](char32_t, std::size_t length) { found = found || length > 0; });
    return found;
}

std::vector<std::string> scanned_words(const std::string& path, std::size_t capacity, SkipRules rules) {
    InFile in;
    std::vector<std::string> words;
    if (!in_open(in, path, capacity, ctrl_z)) std::abort();
    static char buffer[max_word_length + 1];
    ScanState reading{rules};
    while (read_word(in, reading, buffer) == WordScan::word) words.emplace_back(buffer);
    in_close(in);
    return words;
}

// The bytes at i that join a word across a line: a hyphen (-, or U+2010 or
// U+00AD), LF or CR LF, and after a Unicode hyphen the blanks before the
// letter that goes on with the word; 0 for none.
std::size_t joint_at(std::string_view text, std::size_t i) {
    std::string_view rest = text.substr(i);
    std::size_t hyphen = rest.starts_with("-")              ? 1
                         : rest.starts_with("\xE2\x80\x90") ? 3
                         : rest.starts_with("\xC2\xAD")     ? 2
                                                            : 0;
    if (!hyphen) return 0;
    std::size_t end = rest.substr(hyphen).starts_with("\n") ? 1 : rest.substr(hyphen).starts_with("\r\n") ? 2 : 0;
    if (!end) return 0;
    std::size_t blanks = 0;
    if (hyphen > 1)
        while (hyphen + end + blanks < rest.size() &&
               (rest[hyphen + end + blanks] == ' ' || rest[hyphen + end + blanks] == '\t'))
            ++blanks;
    if (blanks && !word_char_at(rest.substr(hyphen + end + blanks)).length) blanks = 0;
    return hyphen + end + blanks;
}

void check_parts(const Piece& piece) {
    std::string key = piece.key_word;
    // As the pass cuts a possessive before it looks the key up.
    if (key.size() >= 2 && key[key.size() - 2] == '\'' && key.back() == 's') key.resize(key.size() - 2);
    if (key.empty()) return;
    PieceParts parts = split_piece(piece.piece_text, key);
    const std::string& text = piece.piece_text;
    if (parts.lead.size() + parts.trail.size() > text.size()) std::abort();
    if (text.compare(0, parts.lead.size(), parts.lead) != 0) std::abort();
    if (text.compare(text.size() - parts.trail.size(), parts.trail.size(), parts.trail) != 0) std::abort();
    if (has_letter(parts.lead)) std::abort();
    // The word as written stands between lead and trail; the word as asked
    // about and offered is it without the hyphens and line ends that join
    // it across lines, so what the user confirms replaces all of it.
    const std::string& written = parts.written_word;
    if (parts.lead.size() + written.size() + parts.trail.size() > text.size()) std::abort();
    if (text.compare(parts.lead.size(), written.size(), written) != 0) std::abort();
    std::string joined;
    for (std::size_t i = 0; i < written.size();) {
        std::size_t join = joint_at(written, i);
        if (join == 0) joined += written[i];
        i += join == 0 ? 1 : join;
    }
    if (parts.shown_word != joined || parts.shown_word.find_first_of("\r\n") != std::string::npos) std::abort();
    // Its key is the piece's key from the first letter on, as far as the
    // shorter of the two reaches (the key may keep an apostrophe of the lead).
    std::string shown_key = key_of_text(parts.shown_word);
    std::string_view letters = std::string_view(key).substr(std::min(key.find_first_not_of('\''), key.size()));
    if (!letters.starts_with(shown_key) && !std::string_view(shown_key).starts_with(letters)) std::abort();
    // A possessive's apostrophe (one byte or a UTF-8 one) and s stay in the trail.
    std::string_view trail = parts.trail;
    WordChar first = trail.empty() ? WordChar{} : word_char_at(trail);
    if (first.length && is_apostrophe(first.code_point) && trail.size() > first.length &&
        (trail[first.length] == 's' || trail[first.length] == 'S'))
        trail.remove_prefix(first.length + 1);
    if (has_letter(trail)) std::abort();
}

// The context around the reading position, checked against the text; the
// position is unchanged afterwards.
void check_context(InFile& doc, std::string_view text) {
    std::uint64_t pos = in_tell(doc);
    std::string context;
    std::vector<std::size_t> cells;
    int offset = context_window(doc, context, &cells);
    if (in_tell(doc) != pos) std::abort();
    if (offset < 0 || offset > 60 || static_cast<std::uint64_t>(offset) > pos) std::abort();
    if (context.size() > 140 || cells.size() != context.size()) std::abort();
    std::uint64_t start = pos - static_cast<std::uint64_t>(offset);
    for (std::size_t i = 0; i < context.size(); ++i) {
        // Each cell shows the bytes from its start on, in the order of the text.
        if (start + cells[i] >= text.size() || (i > 0 && cells[i] <= cells[i - 1])) std::abort();
        auto c = static_cast<unsigned char>(text[start + cells[i]]);
        // A byte from 128 up begins a UTF-8 character's glyph or stands for itself.
        if (c >= 128) continue;
        char shown = c < 32 ? ' ' : static_cast<char>(c);
        if (context[i] == shown) continue;
        // The row break stands where a space was, on the first row.
        if (context[i] != '\n' || shown != ' ' || i < 1 || i > 78 || context.size() < 80) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    std::size_t capacity = 1 + data[0] % 257;
    std::size_t limit = data[1] < 128 ? 512 : 1 + data[1] % 16;
    std::uint8_t context_mask = data[2];
    SkipRules rules = rules_of_byte(data[3]);
    const auto* file = reinterpret_cast<const char*>(data + 4);
    std::size_t file_size = size - 4;

    std::string path = fuzz_file("document.txt", file, file_size);
    if (path.empty()) return 0;

    std::string_view text(file, file_size);
    text = text.substr(0, text.find(static_cast<char>(ctrl_z)));

    InFile doc;
    if (!in_open(doc, path, capacity, ctrl_z)) return 0;
    std::string rebuilt;
    std::vector<std::string> keys;
    Piece piece;
    ScanState reading{rules};
    for (int n = 0; next_piece(doc, reading, piece, limit); ++n) {
        if (piece.piece_text.empty()) std::abort();
        if (piece.key_word.size() > limit) std::abort();
        if (piece.has_word && !has_word_char(piece.piece_text)) std::abort();
        if (!piece.has_word && !piece.key_word.empty()) std::abort();
        // Without skip rules a piece without a word has no letter either.
        if (rules == SkipRules::every_word && !piece.has_word && has_word_char(piece.piece_text)) std::abort();
        if (piece.has_word) keys.push_back(piece.key_word);
        check_parts(piece);
        rebuilt += piece.piece_text;
        if (context_mask & (1u << (n % 8))) check_context(doc, text);
    }
    if (rebuilt != text) std::abort();
    if (in_tell(doc) != text.size()) std::abort();
    if (next_piece(doc, reading, piece, limit) || !piece.piece_text.empty()) std::abort();
    in_close(doc);

    if (limit == 512 && keys != scanned_words(path, capacity == 257 ? 1 : capacity + 1, rules)) std::abort();
    return 0;
}
