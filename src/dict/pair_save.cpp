#include "dict/pair_save.hpp"

#include "dict/personal_format.hpp"
#include "files/end_signals.hpp"
#include "files/file_replacement.hpp"
#include "files/path_compose.hpp"

#include <cerrno>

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
