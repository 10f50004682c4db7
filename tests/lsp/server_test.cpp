// The language server's session driven with messages, no client and no
// process: each test sends JSON and looks at what the session sends back.
#include "lsp/server.hpp"

#include "support/scratch_directory.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include <string>
#include <vector>

namespace {

// Stands in for the editor. A test passes JSON to send, request or notify; the text goes to
// take_frame, settle runs the session's queue and publications, and what the session put in its
// outbox ends up parsed in `sent`. Nothing clears `sent`, so counts run over the whole test and
// lookups of a publication search from the back. Each Client owns its session, so two of them in
// one test act as two separate servers.
struct Client {
    // Declared before the session, so it is destroyed after it: the directory with the personal
    // dictionary outlives the session that was given its path.
    ScratchDirectory scratch{"lsp"};
    ServerSession session;
    std::vector<Json> sent; // everything the session sent, in order
    // Goes up by one for each request. request() returns the first answer that carries its id, so
    // an id used twice in one Client would find the older answer.
    int next_id = 100;

    // Sends one message; the session handles it and publishes.
    void send(const std::string& text, bool publish = true) {
        // The third field is empty for a message that was read whole; the test of a message that
        // stopped early fills it with the reader's complaint.
        take_frame(session, Frame{FrameKind::message, text, {}});
        settle(publish);
    }
    void send(const Json& message, bool publish = true) { send(message.dump(), publish); }
    void settle(bool publish = true) {
        // The order matters: handling the queue marks what has changed, publishing then puts the
        // diagnostics in the outbox, and only after that is the outbox moved to `sent`. Emptying
        // it sooner would leave the publications of this message to be seen after the next one.
        handle_queue(session);
        if (publish) publish_changed(session);
        // Parsing here checks the session's output as well: text that is no JSON throws and fails
        // the test at the message that caused it.
        for (std::string& out : session.outbox) sent.push_back(Json::parse(out));
        session.outbox.clear();
    }
    // Sends the request and returns its answer, or a null Json when none came. It is synchronous
    // because send() has settled the session before the search starts.
    Json request(const std::string& method, const Json& params) {
        int id = next_id++;
        send(Json{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}});
        // The session sends requests of its own, such as workspace/configuration, and their ids
        // may equal one of ours. A message with a method is therefore passed over, and what is
        // left with this id is the answer.
        for (const Json& m : sent)
            if (m.contains("id") && m["id"] == id && !m.contains("method")) return m;
        return Json();
    }
    void notify(const std::string& method, const Json& params, bool publish = true) {
        send(Json{{"jsonrpc", "2.0"}, {"method", method}, {"params", params}}, publish);
    }
    // The personal dictionary is named by its .dic path, but the added words are looked for in
    // mine.asc beside it.
    std::string pair() const { return (scratch.path / "mine.dic").string(); }
    // Does the whole handshake, initialize and then initialized, and returns the answer to the
    // first. A test that needs other top-level parameters, such as rootUri, sends the two messages
    // itself.
    Json initialize(Json capabilities = Json::object(), Json options = Json::object()) {
        // Unless a test names a personal dictionary, one in its own scratch directory is used, so
        // words added by a test do not reach the user's dictionary or another test.
        if (!options.contains("personalDictionary")) options["personalDictionary"] = pair();
        Json answer = request(
            "initialize", {{"processId", nullptr}, {"capabilities", capabilities}, {"initializationOptions", options}});
        notify("initialized", Json::object());
        return answer;
    }
    void open(const std::string& uri, const std::string& text, const std::string& language = "plaintext",
              int version = 1) {
        notify("textDocument/didOpen",
               {{"textDocument", {{"uri", uri}, {"languageId", language}, {"version", version}, {"text", text}}}});
    }
    // The diagnostics last published for a document.
    const Json* published(const std::string& uri) const {
        // Searches from the newest message, since a document is published again after each change.
        // The pointer goes into `sent`, so the next message may leave it dangling: fetch it again
        // after sending, or copy the Json as the tests that compare before and after do.
        for (auto m = sent.rbegin(); m != sent.rend(); ++m)
            if ((*m).value("method", "") == "textDocument/publishDiagnostics" && (*m)["params"]["uri"] == uri)
                return &(*m)["params"];
        return nullptr;
    }
    // Collects the keys, not the words as typed: 'Teh' has the key "teh", and a word broken over
    // two lines has its joined form. The result is empty both for a document with no diagnostics
    // and for one never published, so a test that must tell these apart also checks published().
    std::vector<std::string> published_words(const std::string& uri) const {
        std::vector<std::string> words;
        if (const Json* p = published(uri))
            for (const Json& d : (*p)["diagnostics"]) words.push_back(d["data"]["key"]);
        return words;
    }
    std::size_t count(const std::string& method) const {
        std::size_t n = 0;
        // Answers have no method and count as "", so asking for a method name counts notifications
        // and the session's own requests. The comparison adds 0 or 1.
        for (const Json& m : sent) n += m.value("method", "") == method;
        return n;
    }
};

Json position(int line, int character) { return {{"line", line}, {"character", character}}; }
// Lines and characters count from 0 and the end is exclusive: range(0, 6, 0, 11) is the five
// letters of "wrold" in "Hello wrold". Characters are UTF-16 units unless the session agreed on
// UTF-8.
Json range(int l1, int c1, int l2, int c2) { return {{"start", position(l1, c1)}, {"end", position(l2, c2)}}; }

const std::string uri = "file:///tmp/notes.txt";

// --- A table of requests and the answers they get ---

struct Exchange {
    const char* name;
    std::string method;
    Json params;
    // Compared with the answer's error code. Rows with 0 check just that a result is there; what
    // the result holds is left to the tests further down.
    int error_code; // 0: a result
};

class Requests : public testing::TestWithParam<Exchange> {};

// Each row gets a new session with the same open document, so a row such as shutdown cannot
// disturb the next. The columns in the table refer to this text: "wrold" is at 6 to 11, the emoji
// takes units 13 and 14, and "teh" is at 16 to 19.
TEST_P(Requests, AreAnsweredAsTheProtocolSays) {
    const Exchange& c = GetParam();
    Client client;
    client.initialize();
    client.open(uri, "Hello wrold, \xF0\x9F\x98\x80 teh cat\n");
    Json answer = client.request(c.method, c.params);
    // A null Json means that no answer with the request's id came at all, which is a different
    // failure from an answer of the wrong kind.
    ASSERT_FALSE(answer.is_null()) << c.name;
    if (c.error_code) {
        ASSERT_TRUE(answer.contains("error")) << c.name << ": " << answer.dump();
        EXPECT_EQ(answer["error"]["code"], c.error_code) << c.name;
        EXPECT_FALSE(answer["error"]["message"].get<std::string>().empty());
    } else {
        EXPECT_TRUE(answer.contains("result")) << c.name << ": " << answer.dump();
    }
}

// Must stay below `uri`: objects at namespace scope in one source file are initialized in the
// order they are defined, and this one copies the string.
const Json doc = {{"uri", uri}};

