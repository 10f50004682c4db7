// libFuzzer target: reading a personal .dic over arbitrary bytes, through
// buffers of arbitrary size, from a stream whose text ends at the first
// Ctrl-Z, as the program opens personal dictionaries.
//
// Input: byte 0 chooses the buffer size; the rest is the file.
//
// Whatever the bytes, every word is 1 to 79 word bytes; each word takes at
// least one word byte of the text, so there are no more words than that; the
// reader stops where the text ends and, once ended, stays ended.
#include "dict/dict_reader.hpp"
#include "files/byte_file.hpp"
#include "fuzz_file.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

void backend_progress() {}

static void check_word(const char* word) {
    std::size_t length = std::strlen(word);
    if (length == 0 || length > max_dict_word) std::abort();
    for (std::size_t i = 0; i < length; ++i)
        if (!is_word_byte(static_cast<unsigned char>(word[i]))) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    std::size_t capacity = 1 + data[0] % 257;
    const std::uint8_t* file = data + 1;
    std::size_t file_size = size - 1;

    std::string path = fuzz_file("personal.dic", file, file_size);
    if (path.empty()) return 0;

    const void* stop = file_size ? std::memchr(file, ctrl_z, file_size) : nullptr;
    std::size_t text_size = stop ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(stop) - file) : file_size;
    std::size_t text_word_bytes = 0;
    for (std::size_t i = 0; i < text_size; ++i) text_word_bytes += is_word_byte(file[i]);

    InFile in;
    if (!in_open(in, path, capacity, ctrl_z)) return 0;
    DictReader reader;
    start_reader(reader, in, DictFormat::personal);
    std::size_t count = 0;
    while (const char* word = next_personal_word(reader)) {
        check_word(word);
        if (++count > text_word_bytes) std::abort();
    }
    if (in_tell(in) != text_size) std::abort();
    for (int again = 0; again < 3; ++again)
        if (next_personal_word(reader)) std::abort();
    in_close(in);
    return 0;
}
