#include "maint/dictionary_writers.hpp"

#include "base/ascii_case.hpp"
#include "base/stops.hpp"
#include "console/edit_field.hpp"
#include "console/screen.hpp"
#include "console/speaker.hpp"
#include "dict/dict_reader.hpp"
#include "dict/master_dictionary.hpp"
#include "dict/personal_format.hpp"
#include "files/file_replacement.hpp"
#include "files/path_compose.hpp"

#include <cerrno>
#include <cstring>
#include <optional>

namespace {

constexpr int name_width = 8;
constexpr std::size_t dictionary_buffer = 4096;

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

void write_word(OutFile& out, const char* word) {
    out_write(out, word);
    out_put(out, '\n');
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
// hold is written once.
void merge_marked_words(DictReader& dictionary, const AcceptedWords& words, OutFile& out) {
    std::size_t i = next_marked(words, 0);
    const char* d = next_word(dictionary);
    while (d || i < words.size()) {
        int order = !d ? 1 : i == words.size() ? -1 : std::strcmp(d, words[i].word);
        if (order < 0) {
            write_word(out, d);
            d = next_word(dictionary);
            continue;
        }
        write_word(out, words[i].word);
        i = next_marked(words, i + 1);
        if (order == 0) d = next_word(dictionary);
    }
}

} // namespace

void create_personal_dictionary(const AcceptedWords& words) {
    std::optional<std::string> name = ask_dictionary_name();
    if (!name) return;
    std::string dir = dictionary_directory();
    std::string asc_path = compose_path(".asc", dir.empty() ? *name : dir + "/" + *name);
    FileReplacement asc;
    if (!start_replacement(asc, asc_path)) stop_dictionary_unopened(asc_path, errno);
    for (std::size_t i = next_marked(words, 0); i < words.size(); i = next_marked(words, i + 1))
        write_word(asc.out, words[i].word);
    if (!finish_replacement(asc)) stop_new_dictionary_failed(asc_path);
    convert_asc_to_dic(asc_path, compose_path(".dic", asc_path));
}

void add_to_personal_dictionary(PersonalDictionary& personal, const AcceptedWords& words) {
    const std::string& path = personal.personal_name;
    std::string asc_path = compose_path(".asc", path);
    if (!in_open(personal.personal_stream, path, dictionary_buffer, ctrl_z)) stop_dictionary_unopened(path, errno);
    DictReader merge_reader;
    start_reader(merge_reader, personal.personal_stream, DictFormat::personal);
    FileReplacement asc;
    if (!start_replacement(asc, asc_path)) stop_dictionary_unopened(asc_path, errno);
    merge_marked_words(merge_reader, words, asc.out);
    if (!finish_replacement(asc)) stop_dictionary_add_failed(asc_path);
    convert_asc_to_dic(asc_path, path);
}
