// The unrecognized words of the document, in ascending byte order, built by
// the checking pass and annotated by the correction pass.
#pragma once

#include <cstdint>

struct UnrecEntry {
    const char* word = nullptr;        // shared with the distinct words of the reading, lower case
    const char* replacement = nullptr; // replaces every later occurrence when replace_all is set
    std::uint8_t accept_all = 0;       // every later occurrence passes unchanged; counts as accepted
    std::uint8_t replace_all = 0;      // every later occurrence is replaced by replacement
    UnrecEntry* next = nullptr;        // the next entry in ascending word order
};

struct UnrecList {
    UnrecEntry* head = nullptr;
    UnrecEntry* tail = nullptr;
    std::uint32_t count = 0;
};
