/*
 * Decides whether a .dic and the .asc beside it belong together, and decodes the words on the way.
 * The .dic is checked first, because the .asc is then compared with the words decoded from it.
 * Both checks return an empty string when all is well and otherwise describe the first problem,
 * which read_personal_pair turns into a state and a message.
 */
#include "dict/personal_words.hpp"

#include "dict/master_words.hpp"
#include "files/byte_file.hpp"
#include "files/path_compose.hpp"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace {

constexpr int count_base = 48;
constexpr int most_shared = 48; // a larger count byte would read as a letter
constexpr std::size_t dictionary_buffer = 1 << 16;

// None of these bytes lies in the count range 48 to 96: the apostrophe is 39, the hyphen 45 and
// the letters start at 97. That is how the end of an entry is found without a separator.
bool is_entry_letter(unsigned char c) { return (c >= 'a' && c <= 'z') || c == '\'' || c == '-'; }

std::string at_byte(std::size_t offset) { return "at byte " + std::to_string(offset) + ": "; }

std::string byte_name(unsigned char c) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", c);
    return text;
}

// Takes a line end (LF or CR LF) at offset; false when none stands there.
bool take_line_end(std::string_view text, std::size_t& at) {
    if (at < text.size() && text[at] == '\n') return ++at, true;
    // A CR without its LF is not taken; personal_problem then meets it as the next count byte and
    // reports it, 13 being below 48.
    if (at + 1 < text.size() && text[at] == '\r' && text[at + 1] == '\n') return at += 2, true;
    return false;
}

} // namespace

// An empty text has no problem and gives an empty set. words may be null when only the verdict is
// wanted.
std::string personal_problem(std::string_view text, WordSet* words) {
    WordSet set;
    std::string previous, word;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t entry = at;
        auto count = static_cast<unsigned char>(text[at]);
        int shared = count - count_base;
        if (shared < 0 || shared > most_shared)
            return at_byte(entry) + "byte " + byte_name(count) + " is no count byte (0x30 to 0x60)" +
                   (entry == 0 ? "" : " and no line end between entries");
        if (shared > static_cast<int>(previous.size()))
            return at_byte(entry) + "the count byte claims " + std::to_string(shared) +
                   " shared characters, but the word before has " + std::to_string(previous.size());
        // After "care", the entry "3t" takes "car" from the previous word and adds "t", giving
        // "cart".
        word.assign(previous, 0, static_cast<std::size_t>(shared));
        for (++at; at < text.size() && is_entry_letter(static_cast<unsigned char>(text[at])); ++at)
            word.push_back(text[at]);
        if (word.size() > static_cast<std::size_t>(max_dict_word))
            return at_byte(entry) + "a word runs past " + std::to_string(max_dict_word) + " characters";
        // A word written twice leaves a count byte without letters, which
        // reads as nothing; any other empty entry is no writer's.
        bool repeat = word == previous && at == entry + 1;
        // After "cart", a bare "4" rebuilds the same word and is skipped without reaching
        // add_ascending. A bare "3" gives "car", which is no repeat and has to pass the order
        // check.
        if (!repeat && !add_ascending(set, word))
            return at_byte(entry) + "the word \"" + word + "\" does not sort after \"" + previous + "\"";
        previous.swap(word);
        take_line_end(text, at);
        // The loop above has consumed the entry's letters, so a letter here can only follow a line
        // end: the line was broken inside an entry, or its count byte is missing.
        if (at < text.size() && is_entry_letter(static_cast<unsigned char>(text[at])))
            return at_byte(at) + "letters follow a line end without a count byte";
    }
    // Handed over only once the whole text has passed, so the caller's set is untouched by a
    // failed check.
    if (words) *words = std::move(set);
    return {};
}

// Walks the lines and the decoded words side by side: line counts lines for the message, n the
// words matched so far, and a repeated line moves only the first.
std::string asc_problem(std::string_view text, const WordSet& words) {
    std::size_t line = 0, at = 0, n = 0;
    std::string_view previous;
    while (at < text.size()) {
        std::size_t end = at;
        while (end < text.size() && text[end] != '\n') ++end;
        std::string_view word = text.substr(at, end - at);
        if (!word.empty() && word.back() == '\r') word.remove_suffix(1);
        at = end < text.size() ? end + 1 : end;
        ++line;
        // previous starts out empty, so without the test of line a blank first line would pass as
        // a repeat.
        if (line > 1 && word == previous) continue; // a repeat, as in the .dic
        // The count is tested first, which keeps word_at from being asked for a word past the
        // last.
        if (n == word_count(words) || word != word_at(words, n))
            return "line " + std::to_string(line) + " is not the dictionary's word " + std::to_string(n + 1);
        previous = word;
        ++n;
    }
    // A list that stops early matches on every line it has; only the count shows that words are
    // missing.
    if (n != word_count(words))
        return "it lists " + std::to_string(n) + " of the " + std::to_string(word_count(words)) + " words";
    return {};
}

namespace {

enum class TextRead { read, absent, failed };

// The whole text of a file (up to a Ctrl-Z, which ends a DOS text); a name
// that is not a regular file, or that cannot be opened, is failed.
TextRead read_text(const std::string& path, std::string& text, int& error) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = errno;
        // stat follows links, so a link whose target is gone also counts as absent.
        return errno == ENOENT ? TextRead::absent : TextRead::failed;
    }
    InFile in;
    if (!in_open(in, path, dictionary_buffer, ctrl_z)) {
        // errno is used only for a regular file; any other kind is reported as EISDIR, whatever it
        // is.
        error = S_ISREG(st.st_mode) ? errno : EISDIR;
        return TextRead::failed;
    }
    text = in_read_text(in);
    in_close(in);
    return TextRead::read;
}

} // namespace

// Callers must go by the state, not by whether words are present: the .dic's words are already
// filled in while the .asc is being read.
PersonalReading read_personal_pair(const std::string& dic_path) {
    PersonalReading reading;
    std::string text;
    switch (read_text(dic_path, text, reading.error)) {
    case TextRead::absent: return reading;
    case TextRead::failed: reading.state = PairState::unreadable; return reading;
    case TextRead::read: break;
    }
    if (std::string problem = personal_problem(text, &reading.words); !problem.empty()) {
        reading.state = PairState::foreign;
        reading.problem = dic_path + " is not a LEXTRON dictionary (" + problem + ")";
        return reading;
    }
    std::string asc_path = compose_path(".asc", dic_path);
    switch (read_text(asc_path, text, reading.error)) {
    // The .asc is optional: a sound .dic without one is accepted on its own.
    case TextRead::absent: reading.state = PairState::lextron; return reading;
    case TextRead::failed: reading.state = PairState::unreadable; return reading;
    case TextRead::read: break;
    }
    if (std::string problem = asc_problem(text, reading.words); !problem.empty()) {
        reading.state = PairState::foreign;
        reading.problem = asc_path + " does not hold the words of " + dic_path + " (" + problem + ")";
        reading.words = WordSet{};
        return reading;
    }
    reading.state = PairState::lextron;
    return reading;
}
