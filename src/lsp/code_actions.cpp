// The quick fixes of an unrecognized word, and the commands that two of
// them carry. The words are found from the request's range in the server's
// own reading of the document: a client's diagnostics in the request may
// count their columns in other units than the ones agreed (bytes, say), so
// only their data, which names the word, is trusted.
#include "base/stops.hpp"
#include "dict/master_words.hpp"
#include "dict/pair_save.hpp"
#include "engine/messages.hpp"
#include "lsp/session_parts.hpp"
#include "suggest/suggester.hpp"

#include <algorithm>
#include <new>

namespace {

// A range as wide as a document gets the fixes of its first words only.
constexpr std::size_t most_words_fixed = 20;

// No word's bytes are longer than this (a key of max_word_length
// characters, each of at most four bytes, and the joints between them).
constexpr std::uint64_t longest_word_bytes = 4 * 512 + 512;

// A request without an "only" member wants every kind. In a list, an empty kind stands for all
// kinds, and otherwise the text must be exactly "quickfix": a list with just "refactor", or an
// empty list, gets no actions.
bool wants_quick_fixes(const Json* only) {
    if (!only) return true;
    for (std::size_t i = 0; i < elements_in(only); ++i) {
        std::optional<std::string_view> kind = text_of(element(only, i));
        if (kind && (kind->empty() || *kind == "quickfix")) return true;
    }
    return false;
}

// The keys that the request's diagnostics of this server name in their data.
std::vector<std::string> keys_in_context(const Json* diagnostics) {
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < elements_in(diagnostics); ++i) {
        const Json* diagnostic = element(diagnostics, i);
        // An absent source compares unequal as well, so diagnostics of other servers and unsigned
        // ones are passed over alike.
        if (text_of(member(diagnostic, "source")) != "lextron") continue;
        if (std::optional<std::string_view> key = text_of(member_at(diagnostic, {"data", "key"})))
            keys.emplace_back(*key);
    }
    return keys;
}

// The shown words that the range touches; or, when it touches none, those on
// its lines that the request's diagnostics name (a client that asks for the
// fixes of a line's diagnostics with the cursor elsewhere on it).
std::vector<const UnknownWord*> words_fixed(const ServerSession& session, const OpenDocument& doc, ByteRange range,
                                            const Json* context) {
    const std::vector<UnknownWord>& words = doc.reading.words;
    auto by_offset = [](const UnknownWord& word, std::uint64_t at) { return word.offset < at; };
    // The search needs the words in ascending order of offset. It starts longest_word_bytes (2560)
    // early, so that a word beginning before the place but reaching into it is not missed: for
    // 3000 it starts at 440. Below 2560 it starts at 0, as the unsigned subtraction would wrap
    // round.
    auto from = [&](std::uint64_t at) {
        return std::lower_bound(words.begin(), words.end(), at > longest_word_bytes ? at - longest_word_bytes : 0,
                                by_offset);
    };
    // The pointers lead into the document's own reading, so they hold only until its words change.
    std::vector<const UnknownWord*> fixed;
    // Both ends count as touching: with the cursor at 10, a word at offset 5 of length 5 is found,
    // and so is one that starts at 10. The early start also yields words that end before the
    // range, which the test in the loop drops.
    for (auto it = from(range.from); it != words.end() && it->offset <= range.to && fixed.size() < most_words_fixed;
         ++it)
        if (it->offset + it->length >= range.from && shown_word(doc, *it)) fixed.push_back(&*it);
    if (!fixed.empty()) return fixed;
    std::vector<std::string> keys = keys_in_context(member(context, "diagnostics"));
    if (keys.empty()) return fixed;
    // The fallback works on whole lines, from the start of the range's first line to the start of
    // the line after its last, or to the end of the text when no line follows.
    std::uint64_t first_line = position_of(doc.text, doc.lines, range.from, session.units).line;
    std::uint64_t last_line = position_of(doc.text, doc.lines, range.to, session.units).line;
    std::uint64_t line_start = doc.lines.starts[first_line];
    std::uint64_t line_end =
        last_line + 1 < doc.lines.starts.size() ? doc.lines.starts[last_line + 1] : doc.text.size();
    // Here the comparisons are strict, unlike those above: line_end already belongs to the next
    // line, and a word that ends at line_start lies wholly before these lines.
    for (auto it = from(line_start); it != words.end() && it->offset < line_end && fixed.size() < most_words_fixed;
         ++it)
        if (it->offset + it->length > line_start && shown_word(doc, *it) &&
            std::find(keys.begin(), keys.end(), it->key) != keys.end())
            fixed.push_back(&*it);
    return fixed;
}

// Where a word starts and where it ends, the end being just past its last byte, in the units
// agreed with the client.
struct WordPlace {
    LinePosition start;
    LinePosition end;
};

WordPlace place_of_word(const ServerSession& session, const OpenDocument& doc, const UnknownWord& word) {
    return {position_of(doc.text, doc.lines, word.offset, session.units),
            position_of(doc.text, doc.lines, word.offset + word.length, session.units)};
}

