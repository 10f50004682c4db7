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
    std::string language;                  // the documents' language, whatever their names (rules_named), or ""
    std::vector<std::string> dictionaries; // the personal dictionaries, as named, in order
    std::size_t guesses = 1;               // the guesses shown after a word, at most
    bool guesses_given = false;            // guesses was asked for, which a configuration leaves as it is
    // Words known in every document besides the dictionaries' (a project's
    // words = [...]), as written; plain lists of such words, one a line
    // (--words-file, word-files), by path. Both are only read, never written.
    std::vector<std::string> words;
    std::vector<std::string> word_files;
    // The English variant as named ("en_GB", "british", "en-gb"); "" for
    // none, when the locale's variant is taken if it names one, else
    // master.dic as found.
    std::string lang;
    // The bundled word lists named, in order, besides those in use by
    // default; "none" among them leaves the default ones out.
    std::vector<std::string> word_lists;
    // The variant that a project's settings file names for the file (its
    // lang, or its [[files]] table's), which the variant's choice takes
    // after --lang and the pipe mode's -d and before the locale; "" for none.
    std::string configuration_lang;
    IgnorePatterns ignore; // text that holds no words (scan/ignore_patterns.hpp)
};

// The rules that tell a document's words from the text that is none: by its
// name, and where that says nothing by the "#!" line at the front of
// first_bytes (the document's first first_line_lookahead bytes, or none).
SkipRules rules_for(const CheckSettings& settings, std::string_view document_name, std::string_view first_bytes = {});
