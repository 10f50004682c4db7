/*
 * Turns the JSON a client sends into ServerSettings, laid over settings the caller already has.
 * read_settings finds the object that holds the members and hands it to a reader for each setting,
 * all writing into the same copy and the same list of problems. A reader leaves its setting alone
 * when the member is absent or null, and stores a value only once the whole of it has passed, so a
 * bad member costs neither the others nor its own earlier value. same_check then tells whether two
 * results differ in what decides the words found.
 */
#include "lsp/settings.hpp"

#include "engine/vocabulary.hpp"
#include "files/path_compose.hpp"

#include <utility>

ServerSettings default_server_settings() {
    ServerSettings settings;
    // guesses_given is left as it is here, so that this default does not pass for a count the
    // client asked for.
    settings.check.guesses = default_server_guesses;
    return settings;
}

namespace {

void read_flag(const Json* section, std::string_view key, bool& flag, std::vector<std::string>& problems) {
    const Json* value = member(section, key);
    if (is_null_or_absent(value)) return;
    if (std::optional<bool> b = boolean_of(value))
        flag = *b;
    else
        problems.push_back("the setting " + std::string(key) + " must be true or false");
}

// The list replaces the base's instead of adding to it, so an empty array leaves no dictionaries.
// Names are gathered aside first: with ["a", ""] the second element ends the reading and the
// base's list stays whole.
void read_dictionaries(const Json* section, ServerSettings& settings, std::vector<std::string>& problems) {
    const Json* value = member(section, "dictionaries");
    if (is_null_or_absent(value)) return;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < elements_in(value); ++i) {
        std::optional<std::string_view> name = text_of(element(value, i));
        if (!name || name->empty()) {
            problems.push_back("the setting dictionaries must list names of dictionaries");
            return;
        }
        names.emplace_back(*name);
    }
    // Without this test, a value that is no array but gives the loop no elements would clear the
    // list as [] does.
    if (!is_array(value)) {
        problems.push_back("the setting dictionaries must list names of dictionaries");
        return;
    }
    settings.check.dictionaries = std::move(names);
}

void read_personal(const Json* section, ServerSettings& settings, std::vector<std::string>& problems) {
    const Json* value = member(section, "personalDictionary");
    if (is_null_or_absent(value)) return;
    std::optional<std::string_view> name = text_of(value);
    if (!name) {
        problems.push_back("the setting personalDictionary must name a dictionary");
        return;
    }
    // An empty name stays empty, the mark for the default pair, and is not composed into a path.
    settings.personal_pair = name->empty() ? std::string() : compose_path(".dic", *name);
}

// The English variant, by any name --lang takes; "" or null for none (the
// locale's, else master.dic).
void read_lang(const Json* section, ServerSettings& settings, std::vector<std::string>& problems) {
    const Json* value = member(section, "lang");
    if (is_null_or_absent(value)) return;
    std::optional<std::string_view> name = text_of(value);
    CheckSettings named;
    if (name) named.lang = std::string(*name);
    // Only lang is set in named, so nothing taken from base can cause this member to be refused.
    if (!name || !vocabulary_problem(named).empty()) {
        problems.push_back("the setting lang must name an English variant: " + known_variant_names());
        return;
    }
    settings.check.lang = std::move(named.lang);
}

// The bundled word lists, as --words names them ("none" among them leaves
// out the default ones).
void read_word_lists(const Json* section, ServerSettings& settings, std::vector<std::string>& problems) {
    const Json* value = member(section, "wordLists");
    if (is_null_or_absent(value)) return;
    CheckSettings named;
    // Turns false at the first element that is not a non-empty text, which also ends the loop; one
    // message below then serves for a wrong kind, a bad element and an unknown list.
    bool names = is_array(value);
    for (std::size_t i = 0; names && i < elements_in(value); ++i) {
        std::optional<std::string_view> name = text_of(element(value, i));
        if (!name || name->empty())
            names = false;
        else
            named.word_lists.emplace_back(*name);
    }
    if (!names || !vocabulary_problem(named).empty()) {
        problems.push_back("the setting wordLists must list bundled word lists (none, or of " +
                           known_word_list_names() + ")");
        return;
    }
    settings.check.word_lists = std::move(named.word_lists);
}

