/*
 * Reads JSON text into a value, looks things up in it and writes JSON out. Parsing runs the
 * library's event parser into a builder that limits the number of values, and tries once more with
 * repaired UTF-8 if the first try fails. The lookups take a pointer that may be null and answer
 * null or none for a missing or wrongly typed value, so they can be chained without checks between
 * them. The writing functions append straight to a JsonWriter's text, and its after_value flag
 * alone decides where commas go.
 */
#include "lsp/json.hpp"

#include "base/utf8.hpp"

#include <charconv>
#include <cmath>

namespace {

// The text with every byte that begins no well-formed UTF-8 character
// replaced by U+FFFD; true in changed when there was one.
std::string as_utf8(std::string_view text, bool& changed) {
    std::string out;
    out.reserve(text.size());
    changed = false;
    for (std::size_t at = 0; at < text.size();) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            out += text[at++];
            continue;
        }
        Utf8Char c = decode_utf8(text.substr(at));
        if (c.length == 0) {
            out += "\xEF\xBF\xBD";
            changed = true;
            // Moves on by a single byte, so a good character right after a bad byte is kept: FF
            // followed by "a" becomes U+FFFD and "a".
            ++at;
            continue;
        }
        out.append(text.substr(at, c.length));
        at += c.length;
    }
    return out;
}

// A message holds no more values than this: each costs the parsed value
// tens of bytes, so a message of empty arrays cannot take gigabytes.
constexpr std::size_t most_values = std::size_t{1} << 21;

// Builds the parsed value as the parser meets its parts, moving each string
// out of the parser: a document's text of megabytes is held once, not
// copied from the parser's buffer into the value.
struct ValueBuilder {
    Json root;
    // These pointers stay valid because only the innermost container grows: an array's element is
    // popped from here before the array takes another, which might move its elements.
    std::vector<Json*> open; // the arrays and objects being filled, innermost last
    std::string next_name;   // the name of the member whose value comes next
    std::size_t values = 0;
    std::string problem;

    // Puts a value where the parser stands: as the root, at the end of the open array, or under
    // next_name in the open object. opens makes it the new innermost container. Returning false
    // stops the parser.
    bool place(Json&& value, bool opens = false) {
        // Arrays and objects count as one value each, besides what they hold; member names do not
        // count.
        if (++values > most_values) {
            problem = "the message holds more than " + std::to_string(most_values) + " values";
            return false;
        }
        Json* at;
        if (open.empty()) {
            root = std::move(value);
            at = &root;
        } else if (open.back()->is_array()) {
            open.back()->push_back(std::move(value));
            at = &open.back()->back();
        } else {
            // A name that comes twice keeps its last value: {"a":1,"a":2} gives 2.
            at = &(*open.back())[next_name];
            *at = std::move(value);
        }
        if (opens) open.push_back(at);
        return true;
    }
    bool null() { return place(Json(nullptr)); }
    bool boolean(bool b) { return place(Json(b)); }
    bool number_integer(Json::number_integer_t n) { return place(Json(n)); }
    bool number_unsigned(Json::number_unsigned_t n) { return place(Json(n)); }
    bool number_float(Json::number_float_t n, const Json::string_t&) { return place(Json(n)); }
    bool string(Json::string_t& s) { return place(Json(std::move(s))); }
    // JSON text never produces binary values, but the library's event interface asks for this
    // function.
    bool binary(Json::binary_t& b) { return place(Json::binary(std::move(b))); }
    bool start_object(std::size_t) { return place(Json::object(), true); }
    bool key(Json::string_t& k) {
        next_name = std::move(k);
        return true;
    }
    bool end_object() {
        open.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return place(Json::array(), true); }
    bool end_array() {
        open.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        problem = error.what();
        return false;
    }
};

bool parses(std::string_view text, ParsedJson& parsed) {
    ValueBuilder builder;
    bool ok = false;
    try {
        ok = Json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const std::exception& error) {
        // An exception thrown while the value is built, such as memory running out, is reported
        // like a syntax error.
        builder.problem = error.what();
        ok = false;
    }
    if (!ok) {
        parsed.problem = builder.problem.empty() ? "the message is no JSON" : builder.problem;
        return false;
    }
    // The value is handed over only on success, so a failed parse leaves no half-built value in
    // parsed.
    parsed.value = std::move(builder.root);
    return true;
}

} // namespace

// The text is parsed as it came first, so a well-formed message is not copied for repair. The
// second try is made only if a byte was replaced. If it succeeds, problem still holds the first
// try's error beside the repaired flag.
ParsedJson parse_json(std::string_view text) {
    ParsedJson parsed;
    if (parses(text, parsed)) return parsed;
    bool changed = false;
    std::string repaired = as_utf8(text, changed);
    if (changed && parses(repaired, parsed)) parsed.repaired = true;
    return parsed;
}

