#include "dict/master_dictionary.hpp"

#include "base/ascii_case.hpp"
#include "base/stops.hpp"
#include "console/keyboard.hpp"
#include "console/screen.hpp"
#include "console/speaker.hpp"
#include "dict/dict_reader.hpp"

#include "base/text_table.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <memory>
#include <new>

std::uint32_t* index_offsets = nullptr;
std::uint16_t letter_start[256] = {};
std::uint16_t index_pos = 0;
// The directory that holds the running program, links resolved; "" when the
// system does not say.
static std::filesystem::path program_directory() {
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
}

// The data directory lies where the install put it relative to the program
// (../share/lextron from its bin), so an installed tree works wherever its
// prefix is, moved or not, and never depends on the sources it was built
// from. A program that runs from its build tree has the project's data/.
static std::vector<std::string> default_master_search_dirs() {
    std::filesystem::path here = program_directory();
    if (here.empty()) return {};
    std::error_code error;
    std::filesystem::path build = std::filesystem::weakly_canonical(LEXTRON_BUILD_DIR, error);
    auto [build_end, ignored] = std::mismatch(build.begin(), build.end(), here.begin(), here.end());
    if (!error && build_end == build.end()) return {LEXTRON_SOURCE_DATA_DIR};
    return {(here / LEXTRON_DATA_FROM_BINARY).lexically_normal().string()};
}

std::vector<std::string> master_search_dirs = default_master_search_dirs();

void build_master_index() {
    std::fill(std::begin(letter_start), std::end(letter_start), 0);
    std::size_t count = 0;
    while (master_index[count].word) ++count;
    delete[] index_offsets;
    index_offsets = new (std::nothrow) std::uint32_t[count + 1];
    if (!index_offsets) stop_out_of_memory();
    std::uint32_t sum = 0;
    for (std::size_t k = 0; k < count; ++k) {
        sum += master_index[k].span;
        index_offsets[k] = sum;
    }
    index_offsets[count] = 0;
    // Downwards, so each byte keeps the smallest index that begins with it.
    for (std::size_t k = count; k-- > 0;)
        letter_start[static_cast<unsigned char>(master_index[k].word[0])] = static_cast<std::uint16_t>(k);
    index_pos = 0;
}

// Places the stream so that master_reader next delivers index word i - 1
// (from the start of the file for i = 0), even after it met the end.
static void position_master_stream(std::size_t i) {
    DictReader& reader = master_reader;
    if (i > 0) {
        in_seek(*reader.stream, index_offsets[i - 1]);
        std::strncpy(reader.word, master_index[i - 1].word, sizeof reader.word - 1);
        reader.word[sizeof reader.word - 1] = '\0';
    } else {
        in_seek(*reader.stream, 0);
        std::strcpy(reader.word, " ");
    }
    reader.ended = false;
}

void reposition_master(const char* word) {
    while (master_index[index_pos].word && std::strcmp(master_index[index_pos].word, word) <= 0) ++index_pos;
    position_master_stream(index_pos);
}

Lookup lookup_master_word(const char* word) {
    if (!master_reader.stream) return Lookup::stopped;
    std::size_t i = letter_start[static_cast<unsigned char>(word[0])];
    while (master_index[i].word && std::strcmp(master_index[i].word, word) <= 0) ++i;
    position_master_stream(i);
    for (;;) {
        const char* read = next_word(master_reader);
        if (!read) return Lookup::stopped;
        if (key_waiting()) {
            get_key(); // a key stops the lookup and is used up by it
            return Lookup::stopped;
        }
        int order = std::strcmp(read, word);
        if (order == 0) return Lookup::found;
        if (order > 0) return Lookup::not_found;
    }
}

static constexpr const char* master_name = "master.dic";

// Opens master.dic in the directory ("" for the current one). The name is a
// fixed DOS name, so MASTER.DIC or Master.Dic will do when no file has the
// name exactly; of several, the first in byte order of their names.
static bool open_master_in(InFile& master_stream, const std::string& dir, std::size_t buffer_size) {
    std::string prefix = dir.empty() ? std::string() : dir + "/";
    if (in_open(master_stream, prefix + master_name, buffer_size)) return true;
    DIR* listing = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!listing) return false;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing))
        if (equal_ignoring_case(entry->d_name, master_name)) names.emplace_back(entry->d_name);
    ::closedir(listing);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        if (in_open(master_stream, prefix + name, buffer_size)) return true;
    return false;
}

// The LEXTRON directory, the current directory, then where the build put its
// data. An empty LEXTRON names no directory.
std::string dictionary_directory() {
    const char* dir = std::getenv("LEXTRON");
    return dir ? dir : "";
}

std::vector<std::string> master_search_order() {
    std::vector<std::string> order;
    std::string home = dictionary_directory();
    if (!home.empty()) order.push_back(home);
    order.push_back("");
    for (const std::string& dir : master_search_dirs)
        if (!dir.empty()) order.push_back(dir);
    return order;
}

static bool open_master_from_search_order(InFile& master_stream, std::size_t buffer_size) {
    for (const std::string& dir : master_search_order())
        if (open_master_in(master_stream, dir, buffer_size)) return true;
    return false;
}

static constexpr ScreenLine disk_prompt[] = {
    {0, 0, Role::bright, header_line},
    {4, 0, Role::normal, "If you are using a floppy-based system, use this opportunity to remove"},
    {5, 0, Role::normal, "your program disk, and insert your dictionary disk!"},
    {8, 0, Role::bright, "Press Q to Quit, or any other key to continue...  "},
};

