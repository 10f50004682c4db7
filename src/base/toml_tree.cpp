#include "base/toml_tree.hpp"

// The library is compiled here, into the program, rather than linked as a
// shared library: that one is built against the shared C++ library, which
// the program does not load.
#define TOML_HEADER_ONLY 1
#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>

#include <algorithm>

namespace {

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
    try {
        toml::table table = toml::parse(text);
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
