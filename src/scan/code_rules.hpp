// The code rules: in a program's source only its comments (line and block,
// nested where the language nests them), docstrings and string literals are
// text; everything else is code, which the scanner skips. The lexer here
// knows where each language's comments and strings begin and end
// (scan/languages.hpp lists their shapes), which marks inside a string are
// escapes, formats or interpolated code and no words (\n, %s, {name},
// ${x}, #{x}, \(x), &amp;), and which strings are code or data as a whole.
// The scanner reads the text between with the rules of prose
// (scan/skip_rules.hpp), and asks the lexer at each byte that may end it.
//
// Every answer is a function of the bytes ahead of one place and of
// CodeState alone, looking at most code_window bytes ahead (mark_lookahead
// inside a text): a reading that goes on from any word in the state it had
// there, through a buffer of any size, reads on as the first one did. An
// unterminated comment or string ends at the end of the text, and so does
// every construct the lexer follows; bytes that are not UTF-8 are code, or
// separators in a text.
#pragma once

#include "scan/distinct_words.hpp"
#include "scan/languages.hpp"

#include <cstddef>
#include <string_view>

// Where a reading stands in a program.
enum class CodeContext : unsigned char {
    code,          // outside comments and strings (in markup: inside a tag)
    line_comment,  // a comment that the line end ends
    block_comment, // a comment that its closing mark ends
    string,        // a string literal
    markup_text,   // the text between the tags of markup
};

// What ends a comment or string, and so what kind of text it is.
enum class TextKind : unsigned char {
    line,           // a line comment, a #error line
    slash_block,    // "*/" (nested "/*" count in depth where the language nests them)
    markup_comment, // "-->"
    bracket_block,  // a long bracket's close, "]", level "=" and "]" (Lua, CMake)
    ruby_block,     // a line that begins with =end
    pod_block,      // a line that begins with =cut
    quoted,         // quotes copies of quote: ", ', `, """
    delimited,      // the mark in close: the )delim" of a raw string, "## of r##"..."##
    bracket_string, // a long bracket's close (Lua's [==[ ... ]==], CMake's [[ ... ]])
    heredoc,        // a line that is the name in close
    bracketed,      // quote, with close[0] opening nested pairs: q(...), %q{...}
    cdata,          // "]]>"
};

// What is no text inside a string, and how it ends.
enum StringFlag : unsigned char {
    escapes = 1,       // a backslash and what follows it is an escape
    single_line = 2,   // the line end ends it, closed or not
    interpolates = 4,  // the language's interpolation of code ($x, ${x}, #{x}, \(x), {x}) holds in it
    doubled = 8,       // the quote twice is one quote
    indented_end = 16, // a heredoc's closing line may be indented
    formats = 32,      // %s and {name} are placeholders of a format
};

// Which code the reading is in, outside a text.
enum class CodeKind : unsigned char {
    plain,       // a program's own code
    tag,         // markup: a tag, a declaration or an instruction, up to its ">"
    raw_element, // markup: the body of <script> or <style>, up to the end tag in close
};

constexpr std::size_t max_close = 24;  // the longest closing mark made at an opening (a heredoc's name)
constexpr std::size_t max_nesting = 4; // strings around code around strings: deeper ones are text

// A string that an interpolation of code stands in, to go back to.
struct OuterString {
    char quote = 0;
    unsigned char quotes = 0;
    unsigned char flags = 0;
    TextKind kind = TextKind::quoted;
    char closer = 0;         // what ends the code: '}' or ')'
    unsigned char depth = 0; // the pairs of closer's kind opened in the code so far
    friend constexpr bool operator==(const OuterString&, const OuterString&) = default;
};

struct CodeState {
    Language language = Language::none;
    CodeContext context = CodeContext::code;
    CodeKind code_kind = CodeKind::plain;
    TextKind kind = TextKind::line;
    char quote = 0;           // a quoted string's quote, a bracketed one's closing byte
    unsigned char quotes = 1; // how many quotes close it
    unsigned char flags = 0;  // StringFlag bits of the string
    unsigned char depth = 0;  // nested block comments, nested pairs of a bracketed string
    unsigned char level = 0;  // the "=" of a long bracket: ]==] closes one of level 2
    unsigned char close_length = 0;
    char close[max_close] = {};   // the closing mark made at the opening, zeros after it
    unsigned char last = '\n';    // the last byte taken in code ('\n' at a line's start)
    unsigned char last_solid = 0; // the last byte other than a blank taken in code ('a' for a name, '0' a number)
    bool text_start = true;       // nothing of the text taken yet: a "#!" line may come
    bool long_name = false;       // in a name too long to note, which goes on
    bool glued = false;           // text: the word that begins next goes on from an identifier's part
    bool line_blank = true;       // code: nothing but blanks taken since the line's start
    // A heredoc named on the current line, whose text begins after its line end.
    unsigned char pending_length = 0;
    unsigned char pending_flags = 0;
    char pending[max_close] = {};
    unsigned char nesting = 0; // the strings that interpolated code stands in
    OuterString outer[max_nesting] = {};
    friend constexpr bool operator==(const CodeState&, const CodeState&) = default;
};

// The state at the start of a program's text.
CodeState code_start(Language language);

// The bytes a decision of read_code may look at, from where it is made.
constexpr std::size_t code_window = 320;
// The bytes a decision of read_text_mark may look at.
constexpr std::size_t mark_lookahead = 80;

