// The diagnostics of a document: one for each word that the check does not
// know and the user has not ignored, with the range of the word as written
// and its best guess in the message.
#include "base/side_by_side.hpp"
#include "engine/messages.hpp"
#include "lsp/session_parts.hpp"
#include "suggest/dictionaries_suggester.hpp"
#include "suggest/suggester.hpp"

#include <algorithm>
#include <charconv>

namespace {

// Candidates are remembered for this many keys at most.
constexpr std::size_t most_remembered_keys = std::size_t{1} << 14;

// Fewer keys than this are guessed in this thread: starting threads costs
// more than a guess or two.
constexpr std::size_t keys_worth_sharing = 8;

bool guesses_wanted(const ServerSession& session) { return session.settings.check.guesses > 0 && session.checker; }

WordCandidates candidates_for_key(ServerSession& session, const std::string& key) {
    if (!guesses_wanted(session)) return {};
    return key_candidates(make_suggester_of(*session.checker), key, session.settings.check.guesses);
}

WordContext context_of(const WordsAround& around) { return {around.before, around.after}; }

} // namespace

const WordCandidates& candidates_of(ServerSession& session, const std::string& key) {
    auto found = session.guessed.find(key);
    if (found != session.guessed.end()) return found->second;
    if (session.guessed.size() >= most_remembered_keys) session.guessed.clear();
    return session.guessed.emplace(key, candidates_for_key(session, key)).first->second;
}

