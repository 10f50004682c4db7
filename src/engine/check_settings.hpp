// How to check: everything that says which words are known and which text
// holds words, handed as one value to every mode. The command line makes it,
// and a project's configuration (engine/project_config.hpp) fills in what
// the command line leaves; what a mode does with the words (list, report,
// answer an editor) is the mode's own.
#pragma once

#include "scan/ignore_patterns.hpp"
#include "scan/skip_rules.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CheckSettings {
    bool every_word = false;               // no text is skipped: every run of letters is a word
    bool markdown = false;                 // the documents are Markdown, whatever their names
    std::vector<std::string> dictionaries; // the personal dictionaries, as named, in order
    std::size_t guesses = 1;               // the guesses shown after a word, at most
    bool guesses_given = false;            // guesses was asked for, which a configuration leaves as it is
    // Words known in every document besides the dictionaries' (a project's
    // words = [...]), as written; plain lists of such words, one a line
    // (--words-file, word-files), by path. Both are only read, never written.
    std::vector<std::string> words;
    std::vector<std::string> word_files;
    std::optional<std::string> lang;                    // the English variant asked for by name ("en_GB")
    std::optional<std::vector<std::string>> word_lists; // the bundled word lists asked for by name ("none" too)
    std::string language;                               // the source language a file is read as ("c"), "" for
                                                        // the one its name or first line says
    IgnorePatterns ignore;                              // text that holds no words (scan/ignore_patterns.hpp)
};

// The rules that tell a document's words from the text that is none.
SkipRules rules_for(const CheckSettings& settings, std::string_view document_name);
