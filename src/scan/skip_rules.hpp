// Which text of a document is not words: URLs, mail addresses, host names,
// paths, letters glued to digits or underscores, and hexadecimal numbers. The
// scanner skips such text in every mode (it is copied unchanged by the
// correction, neither counted nor checked). The rules judge a token, a run of
// bytes between delimiters, by its bytes alone, at its first byte: nothing
// before the token and nothing after it counts, so that every reading of a
// document, from its start or from a token's start, skips the same text.
#pragma once

#include "scan/languages.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

enum class RuleKind : unsigned char {
    every_word, // the scanner's plain rule: every run of letters is a word
    plain,      // tokens that are no words are skipped
    markdown,   // those, and Markdown's code, link targets and HTML (scan/markdown_rules.hpp)
    code,       // a program's source: only its comments and strings are text (scan/code_rules.hpp)
};

struct SlipCheck;

// The rules a document is read by: their kind and, for code, its language,
// which a check may also use to pick the language's own words; and the
// check of slips that the program which has the dictionaries hands the
// reading (SlipCheck, below), which must live as long as the reading.
struct SkipRules {
    RuleKind kind = RuleKind::plain;
    Language language = Language::none;
    const SlipCheck* slips = nullptr; // none: every word of a slip's shape is checked

    static const SkipRules every_word;
    static const SkipRules plain;
    static const SkipRules markdown;
    static constexpr SkipRules code(Language language) { return {RuleKind::code, language, nullptr}; }
    friend constexpr bool operator==(SkipRules, SkipRules) = default;
};

inline constexpr SkipRules SkipRules::every_word{RuleKind::every_word, Language::none, nullptr};
inline constexpr SkipRules SkipRules::plain{RuleKind::plain, Language::none, nullptr};
inline constexpr SkipRules SkipRules::markdown{RuleKind::markdown, Language::none, nullptr};

// What says which rules a document is read by, besides its name.
struct RuleChoice {
    bool every_word = false;     // --every-word: every run of letters is a word, whatever the name
    bool markdown = false;       // --markdown
    std::string_view language{}; // --language NAME: a name that rules_named knows, or ""
};

// The rules a name given for a document's language stands for: a
// language's name or alias (language_named), "markdown" or "md", or
// "plaintext" or "text" for prose. False when it stands for none.
bool rules_named(std::string_view name, SkipRules& rules);

// The rules for a document: none with every_word; those of the language
// asked for; Markdown's for a name that ends in .md or .markdown (in any
// case) or when markdown is asked for; the code rules of the language that
// the name says (scan/languages.hpp), or when the name says none, that the
// "#!" line at the front of first_bytes names; the plain ones otherwise.
SkipRules skip_rules_for(std::string_view document_name, const RuleChoice& choice, std::string_view first_bytes = {});
// The same, for the callers that have only the two options.
SkipRules skip_rules_for(std::string_view document_name, bool every_word, bool markdown);

// How many of a document's first bytes skip_rules_for looks at.
constexpr std::size_t first_line_lookahead = 256;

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

// Which rules judge a token: those of prose, or those of the comments and
// strings of a program, where a name in mixed case or glued to digits and
// underscores is an identifier that the scanner splits into its words
// rather than skips, and where data (hashes, UUIDs, base64) is skipped.
enum class TokenRules : unsigned char { prose, code_text };

// At a token's first byte: how many bytes of ahead the token has when it is
// no words (its length within ahead), 0 when it holds words to check. The
// token's length within ahead goes to length, when it is given. A word of a
// slip's shape is judged by slips (is_mixed_case_name).
std::size_t skipped_token_bytes(std::string_view ahead, std::size_t* length = nullptr,
                                TokenRules rules = TokenRules::prose, const SlipCheck* slips = nullptr);

// The token without the punctuation around it that a sentence puts there:
// quotes, apostrophes, emphasis marks and dashes before it, closing marks and
// quotes after it. The rules below are asked about this core.
std::string_view token_core(std::string_view token);