// What is wrong with the open file when it is not the master.dic that the
// built-in index was made from, or "". Each index word's entry must decode
// to that word where the index places it: a truncated, damaged or foreign
// file would otherwise make every lookup in it answer wrongly, and flag
// good words without a warning.
static std::string master_mismatch(InFile& stream) {
    DictReader reader;
    start_reader(reader, stream, DictFormat::master);
    std::string problem;
    for (std::size_t k = 0; master_index[k].word && problem.empty(); ++k) {
        const char* expected = master_index[k].word;
        in_seek(stream, index_offsets[k]);
        std::strncpy(reader.word, expected, max_dict_word);
        reader.ended = false;
        const char* found = next_master_word(reader);
        std::string at = " at byte " + std::to_string(index_offsets[k]);
        if (!found)
            problem = "It ends before byte " + std::to_string(index_offsets[k]) + ", where the word \"" + expected +
                      "\" should stand.";
        else if (std::strcmp(found, expected) != 0)
            problem =
                "It holds \"" + std::string(found) + "\"" + at + ", where the word \"" + expected + "\" should stand.";
    }
    in_seek(stream, 0);
    return problem;
}

static void start_checked_master(InFile& master_stream) {
    std::string problem = master_mismatch(master_stream);
    if (!problem.empty()) stop_master_damaged(master_stream.path, problem);
    start_reader(master_reader, master_stream, DictFormat::master);
}

void open_master_dictionary(InFile& master_stream) {
    for (;;) {
        clear_screen();
        if (open_master_from_search_order(master_stream, master_buffer_size)) break;
        draw_lines(disk_prompt);
        park_cursor();
        tone(440, 25);
        if (key_choice(get_key()) == 'Q') stop_dictionary_refused();
    }
    start_checked_master(master_stream);
}

bool open_master_without_prompt(InFile& master_stream, std::size_t buffer_size) {
    if (!open_master_from_search_order(master_stream, buffer_size)) return false;
    start_checked_master(master_stream);
    return true;
}

namespace {

// Eight bytes at a time: a guess looks up hundreds of candidates of a word's
// length, and a multiplication a byte would be most of each lookup.
std::size_t candidate_hash(std::string_view text) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ text.size();
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t chunk;
        std::memcpy(&chunk, text.data() + at, 8);
        h = (h ^ chunk) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    std::uint64_t rest = 0;
    for (std::size_t i = at; i < text.size(); ++i)
        rest |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * (i - at));
    h = (h ^ rest) * 0xC4CEB9FE1A85EC53ull;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

// The words one after the other, each with its terminator; the table points
// into it, so it is not changed once filled.
struct LoadedMasterWords {
    std::string pool;
    TextTable<const char, text_itself, candidate_hash> table;
    std::string last; // the file's last word: lookups beyond it stop
    // Two bits of each word's hash, in a filter small enough to stay in the
    // processor's cache: most candidates of a guess are no word, and the
    // filter tells them so without a look into the table.
    std::vector<std::uint64_t> filter = std::vector<std::uint64_t>(filter_bits / 64, 0);
    static constexpr std::size_t filter_bits = std::size_t{1} << 20;
};
// Made afresh at each loading.
std::unique_ptr<LoadedMasterWords> loaded_words;

std::size_t filter_bit(std::size_t hash, int which) {
    return (which == 0 ? hash : hash >> 32) & (LoadedMasterWords::filter_bits - 1);
}

bool may_hold(const LoadedMasterWords& loaded, std::size_t hash) {
    for (int which : {0, 1}) {
        std::size_t bit = filter_bit(hash, which);
        if (!(loaded.filter[bit / 64] >> (bit % 64) & 1)) return false;
    }
    return true;
}

} // namespace

void load_master_words(InFile& master_stream) {
    loaded_words = std::make_unique<LoadedMasterWords>();
    LoadedMasterWords& loaded = *loaded_words;
    restart_master_reader(master_stream);
    std::vector<std::size_t> starts;
    next_word(master_reader); // the dummy "-" that leads the file is no word
    while (const char* word = next_word(master_reader)) {
        starts.push_back(loaded.pool.size());
        loaded.pool.append(word);
        loaded.pool.push_back('\0');
        loaded.last = word;
    }
    for (std::size_t start : starts) {
        const char* word = loaded.pool.data() + start;
        std::size_t hash = candidate_hash(word);
        for (int which : {0, 1}) {
            std::size_t bit = filter_bit(hash, which);
            loaded.filter[bit / 64] |= std::uint64_t{1} << (bit % 64);
        }
        const char*& slot = loaded.table.slot(word, hash);
        if (!slot) loaded.table.fill(slot, word);
    }
    restart_master_reader(master_stream);
}

Lookup lookup_loaded_master_word(const char* word) {
    if (!loaded_words) return Lookup::stopped;
    LoadedMasterWords& loaded = *loaded_words;
    std::string_view text(word);
    std::size_t hash = candidate_hash(text);
    if (may_hold(loaded, hash) && loaded.table.slot(text, hash)) return Lookup::found;
    // Most words begin before the last word's letter: no comparison is needed.
    if (static_cast<unsigned char>(word[0]) < static_cast<unsigned char>(loaded.last[0])) return Lookup::not_found;
    return std::strcmp(word, loaded.last.c_str()) > 0 ? Lookup::stopped : Lookup::not_found;
}

void restart_master_reader(InFile& master_stream) {
    in_seek(master_stream, 0);
    start_reader(master_reader, master_stream, DictFormat::master);
    index_pos = 0;
}
