#include "engine/text_words.hpp"

#include "base/latin_letters.hpp"
#include "base/utf8.hpp"
#include "files/byte_file.hpp"
#include "scan/word_scanner.hpp"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

bool next_piece(InFile& doc, ScanState& state, Piece& piece, std::size_t limit) {
    piece.piece_text.clear();
    piece.key_word.clear();
    piece.has_word = read_word_taking(doc, state, piece.key_word, limit, piece.piece_text) == WordScan::word;
    return !piece.piece_text.empty();
}

// One character of a piece as the word rules see it: where it starts, how
// many bytes it has, and its code point when it is a letter or an apostrophe.
struct PieceChar {
    std::size_t at;
    std::size_t length;
    char32_t word_code; // 0: no part of a word
};

static std::vector<PieceChar> piece_chars(std::string_view text) {
    std::vector<PieceChar> chars;
    for (std::size_t at = 0; at < text.size();) {
        WordChar c = word_char_at(text.substr(at));
        std::size_t length = c.length ? c.length : 1;
        chars.push_back({at, length, c.code_point});
        at += length;
    }
    return chars;
}

static bool is_letter_char(const PieceChar& c) { return c.word_code && is_letter_code(c.word_code); }

// The bytes of a hyphen (-, U+2010 or U+00AD), the line end after it (LF or
// CR LF) and the indent that a Unicode hyphen's join takes, at the offset, or
// 0: within a word they are where the reading joined two lines. A piece
// holds a whole joint only where the reading joined there.
static std::size_t joint_length(std::string_view text, std::size_t at) {
    return joining_hyphen_length(text.substr(at), true);
}

// The word's letters without the joints between its halves.
static std::string without_joints(std::string_view written) {
    std::string word;
    for (std::size_t at = 0; at < written.size();) {
        std::size_t joint = joint_length(written, at);
        if (joint == 0) word += written[at];
        at += joint == 0 ? 1 : joint;
    }
    return word;
}

PieceParts split_piece(const std::string& piece_text, const std::string& key_word) {
    std::vector<PieceChar> chars = piece_chars(piece_text);
    auto first = std::find_if(chars.begin(), chars.end(), is_letter_char);
    std::size_t word_start, trail_start;
    std::vector<PieceChar>::iterator word;
    if (first == chars.end()) {
        // A word of apostrophes only: it is the whole run of them, so that a
        // replacement still takes the word's place and nothing else.
        word = std::find_if(chars.begin(), chars.end(), [](const PieceChar& c) { return c.word_code != 0; });
        auto end = std::find_if(word, chars.end(), [](const PieceChar& c) { return c.word_code == 0; });
        word_start = word == chars.end() ? piece_text.size() : word->at;
        trail_start = end == chars.end() ? piece_text.size() : end->at;
    } else {
        word = first;
        word_start = first->at;
        auto last = std::find_if(chars.rbegin(), chars.rend(), is_letter_char).base() - 1;
        trail_start = last->at + last->length;
        // An apostrophe and s after the word stay with the text around it. The
        // apostrophe must lie inside the word: one before the first letter is
        // already part of lead and must not be written twice.
        bool possessive = (last->word_code == 's' || last->word_code == 'S') && last - first >= 2 &&
                          is_apostrophe((last - 1)->word_code);
        if (possessive) trail_start = (last - 1)->at;
    }

    PieceParts parts;
    parts.lead = piece_text.substr(0, word_start);
    parts.trail = piece_text.substr(trail_start);
    // The word as written is as long as its key allows: a final 's that the
    // key has lost stays out, and so does the part of a long run past the key.
    // A hyphen and line end inside the piece joined its two halves.
    std::size_t shown_end = word_start, key_length = 0;
    for (auto c = word; c != chars.end();) {
        if (!c->word_code) {
            std::size_t joint = joint_length(piece_text, c->at);
            if (joint == 0 || static_cast<std::size_t>(chars.end() - c) <= joint || !c[joint].word_code) break;
            c += static_cast<std::ptrdiff_t>(joint);
            continue;
        }
        key_length += key_spelling(c->word_code).size();
        if (key_length > key_word.size()) break;
        shown_end = c->at + c->length;
        ++c;
    }
    // Apostrophes after the last letter are trail, even where the key kept one.
    shown_end = std::max(word_start, std::min(shown_end, trail_start));
    parts.written_word = piece_text.substr(word_start, shown_end - word_start);
    parts.shown_word = without_joints(parts.written_word);
    return parts;
}

std::string_view without_possessive(std::string_view key) {
    if (key.size() >= 2 && key[key.size() - 2] == '\'' && key.back() == 's') key.remove_suffix(2);
    return key;
}

