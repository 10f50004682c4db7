#include "correct/pieces.hpp"

#include "base/utf8.hpp"
#include "console/text_cells.hpp"
#include "files/byte_file.hpp"
#include "scan/word_scanner.hpp"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

// The context shows this many bytes before the reading position, and reads
// this many in all.
constexpr std::uint64_t window_lead_bytes = 60;
constexpr std::size_t window_bytes = 140;
// A context this long is shown on two rows, broken at a space no later than
// break_last_index so that the first row never wraps.
constexpr std::size_t two_row_length = 80;
constexpr std::size_t break_last_index = 78;
// The cell that shows a character that is not ASCII in the document: as
// every screen shows it (console/text_cells.hpp), but for the C1 controls,
// which are blanks here as the control bytes below 32 are.
static char cell_of(char32_t code_point) { return code_point < 0xA0 ? ' ' : character_cell(code_point); }

// The cell of the character at the front of bytes, and how many bytes it has.
// A byte that begins no well-formed character is one blank cell, as a
// control byte is.
struct ShownChar {
    char cell;
    std::size_t length;
};

static ShownChar shown_char(std::string_view bytes) {
    auto b = static_cast<unsigned char>(bytes[0]);
    if (b < 0x80) return {b < 32 ? ' ' : static_cast<char>(b), 1};
    Utf8Char c = decode_utf8(bytes);
    if (!c.length) return {' ', 1};
    return {cell_of(c.code_point), c.length};
}

std::string shown_cells(std::string_view bytes, std::vector<std::size_t>* cell_starts) {
    std::string cells;
    if (cell_starts) cell_starts->clear();
    for (std::size_t at = 0; at < bytes.size();) {
        ShownChar c = shown_char(bytes.substr(at));
        cells += c.cell;
        if (cell_starts) cell_starts->push_back(at);
        at += c.length;
    }
    return cells;
}

static void cut_at_last_space(std::string& context, std::vector<std::size_t>& cell_starts) {
    std::size_t last = context.find_last_of(' ');
    // Without a space there is no word boundary to cut at: the whole window is
    // shown, which keeps a long word in question visible.
    if (last == std::string::npos) return;
    context.resize(last + 1);
    cell_starts.resize(last + 1);
}

static void break_into_rows(std::string& context) {
    if (context.size() < two_row_length) return;
    std::size_t at = context.find_last_of(' ', break_last_index);
    if (at != std::string::npos && at >= 1) context[at] = '\n';
}

int context_window(InFile& doc, std::string& context, std::vector<std::size_t>* cell_starts) {
    std::uint64_t pos = in_tell(doc);
    std::uint64_t start = pos >= window_lead_bytes ? pos - window_lead_bytes : 0;

    std::string bytes;
    in_seek(doc, start);
    for (std::size_t i = 0; i < window_bytes; ++i) {
        int c = in_get(doc);
        if (c == end_of_text) break;
        bytes += static_cast<char>(c);
    }
    bool reached_the_end = bytes.size() < window_bytes;
    in_seek(doc, pos);

    context.clear();
    std::vector<std::size_t> starts;
    std::string_view rest = bytes;
    for (std::size_t at = 0; at < bytes.size();) {
        // A character that the window cuts in two is left out; the cut at the
        // last space then drops the rest of its word as well.
        if (!reached_the_end && is_cut_utf8(rest.substr(at))) break;
        ShownChar c = shown_char(rest.substr(at));
        context += c.cell;
        starts.push_back(at);
        at += c.length;
    }
    // The cut drops a word that the window ends in the middle of; a window
    // that reaches the end of the text holds its last word whole.
    if (!reached_the_end) cut_at_last_space(context, starts);
    break_into_rows(context);
    if (cell_starts) *cell_starts = std::move(starts);
    return static_cast<int>(pos - start);
}
