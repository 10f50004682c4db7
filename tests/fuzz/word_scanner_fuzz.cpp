// libFuzzer target: the word scanner over arbitrary bytes, through buffers of
// arbitrary size, from a stream whose text ends at the first Ctrl-Z, as the
// reading pass opens the document.
//
// Input: byte 0 chooses the buffer size; the rest is the file.
//
// The oracle is the definition of a word, written as whole-text steps rather
// than as the scanner's byte-by-byte loop: a hyphen and a line end right
// after a word character vanish; the text falls into runs of word
// characters; a run is cut into words of 512 characters, the character after
// each full word being dropped; each word loses one apostrophe at each end
// and is lower-cased. Besides agreeing with that, every word is made of
// letters and apostrophes only, has no capital, holds at most 512 characters,
// and the scanner stops exactly where the text ends.
//
// Word characters are ASCII letters and the apostrophe. When letters outside
// ASCII join them, word_unit and fold below are where they are taught to the
// oracle: a unit becomes one encoded character of several bytes, and the key
// folds it.
#include "files/byte_file.hpp"
#include "scan/word_scanner.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

void backend_progress() {}

namespace {

bool ascii_letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The bytes of the word character that starts at i, or 0 when none does.
std::size_t word_unit(std::string_view text, std::size_t i) {
    auto c = static_cast<unsigned char>(text[i]);
    return ascii_letter(c) || c == '\'' ? 1 : 0;
}

// A word character as a key has it.
std::string fold(std::string_view unit) {
    std::string key(unit);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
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
    for (std::size_t i = 0; i < text.size();) {
        std::size_t end = 0;
        if (text[i] == '-' && i > 0 && word_unit(text, i - 1) && line_end_at(text, i + 1, end)) {
            i += 1 + end;
            continue;
        }
        out += text[i++];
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
        for (std::size_t at = 0; at < units.size(); at += max_word_length + 1) {
            std::size_t end = std::min(units.size(), at + max_word_length);
            std::vector<std::string> word(units.begin() + static_cast<long>(at),
                                          units.begin() + static_cast<long>(end));
            if (!word.empty() && word.back() == "'") word.pop_back();
            if (!word.empty() && word.front() == "'") word.erase(word.begin());
            std::string key;
            for (const std::string& unit : word) key += fold(unit);
            words.push_back(key);
        }
    }
    return words;
}

void check_word(const char* word) {
    std::size_t length = std::strlen(word);
    if (length > static_cast<std::size_t>(max_word_length)) std::abort();
    for (std::size_t i = 0; i < length;) {
        std::size_t n = word_unit(std::string_view(word, length), i);
        if (n == 0) std::abort(); // a byte that is neither a letter nor an apostrophe
        if (fold(std::string_view(word + i, n)) != std::string_view(word + i, n)) std::abort();
        i += n;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    std::size_t capacity = 1 + data[0] % 257;
    const auto* file = reinterpret_cast<const char*>(data + 1);
    std::size_t file_size = size - 1;

    static int fd = -1;
    if (fd < 0) fd = ::memfd_create("document.txt", 0);
    if (fd < 0) return 0;
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, file, file_size, 0) != static_cast<ssize_t>(file_size)) return 0;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);

    std::string_view text(file, file_size);
    text = text.substr(0, text.find(static_cast<char>(ctrl_z)));
    std::vector<std::string> want = expected_words(text);

    InFile in;
    if (!in_open(in, path, capacity, ctrl_z)) return 0;
    static char buffer[max_word_length + 1];
    std::size_t n = 0;
    while (read_word(in, buffer) == WordScan::word) {
        check_word(buffer);
        if (n >= want.size() || want[n] != buffer) std::abort();
        ++n;
    }
    if (n != want.size()) std::abort();
    if (in_tell(in) != text.size()) std::abort();
    for (int again = 0; again < 3; ++again)
        if (read_word(in, buffer) != WordScan::end_of_text) std::abort();
    in_close(in);
    return 0;
}