// The pointer returned points into value. A member that is present but null gives a pointer to
// that null, not a null pointer.
const Json* member(const Json* value, std::string_view name) {
    if (!value || !value->is_object()) return nullptr;
    auto found = value->find(name);
    return found == value->end() ? nullptr : &*found;
}

const Json* member_at(const Json* value, std::initializer_list<std::string_view> names) {
    // Once a name is missing, value is null and passes through the remaining steps as null.
    for (std::string_view name : names) value = member(value, name);
    return value;
}

// The view borrows the value's string, so it must not outlive or survive a change to it.
std::optional<std::string_view> text_of(const Json* value) {
    if (!value || !value->is_string()) return std::nullopt;
    return std::string_view(value->get_ref<const std::string&>());
}

std::optional<std::int64_t> integer_of(const Json* value) {
    if (!value) return std::nullopt;
    // The library counts unsigned numbers as integers too, hence the second test. Its parser
    // stores 5 as unsigned and -5 as signed, so only negative numbers from a message come this
    // way.
    if (value->is_number_integer() && !value->is_number_unsigned()) return value->get<std::int64_t>();
    if (value->is_number_unsigned()) {
        std::uint64_t n = value->get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<std::int64_t>(n);
    }
    if (value->is_number_float()) {
        double d = value->get<double>();
        // Accepts a whole number written as a float: 3.0 gives 3, 3.5 gives none. The bound lies
        // just under 2^53, below which a double holds each integer exactly.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15) return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

std::optional<bool> boolean_of(const Json* value) {
    if (!value || !value->is_boolean()) return std::nullopt;
    return value->get<bool>();
}

bool is_object(const Json* value) { return value && value->is_object(); }
bool is_array(const Json* value) { return value && value->is_array(); }
bool is_null_or_absent(const Json* value) { return !value || value->is_null(); }

std::size_t elements_in(const Json* value) { return is_array(value) ? value->size() : 0; }

const Json* element(const Json* value, std::size_t index) {
    if (!is_array(value) || index >= value->size()) return nullptr;
    return &(*value)[index];
}

// Moves the string out to spare a copy, so the value's text should not be relied on afterwards.
std::string take_text(Json* value) {
    if (!value || !value->is_string()) return {};
    return std::move(value->get_ref<std::string&>());
}

namespace {

// after_value is true when a finished value stands right before the end of the text, so whatever
// comes next needs a comma.
void before_value(JsonWriter& out) {
    if (out.after_value) out.text += ',';
    out.after_value = true;
}

} // namespace

void begin_object(JsonWriter& out) {
    before_value(out);
    out.text += '{';
    out.after_value = false;
}

void end_object(JsonWriter& out) {
    out.text += '}';
    // The closed object is itself a finished value of the container around it, so one flag serves
    // any depth of nesting.
    out.after_value = true;
}

void begin_array(JsonWriter& out) {
    before_value(out);
    out.text += '[';
    out.after_value = false;
}

void end_array(JsonWriter& out) {
    out.text += ']';
    out.after_value = true;
}

// Writes the comma before the member itself, then clears the flag so that the value after the
// colon gets none. Members a and b come out as {"a":1,"b":true}.
void name(JsonWriter& out, std::string_view member_name) {
    if (out.after_value) out.text += ',';
    append_json_string(out.text, member_name);
    out.text += ':';
    out.after_value = false;
}

void put_text(JsonWriter& out, std::string_view text) {
    before_value(out);
    append_json_string(out.text, text);
}

void put_number(JsonWriter& out, std::int64_t number) {
    before_value(out);
    char digits[24];
    // The longest 64-bit number, -9223372036854775808, has 20 characters, so the conversion always
    // fits.
    out.text.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

void put_flag(JsonWriter& out, bool flag) {
    before_value(out);
    out.text += flag ? "true" : "false";
}

void put_null(JsonWriter& out) {
    before_value(out);
    out.text += "null";
}

void put_json(JsonWriter& out, const Json& value) {
    before_value(out);
    // Writes on one line and leaves non-ASCII characters unescaped. The replace handler turns
    // malformed UTF-8 into U+FFFD, where the library's default would throw.
    out.text += value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void put_text(JsonWriter& out, std::string_view member_name, std::string_view text) {
    name(out, member_name);
    put_text(out, text);
}

void put_number(JsonWriter& out, std::string_view member_name, std::int64_t number) {
    name(out, member_name);
    put_number(out, number);
}

void put_flag(JsonWriter& out, std::string_view member_name, bool flag) {
    name(out, member_name);
    put_flag(out, flag);
}

// Appends only the quoted string; commas are left to the caller.
void append_json_string(std::string& out, std::string_view text) {
    // Most texts (names, words, messages) need no escape at all.
    bool plain = true;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up need no escape as such, but they go to the library so that malformed
        // UTF-8 is replaced.
        if (byte < 0x20 || byte >= 0x80 || c == '"' || c == '\\') {
            plain = false;
            break;
        }
    }
    if (plain) {
        out += '"';
        out.append(text);
        out += '"';
        return;
    }
    out += Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}
