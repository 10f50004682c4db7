// libFuzzer target: the word scanner over arbitrary bytes, through buffers of
// arbitrary size, from a stream whose text ends at the first Ctrl-Z, as the
// reading pass opens the document.
//
// Input: byte 0 chooses the buffer size, byte 1 the rules (every word, the
// plain skip rules, Markdown's); the rest is the file.
//
// With the skip rules, whatever the bytes: every word is a well-formed key,
// the words are the same through a buffer of any size (the rules look ahead
// across refills and judge a token by the same bytes), the scanner stops
// exactly where the text ends, and a reading resumed at any word's start from
// the state it reports there reads on exactly as the first one did (the
// report's second reading and the correction's pieces rely on that).
//
// Every word: the oracle is the definition of a word, written as whole-text steps rather
// than as the scanner's byte-by-byte loop: a hyphen and a line end right
// after a word character vanish; the text falls into runs of word
// characters; a run is cut into words of 512 characters, the character after
// each full word being dropped; each word loses one apostrophe at each end
// and is lower-cased. Besides agreeing with that, every word is made of
// letters and apostrophes only, has no capital, holds at most 512 characters,
// and the scanner stops exactly where the text ends.
//
// Word characters are ASCII letters and the apostrophe and, in UTF-8, the
// Latin letters U+00C0 to U+024F less the signs U+00D7 and U+00F7, and the
// apostrophes U+2019 and U+02BC; word_unit decodes them on its own. A letter
// folds to its spelling in the letter table (whose spellings have tests of
// their own), an apostrophe to "'". The limit counts the key's characters: a
// unit whose key no longer fits is dropped and ends the word.
#include "base/latin_letters.hpp"
#include "files/byte_file.hpp"
#include "fuzz_file.hpp"
#include "fuzz_rules.hpp"
#include "scan/word_scanner.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

bool ascii_letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool continuation(std::string_view text, std::size_t i) {
    return i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
}

// The code point of the UTF-8 word character that starts at i, 0 when none
// does; its bytes in length.
char32_t utf8_word_char(std::string_view text, std::size_t i, std::size_t& length) {
    auto lead = static_cast<unsigned char>(text[i]);
    if (lead >= 0xC2 && lead <= 0xDF && continuation(text, i + 1)) {
        char32_t cp = (lead & 0x1F) << 6 | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
        bool letter = cp >= 0xC0 && cp <= 0x24F && cp != 0xD7 && cp != 0xF7;
        if (letter || cp == 0x2BC) return length = 2, cp;
    }
    if (text.substr(i, 3) == "\xE2\x80\x99") return length = 3, 0x2019;
    return 0;
}

// The bytes of the word character that starts at i, or 0 when none does.
std::size_t word_unit(std::string_view text, std::size_t i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (ascii_letter(c) || c == '\'') return 1;
    std::size_t length = 0;
    return utf8_word_char(text, i, length) ? length : 0;
}

