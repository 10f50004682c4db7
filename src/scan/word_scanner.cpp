#include "scan/word_scanner.hpp"
#include "base/ascii_case.hpp"
#include "base/latin_letters.hpp"
#include "base/utf8.hpp"
#include "scan/byte_runs.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// What a byte is to the loops that take bytes straight from the stream's
// buffer.
enum ByteKind : unsigned char {
    word_byte, // an ASCII letter or the apostrophe
    passing,   // taken without a second look: a byte that separates words and begins no rule
    marking,   // a byte below 128 that separates words but may begin a token the rules skip
    careful,   // everything else, taken one at a time: bytes from 128 up, Ctrl-Z (where a
               // text may end), and with Markdown the line end and the marks of its rules
};

// What the byte after a word's ASCII letters is to the way of most words.
enum WordEnd : unsigned char {
    careful_end,   // the careful way takes the word: a hyphen, a careful byte
    delimiter_end, // the word is all of its token, or (every word) no token is judged
    closing_end,   // . , ; : ! ? : the token is the word and this when a delimiter follows
    other_end,     // the token goes on after the word: the rules judge it
};

struct ByteTable {
    ByteKind kind[256];
    WordEnd end[256];
};

constexpr bool is_closing_mark(int c) { return c == '.' || c == ',' || c == ';' || c == ':' || c == '!' || c == '?'; }

struct KeyTable {
    char key[256];       // the key character of an ASCII letter or apostrophe, else 0
    bool delimiter[256]; // is_token_delimiter
};

constexpr KeyTable make_key_table() {
    KeyTable table{};
    for (int c = 0; c < 256; ++c) {
        table.key[c] = is_word_char(c) ? static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) : '\0';
        table.delimiter[c] = is_token_delimiter(static_cast<unsigned char>(c));
    }
    return table;
}

constexpr KeyTable keys = make_key_table();

constexpr ByteTable make_byte_table(RuleKind rules) {
    ByteTable table{};
    for (int c = 0; c < 256; ++c) {
        auto byte = static_cast<unsigned char>(c);
        if (is_word_char(c))
            table.kind[c] = word_byte;
        else if (c >= 0x80 || c == ctrl_z)
            table.kind[c] = careful;
        else if (rules == RuleKind::every_word || is_token_delimiter(byte))
            table.kind[c] = passing;
        else
            table.kind[c] = marking;
        if (rules == RuleKind::markdown && (c == '\n' || is_markdown_mark(byte))) table.kind[c] = careful;
        // In a program's text every mark may end it: only blanks pass.
        if (rules == RuleKind::code && (c == '\'' || c == '\n' || may_be_mark(byte) || (c >= '0' && c <= '9')))
            table.kind[c] = careful;
        if (table.kind[c] == careful || table.kind[c] == word_byte || c == '-')
            table.end[c] = careful_end;
        else if (rules == RuleKind::every_word || is_token_delimiter(byte))
            table.end[c] = delimiter_end;
        else if (is_closing_mark(c))
            table.end[c] = closing_end;
        else
            table.end[c] = other_end;
    }
    return table;
}

// In the order of RuleKind.
constexpr ByteTable byte_tables[] = {make_byte_table(RuleKind::every_word), make_byte_table(RuleKind::plain),
                                     make_byte_table(RuleKind::markdown), make_byte_table(RuleKind::code)};

const ByteTable& table_for(SkipRules rules) { return byte_tables[static_cast<int>(rules.kind)]; }

// Where the bytes a reading takes go: nowhere for the reading pass, into the
// piece for the correction, where skipped text ends a piece of its own so
// that the lead of a word's piece holds no letter of it.
struct NoSink {
    static constexpr bool ends_at_skipped_text = false;
    void take(const unsigned char*, std::size_t) {}
    void take(std::string_view) {}
    static constexpr bool full() { return false; }
};

// A run without words this long ends a piece of its own: the correction then
// holds no more of a long run than this at a time.
constexpr std::size_t longest_wordless_piece = std::size_t{1} << 16;

struct TextSink {
    static constexpr bool ends_at_skipped_text = true;
    std::string& text;
    void take(const unsigned char* bytes, std::size_t n) { text.append(reinterpret_cast<const char*>(bytes), n); }
    void take(std::string_view bytes) { text.append(bytes); }
    bool full() const { return text.size() >= longest_wordless_piece; }
};

enum class Found { word, end_of_text, skipped_text };

void note_taken(ScanState& state, int c) {
    state.token_start = keys.delimiter[static_cast<unsigned char>(c)];
    state.line_start = c == '\n';
}

void note_inside_token(ScanState& state) {
    state.token_start = false;
    state.line_start = false;
}

// The next byte, taken; end_of_text at the end of the text.
template <typename Sink> int take_byte(InFile& in, Sink& sink) {
    int c = in_get(in);
    if (c != end_of_text) {
        auto byte = static_cast<unsigned char>(c);
        sink.take(&byte, 1);
    }
    return c;
}

// Takes n bytes that the buffer holds at the reading position.
template <typename Sink> void take_held(InFile& in, std::size_t n, Sink& sink) {
    sink.take(in.buf.data() + in.pos, n);
    in.pos += n;
}

// The next n bytes, or fewer where the text ends, without taking them. The
// buffer serves when it holds them: what these looks match never holds the
// Ctrl-Z at which a text may end, so the bytes after it need no cutting.
std::string_view peek_bytes(InFile& in, std::size_t n) {
    if (in.len - in.pos >= n) return {reinterpret_cast<const char*>(in.buf.data()) + in.pos, n};
    return in_ahead(in, n);
}

// Takes bytes up to the next delimiter or the end of the text, or until the
// piece is full, when the rest is left pending.
template <typename Sink> void skip_rest_of_token(InFile& in, ScanState& state, Sink& sink) {
    state.pending = PendingSkip::none;
    for (;;) {
        if (sink.full()) {
            state.pending = PendingSkip::rest_of_token;
            return;
        }
        const unsigned char* bytes = in.buf.data() + in.pos;
        std::size_t room = in.len - in.pos, n = 0;
        while (n < room && !is_token_delimiter(bytes[n])) ++n;
        if (n > 0) note_inside_token(state);
        take_held(in, n, sink);
        if (n < room || in_peek(in) == end_of_text) return;
    }
}

