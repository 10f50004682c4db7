#include "dict/word_list.hpp"

#include "base/latin_letters.hpp"
#include "base/utf8.hpp"
#include "dict/master_words.hpp"

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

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

namespace {

// What a line keeps at most: enough for a key of 79 characters written in
// any letters, with room to see what follows it.
constexpr std::size_t kept_bytes = 4096;

// The first characters of text, as many as a problem shows.
std::string shown_part(std::string_view text, bool& cut) {
    std::size_t at = 0, characters = 0;
    while (at < text.size() && characters < shown_line_characters) {
        Utf8Char c = decode_utf8(text.substr(at));
        at += c.length ? c.length : 1;
        ++characters;
    }
    cut = at < text.size();
    return std::string(text.substr(0, at));
}

// The text without a character that the bound cut short at its end.
std::string_view without_cut_end(std::string_view text) {
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back)
        if (is_cut_utf8(text.substr(text.size() - back))) return text.substr(0, text.size() - back);
    return text;
}

void add_problem(WordListReader& reader, std::string_view line, bool longer, std::string why) {
    WordListReading& reading = reader.reading;
    ++reading.problem_count;
    if (reading.problems.size() >= reader.most_problems) return;
    WordListProblem problem{reader.line, {}, false, std::move(why)};
    problem.text = shown_part(line, problem.cut);
    problem.cut = problem.cut || longer;
    reading.problems.push_back(std::move(problem));
}

// Judges the line that ends now and makes ready for the next.
void end_line(WordListReader& reader) {
    std::string_view line = reader.kept;
    if (!line.empty() && line.front() != '#' && !reader.comment) {
        if (reader.over) {
            // Only the start of the line is kept: a character in it that is
            // no letter says what is wrong, and otherwise the line is a word
            // far too long.
            std::string_view start = without_cut_end(line);
            std::string_view stranger = first_stranger(start);
            std::string why = stranger.empty() ? "it is longer than " + std::to_string(max_dict_word) + " characters"
                                               : word_problem(start, scanner_key(start));
            add_problem(reader, line, true, std::move(why));
        } else if (std::string key; plain_ascii_key(line, key)) {
            reader.reading.words.push_back(std::move(key));
        } else {
            key = scanner_key(line);
            if (std::string why = word_problem(line, key); !why.empty())
                add_problem(reader, line, false, std::move(why));
            else
                reader.reading.words.push_back(std::move(key));
        }
    }
    ++reader.line;
    reader.kept.clear();
    reader.blanks.clear();
    reader.blanks_over = false;
    reader.over = false;
    reader.comment = false;
}

void keep_byte(WordListReader& reader, char c) {
    if (reader.kept.size() < kept_bytes)
        reader.kept.push_back(c);
    else
        reader.over = true;
}

// The next byte of the list.
void take_byte(WordListReader& reader, char c) {
    if (c == '\n') {
        end_line(reader);
        return;
    }
    if (reader.comment) return;
    if (is_blank(c)) {
        // Blanks count only once something that is not blank follows.
        if (reader.kept.empty()) return;
        if (reader.blanks.size() < kept_bytes)
            reader.blanks.push_back(c);
        else
            reader.blanks_over = true;
        return;
    }
    if (reader.kept.empty() && c == '#') {
        reader.comment = true;
        return;
    }
    for (char blank : reader.blanks) keep_byte(reader, blank);
    if (reader.blanks_over) reader.over = true;
    reader.blanks.clear();
    reader.blanks_over = false;
    keep_byte(reader, c);
}

// The bytes held as the start of a byte order mark were none: they are read
// as any others.
void give_back_mark(WordListReader& reader) {
    reader.past_mark = true;
    for (std::size_t i = 0; i < reader.mark_bytes; ++i) take_byte(reader, byte_order_mark[i]);
}

} // namespace

void feed_word_list(WordListReader& reader, std::string_view bytes) {
    for (char c : bytes) {
        if (!reader.past_mark) {
            if (c == byte_order_mark[reader.mark_bytes]) {
                reader.past_mark = ++reader.mark_bytes == byte_order_mark.size();
                continue;
            }
            give_back_mark(reader);
        }
        take_byte(reader, c);
    }
}

void end_word_list(WordListReader& reader) {
    if (!reader.past_mark) give_back_mark(reader);
    if (!reader.kept.empty() || reader.over || reader.comment) end_line(reader);
}

WordListReading read_word_list(std::string_view text, std::size_t most_problems) {
    WordListReader reader;
    reader.most_problems = most_problems;
    feed_word_list(reader, text);
    end_word_list(reader);
    return std::move(reader.reading);
}