struct CodeRead {
    std::size_t bytes = 0;    // code taken
    bool text_begins = false; // a text's opening mark was taken last: the state is in the text
    bool code = false;        // more than blanks and line ends came before it
};

// In code, from view's first byte: takes the code that comes next, up to and
// with the opening mark of the next comment or string that is text, or up to
// where fewer than code_window bytes are left in view unless at_end (view
// ends the text), or to its end. The names of the code go to identifiers,
// when given, as identifier_words gives them.
CodeRead read_code(std::string_view view, bool at_end, CodeState& state, DistinctWords* identifiers);

enum class MarkStep : unsigned char {
    text,      // nothing there: the byte is text
    separator, // no word: an escape, a format, a doubled quote, an entity, a nested comment's mark; a
               // word may begin after it
    code,      // the text ended (its closing mark taken), or interpolated code began: code comes next
};

struct TextMark {
    std::size_t bytes = 0;
    MarkStep step = MarkStep::text;
};

// Whether a byte may be a mark of some text: every ASCII mark but the
// apostrophe, and the line end.
constexpr bool may_be_mark(unsigned char c) {
    return c == '\n' ||
           (c > ' ' && c < 127 && !(c >= '0' && c <= '9') && !((c | 0x20) >= 'a' && (c | 0x20) <= 'z') && c != '\'');
}

// Whether an apostrophe in the text may end it (a string in single quotes):
// then it belongs to no word.
bool apostrophe_is_mark(const CodeState& state);

// Whether a byte may be a mark in the text the state stands in:
// read_text_mark need be asked only at these.
bool may_be_mark_in(unsigned char c, const CodeState& state);

// In a text, at view's first byte: what stands there; the state changes
// only where a mark does. view holds mark_lookahead bytes, or fewer where
// the text ends.
TextMark read_text_mark(std::string_view view, CodeState& state);

// How many of view's first `most` bytes come before the first mark of the
// text, as read_text_mark finds them; a byte that may be one and has fewer
// than mark_lookahead bytes after it in view, unless at_end, counts as one.
std::size_t text_before_mark(std::string_view view, bool at_end, const CodeState& state, std::size_t most);

// Whether a word of the text may go on over a line end, joined by a hyphen:
// not in a line comment or a string that the line end ends.
bool text_spans_lines(const CodeState& state);

// The words of an identifier that the checks compare with the words of
// comments and strings: its parts, as the scanner splits a name in a text
// (at a capital after a small letter, before the last of several capitals
// that a small letter follows, at digits, "_" and "$"), in lower case, of two
// letters or more; and the whole name in lower case when it is letters only
// and has more than one part (tabSize: tab, size, tabsize).
template <typename Add> void identifier_words(std::string_view name, Add add);

// Where the scanner splits the ASCII letters of a name between words: true
// when the letter at i begins a part of its own.
inline bool part_begins_at(std::string_view letters, std::size_t i) {
    auto capital = [&](std::size_t k) { return letters[k] >= 'A' && letters[k] <= 'Z'; };
    auto small = [&](std::size_t k) { return letters[k] >= 'a' && letters[k] <= 'z'; };
    // The plural's s of an abbreviation ends it (UUIDs: UUID and s).
    auto plural_at = [&](std::size_t k) { return letters[k] == 's' && k + 1 == letters.size(); };
    if (i >= 2 && plural_at(i) && capital(i - 1) && capital(i - 2)) return true;
    if (i == 0 || !capital(i)) return false;
    if (small(i - 1)) return true;
    return capital(i - 1) && i + 1 < letters.size() && small(i + 1) && !plural_at(i + 1);
}

// A run of ASCII letters written as Caps Lock writes a word: one small
// letter, then capitals only, two or more. It is one word, not split.
inline bool is_caps_lock_run(std::string_view letters) {
    if (letters.size() < 3 || !(letters[0] >= 'a' && letters[0] <= 'z')) return false;
    for (std::size_t i = 1; i < letters.size(); ++i)
        if (!(letters[i] >= 'A' && letters[i] <= 'Z')) return false;
    return true;
}

template <typename Add> void identifier_words(std::string_view name, Add add) {
    char key[code_window + key_slack];
    std::size_t parts = 0;
    bool letters_only = true;
    for (std::size_t from = 0; from < name.size();) {
        auto letter = [&](std::size_t k) { return ((name[k] | 0x20) >= 'a' && (name[k] | 0x20) <= 'z'); };
        if (!letter(from)) {
            letters_only = false;
            ++from;
            continue;
        }
        std::size_t end = from;
        while (end < name.size() && letter(end)) ++end;
        std::string_view run = name.substr(from, end - from);
        bool whole = is_caps_lock_run(run);
        for (std::size_t start = 0; start < run.size();) {
            std::size_t stop = start + 1;
            while (stop < run.size() && (whole || !part_begins_at(run, stop))) ++stop;
            if (stop - start >= 2) {
                for (std::size_t k = start; k < stop; ++k) key[k - start] = static_cast<char>(run[k] | 0x20);
                add(key, stop - start);
            }
            ++parts;
            start = stop;
        }
        from = end;
    }
    if (letters_only && parts > 1 && name.size() <= code_window) {
        for (std::size_t k = 0; k < name.size(); ++k) key[k] = static_cast<char>(name[k] | 0x20);
        add(key, name.size());
    }
}
