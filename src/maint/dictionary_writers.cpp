#include "maint/dictionary_writers.hpp"

#include "base/ascii_case.hpp"
#include "base/stops.hpp"
#include "console/backend.hpp"
#include "console/edit_field.hpp"
#include "console/keyboard.hpp"
#include "console/screen.hpp"
#include "console/speaker.hpp"
#include "dict/master_dictionary.hpp"
#include "dict/pair_save.hpp"
#include "dict/personal_words.hpp"
#include "files/file_replacement.hpp"
#include "files/path_compose.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>

namespace {

constexpr int name_width = 8;

constexpr ScreenLine name_prompt[] = {
    {20, 10, Role::bright, "What would you like to name this dictionary file?  >        <"},
    {21, 10, Role::bright, "(Lextron will add the standard .DIC extension)"},
};

// A text that names no file (blank, or only a directory) would make a
// dictionary called ".asc"; the name master would replace master.dic.
bool names_a_dictionary(const std::string& text) {
    std::string name = split_path(text).name;
    return !name.empty() && !equal_ignoring_case(name + ".dic", "master.dic");
}

// The typed name without its trailing blanks, or nothing after ESC. A field
// that names no dictionary the program may write is refused with the tone
// and stays open.
std::optional<std::string> ask_dictionary_name() {
    draw_lines(name_prompt);
    const std::string blank(name_width, ' ');
    for (;;) {
        set_cursor(20, 62);
        EditedField field = edit_field(name_width, blank.c_str(), true);
        if (field.end == FieldEnd::esc) return std::nullopt;
        std::string name = field.text;
        name.erase(name.find_last_not_of(' ') + 1);
        if (names_a_dictionary(name)) return name;
        tone(220, 25);
    }
}

// A dictionary holds words of at most 79 characters; a longer accepted word
// would stand whole in the .asc but cut in the .dic, where it matches no
// word of any document.
bool fits_dictionary(const AcceptedWord& word) {
    return std::strlen(word.word) <= static_cast<std::size_t>(max_dict_word);
}

std::size_t next_marked(const AcceptedWords& words, std::size_t from) {
    while (from < words.size() && !(words[from].marked && fits_dictionary(words[from]))) ++from;
    return from;
}

// Both sequences ascend, so one pass gives the merged list; a word that both
// hold is taken once.
std::vector<std::string> merge_marked_words(const WordSet& dictionary, const AcceptedWords& words) {
    std::vector<std::string> merged;
    std::size_t i = next_marked(words, 0), k = 0, count = word_count(dictionary);
    while (k < count || i < words.size()) {
        const char* d = k < count ? word_text_at(dictionary, k) : nullptr;
        int order = !d ? 1 : i == words.size() ? -1 : std::strcmp(d, words[i].word);
        if (order < 0) {
            merged.emplace_back(d);
            ++k;
            continue;
        }
        merged.emplace_back(words[i].word);
        i = next_marked(words, i + 1);
        if (order == 0) ++k;
    }
    return merged;
}

// The file's own name as the maintenance screens show names: in capitals.
std::string shown_file_name(const std::string& path) {
    PathParts parts = split_path(path);
    std::string name = parts.name + parts.ext;
    for (char& c : name) c = to_upper_ascii(c);
    return name;
}

constexpr int message_row = 22;
constexpr int message_col = 10;
const std::string blank_message(screen_cols - message_col, ' ');

void show_message(const std::string& text) {
    const ScreenLine lines[] = {
        {message_row, message_col, Role::plain, blank_message},
        {message_row, message_col, Role::bright, std::string_view(text).substr(0, blank_message.size())},
    };
    draw_lines(lines);
}

// A name that create may not take is refused with the tone, saying why;
// the user then types another.
void refuse_name(const std::string& path, std::string_view why) {
    show_message(shown_file_name(path) + std::string(why));
    tone(220, 25);
}

// "Y" or "N" to a question on the message row, after the yes-or-no tone.
bool ask_yes(const std::string& question) {
    show_message(question);
    for (;;) {
        tone(440, 25);
        set_cursor(message_row, message_col + static_cast<int>(std::min(question.size(), blank_message.size())));
        int choice = key_choice(get_key());
        if (choice == 'Y' || choice == 'N') return choice == 'Y';
    }
}

bool is_run_file(const std::string& path, std::span<const FileIdentity> run_files) {
    FileIdentity id;
    if (!identity_of(path, id)) return false;
    for (const FileIdentity& file : run_files)
        if (same_identity(id, file)) return true;
    return false;
}

// An end signal held back while the pair was saved ends the run now, with
// the words kept.
void notice_end_signal() {
    if (int signal = backend_pending_end_signal()) stop_on_signal(signal);
}

// Writes the marked words, merged with the words the pair holds now, into
// the pair that dic_path names. The caller holds the directory's lock from
// the reading to the writing, so a second process adding to the same pair
// at once takes its turn instead of losing words. A pair that is no longer
// LEXTRON's is never written; one whose last save was cut short is
// completed with its words.
void merge_into_pair(const std::string& dic_path, const AcceptedWords& words) {
    PersonalReading reading = read_personal_pair(dic_path);
    refuse_unless_lextron(reading, dic_path);
    PairSaveResult result = save_pair(dic_path, merge_marked_words(reading.words, words), taken_names(dic_path));
    if (result.outcome != PairSaved::saved) stop_unsaved(result, dic_path, true);
    notice_end_signal();
}

} // namespace

