/*
 * Turns the settings of a check into the dictionaries it looks words up in: one master dictionary,
 * chosen by English variant, and the bundled word lists beside it. For the master, a choice is
 * made first, then its file is searched for, and the same choice later words the message when
 * nothing was found. Lists are gathered from the defaults and the named ones, then loaded into
 * Dictionaries::lists, where a name stands once however often it is added. A list that a language
 * calls for can join later, while a Checker is already in use.
 */
#include "engine/vocabulary.hpp"

#include "base/stops.hpp"

#include "base/ascii_case.hpp"
#include "dict/master_dictionary.hpp"
#include "engine/messages.hpp"

#include <algorithm>
#include <cstdlib>

namespace {

// --every-word checks every word the plain scanner reads against the
// dictionaries alone, as it always did: the lists that come by default are
// assumptions about a document, as the skip rules are. A list named still
// comes.
bool leaves_defaults_out(const CheckSettings& settings) {
    // The name that turns the defaults off counts wherever it stands among the names, so lists
    // named before it are kept as well as those after it.
    return settings.every_word ||
           std::any_of(settings.word_lists.begin(), settings.word_lists.end(),
                       [](const std::string& name) { return equal_ignoring_case(name, no_default_word_lists); });
}

std::string unknown_variant(const std::string& name) {
    return "no English variant is named " + shown(name) + "; the variants are " + known_variant_names();
}

std::string unknown_word_list(const std::string& name) {
    return "no word list is named " + shown(name) + "; --words takes " + std::string(no_default_word_lists) +
           " or one of " + known_word_list_names();
}

std::string list_place(const BundledWordList& list) { return words_directory("") + "/" + std::string(list.file); }

} // namespace

// Gives the text of the first problem, or an empty string when every name is known. A known name
// can still fail later, when its file is looked for.
std::string vocabulary_problem(const CheckSettings& settings) {
    if (!settings.lang.empty() && !variant_named(settings.lang)) return unknown_variant(settings.lang);
    if (!settings.configuration_lang.empty() && !variant_named(settings.configuration_lang))
        return unknown_variant(settings.configuration_lang);
    for (const std::string& name : settings.word_lists)
        if (!equal_ignoring_case(name, no_default_word_lists) && !bundled_list_named(name))
            return unknown_word_list(name);
    return {};
}

