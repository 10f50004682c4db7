// Spellings a reader of each English variant can check, in the order of
// english_variants() (en_US, en_GB, en_GB-ize, en_CA, en_AU): 'x' where the
// variant knows the word. The dictionaries' tests hold the master
// dictionaries to it, the engine's and the modes' the variant each run reads.
#pragma once

struct Spelling {
    const char* word;
    const char* known;
};

// The handful of words that tell every variant from the others.
inline constexpr Spelling telling_spellings[] = {
    {"colour", ".xxxx"}, {"color", "x...."},     {"organise", ".x..x"},  {"organize", "x.xx."},
    {"centre", ".xxxx"}, {"travelled", ".xxxx"}, {"aluminium", ".xx.x"},
};

inline constexpr Spelling more_spellings[] = {
    {"center", "x...."},    {"traveled", "x...."},  {"aluminum", "x..x."}, {"analyse", ".xx.x"}, {"analyze", "x..x."},
    {"catalogue", ".xxxx"}, {"catalog", "x...."},   {"defence", ".xxxx"},  {"defense", "x...."}, {"realise", ".x..x"},
    {"realize", "x.xx."},   {"programme", ".xx.."}, {"program", "xxxxx"},  {"cheque", ".xxxx"},  {"licence", ".xxxx"},
    {"license", "xxxxx"},   {"jewellery", ".xxxx"}, {"g'day", "....x"},    {"maths", ".xx.x"},   {"the", "xxxxx"},
    {"tis", "xxxxx"},
};
