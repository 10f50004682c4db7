// A TOML document read into plain values, each with the line and column
// where it is written, so that what reads them can name the place of one it
// cannot take. The parsing is a library's (toml++, Debian's
// libtomlplusplus-dev); only toml_tree.cpp includes it, and nothing of it
// shows through here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

enum class TomlKind { string, integer, floating, boolean, date_time, array, table };

struct TomlMember;

struct TomlValue {
    TomlKind kind = TomlKind::table;
    std::size_t line = 0;   // where the value begins, from 1
    std::size_t column = 0; // in characters from 1
    std::string text;       // a string's characters
    std::int64_t integer = 0;
    double floating = 0;
    bool boolean = false;
    std::vector<TomlValue> items;    // an array's, in order
    std::vector<TomlMember> members; // a table's, in the order they are written
};

struct TomlMember {
    std::string key;
    std::size_t line = 0; // where the key is written
    std::size_t column = 0;
    TomlValue value;
};

// A text that is no TOML: what is wrong, at the line and column where the
// parser found it.
struct TomlSyntaxError : std::runtime_error {
    TomlSyntaxError(const std::string& what, std::size_t line, std::size_t column)
        : std::runtime_error(what), line(line), column(column) {}
    std::size_t line;
    std::size_t column;
};

// The document's top table; throws TomlSyntaxError.
TomlValue parse_toml(std::string_view text);

// The kind in words, for a message that says what a value should be: "a
// string", "a whole number", "a list", ...
std::string_view toml_kind_words(TomlKind kind);