std::optional<std::string_view> environment_locale() {
    return messages_locale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

// An empty language means none was given, so it is left unset in the request instead of being
// passed on as a name.
MasterChoice master_choice(const CheckSettings& settings, std::optional<std::string_view> locale) {
    VariantRequest request;
    if (!settings.lang.empty()) request.flag = settings.lang;
    if (!settings.configuration_lang.empty()) request.configuration = settings.configuration_lang;
    if (locale) request.locale = std::string(*locale);
    VariantChoice choice = choose_variant(request);
    if (choice.refused) throw CheckerUnavailable(unknown_variant(*choice.refused));
    // The second value is true only for a variant that the settings ask for; one taken from the
    // locale may be replaced by the ordinary master.
    return {choice.variant, choice.source != VariantSource::locale && choice.source != VariantSource::none};
}

std::optional<MasterWords> find_chosen_master(const MasterChoice& choice) {
    if (choice.variant && !choice.variant->directory.empty()) {
        if (std::optional<std::string> path = find_variant_master(*choice.variant, master_search_order()))
            if (std::optional<MasterWords> master = read_master_file(*path)) return master;
        // A variant asked for by name must not be swapped silently for another dictionary, so the
        // search ends here. With a variant from the locale it goes on to the ordinary master.
        if (choice.named) return std::nullopt;
    }
    return find_master_dictionary();
}

// The test mirrors find_chosen_master: only a named variant with a directory of its own ends the
// search at its own file, so in every other case the ordinary master is what was missing. Change
// the two together.
std::string chosen_master_not_found(const MasterChoice& choice) {
    if (!choice.named || !choice.variant || choice.variant->directory.empty()) return master_not_found();
    return file_not_found(variant_master_path(*choice.variant, "")) + "; it holds " +
           std::string(choice.variant->description);
}

MasterWords open_settings_master(const CheckSettings& settings) {
    MasterChoice choice = master_choice(settings, environment_locale());
    std::optional<MasterWords> master = find_chosen_master(choice);
    if (!master) throw CheckerUnavailable(chosen_master_not_found(choice));
    // The words lie inside the optional, so without the move they would be copied.
    return std::move(*master);
}

// Defaults come first, then the named lists in the order given, each once. With A as the only
// default, the names B, A, B give A, B; with the defaults turned off they give B, A.
std::vector<const BundledWordList*> word_lists_in_use(const CheckSettings& settings) {
    std::vector<const BundledWordList*> lists;
    auto take = [&](const BundledWordList* list) {
        if (std::find(lists.begin(), lists.end(), list) == lists.end()) lists.push_back(list);
    };
    if (!leaves_defaults_out(settings))
        for (const BundledWordList& list : bundled_word_lists())
            if (list.by_default) take(&list);
    for (const std::string& name : settings.word_lists) {
        if (equal_ignoring_case(name, no_default_word_lists)) continue;
        const BundledWordList* list = bundled_list_named(name);
        if (!list) throw CheckerUnavailable(unknown_word_list(name));
        take(list);
    }
    return lists;
}

// A directory that is empty or already taken is left out, so the message about a missing list
// names no place twice.
std::vector<std::string> word_list_dirs() {
    std::vector<std::string> dirs;
    if (std::string home = dictionary_directory(); !home.empty()) dirs.push_back(home);
    for (const std::string& dir : master_search_dirs)
        if (!dir.empty() && std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) dirs.push_back(dir);
    return dirs;
}

// True means the list is in use afterwards, whether added now or before. Only a missing list that
// nobody named gives false; a list that is found but cannot be read throws even when it is a
// default.
bool add_word_list(Dictionaries& dictionaries, const BundledWordList& list, bool named) {
    for (const ListWords& in_use : dictionaries.lists)
        if (in_use.name == list.name) return true;
    std::vector<std::string> dirs = word_list_dirs();
    std::optional<std::string> path = find_bundled_list(list, dirs);
    if (!path) {
        if (!named) return false;
        std::string place = list_place(list);
        std::string reason = "was not found in " + places_named(dirs);
        throw WordListUnavailable("the word list " + std::string(list.name) + " (" + place + ") " + reason, place,
                                  reason, true);
    }
    BundledListReading reading = read_bundled_list(*path);
    if (!reading.words)
        throw WordListUnavailable("the word list " + shown(*path) + " " + reading.problem, *path, reading.problem,
                                  false);
    // Every failure above leaves before this point, so a throw adds nothing to the dictionaries.
    dictionaries.lists.push_back(
        ListWords{list.name, std::move(*path), std::move(*reading.words), reading.fingerprint});
    return true;
}

void add_settings_word_lists(Dictionaries& dictionaries, const CheckSettings& settings) {
    for (const BundledWordList* list : word_lists_in_use(settings)) {
        // A default list that is also named counts as named, so its absence is an error and is not
        // passed over.
        bool named = std::any_of(settings.word_lists.begin(), settings.word_lists.end(),
                                 [&](const std::string& name) { return bundled_list_named(name) == list; });
        add_word_list(dictionaries, *list, named);
    }
}

bool add_language_list(Dictionaries& dictionaries, const CheckSettings& settings, std::string_view language) {
    if (leaves_defaults_out(settings)) return false;
    const BundledWordList* list = word_list_of_language(language);
    if (!list) return false;
    bool had = std::any_of(dictionaries.lists.begin(), dictionaries.lists.end(),
                           [&](const ListWords& in_use) { return in_use.name == list->name; });
    if (had) return true;
    try {
        return add_word_list(dictionaries, *list, false);
    } catch (const WordListUnavailable& unavailable) {
        // Only a list that is there and no sound list comes here: the words
        // of the check could not be trusted, as with a damaged master.dic.
        stop_master_damaged(unavailable.path, unavailable.reason);
    }
}

bool add_language_list(Checker& checker, const CheckSettings& settings, std::string_view language) {
    std::size_t lists = checker.dictionaries.lists.size();
    if (!add_language_list(checker.dictionaries, settings, language)) return false;
    // The call above only ever appends, so a changed count means a list was added. The suggester
    // is dropped then, and kept when the list was already in use.
    if (checker.dictionaries.lists.size() != lists) checker.suggester.reset();
    return true;
}
