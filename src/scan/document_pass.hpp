// The reading pass: every word of the document once, counted, compared with
// the word before it, and collected in the word tree.
#pragma once

#include "files/byte_file.hpp"
#include "scan/skip_rules.hpp"
#include "scan/word_tree.hpp"

#include <array>
#include <cstdint>
#include <string>

constexpr int double_word_slots = 100; // only 0 to 98 are filled: the table ends with an empty slot

// What the reading pass finds out about the document's words.
struct DocumentWords {
    std::uint64_t total_words = 0;  // words read
    std::uint64_t unique_words = 0; // distinct words: the nodes of the tree
    WordTreeNode* tree_root = nullptr;
    std::array<std::string, double_word_slots> double_words; // repeated words; empty = no word
};

// Reads the document's text by the rules and fills words (a document
// without words leaves total_words 0).
void read_document(InFile& doc, DocumentWords& words, SkipRules rules);
