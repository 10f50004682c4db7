// libFuzzer target: the image of master.dic's decoded words from arbitrary
// bytes.
//
// The bytes are taken twice: as an image whole, and as the starts and pool
// of a set written into an image with fitting fingerprints (which a file
// made on purpose could have). Either way an image taken gives words that
// lie inside its pool, each ending where the next starts, and a lookup of
// each of them ends; an image not taken gives nothing.
#include "dict/master_image.hpp"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

void check_taken(const std::optional<WordSet>& words) {
    if (!words) return;
    std::size_t count = word_count(*words);
    if (count == 0 || words->starts[0] != 0 || words->starts[count] != words->pool.size()) std::abort();
    for (std::size_t i = 0; i < count; ++i) {
        std::string_view word = word_at(*words, i);
        if (word.data() < words->pool.data() || word.data() + word.size() >= words->pool.data() + words->pool.size())
            std::abort();
        if (word_text_at(*words, i)[word.size()] != '\0') std::abort();
        (void)holds(*words, word);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    check_taken(master_image_words(bytes, 1, 2));
    // The first byte says how many words, the starts follow, the rest is
    // the pool.
    if (size < 1) return 0;
    std::size_t count = data[0] % 16 + 1;
    if (size < 1 + 4 * (count + 1)) return 0;
    WordSet set;
    set.starts.resize(count + 1);
    std::memcpy(set.starts.data(), data + 1, 4 * (count + 1));
    set.pool.assign(bytes.substr(1 + 4 * (count + 1)));
    std::string image = encode_master_image(set, 1, 2);
    check_taken(master_image_words(image, 1, 2));
    return 0;
}