// The word of a piece that begins at the offset, into word; false when the
// piece holds none.
static bool word_of_piece(const Piece& piece, std::uint64_t at, TextWord& word) {
    std::string_view key = without_possessive(piece.key_word);
    if (key.empty()) return false;
    std::string key_text(key);
    PieceParts parts = split_piece(piece.piece_text, key_text);
    word.key = std::move(key_text);
    word.written = std::move(parts.shown_word);
    word.offset = at + parts.lead.size();
    word.length = parts.written_word.size();
    word.placed = true;
    return true;
}

void for_each_text_word(std::string_view text, ScanState& state, const std::function<void(TextWord&)>& visit,
                        std::uint64_t base) {
    if (text.empty()) return;
    InFile in;
    in_adopt_text(in, text, "-");
    Piece piece;
    std::uint64_t piece_at = base;
    TextWord word;
    while (next_piece(in, state, piece, max_word_length)) {
        std::uint64_t at = piece_at;
        piece_at += piece.piece_text.size();
        if (word_of_piece(piece, at, word)) visit(word);
    }
}

// The first window of a reading from a point: most readings that stop early
// stop within it. Each window after it is twice as long, up to the last size.
constexpr std::size_t first_window = std::size_t{1} << 15;
constexpr std::size_t largest_window = std::size_t{1} << 20;

// The key of a piece's word alone, into word; false when the piece holds none.
static bool key_of_piece(const Piece& piece, std::uint64_t at, TextWord& word) {
    std::string_view key = without_possessive(piece.key_word);
    if (key.empty()) return false;
    word.key.assign(key);
    word.written.clear();
    word.offset = at;
    word.length = 0;
    word.placed = false;
    return true;
}

bool read_words_from(std::string_view text, ReadingPoint from,
                     const std::function<bool(const ReadingPoint& piece, TextWord& word)>& visit,
                     const WantsPlace* placed) {
    ReadingPoint point = from;
    std::size_t window_size = first_window;
    Piece piece;
    TextWord word;
    InFile in;
    for (;;) {
        if (point.offset >= text.size()) return true;
        // The window is read as the whole text would be as long as a piece
        // and the reading's look past it lie inside; a piece that comes
        // nearer its end is read again from a window that begins with it.
        std::string_view window = text.substr(point.offset, window_size);
        bool last = point.offset + window.size() == text.size();
        if (std::size_t stop = window.find(static_cast<char>(ctrl_z)); stop != std::string_view::npos) {
            window = window.substr(0, stop);
            last = true;
        }
        in_adopt_text(in, window, "-");
        std::size_t piece_at = 0;
        bool enlarge = false;
        for (;;) {
            ScanState before = point.state;
            if (!next_piece(in, point.state, piece, max_word_length)) return true;
            std::size_t piece_end = piece_at + piece.piece_text.size();
            if (!last && piece_end + reading_lookahead > window.size()) {
                point.state = before;
                enlarge = piece_at == 0;
                break;
            }
            ReadingPoint piece_point{point.offset + piece_at, before};
            bool is_word = placed && !(*placed)(without_possessive(piece.key_word))
                               ? key_of_piece(piece, piece_point.offset, word)
                               : word_of_piece(piece, piece_point.offset, word);
            if (is_word && !visit(piece_point, word)) return false;
            piece_at = piece_end;
        }
        point.offset += piece_at;
        window_size = enlarge || window_size < largest_window ? window_size * 2 : window_size;
    }
}

std::vector<std::uint64_t> line_starts(std::string_view text) {
    std::vector<std::uint64_t> starts{0};
    for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1))
        starts.push_back(at + 1);
    return starts;
}

// Counts the characters of bytes and their UTF-16 units in one walk.
static void count_characters(std::string_view bytes, std::uint64_t& characters, std::uint64_t& units) {
    characters = 0;
    units = 0;
    for (std::size_t at = 0; at < bytes.size(); ++characters) {
        if (static_cast<unsigned char>(bytes[at]) < 0x80) {
            ++at;
            ++units;
            continue;
        }
        Utf8Char c = decode_utf8(bytes.substr(at));
        at += c.length ? c.length : 1;
        units += c.length && c.code_point > 0xFFFF ? 2 : 1;
    }
}

std::uint64_t characters_in(std::string_view bytes) {
    std::uint64_t characters, units;
    count_characters(bytes, characters, units);
    return characters;
}

std::uint64_t utf16_units_in(std::string_view bytes) {
    std::uint64_t characters, units;
    count_characters(bytes, characters, units);
    return units;
}

