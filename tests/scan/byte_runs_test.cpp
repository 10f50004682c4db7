// The runs that the scanner takes sixteen bytes at a time are the runs that
// a byte at a time finds, for every byte, wherever the run ends among the
// sixteen and however much is held.
#include "scan/byte_runs.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every byte value ends a run of letters at every length up to 40, with n
// cutting the bytes held anywhere.
TEST(ByteRuns, KeyRunsAreTheSameSixteenAtATimeAsOneAtATime) {
    // The end byte runs through letters and the apostrophe too. Those don't end the run: it goes
    // on through the x's that fill the rest of the buffer, up to the n bytes held.
    for (int end = 0; end < 256; ++end)
        for (std::size_t run = 0; run <= 40; ++run) {
            std::vector<unsigned char> bytes(64, 'x');
            for (std::size_t i = 0; i < run; ++i) bytes[i] = "AbcZ'y"[i % 6];
            bytes[run] = static_cast<unsigned char>(end);
            // The cuts fall just before the end byte, just after it, at one full sixteen, at two
            // sixteens and one byte over, and at the whole buffer.
            for (std::size_t n : {run, run + 1, std::size_t{16}, std::size_t{33}, bytes.size()}) {
                if (n > bytes.size()) continue;
                char plain[64], fast[64];
                std::size_t a = key_run_plain(bytes.data(), n, plain);
                std::size_t b = key_run(bytes.data(), n, fast);
                ASSERT_EQ(a, b) << "end " << end << ", run " << run << ", n " << n;
                ASSERT_EQ(std::string(plain, a), std::string(fast, b));
                // A run that takes all n bytes has no terminator to check, and at n = 64 plain[a]
                // would lie past the array. That is also why the strings above are built from a
                // length.
                if (a < n) {
                    ASSERT_TRUE(plain[a] == '\0' && fast[b] == '\0') << "a run that ends is terminated";
                }
                // With run 5 and n 16, a space as the end byte gives 5 and a 'q' gives 16; with n
                // 5 both give 5.
                ASSERT_EQ(a, std::min(n, is_word_byte(static_cast<unsigned char>(end)) ? n : run))
                    << "end " << end << ", run " << run << ", n " << n;
            }
        }
}

TEST(ByteRuns, ACapitalAfterASmallLetterIsFoundSixteenAtATimeAsOneAtATime) {
    // The capital is the sixteenth byte in one long word and the seventeenth in the other, where
    // the pair straddles two sixteens. The signs @ [ ` { are the neighbours of the letter ranges
    // in ASCII, so a range test off by one shows.
    const std::string words[] = {"a",
                                 "aB",
                                 "Ab",
                                 "AB",
                                 "abcdefghijklmnoP",
                                 "abcdefghijklmnopQ",
                                 "x'Y",
                                 "O'Brien",
                                 "iOS",
                                 "zA",
                                 "@a",
                                 "a@A",
                                 "[a]B",
                                 "`aZ",
                                 "{az",
                                 "abcDEF",
                                 "ABCdef"};
    for (const std::string& word : words)
        for (std::size_t length = 0; length <= word.size(); ++length) {
            std::string readable = word + std::string(32, 'A'); // capitals after the word must not count
            auto* bytes = reinterpret_cast<const unsigned char*>(readable.data());
            EXPECT_EQ(capital_after_small(bytes, length, readable.size()), capital_after_small_plain(bytes, length))
                << word << " " << length;
            // The same prefix again, now with no bytes to spare after it.
            EXPECT_EQ(capital_after_small(bytes, length, length), capital_after_small_plain(bytes, length))
                << word << " " << length;
        }
    // Fixed answers for the plain version, since the comparisons above would also hold if both
    // versions were wrong alike. In the last, the capital lies outside the length.
    EXPECT_TRUE(capital_after_small_plain(reinterpret_cast<const unsigned char*>("aB"), 2));
    EXPECT_FALSE(capital_after_small_plain(reinterpret_cast<const unsigned char*>("Ab"), 2));
    EXPECT_FALSE(capital_after_small_plain(reinterpret_cast<const unsigned char*>("aB"), 1));
}

