/*
 * Turns what a check found into output bytes for four formats: plain text, JSON lines, a SARIF log
 * and GitHub annotations. A report is the concatenation of report_head, one append_report_line per
 * occurrence and report_tail, all called with the same format. The file name goes through
 * encoded_file_name beforehand, so the line writers copy it unchanged, while words and messages
 * are escaped as each line is built. The functions share no mutable state; they append to the
 * caller's string or return a new one. A separate pair, append_list_word and list_tail, writes
 * bare word lists.
 */
#include "batch/report_formats.hpp"

#include "base/utf8.hpp"
#include "engine/messages.hpp"

#include <charconv>

namespace {

constexpr std::string_view hex_digits = "0123456789ABCDEF";

// Appends without a temporary string. The largest 64-bit value has 20 digits, so to_chars cannot
// run out of the 24 bytes; it writes no terminator, hence the end pointer.
void append_number(std::string& out, std::uint64_t n) {
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
}

// The byte must be unsigned, or a high one would give a negative index. 0x0A gives digits 0 and
// 10, so "%0A".
void append_percent(std::string& out, unsigned char c) {
    out += '%';
    out += hex_digits[c >> 4];
    out += hex_digits[c & 15];
}

// Only exactly 1 takes the singular; 0 gives "0 files".
std::string counted(std::uint64_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// A byte that JSON must escape or that begins something other than ASCII.
bool plain_json_byte(unsigned char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; }

// The unknown word's rule, the one rule the results name.
constexpr std::string_view rule_id = "unknown-word";

// The part of an annotation's properties that stands for the name: the
// commands' own escapes for "%", line ends, ":" and ",", and the same form
// for every other control byte and every byte that is no UTF-8, so that no
// byte of the name can end the command or drive the log's terminal.
void append_annotation_property(std::string& out, std::string_view text) {
    // Each pass removes at least one byte, either a whole multibyte character or a single byte, so
    // the loop ends on malformed input too.
    while (!text.empty()) {
        auto c = static_cast<unsigned char>(text[0]);
        if (c >= 0x80) {
            Utf8Char character = decode_utf8(text);
            // A well-formed character is copied whole. Otherwise control falls through to the test
            // below, which escapes just this one byte, and decoding starts afresh at the next: a
            // lone 0xFF becomes "%FF".
            if (character.length > 1) {
                out.append(text.substr(0, character.length));
                text.remove_prefix(character.length);
                continue;
            }
        }
        // Bytes from 0x80 up that reach this point did not decode. Escaping "%" itself keeps a
        // name that contains the characters "%0A" from being read as a line end: it is written
        // "%250A".
        if (c < 0x20 || c >= 0x7F || c == '%' || c == ':' || c == ',')
            append_percent(out, c);
        else
            out += static_cast<char>(c);
        text.remove_prefix(1);
    }
}

// An annotation's message: the commands' escapes for "%" and line ends, and
// the same form for the other control bytes.
void append_annotation_message(std::string& out, std::string_view text) {
    // Unlike a property, the message runs to the end of the line, so ":" and "," stay as they are.
    // Bytes from 0x80 up are passed through unchecked.
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F || c == '%')
            append_percent(out, c);
        else
            out += ch;
    }
}

// Gives lines such as "a.txt:3:7: teh -> the, tea"; without guesses the line ends after the word.
// The column counts bytes here.
void append_text_line(std::string& out, std::string_view name, const Occurrence& found,
                      std::span<const std::string> guesses) {
    out += name;
    out += ':';
    append_number(out, found.line);
    out += ':';
    append_number(out, found.column);
    out += ": ";
    out += shown(found.word);
    for (std::size_t i = 0; i < guesses.size(); ++i) {
        out += i == 0 ? " -> " : ", ";
        out += guesses[i];
    }
    out += '\n';
}

// The name arrives with its JSON quotes already on, so none are added around it. Columns are in
// bytes, whereas SARIF and the annotations use UTF-16 units.
void append_json_line(std::string& out, std::string_view name, const Occurrence& found,
                      std::span<const std::string> guesses) {
    out += "{\"type\":\"word\",\"file\":";
    out += name;
    out += ",\"line\":";
    append_number(out, found.line);
    out += ",\"column\":";
    append_number(out, found.column);
    out += ",\"end_line\":";
    append_number(out, found.end_line);
    out += ",\"end_column\":";
    append_number(out, found.end_column);
    out += ",\"word\":";
    append_json_text(out, found.word);
    out += ",\"guesses\":[";
    for (std::size_t i = 0; i < guesses.size(); ++i) {
        if (i > 0) out += ',';
        append_json_text(out, guesses[i]);
    }
    out += "]}\n";
}