// A word character as a key has it.
std::string fold(std::string_view unit) {
    if (unit.size() == 1) {
        char c = unit[0];
        return std::string(1, c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    std::size_t length = 0;
    char32_t cp = utf8_word_char(unit, 0, length);
    if (cp == 0x2019 || cp == 0x2BC) return "'";
    return std::string(key_spelling(cp));
}

bool line_end_at(std::string_view text, std::size_t i, std::size_t& length) {
    if (text.substr(i, 1) == "\n") return length = 1, true;
    if (text.substr(i, 2) == "\r\n") return length = 2, true;
    return false;
}

// The text with every hyphen and line end that follows a word character
// taken out.
std::string joined(std::string_view text) {
    std::string out;
    bool after_word_char = false;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t end = 0;
        if (text[i] == '-' && after_word_char && line_end_at(text, i + 1, end)) {
            // The word goes on only with a word character: a second hyphen ends it.
            i += 1 + end;
            after_word_char = false;
            continue;
        }
        std::size_t n = word_unit(text, i);
        after_word_char = n > 0;
        n = std::max<std::size_t>(n, 1);
        out += text.substr(i, n);
        i += n;
    }
    return out;
}

std::vector<std::string> expected_words(std::string_view text) {
    std::string all = joined(text);
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < all.size()) {
        if (!word_unit(all, i)) {
            ++i;
            continue;
        }
        // One run of word characters, cut into words.
        std::vector<std::string> units;
        while (i < all.size() && word_unit(all, i)) {
            std::size_t n = word_unit(all, i);
            units.emplace_back(all.substr(i, n));
            i += n;
        }
        for (std::size_t at = 0; at < units.size();) {
            // The units whose keys fit; the one after them is dropped.
            std::vector<std::string> keys;
            std::size_t key_length = 0;
            for (; at < units.size(); ++at) {
                std::string key = fold(units[at]);
                if (key_length + key.size() > static_cast<std::size_t>(max_word_length)) {
                    ++at;
                    break;
                }
                key_length += key.size();
                keys.push_back(key);
            }
            if (!keys.empty() && keys.back() == "'") keys.pop_back();
            if (!keys.empty() && keys.front() == "'") keys.erase(keys.begin());
            std::string key;
            for (const std::string& k : keys) key += k;
            words.push_back(key);
        }
    }
    return words;
}

// A key is ASCII: small letters and apostrophes, at most the limit.
void check_word(const char* word) {
    std::size_t length = std::strlen(word);
    if (length > static_cast<std::size_t>(max_word_length)) std::abort();
    for (std::size_t i = 0; i < length; ++i)
        if (!((word[i] >= 'a' && word[i] <= 'z') || word[i] == '\'')) std::abort();
}

struct ScannedWord {
    std::string key;
    std::uint64_t start;
    ScanState state; // the reading's state at the word's start
};

std::vector<ScannedWord> scan(const std::string& path, std::size_t capacity, SkipRules rules, std::size_t text_size) {
    InFile in;
    if (!in_open(in, path, capacity, ctrl_z)) std::abort();
    static char buffer[max_word_length + 1];
    std::vector<ScannedWord> words;
    ScanState reading{rules}, at_start;
    std::uint64_t start = 0;
    while (read_word(in, reading, buffer, nullptr, &start, &at_start) == WordScan::word) {
        check_word(buffer);
        words.push_back({buffer, start, at_start});
    }
    if (in_tell(in) != text_size) std::abort();
    for (int again = 0; again < 3; ++again)
        if (read_word(in, reading, buffer) != WordScan::end_of_text) std::abort();
    in_close(in);
    return words;
}

// The words from the one at `from` on, read by a reading that starts there in the state reported for it.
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    std::size_t capacity = 1 + data[0] % 257;
    SkipRules rules = rules_of_byte(data[1]);
    const auto* file = reinterpret_cast<const char*>(data + 2);
    std::size_t file_size = size - 2;

    std::string path = fuzz_file("document.txt", file, file_size);
    if (path.empty()) return 0;

    std::string_view text(file, file_size);
    text = text.substr(0, text.find(static_cast<char>(ctrl_z)));
    std::vector<ScannedWord> words = scan(path, capacity, rules, text.size());

    if (rules == SkipRules::every_word) {
        std::vector<std::string> want = expected_words(text);
        if (words.size() != want.size()) std::abort();
        for (std::size_t i = 0; i < want.size(); ++i)
            if (words[i].key != want[i]) std::abort();
        return 0;
    }
    std::vector<ScannedWord> through_large = scan(path, 65536, rules, text.size());
    if (through_large.size() != words.size()) std::abort();
    for (std::size_t i = 0; i < words.size(); ++i)
        if (through_large[i].key != words[i].key || through_large[i].start != words[i].start) std::abort();
    // A few resumed readings, spread over the text.
    for (std::size_t i = 0; i < words.size(); i += 1 + words.size() / 4) {
        std::vector<std::string> rest = resumed(path, capacity, words[i]);
        if (rest.size() != words.size() - i) std::abort();
        for (std::size_t j = 0; j < rest.size(); ++j)
            if (rest[j] != words[i + j].key) std::abort();
    }
    return 0;
}