TEST(ByteRuns, KeysAreSmallLettersAndApostrophes) {
    const std::string text = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz'";
    std::vector<char> key(text.size());
    // The 53 bytes make three sixteens and five over, and the key has room for exactly those, with
    // none for a terminator.
    ASSERT_EQ(key_run(reinterpret_cast<const unsigned char*>(text.data()), text.size(), key.data()), text.size());
    EXPECT_EQ(std::string(key.begin(), key.end()), "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz'");
    for (int c = 0; c < 256; ++c) {
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '\'';
        EXPECT_EQ(is_word_byte(static_cast<unsigned char>(c)), letter) << c;
    }
}

TEST(ByteRuns, BlankRunsAreTheSameSixteenAtATimeAsOneAtATime) {
    for (int end = 0; end < 256; ++end)
        for (std::size_t run = 0; run <= 40; ++run) {
            std::vector<unsigned char> bytes(64, 'x');
            // The fifth of the six is a NUL, so the literal is indexed by place and not read as a
            // C string.
            for (std::size_t i = 0; i < run; ++i) bytes[i] = " \t\n\r\0\x1f"[i % 6];
            bytes[run] = static_cast<unsigned char>(end);
            for (std::size_t n : {run, run + 1, std::size_t{16}, bytes.size()}) {
                std::size_t a = blank_run_plain(bytes.data(), n);
                ASSERT_EQ(blank_run(bytes.data(), n), a) << "end " << end << ", run " << run << ", n " << n;
                bool goes_on = end <= ' ' && end != 26;
                // A blank end byte is taken as well, and the run stops at the x after it: run 3
                // with a tab gives 4 when n is 16, but 3 when n is 3.
                ASSERT_EQ(a, std::min(n, goes_on ? run + 1 : run)) << "end " << end << ", run " << run;
            }
        }
}

// The Ctrl-Z at which a text may end is never taken as a blank.
TEST(ByteRuns, ABlankRunStopsAtCtrlZ) {
    // Twenty blanks put the Ctrl-Z inside the second sixteen, with more blanks after it that must
    // not be counted.
    std::string text = std::string(20, ' ') + "\x1a" + std::string(20, ' ');
    EXPECT_EQ(blank_run(reinterpret_cast<const unsigned char*>(text.data()), text.size()), 20u);
}

// Every byte value at every place of a block, among bytes of every kind.
TEST(ByteRuns, ABlocksBitsAreTheSameSixteenAtATimeAsOneAtATime) {
    // Sixteen kinds of byte, stepped through by seven below: seven and sixteen share no factor, so
    // sixteen places in a row get each kind once, and c shifts where they start.
    const std::string mix = "aZ' \n\x1a\"-.9\x80\xff@`{[";
    for (int c = 0; c < 256; ++c)
        for (std::size_t at = 0; at < block_bytes; ++at) {
            unsigned char bytes[block_bytes];
            for (std::size_t i = 0; i < block_bytes; ++i)
                bytes[i] = static_cast<unsigned char>(mix[(i * 7 + static_cast<std::size_t>(c)) % mix.size()]);
            bytes[at] = static_cast<unsigned char>(c);
            BlockBits plain = block_bits_plain(bytes), fast = block_bits(bytes);
            ASSERT_EQ(plain.word, fast.word) << c << " at " << at;
            ASSERT_EQ(plain.between, fast.between) << c << " at " << at;
            ASSERT_EQ(plain.capital, fast.capital) << c << " at " << at;
            ASSERT_EQ(plain.small, fast.small) << c << " at " << at;
            // The lowest bit stands for the first byte of the block, so place 3 is bit value 8.
            std::uint64_t bit = std::uint64_t{1} << at;
            ASSERT_EQ((plain.word & bit) != 0, is_word_byte(static_cast<unsigned char>(c)));
            // The double quote counts as between words here, though it ends a run in blank_run.
            ASSERT_EQ((plain.between & bit) != 0, (c <= ' ' && c != 26) || c == '"');
        }
}

} // namespace
