// Which text of a document is not words: URLs, mail addresses, host names,
// paths, letters glued to digits or underscores, and hexadecimal numbers. The
// scanner skips such text in every mode (it is copied unchanged by the
// correction, neither counted nor checked). The rules judge a token, a run of
// bytes between delimiters, by its bytes alone, at its first byte: nothing
// before the token and nothing after it counts, so that every reading of a
// document, from its start or from a token's start, skips the same text.
#pragma once

#include <cstddef>
#include <string_view>

enum class SkipRules {
    every_word, // the scanner's plain rule: every run of letters is a word
    plain,      // tokens that are no words are skipped
    markdown,   // those, and Markdown's code, link targets and HTML (scan/markdown_rules.hpp)
};

// The rules for a document: none with every_word, Markdown's for a name that
// ends in .md or .markdown (in any case) or when markdown is asked for, the
// plain ones otherwise.
SkipRules skip_rules_for(std::string_view document_name, bool every_word, bool markdown);

// Bytes that end a token: blanks, line ends and the other control bytes, the
// brackets ( ) [ ] { } < > and the quotes " and `, which stand around URLs
// and paths in prose.
constexpr bool is_token_delimiter(unsigned char c) {
    switch (c) {
    case '(':
    case ')':
    case '[':
    case ']':
    case '{':
    case '}':
    case '<':
    case '>':
    case '"':
    case '`': return true;
    default: return c <= ' ' || c == 127;
    }
}

// A token is judged by this many of its first bytes at most; a longer one
// that they show to be no words is skipped to its end.
constexpr std::size_t token_lookahead = 1024;

// The length of the token at the front of text: its bytes up to the first
// delimiter, or all of them.
std::size_t token_length(std::string_view text);

// At a token's first byte: how many bytes of ahead the token has when it is
// no words (its length within ahead), 0 when it holds words to check. The
// token's length within ahead goes to length, when it is given.
std::size_t skipped_token_bytes(std::string_view ahead, std::size_t* length = nullptr);

// The token without the punctuation around it that a sentence puts there:
// quotes, apostrophes, emphasis marks and dashes before it, closing marks and
// quotes after it. The rules below are asked about this core.
std::string_view token_core(std::string_view token);

bool is_url(std::string_view core);          // holds "://": https://example.com/x, file:///etc
bool is_www_name(std::string_view core);     // begins with "www.": www.example.org
bool is_mail_address(std::string_view core); // a name, "@" and more: bob@example.org, git@host:x
bool is_host_name(std::string_view core);    // names joined by dots, the last a top-level domain
                                             // in small letters, then perhaps :port or /path
bool is_path(std::string_view core);         // "/" first, or ./ ../ ~ first, or a file name
                                             // with an extension after a "/": docs/guide.md
bool is_glued(std::string_view core);        // a letter next to a digit or "_", or a hyphen and
                                             // a digit after it: utf8, x86_64, UTF-8, A_B
bool is_hex_number(std::string_view core);   // 0x or 0X and hexadecimal digits: 0xdeadbeef
// These judge the token as written, its first byte included: an option
// (-cftuvSUX, --every-word), a variable ($HOME, ${PATH}), an escape (\fB,
// \n), a tag or handle (@param, @user), a hidden file's name (.bashrc).
bool is_code_mark_first(std::string_view token);
bool is_file_name(std::string_view core); // a name, a dot and an extension that names files: robots.txt,
                                          // configure.in, ls.1 (written in small letters)
bool is_setting(std::string_view core);   // a name, "=" and a value: CC=gcc, LS_COLORS=di=01
// ASCII letters (and apostrophes) with a capital right after a small letter,
// as code and product names are written: WheelDownPane, getElementById,
// OpenSSH, iPhone. A word all in capitals, or with a capital first only, is
// prose: THE, The, THe.
bool is_mixed_case_name(std::string_view core);

// A top-level domain of the Public Suffix List, written in small letters
// (src/scan/top_level_domains.cpp, made by tools/make_top_level_domains.py).
bool is_top_level_domain(std::string_view label);