// Takes the rest of the line with its line end, or up to the end of the
// text, or until the piece is full, when the rest is left pending.
template <typename Sink> void skip_through_line_end(InFile& in, ScanState& state, Sink& sink) {
    state.pending = PendingSkip::none;
    for (;;) {
        if (sink.full()) {
            state.pending = PendingSkip::rest_of_line;
            return;
        }
        const unsigned char* bytes = in.buf.data() + in.pos;
        std::size_t room = in.len - in.pos, n = 0;
        while (n < room && bytes[n] != '\n' && bytes[n] != in.stop_byte) ++n;
        if (n < room && bytes[n] == '\n') {
            take_held(in, n + 1, sink);
            note_taken(state, '\n');
            return;
        }
        if (n > 0) note_inside_token(state);
        take_held(in, n, sink);
        if (n < room || in_peek(in) == end_of_text) return;
    }
}

// At a token's first byte: skips the token when the rules find no words in
// it; true when it did. A token kept is not judged again at its next bytes.
template <typename Sink> bool skip_token(InFile& in, ScanState& state, Sink& sink) {
    state.token_start = false;
    // The buffer serves when the token ends in it, or when it holds as much
    // of the token as the rules look at.
    std::string_view ahead(reinterpret_cast<const char*>(in.buf.data()) + in.pos,
                           std::min(in.len - in.pos, token_lookahead));
    std::size_t length = 0;
    std::size_t n = skipped_token_bytes(ahead, &length, TokenRules::prose, state.rules.slips);
    if (length == ahead.size() && ahead.size() < token_lookahead)
        n = skipped_token_bytes(in_ahead(in, token_lookahead), nullptr, TokenRules::prose, state.rules.slips);
    if (n == 0) return false;
    take_held(in, n, sink);
    note_inside_token(state);
    if (n == token_lookahead) skip_rest_of_token(in, state, sink);
    return true;
}

// Takes what a Markdown rule skips at the reading position (a comment's
// rest, a line, an inline mark's span); true when it took anything.
template <typename Sink> bool skip_markdown(InFile& in, ScanState& state, Sink& sink) {
    MarkdownState& markdown = state.markdown;
    if (markdown.in_comment) {
        std::string_view ahead = in_ahead(in, markdown_lookahead);
        if (ahead.empty()) return false;
        std::size_t n = markdown_comment_skip(ahead, markdown);
        note_taken(state, ahead[n - 1]);
        take_held(in, n, sink);
        return true;
    }
    if (state.line_start) {
        state.line_start = false;
        std::string_view ahead = in_ahead(in, token_lookahead);
        MarkdownSkip skip = markdown_line_skip(ahead, markdown);
        if (skip.bytes) {
            note_taken(state, ahead[skip.bytes - 1]);
            take_held(in, skip.bytes, sink);
        }
        if (skip.through_line_end) skip_through_line_end(in, state, sink);
        return skip.bytes || skip.through_line_end;
    }
    return false;
}

template <typename Sink> bool skip_markdown_mark(InFile& in, ScanState& state, Sink& sink) {
    std::string_view ahead = in_ahead(in, markdown_lookahead);
    std::size_t n = markdown_inline_skip(ahead, state.markdown);
    if (n == 0) return false;
    note_taken(state, ahead[n - 1]);
    take_held(in, n, sink);
    return true;
}

// A Unicode hyphen, a CR LF, the indent of a line and a letter.
constexpr std::size_t unicode_join_lookahead = 3 + 2 + max_join_indent + 3;

// Two apostrophes at a word's start, which are a quote and no part of it.
bool begins_tex_quote(std::string_view ahead) { return ahead.size() >= 2 && ahead[0] == '\'' && ahead[1] == '\''; }

// Two apostrophes after a word's letters and before what is no letter or
// apostrophe: a closing TeX quote, which ends the word. Inside a word they
// are part of it.
bool ends_tex_quote(std::string_view ahead) { return begins_tex_quote(ahead) && !word_char_at(ahead.substr(2)).length; }

// The code rules: what the scanner takes in a program outside its texts,
// and how it reads a text up to the marks that may end it.

// Whether the next byte of a program's text, when it is one that may be a
// mark, is one there. The look ahead ends where the text does: a mark such
// as an escape would take the Ctrl-Z that ends it.
bool mark_at(InFile& in, const CodeState& code) {
    CodeState copy = code;
    TextMark mark = read_text_mark(in_ahead(in, mark_lookahead), copy);
    return mark.bytes || mark.step != MarkStep::text;
}

// Takes the rest of a program's token that the rules skip: up to a
// delimiter, a mark, or the end of the text, or until the piece is full.
template <typename Sink> void skip_rest_of_code_token(InFile& in, ScanState& state, Sink& sink) {
    state.pending = PendingSkip::none;
    for (;;) {
        if (sink.full()) {
            state.pending = PendingSkip::rest_of_token;
            return;
        }
        const unsigned char* bytes = in.buf.data() + in.pos;
        std::size_t room = in.len - in.pos, n = 0;
        while (n < room && !is_token_delimiter(bytes[n]) && !may_be_mark_in(bytes[n], state.code)) ++n;
        if (n > 0) note_inside_token(state);
        take_held(in, n, sink);
        if (n == room) {
            if (in_peek(in) == end_of_text) return;
            continue;
        }
        if (is_token_delimiter(bytes[n]) || mark_at(in, state.code)) return;
        take_held(in, 1, sink);
    }
}