void guess_all(ServerSession& session, const std::vector<const std::string*>& keys) {
    std::vector<const std::string*> wanted;
    for (const std::string* key : keys)
        if (!session.guessed.contains(*key)) wanted.push_back(key);
    std::sort(wanted.begin(), wanted.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
    wanted.erase(
        std::unique(wanted.begin(), wanted.end(), [](const std::string* a, const std::string* b) { return *a == *b; }),
        wanted.end());
    if (wanted.size() < keys_worth_sharing || !guesses_wanted(session)) return;
    if (session.guessed.size() + wanted.size() > most_remembered_keys) session.guessed.clear();
    const Suggester& suggester = make_suggester_of(*session.checker);
    std::size_t count = session.settings.check.guesses;
    std::vector<WordCandidates> made(wanted.size());
    std::size_t threads = std::min<std::size_t>(threads_to_share(), wanted.size());
    // The suggester is only read once made, so the threads share it.
    side_by_side(threads, [&](std::size_t t) {
        for (std::size_t i = t; i < wanted.size(); i += threads) made[i] = key_candidates(suggester, *wanted[i], count);
    });
    for (std::size_t i = 0; i < wanted.size(); ++i) session.guessed.emplace(*wanted[i], std::move(made[i]));
}

std::vector<std::string> guesses_of_word(ServerSession& session, const OpenDocument& doc, const UnknownWord& word,
                                         std::size_t count) {
    const WordCandidates& candidates = candidates_of(session, word.key);
    if (candidates.guesses.empty()) return {};
    return guesses_in_context(*session.checker->suggester, candidates, word.written, count,
                              context_of(words_around(doc.text, word.offset, word.length)));
}

std::vector<std::string> likely_guesses_of_word(ServerSession& session, const OpenDocument& doc,
                                                const UnknownWord& word, std::size_t count) {
    const WordCandidates& candidates = candidates_of(session, word.key);
    if (candidates.guesses.empty()) return {};
    return likely_in_context(*session.checker->suggester, candidates, word.written, count,
                             context_of(words_around(doc.text, word.offset, word.length)));
}

bool let_suggester_changes_go(ServerSession& session) {
    if (!session.checker || !session.checker->suggester) return false;
    Suggester& suggester = *session.checker->suggester;
    ChangedFiles changed = changed_files(suggester);
    if (!changed.any()) return false;
    for (std::string line : changed_files_lines(suggester, changed)) {
        constexpr std::string_view program = "lextron: ";
        if (line.starts_with(program)) line.erase(0, program.size());
        tell_user(session, 2, line);
    }
    let_changed_files_go(suggester, session.checker->dictionaries, changed);
    // What was found in the files as they were is kept; what a diagnostic
    // says is made again from what is left.
    forget_diagnostic_texts(session);
    return true;
}

bool shown_word(const OpenDocument& doc, const UnknownWord& word) {
    if (!doc.reading.names.empty() && doc.reading.names.contains(word.key)) return false;
    return doc.ignored.empty() || !doc.ignored.contains(word.key);
}

void write_range(JsonWriter& out, LinePosition start, LinePosition end) {
    begin_object(out);
    name(out, "start");
    begin_object(out);
    put_number(out, "line", static_cast<std::int64_t>(start.line));
    put_number(out, "character", static_cast<std::int64_t>(start.character));
    end_object(out);
    name(out, "end");
    begin_object(out);
    put_number(out, "line", static_cast<std::int64_t>(end.line));
    put_number(out, "character", static_cast<std::int64_t>(end.character));
    end_object(out);
    end_object(out);
}

namespace {

// Diagnostics' tails are remembered for this many words at most.
constexpr std::size_t most_remembered_tails = std::size_t{1} << 15;

// A word's diagnostic says the best of its guesses in the words beside it,
// when that is likely the word meant.
std::string diagnostic_message(ServerSession& session, const OpenDocument& doc, const UnknownWord& word) {
    std::vector<std::string> best = likely_guesses_of_word(session, doc, word, 1);
    std::string message = "Unrecognized word '" + word.written + "'";
    if (!best.empty()) message += " (best guess '" + best[0] + "')";
    return message;
}

// The members of a word's diagnostic after its range, with the comma
// before them and the closing brace.
std::string diagnostic_tail(ServerSession& session, const UnknownWord& word, const std::string& message) {
    JsonWriter out;
    out.after_value = true;
    put_number(out, "severity", static_cast<int>(session.settings.severity));
    put_text(out, "code", "unrecognized-word");
    put_text(out, "source", "lextron");
    put_text(out, "message", message);
    name(out, "data");
    begin_object(out);
    put_text(out, "key", word.key);
    end_object(out);
    out.text += '}';
    return std::move(out.text);
}

// Made once and kept with the word: a change of a long document publishes
// all its diagnostics again, and the words that it did not read again, nor
// the words beside them, say what they said. By the message, the same for
// each time a word comes with the same best guess.
const std::string& word_tail(ServerSession& session, const OpenDocument& doc, const UnknownWord& word) {
    if (word.tail && word.message_made == session.messages_made) return *word.tail;
    std::string message = diagnostic_message(session, doc, word);
    auto found = session.diagnostic_tails.find(message);
    if (found == session.diagnostic_tails.end()) {
        if (session.diagnostic_tails.size() >= most_remembered_tails) session.diagnostic_tails.clear();
        auto tail = std::make_shared<const std::string>(diagnostic_tail(session, word, message));
        found = session.diagnostic_tails.emplace(std::move(message), std::move(tail)).first;
    }
    word.tail = found->second;
    word.message_made = session.messages_made;
    return *word.tail;
}

// A range's JSON in one piece: a document's diagnostics write thousands.
void append_number(std::string& text, std::uint64_t number) {
    char digits[24];
    text.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

void append_range(std::string& text, LinePosition start, LinePosition end) {
    text += R"({"start":{"line":)";
    append_number(text, start.line);
    text += R"(,"character":)";
    append_number(text, start.character);
    text += R"(},"end":{"line":)";
    append_number(text, end.line);
    text += R"(,"character":)";
    append_number(text, end.character);
    text += "}}";
}

} // namespace

void forget_diagnostic_texts(ServerSession& session) {
    session.diagnostic_tails.clear();
    ++session.messages_made;
}

void write_diagnostic(ServerSession& session, JsonWriter& out, const OpenDocument& doc, const UnknownWord& word,
                      LinePosition start, LinePosition end) {
    out.text += out.after_value ? R"(,{"range":)" : R"({"range":)";
    append_range(out.text, start, end);
    out.text += word_tail(session, doc, word);
    out.after_value = true;
}

namespace {

void write_diagnostics_once(ServerSession& session, const OpenDocument& doc, JsonWriter& out) {
    begin_array(out);
    if (!doc.out_of_step) {
        std::vector<const std::string*> keys;
        // Only the words whose diagnostics are to be made again.
        for (const UnknownWord& word : doc.reading.words)
            if (!(word.tail && word.message_made == session.messages_made) && shown_word(doc, word))
                keys.push_back(&word.key);
        guess_all(session, keys);
        PositionCounter places{doc.text, &doc.lines, session.units};
        for (const UnknownWord& word : doc.reading.words) {
            if (!shown_word(doc, word)) continue;
            LinePosition start = next_position(places, word.offset);
            LinePosition end = next_position(places, word.offset + word.length);
            write_diagnostic(session, out, doc, word, start, end);
        }
    }
    end_array(out);
}

} // namespace

void write_diagnostics(ServerSession& session, const OpenDocument& doc, JsonWriter& out) {
    JsonWriter written = out;
    write_diagnostics_once(session, doc, written);
    // Guesses read from a file of the suggester that changed meanwhile are
    // whatever its new bytes spell: the diagnostics are written again
    // without it.
    if (let_suggester_changes_go(session)) {
        written = out;
        write_diagnostics_once(session, doc, written);
    }
    out = std::move(written);
}

OpenDocument* named_document(ServerSession& session, const Json* params, Answer& answer) {
    std::optional<std::string_view> uri = text_of(member_at(params, {"textDocument", "uri"}));
    if (!uri) {
        answer = error_answer(rpc_error::invalid_params, "the request names no document (textDocument.uri)");
        return nullptr;
    }
    auto found = session.documents.find(std::string(*uri));
    if (found == session.documents.end()) {
        answer = error_answer(rpc_error::invalid_params, shown(*uri) + " is not open");
        return nullptr;
    }
    return &found->second;
}

namespace {

std::optional<LinePosition> position_in(const Json* position) {
    std::optional<std::int64_t> line = integer_of(member(position, "line"));
    std::optional<std::int64_t> character = integer_of(member(position, "character"));
    if (!line || !character || *line < 0 || *character < 0) return std::nullopt;
    return LinePosition{static_cast<std::uint64_t>(*line), static_cast<std::uint64_t>(*character)};
}

} // namespace

std::optional<ByteRange> range_in(const ServerSession& session, const OpenDocument& doc, const Json* range,
                                  std::string& problem) {
    std::optional<LinePosition> start = position_in(member(range, "start"));
    std::optional<LinePosition> end = position_in(member(range, "end"));
    if (!start || !end) {
        problem = "a range without a start and an end of whole numbers";
        return std::nullopt;
    }
    std::optional<std::uint64_t> from = offset_of(doc.text, doc.lines, *start, session.units, problem);
    if (!from) return std::nullopt;
    std::optional<std::uint64_t> to = offset_of(doc.text, doc.lines, *end, session.units, problem);
    if (!to) return std::nullopt;
    if (*to < *from) {
        problem = "a range that ends before it starts";
        return std::nullopt;
    }
    return ByteRange{*from, *to};
}

Answer document_diagnostics(ServerSession& session, const Json* params) {
    Answer answer;
    OpenDocument* doc = named_document(session, params, answer);
    if (!doc) return answer;
    std::string result_id = std::to_string(doc->result_id);
    JsonWriter out;
    begin_object(out);
    if (text_of(member(params, "previousResultId")) == result_id) {
        put_text(out, "kind", "unchanged");
        put_text(out, "resultId", result_id);
    } else {
        put_text(out, "kind", "full");
        put_text(out, "resultId", result_id);
        name(out, "items");
        write_diagnostics(session, *doc, out);
    }
    end_object(out);
    answer.result = std::move(out.text);
    return answer;
}
