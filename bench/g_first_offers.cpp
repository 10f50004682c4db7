// What G offers first for each word of a list, through the correction pass
// itself, on a console that answers as a person measuring would: G at each
// word in question, ESC at the first offer (noting it), then A for this
// word. bench/suggestions scores the offers as it scores the report's first
// guesses.
//
// Usage: g_first_offers [--data DIR] WORDS
//   WORDS has a word a line. Each line of the output: the word, a tab, and
//   the first offer ("" when G offered nothing).

#include "base/arena.hpp"
#include "console/backend.hpp"
#include "console/screen.hpp"
#include "correct/correction_pass.hpp"
#include "dict/checking_pass.hpp"
#include "dict/dictionaries.hpp"
#include "dict/master_dictionary.hpp"
#include "scan/document_pass.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

// The word in question and the first offer for each word asked about.
std::map<std::string, std::string> offers;
std::string asked; // the word in question now, as the screen shows it
bool guessed = false;

std::string trimmed(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The answer to the screen as it stands.
int answer() {
    if (screen.cursor_row == 15 && screen.cursor_col == 17) { // "Use this?"
        offers[asked] = trimmed(screen_row_text(15).substr(26));
        return 27;
    }
    if (screen.cursor_row == 17 && screen.cursor_col == 76) return 'W'; // the scope
    if (screen.cursor_row == 17 && screen.cursor_col == 26) {           // the action
        std::string word = trimmed(screen_row_text(13).substr(26));
        if (word != asked) {
            asked = word;
            guessed = false;
            offers.emplace(asked, "");
        }
        if (!guessed) {
            guessed = true;
            return 'G';
        }
        return 'A';
    }
    return 27;
}

} // namespace

int backend_video_mode() { return 3; }
void backend_start() {}
void backend_present() {}
void backend_progress() {}
int backend_pending_end_signal() { return 0; }
bool backend_key_waiting() { return false; }
int backend_read_key() { return answer(); }
void backend_tone(int, int) {}
void backend_write_stderr(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }
void backend_shutdown() {}

int main(int argc, char** argv) try {
    std::string data = LEXTRON_SOURCE_DATA_DIR, list;
    for (int a = 1; a < argc; ++a) {
        std::string arg = argv[a];
        if (arg == "--data" && a + 1 < argc)
            data = argv[++a];
        else
            list = arg;
    }
    if (list.empty()) throw std::runtime_error("usage: g_first_offers [--data DIR] WORDS");
    ::setenv("LEXTRON", data.c_str(), 1);
    std::optional<MasterWords> master = read_master_file(data + "/master.dic");
    if (!master) throw std::runtime_error("cannot read " + data + "/master.dic");
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("g-first-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path doc = dir / "words.txt";
    fs::copy_file(list, doc);

    DocumentFiles files;
    files.input_path = doc.string();
    files.work_path = (dir / "words.$lx").string();
    if (!in_open(files.doc_stream, files.input_path, 65536, ctrl_z)) throw std::runtime_error("cannot read " + list);
    identity_of(files.doc_stream.fd, files.doc_identity);
    if (create_work_file(files.work_stream, files.work_path) != WorkFileCreation::created)
        throw std::runtime_error("cannot write in " + dir.string());
    Dictionaries dictionaries;
    dictionaries.master = std::move(*master);
    DocumentWords words;
    read_document(files.doc_stream, words, SkipRules::plain);
    UnrecList unknown = check_words(words.ascending, dictionaries);
    in_seek(files.doc_stream, 0);
    correction_pass(files, unknown, dictionaries.master, SkipRules::plain);
    fs::remove_all(dir);
    for (const auto& [word, offer] : offers) std::printf("%s\t%s\n", word.c_str(), offer.c_str());
    return 0;
} catch (const std::exception& e) {
    std::fprintf(stderr, "g_first_offers: %s\n", e.what());
    return 2;
}