// At a token's first byte in a program's text: skips the token, as far as
// the text goes before its next mark, when the rules find no words in it;
// true when it did.
template <typename Sink> bool skip_code_token(InFile& in, ScanState& state, Sink& sink) {
    state.token_start = false;
    // Most tokens of a comment are letters, perhaps a closing mark, and a
    // delimiter: no rule of a program's texts skips one.
    const unsigned char* held = in.buf.data() + in.pos;
    std::size_t room = in.len - in.pos, letters = 0;
    while (letters < room && is_letter(held[letters])) ++letters;
    std::size_t end = letters < room && is_closing_mark(held[letters]) ? letters + 1 : letters;
    if (letters > 0 && end < room && keys.delimiter[held[end]] && held[end] != '>') return false;
    constexpr std::size_t look = token_lookahead + mark_lookahead;
    std::string_view ahead = in_ahead(in, look);
    // Only the token's own bytes are looked through for a mark.
    std::size_t token = token_length(ahead.substr(0, token_lookahead));
    std::size_t text = text_before_mark(ahead, ahead.size() < look, state.code, token);
    // The delimiter after a token that runs to it is handed over too: what
    // follows a token may say what it is (a '>' ends a tag).
    std::size_t seen = text == token && text < ahead.size() ? text + 1 : text;
    std::size_t n = skipped_token_bytes(ahead.substr(0, seen), nullptr, TokenRules::code_text);
    if (n == 0) return false;
    take_held(in, n, sink);
    note_inside_token(state);
    state.code.glued = false;
    if (n == token_lookahead) skip_rest_of_code_token(in, state, sink);
    return true;
}

// In code: takes it up to the start of the next text (true), or to the end
// of the text, or until the piece is full (false).
template <typename Sink> bool skip_code(InFile& in, ScanState& state, Sink& sink) {
    constexpr std::size_t least_view = 4 * code_window;
    for (;;) {
        if (sink.full()) return false;
        std::size_t want = std::max(in.len - in.pos, least_view);
        std::string_view view = in_ahead(in, want);
        if (view.empty()) return false;
        bool at_end = view.size() < want;
        CodeRead read = read_code(view, at_end, state.code, state.identifiers);
        if (read.code) state.code_passed = true;
        if (read.bytes) {
            take_held(in, read.bytes, sink);
            note_taken(state, view[read.bytes - 1]);
        }
        if (read.text_begins) return true;
        if (at_end && read.bytes == view.size()) return false;
    }
}

// Takes the separators, marks, code and skipped text before the next word of
// a program's texts, and leaves the reading position at its first byte.
template <typename Sink> Found find_code_word_start(InFile& in, ScanState& state, Sink& sink) {
    const ByteTable& table = table_for(state.rules);
    const Found after_skip = Sink::ends_at_skipped_text ? Found::skipped_text : Found::word;
    for (;;) {
        if constexpr (Sink::ends_at_skipped_text) {
            if (state.pending != PendingSkip::none) {
                std::uint64_t from = in_tell(in);
                skip_rest_of_code_token(in, state, sink);
                if (in_tell(in) != from) return Found::skipped_text;
            }
            if (sink.full()) return Found::skipped_text;
        }
        CodeState& code = state.code;
        if (code.context == CodeContext::code) {
            bool began = skip_code(in, state, sink);
            if (!began) {
                if (in_peek(in) == end_of_text) return Found::end_of_text;
                if (after_skip == Found::skipped_text) return after_skip;
                continue;
            }
            state.token_start = true;
            code.glued = false;
            if (after_skip == Found::skipped_text) return after_skip;
            continue;
        }
        const unsigned char* bytes = in.buf.data() + in.pos;
        std::size_t room = in.len - in.pos, n = 0;
        while (n < room && table.kind[bytes[n]] == passing) ++n;
        if (n > 0) {
            note_taken(state, bytes[n - 1]);
            code.glued = false;
            take_held(in, n, sink);
        }
        if (n == room) {
            if (in_peek(in) == end_of_text) return Found::end_of_text;
            continue;
        }
        unsigned char c = bytes[n];
        if (c == in.stop_byte) return Found::end_of_text;
        if (may_be_mark_in(c, code)) {
            std::string_view ahead = in_ahead(in, mark_lookahead);
            TextMark mark = read_text_mark(ahead, code);
            if (mark.bytes || mark.step != MarkStep::text) {
                take_held(in, mark.bytes, sink);
                state.token_start = true;
                state.line_start = mark.bytes && ahead[mark.bytes - 1] == '\n';
                code.glued = false;
                // An escape's letters end a piece of their own.
                if (mark.bytes && after_skip == Found::skipped_text) return after_skip;
                continue;
            }
        }
        if (is_word_char(c)) {
            if (c == '\'' && begins_tex_quote(peek_bytes(in, 2))) {
                take_held(in, 2, sink);
                state.token_start = true;
                state.line_start = false;
                code.glued = false;
                continue;
            }
            return Found::word;
        }
        if (c >= 0x80 && word_char_at(peek_bytes(in, 3)).length) return Found::word;
        if (is_token_delimiter(c)) {
            take_held(in, 1, sink);
            note_taken(state, c);
            code.glued = false;
            continue;
        }
        if (state.token_start && skip_code_token(in, state, sink)) {
            if (after_skip == Found::skipped_text) return after_skip;
            continue;
        }
        take_held(in, 1, sink);
        note_inside_token(state);
        code.glued = (c >= '0' && c <= '9') || c == '_';
    }
}

