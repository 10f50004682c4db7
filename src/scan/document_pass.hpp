// The reading pass: every word of the document once, counted, compared with
// the word before it, and collected among the distinct words, which it puts
// in ascending order at the end.
#pragma once

#include "files/byte_file.hpp"
#include "scan/distinct_words.hpp"
#include "scan/skip_rules.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr int double_word_slots = 100; // only 0 to 98 are filled: the table ends with an empty slot

// What the reading pass finds out about the document's words.
struct DocumentWords {
    std::uint64_t total_words = 0;                           // words read
    std::uint64_t unique_words = 0;                          // distinct words: the size of ascending
    std::vector<const char*> ascending;                      // every distinct word once, in ascending byte order
    std::vector<WordStore> stores;                           // where the texts of ascending live
    std::array<std::string, double_word_slots> double_words; // repeated words; empty = no word
    // By the code rules: the words of the identifiers of the program's code
    // (scan/code_rules.hpp, identifier_words), in ascending byte order, and
    // where their texts live; and the words of its comments and strings that
    // are among them, which ascending leaves out: a word that the program
    // uses as a name is no misspelling where a comment names it.
    std::vector<const char*> identifiers;
    std::vector<WordStore> identifier_stores;
    std::vector<std::string> left_out;
};

// How the reading pass shares a document out: a stretch a reader, each at
// least least_stretch bytes long, so that starting a reader pays.
struct PassShare {
    unsigned readers = 1;
    std::uint64_t least_stretch = std::uint64_t{1} << 20;
};

// Reads the document's text by the rules and fills words (a document
// without words leaves total_words 0). A long regular file read by the plain
// rules or every word is shared out among the readers (the stream's own
// thread among them, the only one that reports progress), and what they find
// is what one reading from the start finds. By the code rules the words of
// the identifiers are collected too, and the words among them left out of
// ascending (total_words still counts them). Afterwards the stream stands
// anywhere in the text.
void read_document(InFile& doc, DocumentWords& words, SkipRules rules, PassShare share = {});
