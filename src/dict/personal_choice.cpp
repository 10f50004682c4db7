#include "dict/personal_choice.hpp"

#include "base/ascii_case.hpp"
#include "dict/master_dictionary.hpp"
#include "files/path_compose.hpp"

static constexpr std::string_view master_name = "master.dic";

// master.dic is never a personal dictionary: read as one its words are
// garbage, and adding words to it would replace the master dictionary by a
// personal one.
static bool is_master_dictionary(const std::string& path) {
    // Directory and case are left out of the comparison, so data/MASTER.DIC is recognized as well
    // as master.dic.
    PathParts parts = split_path(path);
    return equal_ignoring_case(parts.name + parts.ext, master_name);
}

PersonalReading read_candidate_pair(const std::string& path) {
    if (is_master_dictionary(path)) {
        PersonalReading refused;
        refused.state = PairState::foreign;
        refused.problem = path + " is the master dictionary";
        return refused;
    }
    return read_personal_pair(path);
}

std::string within_directory(const std::string& dir, const std::string& name) {
    return dir.empty() || name.starts_with('/') ? name : dir + "/" + name;
}

bool names_a_dictionary_file(const std::string& name) {
    std::string file = split_path(name).name;
    return !file.empty() && file != "." && file != ".." && !name.ends_with('/');
}

PersonalReading read_named_dictionary(const std::string& named, std::string& path) {
    std::string dir = dictionary_directory();
    // An absolute name is the file it names, wherever LEXTRON points.
    if (!dir.empty() && !named.starts_with('/')) {
        path = compose_path(".dic", within_directory(dir, named));
        PersonalReading reading = read_candidate_pair(path);
        if (reading.state != PairState::absent) return reading;
    }
    path = compose_path(".dic", named);
    return read_candidate_pair(path);
}
