// The English variants: their names, the locale, the order in which a run's
// inputs choose one, and where a variant's master.dic is found.
#include "dict/english_variants.hpp"
#include "dict/master_dictionary.hpp"

#include "support/scratch_directory.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Feeds the functions that pick an English variant from tables of inputs and small trees of files,
// and compares what they give as text. A variant is passed about as a pointer, null meaning no
// variant; name_of turns it into its name or "(none)", so a table row can hold either outcome as a
// plain string. The tests go from names, through locale and precedence, to files on disk and
// paths. Each file test has a scratch directory of its own, while the last test changes the shared
// made_data_dirs and puts it back.
std::string name_of(const EnglishVariant* variant) { return variant ? std::string(variant->name) : "(none)"; }

struct NameCase {
    const char* given;
    const char* variant; // "(none)" when the name is none
};

// A name has to match whole: a missing letter (en_G), one too many (britishx) and a trailing space
// all give none. Case does not count, and '-' and '_' stand for each other, so en_gb_ize is
// en_GB-ize.
const NameCase name_cases[] = {
    {"en_US", "en_US"},
    {"american", "en_US"},
    {"en", "en_US"},
    {"en_GB", "en_GB"},
    {"en-gb", "en_GB"},
    {"EN_GB", "en_GB"},
    {"En-Gb", "en_GB"},
    {"british", "en_GB"},
    {"British", "en_GB"},
    {"en_GB-ise", "en_GB"},
    {"en-GB-ise", "en_GB"},
    {"en_GB-ize", "en_GB-ize"},
    {"en_gb_ize", "en_GB-ize"},
    {"en_GB-oxendict", "en_GB-ize"},
    {"british-ize", "en_GB-ize"},
    {"en_CA", "en_CA"},
    {"canadian", "en_CA"},
    {"en_AU", "en_AU"},
    {"australian", "en_AU"},
    {"AUSTRALIAN", "en_AU"},
    {"xx_YY", "(none)"},
    {"", "(none)"},
    {"en_GB.UTF-8", "(none)"}, // a locale, not a name: variant_of_locale reads those
    {"en_NZ", "(none)"},
    {"en_GB ", "(none)"},
    {"britishx", "(none)"},
    {"en_G", "(none)"},
};

class VariantName : public ::testing::TestWithParam<NameCase> {};

TEST_P(VariantName, StandsForItsVariantInAnyCase) {
    EXPECT_EQ(name_of(variant_named(GetParam().given)), GetParam().variant);
}

INSTANTIATE_TEST_SUITE_P(Cases, VariantName, ::testing::ValuesIn(name_cases));

TEST(EnglishVariants, AmericanIsMasterDicAndEachOtherHasADirectoryOfItsOwn) {
    // The count is asserted first because an empty list would make the [0] and subspan(1) below
    // undefined.
    ASSERT_EQ(english_variants().size(), 5u);
    EXPECT_EQ(&english_variants()[0], &american_english());
    EXPECT_EQ(american_english().name, "en_US");
    EXPECT_EQ(american_english().directory, "");
    for (const EnglishVariant& variant : english_variants().subspan(1)) {
        EXPECT_EQ(variant.directory, variant.name);
        EXPECT_EQ(variant_named(variant.name), &variant);
    }
}

TEST(EnglishVariants, TheKnownNamesListEveryNameThatIsTaken) {
    std::string known = known_variant_names();
    EXPECT_EQ(known.substr(0, 5), "en_US");
    for (const EnglishVariant& variant : english_variants()) {
        EXPECT_NE(known.find(variant.name), std::string::npos) << variant.name;
        for (std::string_view alias : variant.aliases) EXPECT_NE(known.find(alias), std::string::npos) << alias;
    }
    // Since en_GB is also the beginning of en_GB-ize, finding it alone does not show that it has
    // its own entry; the bracket and first alias do.
    EXPECT_NE(known.find("en_GB (british"), std::string::npos) << known;
}

struct LocaleCase {
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    const char* locale; // nullptr: none
    const char* variant;
};

