// An open document as the server holds it: its text, where its lines
// begin, and what its reading found: the words the check does not know and
// the points from which a reading may begin again. A change to the text is
// read again only from a point shortly before it (far enough that nothing
// read before the point looked at the changed bytes) up to where the new
// reading stands at a point of the old one in the same state; from there
// on the old reading holds, its offsets moved by the change's length. So a
// one-letter change in a document of megabytes reads a few kilobytes, and
// Markdown's code blocks and comments, which carry state from line to line,
// are read on until the state is the old one again.
#pragma once

#include "engine/text_words.hpp"
#include "lsp/positions.hpp"
#include "scan/skip_rules.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// A word of the document that the check did not know when it was read.
struct UnknownWord {
    std::uint64_t offset = 0; // its first letter's byte
    std::uint64_t length = 0; // its bytes, a joining hyphen and line end included
    std::string key;          // what the check looked up
    std::string written;      // as written, without a joint
    // Its diagnostic after the range, kept from one publication to the next
    // while the session's messages stand (ServerSession::messages_made; 0:
    // none made yet): making it ranks the word's guesses in the words beside
    // it. The words that say the same share one text.
    mutable std::shared_ptr<const std::string> tail;
    mutable std::uint64_t message_made = 0;
};

// What a reading of the whole text found, kept up to date through changes.
struct DocumentReading {
    std::vector<UnknownWord> words;   // in the order of the text
    std::vector<ReadingPoint> points; // ascending, the first at 0, about point_spacing apart;
                                      // their states put the names of the code nowhere
    // The words of the names that the code uses (identifier_words, under the
    // code rules only), by key: a word of a comment or a string that is one of
    // them is the code's own and not shown. A reading of the whole text makes
    // them anew; a reading of a change only adds to them, so a name that an
    // edit took out of the code is still known until the next whole reading
    // (the document opened again, or read again under new settings).
    std::unordered_set<std::string> names;
};

// Points are kept this far apart at least: a change is read again from a
// point reading_lookahead before it, so closer points would not shorten it.
constexpr std::uint64_t point_spacing = 4096;

// Whether the check knows a key.
using IsKnown = std::function<bool(std::string_view key)>;

struct OpenDocument {
    std::string uri;
    std::string language;                    // the client's languageId
    std::int64_t version = 0;                // the client's version of the text
    std::string text;                        // UTF-8
    LineStarts lines;                        // where text's lines begin
    std::optional<SkipRules> rules;          // how its words are read; none: it is not checked
    DocumentReading reading;                 // what the check found, under rules
    std::unordered_set<std::string> ignored; // keys the user chose to ignore in it
    bool out_of_step = false;                // a change could not be applied: the text is not the client's
    bool to_publish = false;                 // its diagnostics changed since they were last sent
    std::uint64_t result_id = 0;             // counts the changes of its diagnostics (the pull model's result)
};

// Reads the whole text again under its rules (nothing when it has none).
void read_document(OpenDocument& doc, const IsKnown& known);

// Replaces removed bytes at from with inserted and reads again what the
// change may have changed. from + removed is at most the text's size.
void change_document(OpenDocument& doc, std::uint64_t from, std::uint64_t removed, std::string_view inserted,
                     const IsKnown& known);

// Drops the words that the check now knows (a word added to a dictionary).
void drop_known_words(OpenDocument& doc, const IsKnown& known);

// The words a reading of the whole text finds, for comparing with a reading
// kept up to date.
DocumentReading whole_reading(std::string_view text, SkipRules rules, const IsKnown& known);
