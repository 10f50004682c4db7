#include "dict/pair_save.hpp"

#include "base/stops.hpp"
#include "dict/master_words.hpp"
#include "dict/personal_format.hpp"
#include "dict/personal_words.hpp"
#include "dict/word_set.hpp"
#include "files/end_signals.hpp"
#include "files/file_replacement.hpp"
#include "files/path_compose.hpp"

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <sys/stat.h>

namespace {

PairSaveResult failed(PairSaved outcome, const std::string& path, int error) { return {outcome, path, error}; }

Placing placing_for(bool taken) { return taken ? Placing::replacing : Placing::only_new; }

} // namespace

PairSaveResult save_pair(const std::string& dic_path, const std::vector<std::string>& words, PairNames names) {
    const std::string asc_path = compose_path(".asc", dic_path);
    EndSignalsHeld held;
    FileReplacement asc, dic;
    if (!start_replacement(asc, asc_path)) return failed(PairSaved::unopened, asc_path, errno);
    if (!start_replacement(dic, dic_path)) return failed(PairSaved::unopened, dic_path, errno);
    DicEntries entries;
    for (const std::string& word : words) {
        out_write(asc.out, word);
        out_put(asc.out, '\n');
        put_dic_entry(dic.out, entries, word);
    }
    // Both files are complete on the disk before either takes its name, so
    // a full disk or any other failed write leaves the old pair whole.
    if (!ready_replacement(asc)) return failed(PairSaved::not_written, asc_path, errno);
    if (!ready_replacement(dic)) return failed(PairSaved::not_written, dic_path, errno);
    if (!put_in_place(asc, placing_for(names.asc_taken))) {
        PairSaved outcome = errno == EEXIST && !names.asc_taken ? PairSaved::name_taken : PairSaved::not_written;
        return failed(outcome, asc_path, errno);
    }
    // From here on the words are saved: every reader takes the larger set.
    if (!put_in_place(dic, placing_for(names.dic_taken))) return failed(PairSaved::asc_only, dic_path, errno);
    if (int error = sync_directory_of(asc.target)) return failed(PairSaved::unconfirmed, asc_path, error);
    if (directory_of(dic.target) != directory_of(asc.target))
        if (int error = sync_directory_of(dic.target)) return failed(PairSaved::unconfirmed, dic_path, error);
    return {};
}

bool name_taken(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The names of the pair that hold a file now.
PairNames taken_names(const std::string& dic_path) {
    return PairNames{name_taken(compose_path(".asc", dic_path)), name_taken(dic_path)};
}

// The end that a save which did not finish calls for; adding: the pair held
// words before. Every message says what the disk holds.
[[noreturn]] void stop_unsaved(const PairSaveResult& result, const std::string& dic_path, bool adding) {
    switch (result.outcome) {
    case PairSaved::saved: break;
    case PairSaved::unopened: stop_dictionary_unopened(result.path, result.error);
    case PairSaved::name_taken:
        stop_dictionary_unopened(result.path, std::string("it exists and is not a LEXTRON dictionary"));
    case PairSaved::not_written:
        if (adding) stop_dictionary_add_failed(result.path);
        stop_new_dictionary_failed(result.path);
    case PairSaved::asc_only: stop_dictionary_failed(dic_path, compose_path(".asc", dic_path));
    case PairSaved::unconfirmed: stop_dictionary_unconfirmed(dic_path, result.error);
    }
    stop_dictionary_add_failed(result.path);
}

// A pair that a writer found under the directory's lock and may not add to
// (gone, unreadable, not LEXTRON's) ends the run.
void refuse_unless_lextron(const PersonalReading& reading, const std::string& dic_path) {
    if (reading.state == PairState::absent) stop_dictionary_unopened(dic_path, ENOENT);
    if (reading.state == PairState::unreadable) stop_dictionary_unopened(dic_path, reading.problem);
    if (reading.state == PairState::foreign) stop_dictionary_unopened(dic_path, reading.problem);
}

PairCounts write_words_into_pair(const std::string& dic_path, std::vector<std::string> words) {
    std::erase_if(words, [](const std::string& word) { return word.size() > static_cast<std::size_t>(max_dict_word); });
    DirectoryLock lock;
    lock_directory_of(lock, dic_path);
    std::string asc_path = compose_path(".asc", dic_path);
    PairNames names = taken_names(dic_path);
    PairCounts counts;
    bool adding = names.dic_taken;
    if (adding || names.asc_taken) {
        PersonalReading reading = read_personal_pair(dic_path);
        // An .asc alone is a list of someone's unless LEXTRON could have
        // written it; a new pair would replace it.
        if (!adding && reading.state == PairState::absent)
            stop_dictionary_unopened(asc_path, std::string("it exists and is not a LEXTRON dictionary"));
        refuse_unless_lextron(reading, dic_path);
        adding = true;
        counts.before = word_count(reading.words);
        for (std::string_view word : words_of(reading.words)) words.emplace_back(word);
    }
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    counts.after = words.size();
    PairSaveResult result = save_pair(dic_path, words, names);
    if (result.outcome != PairSaved::saved) stop_unsaved(result, dic_path, adding);
    return counts;
}