// The first value that is neither null nor empty decides, in the order of the columns. Without
// what follows '.' or '@', the rest must be a variant's whole name: en_CA.ISO-8859-1@euro gives
// en_CA, but en_GBR.UTF-8 leaves en_GBR and gives none. The bare en gives none here, though
// variant_named takes it for en_US.
const LocaleCase locale_cases[] = {
    {nullptr, nullptr, "en_GB.UTF-8", "en_GB.UTF-8", "en_GB"},
    {nullptr, nullptr, "en_AU@euro", "en_AU@euro", "en_AU"},
    {nullptr, nullptr, "en_CA.ISO-8859-1@euro", "en_CA.ISO-8859-1@euro", "en_CA"},
    {nullptr, nullptr, "en_US.UTF-8", "en_US.UTF-8", "en_US"},
    {nullptr, nullptr, "en_GB", "en_GB", "en_GB"},
    {nullptr, "en_CA.UTF-8", "en_GB.UTF-8", "en_CA.UTF-8", "en_CA"},
    {"en_AU.UTF-8", "en_CA.UTF-8", "en_GB.UTF-8", "en_AU.UTF-8", "en_AU"},
    // LC_ALL decides even when it names no variant, as it does for every
    // other part of the locale.
    {"C", nullptr, "en_GB.UTF-8", "C", "(none)"},
    {"POSIX", "en_GB.UTF-8", nullptr, "POSIX", "(none)"},
    {"C.UTF-8", nullptr, nullptr, "C.UTF-8", "(none)"},
    {"", "", "en_GB.UTF-8", "en_GB.UTF-8", "en_GB"}, // empty is unset
    {"", nullptr, "", nullptr, "(none)"},
    {nullptr, nullptr, nullptr, nullptr, "(none)"},
    {nullptr, nullptr, "de_DE.UTF-8", "de_DE.UTF-8", "(none)"},
    {nullptr, nullptr, "en_IN.UTF-8", "en_IN.UTF-8", "(none)"},
    {nullptr, nullptr, "en", "en", "(none)"},
    {nullptr, nullptr, "british", "british", "(none)"}, // an alias is no locale
    {nullptr, nullptr, "en_GB-ize.UTF-8", "en_GB-ize.UTF-8", "en_GB-ize"},
    {nullptr, nullptr, "en_GBR.UTF-8", "en_GBR.UTF-8", "(none)"},
};

class Locale : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(Locale, NamesAVariantByItsLanguageAndTerritory) {
    const LocaleCase& c = GetParam();
    std::optional<std::string_view> locale = messages_locale(c.lc_all, c.lc_messages, c.lang);
    ASSERT_EQ(locale.has_value(), c.locale != nullptr);
    // Both sides agree that there is no locale, so c.locale is null and must not reach the
    // comparison below; the variant column is not looked at in such a row.
    if (!locale) return;
    EXPECT_EQ(*locale, c.locale);
    EXPECT_EQ(name_of(variant_of_locale(*locale)), c.variant);
}

INSTANTIATE_TEST_SUITE_P(Cases, Locale, ::testing::ValuesIn(locale_cases));

// The inputs of one run, strongest first. An input left out is {}, which differs from an empty
// string that was given: an empty flag is refused, a missing one is passed over.
struct ChoiceCase {
    const char* name;
    std::optional<std::string> flag, pipe_name, configuration, locale;
    const char* variant; // "(none)" when refused
    VariantSource source;
    std::optional<std::string> refused;
};

