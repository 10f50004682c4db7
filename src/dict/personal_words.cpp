#include "dict/personal_words.hpp"

#include "dict/master_words.hpp"
#include "files/byte_file.hpp"
#include "files/path_compose.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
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

namespace {

// The line of an .asc text that starts at offset, without its line end (LF
// or CR LF); at moves past it.
std::string_view take_asc_line(std::string_view text, std::size_t& at) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    at = end < text.size() ? end + 1 : end;
    return line;
}

std::string quoted(std::string_view word) { return "\"" + std::string(word) + "\""; }

} // namespace

std::string asc_list_problem(std::string_view text, WordSet* words) {
    WordSet set;
    std::size_t at = 0;
    std::string_view previous;
    for (std::size_t line = 1; at < text.size(); ++line) {
        std::string_view word = take_asc_line(text, at);
        std::string where = "line " + std::to_string(line);
        if (word.empty()) return where + " is empty";
        for (char c : word)
            if (!is_entry_letter(static_cast<unsigned char>(c)))
                return where + ": byte " + byte_name(static_cast<unsigned char>(c)) +
                       " is no small letter, apostrophe or hyphen";
        if (word.size() > static_cast<std::size_t>(max_dict_word))
            return where + " runs past " + std::to_string(max_dict_word) + " characters";
        // A word written twice is read once, as in the .dic.
        if (word == previous) continue;
        if (!add_ascending(set, word)) return where + ", " + quoted(word) + ", does not sort after " + quoted(previous);
        previous = word;
    }
    if (words) *words = std::move(set);
    return {};
}

namespace {

enum class Holding { same, fewer, more, other };

// Whether the first set holds the same words as the second, only some of
// them, all of them and more, or neither; for neither, odd says which word
// each lacks.
Holding compare_sets(const WordSet& a, const WordSet& b, std::string& odd) {
    std::size_t i = 0, k = 0, na = word_count(a), nb = word_count(b);
    std::string_view only_a, only_b;
    bool a_lacks = false, b_lacks = false;
    while (i < na || k < nb) {
        int order = i == na ? 1 : k == nb ? -1 : word_at(a, i).compare(word_at(b, k));
        if (order == 0) {
            ++i, ++k;
        } else if (order < 0) {
            if (!b_lacks) only_a = word_at(a, i);
            b_lacks = true;
            ++i;
        } else {
            if (!a_lacks) only_b = word_at(b, k);
            a_lacks = true;
            ++k;
        }
    }
    if (a_lacks && b_lacks) {
        odd = "it holds " + quoted(only_a) + ", which the .dic lacks, and lacks " + quoted(only_b);
        return Holding::other;
    }
    return a_lacks ? Holding::fewer : b_lacks ? Holding::more : Holding::same;
}

// A name that is not a regular file, in words.
std::string kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a directory";
    if (S_ISFIFO(mode)) return "it is a FIFO (a named pipe), not a file";
    if (S_ISCHR(mode)) return "it is a character device, not a file";
    if (S_ISBLK(mode)) return "it is a block device, not a file";
    if (S_ISSOCK(mode)) return "it is a socket, not a file";
    return "it is not a regular file";
}

enum class TextRead { read, absent, failed };

// The whole text of a file (up to a Ctrl-Z, which ends a DOS text); a name
// that is not a regular file, or that cannot be opened, is failed, and why
// says why in words.
TextRead read_text(const std::string& path, std::string& text, int& error, std::string& why) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = errno;
        why = std::strerror(errno);
        return errno == ENOENT ? TextRead::absent : TextRead::failed;
    }
    if (!S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        why = kind_of(st.st_mode);
        return TextRead::failed;
    }
    InFile in;
    if (!in_open(in, path, dictionary_buffer, ctrl_z)) {
        error = errno;
        why = errno == EINVAL ? "it is not a regular file" : std::strerror(errno);
        return TextRead::failed;
    }
    text = in_read_text(in);
    in_close(in);
    return TextRead::read;
}

} // namespace

PersonalReading judge_pair(const std::optional<std::string_view>& dic_text,
                           const std::optional<std::string_view>& asc_text, const std::string& dic_path) {
    PersonalReading reading;
    std::string asc_path = compose_path(".asc", dic_path);
    WordSet dic_words, asc_words;
    if (dic_text) {
        if (std::string problem = personal_problem(*dic_text, &dic_words); !problem.empty()) {
            reading.state = PairState::foreign;
            reading.problem = dic_path + " is not a LEXTRON dictionary (" + problem + ")";
            return reading;
        }
    }
    std::string asc_problem = asc_text ? asc_list_problem(*asc_text, &asc_words) : std::string();
    if (!dic_text) {
        // Without a .dic, an .asc that LEXTRON could have written is a new
        // pair whose save was cut short after its first file; anything else
        // under that name is not a dictionary at all.
        if (!asc_text || !asc_problem.empty()) return reading;
        reading.state = PairState::lextron;
        reading.words = std::move(asc_words);
        reading.settled = false;
        return reading;
    }
    reading.state = PairState::lextron;
    if (!asc_text) {
        reading.words = std::move(dic_words);
        return reading;
    }
    std::string odd;
    Holding holding = asc_problem.empty() ? compare_sets(asc_words, dic_words, odd) : Holding::other;
    if (holding == Holding::other) {
        reading.state = PairState::foreign;
        std::string why = asc_problem.empty() ? odd : asc_problem;
        reading.problem = asc_path + " does not hold the words of " + dic_path + " (" + why + ")";
        return reading;
    }
    // Saves only ever add words, and each file takes its name only once it
    // is complete: a pair in which one file holds fewer words is a save cut
    // short between its two renames, and the larger set is the one saved.
    reading.settled = holding == Holding::same;
    reading.words = std::move(holding == Holding::more ? asc_words : dic_words);
    return reading;
}

PersonalReading read_personal_pair(const std::string& dic_path) {
    PersonalReading failed;
    failed.state = PairState::unreadable;
    std::string dic_text, asc_text;
    std::string asc_path = compose_path(".asc", dic_path);
    TextRead dic = read_text(dic_path, dic_text, failed.error, failed.problem);
    if (dic == TextRead::failed) return failed;
    TextRead asc = read_text(asc_path, asc_text, failed.error, failed.problem);
    if (asc == TextRead::failed) {
        // Beside no .dic, a name that cannot be read is no dictionary.
        if (dic == TextRead::absent) return {};
        failed.problem = asc_path + ": " + failed.problem;
        return failed;
    }
    return judge_pair(dic == TextRead::read ? std::optional<std::string_view>(dic_text) : std::nullopt,
                      asc == TextRead::read ? std::optional<std::string_view>(asc_text) : std::nullopt, dic_path);
}
