#include "lsp/server.hpp"

#include "base/stops.hpp"
#include "dict/checking_pass.hpp"
#include "dict/personal_words.hpp"
#include "dict/word_set.hpp"
#include "engine/messages.hpp"
#include "engine/vocabulary.hpp"
#include "lsp/session_parts.hpp"

#include <algorithm>
#include <new>
#include <span>
#include <utility>

namespace {

// The message's id as the answer gives it back: a number or a string, else
// none.
const Json* valid_id(const Json& message) {
    const Json* id = member(&message, "id");
    if (id && (id->is_number_integer() || id->is_string())) return id;
    return nullptr;
}

void send_answer(ServerSession& session, const Json* id, const Answer& answer) {
    JsonWriter out;
    begin_object(out);
    put_text(out, "jsonrpc", "2.0");
    name(out, "id");
    if (id)
        put_json(out, *id);
    else
        put_null(out);
    if (answer.error_code) {
        name(out, "error");
        begin_object(out);
        put_number(out, "code", *answer.error_code);
        put_text(out, "message", answer.error_message);
        end_object(out);
    } else {
        name(out, "result");
        out.text += answer.result;
        out.after_value = true;
    }
    end_object(out);
    session.outbox.push_back(std::move(out.text));
}

// A message that could not be read at all is answered with an id of null.
void answer_unreadable(ServerSession& session, int code, const std::string& problem) {
    session.complaints.push_back(problem);
    send_answer(session, nullptr, error_answer(code, problem));
}

} // namespace

Answer error_answer(int code, std::string message) {
    Answer answer;
    answer.error_code = code;
    answer.error_message = std::move(message);
    return answer;
}

void send_notification(ServerSession& session, std::string_view method, std::string_view params) {
    std::string text = R"({"jsonrpc":"2.0","method":)";
    append_json_string(text, method);
    text += R"(,"params":)";
    text += params;
    text += '}';
    session.outbox.push_back(std::move(text));
}

void send_request(ServerSession& session, std::string_view method, std::string_view params) {
    std::int64_t id = session.next_request_id++;
    session.asked[id] = std::string(method);
    std::string text = R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"method":)";
    append_json_string(text, method);
    text += R"(,"params":)";
    text += params;
    text += '}';
    session.outbox.push_back(std::move(text));
}

void tell_user(ServerSession& session, int type, const std::string& text) {
    session.complaints.push_back(text);
    JsonWriter params;
    begin_object(params);
    put_number(params, "type", type);
    put_text(params, "message", "lextron: " + text);
    end_object(params);
    send_notification(session, "window/showMessage", params.text);
}

void mark_changed(ServerSession& session, OpenDocument& doc) {
    doc.to_publish = true;
    doc.result_id = ++session.results;
}

bool session_knows(const ServerSession& session, std::string_view key) {
    if (session.checker && known(*session.checker, key)) return true;
    return !session.added.empty() && session.added.contains(std::string(key));
}

int status_at_end(const ServerSession& session) {
    if (session.exit_status) return *session.exit_status;
    return 1;
}