// Takes the separators, quotes and skipped text before the next word, and
// leaves the reading position at the word's first byte, nothing of it taken.
// The word's token is judged by the reading of the word, which looks at its
// end first.
template <typename Sink> Found find_word_start(InFile& in, ScanState& state, Sink& sink) {
    if (state.rules.kind == RuleKind::code) return find_code_word_start(in, state, sink);
    const ByteTable& table = table_for(state.rules);
    const bool rules = state.rules.kind != RuleKind::every_word;
    const bool markdown = state.rules.kind == RuleKind::markdown;
    const Found after_skip = Sink::ends_at_skipped_text ? Found::skipped_text : Found::word;
    for (;;) {
        if constexpr (Sink::ends_at_skipped_text) {
            if (state.pending != PendingSkip::none) {
                if (state.pending == PendingSkip::rest_of_token)
                    skip_rest_of_token(in, state, sink);
                else
                    skip_through_line_end(in, state, sink);
                return Found::skipped_text;
            }
            if (sink.full()) return Found::skipped_text;
        }
        if (markdown && (state.markdown.in_comment || state.line_start) && skip_markdown(in, state, sink)) {
            if (after_skip == Found::skipped_text) return after_skip;
            continue;
        }
        const unsigned char* bytes = in.buf.data() + in.pos;
        std::size_t room = in.len - in.pos, n = 0;
        while (n < room && table.kind[bytes[n]] == passing) ++n;
        if (n > 0) {
            note_taken(state, bytes[n - 1]);
            take_held(in, n, sink);
        }
        if (n == room) {
            if (in_peek(in) == end_of_text) return Found::end_of_text;
            continue;
        }
        unsigned char c = bytes[n];
        switch (table.kind[c]) {
        case word_byte:
            if (rules && c == '\'' && begins_tex_quote(peek_bytes(in, 2))) {
                take_held(in, 2, sink);
                state.token_start = true;
                state.line_start = false;
                continue;
            }
            return Found::word;
        case marking: {
            if (state.token_start && skip_token(in, state, sink)) {
                if (after_skip == Found::skipped_text) return after_skip;
                continue;
            }
            bytes = in.buf.data() + in.pos;
            room = in.len - in.pos;
            n = 0;
            while (n < room && table.kind[bytes[n]] == marking) ++n;
            note_inside_token(state);
            take_held(in, n, sink);
            continue;
        }
        default: break;
        }
        // The careful bytes.
        if (c == in.stop_byte) return Found::end_of_text;
        bool skipped = false;
        if (c >= 0x80) {
            if (word_char_at(peek_bytes(in, 3)).length) return Found::word;
            skipped = rules && state.token_start && skip_token(in, state, sink);
        } else if (markdown && is_markdown_mark(c)) {
            skipped = skip_markdown_mark(in, state, sink) ||
                      (state.token_start && !is_token_delimiter(c) && skip_token(in, state, sink));
        }
        if (skipped) {
            if (after_skip == Found::skipped_text) return after_skip;
            continue;
        }
        take_held(in, 1, sink);
        note_taken(state, c);
    }
}

// Takes the ASCII letters and apostrophes that come next in the buffer into
// the key, as long as it has room; the key's new length. With quotes, an
// apostrophe that another follows ends the run: the two may be a TeX quote,
// which the careful way looks at.
template <typename Sink> int take_ascii_run(InFile& in, char* buffer, int length, int limit, bool quotes, Sink& sink) {
    const unsigned char* bytes = in.buf.data() + in.pos;
    std::size_t held = in.len - in.pos;
    std::size_t room = std::min<std::size_t>(held, static_cast<std::size_t>(limit - length));
    std::size_t taken = 0;
    for (; taken < room; ++taken) {
        char key = keys.key[bytes[taken]];
        if (!key) break;
        if (quotes && key == '\'' && (taken + 1 == held || bytes[taken + 1] == '\'')) break;
        buffer[length + taken] = key;
    }
    take_held(in, taken, sink);
    return length + static_cast<int>(taken);
}

// Takes one leading and one trailing apostrophe off the key; its new length.
inline int trim_apostrophes(char* buffer, int length) {
    buffer[length] = '\0';
    if (length > 0 && buffer[length - 1] == '\'') buffer[--length] = '\0';
    if (length > 0 && buffer[0] == '\'') {
        std::memmove(buffer, buffer + 1, static_cast<std::size_t>(length));
        --length;
    }
    return length;
}

// True when the next byte begins a letter or an apostrophe that is no part
// of a TeX quote.
bool word_char_follows(InFile& in) {
    std::string_view ahead = peek_bytes(in, 3);
    if (ahead.empty() || begins_tex_quote(ahead)) return false;
    return word_char_at(ahead).length > 0;
}

// Takes the rest of the UTF-8 letter or apostrophe that lead began, when it
// began one; its code point, or 0.
template <typename Sink> char32_t take_utf8_rest(InFile& in, int lead, Sink& sink) {
    char32_t code = take_utf8_word_char(in, lead);
    if (code) {
        std::string bytes;
        append_utf8(bytes, code);
        sink.take(std::string_view(bytes).substr(1));
    }
    return code;
}

// The way of every word: from its first byte through the byte that ends it;
// the length of the key stored in buffer.
template <typename Sink> int collect_word(InFile& in, ScanState& state, char* buffer, int limit, Sink& sink,
                                          char* written = nullptr, std::size_t* written_length = nullptr) {
    const bool rules = state.rules.kind != RuleKind::every_word;
    const bool markdown = state.rules.kind == RuleKind::markdown;
    note_inside_token(state);
    int length = 0;
    // The word as written, while it is ASCII: the rules judge its case.
    bool ascii = written != nullptr;
    int c = take_byte(in, sink);
    for (;;) {
        // A letter that no longer fits in the key is dropped: it belongs to no word.
        if (char32_t wide = c >= 0x80 ? take_utf8_rest(in, c, sink) : 0) {
            std::string_view key = key_spelling(wide);
            if (length + static_cast<int>(key.size()) > limit) break;
            for (char k : key) buffer[length++] = k;
            ascii = false;
        } else if (is_word_char(c)) {
            if (length == limit) break;
            if (ascii) written[length] = static_cast<char>(c);
            buffer[length++] = to_lower_ascii(static_cast<char>(c));
        } else {
            if (c != end_of_text) note_taken(state, c);
            break;
        }
        int from = length;
        length = take_ascii_run(in, buffer, length, limit, rules, sink);
        if (ascii)
            std::memcpy(written + from, in.buf.data() + in.pos - (length - from),
                        static_cast<std::size_t>(length - from));
        std::size_t joining = 0; // the bytes of a Unicode hyphen, the line end and the indent after it
        if (rules) {
            std::string_view ahead = peek_bytes(in, 5);
            if (ahead.empty()) break;
            if (ends_tex_quote(ahead)) {
                take_held(in, 2, sink);
                state.token_start = true;
                break;
            }
            // A mark where a Markdown rule may begin is left to it.
            if (markdown && is_markdown_mark(static_cast<unsigned char>(ahead[0]))) break;
            if (ahead[0] == '\xE2' || ahead[0] == '\xC2')
                joining = joining_hyphen_length(in_ahead(in, unicode_join_lookahead), true);
        }
        if (joining) {
            take_held(in, joining, sink);
        } else {
            c = take_byte(in, sink);
            if (c != '-') continue;
            LineEnd end = take_line_end(in);
            if (end == LineEnd::none) {
                note_taken(state, c);
                break;
            }
            sink.take(end == LineEnd::lf ? std::string_view("\n") : std::string_view("\r\n"));
        }
        // A word joined over a line end was two tokens: neither is a name
        // in mixed case for the other's sake.
        ascii = false;
        // A hyphen and a line end join the word to the next line. With the
        // rules, a byte there that goes on with no word is left to the next
        // reading, which takes it as the first byte of a line.
        if (rules && !word_char_follows(in)) {
            note_taken(state, '\n');
            break;
        }
        c = take_byte(in, sink);
    }
    if (written_length) *written_length = ascii ? static_cast<std::size_t>(length) : 0;
    return length;
}