bool is_url(std::string_view core);          // holds "://": https://example.com/x, file:///etc
bool is_www_name(std::string_view core);     // begins with "www.": www.example.org
bool is_mail_address(std::string_view core); // a name, "@" and more: bob@example.org, git@host:x
bool is_host_name(std::string_view core);    // names joined by dots, the last a top-level domain
                                             // in small letters, then perhaps :port or /path
// A word, a full stop and a top-level domain that is also a common English
// word, the token ending there (`tommorow.it`, `untill.in`): a sentence whose
// next one lost its space, no host.
bool is_space_missing(std::string_view token);
bool is_path(std::string_view core);       // "/" first, or ./ ../ ~ first, or a file name
                                           // with an extension after a "/": docs/guide.md
bool is_glued(std::string_view core);      // a letter next to a digit or "_", or a hyphen and
                                           // a digit after it: utf8, x86_64, UTF-8, A_B
bool is_hex_number(std::string_view core); // 0x or 0X and hexadecimal digits: 0xdeadbeef
// These judge the token as written, its first byte included: an option
// (-cftuvSUX, --every-word), a variable ($HOME, ${PATH}), an escape (\fB,
// \n), a tag or handle (@param, @user), a hidden file's name (.bashrc).
bool is_code_mark_first(std::string_view token);
bool is_file_name(std::string_view core); // a name, a dot and an extension that names files: robots.txt,
                                          // configure.in, ls.1 (written in small letters)
bool is_setting(std::string_view core);   // a name, "=" and a value: CC=gcc, LS_COLORS=di=01
// ASCII letters (and apostrophes) with a capital right after a small letter,
// as code and product names are written: WheelDownPane, getElementById,
// OpenSSH, iPhone, macOS. A word all in capitals, or with a capital first
// only, is prose: THE, The, THe. So are the two shapes that a slip of the
// keyboard gives a word written in small letters, which stays to be
// checked: Caps Lock on, one small letter and then capitals only (tHE,
// iNTERNATIONAL); Shift held a letter too long or pressed too early, one
// capital after two small letters or more, and small letters after it
// (`recIeve`). A one-letter prefix before a capital (iPhone, eBay), two
// capitals or more inside, or a capital first is a name. A word of a
// slip's shape is a name unless slips says its small letters are a word
// or a slip of one; without slips it is checked.
bool is_mixed_case_name(std::string_view core, const SlipCheck* slips = nullptr);

// What tells a slip of the keyboard from a name where the shape alone
// cannot (`recIeve` and `barBaz`, `tHE` and `eBPF` look alike): whether the word in
// small letters is a word of the dictionaries or a misspelling of one. The
// scanner has no dictionary; the program that has them makes this check
// once they are read and hands it to each reading in its rules
// (SkipRules::slips), so that no layer includes one above it and two
// readings with other dictionaries, side by side, each ask their own.
struct SlipCheck {
    bool (*is_word_or_slip)(const SlipCheck& check, std::string_view key) = nullptr;
    const void* dictionaries = nullptr;
    // Names the answers that the check may keep between its calls: two
    // checks that ask other dictionaries, or the same ones after they
    // changed, have other numbers.
    std::uint64_t answers = 0;
};

// Data that stands in comments and strings and is no words: a run of
// hexadecimal digits with a digit among them, alone or in groups joined by
// hyphens (a hash, a UUID: 3f2a9c0d1e7b, 123e4567-e89b-12d3-a456-426614174000),
// and base64 (at least 24 bytes of its alphabet mixing capitals, small
// letters and digits: aGVsbG8gd29ybGQgaGVsbG8=).
bool is_data_token(std::string_view core);

// The content of a string literal, between its quotes, that is code or data
// and no text: one token without blanks (a key, a name, a path, a format, a
// number, an identifier, a hash), unless it is one capitalized word as a
// message is (Cancel, Error:); a regular expression (^, $ last, \d, \w, \s,
// \b, [^, (?, .*, .+, a class of letters or digits [A-Z [a-z [0-9, or a
// class repeated ]+ ]*); or a text without letters. The string is then skipped
// whole.
bool is_code_string(std::string_view content);

// A top-level domain of the Public Suffix List, written in small letters
// (src/scan/top_level_domains.cpp, made by tools/make_top_level_domains.py).
bool is_top_level_domain(std::string_view label);
