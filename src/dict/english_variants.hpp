// The English variants of the master dictionary: American (master.dic
// itself), British with -ise, British with -ize (the Oxford spelling),
// Canadian and Australian. Each is made by tools/make_master_dictionary
// from SCOWL's lists of its spelling and lies in a directory of its own
// beside master.dic, under the name master.dic: the menus and the rule of
// --dictionary never take a file of that name for a personal dictionary,
// and what the build makes from it (master-words.dat, suggest-index.dat)
// lies beside it under the usual names.
//
// Everything here is a value: a name that is no variant gives none, and
// the caller says so in its own words.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct EnglishVariant {
    std::string_view name;        // as written in --lang and the locale: "en_GB"
    std::string_view description; // "British English, -ise spellings"
    // The directory beside master.dic that holds the variant's master.dic;
    // empty for American, whose master is master.dic itself.
    std::string_view directory;
    // The SCOWL spelling category whose lists are added to SCOWL's common
    // English ones to make the variant.
    std::string_view scowl_spelling;
    // Other names for it, as editors and other checkers write them.
    std::span<const std::string_view> aliases;
};

// American first: it is master.dic, the variant when nothing names one.
std::span<const EnglishVariant> english_variants();
const EnglishVariant& american_english();

// The variant a name stands for: a variant's name or one of its aliases,
// in any case, "-" and "_" alike ("en-gb", "EN_GB", "british"); none for
// any other name.
const EnglishVariant* variant_named(std::string_view name);

// The names that variant_named knows, each variant's name first and then
// its aliases, for a message that refuses a name: "en_US (american, en),
// en_GB (british, en_GB-ise), ...".
std::string known_variant_names();

// The locale that the environment names for messages: the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty, as the C library takes
// them; none when all three are unset or empty.
std::optional<std::string_view> messages_locale(const char* lc_all, const char* lc_messages, const char* lang);

// The variant a locale names: its language and territory, without the
// codeset and the modifier ("en_GB.UTF-8", "en_AU@euro", "en_CA"), when
// they are one of the variants; none for C, POSIX, another language or
// territory, or a name that is none of these.
const EnglishVariant* variant_of_locale(std::string_view locale);

// Where a choice came from, first to last in the order they are asked.
enum class VariantSource {
    flag,          // --lang NAME
    pipe_name,     // -d NAME in the pipe mode
    configuration, // the language server's settings or the project's configuration
    locale,        // LC_ALL, LC_MESSAGES, LANG
    none,          // nothing named one: master.dic as found
};

// What the run was told, each empty when not given.
struct VariantRequest {
    std::optional<std::string> flag;          // --lang
    std::optional<std::string> pipe_name;     // -d in the pipe mode
    std::optional<std::string> configuration; // the settings' or the configuration's language
    std::optional<std::string> locale;        // messages_locale of the environment
};

struct VariantChoice {
    // The variant chosen; American when nothing named one (source none).
    const EnglishVariant* variant = nullptr;
    VariantSource source = VariantSource::none;
    // A name given by the flag, -d or the configuration that is no variant:
    // the run is refused with known_variant_names (variant is then null).
    // A locale that names none is passed over instead, as every program
    // passes over a locale it has no messages for.
    std::optional<std::string> refused;
};

// The first of flag, -d, configuration and locale that is given decides;
// with none of them, American English (master.dic as found).
VariantChoice choose_variant(const VariantRequest& request);

// The path of a variant's master.dic in dir ("" for the current one).
std::string variant_master_path(const EnglishVariant& variant, const std::string& dir);

// The path of the variant's master.dic in the first directory of dirs that
// holds one as a regular file that can be read; none when none does.
// American English is master.dic itself, found as always (with the DOS
// name's case rule) by the master dictionary's own search.
std::optional<std::string> find_variant_master(const EnglishVariant& variant, const std::vector<std::string>& dirs);

// The variant whose directory a master.dic lies in: its directory's name is
// the variant's directory; none for any other place.
const EnglishVariant* variant_of_master_path(const std::string& master_path);
