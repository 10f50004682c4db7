// What the parts of the session (lsp/server.cpp, lsp/diagnostics.cpp,
// lsp/code_actions.cpp) share: how an answer is given, and the session's
// own notifications and requests to the client.
#pragma once

#include "base/blanked_text.hpp"

#include "lsp/server.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a request is answered with: its result's JSON, or an error.
struct Answer {
    std::string result = "null";
    std::optional<int> error_code;
    std::string error_message;
};

Answer error_answer(int code, std::string message);

// A notification to the client, its params' JSON given.
void send_notification(ServerSession& session, std::string_view method, std::string_view params);
// A request to the client: its answer is taken by the method's name.
void send_request(ServerSession& session, std::string_view method, std::string_view params);
// A message the user sees (window/showMessage), and a line on standard
// error: 1 error, 2 warning, 3 information.
void tell_user(ServerSession& session, int type, const std::string& text);

// The document a request's params name (textDocument.uri); null with an
// error answer in answer when it names none that is open.
OpenDocument* named_document(ServerSession& session, const Json* params, Answer& answer);

// The offsets of a range in the document (base/blanked_text.hpp's
// ByteRange); none, with the error answer, when it is not a range in it.
std::optional<ByteRange> range_in(const ServerSession& session, const OpenDocument& doc, const Json* range,
                                  std::string& problem);

// The diagnostics changed: sent anew, and a client that asks for them
// sees a new result.
void mark_changed(ServerSession& session, OpenDocument& doc);

// The candidates of a key, as many as the settings show, found once a key
// and ranked again by the words beside each word of that key.
const WordCandidates& candidates_of(ServerSession& session, const std::string& key);
// Finds the candidates of the keys not guessed yet, side by side when they
// are many (a document opened with hundreds of misspellings).
void guess_all(ServerSession& session, const std::vector<const std::string*>& keys);
// The guesses of a word of a document, best first in the words beside it,
// in its case: up to count of them (the quick fixes), or only when the best
// is likely the word meant (the diagnostic's message).
std::vector<std::string> guesses_of_word(ServerSession& session, const OpenDocument& doc, const UnknownWord& word,
                                         std::size_t count);
std::vector<std::string> likely_guesses_of_word(ServerSession& session, const OpenDocument& doc,
                                                const UnknownWord& word, std::size_t count);
// Lets the files of the suggester that changed while it was in use go (its
// index or a model) and tells the user; whether any had changed.
bool let_suggester_changes_go(ServerSession& session);

// The words of a document that its diagnostics show: unknown, not ignored,
// and no word of a name its code uses.
bool shown_word(const OpenDocument& doc, const UnknownWord& word);

// What diagnostics say has changed (the settings, the suggester, the words
// of the check): every message and tail is made again when next written.
void forget_diagnostic_texts(ServerSession& session);

// One diagnostic of a word, its places given.
void write_diagnostic(ServerSession& session, JsonWriter& out, const OpenDocument& doc, const UnknownWord& word,
                      LinePosition start, LinePosition end);
// A range's JSON.
void write_range(JsonWriter& out, LinePosition start, LinePosition end);
// The diagnostics of a document, as an array.
void write_diagnostics(ServerSession& session, const OpenDocument& doc, JsonWriter& out);

// The requests of the code actions and of their commands.
Answer code_actions(ServerSession& session, const Json* params);
Answer execute_command(ServerSession& session, const Json* params);
// The pull model's request.
Answer document_diagnostics(ServerSession& session, const Json* params);
