#include "scan/markdown_rules.hpp"

#include <algorithm>

namespace {

constexpr std::size_t npos = std::string_view::npos;

constexpr bool is_ascii_letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
constexpr bool is_alnum(unsigned char c) { return is_ascii_letter(c) || is_digit(c); }
constexpr bool is_hex_digit(unsigned char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
constexpr bool is_blank(unsigned char c) { return c == ' ' || c == '\t'; }
constexpr bool is_space_or_line_end(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
constexpr bool is_ascii_punctuation(unsigned char c) {
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
}

unsigned char at(std::string_view text, std::size_t i) { return static_cast<unsigned char>(text[i]); }

// The line at the front of text, without its line end.
std::string_view first_line(std::string_view text) {
    std::string_view line = text.substr(0, text.find('\n'));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

bool is_blank_text(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return is_blank(static_cast<unsigned char>(c)); });
}

// True when a blank line begins right after the line end at i: there a
// paragraph ends, and no code span or link goes on past it.
bool blank_line_after(std::string_view text, std::size_t i) {
    std::size_t j = i + 1;
    while (j < text.size() && is_blank(at(text, j))) ++j;
    return j < text.size() && (text[j] == '\n' || text[j] == '\r');
}

std::size_t run_of(std::string_view text, std::size_t from, char c) {
    std::size_t n = 0;
    while (from + n < text.size() && text[from + n] == c) ++n;
    return n;
}

// A list item's marker (-, * or +, or one to nine digits and . or ), then a
// blank) at the front of rest, which stands at column: the column where the
// item's text begins, 0 when rest is no list item.
std::size_t list_item_text_column(std::string_view rest, std::size_t column) {
    std::size_t marker = 0;
    if (!rest.empty() && (rest[0] == '-' || rest[0] == '*' || rest[0] == '+')) {
        marker = 1;
    } else {
        while (marker < rest.size() && marker < 9 && is_digit(at(rest, marker))) ++marker;
        if (marker == 0 || marker == rest.size() || (rest[marker] != '.' && rest[marker] != ')')) return 0;
        ++marker;
    }
    std::size_t blanks = 0;
    while (marker + blanks < rest.size() && rest[marker + blanks] == ' ') ++blanks;
    if (blanks == 0 && marker < rest.size() && rest[marker] != '\t') return 0;
    // Text that begins five or more columns on is itself indented: the item's
    // text is taken to begin one column after the marker.
    if (blanks == 0 || blanks > 4) blanks = 1;
    return column + marker + blanks;
}

// A fence (three or more ` or ~) at the front of rest; its length, 0 when there is none.
std::size_t fence_at(std::string_view rest) {
    if (rest.empty() || (rest[0] != '`' && rest[0] != '~')) return 0;
    std::size_t n = run_of(rest, 0, rest[0]);
    if (n < 3) return 0;
    // A backtick fence's info string holds no backtick (that would be a code span).
    if (rest[0] == '`' && rest.find('`', n) != npos) return 0;
    return n;
}

bool closes_fence(std::string_view rest, const MarkdownState& state) {
    std::size_t n = run_of(rest, 0, state.fence);
    return n >= state.fence_length && is_blank_text(rest.substr(n));
}

// A reference definition at the front of rest: [label]: target. The bytes
// of rest up to the target's end, 0 when rest is none.
std::size_t reference_definition(std::string_view rest) {
    if (rest.empty() || rest[0] != '[') return 0;
    std::size_t close = rest.find_first_of("[]", 1);
    if (close == npos || rest[close] != ']' || close == 1 || close + 1 >= rest.size() || rest[close + 1] != ':')
        return 0;
    std::size_t i = close + 2;
    while (i < rest.size() && is_blank(at(rest, i))) ++i;
    if (i == rest.size()) return 0;
    while (i < rest.size() && !is_blank(at(rest, i))) ++i;
    return i;
}

std::size_t code_span(std::string_view ahead) {
    std::size_t opening = run_of(ahead, 0, '`');
    for (std::size_t i = opening; i < ahead.size();) {
        if (ahead[i] == '\n' && blank_line_after(ahead, i)) break;
        if (ahead[i] != '`') {
            ++i;
            continue;
        }
        std::size_t run = run_of(ahead, i, '`');
        if (run == opening) return i + run;
        i += run;
    }
    return opening;
}

// The end of the text from `from` up to the first `close`, when it comes
// before the line's end and before another "<" (where the next tag would
// begin, so that no search goes over what the next one searches); npos
// otherwise.
std::size_t through(std::string_view ahead, std::size_t from, std::string_view close) {
    for (std::size_t i = from; i < ahead.size() && ahead[i] != '\n' && ahead[i] != '<'; ++i)
        if (ahead.substr(i, close.size()) == close) return i + close.size();
    return npos;
}

// <scheme:...> or <name@host>: no blank, no < and no > inside.
std::size_t autolink(std::string_view ahead) {
    std::size_t end = 1;
    while (end < ahead.size() && !is_space_or_line_end(at(ahead, end)) && ahead[end] != '<' && ahead[end] != '>') ++end;
    if (end == ahead.size() || ahead[end] != '>') return 0;
    std::string_view inside = ahead.substr(1, end - 1);
    std::size_t scheme = 0;
    if (!inside.empty() && is_ascii_letter(at(inside, 0))) {
        scheme = 1;
        while (scheme < inside.size() && (is_alnum(at(inside, scheme)) || inside[scheme] == '+' ||
                                          inside[scheme] == '.' || inside[scheme] == '-'))
            ++scheme;
    }
    bool is_uri = scheme >= 2 && scheme <= 32 && scheme < inside.size() && inside[scheme] == ':';
    std::size_t sign = inside.find('@');
    bool is_mail = sign != npos && sign > 0 && sign + 1 < inside.size();
    return is_uri || is_mail ? end + 1 : 0;
}

// <name ...>, </name> or <name/>: attributes may hold quoted values and go
// on over lines, but not past a blank one, and no "<" stands in a tag (so
// that no search goes over what the next one searches).
std::size_t html_tag(std::string_view ahead) {
    std::size_t i = ahead.size() > 1 && ahead[1] == '/' ? 2 : 1;
    if (i >= ahead.size() || !is_ascii_letter(at(ahead, i))) return 0;
    while (i < ahead.size() && (is_alnum(at(ahead, i)) || ahead[i] == '-')) ++i;
    if (i == ahead.size() || !(is_space_or_line_end(at(ahead, i)) || ahead[i] == '>' || ahead[i] == '/')) return 0;
    char quote = 0;
    for (; i < ahead.size(); ++i) {
        char c = ahead[i];
        if (c == '<') return 0;
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
        if (c == '\n' && blank_line_after(ahead, i)) return 0;
    }
    return 0;
}

std::size_t angle_bracket(std::string_view ahead, MarkdownState& state) {
    if (ahead.starts_with("<!--")) {
        // "<!-->" and "<!--->" are whole comments too.
        std::size_t end = ahead.find("-->", 2);
        if (end != npos) return end + 3;
        state.in_comment = true;
        return std::max<std::size_t>(4, ahead.size() - 2);
    }
    if (ahead.starts_with("<?")) {
        std::size_t end = through(ahead, 2, "?>");
        return end == npos ? 0 : end;
    }
    if (ahead.size() > 2 && ahead[1] == '!' && is_ascii_letter(at(ahead, 2))) {
        std::size_t end = through(ahead, 2, ">");
        return end == npos ? 0 : end;
    }
    if (std::size_t n = autolink(ahead)) return n;
    return html_tag(ahead);
}

// Parentheses nest this deep at most in a link's target.
constexpr int most_target_parentheses = 32;

// After a link's text: (target "title") or [label]. The target is <...> or
// a run without blanks whose parentheses balance; the title is quoted or in
// parentheses; blanks and at most one line end stand between them.
std::size_t link_target(std::string_view ahead) {
    if (ahead.size() < 2) return 0;
    if (ahead[1] == '[') {
        std::size_t close = ahead.find_first_of("[]\n", 2);
        return close != npos && ahead[close] == ']' ? close + 1 : 0;
    }
    if (ahead[1] != '(') return 0;
    std::size_t i = 2;
    auto skip_blanks = [&] {
        bool line_end = false;
        for (; i < ahead.size() && is_space_or_line_end(at(ahead, i)); ++i) {
            if (ahead[i] == '\n' && line_end) return false;
            line_end = line_end || ahead[i] == '\n';
        }
        return true;
    };
    if (!skip_blanks()) return 0;
    if (i < ahead.size() && ahead[i] == '<') {
        std::size_t close = ahead.find_first_of("<>\n", i + 1);
        if (close == npos || ahead[close] != '>') return 0;
        i = close + 1;
    } else {
        for (int depth = 0; i < ahead.size() && !is_space_or_line_end(at(ahead, i)); ++i) {
            char c = ahead[i];
            if (c == '\\') {
                ++i;
            } else if (c == '(') {
                if (++depth > most_target_parentheses) return 0;
            } else if (c == ')') {
                if (depth == 0) return i + 1;
                --depth;
            }
        }
    }
    if (!skip_blanks()) return 0;
    if (i < ahead.size() && (ahead[i] == '"' || ahead[i] == '\'' || ahead[i] == '(')) {
        char close = ahead[i] == '(' ? ')' : ahead[i];
        for (++i; i < ahead.size() && ahead[i] != close; ++i) {
            if (ahead[i] == '\\') ++i;
            if (i < ahead.size() && ahead[i] == '\n' && blank_line_after(ahead, i)) return 0;
        }
        if (i >= ahead.size()) return 0;
        ++i;
        if (!skip_blanks()) return 0;
    }
    return i < ahead.size() && ahead[i] == ')' ? i + 1 : 0;
}

// `&name;`, `&#digits;` or `&#xhex;`
std::size_t character_reference(std::string_view ahead) {
    std::size_t i = 1;
    if (i < ahead.size() && ahead[i] == '#') {
        ++i;
        bool hex = i < ahead.size() && (ahead[i] == 'x' || ahead[i] == 'X');
        if (hex) ++i;
        std::size_t first = i;
        while (i < ahead.size() && i - first < 7 && (hex ? is_hex_digit(at(ahead, i)) : is_digit(at(ahead, i)))) ++i;
        if (i == first) return 0;
    } else {
        if (i >= ahead.size() || !is_ascii_letter(at(ahead, i))) return 0;
        while (i < ahead.size() && i < 33 && is_alnum(at(ahead, i))) ++i;
    }
    return i < ahead.size() && ahead[i] == ';' ? i + 1 : 0;
}

} // namespace

MarkdownSkip markdown_line_skip(std::string_view ahead, MarkdownState& state) {
    std::string_view line = first_line(ahead);
    std::size_t column = 0, i = 0;
    for (; i < line.size() && is_blank(at(line, i)); ++i)
        column = line[i] == '\t' ? column + 4 - column % 4 : column + 1;
    std::string_view rest = line.substr(i);
    bool container_level = column < state.list_indent + 4;

    if (state.fence) {
        if (container_level && closes_fence(rest, state)) state.fence = 0;
        return {0, true};
    }
    if (rest.empty()) {
        state.after_blank = true;
        state.after_paragraph = false;
        return {};
    }
    bool after_blank = state.after_blank;
    state.after_blank = false;

    std::size_t item_column = list_item_text_column(rest, column);
    if (item_column && container_level)
        state.list_indent = item_column;
    else if (after_blank && column < state.list_indent)
        state.list_indent = 0;

    // An indented line goes on with a paragraph, and is code everywhere else.
    if (column >= state.list_indent + 4 && !state.after_paragraph && !item_column) return {0, true};
    if (container_level) {
        if (std::size_t n = fence_at(rest)) {
            state.fence = rest[0];
            state.fence_length = n;
            state.after_paragraph = false;
            return {0, true};
        }
        if (!state.after_paragraph && !item_column) {
            if (std::size_t n = reference_definition(rest)) return {i + n, false};
        }
        if (rest[0] == '#') {
            state.after_paragraph = false;
            return {};
        }
    }
    state.after_paragraph = true;
    return {};
}

std::size_t markdown_inline_skip(std::string_view ahead, MarkdownState& state) {
    if (ahead.empty()) return 0;
    switch (ahead[0]) {
    case '\\': return ahead.size() >= 2 && is_ascii_punctuation(at(ahead, 1)) ? 2 : 0;
    case '`': return code_span(ahead);
    case '<': return angle_bracket(ahead, state);
    case ']': return link_target(ahead);
    case '&': return character_reference(ahead);
    default: return 0;
    }
}

std::size_t markdown_comment_skip(std::string_view ahead, MarkdownState& state) {
    std::size_t end = ahead.find("-->");
    if (end != npos) {
        state.in_comment = false;
        return end + 3;
    }
    return std::max<std::size_t>(1, ahead.size() >= 2 ? ahead.size() - 2 : 0);
}