INSTANTIATE_TEST_SUITE_P(
    Table, Requests,
    testing::Values(
        Exchange{"an unknown method",
                 "textDocument/hover",
                 {{"textDocument", doc}, {"position", position(0, 0)}},
                 rpc_error::method_not_found},
        Exchange{"code actions",
                 "textDocument/codeAction",
                 {{"textDocument", doc}, {"range", range(0, 6, 0, 11)}, {"context", {{"diagnostics", Json::array()}}}},
                 0},
        Exchange{"code actions of a document never opened",
                 "textDocument/codeAction",
                 {{"textDocument", {{"uri", "file:///never.txt"}}},
                  {"range", range(0, 0, 0, 1)},
                  {"context", Json::object()}},
                 rpc_error::invalid_params},
        Exchange{"code actions past the end",
                 "textDocument/codeAction",
                 {{"textDocument", doc}, {"range", range(0, 0, 9, 0)}, {"context", Json::object()}},
                 rpc_error::invalid_params},
        Exchange{"code actions between an emoji's two units",
                 "textDocument/codeAction",
                 {{"textDocument", doc}, {"range", range(0, 14, 0, 15)}, {"context", Json::object()}},
                 rpc_error::invalid_params},
        Exchange{"code actions without a range",
                 "textDocument/codeAction",
                 {{"textDocument", doc}, {"context", Json::object()}},
                 rpc_error::invalid_params},
        Exchange{"a range that ends before it starts",
                 "textDocument/codeAction",
                 {{"textDocument", doc}, {"range", range(0, 5, 0, 1)}, {"context", Json::object()}},
                 rpc_error::invalid_params},
        Exchange{"pull diagnostics", "textDocument/diagnostic", {{"textDocument", doc}}, 0},
        Exchange{"pull diagnostics of a document never opened",
                 "textDocument/diagnostic",
                 {{"textDocument", {{"uri", "file:///never.txt"}}}},
                 rpc_error::invalid_params},
        Exchange{"an unknown command",
                 "workspace/executeCommand",
                 {{"command", "rm"}, {"arguments", Json::array()}},
                 rpc_error::invalid_params},
        Exchange{"a command without its word",
                 "workspace/executeCommand",
                 {{"command", "lextron.addWord"}, {"arguments", Json::array()}},
                 rpc_error::invalid_params},
        Exchange{"ignore in a document never opened",
                 "workspace/executeCommand",
                 {{"command", "lextron.ignoreWord"}, {"arguments", {"file:///never.txt", "teh"}}},
                 rpc_error::invalid_params},
        Exchange{"a second initialize", "initialize", {{"capabilities", Json::object()}}, rpc_error::invalid_request},
        Exchange{"shutdown", "shutdown", nullptr, 0}),
    [](const auto& info) {
        // The test framework takes letters, digits and underscores in these names, so "an emoji's
        // two units" becomes an_emoji_s_two_units. Two rows whose names differ in punctuation
        // alone would end up with the same name, which is not allowed.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// --- Lifecycle ---

TEST(Lifecycle, InitializeAnswersWithTheCapabilitiesAndTheVersion) {
    Client client;
    Json answer = client.initialize();
    const Json& caps = answer["result"]["capabilities"];
    EXPECT_EQ(caps["positionEncoding"], "utf-16");
    // In the protocol 2 stands for incremental changes: the client sends ranges with their new
    // text, and may still send a whole text without a range.
    EXPECT_EQ(caps["textDocumentSync"]["change"], 2);
    EXPECT_EQ(caps["textDocumentSync"]["openClose"], true);
    EXPECT_EQ(caps["codeActionProvider"]["codeActionKinds"], Json::array({"quickfix"}));
    EXPECT_EQ(caps["executeCommandProvider"]["commands"], Json::array({"lextron.addWord", "lextron.ignoreWord"}));
    // This client did not say that it can pull diagnostics, so the session publishes them and does
    // not offer the pull request. The pull model's test has the opposite case.
    EXPECT_FALSE(caps.contains("diagnosticProvider"));
    EXPECT_EQ(answer["result"]["serverInfo"]["name"], "lextron");
    EXPECT_EQ(answer["result"]["serverInfo"]["version"], LEXTRON_BUILD_VERSION);
}

// UTF-8 wins wherever it stands in the client's list, even after UTF-16. With neither offered, or
// no list at all, the answer is UTF-16, which the protocol makes the default.
TEST(Lifecycle, UTF8IsChosenWhenOfferedAndUTF16Otherwise) {
    struct Offer {
        Json encodings;
        const char* chosen;
    };
    for (const Offer& offer :
         {Offer{Json::array({"utf-8", "utf-16"}), "utf-8"}, Offer{Json::array({"utf-16", "utf-8"}), "utf-8"},
          Offer{Json::array({"utf-16"}), "utf-16"}, Offer{Json::array({"utf-32"}), "utf-16"},
          Offer{nullptr, "utf-16"}}) {
        // A new session for each offer, because a second initialize in the same one is refused.
        Client client;
        Json caps = Json::object();
        // The null offer leaves the capability out altogether, as a client does that knows nothing
        // of encodings.
        if (!offer.encodings.is_null()) caps["general"]["positionEncodings"] = offer.encodings;
        EXPECT_EQ(client.initialize(caps)["result"]["capabilities"]["positionEncoding"], offer.chosen)
            << offer.encodings.dump();
    }
}

// A request has an id and must be answered, so it gets server_not_initialized. A notification has
// no id to answer to: the didOpen is dropped, and the missing publication shows that the document
// was not taken in.
TEST(Lifecycle, RequestsBeforeInitializeAreRefusedAndNotificationsDropped) {
    Client client;
    Json answer = client.request("textDocument/codeAction", {{"textDocument", doc}, {"range", range(0, 0, 0, 0)}});
    EXPECT_EQ(answer["error"]["code"], rpc_error::server_not_initialized);
    client.open(uri, "teh");
    EXPECT_EQ(client.count("textDocument/publishDiagnostics"), 0u);
}

// Three ways to end: shutdown then exit gives 0, exit alone gives 1, and input that stops with
// neither gives 1. Between shutdown and exit a further request is still answered, but with
// invalid_request.
TEST(Lifecycle, ExitEndsWithZeroOnlyAfterShutdown) {
    {
        Client client;
        client.initialize();
        client.request("shutdown", nullptr);
        Json after = client.request("textDocument/diagnostic", {{"textDocument", doc}});
        EXPECT_EQ(after["error"]["code"], rpc_error::invalid_request);
        client.notify("exit", nullptr);
        EXPECT_EQ(status_at_end(client.session), 0);
    }
    {
        Client client;
        client.initialize();
        client.notify("exit", nullptr);
        EXPECT_EQ(status_at_end(client.session), 1);
    }
    {
        Client client;
        client.initialize();
        EXPECT_EQ(status_at_end(client.session), 1); // the input ended without exit
    }
}

// None of these may bring an answer, a message to the user or a publication. The didSave names a
// document that is not open and no settings file, so it has no effect either.
TEST(Lifecycle, UnknownNotificationsAreIgnored) {
    Client client;
    client.initialize();
    client.notify("$/setTrace", {{"value", "off"}});
    client.notify("workspace/didChangeWatchedFiles", {{"changes", Json::array()}});
    client.notify("textDocument/didSave", {{"textDocument", doc}});
    // With no capabilities given, initialize() leaves exactly one message in `sent`, so a size of
    // 1 means that the three notifications added nothing.
    EXPECT_TRUE(client.sent.size() == 1u) << client.sent.back().dump(); // the initialize answer alone
}

// --- Bad input ---

struct BadMessage {
    const char* name;
    // Sent as it stands and not through dump(), since several rows are no JSON that a Json value
    // could hold.
    std::string text;
    int code;
};

class BadMessages : public testing::TestWithParam<BadMessage> {};

// Each row checks three things: the sender gets an error, the session notes a complaint, and a
// document opened afterwards is still checked as usual.
TEST_P(BadMessages, AreAnsweredWithAnErrorAndTheSessionGoesOn) {
    const BadMessage& c = GetParam();
    Client client;
    client.initialize();
    client.send(c.text);
    // One message is the answer to initialize and the second is the error. Without this check,
    // back() would return the initialize answer and the failure would be misleading.
    ASSERT_GE(client.sent.size(), 2u) << c.name;
    const Json& answer = client.sent.back();
    EXPECT_EQ(answer["error"]["code"], c.code) << c.name << ": " << answer.dump();
    EXPECT_FALSE(client.session.complaints.empty());
    client.open(uri, "teh");
    EXPECT_EQ(client.published_words(uri), std::vector<std::string>{"teh"}) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadMessages,
    testing::Values(
        BadMessage{"no JSON", "{not json", rpc_error::parse_error},
        BadMessage{"cut short", R"({"jsonrpc":"2.0","id":1,"method":"shut)", rpc_error::parse_error},
        BadMessage{"an array", R"([{"jsonrpc":"2.0","id":1,"method":"shutdown"}])", rpc_error::invalid_request},
        BadMessage{"a number", "42", rpc_error::invalid_request},
        BadMessage{"neither request nor answer", R"({"jsonrpc":"2.0","id":5})", rpc_error::invalid_request},
        BadMessage{"an id that is an object", R"({"jsonrpc":"2.0","id":{},"method":"shutdown"})",
                   rpc_error::invalid_request},
        BadMessage{"a lone surrogate", R"({"jsonrpc":"2.0","method":"x","params":"\ud800"})", rpc_error::parse_error}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(BadInput, AMessageThatCannotBeReadIsAnsweredWithAnIdOfNull) {
    Client client;
    client.initialize();
    // Handed over directly, since send() makes frames of the kind `message` alone. The text
    // received so far does hold an id of 3, yet the answer's id must be null: an id from a broken
    // message is not relied on.
    take_frame(client.session, Frame{FrameKind::bad_message, "{\"id\":3", "a message stopped early"});
    client.settle();
    EXPECT_TRUE(client.sent.back()["id"].is_null());
    EXPECT_EQ(client.sent.back()["error"]["code"], rpc_error::parse_error);
}

TEST(BadInput, BytesThatAreNoUTF8AreReadAsReplacementCharacters) {
    Client client;
    client.initialize();
    // Put together as text because the byte \xE9 alone is not UTF-8, and dump() throws on a string
    // that holds it.
    std::string text = R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":")" + uri +
                       R"(","languageId":"plaintext","version":1,"text":"caf)" + std::string("\xE9") + R"( teh\n"}}})";
    client.send(text);
    EXPECT_EQ(client.published_words(uri), (std::vector<std::string>{"caf", "teh"}));
    ASSERT_TRUE(client.published(uri));
    // The range after the replacement character counts it as one unit.
    EXPECT_EQ((*client.published(uri))["diagnostics"][1]["range"]["start"]["character"], 5);
}