// A flag, pipe name or configuration that names no variant ends the choice, even if a weaker input
// would do: flag xx_YY with pipe name british gives a null variant, source flag and refused xx_YY.
// A locale is treated more leniently: de_DE.UTF-8 is dropped and the result is en_US with source
// none.
const ChoiceCase choice_cases[] = {
    {"nothing_gives_american", {}, {}, {}, {}, "en_US", VariantSource::none, {}},
    {"the_locale", {}, {}, {}, "en_GB.UTF-8", "en_GB", VariantSource::locale, {}},
    {"a_locale_of_no_variant_is_passed_over", {}, {}, {}, "de_DE.UTF-8", "en_US", VariantSource::none, {}},
    {"the_configuration_over_the_locale", {}, {}, "en_CA", "en_GB.UTF-8", "en_CA", VariantSource::configuration, {}},
    {"the_pipe_name_over_the_configuration", {}, "australian", "en_CA", "en_GB", "en_AU", VariantSource::pipe_name, {}},
    {"the_flag_over_everything", "en_GB-ize", "australian", "en_CA", "en_GB", "en_GB-ize", VariantSource::flag, {}},
    {"the_flag_american_over_the_locale", "en_US", {}, {}, "en_GB.UTF-8", "en_US", VariantSource::flag, {}},
    {"an_unknown_flag_is_refused", "xx_YY", "british", {}, "en_GB", "(none)", VariantSource::flag, "xx_YY"},
    {"an_unknown_pipe_name_is_refused", {}, "klingon", "en_CA", {}, "(none)", VariantSource::pipe_name, "klingon"},
    {"an_unknown_configuration_is_refused", {}, {}, "en-xx", "en_GB", "(none)", VariantSource::configuration, "en-xx"},
    {"an_empty_flag_is_refused", "", {}, {}, "en_GB", "(none)", VariantSource::flag, ""},
    {"the_c_locale_gives_american", {}, {}, {}, "C", "en_US", VariantSource::none, {}},
};

class Choice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(Choice, TheFirstInputGivenDecides) {
    const ChoiceCase& c = GetParam();
    VariantChoice choice = choose_variant({c.flag, c.pipe_name, c.configuration, c.locale});
    EXPECT_EQ(name_of(choice.variant), c.variant);
    EXPECT_EQ(choice.source, c.source);
    EXPECT_EQ(choice.refused, c.refused);
}

INSTANTIATE_TEST_SUITE_P(Cases, Choice, ::testing::ValuesIn(choice_cases),
                         [](const auto& info) { return std::string(info.param.name); });

class VariantFiles : public ::testing::Test {
  protected:
    ScratchDirectory scratch{"variants"};
    std::string at(const std::string& name) const { return (scratch.path / name).string(); }
    void place(const std::string& name) {
        fs::create_directories(fs::path(at(name)).parent_path());
        scratch.write(name, "0-0a");
    }
};

TEST_F(VariantFiles, AVariantIsFoundInTheFirstDirectoryThatHoldsIt) {
    place("first/master.dic");
    place("second/en_GB/master.dic");
    place("third/en_GB/master.dic");
    place("third/en_CA/master.dic");
    std::vector<std::string> dirs = {at("first"), at("second"), at("third")};
    // The directory third holds an en_GB too, but the earlier one wins. For en_CA the search goes
    // past second, which has only en_GB, and on to third.
    EXPECT_EQ(find_variant_master(*variant_named("en_GB"), dirs), at("second/en_GB/master.dic"));
    EXPECT_EQ(find_variant_master(*variant_named("en_CA"), dirs), at("third/en_CA/master.dic"));
    EXPECT_EQ(find_variant_master(*variant_named("en_AU"), dirs), std::nullopt);
    EXPECT_EQ(find_variant_master(american_english(), dirs), at("first/master.dic"));
    EXPECT_EQ(find_variant_master(american_english(), {at("second")}), std::nullopt);
    EXPECT_EQ(find_variant_master(*variant_named("en_GB"), {}), std::nullopt);
}

TEST_F(VariantFiles, OnlyAReadableRegularFileIsTaken) {
    fs::create_directories(at("a/en_GB/master.dic")); // a directory under the name
    place("b/en_GB/master.dic");
    fs::create_directories(at("c/en_GB"));
    fs::create_symlink(at("nowhere"), at("c/en_GB/master.dic")); // dangling
    // The two unusable entries come before the good one, so b is reached only if both are passed
    // over without ending the search.
    std::vector<std::string> dirs = {at("a"), at("c"), at("b")};
    EXPECT_EQ(find_variant_master(*variant_named("en_GB"), dirs), at("b/en_GB/master.dic"));
    // A link to a master.dic is followed, as for every dictionary a user names.
    fs::create_directories(at("d/en_GB"));
    fs::create_symlink(at("b/en_GB/master.dic"), at("d/en_GB/master.dic"));
    EXPECT_EQ(find_variant_master(*variant_named("en_GB"), {at("d")}), at("d/en_GB/master.dic"));
    // Root can read a file whatever its permission bits say, so the case would fail when run as
    // root.
    if (::geteuid() != 0) {
        place("e/en_GB/master.dic");
        fs::permissions(at("e/en_GB/master.dic"), fs::perms::none);
        EXPECT_EQ(find_variant_master(*variant_named("en_GB"), {at("e"), at("b")}), at("b/en_GB/master.dic"));
    }
}