namespace {

IsKnown knower(const ServerSession& session) {
    return [&session](std::string_view key) { return session_knows(session, key); };
}

// --- Documents and their rules ---

// The languages whose documents are prose, as clients name them: a name
// that says a program's language (a document.py the client calls plain
// text) or Markdown (.md) still chooses its rules.
constexpr std::string_view prose_languages[] = {
    "plaintext",        "text", "txt",      "gitcommit", "git-commit", "mail",        "email", "rst",
    "restructuredtext", "org",  "asciidoc", "tex",       "latex",      "fundamental", "",
};
constexpr std::string_view markdown_languages[] = {"markdown", "md", "rmd", "quarto"};

bool among(std::span<const std::string_view> names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The name at the end of a URI, which may say Markdown (.md) or a
// program's language (.py, Makefile).
std::string_view uri_name(std::string_view uri) {
    std::size_t slash = uri.find_last_of('/');
    return slash == std::string_view::npos ? uri : uri.substr(slash + 1);
}

// How a document's words are read, by its language: a program's (the
// client's languageId, as the scanner's table names languages) in its
// comments and strings only; Markdown by Markdown's rules; prose by the
// plain rules, unless its name (or a script's "#!" line) says Markdown or
// a program. A document in a language of no other kind is checked only
// when its name or "#!" line says a program's language, and otherwise not
// at all, rather than with a diagnostic for each name of its code.
// A language that the project's settings name for the document's name wins
// over the client's languageId.
std::optional<SkipRules> document_rules(CheckSettings check, const OpenDocument& doc) {
    std::string_view name = uri_name(doc.uri);
    std::string_view front = std::string_view(doc.text).substr(0, first_line_lookahead);
    if (!check.language.empty()) return rules_for(check, name, front);
    if (among(markdown_languages, doc.language))
        check.markdown = true;
    else if (Language named = language_named(doc.language); named != Language::none)
        check.language = std::string(language_name(named));
    else if (!among(prose_languages, doc.language) && language_for_file(name) == Language::none &&
             language_for_first_line(front) == Language::none)
        return std::nullopt;
    return rules_for(check, name, front);
}

// The word list of a program's language joins the checker, as the report
// reads each file with its language's words. A list that is there but
// cannot be read is told once and left out: the check goes on without its
// words. True when the checker's words changed.
bool bring_language_list(ServerSession& session, Language language) {
    if (language == Language::none || !session.checker) return false;
    std::string name(language_name(language));
    if (session.lists_refused.contains(name)) return false;
    std::vector<ListWords>& lists = session.checker->dictionaries.lists;
    std::size_t before = lists.size();
    try {
        try {
            add_language_list(*session.checker, session.settings.check, name);
        } catch (const std::bad_alloc&) {
            stop_out_of_memory();
        }
    } catch (const ProgramEnd& end) {
        session.lists_refused.insert(name);
        std::string problem = end.ending == Ending::master_damaged
                                  ? "the word list " + shown(end.subject) + " is no sound list (" + end.detail + ")"
                                  : end_message(end, "the word list could not be read");
        tell_user(session, 2, problem + "; " + name + " documents are checked without its words");
        return false;
    }
    if (lists.size() == before) return false;
    index_words(lists.back().words);
    return true;
}

// The path of a file: URI, or none for another kind of URI.
std::optional<std::string> path_of_uri(std::string_view uri) {
    constexpr std::string_view scheme = "file://";
    if (!uri.starts_with(scheme)) return std::nullopt;
    uri.remove_prefix(scheme.size());
    std::size_t slash = uri.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    uri.remove_prefix(slash); // the host, localhost or none
    std::string path;
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f') return (c | 0x20) - 'a' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < uri.size(); ++i) {
        if (uri[i] == '%' && i + 2 < uri.size() && hex(uri[i + 1]) >= 0 && hex(uri[i + 2]) >= 0) {
            path += static_cast<char>(hex(uri[i + 1]) * 16 + hex(uri[i + 2]));
            i += 2;
        } else {
            path += uri[i];
        }
    }
    if (path.find('\0') != std::string::npos) return std::nullopt;
    // A folder's URI may end in "/", which its files' names then doubled.
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The settings of one document: those in force, with the language, Markdown
// and every-word that the project's [[files]] tables give its path (the
// words, the variant and the lists are the session's, one checker's).
CheckSettings document_check(const ServerSession& session, const OpenDocument& doc) {
    CheckSettings check = session.settings.check;
    if (!session.project) return check;
    std::optional<std::string> path = path_of_uri(doc.uri);
    const std::string& directory = session.project->directory;
    std::string in_project;
    if (path && path->size() > directory.size() && path->starts_with(directory) &&
        ((*path)[directory.size()] == '/' || directory.ends_with('/')))
        in_project = path->substr(directory.size() + (directory.ends_with('/') ? 0 : 1));
    CheckSettings own = settings_of_file(session.given.check, &*session.project, in_project);
    check.language = own.language;
    check.markdown = own.markdown;
    check.every_word = own.every_word;
    return check;
}

// The rules of a document under the settings, the check of slips in them,
// and its language's words in the checker; whether the checker's words
// changed.
bool settle_rules(ServerSession& session, OpenDocument& doc) {
    doc.rules = document_rules(document_check(session, doc), doc);
    if (!doc.rules) return false;
    doc.rules->slips = session.slips.get();
    return bring_language_list(session, doc.rules->language);
}

// The checker's words changed: the check of slips is made again and every
// document but the one named is read again (a name that a word of the
// list makes a slip of one is checked now, so dropping the words now known
// would not be enough), and what was guessed with the old words goes.
void take_new_words(ServerSession& session, const OpenDocument* except) {
    if (session.checker) *session.slips = slip_check_of(session.checker->dictionaries);
    session.guessed.clear();
    forget_diagnostic_texts(session);
    for (auto& [uri, doc] : session.documents) {
        if (&doc == except) continue;
        if (!doc.out_of_step) read_document(doc, knower(session));
        mark_changed(session, doc);
    }
}

// --- The checker ---

std::string effective_pair(const ServerSettings& settings) {
    return settings.personal_pair.empty() ? default_personal_pair() : settings.personal_pair;
}

// The checker of the settings: master.dic, the dictionaries named (one that
// cannot be had is told and left out), and the pair words are added to
// when it is there. False, with the reason, when master.dic cannot be had.
bool open_session_checker(ServerSession& session, std::string& failure) {
    CheckSettings master_only = session.settings.check;
    master_only.dictionaries.clear();
    master_only.words.clear();
    master_only.word_files.clear();
    std::optional<Checker> checker;
    try {
        try {
            checker = open_checker(master_only);
        } catch (const std::bad_alloc&) {
            stop_out_of_memory();
        }
    } catch (const CheckerUnavailable& unavailable) {
        failure = unavailable.what();
        return false;
    } catch (const ProgramEnd& end) {
        failure = end_message(end, "master.dic could not be read");
        return false;
    }
    for (const std::string& named : session.settings.check.dictionaries) {
        try {
            add_personal_dictionary(*checker, named);
        } catch (const CheckerUnavailable& unavailable) {
            tell_user(session, 2, std::string(unavailable.what()) + "; the check goes on without it");
        }
    }
    // The project's words and lists of words: one that cannot be read is
    // told, and the check goes on without it.
    for (std::size_t i = 0; i <= session.settings.check.word_files.size(); ++i) {
        CheckSettings one;
        if (i == 0)
            one.words = session.settings.check.words;
        else
            one.word_files = {session.settings.check.word_files[i - 1]};
        try {
            add_plain_lists(checker->dictionaries, one);
        } catch (const CheckerUnavailable& unavailable) {
            tell_user(session, 2, std::string(unavailable.what()) + "; the check goes on without it");
        }
    }
    std::string pair = effective_pair(session.settings);
    if (!pair.empty()) {
        PersonalReading reading = read_personal_pair(pair);
        if (reading.state == PairState::lextron)
            checker->dictionaries.personal.push_back(PersonalWords{pair, std::move(reading.words)});
        else if (reading.state == PairState::foreign)
            tell_user(session, 2,
                      shown(reading.problem) + "; words are not added to it (personalDictionary names another)");
        else if (reading.state == PairState::unreadable)
            tell_user(session, 2, "the personal dictionary " + shown(pair) + " cannot be read");
    }
    // A document asks for each of its words: the words' hash index answers
    // in a look or two where a search of the sorted words takes twenty.
    index_words(checker->dictionaries.master.words);
    for (PersonalWords& personal : checker->dictionaries.personal) index_words(personal.words);
    for (ListWords& list : checker->dictionaries.lists) index_words(list.words);
    for (PersonalWords& plain : checker->dictionaries.plain_lists) index_words(plain.words);
    session.checker.reset();
    session.checker.emplace(std::move(*checker));
    *session.slips = slip_check_of(session.checker->dictionaries);
    session.lists_refused.clear();
    return true;
}

// The English variant and the word lists that the server's command line
// names win over what the client's settings name.
void keep_command_line_vocabulary(const ServerSession& session, ServerSettings& settings) {
    if (!session.base.check.lang.empty()) settings.check.lang = session.base.check.lang;
    if (!session.base.check.word_lists.empty()) settings.check.word_lists = session.base.check.word_lists;
}

// The settings in force: the client's (over the command line's) over the
// project's settings file, as the command line is over it in the report.
ServerSettings with_project(const ServerSession& session, ServerSettings given) {
    given.check = settings_of_file(given.check, session.project ? &*session.project : nullptr, "");
    return given;
}

// New settings in force at once: a change of what is checked (or, with
// reread, any change of the project's settings, which may give documents
// other rules) reads every document again.
void put_in_force(ServerSession& session, ServerSettings next, bool reread) {
    bool check_changed = reread || !same_check(next, session.settings);
    bool guesses_changed = next.check.guesses != session.settings.check.guesses;
    bool shown_changed = guesses_changed || next.severity != session.settings.severity;
    session.settings = std::move(next);
    if (check_changed || shown_changed) forget_diagnostic_texts(session);
    if (check_changed) {
        std::string failure;
        if (!open_session_checker(session, failure)) tell_user(session, 1, failure);
        session.guessed.clear();
        // Every document's language brings its words first, so that each is
        // read once, with all of them.
        bool brought = false;
        for (auto& [uri, doc] : session.documents) brought = settle_rules(session, doc) || brought;
        if (brought) *session.slips = slip_check_of(session.checker->dictionaries);
        for (auto& [uri, doc] : session.documents) {
            if (!doc.out_of_step) read_document(doc, knower(session));
            mark_changed(session, doc);
        }
    } else if (shown_changed) {
        if (guesses_changed) session.guessed.clear();
        for (auto& [uri, doc] : session.documents) mark_changed(session, doc);
    }
}

// The settings from the initialization options and then the configuration,
// in force at once.
void take_configuration(ServerSession& session, const Json* configuration) {
    std::vector<std::string> problems;
    ServerSettings next = read_settings(&session.initial_options, session.base, problems);
    next = read_settings(configuration, std::move(next), problems);
    keep_command_line_vocabulary(session, next);
    for (const std::string& problem : problems) tell_user(session, 2, problem);
    session.given = next;
    put_in_force(session, with_project(session, std::move(next)), false);
}

// --- The project's settings file ---

bool names_settings_file(std::string_view uri) {
    std::string_view name = uri_name(uri);
    return name == config_file_name || name == hidden_config_file_name;
}

// Reads the folder's settings file (found anew: it may have come or gone);
// false, told with its file, line and key, when it cannot be used, and the
// settings read before are kept.
bool read_project(ServerSession& session) {
    if (session.folder.empty()) return true;
    try {
        std::optional<std::string> path = find_project_config(session.folder);
        if (path)
            session.project = read_project_config(*path);
        else
            session.project.reset();
        return true;
    } catch (const ConfigError& error) {
        tell_user(session, 1, std::string(error.what()) + "; the settings in force are kept");
        return false;
    }
}

// The settings file changed (saved, or the client saw it change): read
// again and in force at once, no restart.
void project_changed(ServerSession& session) {
    if (!read_project(session)) return;
    put_in_force(session, with_project(session, session.given), true);
}

// Without a workspace folder, the first document's directory is the
// session's.
void know_folder_from(ServerSession& session, std::string_view uri) {
    if (session.folder_known) return;
    session.folder_known = true;
    std::optional<std::string> path = path_of_uri(uri);
    std::size_t slash = path ? path->find_last_of('/') : std::string::npos;
    if (slash == std::string::npos) return;
    session.folder = slash == 0 ? "/" : path->substr(0, slash);
    if (read_project(session) && session.project) put_in_force(session, with_project(session, session.given), true);
}

void ask_configuration(ServerSession& session) {
    send_request(session, "workspace/configuration", R"({"items":[{"section":"lextron"}]})");
}

// --- Lifecycle ---

bool offers(const Json* list, std::string_view what) {
    for (std::size_t i = 0; i < elements_in(list); ++i)
        if (text_of(element(list, i)) == what) return true;
    return false;
}

void read_client_abilities(ServerSession& session, const Json* capabilities) {
    session.units = offers(member_at(capabilities, {"general", "positionEncodings"}), "utf-8") ? PositionUnits::utf8
                                                                                               : PositionUnits::utf16;
    session.client.configuration = boolean_of(member_at(capabilities, {"workspace", "configuration"})).value_or(false);
    session.client.pull_diagnostics = is_object(member_at(capabilities, {"textDocument", "diagnostic"}));
    session.client.watch_registration =
        boolean_of(member_at(capabilities, {"workspace", "didChangeWatchedFiles", "dynamicRegistration"}))
            .value_or(false);
    session.client.diagnostic_refresh =
        boolean_of(member_at(capabilities, {"workspace", "diagnostics", "refreshSupport"})).value_or(false);
}

std::string initialize_result(const ServerSession& session) {
    JsonWriter out;
    begin_object(out);
    name(out, "capabilities");
    begin_object(out);
    put_text(out, "positionEncoding", session.units == PositionUnits::utf8 ? "utf-8" : "utf-16");
    name(out, "textDocumentSync");
    begin_object(out);
    put_flag(out, "openClose", true);
    put_number(out, "change", 2); // incremental
    name(out, "save");
    begin_object(out);
    put_flag(out, "includeText", false);
    end_object(out);
    end_object(out);
    name(out, "codeActionProvider");
    begin_object(out);
    name(out, "codeActionKinds");
    begin_array(out);
    put_text(out, "quickfix");
    end_array(out);
    end_object(out);
    name(out, "executeCommandProvider");
    begin_object(out);
    name(out, "commands");
    begin_array(out);
    put_text(out, add_word_command);
    put_text(out, ignore_word_command);
    end_array(out);
    end_object(out);
    if (session.client.pull_diagnostics) {
        name(out, "diagnosticProvider");
        begin_object(out);
        put_text(out, "identifier", "lextron");
        put_flag(out, "interFileDependencies", false);
        put_flag(out, "workspaceDiagnostics", false);
        end_object(out);
    }
    end_object(out);
    name(out, "serverInfo");
    begin_object(out);
    put_text(out, "name", "lextron");
    put_text(out, "version", LEXTRON_BUILD_VERSION);
    end_object(out);
    end_object(out);
    return out.text;
}

Answer initialize(ServerSession& session, const Json* params) {
    read_client_abilities(session, member(params, "capabilities"));
    if (const Json* options = member(params, "initializationOptions")) session.initial_options = *options;
    std::vector<std::string> problems;
    session.given = read_settings(&session.initial_options, session.base, problems);
    keep_command_line_vocabulary(session, session.given);
    std::optional<std::string_view> root = text_of(member(params, "rootUri"));
    if (!root) root = text_of(member(element(member(params, "workspaceFolders"), 0), "uri"));
    if (std::optional<std::string> folder = root ? path_of_uri(*root) : std::nullopt) {
        session.folder = std::move(*folder);
        session.folder_known = true;
        read_project(session);
    } else if (std::optional<std::string_view> path = text_of(member(params, "rootPath"))) {
        session.folder = std::string(*path);
        session.folder_known = !session.folder.empty();
        read_project(session);
    }
    session.settings = with_project(session, session.given);
    std::string failure;
    if (!open_session_checker(session, failure)) {
        session.complaints.push_back(failure);
        return error_answer(rpc_error::request_failed, "lextron: " + failure);
    }
    session.stage = SessionStage::running;
    Answer answer;
    answer.result = initialize_result(session);
    // Told once the answer is sent.
    for (const std::string& problem : problems) session.complaints.push_back(problem);
    return answer;
}

Answer shutdown(ServerSession& session, const Json*) {
    session.stage = SessionStage::shut_down;
    return {};
}

// --- Text ---

void open_document(ServerSession& session, Json* params) {
    Json* item =
        params && params->is_object() && params->contains("textDocument") ? &(*params)["textDocument"] : nullptr;
    std::optional<std::string_view> uri = text_of(member(item, "uri"));
    if (!uri || !text_of(member(item, "text"))) {
        session.complaints.push_back("a didOpen without a document's uri and text was ignored");
        return;
    }
    OpenDocument doc;
    doc.uri = *uri;
    doc.language = text_of(member(item, "languageId")).value_or("");
    doc.version = integer_of(member(item, "version")).value_or(0);
    doc.text = take_text(&(*item)["text"]);
    doc.lines = line_starts_of(doc.text);
    know_folder_from(session, doc.uri);
    std::string key = doc.uri;
    OpenDocument& held = session.documents[key] = std::move(doc);
    if (settle_rules(session, held)) take_new_words(session, &held);
    read_document(held, knower(session));
    mark_changed(session, held);
}

// One change of a didChange: false, with the reason, when it cannot be
// applied.
bool apply_change(ServerSession& session, OpenDocument& doc, Json& change, std::string& problem) {
    Json* text = change.is_object() && change.contains("text") ? &change["text"] : nullptr;
    if (!text || !text->is_string()) {
        problem = "a change without its text";
        return false;
    }
    const Json* range = member(&change, "range");
    if (!range) {
        doc.text = take_text(text);
        doc.lines = line_starts_of(doc.text);
        doc.out_of_step = false;
        read_document(doc, knower(session));
        return true;
    }
    if (doc.out_of_step) {
        problem = "the document is out of step since an earlier change";
        return false;
    }
    std::optional<ByteRange> bytes = range_in(session, doc, range, problem);
    if (!bytes) return false;
    change_document(doc, bytes->from, bytes->to - bytes->from, text->get_ref<const std::string&>(), knower(session));
    return true;
}

void change_document_of(ServerSession& session, Json* params) {
    std::optional<std::string_view> uri = text_of(member_at(params, {"textDocument", "uri"}));
    auto found = uri ? session.documents.find(std::string(*uri)) : session.documents.end();
    if (found == session.documents.end()) {
        session.complaints.push_back("a change to " + shown(uri.value_or("a document without a uri")) +
                                     ", which is not open, was ignored");
        return;
    }
    OpenDocument& doc = found->second;
    Json* changes = params->contains("contentChanges") ? &(*params)["contentChanges"] : nullptr;
    for (std::size_t i = 0; changes && changes->is_array() && i < changes->size(); ++i) {
        std::string problem;
        if (!apply_change(session, doc, (*changes)[i], problem)) {
            if (!doc.out_of_step)
                tell_user(session, 1,
                          "a change to " + shown(doc.uri) + " could not be applied (" + problem +
                              "); it is not checked until it is opened again");
            doc.out_of_step = true;
            doc.reading = {};
            break;
        }
    }
    if (std::optional<std::int64_t> version = integer_of(member_at(params, {"textDocument", "version"})))
        doc.version = *version;
    mark_changed(session, doc);
}

void close_document(ServerSession& session, Json* params) {
    std::optional<std::string_view> uri = text_of(member_at(params, {"textDocument", "uri"}));
    if (!uri || !session.documents.erase(std::string(*uri))) return;
    if (session.client.pull_diagnostics) return;
    JsonWriter out;
    begin_object(out);
    put_text(out, "uri", *uri);
    name(out, "diagnostics");
    begin_array(out);
    end_array(out);
    end_object(out);
    send_notification(session, "textDocument/publishDiagnostics", out.text);
}

void change_configuration(ServerSession& session, Json* params) {
    // A client that answers workspace/configuration is asked; the settings
    // it sends with the notification may be none.
    if (session.client.configuration) {
        ask_configuration(session);
        return;
    }
    take_configuration(session, member(params, "settings"));
}

// --- Dispatch ---

using RequestHandler = Answer (*)(ServerSession&, const Json*);
using NotificationHandler = void (*)(ServerSession&, Json*);

struct RequestMethod {
    std::string_view method;
    RequestHandler handle;
};

struct NotificationMethod {
    std::string_view method;
    NotificationHandler handle;
};

constexpr RequestMethod request_methods[] = {
    {"shutdown", shutdown},
    {"textDocument/codeAction", code_actions},
    {"workspace/executeCommand", execute_command},
    {"textDocument/diagnostic", document_diagnostics},
};

void initialized(ServerSession& session, Json*) {
    if (session.client.configuration) ask_configuration(session);
    // A client that watches files only when asked is asked to watch the
    // settings files.
    if (session.client.watch_registration)
        send_request(session, "client/registerCapability",
                     R"({"registrations":[{"id":"lextron-settings-file","method":"workspace/didChangeWatchedFiles",)"
                     R"("registerOptions":{"watchers":[{"globPattern":"**/lextron.toml"},)"
                     R"({"globPattern":"**/.lextron.toml"}]}}]})");
}

void saved(ServerSession& session, Json* params) {
    if (names_settings_file(text_of(member_at(params, {"textDocument", "uri"})).value_or(""))) project_changed(session);
}

void watched_files_changed(ServerSession& session, Json* params) {
    const Json* changes = member(params, "changes");
    for (std::size_t i = 0; i < elements_in(changes); ++i) {
        if (names_settings_file(text_of(member(element(changes, i), "uri")).value_or(""))) {
            project_changed(session);
            return;
        }
    }
}

constexpr NotificationMethod notification_methods[] = {
    {"initialized", initialized},
    {"textDocument/didOpen", open_document},
    {"textDocument/didChange", change_document_of},
    {"textDocument/didClose", close_document},
    {"textDocument/didSave", saved},
    {"workspace/didChangeConfiguration", change_configuration},
    {"workspace/didChangeWatchedFiles", watched_files_changed},
};

std::string id_text(const Json& id) { return id.dump(); }

void handle_request(ServerSession& session, const Json& message, const Json* id, std::string_view method,
                    const Json* params) {
    std::string key = id_text(*id);
    if (auto at = std::find(session.cancelled.begin(), session.cancelled.end(), key); at != session.cancelled.end()) {
        session.cancelled.erase(at);
        send_answer(session, id, error_answer(rpc_error::request_cancelled, "the request was cancelled"));
        return;
    }
    (void)message;
    if (method == "initialize") {
        if (session.stage != SessionStage::waiting) {
            send_answer(session, id, error_answer(rpc_error::invalid_request, "initialize came twice"));
            return;
        }
        send_answer(session, id, initialize(session, params));
        return;
    }
    if (session.stage == SessionStage::waiting) {
        send_answer(session, id, error_answer(rpc_error::server_not_initialized, "initialize has not come yet"));
        return;
    }
    if (session.stage == SessionStage::shut_down) {
        send_answer(session, id,
                    error_answer(rpc_error::invalid_request, "the server is shut down: only exit is taken"));
        return;
    }
    for (const RequestMethod& known_method : request_methods) {
        if (method == known_method.method) {
            Answer answer;
            try {
                answer = known_method.handle(session, params);
            } catch (const std::bad_alloc&) {
                answer = error_answer(rpc_error::internal_error, "out of memory");
            }
            send_answer(session, id, answer);
            return;
        }
    }
    send_answer(session, id, error_answer(rpc_error::method_not_found, "no method " + shown(method)));
}

void handle_notification(ServerSession& session, std::string_view method, Json* params) {
    if (method == "exit") {
        session.exit_status = session.stage == SessionStage::shut_down ? 0 : 1;
        return;
    }
    if (session.stage != SessionStage::running) return;
    for (const NotificationMethod& known_method : notification_methods) {
        if (method == known_method.method) {
            known_method.handle(session, params);
            return;
        }
    }
}

void handle_response(ServerSession& session, const Json& message) {
    std::optional<std::int64_t> id = integer_of(member(&message, "id"));
    auto asked = id ? session.asked.find(*id) : session.asked.end();
    if (asked == session.asked.end()) return;
    std::string method = std::move(asked->second);
    session.asked.erase(asked);
    if (const Json* error = member(&message, "error")) {
        session.complaints.push_back("the client answered " + method +
                                     " with an error: " + shown(text_of(member(error, "message")).value_or("")));
        return;
    }
    if (method == "workspace/configuration" && session.stage == SessionStage::running)
        take_configuration(session, element(member(&message, "result"), 0));
}

void handle_message(ServerSession& session, Json& message) {
    std::optional<std::string_view> method = text_of(member(&message, "method"));
    const Json* id = valid_id(message);
    Json* params = message.contains("params") ? &message["params"] : nullptr;
    if (method && id) {
        handle_request(session, message, id, *method, params);
    } else if (method && !member(&message, "id")) {
        handle_notification(session, *method, params);
    } else if (!method && id && (message.contains("result") || message.contains("error"))) {
        handle_response(session, message);
    } else {
        std::string problem = "a message that is neither a request, a notification nor an answer was ignored";
        session.complaints.push_back(problem);
        send_answer(session, id, error_answer(rpc_error::invalid_request, problem));
    }
}

// The cancellation of a request that is still queued: it is answered as
// cancelled when its turn comes. One already answered is left alone.
void note_cancellation(ServerSession& session, const Json* params) {
    const Json* id = member(params, "id");
    if (!id) return;
    for (const Json& queued : session.queue) {
        const Json* queued_id = valid_id(queued);
        if (queued_id && *queued_id == *id && member(&queued, "method")) {
            std::string key = id_text(*id);
            if (std::find(session.cancelled.begin(), session.cancelled.end(), key) == session.cancelled.end())
                session.cancelled.push_back(key);
            return;
        }
    }
}

} // namespace

void take_frame(ServerSession& session, Frame frame) {
    if (frame.kind == FrameKind::complaint) {
        session.complaints.push_back(frame.complaint);
        return;
    }
    if (frame.kind == FrameKind::bad_message) {
        answer_unreadable(session, rpc_error::parse_error, frame.complaint);
        return;
    }
    ParsedJson parsed = parse_json(frame.body);
    frame.body = std::string();
    if (!parsed.value) {
        answer_unreadable(session, rpc_error::parse_error, "a message is no JSON (" + parsed.problem + ")");
        return;
    }
    if (parsed.repaired)
        session.complaints.push_back("a message held bytes that are no UTF-8; each was read as U+FFFD");
    if (!parsed.value->is_object()) {
        answer_unreadable(session, rpc_error::invalid_request, "a message is no JSON object");
        return;
    }
    if (text_of(member(&*parsed.value, "method")) == "$/cancelRequest") {
        note_cancellation(session, member(&*parsed.value, "params"));
        return;
    }
    session.queue.push_back(std::move(*parsed.value));
}

void handle_queue(ServerSession& session) {
    while (!session.queue.empty() && !session.exit_status) {
        Json message = std::move(session.queue.front());
        session.queue.pop_front();
        handle_message(session, message);
    }
}

void publish_changed(ServerSession& session) {
    for (auto& [uri, doc] : session.documents) {
        if (!doc.to_publish) continue;
        doc.to_publish = false;
        if (session.client.pull_diagnostics) continue;
        // Written whole in one text: the diagnostics of a long document take
        // megabytes, which are not copied again.
        JsonWriter out;
        begin_object(out);
        put_text(out, "jsonrpc", "2.0");
        put_text(out, "method", "textDocument/publishDiagnostics");
        name(out, "params");
        begin_object(out);
        put_text(out, "uri", doc.uri);
        put_number(out, "version", doc.version);
        name(out, "diagnostics");
        write_diagnostics(session, doc, out);
        end_object(out);
        end_object(out);
        session.outbox.push_back(std::move(out.text));
    }
}
