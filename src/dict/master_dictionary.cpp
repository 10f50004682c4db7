#include "dict/master_dictionary.hpp"

#include "base/ascii_case.hpp"
#include "base/fingerprint.hpp"
#include "base/stops.hpp"
#include "dict/english_variants.hpp"
#include "dict/master_image.hpp"
#include "files/byte_file.hpp"
#include "files/mapped_file.hpp"
#include "files/name_list.hpp"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>

// The directory that holds the running program, links resolved; "" when the
// system does not say.
static std::filesystem::path program_directory() {
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
}

// Whether the running program lies in the tree it was built in.
static bool runs_from_build_tree(const std::filesystem::path& here) {
    if (here.empty()) return false;
    std::error_code error;
    std::filesystem::path build = std::filesystem::weakly_canonical(LEXTRON_BUILD_DIR, error);
    auto [build_end, ignored] = std::mismatch(build.begin(), build.end(), here.begin(), here.end());
    return !error && build_end == build.end();
}

static const std::filesystem::path program_dir = program_directory();
static const bool from_build_tree = runs_from_build_tree(program_dir);

// The data directory lies where the install put it relative to the program
// (../share/lextron from its bin), so an installed tree works wherever its
// prefix is, moved or not, and never depends on the sources it was built
// from. A program that runs from its build tree has the project's data/.
static std::vector<std::string> default_master_search_dirs() {
    if (program_dir.empty()) return {};
    if (from_build_tree) return {LEXTRON_SOURCE_DATA_DIR};
    return {(program_dir / LEXTRON_DATA_FROM_BINARY).lexically_normal().string()};
}

// What the build makes from the data is installed with it, and lies in the
// build tree's data/ for a program that runs from there.
static std::vector<std::string> default_made_data_dirs() {
    if (program_dir.empty()) return {};
    if (from_build_tree) return {std::string(LEXTRON_BUILD_DIR) + "/data"};
    return {(program_dir / LEXTRON_DATA_FROM_BINARY).lexically_normal().string()};
}

std::vector<std::string> master_search_dirs = default_master_search_dirs();
std::vector<std::string> made_data_dirs = default_made_data_dirs();

// The LEXTRON directory, the current directory (where it is searched), then
// where the build put its data. An empty LEXTRON names no directory.
std::string dictionary_directory() {
    const char* dir = std::getenv("LEXTRON");
    return dir ? dir : "";
}

CurrentDirectorySearch current_directory_search = CurrentDirectorySearch::searched;

std::vector<std::string> master_search_order() {
    std::vector<std::string> order;
    std::string home = dictionary_directory();
    if (!home.empty()) order.push_back(home);
    if (current_directory_search == CurrentDirectorySearch::searched) order.push_back("");
    for (const std::string& dir : master_search_dirs)
        if (!dir.empty()) order.push_back(dir);
    return order;
}

static constexpr const char* master_name = "master.dic";
// master.dic is read in one gulp.
static constexpr std::size_t master_read_size = std::size_t{1} << 18;

// What the build makes from a variant's master.dic lies in the variant's
// directory under the build's data/, as the variant's master.dic lies in
// its directory beside master.dic.
std::vector<std::string> made_file_dirs(const std::string& master_path) {
    std::vector<std::string> dirs = {std::filesystem::path(master_path).parent_path().string()};
    const EnglishVariant* variant = variant_of_master_path(master_path);
    for (std::string dir : made_data_dirs) {
        if (variant) dir += "/" + std::string(variant->directory);
        if (std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) dirs.push_back(dir);
    }
    return dirs;
}

// The words of the image made from exactly these bytes of master.dic, found
// beside it or where the build puts what it makes; none when no such image
// is there whole.
static std::optional<WordSet> imaged_words(const std::string& master_path, std::string_view bytes,
                                           std::uint64_t fingerprint) {
    for (const std::string& dir : made_file_dirs(master_path)) {
        std::string path = dir.empty() ? std::string(master_image_name) : dir + "/" + std::string(master_image_name);
        // Mapped without reading ahead: a file of any size under the name
        // costs a page until its header fits.
        // The words are taken only when the file was as it was mapped until
        // they were copied: its fingerprint was then of the words copied.
        if (std::optional<MappedFile> image = map_file(path))
            if (std::optional<WordSet> words = master_image_words(bytes_of(*image), fingerprint, bytes.size());
                words && mapping_intact(*image))
                return words;
    }
    return std::nullopt;
}

static MasterWords decoded_master(InFile& file) {
    std::string bytes = in_read_text(file);
    in_close(file);
    std::uint64_t fingerprint = fingerprint_of(bytes);
    if (std::optional<WordSet> words = imaged_words(file.path, bytes, fingerprint))
        return MasterWords{file.path, std::move(*words), fingerprint};
    MasterDecoding decoding = decode_master(bytes);
    if (!decoding.problem) decoding.problem = missing_letter(decoding.words, bytes.size());
    if (decoding.problem) stop_master_damaged(file.path, describe(*decoding.problem));
    return MasterWords{file.path, std::move(decoding.words), fingerprint};
}

std::optional<MasterWords> read_master_file(const std::string& path) {
    InFile file;
    if (!in_open(file, path, master_read_size)) return std::nullopt;
    return decoded_master(file);
}

// master.dic in the directory ("" for the current one). The name is a fixed
// DOS name, so MASTER.DIC or Master.Dic will do when no file has the name
// exactly; of several, the first in byte order of their names.
static std::optional<MasterWords> read_master_in(const std::string& dir) {
    std::string prefix = dir.empty() ? std::string() : dir + "/";
    if (std::optional<MasterWords> master = read_master_file(prefix + master_name)) return master;
    for (const std::string& name : names_ignoring_case(dir, master_name))
        if (std::optional<MasterWords> master = read_master_file(prefix + name)) return master;
    return std::nullopt;
}

std::optional<MasterWords> find_master_dictionary() {
    for (const std::string& dir : master_search_order())
        if (std::optional<MasterWords> master = read_master_in(dir)) return master;
    return std::nullopt;
}

Lookup lookup_master_word(const WordSet& master, std::string_view word) {
    if (holds(master, word)) return Lookup::found;
    std::size_t count = word_count(master);
    if (count == 0 || word > word_at(master, count - 1)) return Lookup::stopped;
    return Lookup::not_found;
}
