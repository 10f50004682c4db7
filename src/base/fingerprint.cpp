#include "base/fingerprint.hpp"

#include <cstring>

namespace {

constexpr std::uint64_t secret[] = {0xa0761d6478bd642full, 0xe7037ed1a0b428dbull, 0x8ebc6af09c88c6e3ull,
                                    0x589965cc75374cc3ull};

// The two halves of the 128-bit product folded into one: every bit of
// either factor moves many bits of the result.
std::uint64_t folded_product(std::uint64_t a, std::uint64_t b) {
    unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

std::uint64_t load(const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

} // namespace

// Four lanes of sixteen bytes a step, each a multiplication of its own, so
// that the four go side by side: a quarter of a megabyte takes some tens of
// microseconds.
std::uint64_t fingerprint_of(std::string_view bytes) {
    std::uint64_t lanes[4];
    for (int k = 0; k < 4; ++k) lanes[k] = secret[k] ^ folded_product(bytes.size() ^ secret[(k + 1) % 4], secret[k]);
    const char* at = bytes.data();
    std::size_t left = bytes.size();
    for (; left >= 64; at += 64, left -= 64)
        for (int k = 0; k < 4; ++k)
            lanes[k] = folded_product(load(at + 16 * k) ^ secret[k], load(at + 16 * k + 8) ^ lanes[k]);
    char tail[64] = {};
    std::memcpy(tail, at, left);
    for (int k = 0; k < 4; ++k)
        lanes[k] = folded_product(load(tail + 16 * k) ^ secret[k], load(tail + 16 * k + 8) ^ lanes[k]);
    std::uint64_t state = folded_product(lanes[0] ^ secret[1], lanes[1] ^ secret[2]) ^
                          folded_product(lanes[2] ^ secret[3], lanes[3] ^ secret[0]);
    std::uint64_t fingerprint = folded_product(state ^ secret[3], bytes.size() ^ secret[0]);
    return fingerprint == 0 ? 1 : fingerprint;
}