struct SeverityName {
    std::string_view name;
    Severity severity;
};

// Names are compared exactly, case included, so "Error" is refused.
constexpr SeverityName severity_names[] = {
    {"error", Severity::error},      {"warning", Severity::warning}, {"information", Severity::information},
    {"info", Severity::information}, {"hint", Severity::hint},
};

void read_severity(const Json* section, ServerSettings& settings, std::vector<std::string>& problems) {
    const Json* value = member(section, "severity");
    if (is_null_or_absent(value)) return;
    // A text that matches no name goes on to the problem at the end; a number is tried only when
    // the value is no text.
    if (std::optional<std::string_view> text = text_of(value)) {
        for (const SeverityName& known : severity_names) {
            if (*text == known.name) {
                settings.severity = known.severity;
                return;
            }
        }
    } else if (std::optional<std::int64_t> n = integer_of(value); n && *n >= 1 && *n <= 4) {
        // The numbers are the enum's own values, so 2 becomes Severity::warning; 0 or 5 would name
        // no severity, hence the range test before the cast.
        settings.severity = static_cast<Severity>(*n);
        return;
    }
    problems.push_back("the setting severity must be error, warning, information or hint");
}

void read_guesses(const Json* section, ServerSettings& settings, std::vector<std::string>& problems) {
    const Json* value = member(section, "guesses");
    if (is_null_or_absent(value)) return;
    std::optional<std::int64_t> n = integer_of(value);
    // A count out of range is refused, not clamped: 51 leaves the base's count. The test for
    // negatives must come before the cast to size_t, which would make -1 a huge count.
    if (!n || *n < 0 || *n > static_cast<std::int64_t>(most_server_guesses)) {
        problems.push_back("the setting guesses must be a count from 0 to " + std::to_string(most_server_guesses));
        return;
    }
    settings.check.guesses = static_cast<std::size_t>(*n);
    // A project's settings file does not change what the client asked for.
    settings.check.guesses_given = true;
}

} // namespace

ServerSettings read_settings(const Json* value, ServerSettings base, std::vector<std::string>& problems) {
    if (is_null_or_absent(value)) return base;
    // {"lextron": {"guesses": 3}} and {"guesses": 3} give the same settings. When the member
    // lextron is no object, value itself is read as the section.
    const Json* section = is_object(member(value, "lextron")) ? member(value, "lextron") : value;
    if (!is_object(section)) {
        problems.push_back("the settings must be an object");
        return base;
    }
    read_dictionaries(section, base, problems);
    read_personal(section, base, problems);
    read_flag(section, "everyWord", base.check.every_word, problems);
    read_flag(section, "markdown", base.check.markdown, problems);
    read_lang(section, base, problems);
    read_word_lists(section, base, problems);
    read_severity(section, base, problems);
    read_guesses(section, base, problems);
    return base;
}

// Severity and guesses are left out because they change how a word is reported, not which words
// are found: going from 5 guesses to 10 still gives true. A new setting that affects the words
// must be compared here, or open documents would keep their old results.
bool same_check(const ServerSettings& a, const ServerSettings& b) {
    return a.check.every_word == b.check.every_word && a.check.markdown == b.check.markdown &&
           a.check.dictionaries == b.check.dictionaries && a.personal_pair == b.personal_pair &&
           a.check.lang == b.check.lang && a.check.configuration_lang == b.check.configuration_lang &&
           a.check.word_lists == b.check.word_lists && a.check.words == b.check.words &&
           a.check.word_files == b.check.word_files;
}