// The way of a word of a program's text: its letters up to the first byte
// that is none (which it leaves), split where an identifier's parts meet
// (getElementById, HTTPServer, parseURL2); the key's length. part tells
// whether the word is such a part, or glued to digits or "_".
template <typename Sink>
int collect_code_word(InFile& in, ScanState& state, char* buffer, int limit, bool& part, Sink& sink) {
    CodeState& code = state.code;
    note_inside_token(state);
    part = code.glued;
    code.glued = false;
    const bool apostrophe_ends = apostrophe_is_mark(code);
    const bool spans_lines = text_spans_lines(code);
    // A word written with Caps Lock on is one word (iNTERNATIONAL).
    std::string_view front = peek_bytes(in, 64);
    std::size_t run = 0;
    while (run < front.size() && is_letter(static_cast<unsigned char>(front[run]))) ++run;
    bool whole = is_caps_lock_run(front.substr(0, run));
    int length = 0;
    unsigned char last = 0;        // the ASCII letter before, 0 after any other character
    unsigned char before_last = 0; // the one before that, likewise
    auto upper = [](unsigned char b) { return b >= 'A' && b <= 'Z'; };
    auto lower = [](unsigned char b) { return b >= 'a' && b <= 'z'; };
    for (;;) {
        std::string_view ahead = peek_bytes(in, 3);
        if (ahead.empty()) break;
        auto c = static_cast<unsigned char>(ahead[0]);
        if (is_letter(c)) {
            auto next = static_cast<unsigned char>(ahead.size() > 1 ? ahead[1] : 0);
            auto after_next = static_cast<unsigned char>(ahead.size() > 2 ? ahead[2] : 0);
            // The plural's s of an abbreviation (UUIDs, READMEs, APIs) is no
            // word of its own, nor the start of one: the abbreviation stays
            // whole, and the s is a part too short to check.
            bool plural_next = next == 's' && !upper(after_next) && !lower(after_next);
            bool splits = upper(c) && !whole && last && (lower(last) || (upper(last) && lower(next) && !plural_next));
            bool plural = c == 's' && !whole && upper(last) && upper(before_last) && !upper(next) && !lower(next);
            if (splits || plural || length == limit) {
                part = part || splits || plural;
                code.glued = splits || plural;
                break;
            }
            buffer[length++] = to_lower_ascii(static_cast<char>(c));
            take_held(in, 1, sink);
            before_last = last;
            last = c;
            continue;
        }
        if (c == '\'') {
            if ((apostrophe_ends && mark_at(in, code)) || ends_tex_quote(peek_bytes(in, 5)) || length == limit) break;
            buffer[length++] = '\'';
            take_held(in, 1, sink);
            last = 0;
            continue;
        }
        if (c >= 0x80) {
            std::string_view bytes = peek_bytes(in, 3);
            WordChar wide = word_char_at(bytes);
            if (wide.length) {
                std::string_view key = key_spelling(wide.code_point);
                if (length + static_cast<int>(key.size()) > limit) {
                    // A letter that fits in no key belongs to no word.
                    if (length == 0) take_held(in, wide.length, sink);
                    break;
                }
                for (char k : key) buffer[length++] = k;
                take_held(in, wide.length, sink);
                last = 0;
                continue;
            }
            if (spans_lines && (c == 0xE2 || c == 0xC2))
                if (std::size_t join = joining_hyphen_length(in_ahead(in, unicode_join_lookahead), true)) {
                    take_held(in, join, sink);
                    if (!word_char_follows(in)) break;
                    continue;
                }
            break;
        }
        if (c == '-' && spans_lines) {
            std::string_view hyphen = peek_bytes(in, 4);
            std::size_t join = joining_hyphen_length(hyphen, false);
            if (join && join < hyphen.size() && is_word_byte(static_cast<unsigned char>(hyphen[join])) &&
                !begins_tex_quote(hyphen.substr(join))) {
                take_held(in, join, sink);
                continue;
            }
        }
        break;
    }
    std::string_view after = peek_bytes(in, 1);
    if (!after.empty() && ((after[0] >= '0' && after[0] <= '9') || after[0] == '_')) part = true;
    return length;
}

// The way of most words: separators that need no look, then ASCII letters
// and apostrophes ended by a byte that needs none either (or whose token the
// rules keep), all of it in the buffer. Takes them and gives the key's length;
// or takes the separators only and gives not_plain (the careful way takes the
// word) or token_skipped (the rules skipped the word's token). Inlined into
// read_word: most words of a text never leave it.
constexpr int not_plain = -1;
constexpr int token_skipped = -2;

