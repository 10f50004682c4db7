#include "dict/word_list.hpp"

#include "base/latin_letters.hpp"
#include "dict/master_words.hpp"

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view without_blanks(std::string_view line) {
    while (!line.empty() && is_blank(line.front())) line.remove_prefix(1);
    while (!line.empty() && is_blank(line.back())) line.remove_suffix(1);
    return line;
}

// The first character of text that is no letter or apostrophe, as its bytes
// (one byte when it is no well-formed UTF-8); empty when there is none.
std::string_view first_stranger(std::string_view text) {
    while (!text.empty()) {
        WordChar c = word_char_at(text);
        if (!c.length) {
            std::size_t length = 1;
            while (length < text.size() && length < 4 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
                ++length;
            return text.substr(0, static_cast<unsigned char>(text[0]) < 0x80 ? 1 : length);
        }
        text.remove_prefix(c.length);
    }
    return {};
}

// The key as the scanner leaves it: one apostrophe off each end, then a
// final 's.
std::string scanner_key(std::string_view word) {
    std::string key = key_of_text(word);
    if (!key.empty() && key.back() == '\'') key.pop_back();
    if (!key.empty() && key.front() == '\'') key.erase(0, 1);
    if (key.size() >= 2 && key.ends_with("'s")) key.resize(key.size() - 2);
    return key;
}

bool has_letter(std::string_view key) { return key.find_first_not_of('\'') != std::string_view::npos; }

// What is wrong with a line that should be a word; "" when nothing is.
std::string word_problem(std::string_view word, const std::string& key) {
    if (std::string_view stranger = first_stranger(word); !stranger.empty()) {
        if (stranger == " " || stranger == "\t") return "it is more than one word";
        // Appended piece by piece: g++ 12 warns wrongly of an overlap in
        // "\"" + std::string(stranger) when optimizing.
        std::string why = "\"";
        why.append(stranger).append("\" is no letter or apostrophe");
        return why;
    }
    if (!has_letter(key)) return "it has no letter";
    if (key.size() > static_cast<std::size_t>(max_dict_word))
        return "it is longer than " + std::to_string(max_dict_word) + " characters";
    return {};
}

// The key of a word of ASCII letters alone, as most words of a list are:
// its letters in small forms, which is what the rest of the rules would
// make of it; none for any other line, which takes them all.
bool plain_ascii_key(std::string_view line, std::string& key) {
    if (line.size() > static_cast<std::size_t>(max_dict_word)) return false;
    key.resize(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c >= 'a' && c <= 'z')
            key[i] = c;
        else if (c >= 'A' && c <= 'Z')
            key[i] = static_cast<char>(c - 'A' + 'a');
        else
            return false;
    }
    return true;
}

} // namespace

WordListReading read_word_list(std::string_view text) {
    WordListReading reading;
    if (text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());
    for (std::size_t number = 1; !text.empty(); ++number) {
        std::size_t end = text.find('\n');
        std::string_view line = without_blanks(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#') continue;
        std::string key;
        if (plain_ascii_key(line, key)) {
            reading.words.push_back(std::move(key));
            continue;
        }
        key = scanner_key(line);
        if (std::string why = word_problem(line, key); !why.empty()) {
            reading.problems.push_back({number, std::string(line), std::move(why)});
            continue;
        }
        reading.words.push_back(std::move(key));
    }
    return reading;
}
