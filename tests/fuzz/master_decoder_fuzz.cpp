// libFuzzer target: master.dic decoding over arbitrary bytes, from arbitrary
// positions and starting words, through buffers of arbitrary size.
//
// Input: byte 0 chooses the buffer size, byte 1 the length of the starting
// word, byte 2 how many repositionings follow; the rest is the file.
#include "dict/dict_reader.hpp"
#include "dict/master_dictionary.hpp"
#include "files/byte_file.hpp"
#include "fuzz_file.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

void backend_progress() {}

static void check_word(const char* word) {
    if (std::strlen(word) > 79) std::abort();
}

// Every call takes at least one byte, so a file of n bytes gives at most n words.
static void decode_to_end(DictReader& reader, std::size_t size) {
    std::size_t count = 0;
    while (const char* w = next_master_word(reader)) {
        check_word(w);
        if (++count > size) std::abort();
    }
    if (next_master_word(reader)) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    std::size_t capacity = 1 + data[0] % 257;
    std::size_t start_length = data[1] % 80;
    int placements = data[2] % 4;
    const std::uint8_t* file = data + 3;
    std::size_t file_size = size - 3;

    std::string path = fuzz_file("master.dic", file, file_size);
    if (path.empty()) return 0;

    InFile in;
    if (!in_open(in, path, capacity)) return 0;
    DictReader reader;
    reader.stream = &in;
    std::memset(reader.word, 'w', start_length);
    reader.word[start_length] = '\0';
    decode_to_end(reader, file_size);

    // Place the stream as the lookups do: at an offset with an index word
    // (or a single space) as the current word, after the end was met.
    for (int p = 0; p < placements; ++p) {
        std::uint64_t offset = file_size ? file[(p * 7) % file_size] * 131u % (file_size + 1) : 0;
        in_seek(in, offset);
        std::strcpy(reader.word, p % 2 ? " " : "zygote");
        reader.ended = false;
        decode_to_end(reader, file_size);
    }
    in_close(in);
    return 0;
}
