#include "suggest/phonetic_key.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

struct KeyCase {
    const char* word;
    const char* key;
};

// Each row with the reason its key is so.
const KeyCase key_cases[] = {
    {"separate", "s*p*r*t"}, // each run of vowels one mark, none at the end
    {"seperate", "s*p*r*t"}, // so a vowel for a vowel changes nothing
    {"physical", "f*s*k*l"}, // ph is f, y between consonants a vowel, c before a k
    {"fysical", "f*s*k*l"},
    {"knight", "n*t"}, // the k of kn and the gh are silent
    {"nite", "n*t"},
    {"accommodate", "*k*m*d*t"}, // doubled letters once
    {"acommodate", "*k*m*d*t"},
    {"accident", "*ks*d*nt"}, // the second c before i is an s
    {"nation", "n*x*n"},      // ti before a vowel is sh
    {"shun", "x*n"},
    {"church", "x*rx"},
    {"catch", "k*x"},         // tch is ch
    {"thin", "0*n"},          // th
    {"lamb", "l*m"},          // the b of mb at the end is silent
    {"science", "s*ns"},      // the c of sc before i
    {"judge", "j*j"},         // dg before e is j, g before e a j
    {"wrist", "r*st"},        // the w of wr
    {"why", "w"},             // the h of wh, the y at the end a vowel
    {"yes", "y*s"},           // a y before a vowel is a consonant
    {"xylophone", "s*l*f*n"}, // x at the start is s
    {"box", "b*ks"},
    {"don't", "d*nt"}, // apostrophes are not said
    {"", ""},
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.word; }

class PhoneticKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(PhoneticKey, SpellsTheSound) { EXPECT_EQ(phonetic_key(GetParam().word), GetParam().key); }

INSTANTIATE_TEST_SUITE_P(Cases, PhoneticKey, ::testing::ValuesIn(key_cases), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.word; *c; ++c)
        if (*c >= 'a' && *c <= 'z') name += *c;
    return name.empty() ? std::string("empty") : name;
});

TEST(PhoneticKey, WordsThatSoundDifferentKeepDifferentKeys) {
    EXPECT_NE(phonetic_key("bat"), phonetic_key("pat"));
    EXPECT_NE(phonetic_key("college"), phonetic_key("colleague")); // g before e is j, before u a g
}

} // namespace
