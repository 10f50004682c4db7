// The runs of bytes that the scanner's way of most words takes at once: the
// ASCII letters and apostrophes of a word, and the blanks and line ends
// between words. On x86-64 each is found sixteen bytes at a time with SSE2,
// which every such processor has (a word's letters no longer cost a load, a
// table look, a store and a branch each: the 25 MB benchmark's list took a
// quarter less time); elsewhere, and for the last bytes of a buffer, a byte
// at a time. Both ways give the same answers (tests/scan/byte_runs_test.cpp).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The key of an ASCII letter or apostrophe: bit 5 set makes a capital small
// and leaves the apostrophe (39) as it is.
constexpr char key_of_word_byte(unsigned char c) { return static_cast<char>(c | 0x20); }

constexpr bool is_word_byte(unsigned char c) { return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '\''; }

// Bytes that separate words under every set of rules but Markdown's: the
// blanks, line ends and other control bytes, less the Ctrl-Z at which a text
// may end.
constexpr bool is_blank_byte(unsigned char c) { return c <= ' ' && c != 26; }

// Bytes that may lie between the words of a block that the reading pass
// takes at once: the blanks, and the double quote (a delimiter, around
// speech in prose), which no rule looks at either.
constexpr bool is_between_byte(unsigned char c) { return is_blank_byte(c) || c == '"'; }

// How many of the first n bytes are ASCII letters or apostrophes before the
// first that is none, a byte at a time; their keys go to key, followed by a
// terminator when the run ends before n.
inline std::size_t key_run_plain(const unsigned char* bytes, std::size_t n, char* key) {
    std::size_t length = 0;
    for (; length < n && is_word_byte(bytes[length]); ++length) key[length] = key_of_word_byte(bytes[length]);
    if (length < n) key[length] = '\0';
    return length;
}

// Whether a capital follows a small letter among the first length bytes, a
// byte at a time.
inline bool capital_after_small_plain(const unsigned char* bytes, std::size_t length) {
    for (std::size_t i = 1; i < length; ++i)
        if (bytes[i] >= 'A' && bytes[i] <= 'Z' && bytes[i - 1] >= 'a' && bytes[i - 1] <= 'z') return true;
    return false;
}

inline std::size_t blank_run_plain(const unsigned char* bytes, std::size_t n) {
    std::size_t length = 0;
    while (length < n && is_blank_byte(bytes[length])) ++length;
    return length;
}

// What each of 64 bytes is, as the bits of four numbers (bit i for byte i):
// the reading pass walks the words of a block from them, a word a few
// instructions, rather than looking at each byte of it.
constexpr std::size_t block_bytes = 64;

struct BlockBits {
    std::uint64_t word = 0;    // ASCII letters and apostrophes
    std::uint64_t between = 0; // is_between_byte
    std::uint64_t capital = 0; // A to Z
    std::uint64_t small = 0;   // a to z
};

inline BlockBits block_bits_plain(const unsigned char* bytes) {
    BlockBits bits;
    for (std::size_t i = 0; i < block_bytes; ++i) {
        std::uint64_t bit = std::uint64_t{1} << i;
        unsigned char c = bytes[i];
        if (is_word_byte(c)) bits.word |= bit;
        if (is_between_byte(c)) bits.between |= bit;
        if (c >= 'A' && c <= 'Z') bits.capital |= bit;
        if (c >= 'a' && c <= 'z') bits.small |= bit;
    }
    return bits;
}

#if defined(__SSE2__)

// The word bytes among sixteen, as the bits of a number (bit i for byte i).
inline unsigned word_byte_mask(__m128i v) {
    // Small letters then lie from 'a' to 'z'; moved to the bottom of the
    // signed range, they are the bytes below -128 + 26.
    __m128i lower = _mm_or_si128(v, _mm_set1_epi8(0x20));
    __m128i moved = _mm_add_epi8(lower, _mm_set1_epi8(static_cast<char>(0x80 - 'a')));
    __m128i letter = _mm_cmplt_epi8(moved, _mm_set1_epi8(static_cast<char>(-128 + 26)));
    __m128i apostrophe = _mm_cmpeq_epi8(v, _mm_set1_epi8('\''));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(letter, apostrophe)));
}

