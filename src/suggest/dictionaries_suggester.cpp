#include "suggest/dictionaries_suggester.hpp"

#include "base/fingerprint.hpp"
#include "dict/master_dictionary.hpp"
#include "files/mapped_file.hpp"
#include "suggest/suggest_index_file.hpp"

#include <filesystem>

namespace {

std::string in_dir(const std::string& dir, std::string_view name) {
    return dir.empty() ? std::string(name) : dir + "/" + std::string(name);
}

// The fingerprint of the word frequencies that the index would be made
// with: those of the first directory of the search order that has the file
// (0 when none has). When that file does not decode, no index file was made
// from it, and the index is made from the next one, as
// load_word_frequencies_in finds it. None when the file changed while it
// was read: its bytes were no file's.
std::optional<std::uint64_t> frequencies_fingerprint() {
    for (const std::string& dir : master_search_order())
        if (std::optional<MappedFile> file = map_file(in_dir(dir, word_frequencies_name), MappedUse::every_byte)) {
            std::uint64_t fingerprint = fingerprint_of(bytes_of(*file));
            if (!mapping_intact(*file)) return std::nullopt;
            return fingerprint;
        }
    return 0;
}

// The fingerprint of the word frequencies, taken once a file is found that
// may have been made from them: reading them costs more than the rest of
// mapping an index. None when they changed while they were read.
struct FrequenciesPrint {
    bool taken = false;
    std::optional<std::uint64_t> print;
    const std::optional<std::uint64_t>& value() {
        if (!taken) {
            print = frequencies_fingerprint();
            taken = true;
        }
        return print;
    }
};

} // namespace

std::vector<std::string> suggest_index_search_order(const MasterWords& master) { return made_file_dirs(master.path); }

namespace {

// The index of the first file of dirs under the name that was made from
// the sources, mapped; none when no file is.
std::optional<SuggestIndex> first_fitting_index(const std::vector<std::string>& dirs, std::string_view name,
                                                std::uint64_t made_from, FrequenciesPrint& frequencies) {
    for (const std::string& dir : dirs) {
        std::optional<MappedFile> file = map_file(in_dir(dir, name));
        if (!file) continue;
        const std::optional<std::uint64_t>& print = frequencies.value();
        if (!print) return std::nullopt;
        if (std::optional<SuggestIndex> index = mapped_suggest_index(std::move(*file), {made_from, *print}))
            return index;
    }
    return std::nullopt;
}

// The index of a word list: the build's, found beside the list or where the
// build puts what it makes, when it was made from this list's bytes and
// these word frequencies; else, or without frequencies (a suggester made
// without any file), made now from the list's words that master.dic's
// index lacks.
SuggestIndex list_index(const ListWords& list, const SuggestIndex& master, FrequenciesPrint* frequencies) {
    std::vector<std::string> dirs = {std::filesystem::path(list.path).parent_path().string()};
    for (const std::string& dir : made_data_dirs) dirs.push_back(in_dir(dir, "words"));
    if (list.fingerprint != 0 && frequencies)
        if (std::optional<SuggestIndex> index =
                first_fitting_index(dirs, list_index_name(list.name), list.fingerprint, *frequencies))
            return std::move(*index);
    return make_personal_index(words_of(list.words), master);
}

void add_list_indexes(Suggester& suggester, const Dictionaries& dictionaries, FrequenciesPrint* frequencies) {
    for (const ListWords& list : dictionaries.lists)
        suggester.lists.push_back(list_index(list, suggester.master, frequencies));
}

std::optional<SuggestIndex> mapped_master_index(const MasterWords& master, FrequenciesPrint& frequencies) {
    if (master.fingerprint == 0) return std::nullopt;
    return first_fitting_index(suggest_index_search_order(master), suggest_index_name, master.fingerprint, frequencies);
}

} // namespace

std::optional<SuggestIndex> mapped_master_index(const MasterWords& master) {
    FrequenciesPrint frequencies;
    return mapped_master_index(master, frequencies);
}

std::optional<Suggester> mapped_suggester(const Dictionaries& dictionaries) {
    FrequenciesPrint frequencies;
    std::optional<SuggestIndex> master = mapped_master_index(dictionaries.master, frequencies);
    if (!master) return std::nullopt;
    Suggester suggester;
    suggester.master = std::move(*master);
    suggester.personal = make_personal_index(personal_words_of(dictionaries), suggester.master);
    add_list_indexes(suggester, dictionaries, &frequencies);
    add_word_models(suggester);
    return suggester;
}

namespace {

// built_suggester without the models.
Suggester built_indexes(const Dictionaries& dictionaries) {
    std::vector<DamagedFrequencyTable> passed_over;
    std::optional<WordFrequencies> frequencies = load_word_frequencies_in(master_search_order(), &passed_over);
    std::vector<std::string_view> words = words_of(dictionaries.master.words);
    Suggester suggester =
        make_suggester(words, personal_words_of(dictionaries), frequencies ? *frequencies : WordFrequencies{});
    suggester.passed_over = std::move(passed_over);
    // Made without any file: a run that found one changed makes its guesses
    // again with this suggester.
    add_list_indexes(suggester, dictionaries, nullptr);
    return suggester;
}

} // namespace

Suggester built_suggester(const Dictionaries& dictionaries) {
    Suggester suggester = built_indexes(dictionaries);
    add_word_models(suggester);
    return suggester;
}

void let_changed_files_go(Suggester& suggester, const Dictionaries& dictionaries, const ChangedFiles& changed) {
    drop_changed_models(suggester, changed);
    if (!changed.index) return;
    Suggester made = built_indexes(dictionaries);
    made.pairs = std::move(suggester.pairs);
    made.known = std::move(suggester.known);
    suggester = std::move(made);
}

Suggester make_suggester(const Dictionaries& dictionaries) {
    if (std::optional<Suggester> mapped = mapped_suggester(dictionaries)) return std::move(*mapped);
    return built_suggester(dictionaries);
}

void add_word_models(Suggester& suggester) {
    std::vector<std::string> dirs = master_search_order();
    suggester.pairs = load_word_pairs_in(dirs);
    suggester.known = load_known_words_in(dirs);
}

Suggester make_master_suggester(const MasterWords& master) {
    Suggester suggester;
    if (std::optional<SuggestIndex> index = mapped_master_index(master)) {
        suggester.master = std::move(*index);
    } else {
        std::optional<WordFrequencies> frequencies = load_word_frequencies_in(master_search_order());
        std::vector<std::string_view> words = words_of(master.words);
        suggester.master = make_suggest_index(words, frequencies ? *frequencies : WordFrequencies{});
    }
    add_word_models(suggester);
    return suggester;
}