void append_sarif_result(std::string& out, std::string_view uri, const Occurrence& found,
                         std::span<const std::string> guesses, bool first) {
    // JSON allows no trailing comma, so the separator goes before each result but the first.
    // Passing first wrongly makes the whole log unparsable.
    if (!first) out += ',';
    out += "\n{\"ruleId\":\"";
    out += rule_id;
    // The index 0 points at the single entry of the rules array that report_head writes; the two
    // must stay in step.
    out += "\",\"ruleIndex\":0,\"message\":{\"text\":";
    append_json_text(out, unknown_word_message(found.word, guesses));
    out += "},\"locations\":[{\"physicalLocation\":{\"artifactLocation\":{\"uri\":";
    out += uri;
    out += "},\"region\":{\"startLine\":";
    append_number(out, found.line);
    out += ",\"startColumn\":";
    // Must be the UTF-16 columns, since report_head declares columnKind as utf16CodeUnits.
    append_number(out, found.column_units);
    // SARIF takes a missing endLine to equal startLine, so it is written only for a word that a
    // hyphen joins across a line end.
    if (found.end_line != found.line) {
        out += ",\"endLine\":";
        append_number(out, found.end_line);
    }
    out += ",\"endColumn\":";
    append_number(out, found.end_column_units);
    out += "}}}]}";
}

// The properties are separated by commas and closed by "::", which is why the name must already
// have its commas and colons escaped.
void append_annotation(std::string& out, std::string_view name, const Occurrence& found,
                       std::span<const std::string> guesses) {
    out += "::warning file=";
    out += name;
    out += ",line=";
    append_number(out, found.line);
    if (found.end_line != found.line) {
        out += ",endLine=";
        append_number(out, found.end_line);
    }
    out += ",col=";
    append_number(out, found.column_units);
    out += ",endColumn=";
    append_number(out, found.end_column_units);
    out += "::";
    append_annotation_message(out, unknown_word_message(found.word, guesses));
    out += '\n';
}

// Gives the members without braces, so that report_tail can place them both after the "type"
// member of a JSON summary and inside SARIF's properties object.
std::string json_counts(const ReportCounts& counts) {
    std::string out = "\"unrecognized\":";
    append_number(out, counts.occurrences);
    out += ",\"distinct\":";
    append_number(out, counts.distinct);
    out += ",\"files\":";
    append_number(out, counts.files);
    out += ",\"binary_files\":";
    append_number(out, counts.binary_files);
    return out;
}

} // namespace

void append_json_text(std::string& out, std::string_view text) {
    out += '"';
    while (!text.empty()) {
        // Runs of plain bytes are copied in one append; only the byte that stops a run is looked
        // at singly.
        std::size_t plain = 0;
        while (plain < text.size() && plain_json_byte(static_cast<unsigned char>(text[plain]))) ++plain;
        out.append(text.substr(0, plain));
        text.remove_prefix(plain);
        if (text.empty()) break;
        auto c = static_cast<unsigned char>(text[0]);
        std::size_t length = 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x80) {
                out += "\\u00";
                out += hex_digits[c >> 4];
                out += hex_digits[c & 15];
                break;
            }
            Utf8Char character = decode_utf8(text);
            // length stays 1 here, so one undecodable byte yields one replacement character and
            // the byte after it is tried anew.
            if (character.length == 0) {
                out += "\\ufffd";
                break;
            }
            length = character.length;
            // The two line ends of Unicode, which JavaScript's strings cannot hold as they are.
            if (character.code_point == 0x2028 || character.code_point == 0x2029)
                out += character.code_point == 0x2028 ? "\\u2028" : "\\u2029";
            else
                out.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    out += '"';
}

std::string uri_of_path(std::string_view path) {
    std::string uri;
    if (path.starts_with('/')) uri = "file://";
    while (path.starts_with("./")) path.remove_prefix(2);
    for (char ch : path) {
        auto c = static_cast<unsigned char>(ch);
        // Slashes stay as separators. Everything else outside this set is encoded byte by byte, so
        // a two-byte character gives two escapes, and a colon becomes "%3A" and cannot be taken
        // for the end of a URI scheme.
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~' || c == '/';
        if (unreserved)
            uri += ch;
        else
            append_percent(uri, c);
    }
    return uri;
}

// Two guesses give: Unknown word "teh" (the, tea?). The word goes in raw, so the callers escape
// the finished message for their own format.
std::string unknown_word_message(std::string_view word, std::span<const std::string> guesses) {
    std::string message = "Unknown word \"";
    message += word;
    message += '"';
    for (std::size_t i = 0; i < guesses.size(); ++i) {
        message += i == 0 ? " (" : ", ";
        message += guesses[i];
    }
    if (!guesses.empty()) message += "?)";
    return message;
}

