#include "suggest/dictionaries_suggester.hpp"

#include "base/fingerprint.hpp"
#include "dict/master_dictionary.hpp"
#include "files/mapped_file.hpp"
#include "suggest/suggest_index_file.hpp"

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

} // namespace

std::vector<std::string> suggest_index_search_order(const MasterWords& master) { return made_file_dirs(master.path); }

std::optional<SuggestIndex> mapped_master_index(const MasterWords& master) {
    if (master.fingerprint == 0) return std::nullopt;
    std::optional<std::uint64_t> frequencies; // looked for once a file is found
    for (const std::string& dir : suggest_index_search_order(master)) {
        std::optional<MappedFile> file = map_file(in_dir(dir, suggest_index_name));
        if (!file) continue;
        if (!frequencies) frequencies = frequencies_fingerprint();
        if (!frequencies) return std::nullopt;
        if (std::optional<SuggestIndex> index =
                mapped_suggest_index(std::move(*file), {master.fingerprint, *frequencies}))
            return index;
    }
    return std::nullopt;
}

std::optional<Suggester> mapped_suggester(const Dictionaries& dictionaries) {
    std::optional<SuggestIndex> master = mapped_master_index(dictionaries.master);
    if (!master) return std::nullopt;
    Suggester suggester;
    suggester.master = std::move(*master);
    suggester.personal = make_personal_index(personal_words_of(dictionaries), suggester.master);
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