void create_personal_dictionary(const AcceptedWords& words, std::span<const FileIdentity> run_files) {
    std::string dir = dictionary_directory();
    for (;;) {
        std::optional<std::string> name = ask_dictionary_name();
        if (!name) return;
        std::string asc_path = compose_path(".asc", within_directory(dir, *name));
        std::string dic_path = compose_path(".dic", asc_path);
        // Create never replaces a file: a LEXTRON pair of that name may be
        // added to instead, anything else keeps its name and contents.
        if (is_run_file(asc_path, run_files) || is_run_file(dic_path, run_files)) {
            refuse_name(name_taken(asc_path) && is_run_file(asc_path, run_files) ? asc_path : dic_path,
                        " is a file of this run: type another name");
            continue;
        }
        if (name_taken(dic_path) || name_taken(asc_path)) {
            // A lone .asc that LEXTRON could have written is a new pair
            // whose save was cut short: it may be added to like any pair.
            bool has_dic = name_taken(dic_path);
            if (read_personal_pair(dic_path).state != PairState::lextron) {
                refuse_name(has_dic ? dic_path : asc_path, has_dic ? " is not a LEXTRON dictionary: type another name"
                                                                   : " exists and is not a LEXTRON dictionary: type "
                                                                     "another name");
                continue;
            }
            if (!ask_yes(shown_file_name(has_dic ? dic_path : asc_path) + " exists: add the words to it? (Y/N) "))
                continue;
            DirectoryLock lock;
            lock_directory_of(lock, dic_path);
            merge_into_pair(dic_path, words);
            return;
        }
        DirectoryLock lock;
        lock_directory_of(lock, dic_path);
        std::vector<std::string> marked = merge_marked_words(WordSet{}, words);
        PairSaveResult result = save_pair(dic_path, marked, PairNames{});
        if (result.outcome == PairSaved::name_taken) {
            // The name was taken meanwhile: the new files are gone, the other kept.
            refuse_name(result.path, " exists and is not a LEXTRON dictionary: type another name");
            continue;
        }
        if (result.outcome != PairSaved::saved) stop_unsaved(result, dic_path, false);
        notice_end_signal();
        return;
    }
}

void add_to_personal_dictionary(PersonalDictionary& personal, const AcceptedWords& words,
                                std::span<const FileIdentity> run_files) {
    std::string asc_path = compose_path(".asc", personal.personal_name);
    for (const std::string& path : {personal.personal_name, asc_path})
        if (is_run_file(path, run_files))
            stop_dictionary_unopened(path,
                                     std::string("it is a file of this run, which a dictionary must not replace"));
    DirectoryLock lock;
    lock_directory_of(lock, personal.personal_name);
    merge_into_pair(personal.personal_name, words);
}
