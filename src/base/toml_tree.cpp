#include "base/toml_tree.hpp"

// The library is compiled here, into the program, rather than linked as a
// shared library: that one is built against the shared C++ library, which
// the program does not load.
#define TOML_HEADER_ONLY 1
#define TOML_ENABLE_FORMATTERS 0
// The library asserts some of what it then refuses with a parse error (a
// table header "[[[" asserts a key's first character before saying that
// it is none), so a build with assertions would end on such a file: the
// parse error is the answer, in every build, as in the library's own.
#define TOML_ASSERT(expr) static_cast<void>(0)
#include <toml++/toml.h>

#include "base/utf8.hpp"

#include <algorithm>

namespace {

// The library's test for whitespace beyond ASCII reaches a point it marks
// unreachable (undefined behaviour) for the characters U+00A1 to U+0499 and
// U+FC06 to U+FEFE, which it meets wherever it looks for whitespace: outside
// strings, and inside multi-line strings after a backslash. Each of them is
// handed to it as a character of the private-use plane 15 instead, which it
// takes as plainly as any other that is no whitespace, and those characters
// as them; the values and messages it gives back are swapped again. The swap
// is its own inverse, keeps every line and every column (which it counts in
// characters), and leaves a text without such characters as it is.
struct SwappedRange {
    char32_t first, last, other;
};
constexpr SwappedRange swapped_ranges[] = {{0xA1, 0x499, 0xF0000}, {0xFC06, 0xFEFE, 0xF0400}};

char32_t swapped(char32_t c) {
    for (const SwappedRange& range : swapped_ranges) {
        char32_t length = range.last - range.first;
        if (c >= range.first && c <= range.last) return range.other + (c - range.first);
        if (c >= range.other && c <= range.other + length) return range.first + (c - range.other);
    }
    return c;
}

std::string swapped_text(std::string_view text) {
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(text);
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    while (!text.empty()) {
        Utf8Char c = decode_utf8(text);
        if (c.length <= 1) {
            out += text[0];
            text.remove_prefix(1);
            continue;
        }
        append_utf8(out, swapped(c.code_point));
        text.remove_prefix(c.length);
    }
    return out;
}

TomlValue value_of(const toml::node& node);

void place(TomlValue& value, const toml::source_region& source) {
    value.line = source.begin.line;
    value.column = source.begin.column;
}

TomlValue table_of(const toml::table& table) {
    TomlValue value;
    value.kind = TomlKind::table;
    place(value, table.source());
    for (const auto& [key, node] : table) {
        TomlMember member;
        member.key = swapped_text(key.str());
        member.line = key.source().begin.line;
        member.column = key.source().begin.column;
        member.value = value_of(node);
        value.members.push_back(std::move(member));
    }
    // The library keeps a table's keys sorted; what reads it names the first
    // key it cannot take as the file writes them.
    std::stable_sort(value.members.begin(), value.members.end(), [](const TomlMember& a, const TomlMember& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    return value;
}

TomlValue value_of(const toml::node& node) {
    if (const toml::table* table = node.as_table()) return table_of(*table);
    TomlValue value;
    place(value, node.source());
    if (const toml::array* array = node.as_array()) {
        value.kind = TomlKind::array;
        for (const toml::node& item : *array) value.items.push_back(value_of(item));
    } else if (const auto* text = node.as_string()) {
        value.kind = TomlKind::string;
        value.text = swapped_text(text->get());
    } else if (const auto* integer = node.as_integer()) {
        value.kind = TomlKind::integer;
        value.integer = integer->get();
    } else if (const auto* floating = node.as_floating_point()) {
        value.kind = TomlKind::floating;
        value.floating = floating->get();
    } else if (const auto* boolean = node.as_boolean()) {
        value.kind = TomlKind::boolean;
        value.boolean = boolean->get();
    } else {
        value.kind = TomlKind::date_time;
    }
    return value;
}

} // namespace

TomlValue parse_toml(std::string_view text) {
    std::string handed = swapped_text(text);
    try {
        toml::table table = toml::parse(handed);
        TomlValue top = table_of(table);
        top.line = top.column = 1;
        return top;
    } catch (const toml::parse_error& error) {
        throw TomlSyntaxError(swapped_text(error.description()), error.source().begin.line,
                              error.source().begin.column);
    }
}

std::string_view toml_kind_words(TomlKind kind) {
    switch (kind) {
    case TomlKind::string: return "a string";
    case TomlKind::integer: return "a whole number";
    case TomlKind::floating: return "a number with a fraction";
    case TomlKind::boolean: return "true or false";
    case TomlKind::date_time: return "a date or time";
    case TomlKind::array: return "a list";
    case TomlKind::table: return "a table";
    }
    return "a value";
}
