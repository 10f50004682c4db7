// The JSON of the protocol's messages. Everything the server reads from a
// message it reads through the functions here, and everything it writes it
// writes through JsonWriter, so that no other file of the server names the
// library that parses (Debian's nlohmann-json3-dev): another can take its
// place in this file and its .cpp alone.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using Json = nlohmann::json;

// A message's JSON, parsed.
struct ParsedJson {
    std::optional<Json> value; // none when the text is no JSON
    std::string problem;       // why not, in the library's words
    bool repaired = false;     // bytes that were not UTF-8 were read as U+FFFD
};

// Parses text; never throws. Bytes that are no UTF-8 (which JSON must be)
// are read as U+FFFD, and repaired says so, rather than losing the message.
ParsedJson parse_json(std::string_view text);

// The member of an object by its name: null when value is null, no object,
// or has no such member.
const Json* member(const Json* value, std::string_view name);
// A member of a member of ..., each by its name.
const Json* member_at(const Json* value, std::initializer_list<std::string_view> names);

// The value as a string, integer or boolean: none when it is null or of
// another kind (an integer written as a whole number with a fraction, 3.0,
// is an integer).
std::optional<std::string_view> text_of(const Json* value);
std::optional<std::int64_t> integer_of(const Json* value);
std::optional<bool> boolean_of(const Json* value);
bool is_object(const Json* value);
bool is_array(const Json* value);
bool is_null_or_absent(const Json* value);
// An array's elements (none for anything else).
std::size_t elements_in(const Json* value);
const Json* element(const Json* value, std::size_t index);
// The string of a member, moved out of the value (a document's text, which
// is the largest thing a message holds); "" when it is no string.
std::string take_text(Json* value);

// A JSON text written from its start to its end: values and members in
// order, the commas between them put in by the writer.
struct JsonWriter {
    std::string text;
    bool after_value = false; // a comma goes before the next value or member
};

void begin_object(JsonWriter& out);
void end_object(JsonWriter& out);
void begin_array(JsonWriter& out);
void end_array(JsonWriter& out);
// A member's name; its value follows.
void name(JsonWriter& out, std::string_view member_name);
void put_text(JsonWriter& out, std::string_view text);
void put_number(JsonWriter& out, std::int64_t number);
void put_flag(JsonWriter& out, bool flag);
void put_null(JsonWriter& out);
// A value read from a message, written back as it came (a request's id).
void put_json(JsonWriter& out, const Json& value);
// The same, with the member's name first.
void put_text(JsonWriter& out, std::string_view member_name, std::string_view text);
void put_number(JsonWriter& out, std::string_view member_name, std::int64_t number);
void put_flag(JsonWriter& out, std::string_view member_name, bool flag);

// A text as a JSON string, quotes and escapes included.
void append_json_string(std::string& out, std::string_view text);