void write_text_edit(JsonWriter& out, const WordPlace& place, std::string_view new_text) {
    begin_object(out);
    name(out, "range");
    write_range(out, place.start, place.end);
    put_text(out, "newText", new_text);
    end_object(out);
}

// The members that every action of the word has: its title, its kind, and
// the diagnostic it fixes.
void begin_action(ServerSession& session, JsonWriter& out, const OpenDocument& doc, std::string_view title,
                  const UnknownWord& word, const WordPlace& place) {
    // The action's object is left open: the caller adds an edit or a command and then closes it
    // with end_object.
    begin_object(out);
    put_text(out, "title", title);
    put_text(out, "kind", "quickfix");
    name(out, "diagnostics");
    begin_array(out);
    write_diagnostic(session, out, doc, word, place.start, place.end);
    end_array(out);
}

// Opens three levels, the edit, its changes and the list of edits under the document's address.
// Only write_text_edit may follow until end_edit closes them.
void begin_edit(JsonWriter& out, const OpenDocument& doc) {
    name(out, "edit");
    begin_object(out);
    name(out, "changes");
    begin_object(out);
    name(out, doc.uri);
    begin_array(out);
}

// Closes the list, the changes and the edit, in that order, but not the action around them.
void end_edit(JsonWriter& out) {
    end_array(out);
    end_object(out);
    end_object(out);
}

// The order of the arguments matters, since add_word and ignore_word read them by index.
void write_command(JsonWriter& out, std::string_view title, std::string_view command,
                   std::initializer_list<std::string_view> arguments) {
    name(out, "command");
    begin_object(out);
    put_text(out, "title", title);
    put_text(out, "command", command);
    name(out, "arguments");
    begin_array(out);
    for (std::string_view argument : arguments) put_text(out, argument);
    end_array(out);
    end_object(out);
}

// First one action for each guess, then one for all places of the word. The flag preferred_given
// is shared by all words of a request, so only the first replacement written is marked as
// preferred.
void write_replacements(ServerSession& session, JsonWriter& out, const OpenDocument& doc, const UnknownWord& word,
                        const WordPlace& place, bool& preferred_given) {
    const std::vector<std::string> guesses = guesses_of_word(session, doc, word, session.settings.check.guesses);
    for (const std::string& cased : guesses) {
        begin_action(session, out, doc, "Replace with " + cased, word, place);
        if (!preferred_given) put_flag(out, "isPreferred", true);
        preferred_given = true;
        begin_edit(out, doc);
        write_text_edit(out, place, cased);
        end_edit(out);
        end_object(out);
    }
    if (guesses.empty()) return;
    std::size_t occurrences = 0;
    // The count includes the word itself, so 2 means that there is at least one other place to
    // replace. Ignored words and names are left out here and in the loop below.
    for (const UnknownWord& other : doc.reading.words) occurrences += other.key == word.key && shown_word(doc, other);
    if (occurrences < 2) return;
    begin_action(session, out, doc, "Replace every '" + word.written + "' in this file", word, place);
    begin_edit(out, doc);
    PositionCounter places{doc.text, &doc.lines, session.units};
    // Each by its best guess in the words beside it.
    for (const UnknownWord& other : doc.reading.words) {
        if (other.key != word.key || !shown_word(doc, other)) continue;
        // Braces evaluate from left to right, so the counter is asked for the start before the
        // end, and the words themselves come in ascending order.
        WordPlace at{next_position(places, other.offset), next_position(places, other.offset + other.length)};
        write_text_edit(out, at, guesses_of_word(session, doc, other, 1).at(0));
    }
    end_edit(out);
    end_object(out);
}

// May still be empty when there is no default either; callers must check before they write.
std::string personal_pair_of(const ServerSession& session) {
    return session.settings.personal_pair.empty() ? default_personal_pair() : session.settings.personal_pair;
}

void write_word_actions(ServerSession& session, JsonWriter& out, const OpenDocument& doc, const UnknownWord& word,
                        bool& preferred_given) {
    WordPlace place = place_of_word(session, doc, word);
    write_replacements(session, out, doc, word, place, preferred_given);
    // The same two conditions that add_word checks, so the command is not offered where it would
    // be refused for them.
    if (word.key.size() <= static_cast<std::size_t>(max_dict_word) && !personal_pair_of(session).empty()) {
        std::string title = "Add '" + word.written + "' to the dictionary";
        begin_action(session, out, doc, title, word, place);
        write_command(out, title, add_word_command, {word.key});
        end_object(out);
    }
    std::string title = "Ignore '" + word.written + "' in this document";
    begin_action(session, out, doc, title, word, place);
    write_command(out, title, ignore_word_command, {doc.uri, word.key});
    end_object(out);
}