// The same run sixteen bytes at a time. Sixteen keys are written at a time
// too: key must have room for n of them, and what follows the run's keys
// and terminator among those written means nothing. The sixteen bytes that
// hold the run's end hold its terminator too, and zeros after it: one store,
// from which a reading of the key's first bytes right after takes them at
// once (a load that needs bytes of two stores waits for both to reach the
// cache, most of the time of a word).
inline std::size_t key_run_sse2(const unsigned char* bytes, std::size_t n, char* key) {
    std::size_t at = 0;
    for (; at + 16 <= n; at += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        __m128i keys = _mm_or_si128(v, _mm_set1_epi8(0x20));
        unsigned mask = word_byte_mask(v);
        if (mask != 0xFFFF) {
            auto length = static_cast<std::size_t>(std::countr_one(mask));
            __m128i kept = _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(length)),
                                          _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(key + at), _mm_and_si128(keys, kept));
            return at + length;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(key + at), keys);
    }
    return at + key_run_plain(bytes + at, n - at, key + at);
}

// The same for a word of at most sixteen bytes with sixteen readable: the
// scanner asks it of nearly every word, and a loop over the letters would
// cost more than finding them did.
inline bool capital_after_small_sse2(const unsigned char* bytes, std::size_t length, std::size_t readable) {
    if (length > 16 || readable < 16) return capital_after_small_plain(bytes, length);
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    auto in_range = [&](char first) {
        __m128i moved = _mm_add_epi8(v, _mm_set1_epi8(static_cast<char>(0x80 - first)));
        return static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmplt_epi8(moved, _mm_set1_epi8(static_cast<char>(-128 + 26)))));
    };
    unsigned capitals = in_range('A'), smalls = in_range('a');
    return (capitals & (smalls << 1) & ((1u << length) - 1)) != 0;
}

inline std::size_t blank_run_sse2(const unsigned char* bytes, std::size_t n) {
    std::size_t at = 0;
    for (; at + 16 <= n; at += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        __m128i blank = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(' ')), v);
        __m128i stop = _mm_cmpeq_epi8(v, _mm_set1_epi8(26));
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(stop, blank)));
        if (mask != 0xFFFF) return at + static_cast<std::size_t>(std::countr_one(mask));
    }
    return at + blank_run_plain(bytes + at, n - at);
}

// The same, sixteen bytes at a time.
inline BlockBits block_bits_sse2(const unsigned char* bytes) {
    BlockBits bits;
    for (std::size_t at = 0; at < block_bytes; at += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        auto in_range = [&](char first) {
            __m128i moved = _mm_add_epi8(v, _mm_set1_epi8(static_cast<char>(0x80 - first)));
            return _mm_cmplt_epi8(moved, _mm_set1_epi8(static_cast<char>(-128 + 26)));
        };
        __m128i capital = in_range('A'), small = in_range('a');
        __m128i apostrophe = _mm_cmpeq_epi8(v, _mm_set1_epi8('\''));
        __m128i blank = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(' ')), v);
        __m128i stop = _mm_cmpeq_epi8(v, _mm_set1_epi8(26));
        auto mask = [](__m128i m) { return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m))); };
        bits.capital |= mask(capital) << at;
        bits.small |= mask(small) << at;
        bits.word |= mask(_mm_or_si128(_mm_or_si128(capital, small), apostrophe)) << at;
        __m128i quote = _mm_cmpeq_epi8(v, _mm_set1_epi8('"'));
        bits.between |= mask(_mm_or_si128(_mm_andnot_si128(stop, blank), quote)) << at;
    }
    return bits;
}

inline std::size_t key_run(const unsigned char* bytes, std::size_t n, char* key) { return key_run_sse2(bytes, n, key); }
inline std::size_t blank_run(const unsigned char* bytes, std::size_t n) { return blank_run_sse2(bytes, n); }
// block_bytes of them may be read.
inline BlockBits block_bits(const unsigned char* bytes) { return block_bits_sse2(bytes); }
// readable: how many bytes from bytes on may be read.
inline bool capital_after_small(const unsigned char* bytes, std::size_t length, std::size_t readable) {
    return capital_after_small_sse2(bytes, length, readable);
}

#else

inline std::size_t key_run(const unsigned char* bytes, std::size_t n, char* key) {
    return key_run_plain(bytes, n, key);
}
inline std::size_t blank_run(const unsigned char* bytes, std::size_t n) { return blank_run_plain(bytes, n); }
inline BlockBits block_bits(const unsigned char* bytes) { return block_bits_plain(bytes); }
inline bool capital_after_small(const unsigned char* bytes, std::size_t length, std::size_t) {
    return capital_after_small_plain(bytes, length);
}

#endif