// A didChange has no id, so there is nobody to answer: `sent` keeps the initialize answer alone,
// and the matter shows up in the session's complaints.
TEST(BadInput, AChangeToADocumentNeverOpenedIsToldAndIgnored) {
    Client client;
    client.initialize();
    client.notify("textDocument/didChange", {{"textDocument", {{"uri", "file:///never.txt"}, {"version", 2}}},
                                             {"contentChanges", {{{"text", "x"}}}}});
    EXPECT_EQ(client.sent.size(), 1u);
    ASSERT_FALSE(client.session.complaints.empty());
    EXPECT_NE(client.session.complaints.back().find("not open"), std::string::npos);
}

struct BadChange {
    const char* name;
    // One element of contentChanges, put into the didChange by the test below.
    Json change;
};

class BadChanges : public testing::TestWithParam<BadChange> {};

// A change that cannot be applied leaves the text as it was, tells the
// user, and shows no diagnostics until the whole text comes again.
TEST_P(BadChanges, LeaveTheDocumentOutOfStepUntilItsWholeTextComes) {
    const BadChange& c = GetParam();
    Client client;
    client.initialize();
    // In this text the emoji takes units 2 and 3, and "teh" starts at 5. Position 3 therefore
    // falls inside the emoji.
    client.open(uri, "a \xF0\x9F\x98\x80 teh\n");
    ASSERT_EQ(client.published_words(uri), std::vector<std::string>{"teh"});
    client.notify("textDocument/didChange",
                  {{"textDocument", {{"uri", uri}, {"version", 2}}}, {"contentChanges", {c.change}}});
    EXPECT_EQ(client.session.documents[uri].text, "a \xF0\x9F\x98\x80 teh\n") << c.name;
    // The last publication held "teh", so an empty list here means that a new, empty one was sent.
    // Diagnostics of the kept text would have wrong places in the client, whose text has moved on.
    EXPECT_TRUE(client.published_words(uri).empty()) << c.name;
    EXPECT_EQ(client.count("window/showMessage"), 1u) << c.name;
    // A change without a range replaces the whole text, so the two sides agree again whatever was
    // missed, and checking resumes.
    client.notify("textDocument/didChange",
                  {{"textDocument", {{"uri", uri}, {"version", 3}}}, {"contentChanges", {{{"text", "wrold\n"}}}}});
    EXPECT_EQ(client.published_words(uri), std::vector<std::string>{"wrold"});
}

// The first three rows and the last are ranges that fit no place in the text; "without its text"
// has a good range and lacks the replacement.
INSTANTIATE_TEST_SUITE_P(Table, BadChanges,
                         testing::Values(BadChange{"past the end", {{"range", range(5, 0, 5, 0)}, {"text", "x"}}},
                                         BadChange{"inside an emoji", {{"range", range(0, 3, 0, 3)}, {"text", "x"}}},
                                         BadChange{"backwards", {{"range", range(0, 4, 0, 1)}, {"text", "x"}}},
                                         BadChange{"without its text", {{"range", range(0, 0, 0, 0)}}},
                                         BadChange{"a negative line", {{"range", range(-1, 0, 0, 0)}, {"text", "x"}}}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// --- Diagnostics ---

TEST(Diagnostics, GiveTheWordsRangeSourceCodeMessageAndData) {
    Client client;
    client.initialize();
    client.open(uri, "Hello wrold,\n\xF0\x9F\x98\x80 Teh cat\nre-\ncieve\n");
    const Json* p = client.published(uri);
    ASSERT_TRUE(p);
    EXPECT_EQ((*p)["version"], 1);
    const Json& d = (*p)["diagnostics"];
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0]["range"], range(0, 6, 0, 11));
    EXPECT_EQ(d[0]["source"], "lextron");
    EXPECT_EQ(d[0]["code"], "unrecognized-word");
    // The protocol's 3 is information, the level used when no setting names another; "error" gives
    // 1 and "hint" gives 4.
    EXPECT_EQ(d[0]["severity"], 3);
    EXPECT_EQ(d[0]["message"], "Unrecognized word 'wrold' (best guess 'world')");
    EXPECT_EQ(d[0]["data"]["key"], "wrold");
    // After the emoji: two UTF-16 units, and the guess in the word's case.
    EXPECT_EQ(d[1]["range"], range(1, 3, 1, 6));
    EXPECT_EQ(d[1]["message"], "Unrecognized word 'Teh' (best guess 'The')");
    // A word joined across a line end spans it.
    EXPECT_EQ(d[2]["range"], range(2, 0, 3, 5));
    EXPECT_EQ(d[2]["data"]["key"], "recieve");
}

// A diagnostic's best guess is ranked by the words beside its word, and
// shown only when it is likely the word meant: a name gets none.
TEST(Diagnostics, TheBestGuessIsTheLikelyOneInTheWordsAround) {
    // "leter" stands in two sentences and must get two different guesses, so a guess remembered
    // for the word alone would fail here.
    Client client;
    client.initialize();
    client.open(uri, "I hope this leter finds you.\nWe can meet at a leter time.\nThanks to Durigan and Amdahl.\n");
    const Json& d = (*client.published(uri))["diagnostics"];
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0]["message"], "Unrecognized word 'leter' (best guess 'letter')");
    EXPECT_EQ(d[1]["message"], "Unrecognized word 'leter' (best guess 'later')");
    EXPECT_EQ(d[2]["message"], "Unrecognized word 'Durigan'");
    EXPECT_EQ(d[3]["message"], "Unrecognized word 'Amdahl'");
}

// What a diagnostic says is kept from one publication to the next, and made
// again where a change makes the words beside its word others: the word
// after the change's end and the one before its start alike.
TEST(Diagnostics, AChangeBesideAWordRanksItsGuessAgain) {
    Client client;
    client.initialize();
    // The filler keeps the two "leter" more than 4096 bytes apart, the distance between the points
    // of a reading, so a change near one can leave the other's part of the reading as it was. Its
    // line ends at 80, 160 and so on up to 5920 make 74.
    std::string far(6000, 'x');
    for (std::size_t at = 80; at < far.size(); at += 80) far[at] = '\n';
    client.open(uri, "this leter finds you\n" + far + "\nI hope this leter finds you.\n");
    // Fetches the newest publication at each call and keeps the messages about "leter", so
    // whatever is said of the filler does not matter.
    auto messages = [&] {
        std::vector<std::string> said;
        for (const Json& d : (*client.published(uri))["diagnostics"])
            if (d["data"]["key"] == "leter") said.push_back(d["message"]);
        return said;
    };
    const std::string letter = "Unrecognized word 'leter' (best guess 'letter')";
    const std::string later = "Unrecognized word 'leter' (best guess 'later')";
    ASSERT_EQ(messages(), (std::vector<std::string>{letter, letter}));
    auto change = [&](int version, Json range, const char* text) {
        client.notify("textDocument/didChange", {{"textDocument", {{"uri", uri}, {"version", version}}},
                                                 {"contentChanges", {{{"range", range}, {"text", text}}}}});
    };
    // "this leter finds" becomes "at a leter time" on the last line.
    int last = 1 + static_cast<int>(std::count(far.begin(), far.end(), '\n')) + 1;
    change(2, range(last, 18, last, 28), "time.");
    change(3, range(last, 0, last, 11), "We can meet at a");
    EXPECT_EQ(messages(), (std::vector<std::string>{letter, later}));
    // "this" and "at a" are both four characters long, so "finds" is still at 11 to 16 when the
    // next change replaces it.
    change(4, range(0, 0, 0, 4), "at a");
    change(5, range(0, 11, 0, 16), "time");
    EXPECT_EQ(messages(), (std::vector<std::string>{later, later}));
    // A change that ends right before the word: the reading meets its old
    // state at the word, which it keeps; what it says is as a fresh open's.
    for (const char* before : {"this", "at a", "to", "I hope this"}) {
        change(6, range(0, 0, 0, static_cast<int>(client.session.documents[uri].text.find(" leter"))), before);
        // A session that opens the resulting text from scratch has nothing kept from before, so
        // its message is what the changed document must show too.
        Client fresh;
        fresh.initialize();
        fresh.open(uri, client.session.documents[uri].text);
        EXPECT_EQ((*client.published(uri))["diagnostics"][0]["message"],
                  (*fresh.published(uri))["diagnostics"][0]["message"])
            << before;
    }
}

