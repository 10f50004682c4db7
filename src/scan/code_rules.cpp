/*
 * Divides source code and markup into code to pass over and text to proof. read_code walks code
 * until a comment, a string or markup text begins; read_text_mark then recognizes, at one place in
 * that text, the marks that end it, interrupt it or lead back into code. Both change the CodeState
 * they are given, so a caller hands the same state to one and then the other and resumes after the
 * bytes reported. text_before_mark works on a copy to measure how far plain text runs. Strings
 * that hold interpolated code are stacked in the state, which lets code and text nest.
 */
#include "scan/code_rules.hpp"

#include "scan/skip_rules.hpp"

#include <algorithm>
#include <cstring>

namespace {

using Byte = unsigned char;
constexpr std::size_t npos = std::string_view::npos;

// Bytes are compared unsigned, so that UTF-8 bytes stay above 0x7F instead of turning negative.
// The index is not checked: i must be below v.size().
Byte at(std::string_view v, std::size_t i) { return static_cast<Byte>(v[i]); }
// The byte at i, or 0 past the end of v.
Byte byte_or_0(std::string_view v, std::size_t i) { return i < v.size() ? at(v, i) : 0; }

// Bit 5 folds capitals onto small letters: 'A' (0x41) becomes 0x61, while '@' and '[' become 0x60
// and 0x7B, just outside the range.
constexpr bool is_letter(Byte c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
constexpr bool is_digit(Byte c) { return c >= '0' && c <= '9'; }
constexpr bool is_hex(Byte c) { return is_digit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }
constexpr bool is_capital(Byte c) { return c >= 'A' && c <= 'Z'; }
// Bytes of 0x80 and above are no name bytes, so a name ends at its first non-ASCII character.
constexpr bool is_name_byte(Byte c) { return is_letter(c) || is_digit(c) || c == '_'; }
// Blanks and the other control bytes but the line end.
constexpr bool is_blank(Byte c) { return c != '\n' && (c <= ' ' || c == 127); }

// substr throws when i is past v.size(), so i may equal the size but not exceed it; a tail shorter
// than the mark compares unequal.
bool ahead_is(std::string_view v, std::size_t i, std::string_view mark) { return v.substr(i, mark.size()) == mark; }

// The mark must be given in small letters, since it is the bytes of v that are folded.
bool same_ignoring_case(std::string_view v, std::size_t i, std::string_view mark) {
    // The clamp keeps the subtraction from wrapping round when i lies past the end of v.
    if (v.size() - std::min(v.size(), i) < mark.size()) return false;
    for (std::size_t k = 0; k < mark.size(); ++k) {
        Byte c = at(v, i + k);
        // Folding is limited to capitals: setting bit 5 in other bytes too would turn the control
        // byte 0x0F into '/' and let it match.
        if (is_capital(c)) c = static_cast<Byte>(c | 0x20);
        if (c != static_cast<Byte>(mark[k])) return false;
    }
    return true;
}

std::uint64_t syntax_of(const CodeState& s) { return language_entry(s.language).syntax; }
// True when at least one of the given features is set, so several may be or-ed together to ask for
// either.
bool has(const CodeState& s, std::uint64_t features) { return (syntax_of(s) & features) != 0; }

// The whole array is zeroed before the copy, so that a short mark leaves no bytes of a longer one
// behind and equal marks give equal states. A mark longer than max_close is cut, not refused.
void set_mark(char (&to)[max_close], unsigned char& length, std::string_view mark) {
    std::memset(to, 0, max_close);
    std::size_t n = std::min(mark.size(), max_close);
    if (n) std::memcpy(to, mark.data(), n);
    length = static_cast<unsigned char>(n);
}

// A view into the state itself, so it shows other bytes once set_mark has rewritten s.close.
std::string_view close_of(const CodeState& s) { return {s.close, s.close_length}; }

// The fields of a text, cleared when it ends, so that two readings that
// stand at the same place in the same way compare equal.
// The closing mark belongs to the outermost string: interpolated code
// inside it keeps it, and opens no string that needs one of its own.
void clear_text(CodeState& s) {
    s.kind = TextKind::line;
    s.quote = 0;
    s.quotes = 1;
    s.flags = 0;
    s.depth = 0;
    s.level = 0;
    if (s.nesting == 0) set_mark(s.close, s.close_length, {});
    s.glued = false;
}

// Clears first and sets after, so a closing mark or a level that belongs to the new text has to be
// stored after this call.
void begin_text(CodeState& s, CodeContext context, TextKind kind) {
    clear_text(s);
    s.context = context;
    s.kind = kind;
}

void begin_string(CodeState& s, TextKind kind, char quote, unsigned char quotes, unsigned char flags) {
    begin_text(s, CodeContext::string, kind);
    s.quote = quote;
    s.quotes = quotes;
    s.flags = flags;
}

// The text ends: code comes next, or in markup the text between tags. After
// a string a value has been written; after a comment, what came before it.
void end_text(CodeState& s) {
    // Read now, because the context is overwritten below.
    bool string = s.context == CodeContext::string;
    clear_text(s);
    s.context = has(s, markup) && s.nesting == 0 ? CodeContext::markup_text : CodeContext::code;
    s.code_kind = CodeKind::plain;
    s.last = '"';
    if (string) s.last_solid = '"';
    s.line_blank = false;
}

// Interpolated code begins inside the string the state is in; false when
// strings are nested too deep already, and the mark is text.
bool begin_interpolation(CodeState& s, char closer) {
    if (s.nesting == max_nesting) return false;
    // nesting is raised before clear_text runs, which then leaves the outer string's closing mark
    // in place; the other way round, a heredoc would lose the name that ends it.
    s.outer[s.nesting++] = {s.quote, s.quotes, s.flags, s.kind, closer, 0};
    clear_text(s);
    s.context = CodeContext::code;
    // An opening bracket is no value, so a slash right after the mark may begin a pattern.
    s.last = s.last_solid = '(';
    s.line_blank = false;
    return true;
}

// The caller makes sure that nesting is above 0. The closing mark needs no restoring, as it stayed
// in s.close throughout.
void end_interpolation(CodeState& s) {
    OuterString outer = s.outer[--s.nesting];
    // The freed slot goes back to its default, so that leftovers do not make two otherwise equal
    // states differ.
    s.outer[s.nesting] = OuterString{};
    s.context = CodeContext::string;
    s.kind = outer.kind;
    s.quote = outer.quote;
    s.quotes = outer.quotes;
    s.flags = outer.flags;
    s.depth = 0;
    s.glued = false;
}

// A byte of code after which a value has been written: a "/" there divides,
// a "%" takes a remainder.
bool value_before(const CodeState& s) {
    // last_solid holds one byte for a whole token: 'a' for a name, '0' for a number, '"' for a
    // skipped string or pattern. In x / 2 it is 'a', so the slash divides; in = /x/ it is '=', so
    // a pattern may begin.
    Byte c = s.last_solid;
    return c == 'a' || c == '0' || c == ')' || c == ']' || c == '}' || c == '"' || c == '\'' || c == '`';
}

// The bytes of a backslash escape at v's front: \n, \x41, \u00e9, \u{1F600},
// \N{name}, \012, a backslash and a line end, a backslash and a whole UTF-8
// character.
std::size_t escape_length(std::string_view v) {
    if (v.size() < 2) return v.size();
    Byte c = at(v, 1);
    // Takes up to `most` hex digits and returns the offset after them: for \x41 it starts at 2 and
    // gives 4, for \xg it gives 2.
    auto hex_run = [&](std::size_t from, std::size_t most) {
        std::size_t i = from;
        while (i < v.size() && i - from < most && is_hex(at(v, i))) ++i;
        return i;
    };
    auto to_brace = [&](std::size_t from, std::size_t most) {
        std::size_t close = v.substr(0, from + most).find('}', from);
        return close == npos ? std::size_t{2} : close + 1;
    };
    if (c == '\r' && byte_or_0(v, 2) == '\n') return 3;
    if (c == 'x') return hex_run(2, 2);
    if (c == 'u' && byte_or_0(v, 2) == '{') return to_brace(3, 10);
    if (c == 'u') return hex_run(2, 4);
    if (c == 'U') return hex_run(2, 8);
    if (c == 'N' && byte_or_0(v, 2) == '{') return to_brace(3, 64);
    // At most three octal digits, the first of them at offset 1: \012 gives 4.
    if (c >= '0' && c <= '7') {
        std::size_t i = 2;
        while (i < v.size() && i < 4 && at(v, i) >= '0' && at(v, i) <= '7') ++i;
        return i;
    }
    // The lead byte tells the length of the UTF-8 character and the backslash adds one: 0xC3
    // begins a character of two bytes, so 3 in all, or less where v ends first.
    if (c >= 0xC0) return std::min(v.size(), std::size_t{c >= 0xF0 ? 5u : c >= 0xE0 ? 4u : 3u});
    return 2;
}

// The bytes of a printf format at v's front (%s, %-10.3f, %lld, %(name)s,
// %%), 0 when it is none. A blank is no flag: 50% done is text.
std::size_t format_length(std::string_view v) {
    if (v.size() < 2) return 0;
    if (at(v, 1) == '%') return 2;
    std::size_t i = 1;
    // A key in parentheses is looked for in the first 40 bytes: in %(name)s the bracket closes at
    // 6, parsing goes on at 7, and the s completes 8 bytes.
    if (at(v, 1) == '(') {
        std::size_t close = v.substr(0, 40).find(')', 2);
        if (close == npos) return 0;
        for (std::size_t k = 2; k < close; ++k)
            if (!is_name_byte(at(v, k))) return 0;
        i = close + 1;
    }
    while (i < v.size() && (at(v, i) == '-' || at(v, i) == '+' || at(v, i) == '#' || at(v, i) == '0')) ++i;
    while (i < v.size() && (is_digit(at(v, i)) || at(v, i) == '*')) ++i;
    // For %-10.3f the flag and the width bring i to 4, the point and the precision to 6, and the f
    // completes 7 bytes.
    if (i < v.size() && at(v, i) == '.') {
        ++i;
        while (i < v.size() && (is_digit(at(v, i)) || at(v, i) == '*')) ++i;
    }
    while (i < v.size() && std::string_view("hlLqjzt").find(static_cast<char>(at(v, i))) != npos) ++i;
    // Without a conversion letter the percent sign is plain text: in 50% done a blank follows it,
    // which none of the steps above takes.
    if (i < v.size() && std::string_view("diouxXeEfFgGaAcsSpnbBqvT").find(static_cast<char>(at(v, i))) != npos)
        return i + 1;
    return 0;
}

// The bytes of a placeholder of a format at v's front ({}, {0}, {name},
// {:>10}, {0:.2f}, {{ and }}), 0 when it is none.
std::size_t placeholder_length(std::string_view v) {
    // Doubled braces go first: the loop below refuses a second brace inside, and a closing pair
    // does not begin with an opening brace.
    if (v.size() >= 2 && ((at(v, 0) == '{' && at(v, 1) == '{') || (at(v, 0) == '}' && at(v, 1) == '}'))) return 2;
    if (v.empty() || at(v, 0) != '{') return 0;
    // A byte outside the list, such as the blank in { a }, shows that the brace is ordinary text.
    // {0:.2f} reaches its closing brace at 6 and gives 7.
    for (std::size_t i = 1; i < v.size() && i < 40; ++i) {
        Byte c = at(v, i);
        if (c == '}') return i + 1;
        if (!is_name_byte(c) && std::string_view(".:!<>^=+-#,%[]*").find(static_cast<char>(c)) == npos) return 0;
    }
    return 0;
}

// The bytes of a character reference at v's front (&amp; &#169; &#xA9;),
// 0 when it is none.
std::size_t entity_length(std::string_view v) {
    std::size_t i = 1;
    // In &#169; the digits lie at 2 to 4, so i stops at 5 and the semicolon makes 6 bytes; in
    // &#xA9; they start at 3.
    if (byte_or_0(v, 1) == '#') {
        i = 2;
        bool hex = (byte_or_0(v, 2) | 0x20) == 'x';
        if (hex) ++i;
        std::size_t from = i;
        while (i < v.size() && i - from < 8 && (hex ? is_hex(at(v, i)) : is_digit(at(v, i)))) ++i;
        // &#; and &#x; hold no digits and are text.
        if (i == from) return 0;
    } else {
        while (i < v.size() && i < 33 && is_name_byte(at(v, i))) ++i;
        if (i == 1 || !is_letter(at(v, 1))) return 0;
    }
    // Without its semicolon the ampersand stays text, as in R&D.
    return byte_or_0(v, i) == ';' ? i + 1 : 0;
}

// A line of a heredoc that ends it: the name alone, indented where the
// heredoc allows; its bytes without the line end, or 0.
std::size_t heredoc_end_length(std::string_view line, std::string_view name, bool indented) {
    std::size_t i = 0;
    if (indented)
        while (i < line.size() && (at(line, i) == ' ' || at(line, i) == '\t')) ++i;
    if (!ahead_is(line, i, name)) return 0;
    std::size_t end = i + name.size();
    // The name must fill the line: EOFX does not end a heredoc named EOF, while EOF before a
    // carriage return and line end does and gives 3.
    if (end == line.size() || at(line, end) == '\n' || (at(line, end) == '\r' && byte_or_0(line, end + 1) == '\n'))
        return end;
    return 0;
}

// Interpolation and formats in a string: the mark at v's front, or none.
TextMark string_inside_mark(std::string_view v, CodeState& s) {
    // v must hold at least one byte; the callers have looked at it already.
    Byte c = at(v, 0);
    const bool interpolating = (s.flags & interpolates) != 0;
    const std::uint64_t syntax = syntax_of(s);
    // Escapes go first: in \${x} the backslash and the dollar pass together as two bytes, so no
    // interpolation begins at the dollar.
    if (c == '\\' && (s.flags & escapes)) {
        // If begin_interpolation refuses because strings are nested too deep, the mark falls
        // through and counts as an ordinary two-byte escape.
        if (interpolating && (syntax & paren_interpolation) && byte_or_0(v, 1) == '(' && begin_interpolation(s, ')'))
            return {2, MarkStep::code};
        return {escape_length(v), MarkStep::separator};
    }
    if (interpolating) {
        bool dollar = (syntax & (dollar_interpolation | backtick_templates)) != 0;
        // begin_interpolation changes the state, so it stands last in the condition and runs once
        // the mark itself has been recognized.
        if (dollar && c == '$' && byte_or_0(v, 1) == '{' && begin_interpolation(s, '}')) return {2, MarkStep::code};
        if ((syntax & dollar_interpolation) && c == '$') {
            Byte next = byte_or_0(v, 1);
            if (next == '(' && (s.language == Language::shell || s.language == Language::makefile) &&
                begin_interpolation(s, ')'))
                return {2, MarkStep::code};
            // A variable's name is not proofed: for $home the loop stops at 5 and the whole of it
            // separates words.
            if (is_letter(next) || next == '_') {
                std::size_t i = 2;
                while (i < v.size() && is_name_byte(at(v, i))) ++i;
                return {i, MarkStep::separator};
            }
            if (s.language == Language::shell && next &&
                std::string_view("@*#?$!-0123456789").find(static_cast<char>(next)) != npos)
                return {2, MarkStep::separator};
        }
        if ((syntax & hash_interpolation) && c == '#') {
            Byte next = byte_or_0(v, 1);
            if (next == '{' && begin_interpolation(s, '}')) return {2, MarkStep::code};
            if ((next == '@' || next == '$') && is_letter(byte_or_0(v, 2))) {
                std::size_t i = 2;
                while (i < v.size() && (is_name_byte(at(v, i)) || at(v, i) == '@')) ++i;
                return {i, MarkStep::separator};
            }
        }
        if ((syntax & brace_interpolation) || s.language == Language::csharp) {
            // Doubled braces stand for a brace in the text and must be tested before the single
            // one, which would begin code.
            if ((c == '{' && byte_or_0(v, 1) == '{') || (c == '}' && byte_or_0(v, 1) == '}'))
                return {2, MarkStep::separator};
            if (c == '{' && begin_interpolation(s, '}')) return {1, MarkStep::code};
        }
    }
    if (c == '%')
        if (std::size_t n = format_length(v)) return {n, MarkStep::separator};
    if (c == '{' || c == '}')
        if (std::size_t n = placeholder_length(v)) return {n, MarkStep::separator};
    return {};
}

// The closing quote of a quoted string, or of a nested pair of a bracketed one.
TextMark quoted_mark(std::string_view v, CodeState& s) {
    Byte c = at(v, 0);
    // Zero bytes are taken: the line end is left for Reader::run, which notes the new line and
    // begins a pending heredoc there.
    if (c == '\n' && (s.flags & single_line)) {
        end_text(s);
        return {0, MarkStep::code};
    }
    if (s.kind == TextKind::bracketed) {
        // An escaped bracket is passed before the pairs are counted, so \) neither closes the
        // string nor upsets the count.
        if (c == '\\' && (s.flags & escapes) && v.size() >= 2) return {escape_length(v), MarkStep::separator};
        // close[0] holds the opening bracket and quote the closing one. In %q(a (b) c) the inner
        // bracket raises depth to 1, its partner lowers it, and the last one finds 0 and ends the
        // string. With equal delimiters, as in %q!a!, nothing nests.
        if (c == static_cast<Byte>(s.close[0]) && s.close[0] != s.quote) {
            if (s.depth < 250) ++s.depth;
            return {1, MarkStep::separator};
        }
        if (c == static_cast<Byte>(s.quote)) {
            if (s.depth > 0) {
                --s.depth;
                return {1, MarkStep::separator};
            }
            end_text(s);
            return {1, MarkStep::code};
        }
        return string_inside_mark(v, s);
    }
    if (c == static_cast<Byte>(s.quote)) {
        if (s.quotes == 1) {
            // In 'it''s' the pair stands for one quote of the content: two bytes are passed and
            // the string goes on.
            if ((s.flags & doubled) && byte_or_0(v, 1) == c) return {2, MarkStep::separator};
            end_text(s);
            return {1, MarkStep::code};
        }
        if (v.size() >= s.quotes &&
            std::all_of(v.begin(), v.begin() + s.quotes, [&](char q) { return q == s.quote; })) {
            // Copied first, because end_text resets quotes to 1 and a triple quote would then be
            // reported as one byte.
            std::size_t n = s.quotes;
            end_text(s);
            return {n, MarkStep::code};
        }
        // Fewer quotes than the opening had are content, such as those around a word in a
        // triple-quoted string.
        return {};
    }
    return string_inside_mark(v, s);
}

// Where the content of a quoted string that opens at v's front ends within
// v: the offset of its closing quote, or npos when it does not close there
// (or the line end ends it first, where it must close on its line).
std::size_t quoted_content_end(std::string_view v, std::size_t open, char quote, unsigned char quotes,
                               unsigned char flags) {
    // Escapes, doubled quotes and line ends follow the same rules as in quoted_mark. The two must
    // agree, or a string would be judged up to one place and read up to another.
    for (std::size_t i = open; i < v.size(); ++i) {
        Byte c = at(v, i);
        if (c == '\\' && (flags & escapes)) {
            // Skips the escaped byte whatever it is, so an escaped quote does not close the string
            // and an escaped line end does not break a single_line one.
            ++i;
            continue;
        }
        if (c == '\n' && (flags & single_line)) return npos;
        if (c != static_cast<Byte>(quote)) continue;
        if (quotes == 1) {
            if ((flags & doubled) && byte_or_0(v, i + 1) == c) {
                ++i;
                continue;
            }
            return i;
        }
        if (v.substr(i, quotes) == std::string(quotes, quote)) return i;
    }
    return npos;
}

// The longest level of a long bracket: its close must fit in mark_lookahead.
constexpr std::size_t longest_bracket_level = mark_lookahead - 2;

// The level of a long bracket that opens at v's front ([[, [==[), plus 1;
// 0 when none does.
std::size_t long_bracket_at(std::string_view v) {
    // For [==[ k ends at 3, which is level 2 plus 1; for [[ it ends at 1, so level 0 can be told
    // from no bracket.
    if (byte_or_0(v, 0) != '[') return 0;
    std::size_t k = 1;
    while (k < v.size() && at(v, k) == '=') ++k;
    if (byte_or_0(v, k) != '[' || k - 1 > longest_bracket_level) return 0;
    return k;
}

// Level 2 needs the four bytes ]==], with brackets at 0 and 3. Another number of equals signs does
// not match, which lets ]] stand inside [==[ ... ]==].
bool closes_long_bracket(std::string_view v, unsigned char level) {
    if (v.size() < std::size_t{level} + 2 || at(v, 0) != ']' || at(v, level + 1) != ']') return false;
    for (std::size_t k = 1; k <= level; ++k)
        if (at(v, k) != '=') return false;
    return true;
}

// Interpolated code in a string's content: it is not judged as a whole.
bool holds_interpolation(std::string_view content, const CodeState& s, unsigned char flags) {
    // The content may have been cut at a quote that belongs to inner code: for "${f("x")}" it is
    // just ${f(, which says nothing about the string as a whole.
    if (!(flags & interpolates)) return false;
    return content.find("${") != npos || content.find("#{") != npos || content.find("\\(") != npos ||
           content.find("$(") != npos || (has(s, brace_interpolation) && content.find('{') != npos) ||
           (s.language == Language::csharp && content.find('{') != npos);
}

// One walk over a view of code. The methods look at the bytes from i on, move i past what they
// take and leave in s what the next token needs to know; a true result travels up to run(), which
// stops because a text is to be read.
struct Reader {
    std::string_view view;
    // True when no bytes follow the view; otherwise its tail may be the first half of a token.
    bool at_end;
    // The caller's own state, changed in place.
    CodeState& s;
    // May be null: names are then passed over without being collected.
    DistinctWords* identifiers;
    // Offset in view of the first byte not yet taken.
    std::size_t i = 0;
    bool solid = false; // more than blanks taken

    // The look ahead is capped at code_window even when more bytes are there. Together with the
    // check at the top of run() this keeps the reading of a token from depending on where the
    // views were cut.
    std::string_view ahead() const { return view.substr(i, std::min(view.size() - i, code_window)); }

    // last_solid need not be the token's real last byte: callers pass the one that makes
    // value_before answer rightly for what was skipped.
    void take_code(std::size_t n, Byte last_solid) {
        i += n;
        solid = true;
        s.last = s.last_solid = last_solid;
        s.line_blank = false;
    }

    // A quoted string opens at the offset `open` of ahead (its quotes
    // already counted in prefix): skipped as code when it closes within
    // the window and is code or data as a whole, else its text begins.
    bool open_quoted(std::size_t prefix, char quote, unsigned char quotes, unsigned char flags) {
        std::string_view a = ahead();
        std::size_t open = prefix + quotes;
        std::size_t end = quoted_content_end(a, open, quote, quotes, flags);
        if (end != npos) {
            std::string content(a.substr(open, end - open));
            // An escape is judged as the blank it stands beside: "Helo\n" is a message.
            if (flags & escapes)
                for (std::size_t k = 0; k < content.size(); ++k)
                    if (content[k] == '\\') {
                        content[k] = ' ';
                        // A letter after the backslash is blanked along with it; a digit or a
                        // quote there stays. Helo\n becomes Helo and two blanks.
                        if (k + 1 < content.size() && is_letter(static_cast<Byte>(content[k + 1]))) content[++k] = ' ';
                    }
            if (!holds_interpolation(content, s, flags) && is_code_string(content)) {
                take_code(end + quotes, '"');
                return false;
            }
        }
        // Reached when the string was not judged to be code, holds interpolated code or does not
        // close in the window: its opening is taken and the rest is left to read_text_mark.
        i += open;
        s.line_blank = false;
        begin_string(s, TextKind::quoted, quote, quotes, flags);
        return true;
    }

    // A string whose closing mark is made at its opening (raw strings, long
    // brackets): its text begins after `open` bytes.
    bool open_delimited(std::size_t open, std::string_view close, CodeContext context = CodeContext::string,
                        TextKind kind = TextKind::delimited) {
        // The state has room for one closing mark, and inside interpolated code that room belongs
        // to the outermost string; one byte is passed as code instead.
        if (s.nesting > 0) {
            take_code(1, '"');
            return false;
        }
        i += open;
        s.line_blank = false;
        begin_text(s, context, kind);
        // Stored after begin_text, which has just cleared the mark.
        set_mark(s.close, s.close_length, close);
        return true;
    }

    // Code whose end is a mark: skipped to it and through it, or to the
    // window's end when it does not come (a pattern, a quoted name).
    void skip_code_to(std::size_t from, char end_byte, bool single_line, bool backslashes) {
        std::string_view a = ahead();
        std::size_t k = from;
        for (; k < a.size(); ++k) {
            Byte c = at(a, k);
            if (backslashes && c == '\\') {
                ++k;
                continue;
            }
            if (c == static_cast<Byte>(end_byte)) {
                take_code(k + 1, '"');
                return;
            }
            if (c == '\n' && single_line) break;
        }
        // No end byte on the line or in the window: the opening byte alone is passed, and what
        // follows is read as ordinary code.
        take_code(1, '"');
    }

    // The bytes of a pattern /.../flags from the slash at ahead's front,
    // classes [...] included; 0 when it does not end on its line in the window.
    std::size_t pattern_length(std::size_t from) {
        std::string_view a = ahead();
        // Inside [...] a slash does not close: in /[/]x/gi the one at 2 is passed, the one at 5
        // closes, and the two flag letters bring the length to 8.
        bool in_class = false;
        for (std::size_t k = from + 1; k < a.size(); ++k) {
            Byte c = at(a, k);
            if (c == '\n') return 0;
            if (c == '\\') {
                ++k;
                continue;
            }
            if (c == '[')
                in_class = true;
            else if (c == ']')
                in_class = false;
            else if (c == '/' && !in_class) {
                ++k;
                while (k < a.size() && is_letter(at(a, k))) ++k;
                return k;
            }
        }
        return 0;
    }

    // The closing byte of a delimiter that opens a quote-like construct.
    static char closer_of(Byte open) {
        switch (open) {
        case '(': return ')';
        case '[': return ']';
        case '{': return '}';
        case '<': return '>';
        // Delimiters without a partner, such as / or !, close themselves.
        default: return static_cast<char>(open);
        }
    }

    // The bytes from `from` (the opening delimiter) through its closing one,
    // pairs nested, backslashes escaping; 0 when it does not close in the window.
    std::size_t bracketed_length(std::size_t from) {
        std::string_view a = ahead();
        Byte open = at(a, from);
        Byte close = static_cast<Byte>(closer_of(open));
        // Counts inner pairs: {a{b}c} rises to 1 at the inner brace, falls to 0 at its partner,
        // and the last brace, finding 0, gives 7. Where opener and closer are the same byte
        // nothing nests, so /a/ gives 3.
        int depth = 0;
        for (std::size_t k = from + 1; k < a.size(); ++k) {
            Byte c = at(a, k);
            if (c == '\\') {
                ++k;
                continue;
            }
            if (c == open && open != close)
                ++depth;
            else if (c == close && depth-- == 0)
                return k + 1 - from;
        }
        return 0;
    }

    // A long bracket's text begins after its opening at `from`, when one
    // opens there (after the "--" or "#" of a comment).
    bool open_long_bracket(std::size_t from, CodeContext context, TextKind kind) {
        std::size_t level = long_bracket_at(ahead().substr(from));
        if (!level || s.nesting > 0) return false;
        // Here level is still one more than the bracket's own: for --[==[ with from at 2 it is 3,
        // so i moves by 6 and s.level becomes 2.
        i += from + level + 1;
        s.line_blank = false;
        begin_text(s, context, kind);
        s.level = static_cast<unsigned char>(level - 1);
        return true;
    }

    // A bracketed string's text begins after the delimiter at `from`.
    bool open_bracketed(std::size_t from, unsigned char flags) {
        if (s.nesting > 0) {
            take_code(1, '"');
            return false;
        }
        Byte open = at(ahead(), from);
        i += from + 1;
        s.line_blank = false;
        // The closer goes into quote and, once begin_string has cleared the mark, the opener into
        // close; quoted_mark counts pairs by these two.
        begin_string(s, TextKind::bracketed, closer_of(open), 1, flags);
        char opener = static_cast<char>(open);
        set_mark(s.close, s.close_length, std::string_view(&opener, 1));
        return true;
    }

    // Hands the words that identifier_words finds in a name to add_distinct, so the set gathers
    // the words of the code for the caller.
    void note(std::string_view name) {
        if (!identifiers) return;
        identifier_words(name, [&](const char* key, std::size_t length) { add_distinct(*identifiers, key, length); });
    }

    // A name of code, or the letters that begin a string or a quote-like
    // construct; true when a text began.
    bool name();
    // This method and the next three are called with i at the byte c or at the mark they are named
    // for; true means that a text began or an outer string resumed.
    bool quote(Byte c);
    bool slash();
    bool hash();
    bool other(Byte c);
    bool markup_code();
    bool run();
};

bool Reader::name() {
    std::string_view a = ahead();
    const bool dollar = has(s, dollar_identifiers);
    std::size_t j = 0;
    while (j < a.size() && (is_name_byte(at(a, j)) || (dollar && at(a, j) == '$'))) ++j;
    // A name that reaches the window's end may go on beyond it, unless the document ends exactly
    // there. long_name makes run() pass the remainder.
    if (j == a.size() && !(at_end && i + j == view.size())) {
        // Too long to note: the rest goes by as it comes.
        i += j;
        solid = true;
        s.long_name = true;
        s.last = s.last_solid = 'a';
        s.line_blank = false;
        return false;
    }
    std::string_view word = a.substr(0, j);
    Byte next = byte_or_0(a, j);
    const std::uint64_t syntax = syntax_of(s);
    if ((syntax & prefixed_strings) && (next == '"' || next == '\'' || next == '#')) {
        // Letters are compared folded, so Rb and BR count as prefixes just like rb.
        auto only = [&](std::string_view letters) {
            return std::all_of(word.begin(), word.end(),
                               [&](char c) { return letters.find(static_cast<char>(c | 0x20)) != npos; });
        };
        if (s.language == Language::python && next != '#' && word.size() <= 3 && only("rbuft")) {
            // A raw string's backslashes are escapes all the same: they keep its quote from ending it.
            bool formatted = word.find_first_of("fFtT") != npos;
            unsigned char flags = static_cast<unsigned char>(escapes | formats | (formatted ? interpolates : 0));
            Byte q = next;
            bool triple = byte_or_0(a, j + 1) == q && byte_or_0(a, j + 2) == q;
            if (!triple) flags |= single_line;
            // The prefix is passed first, since open_quoted is told to expect the quote at the
            // front.
            i += j;
            return open_quoted(0, static_cast<char>(q), triple ? 3 : 1, flags);
        }
        if ((s.language == Language::c || s.language == Language::cpp) && next == '"') {
            if (word == "R" || word == "LR" || word == "uR" || word == "UR" || word == "u8R") {
                // R"delim( ... )delim"
                std::size_t paren = a.find('(', j + 1);
                // In R"x(a)x" the bracket is at 3: the delimiter is x, the text begins after four
                // bytes, and the closing mark is )x". With a delimiter that is too long or holds a
                // refused byte, the R goes by as a name.
                if (paren != npos && paren - (j + 1) <= 16) {
                    std::string_view delim = a.substr(j + 1, paren - (j + 1));
                    if (delim.find_first_of(" ()\\\t\n\"") == npos) {
                        std::string close = ")" + std::string(delim) + "\"";
                        return open_delimited(paren + 1, close);
                    }
                }
            } else if (word == "L" || word == "u" || word == "U" || word == "u8") {
                i += j;
                return open_quoted(0, '"', 1, escapes | single_line | formats);
            }
        }
        if (s.language == Language::rust && (word == "r" || word == "br" || word == "cr") &&
            (next == '#' || next == '"')) {
            std::size_t k = j;
            while (k < a.size() && at(a, k) == '#') ++k;
            // r#"a"# has one hash, so its closing mark is a quote and one hash; the bound keeps
            // that mark within max_close. r#type has no quote after the hash and is read on as
            // code.
            if (byte_or_0(a, k) == '"' && k - j < max_close) {
                std::string close = "\"" + std::string(k - j, '#');
                return open_delimited(k + 1, close);
            }
        }
        if (s.language == Language::rust && (word == "b" || word == "c") && next == '"') {
            i += j;
            return open_quoted(0, '"', 1, escapes | formats);
        }
    }
    // A sigil, an arrow or a double colon right before the letters makes them a name: $s, @y and
    // ->m are no quote operators.
    if ((syntax & quote_operators) && s.language == Language::perl && s.last != '$' && s.last != '@' && s.last != '%' &&
        s.last != '&' && s.last != '>' && s.last != ':' && j <= 2) {
        std::size_t k = j;
        Byte delimiter = byte_or_0(a, k);
        bool is_delimiter = delimiter && std::string_view("([{</|!#~'\"@^").find(static_cast<char>(delimiter)) != npos;
        if (is_delimiter && (word == "q" || word == "qq")) {
            i += j;
            return open_bracketed(0, static_cast<unsigned char>(escapes | formats | (word == "qq" ? interpolates : 0)));
        }
        if (is_delimiter && (word == "qw" || word == "m" || word == "qr")) {
            // Word lists and patterns are passed whole; when their end is not in the window, the
            // operator's letters alone are taken.
            std::size_t n = bracketed_length(k);
            take_code(n ? k + n : j, '"');
            return false;
        }
        if (is_delimiter && (word == "s" || word == "tr" || word == "y")) {
            // For s/a/b/g the first part /a/ is 3 bytes from offset 1, so second is 4; the middle
            // slash at 3 opens /b/, which moves second to 6, and the flag makes 7.
            std::size_t n = bracketed_length(k);
            if (n) {
                std::size_t second = k + n;
                // Paired delimiters give the replacement a pair of its own, with blanks allowed
                // between: s{a} {b}.
                if (closer_of(delimiter) != static_cast<char>(delimiter)) {
                    while (second < a.size() && is_blank(at(a, second))) ++second;
                    std::size_t m = second < a.size() ? bracketed_length(second) : 0;
                    second = m ? second + m : second;
                } else {
                    // s/a/b/: the replacement ends at the third delimiter.
                    std::size_t m = bracketed_length(second - 1);
                    second = m ? second - 1 + m : second;
                }
                while (second < a.size() && is_letter(at(a, second))) ++second;
                take_code(second, '"');
                return false;
            }
        }
    }
    if (s.language == Language::ruby && word == "__END__" && s.line_blank) {
        // The rest of the file is data.
        take_code(j, 'a');
        return false;
    }
    note(word);
    take_code(j, 'a');
    return false;
}

bool Reader::quote(Byte c) {
    std::string_view a = ahead();
    const std::uint64_t syntax = syntax_of(s);
    const char q = static_cast<char>(c);
    bool triple = byte_or_0(a, 1) == c && byte_or_0(a, 2) == c;
    // Inside a plain YAML value a quote is a letter like the others: in key: don't the last solid
    // byte is 'a', so one byte is passed. A string opens at the start of a line's content or after
    // one of the listed marks.
    if (s.language == Language::yaml && !s.line_blank &&
        std::string_view(":-[{,?").find(static_cast<char>(s.last_solid)) == npos) {
        take_code(1, 'a');
        return false;
    }
    if (c == '"') {
        // Double quotes hold a name here, not a text, so it is passed over as code if it closes on
        // its line.
        if (syntax & quoted_names) {
            skip_code_to(1, '"', true, false);
            return false;
        }
        if (!(syntax & double_strings)) {
            take_code(1, '"');
            return false;
        }
        unsigned char interpolation =
            (syntax & (dollar_interpolation | hash_interpolation | paren_interpolation)) ? interpolates : 0;
        if (triple && (syntax & triple_quotes)) {
            // Raw triple quotes keep interpolation but have no escapes, so a backslash before the
            // closing quotes does not hold them off.
            unsigned char flags =
                (syntax & raw_triple_quotes) ? interpolation : static_cast<unsigned char>(escapes | interpolation);
            return open_quoted(0, q, 3, static_cast<unsigned char>(flags | formats));
        }
        unsigned char flags = static_cast<unsigned char>(escapes | formats | interpolation);
        if (!(syntax & multiline_strings)) flags |= single_line;
        return open_quoted(0, q, 1, flags);
    }
    if (c == '\'') {
        if (syntax & lifetimes) {
            // 'x' and '\n' are characters; 'a alone is a lifetime or a label.
            if (byte_or_0(a, 1) == '\\') {
                std::size_t close = a.substr(0, 16).find('\'', 3);
                take_code(close == npos ? 1 : close + 1, '0');
                return false;
            }
            // The lead byte gives the character's length and so the place of the closing quote: 2
            // for 'a', 3 for a character of two bytes.
            std::size_t length = byte_or_0(a, 1) >= 0xC0 ? (byte_or_0(a, 1) >= 0xF0   ? 4
                                                            : byte_or_0(a, 1) >= 0xE0 ? 3
                                                                                      : 2)
                                                         : 1;
            if (byte_or_0(a, 1 + length) == '\'') {
                take_code(2 + length, '0');
                return false;
            }
            // The name after a lifetime's apostrophe is read by the next step; '(' records that no
            // value has been written yet.
            take_code(1, '(');
            return false;
        }
        if (syntax & char_literals) {
            // The search starts at 3 for '\'', past the escaped apostrophe, and at 2 for '\n'.
            // Without a backslash the literal must close on its line within ten bytes; failing
            // that, the apostrophe alone is taken.
            std::size_t close = npos;
            if (byte_or_0(a, 1) == '\\')
                close = a.substr(0, 16).find('\'', 2 + (byte_or_0(a, 2) == '\'' ? 1 : 0));
            else {
                std::size_t line = a.substr(0, 10).find('\n');
                close = a.substr(0, std::min<std::size_t>(line, 10)).find('\'', 1);
            }
            take_code(close == npos ? 1 : close + 1, '0');
            return false;
        }
        if (syntax & single_strings) {
            unsigned char flags = static_cast<unsigned char>(escapes | formats);
            if (triple && (syntax & triple_quotes)) return open_quoted(0, q, 3, flags);
            if (!(syntax & multiline_strings)) flags |= single_line;
            return open_quoted(0, q, 1, flags);
        }
        if (syntax & raw_single_strings) {
            // Backslashes are ordinary bytes in these strings; where the language allows it,
            // doubling is the way to write the quote itself.
            unsigned char flags = (syntax & doubled_quotes) ? doubled : 0;
            if (triple && (syntax & triple_quotes)) return open_quoted(0, q, 3, flags);
            if (!(syntax & multiline_strings)) flags |= single_line;
            if (s.language == Language::shell) flags |= formats;
            return open_quoted(0, q, 1, flags);
        }
        take_code(1, 'a');
        return false;
    }
    // A backtick.
    if (syntax & backtick_templates) return open_quoted(0, q, 1, escapes | interpolates | formats);
    if (syntax & backtick_raw) return open_quoted(0, q, 1, formats);
    // Backticks around a name are passed over with it. In the three languages left out they run a
    // command: there the backtick alone is taken, and the command after it is read as code.
    if ((syntax & backtick_code) && s.language != Language::shell && s.language != Language::ruby &&
        s.language != Language::perl) {
        skip_code_to(1, '`', true, false);
        return false;
    }
    take_code(1, '`');
    return false;
}

bool Reader::slash() {
    std::string_view a = ahead();
    Byte next = byte_or_0(a, 1);
    if (next == '/' && has(s, slash_comments)) {
        i += 2;
        s.line_blank = false;
        begin_text(s, CodeContext::line_comment, TextKind::line);
        return true;
    }
    if (next == '*' && has(s, block_comments)) {
        i += 2;
        s.line_blank = false;
        begin_text(s, CodeContext::block_comment, TextKind::slash_block);
        return true;
    }
    // Comments have been ruled out above, so // is not mistaken for an empty pattern. A slash
    // after a value, or one without a partner on its line, is passed as an operator.
    if (has(s, regex_literals) && !value_before(s)) {
        if (std::size_t n = pattern_length(0)) {
            take_code(n, '"');
            return false;
        }
    }
    take_code(1, '/');
    return false;
}

bool Reader::hash() {
    std::string_view a = ahead();
    const std::uint64_t syntax = syntax_of(s);
    // #[[ must be tried before the plain # comment, which would stop at the first line end.
    if ((syntax & long_brackets) && s.language == Language::cmake &&
        open_long_bracket(1, CodeContext::block_comment, TextKind::bracket_block))
        return true;
    if ((syntax & raw_hash_strings) && s.language == Language::swift) {
        std::size_t k = 0;
        while (k < a.size() && at(a, k) == '#') ++k;
        // #"a"# gives k = 1 and a closing mark of a quote and one hash; the long form puts three
        // quotes into the mark. The bound leaves room in max_close for three quotes and the
        // hashes.
        if (byte_or_0(a, k) == '"' && k < max_close - 4) {
            bool triple = byte_or_0(a, k + 1) == '"' && byte_or_0(a, k + 2) == '"';
            std::string close = std::string(triple ? 3 : 1, '"') + std::string(k, '#');
            return open_delimited(k + (triple ? 3 : 1), close);
        }
    }
    // What follows #error or #warning is a message for people, so it is read like a line comment.
    // Blanks after the # are allowed; #errors does not count.
    if ((syntax & preprocessor_messages) && s.line_blank) {
        std::size_t k = 1;
        while (k < a.size() && (at(a, k) == ' ' || at(a, k) == '\t')) ++k;
        for (std::string_view word : {std::string_view("error"), std::string_view("warning")})
            if (ahead_is(a, k, word) && !is_name_byte(byte_or_0(a, k + word.size()))) {
                i += k + word.size();
                s.line_blank = false;
                begin_text(s, CodeContext::line_comment, TextKind::line);
                return true;
            }
    }
    if (syntax & hash_comments) {
        // $# and \# begin no comment. Where the mark must start a word, a#b has none either: last
        // is then 'a', neither a blank nor a listed separator.
        bool comment = s.last != '$' && s.last != '\\';
        if (syntax & hash_at_word_start)
            comment = comment && (is_blank(s.last) || s.last == '\n' ||
                                  std::string_view(";&|()").find(static_cast<char>(s.last)) != npos);
        if (comment) {
            i += 1;
            s.line_blank = false;
            begin_text(s, CodeContext::line_comment, TextKind::line);
            return true;
        }
    }
    take_code(1, '#');
    return false;
}

bool Reader::other(Byte c) {
    std::string_view a = ahead();
    const std::uint64_t syntax = syntax_of(s);
    switch (c) {
    case '-':
        if ((syntax & dash_comments) && byte_or_0(a, 1) == '-') {
            // --[[ opens a block, so it is tried before the line comment that -- alone begins.
            if ((syntax & long_brackets) && open_long_bracket(2, CodeContext::block_comment, TextKind::bracket_block))
                return true;
            i += 2;
            s.line_blank = false;
            begin_text(s, CodeContext::line_comment, TextKind::line);
            return true;
        }
        break;
    case '[':
        if ((syntax & long_brackets) && open_long_bracket(0, CodeContext::string, TextKind::bracket_string))
            return true;
        break;
    case '@':
        // The prefix is one byte for @" and two for @$", and the quote is counted after it.
        // Without the escapes flag a backslash is an ordinary byte, and a doubled quote stands for
        // one.
        if ((syntax & verbatim_strings) && byte_or_0(a, 1) == '"') return open_quoted(1, '"', 1, doubled | formats);
        if ((syntax & verbatim_strings) && byte_or_0(a, 1) == '$' && byte_or_0(a, 2) == '"')
            return open_quoted(2, '"', 1, doubled | interpolates | formats);
        break;
    case '$':
        if (syntax & verbatim_strings) {
            // Several dollars may stand before the quote, as in $$"""; up to four are counted.
            std::size_t k = 1;
            while (k < a.size() && k < 4 && at(a, k) == '$') ++k;
            if (byte_or_0(a, k) == '@' && byte_or_0(a, k + 1) == '"')
                return open_quoted(k + 1, '"', 1, doubled | interpolates | formats);
            if (byte_or_0(a, k) == '"') {
                bool triple = byte_or_0(a, k + 1) == '"' && byte_or_0(a, k + 2) == '"';
                if (triple) return open_quoted(k, '"', 3, interpolates | formats);
                return open_quoted(k, '"', 1, escapes | single_line | interpolates | formats);
            }
        }
        // In $'...' the shell reads backslash escapes, which it does not do in plain single
        // quotes.
        if (s.language == Language::shell && byte_or_0(a, 1) == '\'') return open_quoted(1, '\'', 1, escapes | formats);
        break;
    case '=':
        // The mark must be the first byte of its line; after a blank, last is no longer the line
        // end and the = is an operator.
        if ((syntax & line_start_blocks) && s.last == '\n') {
            if (s.language == Language::ruby && ahead_is(a, 0, "=begin") && !is_name_byte(byte_or_0(a, 6))) {
                i += 6;
                s.line_blank = false;
                begin_text(s, CodeContext::block_comment, TextKind::ruby_block);
                return true;
            }
            if (s.language == Language::perl && is_letter(byte_or_0(a, 1))) {
                i += 1;
                s.line_blank = false;
                begin_text(s, CodeContext::block_comment, TextKind::pod_block);
                return true;
            }
        }
        break;
    case '<':
        // The body starts after the current line, so the name is kept as pending while the rest of
        // the line is read as code, and run() begins the body at the line end. <<< opens no
        // heredoc, and one name can be pending at a time.
        if ((syntax & heredocs) && byte_or_0(a, 1) == '<' && byte_or_0(a, 2) != '<' && s.pending_length == 0 &&
            s.nesting == 0) {
            std::size_t k = 2;
            bool indented = false;
            if (byte_or_0(a, k) == '-' || (s.language != Language::shell && byte_or_0(a, k) == '~')) {
                indented = true;
                ++k;
            }
            if (s.language == Language::shell)
                while (k < a.size() && (at(a, k) == ' ' || at(a, k) == '\t')) ++k;
            Byte q = byte_or_0(a, k);
            bool quoted = q == '\'' || q == '"';
            // <<\EOF quotes the name as <<'EOF' does; q is zeroed because no closing quote is to
            // follow.
            if (s.language == Language::shell && q == '\\') {
                quoted = true;
                q = 0;
                ++k;
            }
            std::size_t from = k + ((quoted && q) ? 1 : 0), end = from;
            while (end < a.size() &&
                   (is_name_byte(at(a, end)) || (s.language == Language::shell && at(a, end) == '-' && end > from)))
                ++end;
            // A digit after << means a shift, as in 1<<2, and a name must fit in the state's mark.
            bool named = end > from && end - from < max_close && !is_digit(at(a, from));
            // Outside the shell << also shifts or appends, so an unquoted name must begin with a
            // capital or an underscore: list <<item stays code.
            if (named && s.language != Language::shell && !quoted && !(is_capital(at(a, from)) || at(a, from) == '_'))
                named = false;
            if (named && quoted && q && byte_or_0(a, end) != q) named = false;
            if (named) {
                set_mark(s.pending, s.pending_length, a.substr(from, end - from));
                // A single-quoted name turns escapes and interpolation off; double quotes or none
                // leave them on. In the shell a name quoted in whatever way turns them off, which
                // the assignment further down sees to.
                s.pending_flags = static_cast<unsigned char>(
                    (indented ? indented_end : 0) | (quoted && q != '"' ? 0 : escapes | interpolates) | formats);
                if (s.language == Language::ruby && indented) s.pending_flags |= indented_end;
                if (s.language == Language::shell && quoted)
                    s.pending_flags = static_cast<unsigned char>(indented ? indented_end : 0);
                take_code(end + ((quoted && q) ? 1 : 0), 'a');
                return false;
            }
        }
        break;
    case '%':
        // After a value the percent sign takes a remainder, as in total %(n), and opens nothing.
        if ((syntax & quote_operators) && s.language == Language::ruby && !value_before(s)) {
            Byte type = byte_or_0(a, 1);
            // A letter after the percent sign is the type and puts the delimiter at offset 2; %(a)
            // has it at 1.
            std::size_t k = is_letter(type) ? 2 : 1;
            Byte delimiter = byte_or_0(a, k);
            bool is_delimiter =
                delimiter && !is_name_byte(delimiter) && !is_blank(delimiter) && delimiter != '\n' && delimiter != '=';
            if (is_delimiter &&
                (type == 'q' || type == 'Q' ||
                 (!is_letter(type) && std::string_view("([{<|!").find(static_cast<char>(delimiter)) != npos)))
                return open_bracketed(k,
                                      static_cast<unsigned char>(escapes | formats | (type == 'q' ? 0 : interpolates)));
            // These types hold word lists, symbols, patterns and commands, which are passed whole
            // as code.
            if (is_delimiter && std::string_view("wWiIrsx").find(static_cast<char>(type)) != npos) {
                std::size_t n = bracketed_length(k);
                take_code(n ? k + n : 1, '"');
                return false;
            }
        }
        break;
    case '{':
    case '(':
        // Shell arithmetic, (( ... )) and $(( ... )), is code to its end,
        // where << shifts and opens no heredoc.
        if (c == '(' && s.language == Language::shell && byte_or_0(a, 1) == '(' && s.nesting == 0) {
            // In ((1<<2)) on a line of its own depth rises to 2, falls to 1 at offset 6 and to 0
            // at 7, so eight bytes are passed. Arithmetic that runs past the line end is read as
            // ordinary code.
            int depth = 0;
            for (std::size_t k = 0; k + 1 < a.size(); ++k) {
                if (at(a, k) == '(')
                    ++depth;
                else if (at(a, k) == ')' && --depth == 0) {
                    take_code(k + 1, ')');
                    return false;
                }
                if (at(a, k) == '\n') break;
            }
        }
        // Pairs inside interpolated code are counted, so that in ${f({a: 1})} the first closing
        // brace lowers the count and the second ends the interpolation.
        if (s.nesting > 0) {
            OuterString& outer = s.outer[s.nesting - 1];
            if ((c == '{' && outer.closer == '}') || (c == '(' && outer.closer == ')'))
                if (outer.depth < 250) ++outer.depth;
        }
        break;
    case '}':
    case ')':
        if (s.nesting > 0) {
            OuterString& outer = s.outer[s.nesting - 1];
            if (static_cast<char>(c) == outer.closer) {
                if (outer.depth > 0) {
                    --outer.depth;
                } else {
                    // The result is true although no new text began: the outer string goes on, and
                    // run() must hand over to the reader of text.
                    i += 1;
                    end_interpolation(s);
                    return true;
                }
            }
        }
        break;
    default: break;
    }
    // Bytes of non-ASCII characters pass one at a time and count as part of a name, after which a
    // slash divides; they are not collected as identifiers.
    take_code(1, c >= 0x80 ? 'a' : c);
    return false;
}

// Inside a tag or an element whose body is code: up to the tag's end,
// where the text between tags begins.
bool Reader::markup_code() {
    std::string_view a = ahead();
    Byte c = at(a, 0);
    // In the body of a script or style element nothing but its end tag is recognized, so a < in a
    // comparison passes as code.
    if (s.code_kind == CodeKind::raw_element) {
        if (c == '<' && same_ignoring_case(a, 0, close_of(s))) {
            // The mark is dropped before the end tag is read, or the > of </script> would open
            // another raw body.
            set_mark(s.close, s.close_length, {});
            s.code_kind = CodeKind::tag;
            take_code(1, '<');
            return false;
        }
        take_code(1, c);
        return false;
    }
    if (s.quote) {
        // An attribute's value.
        if (c == static_cast<Byte>(s.quote)) s.quote = 0;
        take_code(1, c);
        return false;
    }
    // From here to the matching quote a > does not end the tag; s.quote remembers which quote that
    // is.
    if (c == '"' || c == '\'') {
        s.quote = static_cast<char>(c);
        take_code(1, c);
        return false;
    }
    // The start tag stores the beginning of its end tag in close, and the body starts at the tag's
    // >. The test of the next byte keeps <styled from counting as style.
    if (c == '<' && s.language == Language::html) {
        for (std::string_view element : {std::string_view("script"), std::string_view("style")})
            if (same_ignoring_case(a, 1, element) && !is_name_byte(byte_or_0(a, 1 + element.size())))
                set_mark(s.close, s.close_length, "</" + std::string(element));
    }
    if (c == '>') {
        // s.last is the byte just before the >, so <script/> has no body and the text between tags
        // follows.
        bool self_closing = s.last == '/';
        i += 1;
        s.last = s.last_solid = '>';
        if (s.close_length > 0 && !self_closing) {
            s.code_kind = CodeKind::raw_element;
            return false;
        }
        set_mark(s.close, s.close_length, {});
        s.code_kind = CodeKind::plain;
        s.context = CodeContext::markup_text;
        return true;
    }
    take_code(1, c);
    return false;
}

bool Reader::run() {
    const std::uint64_t syntax = syntax_of(s);
    const bool is_markup = (syntax & markup) != 0;
    while (i < view.size()) {
        // With less than a window left and more to come, the walk stops before a token that might
        // be cut; the caller has to offer these bytes again with others behind them.
        if (!at_end && view.size() - i < code_window) return false;
        Byte c = at(view, i);
        // Markup has its own reader, which takes one step a call, and the rules below are not
        // applied to it.
        if (is_markup) {
            if (markup_code()) return true;
            continue;
        }
        // The rest of a name or number that filled the window. It may run on into the next view,
        // so the flag is kept in the state.
        if (s.long_name) {
            if (is_name_byte(c) || (c == '$' && has(s, dollar_identifiers))) {
                ++i;
                solid = true;
                continue;
            }
            s.long_name = false;
        }
        // Cleared at the first byte that gets here, whatever it is, so #! counts at the very start
        // and nowhere later.
        if (s.text_start) {
            s.text_start = false;
            if (ahead_is(view, i, "#!")) {
                i += 2;
                s.line_blank = false;
                begin_text(s, CodeContext::line_comment, TextKind::line);
                return true;
            }
        }
        if (c == '\n') {
            ++i;
            s.last = '\n';
            s.line_blank = true;
            if (s.pending_length) {
                char pending[max_close];
                // Copied out, because set_mark below clears the buffer that the name would
                // otherwise be a view of.
                std::memcpy(pending, s.pending, max_close);
                std::string_view name(pending, s.pending_length);
                bool indented = s.pending_flags & indented_end;
                // A heredoc with an empty body ends on its first line. That is checked here
                // because read_text_mark knows an end line by the line end before it, which has
                // just been taken.
                std::size_t line = heredoc_end_length(ahead(), name, indented);
                unsigned char flags = s.pending_flags;
                set_mark(s.pending, s.pending_length, {});
                s.pending_flags = 0;
                if (line) {
                    take_code(line, 'a');
                    continue;
                }
                begin_string(s, TextKind::heredoc, 0, 1, flags);
                // begin_string has cleared close, so the name goes in afterwards.
                set_mark(s.close, s.close_length, name);
                return true;
            }
            continue;
        }
        if (is_blank(c)) {
            ++i;
            // last_solid and line_blank stay as they are: a blank is no token, and an indented
            // line has still shown nothing.
            s.last = c;
            continue;
        }
        if (is_letter(c) || c == '_' || (c == '$' && has(s, dollar_identifiers))) {
            if (name()) return true;
            continue;
        }
        if (is_digit(c)) {
            std::string_view a = ahead();
            std::size_t j = 1;
            // Where the language separates digits by apostrophes, 1'000'000 is one number. The
            // apostrophe needs a hex digit on both sides, else it ends the number and is read by
            // quote().
            bool separators = has(s, digit_separators);
            while (j < a.size()) {
                Byte d = at(a, j);
                if (is_name_byte(d) || d == '.' ||
                    (separators && d == '\'' && is_hex(byte_or_0(a, j + 1)) && is_hex(at(a, j - 1))))
                    ++j;
                else
                    break;
            }
            // A number that fills the window is continued in the same way as a long name.
            if (j == a.size() && !(at_end && i + j == view.size())) s.long_name = true;
            take_code(j, '0');
            continue;
        }
        bool began = false;
        switch (c) {
        case '"':
        case '\'':
        case '`': began = quote(c); break;
        case '/': began = slash(); break;
        case '#': began = hash(); break;
        default: began = other(c); break;
        }
        if (began) return true;
    }
    return false;
}

} // namespace

// Markup starts in the text between tags; other languages keep the defaults of CodeState. The flag
// for #! is dropped because run() leaves for markup_code before it would clear it.
CodeState code_start(Language language) {
    CodeState s;
    s.language = language;
    if (has_syntax(language, markup)) {
        s.context = CodeContext::markup_text;
        s.text_start = false;
    }
    return s;
}

// The state's context must be code. The caller resumes after the bytes reported and, when a text
// began, reads on with read_text_mark and the same state. Unless at_end is set, fewer than
// code_window bytes may be left unread at the end of the view.
CodeRead read_code(std::string_view view, bool at_end, CodeState& state, DistinctWords* identifiers) {
    Reader reader{view, at_end, state, identifiers};
    bool began = reader.run();
    return {reader.i, began, reader.solid};
}

// A bracketed string keeps its closer in quote, so q'...' counts here as well as '...'.
bool apostrophe_is_mark(const CodeState& s) {
    return s.context == CodeContext::string && (s.kind == TextKind::quoted || s.kind == TextKind::bracketed) &&
           s.quote == '\'';
}

// False for the texts that a line end closes: line comments and single_line strings. The other
// contexts give true, code included.
bool text_spans_lines(const CodeState& s) {
    if (s.context == CodeContext::line_comment) return false;
    return !(s.context == CodeContext::string && (s.flags & single_line));
}

// Looks at the front of v alone; an empty result means that no mark stands there. A mark may
// change s, so a caller that merely wants to know must pass a copy.
TextMark read_text_mark(std::string_view v, CodeState& s) {
    if (v.empty()) return {};
    Byte c = at(v, 0);
    switch (s.context) {
    case CodeContext::code: return {};
    case CodeContext::line_comment:
        // The line end is not taken, so that read_code sees it and starts a new line.
        if (c == '\n') {
            end_text(s);
            return {0, MarkStep::code};
        }
        // A backslash before the line end carries a C or C++ line comment on to the next line, so
        // the two are passed, with a carriage return between them if there is one, and the comment
        // stays open.
        if (c == '\\' && (s.language == Language::c || s.language == Language::cpp)) {
            if (byte_or_0(v, 1) == '\n') return {2, MarkStep::separator};
            if (byte_or_0(v, 1) == '\r' && byte_or_0(v, 2) == '\n') return {3, MarkStep::separator};
        }
        return {};
    case CodeContext::block_comment:
        switch (s.kind) {
        case TextKind::slash_block:
            if (c == '*' && byte_or_0(v, 1) == '/') {
                if (s.depth > 0) {
                    --s.depth;
                    return {2, MarkStep::separator};
                }
                end_text(s);
                return {2, MarkStep::code};
            }
            if (c == '/' && byte_or_0(v, 1) == '*' && has(s, nested_comments)) {
                if (s.depth < 250) ++s.depth;
                return {2, MarkStep::separator};
            }
            return {};
        case TextKind::markup_comment:
            if (ahead_is(v, 0, "-->")) {
                end_text(s);
                // The step is separator, not code: end_text has gone back to the text between
                // tags, which this same function goes on reading.
                return {3, MarkStep::separator};
            }
            return {};
        case TextKind::bracket_block:
            if (closes_long_bracket(v, s.level)) {
                // Computed before end_text sets the level to 0; ]==] would otherwise be reported
                // as 2 bytes instead of 4.
                std::size_t n = std::size_t{s.level} + 2;
                end_text(s);
                return {n, MarkStep::code};
            }
            return {};
        case TextKind::ruby_block:
        case TextKind::pod_block: {
            std::string_view end = s.kind == TextKind::ruby_block ? "=end" : "=cut";
            // Both marks are four bytes long, so with the line end before them they take five, and
            // byte 5 is the one that follows: =ending closes nothing.
            if (c == '\n' && ahead_is(v, 1, end) && !is_name_byte(byte_or_0(v, 5))) {
                end_text(s);
                s.last = s.last_solid = 'a';
                return {5, MarkStep::code};
            }
            return {};
        }
        default: return {};
        }
    case CodeContext::string:
        switch (s.kind) {
        case TextKind::quoted:
        case TextKind::bracketed: return quoted_mark(v, s);
        case TextKind::delimited:
            if (ahead_is(v, 0, close_of(s))) {
                std::size_t n = s.close_length;
                end_text(s);
                return {n, MarkStep::code};
            }
            return {};
        case TextKind::bracket_string:
            if (closes_long_bracket(v, s.level)) {
                std::size_t n = std::size_t{s.level} + 2;
                end_text(s);
                return {n, MarkStep::code};
            }
            return {};
        case TextKind::heredoc:
            if (c == '\n') {
                // The line end before the name is counted in, so EOF gives 4; the one after it is
                // left to read_code.
                if (std::size_t line = heredoc_end_length(v.substr(1), close_of(s), s.flags & indented_end)) {
                    end_text(s);
                    s.last = s.last_solid = 'a';
                    return {1 + line, MarkStep::code};
                }
                return {};
            }
            return string_inside_mark(v, s);
        case TextKind::cdata:
            if (ahead_is(v, 0, "]]>")) {
                end_text(s);
                return {3, MarkStep::separator};
            }
            return {};
        default: return {};
        }
    case CodeContext::markup_text:
        if (c == '<') {
            // Comments and CDATA sections go before the general test below, which would take their
            // <! for a tag.
            if (ahead_is(v, 0, "<!--")) {
                begin_text(s, CodeContext::block_comment, TextKind::markup_comment);
                return {4, MarkStep::separator};
            }
            if (ahead_is(v, 0, "<![CDATA[")) {
                begin_string(s, TextKind::cdata, 0, 1, 0);
                return {9, MarkStep::separator};
            }
            // A tag needs a letter, /, ! or ? after the <, so a < b stays text. Zero bytes are
            // taken, because markup_code must see the < itself to notice a script or style
            // element.
            Byte next = byte_or_0(v, 1);
            if (is_letter(next) || next == '/' || next == '!' || next == '?') {
                clear_text(s);
                s.context = CodeContext::code;
                s.code_kind = CodeKind::tag;
                return {0, MarkStep::code};
            }
            return {};
        }
        if (c == '&')
            if (std::size_t n = entity_length(v)) return {n, MarkStep::separator};
        return {};
    }
    return {};
}

// A cheap test of one byte that spares text_before_mark most calls of read_text_mark. A yes may
// turn out to be plain text, but a no is final: when a mark is added there, its first byte must be
// added here, or it goes by as prose.
bool may_be_mark_in(unsigned char c, const CodeState& s) {
    switch (s.context) {
    case CodeContext::code: return false;
    case CodeContext::line_comment: return c == '\n' || c == '\\';
    case CodeContext::block_comment:
        switch (s.kind) {
        case TextKind::slash_block: return c == '*' || c == '/';
        case TextKind::markup_comment: return c == '-';
        case TextKind::bracket_block: return c == ']';
        default: return c == '\n';
        }
    case CodeContext::string:
        switch (s.kind) {
        case TextKind::delimited: return c == static_cast<Byte>(s.close[0]);
        case TextKind::bracket_string: return c == ']';
        case TextKind::cdata: return c == ']';
        case TextKind::bracketed:
            // The opening bracket, which raises the depth; the closing one is in quote and is
            // tested below.
            if (c == static_cast<Byte>(s.close[0])) return true;
            [[fallthrough]];
        default:
            // Quoted strings and heredocs share this list. A heredoc's quote is 0, so a zero byte
            // is looked at too and found to be text.
            return c == static_cast<Byte>(s.quote) || c == '\n' || c == '\\' || c == '$' || c == '#' || c == '{' ||
                   c == '}' || c == '%';
        }
    case CodeContext::markup_text: return c == '<' || c == '&';
    }
    return false;
}

// Counts the bytes at v's front, at most `most`, that come before the first mark. s is left as it
// was: the change happens when read_text_mark is called at the place returned.
std::size_t text_before_mark(std::string_view v, bool at_end, const CodeState& s, std::size_t most) {
    most = std::min(most, v.size());
    for (std::size_t i = 0; i < most; ++i) {
        Byte c = at(v, i);
        if (!may_be_mark_in(c, s)) continue;
        // Too near the end of the view to tell: the mark may be cut there, so the count stops at
        // this byte until more of the document is at hand.
        if (!at_end && v.size() - i < mark_lookahead) return i;
        CodeState copy = s;
        TextMark mark = read_text_mark(v.substr(i, mark_lookahead), copy);
        // A mark of 0 bytes counts as well, such as the line end that closes a line comment: for
        // abc and a line end the answer is 3.
        if (mark.bytes || mark.step != MarkStep::text) return i;
    }
    return most;
}
