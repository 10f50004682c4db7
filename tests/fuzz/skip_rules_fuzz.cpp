// libFuzzer target: the skip rules themselves, over arbitrary bytes as the
// text ahead of the scanner.
//
// Input: byte 0 chooses the Markdown state the rules start from (inside a
// fence or not, after a paragraph or a blank line, inside a list); the rest
// is the text ahead.
//
// Whatever the bytes:
// - a token is skipped whole or not at all, and judged by its own bytes: the
//   same with nothing after it, or with anything after its delimiter;
// - no rule skips more than the text ahead, a line rule no more than the
//   line (unless it goes on to its end), a run of backticks always at least
//   the run, and a comment's rest at least one byte.
#include "scan/markdown_rules.hpp"
#include "scan/skip_rules.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void check_token_rule(std::string_view ahead) {
    std::size_t length = token_length(ahead);
    std::size_t skipped = skipped_token_bytes(ahead);
    if (skipped != 0 && skipped != length) std::abort();
    if (skipped_token_bytes(ahead.substr(0, length)) != skipped) std::abort();
    if (length < ahead.size()) {
        std::string other(ahead.substr(0, length + 1));
        other += " www.example.org 0x1f /x";
        if (skipped_token_bytes(other) != skipped) std::abort();
    }
}

MarkdownState state_of(std::uint8_t choice) {
    MarkdownState state;
    if (choice & 1) {
        state.fence = choice & 2 ? '`' : '~';
        state.fence_length = 3 + (choice >> 2) % 3;
    }
    state.after_paragraph = choice & 0x20;
    state.after_blank = choice & 0x40;
    state.list_indent = choice & 0x80 ? 2 : 0;
    return state;
}

void check_markdown_rules(std::string_view ahead, std::uint8_t choice) {
    MarkdownState state = state_of(choice);
    MarkdownSkip line = markdown_line_skip(ahead, state);
    std::size_t line_length = ahead.find('\n');
    if (line_length == std::string_view::npos) line_length = ahead.size();
    if (line.bytes > line_length) std::abort();

    if (ahead.empty()) return;
    state = state_of(choice);
    if (is_markdown_mark(static_cast<unsigned char>(ahead[0]))) {
        std::size_t n = markdown_inline_skip(ahead, state);
        if (n > ahead.size()) std::abort();
        if (ahead[0] == '`' && n == 0) std::abort();
    }
    state = state_of(choice);
    std::size_t rest = markdown_comment_skip(ahead, state);
    if (rest < 1 || rest > ahead.size()) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    std::string_view ahead(reinterpret_cast<const char*>(data + 1), size - 1);
    check_token_rule(ahead);
    check_markdown_rules(ahead, data[0]);
    // Every token of the text, each judged at its start.
    for (std::size_t at = 0; at < ahead.size(); ++at)
        if (at == 0 || is_token_delimiter(static_cast<unsigned char>(ahead[at - 1])))
            check_token_rule(ahead.substr(at));
    return 0;
}