// The reading after a change goes on to a point of the old reading where
// it meets the old state, and keeps the words after it: a change that ends
// right at that point has changed the word before the first of them.
TEST(Diagnostics, AChangeThatEndsWhereTheReadingMeetsItsOldStateRanksTheNextWordAgain) {
    Client client;
    client.initialize();
    std::string text;
    // 17 bytes a time: the old reading's points, 4096 bytes apart, do not all
    // fall on the same word of it.
    while (text.size() < 100'000) text += "leter time at a  ";
    client.open(uri, text);
    // Refers to the session's own document and hides the file's `doc` in this test. As a reference
    // it shows the text after the change as well, which is what the fresh session is given below.
    const OpenDocument& doc = client.session.documents[uri];
    // Looks for a point that lies on the space just before a "leter". The first point is skipped,
    // since the change needs two bytes in front of the point. If no point falls there the test
    // stops at the next line and does not pass without having tried the case.
    auto at = std::find_if(doc.reading.points.begin() + 1, doc.reading.points.end(),
                           [&](const ReadingPoint& point) { return doc.text.compare(point.offset, 6, " leter") == 0; });
    ASSERT_NE(at, doc.reading.points.end());
    int point = static_cast<int>(at->offset);
    // In "at a  leter" the point is the second space, so point - 2 is the "a" and point - 1 is the
    // end of it. The change makes this "at this  leter": the word before the first kept one is
    // different, and the guess for "leter" may be too.
    client.notify("textDocument/didChange",
                  {{"textDocument", {{"uri", uri}, {"version", 2}}},
                   {"contentChanges", {{{"range", range(0, point - 2, 0, point - 1)}, {"text", "this"}}}}});
    Client fresh;
    fresh.initialize();
    fresh.open(uri, doc.text);
    const Json& kept = (*client.published(uri))["diagnostics"];
    const Json& anew = (*fresh.published(uri))["diagnostics"];
    // The sizes come first because the loop indexes both lists by the length of one. Comparing
    // whole diagnostics catches a kept range that was not moved as well as a stale guess.
    ASSERT_EQ(kept.size(), anew.size());
    for (std::size_t i = 0; i < kept.size(); ++i) ASSERT_EQ(kept[i], anew[i]) << i;
}

TEST(Diagnostics, UnderUTF8TheColumnsAreBytes) {
    Client client;
    client.initialize({{"general", {{"positionEncodings", {"utf-8"}}}}});
    client.open(uri, "\xF0\x9F\x98\x80 teh\n");
    // The emoji is four bytes and the space one, so "teh" is at 5 to 8. In UTF-16 the same word
    // would be at 3 to 6.
    EXPECT_EQ((*client.published(uri))["diagnostics"][0]["range"], range(0, 5, 0, 8));
}

TEST(Diagnostics, AChangeIsReadAgainAndOnlyItsLineChanges) {
    Client client;
    client.initialize();
    client.open(uri, "teh one\nwrold two\nqzx three\n");
    // A copy, not a reference: the next notification adds to `sent` and may move what is stored
    // there.
    Json before = (*client.published(uri))["diagnostics"];
    client.notify("textDocument/didChange", {{"textDocument", {{"uri", uri}, {"version", 2}}},
                                             {"contentChanges", {{{"range", range(1, 0, 1, 5)}, {"text", "world"}}}}});
    const Json* p = client.published(uri);
    EXPECT_EQ((*p)["version"], 2);
    Json after = (*p)["diagnostics"];
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[2]);
}

// The second change counts in the text the first one made: "abc" becomes "abc teh", then 0 to 3
// becomes "wrold". Applied the other way round, the insertion at 3 would split "wrold" and give
// "wro tehld".
TEST(Diagnostics, ChangesAreAppliedInTheirOrder) {
    Client client;
    client.initialize();
    client.open(uri, "abc\n");
    client.notify("textDocument/didChange", {{"textDocument", {{"uri", uri}, {"version", 2}}},
                                             {"contentChanges",
                                              {{{"range", range(0, 3, 0, 3)}, {"text", " teh"}},
                                               {{"range", range(0, 0, 0, 3)}, {"text", "wrold"}}}}});
    EXPECT_EQ(client.session.documents[uri].text, "wrold teh\n");
    EXPECT_EQ(client.published_words(uri), (std::vector<std::string>{"wrold", "teh"}));
}

TEST(Diagnostics, AVersionThatALaterChangeReplacedIsNeverPublished) {
    Client client;
    client.initialize();
    client.open(uri, "abc\n");
    std::size_t published = client.count("textDocument/publishDiagnostics");
    // Two changes read before either is handled: one publication, of the second.
    for (int version : {2, 3})
        take_frame(client.session, Frame{FrameKind::message,
                                         Json{{"jsonrpc", "2.0"},
                                              {"method", "textDocument/didChange"},
                                              {"params",
                                               {{"textDocument", {{"uri", uri}, {"version", version}}},
                                                {"contentChanges", {{{"text", version == 2 ? "teh\n" : "wrold\n"}}}}}}}
                                             .dump(),
                                         {}});
    client.settle();
    EXPECT_EQ(client.count("textDocument/publishDiagnostics"), published + 1);
    EXPECT_EQ((*client.published(uri))["version"], 3);
    EXPECT_EQ(client.published_words(uri), std::vector<std::string>{"wrold"});
}

TEST(Diagnostics, ClosingADocumentClearsThem) {
    Client client;
    client.initialize();
    client.open(uri, "teh\n");
    client.notify("textDocument/didClose", {{"textDocument", doc}});
    // The client keeps showing what was last published, so closing must send an empty list and not
    // merely stop publishing.
    EXPECT_TRUE((*client.published(uri))["diagnostics"].empty());
    // Asks with contains(), since documents[uri] would make an entry for a document that is not
    // there.
    EXPECT_FALSE(client.session.documents.contains(uri));
}

TEST(Diagnostics, FollowTheLanguageOfTheDocument) {
    Client client;
    client.initialize();
    // Markdown leaves out the code span and the link's target but checks the link's text, so "qzx"
    // is shown and "wrold" is not.
    client.open("file:///a.md", "teh `wrold` [qzx](http://x/yy)\n", "markdown");
    EXPECT_EQ(client.published_words("file:///a.md"), (std::vector<std::string>{"teh", "qzx"}));
    client.open("file:///b.txt", "teh `wrold`\n", "plaintext");
    EXPECT_EQ(client.published_words("file:///b.txt"), (std::vector<std::string>{"teh", "wrold"}));
    // The languageId "text" says little, so the name decides: the .md file is read as Markdown and
    // its code span is skipped. The same text in a .txt file above has "wrold" shown.
    client.open("file:///c.md", "teh `wrold`\n", "text");
    EXPECT_EQ(client.published_words("file:///c.md"), (std::vector<std::string>{"teh"}));
    // A program is checked in its comments and strings only.
    client.open("file:///d.cpp", "int teh = wrold; // qzxnote\n", "cpp");
    EXPECT_EQ(client.published_words("file:///d.cpp"), std::vector<std::string>{"qzxnote"});
}

// --- Programs: their comments and strings, their names, their words ---

struct CodeCase {
    const char* name;
    std::string uri;
    std::string language; // the client's languageId
    std::string text;
    std::vector<std::string> words; // published, in order
};

class CodeDocuments : public testing::TestWithParam<CodeCase> {};

