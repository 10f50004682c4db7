#include "dict/master_words.hpp"

// Longer groups come first, so a writer that takes the first group matching
// at a position codes greedily by longest match. Code 207 repeats "ne" and is
// never the first match; readers still decode it.
const char* const fragment_table[88] = {
    "ation", "ties", "able", "ally", "tion", "ness", "ment", "less", // 130
    "ance",  "ence", "ious", "sion", "ward", "ing",  "ies",  "ous",  // 138
    "ion",   "ate",  "and",  "ent",  "nce",  "men",  "ity",  "ism",  // 146
    "ial",   "ful",  "cal",  "age",  "ure",  "ant",  "ish",  "for",  // 154
    "the",   "ic",   "oo",   "er",   "ed",   "ly",   "al",   "ty",   // 162
    "es",    "ve",   "ar",   "is",   "le",   "st",   "it",   "ti",   // 170
    "ea",    "nt",   "or",   "en",   "at",   "nd",   "in",   "he",   // 178
    "re",    "on",   "an",   "th",   "ee",   "tt",   "ff",   "ll",   // 186
    "ph",    "de",   "as",   "rt",   "ha",   "ne",   "ng",   "og",   // 194
    "ce",    "am",   "ra",   "ss",   "te",   "ne",   "um",   "il",   // 202
    "us",    "ab",   "ia",   "ct",   "sm",   "ec",   "pt",   "ac",   // 210
};
