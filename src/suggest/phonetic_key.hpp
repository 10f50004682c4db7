// A key that spells how a word sounds, so that words written differently but
// said alike meet: the consonants as sounds, each run of vowels as one mark,
// silent letters left out.
#pragma once

#include <string>
#include <string_view>

// The key of a word of lower-case ASCII letters and apostrophes (other bytes
// are passed over). Its characters: consonant sounds (b d f g h j k l m n p r
// s t v w y, x for the sound of sh and ch, 0 for th) and '*' for a run of
// vowels within the word; a vowel sound at the end leaves no mark.
// `seperate` and `separate` both give `s*p*r*t`, `fysical` and `physical` `f*s*k*l`.
std::string phonetic_key(std::string_view word);
