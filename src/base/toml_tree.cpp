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
// unreachable (undefined behaviour) for the characters of four ranges, which
// it meets wherever it looks for whitespace: outside strings, and inside
// multi-line strings after a backslash. Each of them is handed to it as a
// CJK ideograph instead (as many from U+4E00 on), which it takes as plainly
// as any character that is no whitespace, and those ideographs as them, in
// the text and in the escapes of its strings (\u00E9 as \u4E48); the values
// and messages it gives back are swapped again. The swap is its own inverse,
// keeps every line and every column (which it counts in characters), and
// leaves a text without such characters as it is.
struct SwappedRange {
    char32_t first, last;
};
constexpr SwappedRange unsafe_ranges[] = {{0xA1, 0x499}, {0x2C5E, 0x2FFF}, {0x3001, 0x3057}, {0xFB26, 0xFEFE}};
constexpr char32_t ideographs = 0x4E00;
constexpr char32_t unsafe_count =
    (0x499 - 0xA1 + 1) + (0x2FFF - 0x2C5E + 1) + (0x3057 - 0x3001 + 1) + (0xFEFE - 0xFB26 + 1);

char32_t swapped(char32_t c) {
    char32_t before = 0;
    for (const SwappedRange& range : unsafe_ranges) {
        if (c >= range.first && c <= range.last) return ideographs + before + (c - range.first);
        before += range.last - range.first + 1;
    }
    if (c < ideographs || c >= ideographs + unsafe_count) return c;
    char32_t at = c - ideographs;
    for (const SwappedRange& range : unsafe_ranges) {
        if (at <= range.last - range.first) return range.first + at;
        at -= range.last - range.first + 1;
    }
    return c;
}

bool all_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The characters of text swapped, as the library gives its values back.
std::string swapped_text(std::string_view text) {
    if (all_ascii(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() + text.size() / 2);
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

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// An escape \uXXXX or \UXXXXXXXX at the front of text, written again for the
// swapped character with as many digits; 0 when text holds none.
std::size_t swapped_escape(std::string_view text, std::string& out) {
    std::size_t digits = text.size() >= 2 && text[1] == 'u' ? 4 : text.size() >= 2 && text[1] == 'U' ? 8 : 0;
    if (digits == 0 || text.size() < 2 + digits) return 0;
    char32_t c = 0;
    for (std::size_t i = 2; i < 2 + digits; ++i) {
        if (!is_hex(text[i])) return 0;
        c = c * 16 + static_cast<char32_t>(text[i] <= '9' ? text[i] - '0' : (text[i] | 0x20) - 'a' + 10);
    }
    char32_t to = swapped(c);
    static constexpr char hex[] = "0123456789ABCDEF";
    out += text.substr(0, 2);
    for (std::size_t i = digits; i-- > 0;) out += hex[(to >> (4 * i)) & 15];
    return 2 + digits;
}

// Where a reading of the text stands, as far as escapes are concerned.
enum class TomlPlace { bare, comment, basic, multi_line_basic, literal, multi_line_literal };

std::size_t run_of(std::string_view text, char quote) {
    std::size_t n = 0;
    while (n < text.size() && text[n] == quote) ++n;
    return n;
}

// The text the library is handed: every character swapped, and every escape
// of a basic string too.
std::string handed_text(std::string_view text) {
    if (all_ascii(text) && text.find("\\u") == std::string_view::npos && text.find("\\U") == std::string_view::npos)
        return std::string(text);
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    TomlPlace place = TomlPlace::bare;
    while (!text.empty()) {
        char c = text[0];
        std::size_t taken = 1;
        bool basic = place == TomlPlace::basic || place == TomlPlace::multi_line_basic;
        if (basic && c == '\\') {
            if (std::size_t escape = swapped_escape(text, out)) {
                text.remove_prefix(escape);
                continue;
            }
            taken = text.size() >= 2 ? 2 : 1;
        } else if (place == TomlPlace::bare && c == '#') {
            place = TomlPlace::comment;
        } else if (place == TomlPlace::comment && c == '\n') {
            place = TomlPlace::bare;
        } else if (place == TomlPlace::bare && (c == '"' || c == '\'')) {
            taken = run_of(text, c) >= 3 ? 3 : 1;
            place = c == '"' ? (taken == 3 ? TomlPlace::multi_line_basic : TomlPlace::basic)
                             : (taken == 3 ? TomlPlace::multi_line_literal : TomlPlace::literal);
        } else if ((place == TomlPlace::basic && (c == '"' || c == '\n')) ||
                   (place == TomlPlace::literal && (c == '\'' || c == '\n'))) {
            place = TomlPlace::bare;
        } else if ((place == TomlPlace::multi_line_basic && c == '"') ||
                   (place == TomlPlace::multi_line_literal && c == '\'')) {
            // Up to two quotes before the closing three are the string's own.
            taken = run_of(text, c);
            if (taken >= 3) place = TomlPlace::bare;
        } else if (static_cast<unsigned char>(c) >= 0x80) {
            Utf8Char character = decode_utf8(text);
            if (character.length > 1) {
                append_utf8(out, swapped(character.code_point));
                text.remove_prefix(character.length);
                continue;
            }
        }
        out.append(text.substr(0, taken));
        text.remove_prefix(taken);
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
    std::string handed = handed_text(text);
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
