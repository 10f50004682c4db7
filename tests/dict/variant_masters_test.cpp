// The committed master dictionaries of the English variants: each decodes to
// the figures its generator wrote beside it, spells as a reader of that
// variant expects, and has the image and the suggester's index that the
// build made of it where a program of the build tree looks for them.
#include "base/fingerprint.hpp"
#include "dict/english_variants.hpp"
#include "dict/master_dictionary.hpp"
#include "dict/master_image.hpp"
#include "files/mapped_file.hpp"
#include "suggest/dictionaries_suggester.hpp"
#include "suggest/suggester.hpp"
#include "suggest/word_frequencies.hpp"

#include "support/master_files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace {

std::string data_dir_of(const EnglishVariant& variant) {
    std::string dir = LEXTRON_TEST_DATA_DIR;
    return variant.directory.empty() ? dir : dir + "/" + std::string(variant.directory);
}

const MasterWords& committed(const EnglishVariant& variant) {
    static std::map<std::string_view, MasterWords> read;
    auto found = read.find(variant.name);
    if (found == read.end()) {
        std::optional<MasterWords> master = read_master_file(variant_master_path(variant, LEXTRON_TEST_DATA_DIR));
        EXPECT_TRUE(master) << variant.name;
        found = read.emplace(variant.name, master ? std::move(*master) : MasterWords{}).first;
    }
    return found->second;
}

class VariantMaster : public ::testing::TestWithParam<std::string_view> {
  protected:
    const EnglishVariant& variant() const { return *variant_named(GetParam()); }
};

TEST_P(VariantMaster, DecodesToTheFiguresWrittenBesideIt) {
    const MasterWords& master = committed(variant());
    std::map<std::string, std::uint64_t> expected =
        read_expected_master(data_dir_of(variant()) + "/master_expected.txt");
    EXPECT_EQ(word_count(master.words), expected["words"]);
    std::size_t apostrophes = 0, longest = 0;
    for (std::string_view word : words_of(master.words)) {
        apostrophes += word.find('\'') != std::string_view::npos;
        longest = std::max(longest, word.size());
    }
    EXPECT_EQ(apostrophes, expected["with_apostrophe"]);
    EXPECT_EQ(longest, expected["longest_word"]);
    EXPECT_EQ(std::filesystem::file_size(master.path), expected["file_size"]);
}

// The build's image and index of each variant are made from exactly its
// master.dic: taken, they give its words and guesses, not those of another.
TEST_P(VariantMaster, HasTheImageAndTheIndexTheBuildMadeOfIt) {
    const MasterWords& master = committed(variant());
    std::string bytes;
    {
        std::ifstream in(master.path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string made_dir = std::string(LEXTRON_BUILD_DIR) + "/data";
    if (!variant().directory.empty()) made_dir += "/" + std::string(variant().directory);
    std::optional<MappedFile> image = map_file(made_dir + "/" + std::string(master_image_name));
    ASSERT_TRUE(image) << made_dir;
    std::optional<WordSet> words = master_image_words(bytes_of(*image), fingerprint_of(bytes), bytes.size());
    ASSERT_TRUE(words) << "the image in " << made_dir << " is not that of " << master.path;
    EXPECT_EQ(words->pool, master.words.pool);
    std::optional<SuggestIndex> index = mapped_master_index(master);
    ASSERT_TRUE(index) << "no fitting index in " << made_dir;
    EXPECT_EQ(word_count(*index), word_count(master.words));
}

TEST_P(VariantMaster, EveryWordHasAFrequencyInTheSharedTable) {
    std::optional<WordFrequencies> table =
        load_word_frequencies(std::string(LEXTRON_TEST_DATA_DIR) + "/" + std::string(word_frequencies_name));
    ASSERT_TRUE(table);
    std::vector<std::string_view> missing;
    for (std::string_view word : words_of(committed(variant()).words))
        if (!frequency_cost(*table, word)) missing.push_back(word);
    EXPECT_EQ(missing, std::vector<std::string_view>{"tis"}) << "only the project's own extra word has none";
}

// The shared table ranks a variant's own spellings as it ranks the
// American ones: the first guess is the variant's word.
TEST_P(VariantMaster, GuessesItsOwnSpellingFirst) {
    struct Guess {
        const char* written;
        const char* american;
        const char* other; // the word of the variants that spell it otherwise
    };
    const Guess guesses[] = {{"colr", "color", "colour"}, {"centr", "center", "centre"}};
    std::optional<WordFrequencies> table =
        load_word_frequencies(std::string(LEXTRON_TEST_DATA_DIR) + "/" + std::string(word_frequencies_name));
    ASSERT_TRUE(table);
    std::vector<std::string_view> words = words_of(committed(variant()).words);
    Suggester suggester = make_suggester(words, *table);
    for (const Guess& g : guesses) {
        std::vector<std::string> first = suggest_words(suggester, g.written, 1);
        ASSERT_EQ(first.size(), 1u) << g.written;
        EXPECT_EQ(first[0], variant().directory.empty() ? g.american : g.other) << g.written;
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, VariantMaster, ::testing::Values("en_US", "en_GB", "en_GB-ize", "en_CA", "en_AU"),
                         [](const auto& info) {
                             std::string name(info.param);
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

// Spellings a reader of each variant can check, in the order en_US, en_GB,
// en_GB-ize, en_CA, en_AU: 'x' where the variant knows the word.
struct Spelling {
    const char* word;
    const char* known;
};

const Spelling spellings[] = {
    {"colour", ".xxxx"},  {"color", "x...."},     {"organise", ".x..x"},  {"organize", "x.xx."},  {"centre", ".xxxx"},
    {"center", "x...."},  {"travelled", ".xxxx"}, {"traveled", "x...."},  {"aluminium", ".xx.x"}, {"aluminum", "x..x."},
    {"analyse", ".xx.x"}, {"analyze", "x..x."},   {"catalogue", ".xxxx"}, {"catalog", "x...."},   {"defence", ".xxxx"},
    {"defense", "x...."}, {"realise", ".x..x"},   {"realize", "x.xx."},   {"programme", ".xx.."}, {"program", "xxxxx"},
    {"cheque", ".xxxx"},  {"licence", ".xxxx"},   {"license", "xxxxx"},   {"jewellery", ".xxxx"}, {"g'day", "....x"},
    {"maths", ".xx.x"},   {"the", "xxxxx"},       {"tis", "xxxxx"},
};

TEST(VariantSpellings, EachVariantKnowsItsOwnSpellingsAndNotTheOthers) {
    std::span<const EnglishVariant> variants = english_variants();
    for (const Spelling& s : spellings)
        for (std::size_t v = 0; v < variants.size(); ++v)
            EXPECT_EQ(holds(committed(variants[v]).words, s.word), s.known[v] == 'x')
                << s.word << " in " << variants[v].name;
}

} // namespace