template <RuleKind rules, typename Sink>
[[gnu::always_inline]] inline int take_plain_word(InFile& in, ScanState& state, char* buffer, int limit,
                                                  std::uint64_t* word_start, ScanState* state_at_start, Sink& sink) {
    constexpr bool skipping = rules != RuleKind::every_word;
    // The Markdown rules look at a line's first bytes and a comment's rest:
    // the way of most words keeps out of both. Nothing else of it changes
    // line_start: its passing bytes and a word's end are no line end there.
    if constexpr (rules == RuleKind::markdown)
        if (state.line_start || state.markdown.in_comment) return not_plain;
    // A program's texts are read the careful way, which knows their marks.
    if constexpr (rules == RuleKind::code) return not_plain;
    if constexpr (Sink::ends_at_skipped_text)
        if (state.pending != PendingSkip::none) return not_plain;
    const ByteTable& table = byte_tables[static_cast<int>(rules)];
    const unsigned char* bytes = in.buf.data() + in.pos;
    std::size_t held = in.len - in.pos, n = 0;
    // Markdown looks at each line end.
    if constexpr (rules != RuleKind::markdown) n = blank_run(bytes, held);
    while (n < held && table.kind[bytes[n]] == passing) ++n;
    if (n > 0) {
        // Passing bytes are delimiters.
        if constexpr (skipping) state.token_start = true;
        take_held(in, n, sink);
        bytes += n;
        held -= n;
    }
    std::size_t room = std::min<std::size_t>(held, static_cast<std::size_t>(limit));
    std::size_t length = key_run(bytes, room, buffer);
    if (length == 0 || length == room) return not_plain;
    unsigned char end = bytes[length];
    WordEnd end_kind = table.end[end];
    if (end_kind == careful_end) return not_plain;
    if (word_start) *word_start = in_tell(in);
    if (state_at_start) *state_at_start = state;
    // Most words have no apostrophe at either end. The document's bytes are
    // looked at, not the key just stored, which a load would wait for.
    bool apostrophe_at_an_end = bytes[0] == '\'' || bytes[length - 1] == '\'';
    if constexpr (skipping) {
        // Two apostrophes at a word's start or end are a TeX quote: the
        // careful way takes them (inside a word they are part of it).
        if (apostrophe_at_an_end && length >= 2 &&
            ((bytes[0] == '\'' && bytes[1] == '\'') || (bytes[length - 1] == '\'' && bytes[length - 2] == '\'')))
            return not_plain;
        // A capital after a small letter makes a token the rules may skip
        // (a name as code writes it): the careful way asks them.
        if (capital_after_small(bytes, length, held)) return not_plain;
        if (end_kind != delimiter_end && state.token_start) {
            // A letter glued to a digit makes its token no words: it is
            // skipped to its end with no more look at it.
            if (end >= '0' && end <= '9' && bytes[length - 1] != '\'') {
                std::size_t token = length + 1;
                while (token < held && !keys.delimiter[bytes[token]]) ++token;
                take_held(in, token, sink);
                state.token_start = false;
                if (token == held) skip_rest_of_token(in, state, sink);
                return token_skipped;
            }
            bool whole_token = end_kind == closing_end && length + 1 < held && keys.delimiter[bytes[length + 1]];
            if (!whole_token && skip_token(in, state, sink)) return token_skipped;
        }
        state.token_start = end_kind == delimiter_end;
    }
    // key_run has written the terminator.
    take_held(in, length + 1, sink);
    if (!apostrophe_at_an_end) return static_cast<int>(length);
    return trim_apostrophes(buffer, static_cast<int>(length));
}

// take_plain_word by the rules of the reading.
template <typename Sink> int take_plain_word(InFile& in, ScanState& state, char* buffer, int limit,
                                             std::uint64_t* word_start, ScanState* state_at_start, Sink& sink) {
    switch (state.rules.kind) {
    case RuleKind::every_word:
        return take_plain_word<RuleKind::every_word>(in, state, buffer, limit, word_start, state_at_start, sink);
    case RuleKind::plain:
        return take_plain_word<RuleKind::plain>(in, state, buffer, limit, word_start, state_at_start, sink);
    case RuleKind::markdown:
        return take_plain_word<RuleKind::markdown>(in, state, buffer, limit, word_start, state_at_start, sink);
    case RuleKind::code: break;
    }
    return not_plain;
}

// Every other way to the next word: through the rules, the careful bytes
// and the refills of the buffer. Kept out of read_word, so that the way of
// most words does not pay for this one's registers.
template <typename Sink> [[gnu::noinline]] WordScan scan_word(InFile& in, ScanState& state, char* buffer, int limit,
                                                              std::size_t* key_length, std::uint64_t* word_start,
                                                              ScanState* state_at_start, Sink& sink) {
    auto skipped = [&] {
        buffer[0] = '\0';
        if (key_length) *key_length = 0;
        return Sink::ends_at_skipped_text;
    };
    for (;;) {
        int length = take_plain_word(in, state, buffer, limit, word_start, state_at_start, sink);
        if (length == token_skipped) {
            if (skipped()) return WordScan::skipped_text;
            continue;
        }
        if (length == not_plain) {
            if (Found found = find_word_start(in, state, sink); found != Found::word) {
                skipped();
                return found == Found::end_of_text ? WordScan::end_of_text : WordScan::skipped_text;
            }
            if (word_start) *word_start = in_tell(in);
            if (state_at_start) *state_at_start = state;
            const RuleKind kind = state.rules.kind;
            if (kind == RuleKind::code) {
                if (state.token_start && skip_code_token(in, state, sink)) {
                    if (skipped()) return WordScan::skipped_text;
                    continue;
                }
                bool part = false;
                std::uint64_t from = in_tell(in);
                length = trim_apostrophes(buffer, collect_code_word(in, state, buffer, limit, part, sink));
                if (in_tell(in) == from) {
                    // Whatever stands there, the reading goes on past it.
                    if (in_peek(in) == end_of_text) continue;
                    take_held(in, 1, sink);
                    if (skipped()) return WordScan::skipped_text;
                    continue;
                }
                // A part of an identifier is a word of its own from three letters up.
                if (part && length < 3) {
                    if (skipped()) return WordScan::skipped_text;
                    continue;
                }
                state.after_code = state.code_passed;
                state.code_passed = false;
            } else {
                if (kind != RuleKind::every_word && state.token_start && skip_token(in, state, sink)) {
                    if (skipped()) return WordScan::skipped_text;
                    continue;
                }
                char written[max_word_length + 1];
                std::size_t written_length = 0;
                length = trim_apostrophes(buffer, collect_word(in, state, buffer, limit, sink,
                                                               kind == RuleKind::every_word ? nullptr : written,
                                                               &written_length));
                // Each word of a token is judged as it would be alone: a
                // name in mixed case after a "/" or a "-" is a name still.
                if (kind != RuleKind::every_word && written_length &&
                    is_mixed_case_name(std::string_view(written, written_length), state.rules.slips)) {
                    if (skipped()) return WordScan::skipped_text;
                    continue;
                }
            }
        }
        if (key_length) *key_length = static_cast<std::size_t>(length);
        return WordScan::word;
    }
}

} // namespace

