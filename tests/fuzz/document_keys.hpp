// The distinct keys of a document as the report's list holds them: read by
// the scanner, a possessive's apostrophe and s taken off.
#pragma once

#include "files/byte_file.hpp"
#include "scan/word_scanner.hpp"

#include <set>
#include <string>

inline std::set<std::string> document_keys(InFile& doc, SkipRules rules) {
    std::set<std::string> keys;
    static char word[max_word_length + 1];
    std::size_t length = 0;
    in_seek(doc, 0);
    ScanState reading{rules};
    while (read_word(doc, reading, word, &length, nullptr) == WordScan::word) {
        std::string key(word, length);
        if (key.size() >= 2 && key.compare(key.size() - 2, 2, "'s") == 0) key.resize(key.size() - 2);
        if (!key.empty()) keys.insert(key);
    }
    return keys;
}