TEST_F(VariantFiles, AmericanKeepsTheCaseRuleOfMasterDic) {
    place("x/MASTER.DIC");
    place("x/Master.dic");
    // With no master.dic in the exact case, MASTER.DIC is taken before Master.dic although both
    // are there; an exact name added later beats them both.
    EXPECT_EQ(find_variant_master(american_english(), {at("x")}), at("x/MASTER.DIC"));
    place("x/master.dic");
    EXPECT_EQ(find_variant_master(american_english(), {at("x")}), at("x/master.dic"));
    // A variant's name is the generator's own: no case rule.
    place("y/en_gb/master.dic");
    place("y/en_GB/MASTER.DIC");
    // One candidate has the directory in the wrong case and the other the file, so each half of
    // the path is seen to need its exact spelling.
    EXPECT_EQ(find_variant_master(*variant_named("en_GB"), {at("y")}), std::nullopt);
}

TEST(VariantPaths, AVariantLiesInItsDirectoryBesideMasterDic) {
    EXPECT_EQ(variant_master_path(*variant_named("en_GB-ize"), "/usr/share/lextron"),
              "/usr/share/lextron/en_GB-ize/master.dic");
    EXPECT_EQ(variant_master_path(american_english(), "/usr/share/lextron"), "/usr/share/lextron/master.dic");
    // An empty directory gives a relative path, with no slash in front that would make it start at
    // the root.
    EXPECT_EQ(variant_master_path(*variant_named("en_AU"), ""), "en_AU/master.dic");
    EXPECT_EQ(name_of(variant_of_master_path("/usr/share/lextron/en_AU/master.dic")), "en_AU");
    EXPECT_EQ(name_of(variant_of_master_path("en_GB-ize/master.dic")), "en_GB-ize");
    EXPECT_EQ(name_of(variant_of_master_path("/usr/share/lextron/master.dic")), "(none)");
    EXPECT_EQ(name_of(variant_of_master_path("master.dic")), "(none)");
    EXPECT_EQ(name_of(variant_of_master_path("/home/en_gb/master.dic")), "(none)");
}

// What the build makes from a variant's master.dic lies in the variant's
// directory under the build's data/; beside the master.dic read first.
TEST(VariantPaths, TheMadeFilesOfAVariantAreLookedForInItsDirectory) {
    // The list is shared by the whole process, so its value is kept to be put back for the tests
    // that run after this one.
    std::vector<std::string> saved = made_data_dirs;
    made_data_dirs = {"/build/data", "/usr/share/lextron"};
    EXPECT_EQ(made_file_dirs("/src/data/en_GB/master.dic"),
              (std::vector<std::string>{"/src/data/en_GB", "/build/data/en_GB", "/usr/share/lextron/en_GB"}));
    // The directory of the master.dic comes first and is not repeated: /usr/share/lextron/en_CA
    // would also come from the second entry of made_data_dirs, yet is listed once.
    EXPECT_EQ(made_file_dirs("/usr/share/lextron/en_CA/master.dic"),
              (std::vector<std::string>{"/usr/share/lextron/en_CA", "/build/data/en_CA"}));
    EXPECT_EQ(made_file_dirs("/src/data/master.dic"),
              (std::vector<std::string>{"/src/data", "/build/data", "/usr/share/lextron"}));
    // The checks above are EXPECT, which goes on after a failure, so this line is reached even
    // when one of them fails.
    made_data_dirs = saved;
}

} // namespace