// The key of the word a command names: its first run of letters, read as
// the scanner reads words, whatever the client sent.
std::optional<std::string> key_named(const Json* argument) {
    // The argument may be the word itself or an object with a "word" member.
    std::optional<std::string_view> text = text_of(argument);
    if (!text) text = text_of(member(argument, "word"));
    if (!text) return std::nullopt;
    std::optional<std::string> key;
    ScanState state{SkipRules::every_word};
    // Later words are scanned but dropped: "two words" gives the key of "two". Text without a word
    // leaves the key unset, which the callers answer as an error.
    for_each_text_word(*text, state, [&](TextWord& word) {
        if (!key) key = word.key;
    });
    return key;
}

// The word goes to the file first and into the session's memory only when that has succeeded, so a
// failed save leaves the word unrecognized.
Answer add_word(ServerSession& session, const Json* arguments) {
    std::optional<std::string> key = key_named(element(arguments, 0));
    if (!key) return error_answer(rpc_error::invalid_params, std::string(add_word_command) + " needs a word");
    if (key->size() > static_cast<std::size_t>(max_dict_word))
        return error_answer(rpc_error::invalid_params, shown(*key) +
                                                           " is longer than a personal dictionary's words (at most " +
                                                           std::to_string(max_dict_word) + " letters)");
    std::string pair = personal_pair_of(session);
    if (pair.empty())
        return error_answer(rpc_error::request_failed,
                            "no personal dictionary to keep the word in (personalDictionary names one)");
    try {
        // Two nested blocks are needed: what a handler throws is not caught by its neighbours, so
        // the end raised for exhausted memory has to be caught by the outer one. That turns it
        // into an error answer and the server goes on.
        try {
            write_words_into_pair(pair, {*key});
        } catch (const std::bad_alloc&) {
            stop_out_of_memory();
        }
    } catch (const ProgramEnd& end) {
        std::string failure = "the word was not added: " + end_message(end, "the dictionary could not be written");
        session.complaints.push_back(failure);
        return error_answer(rpc_error::request_failed, "lextron: " + failure);
    }
    session.added.insert(*key);
    IsKnown known = [&session](std::string_view k) { return session_knows(session, k); };
    // The word is now known in all open documents, not just the one the action came from. Only
    // those that lost a word are marked as changed.
    for (auto& [uri, doc] : session.documents) {
        std::size_t before = doc.reading.words.size();
        drop_known_words(doc, known);
        if (doc.reading.words.size() != before) mark_changed(session, doc);
    }
    // Sent after the documents are updated, so that a client that asks again gets the new state.
    if (session.client.pull_diagnostics && session.client.diagnostic_refresh)
        send_request(session, "workspace/diagnostic/refresh", "null");
    return {};
}

// Ignoring lasts in the open document's record only, and no dictionary is written. The word stays
// in the reading, and shown_word hides it from then on.
Answer ignore_word(ServerSession& session, const Json* arguments) {
    std::optional<std::string_view> uri = text_of(element(arguments, 0));
    std::optional<std::string> key = key_named(element(arguments, 1));
    if (!uri || !key)
        return error_answer(rpc_error::invalid_params,
                            std::string(ignore_word_command) + " needs a document and a word");
    auto found = session.documents.find(std::string(*uri));
    if (found == session.documents.end()) return error_answer(rpc_error::invalid_params, shown(*uri) + " is not open");
    found->second.ignored.insert(*key);
    mark_changed(session, found->second);
    return {};
}

} // namespace

// A document or range that cannot be used gives an error; one that is out of step gives an empty
// list.
Answer code_actions(ServerSession& session, const Json* params) {
    Answer answer;
    OpenDocument* doc = named_document(session, params, answer);
    if (!doc) return answer;
    std::string problem;
    std::optional<ByteRange> range = range_in(session, *doc, member(params, "range"), problem);
    if (!range) return error_answer(rpc_error::invalid_params, problem);
    const Json* context = member(params, "context");
    auto write_actions = [&] {
        JsonWriter out;
        begin_array(out);
        if (!doc->out_of_step && wants_quick_fixes(member(context, "only"))) {
            // Set anew for each writing, so that a second pass marks a preferred fix again.
            bool preferred_given = false;
            for (const UnknownWord* word : words_fixed(session, *doc, *range, context))
                write_word_actions(session, out, *doc, *word, preferred_given);
        }
        end_array(out);
        return std::move(out.text);
    };
    answer.result = write_actions();
    // Guesses read from a file of the suggester that changed meanwhile are
    // made again without it.
    if (let_suggester_changes_go(session)) answer.result = write_actions();
    return answer;
}

// A missing command matches neither name and is reported as an empty one.
Answer execute_command(ServerSession& session, const Json* params) {
    std::optional<std::string_view> command = text_of(member(params, "command"));
    const Json* arguments = member(params, "arguments");
    if (command == add_word_command) return add_word(session, arguments);
    if (command == ignore_word_command) return ignore_word(session, arguments);
    return error_answer(rpc_error::invalid_params, "no command " + shown(command.value_or("")));
}
