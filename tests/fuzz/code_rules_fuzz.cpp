// libFuzzer target: the code rules over arbitrary bytes, in a language of
// the table, through buffers of arbitrary size.
//
// Input: byte 0 chooses the buffer size and the cut of the lexer's views,
// byte 1 the language; the rest is the file.
//
// Whatever the bytes:
// - the lexer alone (read_code in code, read_text_mark in a text) finds the
//   same texts at the same places in the same states whether it is given
//   the whole text at once or views of any length from code_window up: its
//   answers hang on no more than the bytes it may look at;
// - the scanner reads the same words at the same places through a buffer of
//   any size, stops exactly where the text ends, and a reading resumed at
//   any word's start in the state it reports there reads on as the first;
// - every word is a well-formed key made of the text's own letters: with
//   its apostrophes left out, it stands within a run of letters that the
//   plain rule of every word reads (a part of an identifier, or the whole).
#include "files/byte_file.hpp"
#include "fuzz_file.hpp"
#include "scan/code_rules.hpp"
#include "scan/word_scanner.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Begun {
    std::size_t at;
    CodeState state;
    bool operator==(const Begun&) const = default;
};

// Every place where the lexer enters or leaves code, and the state there.
std::vector<Begun> lexed(std::string_view text, Language language, std::size_t view_size) {
    std::vector<Begun> places;
    CodeState state = code_start(language);
    std::size_t at = 0;
    for (std::size_t steps = 0; at < text.size(); ++steps) {
        if (steps > 4 * text.size() + 16) std::abort(); // no step may fail to move on
        if (state.context != CodeContext::code) {
            std::string_view ahead = text.substr(at, mark_lookahead);
            bool may = may_be_mark_in(static_cast<unsigned char>(ahead[0]), state);
            CodeState before = state;
            TextMark mark = read_text_mark(ahead, state);
            // Only a byte that may be a mark is one.
            if (!may && (mark.bytes || mark.step != MarkStep::text || !(state == before))) std::abort();
            if (mark.bytes > ahead.size()) std::abort();
            if (mark.step == MarkStep::code) places.push_back({at + mark.bytes, state});
            at += mark.bytes ? mark.bytes : mark.step == MarkStep::text ? 1 : 0;
            continue;
        }
        std::string_view view = text.substr(at, view_size);
        bool at_end = at + view.size() == text.size();
        CodeRead read = read_code(view, at_end, state, nullptr);
        if (read.bytes > view.size()) std::abort();
        if (!read.text_begins && !at_end && read.bytes == 0) std::abort();
        at += read.bytes;
        if (read.text_begins)
            places.push_back({at, state});
        else if (at_end)
            break;
    }
    return places;
}

struct ScannedWord {
    std::string key;
    std::uint64_t start;
    ScanState state;
};

std::vector<ScannedWord> scan(const std::string& path, std::size_t capacity, SkipRules rules, std::size_t text_size) {
    InFile in;
    if (!in_open(in, path, capacity, ctrl_z)) std::abort();
    static char buffer[max_word_length + 1];
    std::vector<ScannedWord> words;
    ScanState reading{rules}, at_start;
    std::uint64_t start = 0;
    while (read_word(in, reading, buffer, nullptr, &start, &at_start) == WordScan::word) {
        std::string_view key(buffer);
        if (key.size() > max_word_length) std::abort();
        for (char c : key)
            if (!((c >= 'a' && c <= 'z') || c == '\'')) std::abort();
        if (start >= text_size) std::abort();
        words.push_back({std::string(key), start, at_start});
    }
    if (in_tell(in) != text_size) std::abort();
    if (read_word(in, reading, buffer) != WordScan::end_of_text) std::abort();
    in_close(in);
    return words;
}

std::vector<std::string> resumed(const std::string& path, std::size_t capacity, const ScannedWord& from) {
    InFile in;
    if (!in_open(in, path, capacity, ctrl_z)) std::abort();
    in_seek(in, from.start);
    static char buffer[max_word_length + 1];
    std::vector<std::string> words;
    ScanState reading = from.state;
    while (read_word(in, reading, buffer) == WordScan::word) words.emplace_back(buffer);
    in_close(in);
    return words;
}

std::string without_apostrophes(std::string_view key) {
    std::string letters;
    for (char c : key)
        if (c != '\'') letters += c;
    return letters;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    std::size_t capacity = data[0] % 4 == 0 ? 65536 : 1 + data[0] % 257;
    auto language = static_cast<Language>(1 + data[1] % (language_table_size - 1));
    SkipRules rules = SkipRules::code(language);
    const auto* file = reinterpret_cast<const char*>(data + 2);
    std::string_view text(file, size - 2);
    text = text.substr(0, text.find(static_cast<char>(ctrl_z)));

    std::vector<Begun> whole = lexed(text, language, text.size() + 1);
    if (lexed(text, language, code_window + data[0] % 97) != whole) std::abort();

    std::string path = fuzz_file("program.txt", file, size - 2);
    if (path.empty()) return 0;
    std::vector<ScannedWord> words = scan(path, capacity, rules, text.size());
    std::vector<ScannedWord> through_large = scan(path, 65536, rules, text.size());
    if (through_large.size() != words.size()) std::abort();
    for (std::size_t i = 0; i < words.size(); ++i)
        if (through_large[i].key != words[i].key || through_large[i].start != words[i].start) std::abort();
    for (std::size_t i = 0; i < words.size(); i += 1 + words.size() / 4) {
        std::vector<std::string> rest = resumed(path, capacity, words[i]);
        if (rest.size() != words.size() - i) std::abort();
        for (std::size_t j = 0; j < rest.size(); ++j)
            if (rest[j] != words[i + j].key) std::abort();
    }

    // The plain rule's runs of letters hold every word, unless a run is too
    // long for one key or a Unicode hyphen joins what that rule keeps apart.
    if (text.find("\xE2\x80\x90") != std::string_view::npos || text.find("\xC2\xAD") != std::string_view::npos)
        return 0;
    std::vector<ScannedWord> every = scan(path, 65536, SkipRules::every_word, text.size());
    std::vector<std::string> runs;
    for (const ScannedWord& word : every) {
        if (word.key.size() >= max_word_length) return 0;
        runs.push_back(without_apostrophes(word.key));
    }
    for (const ScannedWord& word : words) {
        std::string letters = without_apostrophes(word.key);
        if (letters.empty()) continue;
        bool held = false;
        for (const std::string& run : runs)
            if (run.find(letters) != std::string::npos) {
                held = true;
                break;
            }
        if (!held) std::abort();
    }
    return 0;
}
