// The text of a Markdown document that is not prose: fenced and indented code
// blocks, code spans, the targets of links and images (their text is
// prose), reference definitions, autolinks, HTML tags, comments and
// character references. The scanner asks these rules at each line's start
// and at each byte that may begin inline code or markup; each says, from the
// bytes ahead and what the lines before left in MarkdownState, how many bytes
// to skip. They follow CommonMark where a checker needs it to, not in every
// corner (no block quotes around code, no HTML blocks as such).
#pragma once

#include <cstddef>
#include <string_view>

// What the lines read so far leave for the next one.
struct MarkdownState {
    char fence = 0;               // '`' or '~' inside a fenced code block, else 0
    std::size_t fence_length = 0; // the opening fence's length: a closing one is at least as long
    bool in_comment = false;      // inside an HTML comment, which ends at "-->"
    bool after_paragraph = false; // the line before was paragraph text, which an indented line goes on with
    bool after_blank = true;      // the line before was blank, or there was none
    std::size_t list_indent = 0;  // the column of the text of the list item in progress; 0 outside lists

    friend bool operator==(const MarkdownState&, const MarkdownState&) = default;
};

// A rule's answer: skip bytes, and then, when through_line_end, the rest of
// the line with its line end.
struct MarkdownSkip {
    std::size_t bytes = 0;
    bool through_line_end = false;
};

// The rules look this far ahead at most: a code span or a tag that does not
// close within it is none. Each search also stops where its construct can
// no longer go on (a line end, the next "<", a blank line), so that the rules
// never look at the same bytes again and again.
constexpr std::size_t markdown_lookahead = 4096;

// The bytes at which an inline rule may begin: a code span, a tag, an
// autolink or a comment, a link's target after its text, a character
// reference, and the backslash that makes the next mark plain.
constexpr bool is_markdown_mark(unsigned char c) { return c == '`' || c == '<' || c == ']' || c == '&' || c == '\\'; }

// At a line's first byte, outside a comment: a line of code or a fence is
// skipped whole; a reference definition ([label]: target) up to its title.
MarkdownSkip markdown_line_skip(std::string_view ahead, MarkdownState& state);

// At a byte for which is_markdown_mark holds: how many bytes of ahead to
// skip, 0 when none. A run of backticks that opens no code span is skipped
// whole, so that its second backtick never opens one.
std::size_t markdown_inline_skip(std::string_view ahead, MarkdownState& state);

// Inside a comment: through its "-->" when ahead holds it (the comment then
// ends), otherwise all of ahead but the two bytes that may begin "-->", and
// at least one.
std::size_t markdown_comment_skip(std::string_view ahead, MarkdownState& state);