std::size_t joining_hyphen_length(std::string_view text, bool unicode) {
    std::size_t hyphen = text.starts_with("-")                           ? 1
                         : !unicode                                      ? 0
                         : text.starts_with("\xE2\x80\x90") /* U+2010 */ ? 3
                         : text.starts_with("\xC2\xAD") /* U+00AD */     ? 2
                                                                         : 0;
    if (!hyphen) return 0;
    std::string_view rest = text.substr(hyphen);
    std::size_t line_end = rest.starts_with("\n") ? 1 : rest.starts_with("\r\n") ? 2 : 0;
    if (!line_end || hyphen == 1) return line_end ? hyphen + line_end : 0;
    // Only a word breaks at a Unicode hyphen: the next line's indent goes too.
    rest.remove_prefix(line_end);
    std::size_t indent = 0;
    while (indent < rest.size() && indent < max_join_indent && (rest[indent] == ' ' || rest[indent] == '\t')) ++indent;
    if (indent > 0 && (!word_char_at(rest.substr(indent)).length || begins_tex_quote(rest.substr(indent)))) indent = 0;
    return hyphen + line_end + indent;
}

LineEnd take_line_end(InFile& in) {
    int c = in_get(in);
    if (c == '\n') return LineEnd::lf;
    if (c == '\r' && in_peek(in) == '\n') {
        in_get(in);
        return LineEnd::cr_lf;
    }
    if (c != end_of_text) in_unget(in);
    return LineEnd::none;
}

char32_t take_utf8_word_char(InFile& in, int lead) {
    std::size_t length = word_char_bytes(static_cast<unsigned char>(lead));
    if (length == 0) return 0;
    char bytes[3] = {static_cast<char>(lead)};
    std::size_t taken = 1;
    for (; taken < length; ++taken) {
        int c = in_get(in);
        if (c == end_of_text) break;
        bytes[taken] = static_cast<char>(c);
    }
    WordChar word_char = word_char_at(std::string_view(bytes, taken));
    if (word_char.length == length) return word_char.code_point;
    // At most two bytes go back, which the stream always allows.
    for (std::size_t i = 1; i < taken; ++i) in_unget(in);
    return 0;
}

namespace {

// read_word for one set of rules, the way of most words inlined into it.
template <RuleKind rules> WordScan read_word_by(InFile& in, ScanState& state, char* buffer, std::size_t* key_length,
                                                std::uint64_t* word_start, ScanState* state_at_start) {
    NoSink sink;
    if (int length = take_plain_word<rules>(in, state, buffer, max_word_length, word_start, state_at_start, sink);
        length >= 0) {
        if (key_length) *key_length = static_cast<std::size_t>(length);
        return WordScan::word;
    }
    return scan_word(in, state, buffer, max_word_length, key_length, word_start, state_at_start, sink);
}

} // namespace

WordScan read_word(InFile& in, ScanState& state, char* buffer, std::size_t* key_length, std::uint64_t* word_start,
                   ScanState* state_at_start) {
    switch (state.rules.kind) {
    case RuleKind::every_word:
        return read_word_by<RuleKind::every_word>(in, state, buffer, key_length, word_start, state_at_start);
    case RuleKind::plain:
        return read_word_by<RuleKind::plain>(in, state, buffer, key_length, word_start, state_at_start);
    case RuleKind::markdown:
        return read_word_by<RuleKind::markdown>(in, state, buffer, key_length, word_start, state_at_start);
    case RuleKind::code: break;
    }
    return read_word_by<RuleKind::code>(in, state, buffer, key_length, word_start, state_at_start);
}

