/*
 * Decides which variety of English a run uses and where its master.dic lies. choose_variant weighs
 * the names a request carries against the table of variants, falling back on the locale and then
 * on American English. The variant it gives leads find_variant_master through the data directories
 * to a file, and variant_of_master_path goes the other way, from a path to its variant. The
 * pointers handed out refer to the constant table.
 */
#include "dict/english_variants.hpp"

#include "files/name_list.hpp"

#include "base/ascii_case.hpp"

#include <array>
#include <dirent.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view american_aliases[] = {"american", "en", "english"};
constexpr std::string_view british_aliases[] = {"british", "en_GB-ise", "british-ise"};
// The names that LibreOffice's and hunspell's dictionaries of the Oxford
// spelling have gone by.
constexpr std::string_view oxford_aliases[] = {"british-ize", "en_GB-oxendict", "en_GB-oed"};
constexpr std::string_view canadian_aliases[] = {"canadian"};
constexpr std::string_view australian_aliases[] = {"australian"};

// American English must stay first, as american_english returns entry 0. Its empty third field
// means that its master.dic lies in the data directory itself; the others each have a subdirectory
// of that name.
constexpr std::array<EnglishVariant, 5> variants = {{
    {"en_US", "American English", "", "american", american_aliases},
    {"en_GB", "British English, -ise spellings", "en_GB", "british", british_aliases},
    {"en_GB-ize", "British English, -ize spellings (Oxford)", "en_GB-ize", "british_z", oxford_aliases},
    {"en_CA", "Canadian English", "en_CA", "canadian", canadian_aliases},
    {"en_AU", "Australian English", "en_AU", "australian", australian_aliases},
}};

// Case and the choice of "-" or "_" between the parts do not tell names apart.
bool same_name(std::string_view a, std::string_view b) {
    // Both foldings replace one character by one, so names of different lengths can never match.
    // "EN-gb" and "en_GB" compare equal.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i] == '-' ? '_' : to_lower_ascii(a[i]);
        char y = b[i] == '-' ? '_' : to_lower_ascii(b[i]);
        if (x != y) return false;
    }
    return true;
}

bool is_readable_file(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), R_OK) == 0;
}

std::string in_dir(const std::string& dir, std::string_view name) {
    return dir.empty() ? std::string(name) : dir + "/" + std::string(name);
}

// master.dic in dir, or the first in byte order of the names that are
// master.dic but for case: the DOS name's rule.
std::optional<std::string> american_master_in(const std::string& dir) {
    constexpr std::string_view name = "master.dic";
    if (std::string exact = in_dir(dir, name); is_readable_file(exact)) return exact;
    for (const std::string& found : names_ignoring_case(dir, name))
        if (std::string path = in_dir(dir, found); is_readable_file(path)) return path;
    return std::nullopt;
}

} // namespace

std::span<const EnglishVariant> english_variants() { return variants; }

const EnglishVariant& american_english() { return variants[0]; }

const EnglishVariant* variant_named(std::string_view name) {
    for (const EnglishVariant& variant : variants) {
        if (same_name(name, variant.name)) return &variant;
        for (std::string_view alias : variant.aliases)
            if (same_name(name, alias)) return &variant;
    }
    return nullptr;
}

std::string known_variant_names() {
    std::string names;
    for (const EnglishVariant& variant : variants) {
        if (!names.empty()) names += ", ";
        names += variant.name;
        for (std::size_t i = 0; i < variant.aliases.size(); ++i) {
            names += i == 0 ? " (" : ", ";
            names += variant.aliases[i];
        }
        if (!variant.aliases.empty()) names += ")";
    }
    return names;
}

// An empty value counts as unset, so an empty LC_ALL lets LC_MESSAGES or LANG decide. The view
// returned points into the caller's string and is good only as long as that is.
std::optional<std::string_view> messages_locale(const char* lc_all, const char* lc_messages, const char* lang) {
    for (const char* value : {lc_all, lc_messages, lang})
        if (value && *value) return std::string_view(value);
    return std::nullopt;
}

const EnglishVariant* variant_of_locale(std::string_view locale) {
    // The encoding and modifier are cut off: "en_GB.UTF-8" becomes "en_GB", and a locale with
    // neither is taken whole. Aliases are not tried, so a plain "en" gives none here although
    // variant_named accepts it.
    std::string_view language = locale.substr(0, locale.find_first_of(".@"));
    for (const EnglishVariant& variant : variants)
        if (same_name(language, variant.name)) return &variant;
    return nullptr;
}

VariantChoice choose_variant(const VariantRequest& request) {
    const std::pair<const std::optional<std::string>&, VariantSource> named[] = {
        {request.flag, VariantSource::flag},
        {request.pipe_name, VariantSource::pipe_name},
        {request.configuration, VariantSource::configuration},
    };
    for (const auto& [name, source] : named) {
        if (!name) continue;
        if (const EnglishVariant* variant = variant_named(*name)) return {variant, source, std::nullopt};
        // A name that was given but is not known ends the choice with no variant and the name
        // itself, for the caller to report. It does not fall through to a weaker source, whereas
        // an unknown locale does and ends as American English.
        return {nullptr, source, *name};
    }
    if (request.locale)
        if (const EnglishVariant* variant = variant_of_locale(*request.locale))
            return {variant, VariantSource::locale, std::nullopt};
    return {&american_english(), VariantSource::none, std::nullopt};
}

std::string variant_master_path(const EnglishVariant& variant, const std::string& dir) {
    if (variant.directory.empty()) return in_dir(dir, "master.dic");
    return in_dir(dir, std::string(variant.directory) + "/master.dic");
}

std::optional<std::string> find_variant_master(const EnglishVariant& variant, const std::vector<std::string>& dirs) {
    for (const std::string& dir : dirs) {
        // Only the American master is also looked for under other casings of its name. The others
        // must be at their exact path. A directory without a readable file is passed over for the
        // next.
        if (variant.directory.empty()) {
            if (std::optional<std::string> path = american_master_in(dir)) return path;
        } else if (std::string path = variant_master_path(variant, dir); is_readable_file(path)) {
            return path;
        }
    }
    return std::nullopt;
}

const EnglishVariant* variant_of_master_path(const std::string& master_path) {
    std::string directory = std::filesystem::path(master_path).parent_path().filename().string();
    // Only the last directory counts, in exact case: "data/en_GB/master.dic" gives British
    // English. The American entry is skipped because its empty directory would otherwise match a
    // bare "master.dic", whose parent is empty too; such paths give none.
    for (const EnglishVariant& variant : variants)
        if (!variant.directory.empty() && directory == variant.directory) return &variant;
    return nullptr;
}
