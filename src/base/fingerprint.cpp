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

// Sixteen bytes a step, each step one multiplication: a quarter of a
// megabyte takes some tens of microseconds.
std::uint64_t fingerprint_of(std::string_view bytes) {
    std::uint64_t state = secret[0] ^ folded_product(bytes.size() ^ secret[1], secret[2]);
    const char* at = bytes.data();
    std::size_t left = bytes.size();
    for (; left >= 16; at += 16, left -= 16) state = folded_product(load(at) ^ secret[1], load(at + 8) ^ state);
    char tail[16] = {};
    std::memcpy(tail, at, left);
    state = folded_product(load(tail) ^ secret[2], load(tail + 8) ^ state ^ secret[3]);
    std::uint64_t fingerprint = folded_product(state ^ secret[3], bytes.size() ^ secret[0]);
    return fingerprint == 0 ? 1 : fingerprint;
}
