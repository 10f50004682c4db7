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
// unreachable (undefined behaviour) for thousands of characters (U+00A1 to
// U+0499 among them), and it makes that test wherever it looks for
// whitespace: outside strings and comments, right after a backslash in a
// basic string, and after a multi-line string's line-ending backslash. The
// text is read first, here, so that it never meets such a character there:
// one outside strings and comments, or after a backslash, is no TOML and is
// refused here with its line and column, as the library would refuse it;
// one that a line-ending backslash's trimming would meet is handed to the
// library as its escape (\u00E9), which gives the same string.
enum class TomlPlace { bare, comment, basic, multi_line_basic, literal, multi_line_literal };

std::size_t run_of(std::string_view text, char quote) {
    std::size_t n = 0;
    while (n < text.size() && text[n] == quote) ++n;
    return n;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Where the reading stands: the line, and the column in characters.
struct TomlPlaceCount {
    std::size_t line = 1;
    std::size_t column = 1;

    void take(std::string_view bytes) {
        for (char c : bytes) {
            if (c == '\n') {
                ++line;
                column = 1;
            } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
                ++column;
            }
        }
    }
};

[[noreturn]] void refuse_character(const TomlPlaceCount& at, std::string_view character, std::string_view where) {
    throw TomlSyntaxError("'" + std::string(character) + "' " + std::string(where), at.line, at.column);
}

void append_escape(std::string& out, char32_t c) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::size_t digits = c > 0xFFFF ? 8 : 4;
    out += digits == 8 ? "\\U" : "\\u";
    for (std::size_t i = digits; i-- > 0;) out += hex[(c >> (4 * i)) & 15];
}

// The text the library is handed. Throws TomlSyntaxError.
std::string guarded_text(std::string_view text) {
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(text);
    std::string out;
    out.reserve(text.size() + 16);
    TomlPlace place = TomlPlace::bare;
    TomlPlaceCount at;
    bool trimming = false; // after a multi-line string's line-ending backslash
    // A quote begins a string only where a key or a value may begin: at a
    // line's start, or after "=", "[", ",", "{" or ".", outside a bare token
    // (a number, a date, a bare key: the library reads one up to a blank,
    // "=", ",", "]" or "}", looking for whitespace after each character, so
    // "+[" and "1." do not end it). last is the last character outside
    // strings and comments that is no blank ('\n' at a line's start).
    char last = '\n';
    bool token = false;
    auto take = [&](std::size_t n) {
        out.append(text.substr(0, n));
        at.take(text.substr(0, n));
        text.remove_prefix(n);
    };
    while (!text.empty()) {
        char c = text[0];
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            Utf8Char character = decode_utf8(text);
            std::string_view shown = text.substr(0, std::max<std::size_t>(character.length, 1));
            if (place == TomlPlace::bare) refuse_character(at, shown, "can stand only in a string or a comment");
            if (trimming && character.length > 1) {
                append_escape(out, character.code_point);
                at.take(shown);
                text.remove_prefix(shown.size());
                trimming = false;
                continue;
            }
            trimming = false;
            take(shown.size());
            continue;
        }
        if (trimming && !is_blank(c) && c != '\n' && c != '\r') trimming = false;
        bool basic = place == TomlPlace::basic || place == TomlPlace::multi_line_basic;
        if (basic && c == '\\') {
            std::size_t blanks = 1;
            while (blanks < text.size() && is_blank(text[blanks])) ++blanks;
            if (blanks < text.size() && static_cast<unsigned char>(text[blanks]) >= 0x80) {
                at.take(text.substr(0, blanks));
                Utf8Char character = decode_utf8(text.substr(blanks));
                refuse_character(at, text.substr(blanks, std::max<std::size_t>(character.length, 1)),
                                 blanks == 1 || place == TomlPlace::basic ? "is no escape of a string"
                                                                          : "cannot follow a line-ending backslash");
            }
            bool line_end = place == TomlPlace::multi_line_basic && blanks < text.size() &&
                            (text[blanks] == '\n' || text[blanks] == '\r');
            take(line_end ? blanks : std::min<std::size_t>(2, text.size()));
            trimming = line_end;
            continue;
        }
        std::size_t taken = 1;
        if (place == TomlPlace::bare && c == '#') {
            place = TomlPlace::comment;
        } else if (place == TomlPlace::comment && c == '\n') {
            place = TomlPlace::bare;
            last = '\n';
            token = false;
        } else if (place == TomlPlace::bare && (c == '"' || c == '\'') && !token &&
                   std::string_view("\n=[,{.").find(last) != std::string_view::npos) {
            taken = run_of(text, c) >= 3 ? 3 : 1;
            place = c == '"' ? (taken == 3 ? TomlPlace::multi_line_basic : TomlPlace::basic)
                             : (taken == 3 ? TomlPlace::multi_line_literal : TomlPlace::literal);
        } else if ((place == TomlPlace::basic && (c == '"' || c == '\n')) ||
                   (place == TomlPlace::literal && (c == '\'' || c == '\n'))) {
            place = TomlPlace::bare;
            last = c;
            token = false;
        } else if ((place == TomlPlace::multi_line_basic && c == '"') ||
                   (place == TomlPlace::multi_line_literal && c == '\'')) {
            // Up to two quotes before the closing three are the string's own.
            taken = run_of(text, c);
            if (taken >= 3) place = TomlPlace::bare, last = c, token = false;
        } else if (place == TomlPlace::bare) {
            if (is_blank(c) || c == '\r' || c == '\n' || c == '=' || c == ',' || c == ']' || c == '}') {
                token = false;
            } else if (!token && (c == '[' || c == '{' || c == '.')) {
                // A structure's own character, outside a token.
            } else {
                token = true;
            }
            if (!is_blank(c) && c != '\r') last = c;
        }
        take(taken);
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
        member.key = std::string(key.str());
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
        value.text = text->get();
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
    std::string handed = guarded_text(text);
    try {
        toml::table table = toml::parse(handed);
        TomlValue top = table_of(table);
        top.line = top.column = 1;
        return top;
    } catch (const toml::parse_error& error) {
        throw TomlSyntaxError(std::string(error.description()), error.source().begin.line, error.source().begin.column);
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
