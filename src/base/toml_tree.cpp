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
#include <optional>

namespace {

// The library's test for whitespace beyond ASCII reaches a point it marks
// unreachable (undefined behaviour) for 3,019 characters (U+00A1 to U+0499,
// U+2C5E to U+2FFF, U+3001 to U+3057, U+FB26 to U+FEFE), and it makes that
// test wherever it looks for whitespace: outside strings and comments, after
// a backslash in a string, and within a token that it reads to its end.
// Where that is depends on how it reads the text, so each of them is handed
// to it as two characters it tests safely, wherever it stands: a marker
// (U+10FFFD) and one of the private-use plane 15 (U+F0000 on) numbering it;
// a marker of the text itself is handed over doubled. The strings, keys and
// messages it gives back are read back the same way. Lines stay as they
// are; a column after such a character on its line is one more.
constexpr char32_t marker = 0x10FFFD;
constexpr char32_t numbered = 0xF0000;

struct CharacterRange {
    char32_t first, last;
};
constexpr CharacterRange unsafe_ranges[] = {{0xA1, 0x499}, {0x2C5E, 0x2FFF}, {0x3001, 0x3057}, {0xFB26, 0xFEFE}};

// The number of an unsafe character among them all; none for another.
std::optional<char32_t> unsafe_number(char32_t c) {
    char32_t before = 0;
    for (const CharacterRange& range : unsafe_ranges) {
        if (c >= range.first && c <= range.last) return before + (c - range.first);
        before += range.last - range.first + 1;
    }
    return std::nullopt;
}

// The unsafe character of a number; none past the last.
std::optional<char32_t> unsafe_of(char32_t number) {
    for (const CharacterRange& range : unsafe_ranges) {
        if (number <= range.last - range.first) return range.first + number;
        number -= range.last - range.first + 1;
    }
    return std::nullopt;
}

bool all_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The text as the library is handed it.
std::string handed_text(std::string_view text) {
    if (all_ascii(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    while (!text.empty()) {
        Utf8Char c = decode_utf8(text);
        std::size_t length = c.length ? c.length : 1;
        std::optional<char32_t> number = c.length > 1 ? unsafe_number(c.code_point) : std::nullopt;
        if (number || (c.length > 1 && c.code_point == marker)) {
            append_utf8(out, marker);
            append_utf8(out, number ? numbered + *number : marker);
        } else {
            out.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    return out;
}

// What the library gives back, as the text had it. A marker that no number
// follows is one that a message quotes alone: it stands for lone, the
// text's character at the place the message names.
std::string given_back(std::string_view text, std::string_view lone = "\xEF\xBF\xBD") {
    if (all_ascii(text)) return std::string(text);
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        Utf8Char c = decode_utf8(text);
        std::size_t length = c.length ? c.length : 1;
        if (c.length > 1 && c.code_point == marker) {
            Utf8Char next = decode_utf8(text.substr(length));
            std::optional<char32_t> unsafe =
                next.length > 1 && next.code_point >= numbered ? unsafe_of(next.code_point - numbered) : std::nullopt;
            if (next.length > 1 && next.code_point == marker) {
                append_utf8(out, marker);
                length += next.length;
            } else if (unsafe) {
                append_utf8(out, *unsafe);
                length += next.length;
            } else {
                out += lone;
            }
        } else {
            out.append(text.substr(0, length));
        }
        text.remove_prefix(length);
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
    value.members.reserve(table.size());
    for (const auto& [key, node] : table) {
        TomlMember member;
        member.key = given_back(key.str());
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
        value.items.reserve(array->size());
        for (const toml::node& item : *array) value.items.push_back(value_of(item));
    } else if (const auto* text = node.as_string()) {
        value.kind = TomlKind::string;
        value.text = given_back(text->get());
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

// The column of the text that a column of the handed text stands for (one
// less for each marked character before it on its line), and the text's
// character at that place.
struct OriginalPlace {
    std::size_t column;
    std::string character;
};

OriginalPlace original_place(std::string_view text, std::string_view handed, std::size_t line, std::size_t column) {
    for (std::size_t at = 1; at < line; ++at) {
        std::size_t end = handed.find('\n'), text_end = text.find('\n');
        handed.remove_prefix(end == std::string_view::npos ? handed.size() : end + 1);
        text.remove_prefix(text_end == std::string_view::npos ? text.size() : text_end + 1);
    }
    std::size_t original = column;
    for (std::size_t counted = 1; counted < column && !handed.empty(); ++counted) {
        Utf8Char c = decode_utf8(handed);
        handed.remove_prefix(c.length ? c.length : 1);
        if (c.length > 1 && c.code_point == marker && counted + 1 < column) {
            // The marker and what follows it were one character.
            Utf8Char next = decode_utf8(handed);
            handed.remove_prefix(next.length ? next.length : 1);
            ++counted;
            --original;
        }
    }
    for (std::size_t at = 1; at < original && !text.empty(); ++at) {
        Utf8Char c = decode_utf8(text);
        text.remove_prefix(c.length ? c.length : 1);
    }
    Utf8Char c = decode_utf8(text);
    return {original, std::string(text.substr(0, text.empty() ? 0 : c.length ? c.length : 1))};
}

} // namespace

TomlValue parse_toml(std::string_view text) {
    std::string handed = handed_text(text);
    try {
        toml::table table = toml::parse(handed);
        TomlValue top = table_of(table);
        top.line = top.column = 1;
        return top;
    } catch (const toml::parse_error& error) {
        std::size_t line = error.source().begin.line;
        OriginalPlace place = original_place(text, handed, line, error.source().begin.column);
        throw TomlSyntaxError(given_back(error.description(), place.character), line, place.column);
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