TextPlace place_of(std::string_view text, const std::vector<std::uint64_t>& starts, std::uint64_t offset) {
    auto after = std::upper_bound(starts.begin(), starts.end(), offset);
    std::uint64_t line = static_cast<std::uint64_t>(after - starts.begin()) - 1;
    std::uint64_t line_start = starts[line];
    TextPlace place;
    place.line = line;
    place.byte_column = offset - line_start;
    count_characters(text.substr(line_start, offset - line_start), place.character_column, place.utf16_column);
    return place;
}

namespace {

// The blanks at the front of text, or at its back: spaces and tabs, with at
// most one line end (LF or CR LF) among them. How many bytes; npos when a
// second line end comes, which parts two paragraphs.
std::size_t blanks_at_front(std::string_view text) {
    std::size_t at = 0;
    bool line_ended = false;
    while (at < text.size()) {
        char c = text[at];
        if (c == ' ' || c == '\t') {
            ++at;
        } else if (c == '\n' || (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n')) {
            if (line_ended) return std::string_view::npos;
            line_ended = true;
            at += c == '\n' ? 1 : 2;
        } else {
            break;
        }
    }
    return at;
}

std::size_t blanks_at_back(std::string_view text) {
    std::size_t taken = 0;
    bool line_ended = false;
    while (taken < text.size()) {
        char c = text[text.size() - 1 - taken];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++taken;
        } else if (c == '\n') {
            if (line_ended) return std::string_view::npos;
            line_ended = true;
            ++taken;
        } else {
            break;
        }
    }
    return taken;
}

// The bytes of the word character that ends text, or 0.
std::size_t word_char_ending(std::string_view text) {
    for (std::size_t length = 1; length <= 3 && length <= text.size(); ++length)
        if (word_char_at(text.substr(text.size() - length)).length == length) return length;
    return 0;
}

std::string neighbour_key(std::string_view word) {
    std::string key = key_of_text(word);
    key = std::string(without_possessive(key));
    while (!key.empty() && key.front() == '\'') key.erase(0, 1);
    while (!key.empty() && key.back() == '\'') key.pop_back();
    return key;
}

} // namespace

std::string key_of_word_ending(std::string_view text) {
    std::size_t blanks = blanks_at_back(text);
    if (blanks == std::string_view::npos) return {};
    text.remove_suffix(blanks);
    std::size_t start = text.size();
    while (std::size_t length = word_char_ending(text.substr(0, start))) start -= length;
    return neighbour_key(text.substr(start));
}

std::string key_of_word_starting(std::string_view text) {
    std::size_t blanks = blanks_at_front(text);
    if (blanks == std::string_view::npos) return {};
    text.remove_prefix(blanks);
    std::size_t end = 0;
    while (std::size_t length = word_char_at(text.substr(end)).length) end += length;
    return neighbour_key(text.substr(0, end));
}

namespace {

bool is_blank_byte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

} // namespace

bool blanks_between_words(std::string_view bytes) {
    return !bytes.empty() && bytes.size() <= words_around_reach && blanks_at_front(bytes) == bytes.size();
}

WordsAround words_around(std::string_view text, std::uint64_t offset, std::uint64_t length) {
    WordsAround around;
    if (offset > text.size()) return around;
    std::uint64_t end = std::min<std::uint64_t>(offset + length, text.size());
    if (offset > 0 && is_blank_byte(text[offset - 1])) {
        std::size_t from = offset > words_around_reach ? static_cast<std::size_t>(offset - words_around_reach) : 0;
        std::string_view window = text.substr(from, static_cast<std::size_t>(offset) - from);
        std::size_t blanks = blanks_at_back(window);
        if (blanks != std::string_view::npos && blanks < window.size()) {
            std::string_view rest = window.substr(0, window.size() - blanks);
            std::size_t start = rest.size();
            while (std::size_t n = word_char_ending(rest.substr(0, start))) start -= n;
            // A word cut by the window's start is no word of its own.
            if (start < rest.size() && (start > 0 || from == 0)) around.before = key_of_word_ending(window);
        }
    }
    if (end < text.size() && is_blank_byte(text[end])) {
        std::string_view window = text.substr(static_cast<std::size_t>(end), words_around_reach);
        std::size_t blanks = blanks_at_front(window);
        if (blanks != std::string_view::npos && blanks < window.size()) {
            std::size_t stop = blanks;
            while (std::size_t n = word_char_at(window.substr(stop)).length) stop += n;
            if (stop > blanks && (stop < window.size() || end + window.size() == text.size()))
                around.after = key_of_word_starting(window);
        }
    }
    return around;
}
