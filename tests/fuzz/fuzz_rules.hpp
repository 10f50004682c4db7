// The rules a fuzz target reads by, chosen by one byte of its input: below
// 128 every word, the plain skip rules or Markdown's, as the byte modulo 3
// says; from 128 up the code rules of a language of the table.
#pragma once

#include "scan/languages.hpp"
#include "scan/skip_rules.hpp"

#include <cstdint>

inline SkipRules rules_of_byte(std::uint8_t byte) {
    if (byte < 128) {
        switch (byte % 3) {
        case 0: return SkipRules::every_word;
        case 1: return SkipRules::plain;
        default: return SkipRules::markdown;
        }
    }
    return SkipRules::code(static_cast<Language>(1 + (byte - 128) % (language_table_size - 1)));
}
