#include "correct/pieces.hpp"

#include "base/ascii_case.hpp"
#include "files/byte_file.hpp"
#include "scan/word_scanner.hpp"

#include <cstdint>

// The context shows this many bytes before the reading position, and reads
// this many in all.
constexpr std::uint64_t window_lead_bytes = 60;
constexpr std::size_t window_bytes = 140;
// A context this long is shown on two rows, broken at a space no later than
// break_last_index so that the first row never wraps.
constexpr std::size_t two_row_length = 80;
constexpr std::size_t break_last_index = 78;

// Takes the next byte into the piece; the end of the text is never stored.
static int take_byte(InFile& doc, std::string& text) {
    int c = in_get(doc);
    if (c != end_of_text) text += static_cast<char>(c);
    return c;
}

// Right after a hyphen that follows a word character. A line end (LF or
// CR LF) joins the word to the next line: it goes into the piece with the byte
// after it, which is returned. Any other byte is handed back for the next
// piece and the hyphen ends the word.
static int after_hyphen(InFile& doc, std::string& text) {
    switch (take_line_end(doc)) {
    case LineEnd::lf: text += '\n'; break;
    case LineEnd::cr_lf: text += "\r\n"; break;
    case LineEnd::none: return '-';
    }
    return take_byte(doc, text);
}

static void make_key(std::string& key) {
    if (!key.empty() && key.back() == '\'') key.pop_back();
    if (!key.empty() && key.front() == '\'') key.erase(0, 1);
    for (char& c : key) c = to_lower_ascii(c);
}

bool next_piece(InFile& doc, Piece& piece, std::size_t limit) {
    piece.piece_text.clear();
    piece.key_word.clear();

    int c = take_byte(doc, piece.piece_text);
    if (c == end_of_text) return false;
    while (c != end_of_text && !is_word_char(c)) c = take_byte(doc, piece.piece_text);

    // A run longer than limit ends the piece one byte after the key is full;
    // the rest of the run begins the next piece, as the reading pass splits it.
    while (is_word_char(c) && piece.key_word.size() < limit) {
        piece.key_word += static_cast<char>(c);
        c = take_byte(doc, piece.piece_text);
        if (c == '-') c = after_hyphen(doc, piece.piece_text);
    }
    make_key(piece.key_word);
    return true;
}

static std::size_t first_letter(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (is_letter(static_cast<unsigned char>(text[i]))) return i;
    return std::string::npos;
}

static std::size_t last_letter(const std::string& text) {
    for (std::size_t i = text.size(); i-- > 0;)
        if (is_letter(static_cast<unsigned char>(text[i]))) return i;
    return std::string::npos;
}

static std::size_t first_word_char(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (is_word_char(static_cast<unsigned char>(text[i]))) return i;
    return text.size();
}

static std::size_t end_of_word_run(const std::string& text, std::size_t from) {
    while (from < text.size() && is_word_char(static_cast<unsigned char>(text[from]))) ++from;
    return from;
}

PieceParts split_piece(const std::string& piece_text, const std::string& key_word) {
    std::size_t word_start = first_letter(piece_text);
    std::size_t trail_start;
    if (word_start == std::string::npos) {
        // A word of apostrophes only: it is the whole run of them, so that a
        // replacement still takes the word's place and nothing else.
        word_start = first_word_char(piece_text);
        trail_start = end_of_word_run(piece_text, word_start);
    } else {
        std::size_t last = last_letter(piece_text);
        trail_start = last + 1;
        // An apostrophe and s after the word stay with the text around it. The
        // apostrophe must lie inside the word: one before the first letter is
        // already part of lead and must not be written twice.
        bool possessive = (piece_text[last] == 's' || piece_text[last] == 'S') && last >= 1 &&
                          piece_text[last - 1] == '\'' && last - 1 > word_start;
        if (possessive) trail_start = last - 1;
    }

    PieceParts parts;
    parts.lead = piece_text.substr(0, word_start);
    parts.trail = piece_text.substr(trail_start);
    std::size_t shown_end = end_of_word_run(piece_text, word_start);
    if (shown_end - word_start > key_word.size()) shown_end = word_start + key_word.size();
    parts.shown_word = piece_text.substr(word_start, shown_end - word_start);
    return parts;
}

static void cut_at_last_space(std::string& context) {
    std::size_t last = context.find_last_of(' ');
    // Without a space there is no word boundary to cut at: the whole window is
    // shown, which keeps a long word in question visible.
    if (last != std::string::npos) context.resize(last + 1);
}

static void break_into_rows(std::string& context) {
    if (context.size() < two_row_length) return;
    std::size_t at = context.find_last_of(' ', break_last_index);
    if (at != std::string::npos && at >= 1) context[at] = '\n';
}

int context_window(InFile& doc, std::string& context) {
    std::uint64_t pos = in_tell(doc);
    std::uint64_t start = pos >= window_lead_bytes ? pos - window_lead_bytes : 0;

    context.clear();
    in_seek(doc, start);
    for (std::size_t i = 0; i < window_bytes; ++i) {
        int c = in_get(doc);
        if (c == end_of_text) break;
        // One character per byte keeps every index a file offset: an LF is one
        // space, a CR LF two.
        context += (c < 32 || c >= 128) ? ' ' : static_cast<char>(c);
    }
    bool reached_the_end = context.size() < window_bytes;
    in_seek(doc, pos);

    // The cut drops a word that the window ends in the middle of; a window
    // that reaches the end of the text holds its last word whole.
    if (!reached_the_end) cut_at_last_space(context);
    break_into_rows(context);
    return static_cast<int>(pos - start);
}
