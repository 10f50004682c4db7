// A table of records found by their text, for the passes that must tell at
// once whether a word was met before: open addressing, linear probing, kept
// at most half full.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

inline std::size_t text_hash(std::string_view text) {
    std::size_t h = 14695981039346656037ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

// The held text is the text: compared in line, as most lookups find their
// word at once and a call would cost more than the comparison. The held
// text's terminator ends the loop where it is the shorter.
inline bool holds_text(const char* held, std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && held[i] == text[i]) ++i;
    return i == text.size() && held[i] == '\0';
}

// TextOf gives a record's NUL-terminated text; records are not owned.
template <typename Record, const char* (*TextOf)(const Record*), std::size_t (*Hash)(std::string_view) = text_hash>
struct TextTable {
    std::vector<Record*> slots = std::vector<Record*>(1024, nullptr);
    std::size_t used = 0;

    // The slot that holds the record with this text, or the empty slot where
    // such a record belongs.
    Record*& slot(std::string_view text) { return slot(text, Hash(text)); }

    // The same, for a text whose Hash is known already.
    Record*& slot(std::string_view text, std::size_t hash) {
        std::size_t mask = slots.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Record*& at = slots[i];
            if (!at) return at;
            if (holds_text(TextOf(at), text)) return at;
        }
    }

    Record* find(std::string_view text) { return slot(text); }

    // Puts the record into the empty slot that slot() gave for its text.
    void fill(Record*& empty, Record* record) {
        empty = record;
        if (++used * 2 > slots.size()) grow();
    }

  private:
    void grow() {
        std::vector<Record*> old(slots.size() * 2, nullptr);
        old.swap(slots);
        for (Record* record : old)
            if (record) slot(TextOf(record)) = record;
    }
};

// For a table of texts themselves, each its own record.
inline const char* text_itself(const char* text) { return text; }
