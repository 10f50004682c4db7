// The language server's session: what the client said at the start, the
// settings, the checker, the open documents, and the messages waiting to
// be handled or sent. Handling a message only changes the session and adds
// messages to its outbox (and lines to its complaints); the loop that reads
// standard input and writes standard output (lsp/language_server.hpp) is
// apart, so that tests drive a whole session with strings.
#pragma once

#include "engine/checker.hpp"
#include "engine/project_config.hpp"
#include "lsp/document.hpp"
#include "lsp/framing.hpp"
#include "lsp/json.hpp"
#include "lsp/positions.hpp"
#include "lsp/settings.hpp"
#include "scan/skip_rules.hpp"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The commands that the code actions carry and that the server runs itself.
constexpr std::string_view add_word_command = "lextron.addWord";
constexpr std::string_view ignore_word_command = "lextron.ignoreWord";

// The protocol's error codes.
namespace rpc_error {
constexpr int parse_error = -32700;
constexpr int invalid_request = -32600;
constexpr int method_not_found = -32601;
constexpr int invalid_params = -32602;
constexpr int internal_error = -32603;
constexpr int server_not_initialized = -32002;
constexpr int request_failed = -32803;
constexpr int request_cancelled = -32800;
} // namespace rpc_error

// What the client said in initialize that it can do.
struct ClientAbilities {
    bool configuration = false;      // it answers workspace/configuration
    bool pull_diagnostics = false;   // it asks for diagnostics (textDocument/diagnostic) itself
    bool diagnostic_refresh = false; // it takes workspace/diagnostic/refresh
    bool watch_registration = false; // it watches files that the server registers a watch of
    bool show_message = true;        // window/showMessage (every client)
};

enum class SessionStage {
    waiting,   // for initialize
    running,   // initialize answered
    shut_down, // shutdown answered: only exit is taken
};

struct ServerSession {
    SessionStage stage = SessionStage::waiting;
    PositionUnits units = PositionUnits::utf16;
    ClientAbilities client;
    ServerSettings base = default_server_settings(); // what the command line set, under everything
    Json initial_options; // initializationOptions, over base, under every later configuration
    ServerSettings given = default_server_settings();    // base and the client's settings over it
    ServerSettings settings = default_server_settings(); // in force: given over the project's settings file
    // The workspace folder (initialize's rootUri or first workspace folder,
    // else the directory of the first document opened), whose settings
    // file (lextron.toml or .lextron.toml, there or above it) the session
    // reads, and reads again when the client says it changed.
    std::string folder;
    bool folder_known = false;
    std::optional<ProjectConfig> project;
    std::optional<Checker> checker; // made at initialize
    // What each document's reading asks about slips of the keyboard (in its
    // rules): made again whenever the checker's dictionaries change. Held
    // apart so that its place, which the rules point at, stays put when the
    // session moves.
    std::unique_ptr<SlipCheck> slips = std::make_unique<SlipCheck>();
    // The languages whose word lists could not be read into the checker:
    // told once, and not tried again until the checker is made anew.
    std::unordered_set<std::string> lists_refused;
    std::unordered_set<std::string> added;         // keys added to the personal pair in this session
    std::map<std::string, OpenDocument> documents; // by URI
    // The candidates found so far, by key: a document repeats its
    // misspellings, and finding a word's candidates costs tens of
    // microseconds, where ranking them again by the words beside it costs
    // one or two.
    std::unordered_map<std::string, WordCandidates> guessed;
    // The JSON of a diagnostic after its range, by its message: the same for
    // each time a word comes with the same best guess, and the same from one
    // publication to the next; emptied when the settings change what it says.
    std::unordered_map<std::string, std::shared_ptr<const std::string>> diagnostic_tails;
    // Counts the changes of what diagnostics say (the settings, the
    // suggester, the words of the check): a word's message made under
    // another count is made again.
    std::uint64_t messages_made = 1;
    std::deque<Json> queue;                    // messages read and not yet handled
    std::vector<std::string> cancelled;        // ids (as JSON) of queued requests the client cancelled
    std::int64_t next_request_id = 1;          // of the requests the server sends
    std::map<std::int64_t, std::string> asked; // requests sent and not answered: their methods
    std::vector<std::string> outbox;           // messages to send, each its JSON
    std::vector<std::string> complaints;       // lines for standard error, without the program's name
    std::uint64_t results = 0;                 // diagnostics' changes so far, which name pull results
    std::optional<int> exit_status;            // exit came: the status to end with
};

// Takes what the framing gave: a message is queued (a cancellation marks
// the queued request it names), one that is no JSON or no message is
// answered with an error, and a complaint is kept for standard error.
void take_frame(ServerSession& session, Frame frame);

// Handles the queued messages in order.
void handle_queue(ServerSession& session);

// Sends the diagnostics of every document whose diagnostics changed (when
// the client does not ask for them itself). The loop calls it when no
// message is waiting, so that no version that a later change replaced is
// ever published.
void publish_changed(ServerSession& session);

// Whether the session's check knows the key: the dictionaries, or a word
// added in this session.
bool session_knows(const ServerSession& session, std::string_view key);

// The end of the input: the status to end with (0 after shutdown and exit,
// 1 otherwise).
int status_at_end(const ServerSession& session);