// Each row opens one document in a new session. That a publication exists is checked apart from
// its words, because a row may expect no words and published_words() would be empty without any
// publication too.
TEST_P(CodeDocuments, AreCheckedInTheirCommentsAndStringsOnly) {
    const CodeCase& c = GetParam();
    Client client;
    client.initialize();
    client.open(c.uri, c.text, c.language);
    ASSERT_TRUE(client.published(c.uri)) << c.name;
    EXPECT_EQ(client.published_words(c.uri), c.words) << c.name;
}

// The rows from the alias on follow how the language is found: by the languageId, then by the
// file's name (build.rs), then by a script's first line (#!/bin/sh); with none of these nothing is
// checked. Inside strings the escape \n ends "strnig" and does not add an n to it, and the braces
// of a Python f-string are code, so "qzxvalue" is left out.
INSTANTIATE_TEST_SUITE_P(
    Table, CodeDocuments,
    testing::Values(
        CodeCase{"cpp",
                 "file:///w/widget.cpp",
                 "cpp",
                 "// A comment with teh typo.\n"
                 "int wrold = qzxcount(); /* a blokc\n   over lines */\n"
                 "const char* s = \"a strnig\\n%s\";\n"
                 "#include <qzxheader.h>\n",
                 {"teh", "blokc", "strnig"}},
        CodeCase{"python",
                 "file:///w/tool.py",
                 "python",
                 "import qzxmod\n"
                 "def wrold(x):\n"
                 "    \"\"\"A docstring that recieves.\"\"\"\n"
                 "    return f\"speling {qzxvalue}\"  # teh end\n",
                 {"recieves", "speling", "teh"}},
        CodeCase{"a languageId by its alias", "file:///w/run", "sh", "qzxcmd --wrold  # teh\n", {"teh"}},
        CodeCase{"an unknown languageId and a program's name",
                 "file:///w/build.rs",
                 "qzxlang",
                 "fn wrold() {} // teh\n",
                 {"teh"}},
        CodeCase{"an unknown languageId and a script's first line",
                 "file:///w/run",
                 "qzxlang",
                 "#!/bin/sh\nqzxcmd wrold  # teh\n",
                 {"teh"}},
        CodeCase{"an unknown languageId and nothing known", "file:///w/notes.qzx", "qzxlang", "teh wrold\n", {}},
        CodeCase{"plain text named as a program", "file:///w/x.py", "plaintext", "wrold = 1  # teh\n", {"teh"}},
        CodeCase{"an unterminated comment", "file:///w/x.c", "c", "int a; /* teh wrold", {"teh", "wrold"}}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// A word of a comment that the code uses as a name, or as a part of one, is
// the code's own; a change that brings the name into the code makes it so.
TEST(CodeDocuments, AWordTheCodeUsesAsANameIsNotShown) {
    const std::string file = "file:///w/names.cpp";
    Client client;
    client.initialize();
    client.open(file, "// qzxwidget holds the maxQzxlen wdgets\nint qzxwidget = maxQzxlen;\n", "cpp");
    EXPECT_EQ(client.published_words(file), std::vector<std::string>{"wdgets"});
    client.notify("textDocument/didChange",
                  {{"textDocument", {{"uri", file}, {"version", 2}}},
                   {"contentChanges", {{{"range", range(2, 0, 2, 0)}, {"text", "// qzxgadget too\n"}}}}});
    // At this point "qzxgadget" is in a comment alone and counts as a misspelling. The next change
    // declares it in the code, and the comment, which that change does not touch, must lose its
    // diagnostic.
    EXPECT_EQ(client.published_words(file), (std::vector<std::string>{"wdgets", "qzxgadget"}));
    client.notify("textDocument/didChange",
                  {{"textDocument", {{"uri", file}, {"version", 3}}},
                   {"contentChanges", {{{"range", range(3, 0, 3, 0)}, {"text", "long qzxgadget;\n"}}}}});
    EXPECT_EQ(client.published_words(file), std::vector<std::string>{"wdgets"});
    // The code actions offer nothing for the code's own words.
    Json actions = client.request("textDocument/codeAction", {{"textDocument", {{"uri", file}}},
                                                              {"range", range(0, 3, 0, 12)},
                                                              {"context", {{"diagnostics", Json::array()}}}});
    EXPECT_TRUE(actions["result"].empty()) << actions.dump();
    // Prose has no names: the same words are shown there.
    client.open(uri, "qzxwidget wdgets\n");
    EXPECT_EQ(client.published_words(uri), (std::vector<std::string>{"qzxwidget", "wdgets"}));
}

// A program's language brings its words into the check, for every document
// open: those shown before are published again without them.
TEST(CodeDocuments, TheLanguagesWordsJoinTheCheck) {
    Client client;
    client.initialize();
    // Opened before any Python document, so the language's list is not in force yet and
    // "isinstance" and "kwargs" are shown.
    client.open(uri, "isinstance and kwargs, teh\n");
    EXPECT_EQ(client.published_words(uri), (std::vector<std::string>{"isinstance", "kwargs", "teh"}));
    const std::string file = "file:///w/tool.py";
    client.open(file, "def f(**kw):\n    # elif isinstance kwargs teh\n    pass\n", "python");
    EXPECT_EQ(client.published_words(file), std::vector<std::string>{"teh"});
    // This document was not touched. Opening the Python file made its words known to the whole
    // session, so the prose was checked and published again in the same step.
    EXPECT_EQ(client.published_words(uri), std::vector<std::string>{"teh"});
    // A guess made before the list came is not kept.
    Json actions = client.request("textDocument/codeAction", {{"textDocument", {{"uri", uri}}},
                                                              {"range", range(0, 23, 0, 26)},
                                                              {"context", {{"diagnostics", Json::array()}}}});
    EXPECT_FALSE(actions["result"].empty()) << actions.dump();
    // Without the default lists, none comes.
    Client bare;
    bare.initialize(Json::object(), {{"wordLists", {"none"}}});
    bare.open(file, "# isinstance teh\n", "python");
    EXPECT_EQ(bare.published_words(file), (std::vector<std::string>{"isinstance", "teh"}));
}

// A word list that is there but damaged is told, once, and the server goes
// on checking without it.
TEST(CodeDocuments, ADamagedListIsToldAndLeftOut) {
    Client client;
    // Builds a data directory whose Python list has its two words in falling order, and points
    // LEXTRON at it for as long as the two documents are opened.
    std::filesystem::create_directories(client.scratch.path / "own" / "words");
    client.scratch.write("own/words/python.txt", "qzxzeta\nqzxalpha\n");
    const char* was = std::getenv("LEXTRON");
    // Copied into a string because a later setenv may overwrite or free what getenv returned.
    std::optional<std::string> saved = was ? std::optional<std::string>(was) : std::nullopt;
    ::setenv("LEXTRON", (client.scratch.path / "own").c_str(), 1);
    client.initialize();
    client.open("file:///w/a.py", "x = 1  # isinstance teh\n", "python");
    client.open("file:///w/b.py", "# qzxalpha\n", "python");
    // The environment belongs to the whole process, so the old value is put back, or the variable
    // removed if it was not set, before the checks and for the tests that follow.
    if (saved)
        ::setenv("LEXTRON", saved->c_str(), 1);
    else
        ::unsetenv("LEXTRON");
    // Two Python documents were opened and one message came: the failure is remembered and not
    // told again for the second.
    EXPECT_EQ(client.count("window/showMessage"), 1u);
    std::string told;
    for (const Json& m : client.sent)
        if (m.value("method", "") == "window/showMessage") told = m["params"]["message"];
    EXPECT_NE(told.find((client.scratch.path / "own" / "words" / "python.txt").string()), std::string::npos) << told;
    // None of the damaged list is used: "isinstance" is unknown because no Python list is in
    // force, and "qzxalpha", which is in the file, is shown as well.
    EXPECT_EQ(client.published_words("file:///w/a.py"), (std::vector<std::string>{"isinstance", "teh"}));
    EXPECT_EQ(client.published_words("file:///w/b.py"), std::vector<std::string>{"qzxalpha"});
    EXPECT_TRUE(client.request("shutdown", nullptr).contains("result"));
}

// The readings are handed the check of slips: a word in the shape of a slip
// of the keyboard is checked when its small letters are a word or one edit
// from one, and is a name otherwise.
TEST(Diagnostics, ASlipsShapeIsJudgedByTheDictionaries) {
    Client client;
    client.initialize();
    // In small letters "barbaz" is near no word, so "barBaz" passes as a name. "recieve" is one
    // edit from "receive", so it is checked and shown. "plot" is a word, so "ploT" is checked and
    // found right.
    client.open(uri, "the barBaz and recIeve, in a ploT\n");
    EXPECT_EQ(client.published_words(uri), std::vector<std::string>{"recieve"});
}

// A client that says it can pull diagnostics is sent none unasked; each answer carries a resultId
// that the client gives back next time.
TEST(Diagnostics, ThePullModelAnswersAndPublishesNothing) {
    Client client;
    Json answer = client.initialize({{"textDocument", {{"diagnostic", Json::object()}}}});
    EXPECT_TRUE(answer["result"]["capabilities"].contains("diagnosticProvider"));
    client.open(uri, "teh\n");
    EXPECT_EQ(client.count("textDocument/publishDiagnostics"), 0u);
    Json full = client.request("textDocument/diagnostic", {{"textDocument", doc}});
    EXPECT_EQ(full["result"]["kind"], "full");
    ASSERT_EQ(full["result"]["items"].size(), 1u);
    // The document has not changed since that resultId was given, so the answer says "unchanged"
    // and the client keeps its items. After the change below, the same old id gets a full answer
    // again, here an empty one.
    Json same = client.request("textDocument/diagnostic",
                               {{"textDocument", doc}, {"previousResultId", full["result"]["resultId"]}});
    EXPECT_EQ(same["result"]["kind"], "unchanged");
    client.notify("textDocument/didChange",
                  {{"textDocument", {{"uri", uri}, {"version", 2}}}, {"contentChanges", {{{"text", "ok\n"}}}}});
    Json changed = client.request("textDocument/diagnostic",
                                  {{"textDocument", doc}, {"previousResultId", full["result"]["resultId"]}});
    EXPECT_EQ(changed["result"]["kind"], "full");
    EXPECT_TRUE(changed["result"]["items"].empty());
}

// --- Cancellation ---

TEST(Cancellation, AQueuedRequestIsAnsweredAsCancelled) {
    Client client;
    client.initialize();
    client.open(uri, "teh\n");
    Json request = {
        {"jsonrpc", "2.0"}, {"id", 9}, {"method", "textDocument/diagnostic"}, {"params", {{"textDocument", doc}}}};
    // Both messages go into the queue before either is handled; request() would have had its
    // answer before the cancellation was sent. The cancellation comes second and must still reach
    // the request in front of it.
    take_frame(client.session, Frame{FrameKind::message, request.dump(), {}});
    take_frame(client.session,
               Frame{FrameKind::message,
                     Json{{"jsonrpc", "2.0"}, {"method", "$/cancelRequest"}, {"params", {{"id", 9}}}}.dump(),
                     {}});
    client.settle();
    EXPECT_EQ(client.sent.back()["id"], 9);
    // A cancelled request is still answered, with an error, since the client waits for an answer
    // to each id it sent.
    EXPECT_EQ(client.sent.back()["error"]["code"], rpc_error::request_cancelled);
}

TEST(Cancellation, OfARequestAlreadyAnsweredChangesNothing) {
    Client client;
    client.initialize();
    client.open(uri, "teh\n");
    Json answer = client.request("textDocument/diagnostic", {{"textDocument", doc}});
    std::size_t sent = client.sent.size();
    // The request was answered before this came, so there is nothing to cancel and nothing is
    // sent. The id must not stay in `cancelled` either: it would pile up there and strike a later
    // request with the same id.
    client.notify("$/cancelRequest", {{"id", answer["id"]}});
    EXPECT_EQ(client.sent.size(), sent);
    EXPECT_TRUE(client.session.cancelled.empty());
    // An id that comes again later is answered, not cancelled.
    Json again = client.request("textDocument/diagnostic", {{"textDocument", doc}});
    EXPECT_TRUE(again.contains("result"));
}

// --- Code actions ---

std::vector<std::string> titles(const Json& actions) {
    std::vector<std::string> out;
    for (const Json& a : actions) out.push_back(a["title"]);
    return out;
}

TEST(CodeActions, OfferTheGuessesTheFileTheDictionaryAndTheDocument) {
    Client client;
    client.initialize();
    client.open(uri, "Teh cat and teh dog\n");
    Json answer = client.request(
        "textDocument/codeAction",
        {{"textDocument", doc}, {"range", range(0, 1, 0, 1)}, {"context", {{"diagnostics", Json::array()}}}});
    const Json& actions = answer["result"];
    std::vector<std::string> t = titles(actions);
    ASSERT_GE(t.size(), 4u);
    EXPECT_EQ(t[0], "Replace with The");
    EXPECT_EQ(actions[0]["isPreferred"], true);
    EXPECT_EQ(actions[0]["kind"], "quickfix");
    EXPECT_EQ(actions[0]["edit"]["changes"][uri], Json::array({{{"range", range(0, 0, 0, 3)}, {"newText", "The"}}}));
    EXPECT_EQ(actions[0]["diagnostics"][0]["data"]["key"], "teh");
    for (std::size_t i = 1; i < actions.size(); ++i) EXPECT_FALSE(actions[i].contains("isPreferred")) << t[i];
    // The last three actions are fixed and are counted from the end, because the number of guesses
    // before them depends on the dictionary.
    EXPECT_EQ(t[t.size() - 3], "Replace every 'Teh' in this file");
    // Each occurrence keeps its own case: "Teh" at 0 to 3 becomes "The", and "teh" at 12 to 15
    // becomes "the". The title shows the word as it stands under the cursor.
    EXPECT_EQ(actions[t.size() - 3]["edit"]["changes"][uri],
              Json::array({{{"range", range(0, 0, 0, 3)}, {"newText", "The"}},
                           {{"range", range(0, 12, 0, 15)}, {"newText", "the"}}}));
    EXPECT_EQ(t[t.size() - 2], "Add 'Teh' to the dictionary");
    EXPECT_EQ(actions[t.size() - 2]["command"]["command"], "lextron.addWord");
    // The command is given the key in small letters while its title shows 'Teh'.
    EXPECT_EQ(actions[t.size() - 2]["command"]["arguments"], Json::array({"teh"}));
    EXPECT_EQ(t.back(), "Ignore 'Teh' in this document");
    EXPECT_EQ(actions.back()["command"]["arguments"], Json::array({uri, "teh"}));
}

// The quick fixes of a word are its guesses in the words beside it, and
// each occurrence replaced by its own best guess there.
TEST(CodeActions, AreTheGuessesOfEachPlace) {
    Client client;
    client.initialize();
    client.open(uri, "this leter finds you\nat a leter time\n");
    // Returns a copy of the result, since a lambda without a stated return type drops the
    // reference. A reference would point into the answer, which is gone when the call ends.
    auto actions = [&](int line, int character) {
        return client.request("textDocument/codeAction", {{"textDocument", doc},
                                                          {"range", range(line, character, line, character)},
                                                          {"context", {{"diagnostics", Json::array()}}}})["result"];
    };
    Json first = actions(0, 6), second = actions(1, 6);
    EXPECT_EQ(first[0]["title"], "Replace with letter");
    EXPECT_EQ(second[0]["title"], "Replace with later");
    std::vector<std::string> t = titles(first);
    // Looked up by title because its index depends on how many guesses come first. The same index
    // then picks the action out of `first`.
    auto every = std::find(t.begin(), t.end(), "Replace every 'leter' in this file");
    ASSERT_NE(every, t.end());
    EXPECT_EQ(first[every - t.begin()]["edit"]["changes"][uri],
              Json::array({{{"range", range(0, 5, 0, 10)}, {"newText", "letter"}},
                           {{"range", range(1, 5, 1, 10)}, {"newText", "later"}}}));
}

TEST(CodeActions, TrustTheirOwnPlacesOverTheClientsColumns) {
    Client client;
    client.initialize();
    // In UTF-16 units the two emoji take 0 to 3 and "teh" is at 5 to 8; in bytes it is at 9 to 12.
    // The client's 9 to 12, read as units, would be "cat", so an edit made from it would replace
    // the wrong word.
    client.open(uri, "\xF0\x9F\x98\x80\xF0\x9F\x98\x80 teh cat\n");
    // The client's diagnostic counts bytes (9): the server's range is what counts.
    Json diagnostic = {
        {"range", range(0, 9, 0, 12)}, {"source", "lextron"}, {"message", "x"}, {"data", {{"key", "teh"}}}};
    Json answer = client.request(
        "textDocument/codeAction",
        {{"textDocument", doc}, {"range", range(0, 6, 0, 6)}, {"context", {{"diagnostics", {diagnostic}}}}});
    ASSERT_FALSE(answer["result"].empty());
    EXPECT_EQ(answer["result"][0]["edit"]["changes"][uri][0]["range"], range(0, 5, 0, 8));
    // With the cursor elsewhere on the line, the context's data names the word.
    Json elsewhere = client.request(
        "textDocument/codeAction",
        {{"textDocument", doc}, {"range", range(0, 10, 0, 10)}, {"context", {{"diagnostics", {diagnostic}}}}});
    ASSERT_FALSE(elsewhere["result"].empty());
    EXPECT_EQ(elsewhere["result"][0]["title"], "Replace with the");
    // Without it, a cursor on no word gets nothing.
    Json nothing = client.request(
        "textDocument/codeAction",
        {{"textDocument", doc}, {"range", range(0, 10, 0, 10)}, {"context", {{"diagnostics", Json::array()}}}});
    EXPECT_TRUE(nothing["result"].empty());
}

TEST(CodeActions, OnlyQuickFixesAreOffered) {
    Client client;
    client.initialize();
    client.open(uri, "teh\n");
    // A client may ask for certain kinds of action. "quickfix" gets the usual list; a request for
    // other kinds gets an empty result, not an error.
    for (auto [only, some] : {std::pair{Json::array({"quickfix"}), true}, std::pair{Json::array({"refactor"}), false},
                              std::pair{Json::array({"source.organizeImports"}), false}}) {
        Json answer =
            client.request("textDocument/codeAction",
                           {{"textDocument", doc}, {"range", range(0, 0, 0, 3)}, {"context", {{"only", only}}}});
        EXPECT_EQ(!answer["result"].empty(), some) << only.dump();
    }
}

TEST(CodeActions, AJoinedWordIsReplacedWhole) {
    Client client;
    client.initialize();
    client.open(uri, "a re-\ncieve b\n");
    Json answer = client.request("textDocument/codeAction",
                                 {{"textDocument", doc}, {"range", range(1, 2, 1, 2)}, {"context", Json::object()}});
    ASSERT_FALSE(answer["result"].empty());
    EXPECT_EQ(answer["result"][0]["title"], "Replace with receive");
    EXPECT_EQ(answer["result"][0]["edit"]["changes"][uri][0]["range"], range(0, 2, 1, 5));
}

// --- Commands ---

TEST(Commands, AddAWordToThePairAndCheckEveryDocumentAgain) {
    Client client;
    client.initialize();
    client.open(uri, "qzxlextron and teh\n");
    client.open("file:///other.txt", "more qzxlextron\n");
    Json answer =
        client.request("workspace/executeCommand", {{"command", "lextron.addWord"}, {"arguments", {"qzxlextron"}}});
    EXPECT_TRUE(answer.contains("result")) << answer.dump();
    // Both documents are published again within the same request, the second one without having
    // been named in the command.
    EXPECT_EQ(client.published_words(uri), std::vector<std::string>{"teh"});
    EXPECT_TRUE(client.published_words("file:///other.txt").empty());
    EXPECT_EQ(client.scratch.read("mine.asc"), "qzxlextron\n");
    // A session started now reads it from the pair.
    Client next;
    next.initialize(Json::object(), {{"personalDictionary", client.pair()}});
    next.open(uri, "qzxlextron\n");
    EXPECT_TRUE(next.published_words(uri).empty());
}

TEST(Commands, AWordThatCannotBeWrittenIsAnError) {
    Client client;
    client.initialize(Json::object(),
                      {{"personalDictionary", (client.scratch.path / "no" / "such" / "dir" / "x.dic").string()}});
    client.open(uri, "qzxlextron\n");
    Json answer =
        client.request("workspace/executeCommand", {{"command", "lextron.addWord"}, {"arguments", {"qzxlextron"}}});
    EXPECT_EQ(answer["error"]["code"], rpc_error::request_failed) << answer.dump();
    // A failed write must not leave the word accepted in memory: it would vanish from the
    // diagnostics now and be back after a restart.
    EXPECT_EQ(client.published_words(uri), std::vector<std::string>{"qzxlextron"});
}

TEST(Commands, IgnoreAWordInOneDocumentOnly) {
    Client client;
    client.initialize();
    client.open(uri, "teh\n");
    client.open("file:///other.txt", "teh\n");
    client.request("workspace/executeCommand", {{"command", "lextron.ignoreWord"}, {"arguments", {uri, "teh"}}});
    EXPECT_TRUE(client.published_words(uri).empty());
    EXPECT_EQ(client.published_words("file:///other.txt"), std::vector<std::string>{"teh"});
    // Ignoring a word lives in the session alone; no personal dictionary is made for it.
    EXPECT_FALSE(client.scratch.exists("mine.dic"));
}

// --- Configuration ---

TEST(Configuration, ChangesTakeEffectWithoutARestart) {
    Client client;
    client.initialize();
    client.open(uri, "teh https://exmaple.com\n");
    EXPECT_EQ(client.published_words(uri), std::vector<std::string>{"teh"});
    client.notify("workspace/didChangeConfiguration",
                  {{"settings", {{"lextron", {{"everyWord", true}, {"severity", "error"}}}}}});
    // The URL's letters are words now, and the lists that come by default
    // (computing's knows https) are left out with the skip rules.
    EXPECT_EQ(client.published_words(uri), (std::vector<std::string>{"teh", "https", "exmaple"}));
    EXPECT_EQ((*client.published(uri))["diagnostics"][0]["severity"], 1);
    client.notify("workspace/didChangeConfiguration", {{"settings", {{"lextron", {{"guesses", 0}}}}}});
    // With no guesses wanted the message ends after the word and has no empty parenthesis.
    EXPECT_EQ((*client.published(uri))["diagnostics"][0]["message"], "Unrecognized word 'teh'");
}

TEST(Configuration, IsAskedOfAClientThatAnswersIt) {
    Client client;
    client.initialize({{"workspace", {{"configuration", true}}}});
    // The session's own request, sent because the client said it can answer
    // workspace/configuration. Its id is needed below, as the client's answer must carry it back.
    Json asked = client.sent.back();
    ASSERT_EQ(asked["method"], "workspace/configuration");
    EXPECT_EQ(asked["params"]["items"][0]["section"], "lextron");
    client.open(uri, "teh\n");
    // The result is an array with one entry for each item asked for, here one. The document was
    // opened before the answer came, so the new severity has to reach a document already
    // published.
    client.send(Json{{"jsonrpc", "2.0"}, {"id", asked["id"]}, {"result", {{{"severity", "hint"}}}}});
    EXPECT_EQ((*client.published(uri))["diagnostics"][0]["severity"], 4);
    // A change asks again; an answer of null leaves the initialization options.
    client.notify("workspace/didChangeConfiguration", {{"settings", nullptr}});
    Json again = client.sent.back();
    ASSERT_EQ(again["method"], "workspace/configuration");
    // A null entry means that the client has no settings for the section. The "hint" taken earlier
    // does not linger: the severity is back at 3.
    client.send(Json{{"jsonrpc", "2.0"}, {"id", again["id"]}, {"result", {nullptr}}});
    EXPECT_EQ((*client.published(uri))["diagnostics"][0]["severity"], 3);
}

TEST(Configuration, BadValuesAreToldAndTheRestTaken) {
    Client client;
    client.initialize();
    client.open(uri, "teh\n");
    client.notify("workspace/didChangeConfiguration",
                  {{"settings", {{"severity", "loud"}, {"guesses", -1}, {"everyWord", "yes"}, {"markdown", false}}}});
    EXPECT_EQ(client.count("window/showMessage"), 3u);
    EXPECT_EQ((*client.published(uri))["diagnostics"][0]["severity"], 3);
}

// The English variant and the bundled word lists are settings too, in
// force at once; a value that is none is told and leaves the one before;
// what the server's command line names wins.
TEST(Configuration, TheVariantAndTheWordListsAreSettings) {
    const std::string text = "The colour of stderr, the color of isinstance.\n";
    Client client;
    client.initialize(Json::object(), {{"lang", "en_GB"}});
    client.open(uri, text);
    // Under British spelling "color" is the stranger, and the default lists do not hold
    // "isinstance".
    EXPECT_EQ(client.published_words(uri), (std::vector<std::string>{"color", "isinstance"}));
    client.notify("workspace/didChangeConfiguration",
                  {{"settings", {{"lextron", {{"lang", "american"}, {"wordLists", {"none", "python"}}}}}}});
    EXPECT_EQ(client.published_words(uri), std::vector<std::string>{"colour"});
    client.notify("workspace/didChangeConfiguration",
                  {{"settings", {{"lang", "klingon"}, {"wordLists", {"klingon"}}}}});
    // Both values are refused, with one message each. What comes back is en_GB and the default
    // lists, not the American and Python of the notification before: each set of client settings
    // is laid over the initialization options, not over the last set.
    EXPECT_EQ(client.count("window/showMessage"), 2u);
    EXPECT_EQ(client.published_words(uri), (std::vector<std::string>{"color", "isinstance"}));
    Client flagged;
    // Set before initialize, in the settings that the client's are laid over, as the command line
    // does. Both are expected to stand against the client's "american" and "none": "color" is
    // shown and "isinstance" is not.
    flagged.session.base.check.lang = "en_AU";
    flagged.session.base.check.word_lists = {"python"};
    flagged.initialize(Json::object(), {{"lang", "american"}, {"wordLists", {"none"}}});
    flagged.open(uri, text);
    EXPECT_EQ(flagged.published_words(uri), std::vector<std::string>{"color"});
}

TEST(Configuration, ANamedDictionaryIsCheckedWith) {
    Client client;
    client.initialize();
    // Used to make a dictionary on disk that holds the word. The second client then names it as an
    // additional dictionary, while its own personal one stays empty.
    client.request("workspace/executeCommand", {{"command", "lextron.addWord"}, {"arguments", {"qzxlextron"}}});
    Client other;
    other.initialize(Json::object(), {{"dictionaries", {client.pair()}}});
    other.open(uri, "qzxlextron teh\n");
    EXPECT_EQ(other.published_words(uri), std::vector<std::string>{"teh"});
    other.notify("workspace/didChangeConfiguration",
                 {{"settings", {{"dictionaries", {(client.scratch.path / "absent").string()}}}}});
    // The new list replaces the old one, so the word from the first dictionary is unknown again,
    // and the missing file is told once.
    EXPECT_EQ(other.published_words(uri), (std::vector<std::string>{"qzxlextron", "teh"}));
    EXPECT_EQ(other.count("window/showMessage"), 1u);
}

// --- The project's settings file ---

struct Project {
    ScratchDirectory folder{"lsp-project"};
    // The path is absolute, so its leading slash gives the usual three. Nothing is escaped, so
    // names must be plain. An empty name gives the folder itself with a slash at the end.
    std::string uri_of(const std::string& name) const { return "file://" + (folder.path / name).string(); }
    // Replaces the whole settings file. The session is not told; a test sends didSave or
    // didChangeWatchedFiles for that.
    void write(const std::string& text) const { folder.write("lextron.toml", text); }
};

// Returns the newest message shown to the user, or an empty string, so it can also be printed in a
// failure when there was none.
std::string last_message(const Client& client) {
    for (auto m = client.sent.rbegin(); m != client.sent.rend(); ++m)
        if ((*m).value("method", "") == "window/showMessage") return (*m)["params"]["message"];
    return "";
}

// The workspace folder's settings file is read, under the client's
// settings; a [[files]] table gives a document its language.
TEST(ProjectSettings, AreReadFromTheWorkspaceFolderUnderTheClients) {
    Project project;
    project.write("words = [\"qzxproj\"]\nlang = \"en_GB\"\n[[files]]\nmatch = \"*.inc\"\nlanguage = \"c\"\n");
    Client client;
    // Written out instead of calling initialize(), which has no way to add rootUri.
    Json answer = client.request("initialize", {{"processId", nullptr},
                                                {"rootUri", project.uri_of("")},
                                                {"capabilities", Json::object()},
                                                {"initializationOptions", {{"personalDictionary", client.pair()}}}});
    ASSERT_TRUE(answer.contains("result")) << answer.dump();
    client.notify("initialized", Json::object());
    // Neither file exists on disk; their text comes with didOpen. The second is in a subfolder,
    // and the pattern "*.inc" must match it there too.
    const std::string notes = project.uri_of("notes.txt"), inc = project.uri_of("sub/a.inc");
    client.open(notes, "qzxproj qzxother, the colour and color\n");
    EXPECT_EQ(client.published_words(notes), (std::vector<std::string>{"qzxother", "color"}));
    // The languageId is unknown, so reading the text as C comes from the [[files]] table. As C,
    // "qzxother" is code and left alone, and "qzxproj" in the comment is known from the file's
    // words.
    client.open(inc, "int qzxother; // teh qzxproj\n", "qzxlang");
    EXPECT_EQ(client.published_words(inc), std::vector<std::string>{"teh"});
    client.notify("workspace/didChangeConfiguration", {{"settings", {{"lextron", {{"lang", "american"}}}}}});
    // The client's "american" wins over the file's en_GB, so "colour" is now the one shown. The
    // file's word list stays in force: "qzxproj" is still not shown.
    EXPECT_EQ(client.published_words(notes), (std::vector<std::string>{"qzxother", "colour"}));
    EXPECT_EQ(client.count("window/showMessage"), 0u) << last_message(client);
    // Without a workspace folder, the first document's directory is the folder.
    Client alone;
    alone.initialize();
    alone.open(notes, "qzxproj qzxother\n");
    EXPECT_EQ(alone.published_words(notes), std::vector<std::string>{"qzxother"});
}

// A change of the file, saved or seen by the client, is in force at once;
// a file that cannot be used is told with its file, line and key, and the
// settings read before stay.
TEST(ProjectSettings, AreReadAgainWhenTheFileChanges) {
    Project project;
    project.write("words = [\"qzxproj\"]\n");
    Client client;
    // Names the folder through workspaceFolders this time, and says that file watching may be
    // registered later. The session then asks for it once, with client/registerCapability.
    client.request("initialize",
                   {{"processId", nullptr},
                    {"workspaceFolders", {{{"uri", project.uri_of("")}, {"name", "w"}}}},
                    {"capabilities", {{"workspace", {{"didChangeWatchedFiles", {{"dynamicRegistration", true}}}}}}},
                    {"initializationOptions", {{"personalDictionary", client.pair()}}}});
    client.notify("initialized", Json::object());
    EXPECT_EQ(client.count("client/registerCapability"), 1u);
    const std::string notes = project.uri_of("notes.txt"), settings = project.uri_of("lextron.toml");
    client.open(notes, "qzxproj qzxother teh\n");
    EXPECT_EQ(client.published_words(notes), (std::vector<std::string>{"qzxother", "teh"}));
    project.write("words = [\"qzxproj\", \"qzxother\"]\n");
    // The settings file was never opened as a document; a save that names its URI is enough to
    // have it read again.
    client.notify("textDocument/didSave", {{"textDocument", {{"uri", settings}}}});
    EXPECT_EQ(client.published_words(notes), std::vector<std::string>{"teh"});
    struct Bad {
        std::string text;
        std::string told; // after the file's name
    };
    for (const Bad& bad : {Bad{"words = [\"qzxproj\"]\nlang = 7\n", ":2: lang"}, Bad{"\nwords = [\"qzx\"\n", ":2"},
                           Bad{"qzxkey = true\n", ":1: qzxkey"}}) {
        project.write(bad.text);
        // Taken anew for each file because the count runs over the whole test.
        std::size_t told = client.count("window/showMessage");
        client.notify("workspace/didChangeWatchedFiles", {{"changes", {{{"uri", settings}, {"type", 2}}}}});
        EXPECT_EQ(client.count("window/showMessage"), told + 1) << bad.text;
        EXPECT_NE(last_message(client).find((project.folder.path / "lextron.toml").string() + bad.told),
                  std::string::npos)
            << last_message(client);
        // The first bad file lists "qzxproj" alone. Had its good part been taken, "qzxother" would
        // be shown again, so a file with an error is refused as a whole.
        EXPECT_EQ(client.published_words(notes), std::vector<std::string>{"teh"}) << bad.text;
    }
    std::filesystem::remove(project.folder.path / "lextron.toml");
    // The protocol's 3 means deleted, as 2 above means changed. Unlike a file with an error, a
    // file that is gone takes its settings with it, so both project words are shown again.
    client.notify("workspace/didChangeWatchedFiles", {{"changes", {{{"uri", settings}, {"type", 3}}}}});
    EXPECT_EQ(client.published_words(notes), (std::vector<std::string>{"qzxproj", "qzxother", "teh"}));
    EXPECT_TRUE(client.request("shutdown", nullptr).contains("result"));
}

} // namespace