namespace {

// Bytes beyond a block that the walk may look at: the byte after a word's
// end, and the eight-byte loads of the pass's keys.
constexpr std::size_t block_margin = 16;

// The walk of take_held_words over one block of bytes, from its byte `from`:
// the words it takes and where it stopped.
struct BlockWalk {
    std::size_t taken = 0; // words
    std::size_t at = 0;    // the first byte of the block not taken
    bool stopped = false;  // at what read_word must take (else at the block's end or a word it cuts)
};

// What the byte after a word's letters lets the walk of a block do: stop
// (read_word takes the word), take the word, or take it when a delimiter
// follows the byte (a closing mark).
enum HeldEnd : unsigned char { stop_end, taken_end, closing_mark_end };

struct HeldEndTable {
    HeldEnd end[256];
};

constexpr HeldEndTable make_held_end_table(RuleKind rules) {
    HeldEndTable table{};
    const ByteTable& bytes = byte_tables[static_cast<int>(rules)];
    for (int c = 0; c < 256; ++c)
        table.end[c] = bytes.end[c] == delimiter_end ? taken_end
                       : bytes.end[c] == closing_end ? closing_mark_end
                                                     : stop_end;
    return table;
}

// In the order of SkipRules.
constexpr HeldEndTable held_end_tables[] = {make_held_end_table(RuleKind::every_word),
                                            make_held_end_table(RuleKind::plain)};

constexpr std::uint64_t bit_at(std::size_t i) { return std::uint64_t{1} << i; }

// Walks the words of a block from the bits of its bytes, the block's
// first byte no part of a word taken before. The words' first and last
// letters are the bits of two numbers, and each word costs a clearing of
// their lowest bits: no word waits for the word before it to be found
// (walking from one word's end to the next word's start made each word wait
// for the one before: three dependent steps of several cycles each). The
// byte after a word's letters (its end, taken with it) and the blanks and
// quotes (is_between_byte) before
// the next word are all that may lie between them; anything else, and a word
// that the careful way must judge, stops the walk for read_word.
template <RuleKind rules> BlockWalk walk_block(const unsigned char* bytes, const BlockBits& bits,
                                               std::size_t last_start, bool& token_start, HeldWord* words,
                                               std::size_t most) {
    constexpr bool skipping = rules != RuleKind::every_word;
    const HeldEndTable& table = held_end_tables[static_cast<int>(rules)];
    const std::uint64_t word_bits = bits.word;
    // Bytes that are neither word bytes nor between bytes.
    const std::uint64_t others = ~(word_bits | bits.between);
    const std::uint64_t apostrophes = word_bits & ~(bits.capital | bits.small);
    std::uint64_t firsts = word_bits & ~(word_bits << 1);
    std::uint64_t lasts = word_bits & ~(word_bits >> 1);
    // What sends a word to read_word when it lies in the word or in the gap
    // before it, as one number, so that a word asks one question of it:
    // the other bytes in a gap, and with the rules a capital right after a
    // small letter (a name as code writes it) and two apostrophes at a
    // word's start or end (a TeX quote; the bit of the first of the two).
    std::uint64_t forbidden = others;
    if constexpr (skipping) {
        const std::uint64_t two_apostrophes = apostrophes & (apostrophes >> 1);
        forbidden |= (bits.capital & (bits.small << 1)) | (two_apostrophes & (firsts | (lasts >> 1)));
    }
    bool starts_token = token_start;
    BlockWalk walk;
    std::size_t next = 0; // the first byte not taken
    for (; firsts && walk.taken < most; firsts &= firsts - 1, lasts &= lasts - 1) {
        auto start = static_cast<std::size_t>(std::countr_zero(firsts));
        auto last = static_cast<std::size_t>(std::countr_zero(lasts));
        // The byte after the word's end lies in the block too.
        if (last + 3 > block_bytes) break;
        std::uint64_t gap = bit_at(start) - bit_at(next);
        std::size_t end = last + 1, length = end - start;
        HeldEnd end_kind = table.end[bytes[end]];
        bool at_token_start = starts_token || gap != 0;
        // Summed up as numbers, not tested one by one: each test would be a
        // branch, and the closing marks alone, after one word in eight,
        // made one that the processor missed often.
        unsigned stop = unsigned{(forbidden & (bit_at(end) - bit_at(next))) != 0} | unsigned{start >= last_start} |
                        unsigned{end_kind == stop_end};
        if constexpr (skipping) {
            unsigned open = unsigned{end_kind == closing_mark_end} & unsigned{!keys.delimiter[bytes[end + 1]]};
            stop |= unsigned{!at_token_start} | open;
        }
        if (stop) {
            // The blanks and quotes before the word are taken all the same.
            if ((others & gap) == 0) {
                next = start;
                starts_token = at_token_start;
            }
            walk.stopped = true;
            break;
        }
        starts_token = end_kind == taken_end;
        // One apostrophe comes off each end; a lone one leaves nothing.
        bool first_apostrophe = (apostrophes >> start) & 1;
        bool last_apostrophe = (apostrophes >> last) & 1;
        std::size_t trimmed = length == 1 && first_apostrophe ? 0 : length - first_apostrophe - last_apostrophe;
        words[walk.taken++] = {bytes + start + first_apostrophe, trimmed};
        next = end + 1;
    }
    if (!walk.stopped && walk.taken < most) {
        // Blanks up to the next word, or to the block's end, are taken too;
        // a word cut by the block's end is walked from the next block.
        std::size_t until = firsts ? static_cast<std::size_t>(std::countr_zero(firsts)) : block_bytes;
        std::uint64_t gap =
            until == block_bytes ? ~std::uint64_t{0} - (bit_at(next) - 1) : bit_at(until) - bit_at(next);
        if ((others & gap) == 0) {
            starts_token = starts_token || until > next;
            next = until;
        }
        // A word as long as the block, or anything else, is left to read_word.
        walk.stopped = next == 0 || (firsts == 0 && next < block_bytes) || (others & gap) != 0;
    }
    token_start = starts_token;
    walk.at = next;
    return walk;
}

template <RuleKind rules>
std::size_t take_held_words_by(InFile& in, ScanState& state, HeldWord* words, std::size_t most, std::uint64_t until) {
    std::size_t taken = 0;
    bool token_start = state.token_start;
    // No word that begins at until or after it.
    std::size_t last_start = until <= in.buf_offset            ? 0
                             : until - in.buf_offset >= in.len ? in.len
                                                               : static_cast<std::size_t>(until - in.buf_offset);
    // Held apart from the words written, which the compiler would otherwise
    // take to overwrite them.
    std::size_t pos = in.pos;
    const std::size_t len = in.len;
    const unsigned char* buffer = in.buf.data();
    while (taken < most && pos + block_bytes + block_margin <= len) {
        const unsigned char* bytes = buffer + pos;
        std::size_t bound = last_start > pos ? last_start - pos : 0;
        BlockWalk walk = walk_block<rules>(bytes, block_bits(bytes), bound, token_start, words + taken, most - taken);
        taken += walk.taken;
        pos += walk.at;
        if (walk.stopped || walk.at == 0) break;
    }
    in.pos = pos;
    if constexpr (rules != RuleKind::every_word) state.token_start = token_start;
    return taken;
}

} // namespace

std::size_t take_held_words(InFile& in, ScanState& state, HeldWord* words, std::size_t most, std::uint64_t until) {
    switch (state.rules.kind) {
    case RuleKind::every_word: return take_held_words_by<RuleKind::every_word>(in, state, words, most, until);
    case RuleKind::plain: return take_held_words_by<RuleKind::plain>(in, state, words, most, until);
    case RuleKind::markdown:
    case RuleKind::code: break;
    }
    return 0;
}

WordScan read_word_taking(InFile& in, ScanState& state, std::string& key, std::size_t limit, std::string& taken) {
    char buffer[max_word_length + 1];
    TextSink sink{taken};
    std::size_t length = 0;
    int most = static_cast<int>(std::clamp<std::size_t>(limit, 1, max_word_length));
    WordScan scan = scan_word(in, state, buffer, most, &length, nullptr, nullptr, sink);
    key.assign(buffer, length);
    return scan;
}
