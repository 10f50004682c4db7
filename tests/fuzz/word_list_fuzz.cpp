// libFuzzer target: a plain list of words, one a line, read into the keys of
// a dictionary, as --make-dictionary reads the list a user gives it.
//
// Input: the list (any bytes).
//
// Whatever the list:
// - every line is a word, a problem or passed over (blank, or a comment),
//   and the problems come in ascending order of their lines, each line
//   within the list, showing the line's first 80 characters (a byte that is
//   no well-formed UTF-8 counts as one) and saying whether it is longer;
// - the list given in two pieces, cut anywhere, reads the same;
// - every word is a key a dictionary can hold: small ASCII letters and
//   apostrophes, a letter among them, at most 79 characters;
// - every word is the one key that the scanner makes of its own line read as
//   a document, so a dictionary made from the list knows the words wherever
//   they stand written that way.
#include "base/utf8.hpp"
#include "dict/word_list.hpp"
#include "document_keys.hpp"
#include "fuzz_file.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool key_character(char c) { return (c >= 'a' && c <= 'z') || c == '\''; }

// The lines of the list with the blanks around them cut, as the reader
// sees them.
std::vector<std::string_view> lines_of(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        while (!line.empty() && std::string_view(" \t\r\f\v").find(line.front()) != std::string_view::npos)
            line.remove_prefix(1);
        while (!line.empty() && std::string_view(" \t\r\f\v").find(line.back()) != std::string_view::npos)
            line.remove_suffix(1);
        lines.push_back(line);
    }
    return lines;
}

// The first 80 characters of a line.
std::string_view shown_of(std::string_view line) {
    std::size_t at = 0;
    for (int characters = 0; at < line.size() && characters < 80; ++characters) {
        Utf8Char c = decode_utf8(line.substr(at));
        at += c.length ? c.length : 1;
    }
    return line.substr(0, at);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    WordListReading reading = read_word_list(text, SIZE_MAX);
    if (reading.problem_count != reading.problems.size()) std::abort();
    WordListReader pieces;
    pieces.most_problems = SIZE_MAX;
    std::size_t cut = text.empty() ? 0 : (static_cast<std::size_t>(data[0]) * 7919) % text.size();
    feed_word_list(pieces, text.substr(0, cut));
    feed_word_list(pieces, text.substr(cut));
    end_word_list(pieces);
    if (pieces.reading.words != reading.words || pieces.reading.problems.size() != reading.problems.size())
        std::abort();
    std::vector<std::string_view> lines = lines_of(text);

    std::size_t words = 0, previous = 0;
    std::vector<bool> refused(lines.size() + 1, false);
    for (const WordListProblem& problem : reading.problems) {
        if (problem.line <= previous || problem.line > lines.size()) std::abort();
        std::string_view line = lines[problem.line - 1];
        if (problem.text != shown_of(line) || problem.cut != (shown_of(line).size() < line.size())) std::abort();
        if (problem.why.empty()) std::abort();
        refused[problem.line] = true;
        previous = problem.line;
    }
    for (std::size_t number = 1; number <= lines.size(); ++number) {
        std::string_view line = lines[number - 1];
        if (line.empty() || line.front() == '#' || refused[number]) continue;
        if (words == reading.words.size()) std::abort();
        const std::string& word = reading.words[words++];
        if (word.empty() || word.size() > 79 || word.find_first_not_of('\'') == std::string::npos) std::abort();
        for (char c : word)
            if (!key_character(c)) std::abort();
        std::string path = fuzz_file("word_list", line.data(), line.size());
        InFile doc;
        if (path.empty() || !in_open(doc, path, 4096)) continue;
        std::set<std::string> keys = document_keys(doc, SkipRules::every_word);
        in_close(doc);
        if (keys != std::set<std::string>{word}) std::abort();
    }
    if (words != reading.words.size()) std::abort();
    return 0;
}
