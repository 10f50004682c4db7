// How to check: everything that says which words are known and which text
// holds words, handed as one value to every mode. The command line makes it;
// what a mode does with the words (list, report, answer an editor) is the
// mode's own.
#pragma once

#include "scan/skip_rules.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct CheckSettings {
    bool every_word = false;               // no text is skipped: every run of letters is a word
    bool markdown = false;                 // the documents are Markdown, whatever their names
    std::string language;                  // the documents' language, whatever their names (rules_named), or ""
    std::vector<std::string> dictionaries; // the personal dictionaries, as named, in order
    std::size_t guesses = 1;               // the guesses shown after a word, at most
    // The English variant as named ("en_GB", "british", "en-gb"); "" for
    // none, when the locale's variant is taken if it names one, else
    // master.dic as found.
    std::string lang;
    // The bundled word lists named, in order, besides those in use by
    // default; "none" among them leaves the default ones out.
    std::vector<std::string> word_lists;
};

// The rules that tell a document's words from the text that is none: by its
// name, and where that says nothing by the "#!" line at the front of
// first_bytes (the document's first first_line_lookahead bytes, or none).
SkipRules rules_for(const CheckSettings& settings, std::string_view document_name, std::string_view first_bytes = {});
