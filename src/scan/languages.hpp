// The languages of source files that the code rules read (scan/code_rules.hpp):
// each one's names, the file names it is known by and the shape of its
// comments and strings, in one table (scan/languages.cpp). A language is
// chosen by the document's name (its extension, or a well-known name such as
// Makefile), by the "#!" line of a script, or by a name that the user or an
// editor gives: the language server protocol's languageId ("cpp",
// "shellscript", "python") or a common alias ("c++", "bash", "py").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

enum class Language : unsigned char {
    none, // no programming language: prose, or Markdown
    c,
    cpp,
    csharp,
    java,
    javascript,
    typescript,
    go,
    rust,
    swift,
    kotlin,
    python,
    shell, // sh, bash, zsh, ksh
    ruby,
    perl,
    lua,
    sql,
    cmake,
    makefile,
    yaml,
    toml,
    html,
    xml,
    css,
};

// What a language's comments and strings look like, as features that the
// lexer of scan/code_rules.cpp knows; a language is the sum of its own.
enum SyntaxFeature : std::uint64_t {
    slash_comments = std::uint64_t{1} << 0,        // "//" to the line end
    nested_comments = std::uint64_t{1} << 1,       // "/*" inside "/*" opens another that must close too
    hash_comments = std::uint64_t{1} << 2,         // "#" to the line end
    hash_at_word_start = std::uint64_t{1} << 3,    // "#" begins a comment only where a word may begin (shell, YAML)
    dash_comments = std::uint64_t{1} << 4,         // "--" to the line end (SQL, Lua)
    double_strings = std::uint64_t{1} << 5,        // "..." with backslash escapes
    single_strings = std::uint64_t{1} << 6,        // '...' with backslash escapes
    char_literals = std::uint64_t{1} << 7,         // 'x' is one character, no text
    raw_single_strings = std::uint64_t{1} << 8,    // '...' without escapes (shell, SQL, YAML, TOML's literal strings)
    doubled_quotes = std::uint64_t{1} << 9,        // a quote twice inside its string is one (`'it''s'`)
    multiline_strings = std::uint64_t{1} << 10,    // a string goes on over line ends
    triple_quotes = std::uint64_t{1} << 11,        // """...""" (and '''...''' with single quotes) over lines
    backtick_templates = std::uint64_t{1} << 12,   // `...${expr}...` over lines (JavaScript)
    backtick_raw = std::uint64_t{1} << 13,         // `...` over lines without escapes (Go)
    backtick_code = std::uint64_t{1} << 14,        // `...` is code: a command, a quoted name
    dollar_interpolation = std::uint64_t{1} << 15, // $name, ${expr} and $(command) inside double quotes
    brace_interpolation = std::uint64_t{1} << 16,  // {expr} inside f"..." (Python) and $"..." (C#)
    hash_interpolation = std::uint64_t{1} << 17,   // #{expr} inside double quotes (Ruby)
    paren_interpolation = std::uint64_t{1} << 18,  // \(expr) inside double quotes (Swift)
    heredocs = std::uint64_t{1} << 19,             // <<EOF ... EOF
    long_brackets =
        std::uint64_t{1} << 20, // [[...]], [==[...]==] strings and --[[...]] comments (Lua), #[[...]] (CMake)
    prefixed_strings =
        std::uint64_t{1} << 21, // letters right before a quote say what it is: r"", f"", b"", R"(...)", u8""
    raw_hash_strings = std::uint64_t{1} << 22, // r#"..."# (Rust), #"..."# (Swift)
    verbatim_strings = std::uint64_t{1} << 23, // @"..." with "" for a quote, $"...{x}..." (C#)
    regex_literals = std::uint64_t{1} << 24,   // /.../ where a value may stand (JavaScript, Ruby, Perl)
    quote_operators = std::uint64_t{1} << 25,  // q(...), qq{...}, qw, m//, s///, tr (Perl); %q(...), %w[...] (Ruby)
    line_start_blocks =
        std::uint64_t{1} << 26, // =begin ... =end (Ruby), POD from =head to =cut (Perl), at a line's start
    digit_separators = std::uint64_t{1} << 27,      // 1'000'000: a quote inside a number (C, C++)
    lifetimes = std::uint64_t{1} << 28,             // 'a is a lifetime, no character (Rust)
    preprocessor_messages = std::uint64_t{1} << 29, // #error and #warning lines are prose (C, C++, C#)
    markup = std::uint64_t{1} << 30,                // text between tags, <!-- comments -->, CDATA (HTML, XML)
    dollar_identifiers = std::uint64_t{1} << 31,    // $ is a letter of names ($scope, jQuery's $)
    block_comments = std::uint64_t{1} << 32,        // "/*" to "*/"
    quoted_names = std::uint64_t{1} << 33,          // "..." is a name, no text (SQL)
    raw_triple_quotes = std::uint64_t{1} << 34,     // """...""" has no escapes (Kotlin)
};

struct LanguageEntry {
    Language language;
    std::string_view name;         // the languageId of the language server protocol, or the usual one
    std::string_view aliases;      // other names, blank-separated, in small letters
    std::string_view extensions;   // blank-separated, without the dot, in small letters
    std::string_view file_names;   // whole file names, blank-separated, exactly as written
    std::string_view interpreters; // the programs of a "#!" line, without a version number
    std::uint64_t syntax;          // SyntaxFeature bits
};

// One entry a language, in the order of Language, none first.
extern const LanguageEntry language_table[];
extern const std::size_t language_table_size;

const LanguageEntry& language_entry(Language language);

// Its name, as language_named takes it back: "cpp", "shellscript".
std::string_view language_name(Language language);

// The language a name stands for, its name or an alias, in any case; none
// when it is none of them.
Language language_named(std::string_view name);

// The language of a file by its name: the extension (in any case) or the
// whole name (Makefile, CMakeLists.txt, .bashrc); none when it says none.
// The directories before the name say nothing.
Language language_for_file(std::string_view path);

// The language a "#!" line at the front of text names (#!/bin/sh,
// #!/usr/bin/env python3, #!/usr/bin/env -S perl -w); none when text begins
// with no such line or it names no language of the table.
Language language_for_first_line(std::string_view text);

inline bool has_syntax(Language language, std::uint64_t features) {
    return (language_entry(language).syntax & features) != 0;
}
