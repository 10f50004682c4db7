// What a client may set, in the section "lextron" of its configuration
// (the same members in initializationOptions): read at the start, again at
// each change of the configuration, and in force at once, with no restart.
//
//   dictionaries        personal dictionaries to check with, named as on the command line
//   personalDictionary  the pair "Add to the dictionary" keeps words in
//   everyWord           no text is skipped: every run of letters is a word
//   markdown            every document is read as Markdown
//   severity            "error", "warning", "information" (the default) or "hint"
//   guesses             how many guesses the quick fixes offer (5)
//   lang                the English variant, as --lang names it ("en_GB", "british")
//   wordLists           the bundled word lists, as --words names them (["python"], ["none"])
//
// --lang and --words on the server's command line win over lang and
// wordLists. The project's settings file in the workspace folder lies
// under all of these (lsp/server.cpp reads it).
#pragma once

#include "engine/check_settings.hpp"
#include "lsp/json.hpp"

#include <cstddef>
#include <string>
#include <vector>

constexpr std::size_t default_server_guesses = 5;
constexpr std::size_t most_server_guesses = 50;

enum class Severity { error = 1, warning = 2, information = 3, hint = 4 };

struct ServerSettings {
    CheckSettings check;                       // the words known and the text read as words
    std::string personal_pair;                 // the .dic words are added to; "" for the default pair
    Severity severity = Severity::information; // of each diagnostic
};

ServerSettings default_server_settings();

// The settings that value (an object with the members above, or one with a
// member "lextron" that has them) makes of base: a member that is there
// replaces base's. What is wrong with a member (a value of the wrong kind)
// goes to problems, one line each, and that member is left as base has it.
ServerSettings read_settings(const Json* value, ServerSettings base, std::vector<std::string>& problems);

// Whether two settings read the same words from a text and know the same
// words (not so, the documents are read again).
bool same_check(const ServerSettings& a, const ServerSettings& b);