// The result fits only the format it was made for: JSON and SARIF names include their quotes, the
// others have none.
std::string encoded_file_name(ReportFormat format, std::string_view name) {
    std::string encoded;
    switch (format) {
    case ReportFormat::text: return shown(name);
    case ReportFormat::json: append_json_text(encoded, name); return encoded;
    case ReportFormat::sarif: append_json_text(encoded, uri_of_path(name)); return encoded;
    case ReportFormat::github: append_annotation_property(encoded, name); return encoded;
    }
    return encoded;
}

// The encoded name must come from encoded_file_name with the same format. Only SARIF looks at
// first.
void append_report_line(std::string& out, ReportFormat format, std::string_view encoded_name, const Occurrence& found,
                        std::span<const std::string> guesses, bool first) {
    switch (format) {
    case ReportFormat::text: append_text_line(out, encoded_name, found, guesses); return;
    case ReportFormat::json: append_json_line(out, encoded_name, found, guesses); return;
    case ReportFormat::sarif: append_sarif_result(out, encoded_name, found, guesses, first); return;
    case ReportFormat::github: append_annotation(out, encoded_name, found, guesses); return;
    }
}

// With one binary file skipped this reads, for example, "0 unrecognized words, 0 distinct, in 2
// files (1 binary file left out)".
std::string summary_text(const ReportCounts& counts) {
    std::string left_out = counts.binary_files == 0
                               ? ""
                               : " (" + counted(counts.binary_files, "binary file", "binary files") + " left out)";
    return counted(counts.occurrences, "unrecognized word", "unrecognized words") + ", " +
           std::to_string(counts.distinct) + " distinct, in " + counted(counts.files, "file", "files") + left_out;
}

std::string report_head(ReportFormat format) {
    if (format != ReportFormat::sarif) return {};
    // The text stops inside the open results array, and report_tail closes what is left open, so
    // neither is valid JSON alone. The version macro must expand to a string literal, as it is
    // joined to its neighbours, and the rule's id is spelled out here and must match rule_id.
    return "{\"version\":\"2.1.0\","
           "\"$schema\":\"https://docs.oasis-open.org/sarif/sarif/v2.1.0/errata01/os/schemas/sarif-schema-2.1.0.json\","
           "\"runs\":[{\"tool\":{\"driver\":{\"name\":\"lextron\",\"fullName\":\"LEXTRON spelling checker\","
           "\"version\":\"" LEXTRON_BUILD_VERSION "\",\"rules\":[{\"id\":\"unknown-word\",\"name\":\"UnknownWord\","
           "\"shortDescription\":{\"text\":\"A word that no dictionary in use holds\"},"
           "\"fullDescription\":{\"text\":\"The word is in none of the dictionaries and word lists that the check "
           "uses: master.dic, the personal dictionaries, and the project's words.\"},"
           "\"help\":{\"text\":\"Correct the word, or add it to the project's words (words or word-files in "
           "lextron.toml).\"},\"defaultConfiguration\":{\"level\":\"warning\"}}]}},"
           "\"columnKind\":\"utf16CodeUnits\",\"results\":[";
}

std::string report_tail(ReportFormat format, const ReportCounts& counts, bool run_worked, bool count_only) {
    switch (format) {
    case ReportFormat::text: return count_only ? summary_text(counts) + "\n" : "";
    // JSON ends with its summary whether or not count_only is set; text and annotations write one
    // here only when it is.
    case ReportFormat::json: return "{\"type\":\"summary\"," + json_counts(counts) + "}\n";
    case ReportFormat::sarif:
        // Closes results, adds the invocation, then closes the run, the runs array and the log.
        // With no results at all the array is simply empty, which is still valid.
        return std::string("\n],\"invocations\":[{\"executionSuccessful\":") + (run_worked ? "true" : "false") +
               ",\"properties\":{" + json_counts(counts) + "}}]}]}\n";
    case ReportFormat::github: {
        if (!count_only) return "";
        std::string line = "::notice::";
        append_annotation_message(line, summary_text(counts));
        return line + "\n";
    }
    }
    return {};
}

// Every format but JSON takes the plain form, one word a line.
void append_list_word(std::string& out, ReportFormat format, std::string_view word) {
    if (format == ReportFormat::json) {
        out += "{\"type\":\"word\",\"word\":";
        append_json_text(out, word);
        out += "}\n";
        return;
    }
    out += word;
    out += '\n';
}

std::string list_tail(ReportFormat format, std::uint64_t words, bool count_only) {
    std::string out;
    if (format == ReportFormat::json) {
        out = "{\"type\":\"summary\",\"unrecognized\":";
        append_number(out, words);
        return out + "}\n";
    }
    // Outside JSON, the count is written as a bare number, and only when count_only asks for it.
    if (!count_only) return out;
    append_number(out, words);
    return out + "\n";
}
