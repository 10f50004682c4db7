// The reading pass takes most words straight from the stream's buffer, many
// at a time; whatever the text, it must find exactly what a reading of one
// word after another through read_word finds: the same count, the same
// distinct words and the same double words in the same slots, under every
// set of rules, through buffers of any size and shared among readers.
#include "files/byte_file.hpp"
#include "scan/document_pass.hpp"
#include "scan/word_scanner.hpp"
#include "support/flow.hpp"
#include "support/plain_reading.hpp"
#include "support/random_text.hpp"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Turns one file into a PlainReading along two routes, so that the routes can be compared with a
// single ==. word_by_word opens the file and lets read_word_by_word build the expected reading;
// by_the_pass opens it afresh, fills a DocumentWords through read_document and converts that with
// reading_of. The fixture's check writes a text to disk and runs both routes over it for seven
// sets of rules and the buffer sizes it is handed. The tests below only make texts, from a table,
// from cut or repeated sentences or from seeded random numbers, and hand them to check.
PlainReading word_by_word(const std::string& path, SkipRules rules, std::size_t buffer) {
    InFile in;
    // EXPECT and not ASSERT, as a fatal assertion can stand only in a function that returns void.
    // A file that does not open is therefore recorded as a failure while the function goes on.
    // Both routes pass the same ctrl_z, so that they agree on which byte ends the text.
    EXPECT_TRUE(in_open(in, path, buffer, ctrl_z));
    PlainReading reading = read_word_by_word(in, rules);
    in_close(in);
    return reading;
}

// The route under test. The share goes straight to read_document: check passes {1, 1} for one
// reader and {4, 1} for several, and expects the same reading from both.
PlainReading by_the_pass(const std::string& path, SkipRules rules, std::size_t buffer, PassShare share) {
    InFile in;
    EXPECT_TRUE(in_open(in, path, buffer, ctrl_z));
    DocumentWords words;
    read_document(in, words, rules, share);
    in_close(in);
    // The pass reports its number of distinct words apart from the list of them. This ties the two
    // together before the conversion, so a count that drifts from the list fails here by itself.
    EXPECT_EQ(words.unique_words, words.ascending.size());
    return reading_of(words);
}

// The base class supplies the directory and write_file. check is protected because the classes
// that TEST_F and TEST_P generate derive from this one and call it.
class PassWords : public TempDirTest {
  protected:
    // Compares the two readings of text under every set of rules, through
    // the buffer sizes given, by one reader and by several.
    void check(const std::string& text, const std::vector<std::size_t>& buffers, const std::string& what) {
        // Both routes open a path, so the text has to be a real file. The name is the same at each
        // call, which means that a test calling check in a loop relies on write_file replacing the
        // text before it.
        write_file("doc.txt", text);
        std::string path = (dir / "doc.txt").string();
        // Three named sets come first, then the code rules for four languages that mark comments
        // and strings differently. One call thus makes seven comparisons for a buffer size, and
        // seven more at 65536, where several readers have their turn.
        for (SkipRules rules :
             {SkipRules::every_word, SkipRules::plain, SkipRules::markdown, SkipRules::code(Language::cpp),
              SkipRules::code(Language::python), SkipRules::code(Language::shell), SkipRules::code(Language::html)}) {
            for (std::size_t buffer : buffers) {
                // Read again for each buffer size, so that the two readings compared were made
                // through buffers of the same size.
                PlainReading expected = word_by_word(path, rules, buffer);
                std::string where = what + ", rules " + std::to_string(static_cast<int>(rules.kind)) + " " +
                                    std::string(language_name(rules.language)) + ", buffer " + std::to_string(buffer);
                // A mismatch leaves check at once, but not the test that called it: a loop over
                // seeds or shifts goes on with its next text. The message in where has to tell the
                // failing combination apart.
                ASSERT_EQ(by_the_pass(path, rules, buffer, {1, 1}), expected) << where;
                // Several readers are tried at this one size. A caller that leaves 65536 out of
                // its list gets no comparison of the shared reading at all.
                if (buffer == 65536) {
                    ASSERT_EQ(by_the_pass(path, rules, buffer, {4, 1}), expected) << where;
                }
            }
        }
    }
};

// The text is a std::string since one case holds zero bytes, which a C string would end at. The
// name becomes part of a test's name, so it must be unique and made of letters, digits and
// underscores.
struct WordsCase {
    const char* name;
    std::string text;
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test beside the one the fixture already has.
class WordsCases : public PassWords, public ::testing::WithParamInterface<WordsCase> {};

// Appends whole copies, so the result has at least the bytes asked for and less than one copy
// more: 35 bytes repeated to 70000 make exactly 2000 copies. The text must not be empty, or the
// loop would not end.
std::string repeated(const std::string& text, std::size_t bytes) {
    std::string all;
    while (all.size() < bytes) all += text;
    return all;
}

// Each case is repeated past a refill of the buffer and shifted by a few
// bytes, so that its words meet the ends of blocks and of the buffer at
// every offset.
TEST_P(WordsCases, AreWhatReadingWordByWordFinds) {
    // The shifts are 0, 7 and 14 blanks, which move the words to other offsets within groups of 8
    // and 16 bytes. With 70000 bytes of text the largest buffer has to be filled more than once.
    for (std::size_t shift = 0; shift < 3; ++shift)
        check(std::string(shift * 7, ' ') + repeated(GetParam().text, 70000), {65536, 4096, 97},
              GetParam().name + std::string(", shifted by ") + std::to_string(shift * 7));
}

// Each text ends in a blank or a line end, so that its last word does not run into the first word
// of the next copy. A literal is split where a hex escape is followed by a letter that is also a
// hex digit: without the split, \x89 before "cole" would take in the c. The text with zero bytes
// states its length, 15, because the constructor would otherwise stop at the first of them.
const WordsCase words_cases[] = {
    {"short_and_long_words", "a an the cat sat on theirs extraordinary mat internationalization x "},
    {"lengths_around_eight_and_sixteen",
     "abcdefg abcdefgh abcdefghi abcdefghijklmno abcdefghijklmnop abcdefghijklmnopq abcdefgh abcdefghi "},
    {"double_words_short_and_long", "the the Cat cat extraordinary Extraordinary EXTRAORDINARY a a\n"},
    {"capitals", "The THE tHe ThE iPhone OpenSSH McDonald WheelDownPane ABCdef aBC Abc\n"},
    {"apostrophes", "'tis dogs' dog's DOG'S don't ''quoted'' 'single' o'clock rock'n'roll ' '' ''' x'' ''x\n"},
    {"possessives", "dog's dog cat's cat's a's 's s's extraordinary's extraordinary James's James\n"},
    {"closing_marks", "end. end, end; end: end! end? end.) end.. end.x (end) \"end\" `end` [end] {end} <end>\n"},
    {"digits_and_underscores", "utf8 x86_64 3rd 2nd abc123 a1 v2.0 UTF-8 snake_case 0xdeadbeef 42 word\n"},
    {"urls_paths_and_mail", "see https://example.com/x www.example.org bob@example.org /usr/bin docs/guide.md "
                            "robots.txt CC=gcc --every-word $HOME \\fB @param .bashrc example.com end\n"},
    {"hyphens", "well-known re-\nenter re-\r\nenter -\n-- x-\n-y end- -start a--b\n"},
    {"line_ends_and_blanks", "one\ntwo\r\nthree\tfour\x0b\x0c five\x01six\x7fseven  \n\n  eight\r\r\n"},
    {"utf8_letters", "caf\xc3\xa9 na\xc3\xafve \xc3\x89"
                     "cole Stra\xc3\x9f"
                     "e teh\xe2\x80\x99s don\xca\xbct\n"},
    {"unicode_hyphens", "com\xe2\x80\x90\n    mand soft\xc2\xad\n  hyphen \xe2\x80\x94 dash\n"},
    {"broken_utf8", "caf\xc3 \xc3\xa9t\xe9 \xe2\x80 x\xe2\x80y \xff\xfe word \x80\x80 end\n"},
    {"markdown", "# Title\n\nSome `code here` and [a link](http://x.y) <b>bold</b> *em* _u_\n```\ncode block\n```\n"
                 "<!-- a comment -->\n    indented code\n> quote text\n"},
    {"tex_quotes", "``quoted'' ''start end'' it''s ''''x a''b \n"},
    {"nul_bytes", std::string("one\0two\0\0three ", 15)},
};

INSTANTIATE_TEST_SUITE_P(Cases, WordsCases, ::testing::ValuesIn(words_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A Ctrl-Z ends the text wherever it falls: among blanks, in a word, right
// after a word's last letter, past a refill.
TEST_F(PassWords, ACtrlZEndsTheTextWhereverItFalls) {
    std::string text = repeated("the cat sat on extraordinary mats. ", 70000);
    // Place 0 leaves an empty text. Place 5 cuts "cat" to "c", place 7 is the blank right after
    // "cat", and place 100 leaves the "m" of "mats". The last three lie just before, on and just
    // after the first byte past 65536.
    for (std::size_t at : {std::size_t{0}, std::size_t{5}, std::size_t{7}, std::size_t{100}, std::size_t{65530},
                           std::size_t{65536}, std::size_t{65540}}) {
        std::string cut = text;
        // Overwrites a byte and inserts none, so the other bytes keep their places. The copy is
        // fresh for each place and holds a single Ctrl-Z.
        cut[at] = '\x1a';
        check(cut, {65536, 1000}, "Ctrl-Z at " + std::to_string(at));
    }
}

// A word longer than the key, and one longer than a block of the buffer.
TEST_F(PassWords, LongWordsAreCutAsTheScannerCutsThem) {
    std::string text;
    // The lengths lie around 32, 64 and 512, with 100 and 1100 besides. Each gives a word in small
    // letters and one in capitals with a possessive, with "teh" between them to show that reading
    // picks up again after a long word. The buffer of 300 bytes is shorter than the words from 511
    // on, so these span several fills.
    for (std::size_t length : {30u, 31u, 32u, 33u, 62u, 63u, 64u, 65u, 100u, 511u, 512u, 513u, 1100u})
        text += std::string(length, 'q') + " teh " + std::string(length, 'Q') + "'s ";
    check(repeated(text, 70000), {65536, 300}, "long words");
}

// Pieces of text chosen at random: words of every shape, the bytes the
// rules look at, line ends, hyphens and UTF-8 whole and broken.
std::string random_pieces(unsigned seed, std::size_t size) {
    // The single blank stands here four times to be drawn more often. The zero byte needs the
    // constructor with a count, as the literal "\0" would give an empty string.
    static const std::vector<std::string> pieces = {" ",
                                                    " ",
                                                    " ",
                                                    " ",
                                                    "  ",
                                                    "\n",
                                                    "\r\n",
                                                    "\t",
                                                    ". ",
                                                    ", ",
                                                    "; ",
                                                    ": ",
                                                    "! ",
                                                    "? ",
                                                    ".",
                                                    ",",
                                                    "(",
                                                    ")",
                                                    "\"",
                                                    "`",
                                                    "[",
                                                    "]",
                                                    "<",
                                                    ">",
                                                    "-",
                                                    "-\n",
                                                    "-\r\n",
                                                    "--",
                                                    "'",
                                                    "''",
                                                    "'s",
                                                    "s'",
                                                    "_",
                                                    "/",
                                                    "@",
                                                    "=",
                                                    "$",
                                                    "\\",
                                                    "#",
                                                    "*",
                                                    "0",
                                                    "7",
                                                    "42",
                                                    "x86",
                                                    "https://example.com/a",
                                                    "www.x.org",
                                                    "a.b",
                                                    "e.g.",
                                                    "\xc3\xa9",
                                                    "\xc3\x89",
                                                    "\xe2\x80\x99",
                                                    "\xca\xbc",
                                                    "\xe2\x80\x90\n  ",
                                                    "\xc2\xad\n",
                                                    "\xc3",
                                                    "\xe2\x80",
                                                    "\xff",
                                                    "\x01",
                                                    "\x7f",
                                                    std::string(1, '\0'),
                                                    "\x1a"};
    std::mt19937 random(seed);
    // A plain remainder, not a standard distribution, whose results may differ between libraries.
    // The engine's numbers are fixed by the standard, so a seed named in a failure gives the same
    // text again. n must not be 0.
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    std::string text;
    while (text.size() < size) {
        // Of ten draws six give a word, three a piece from the table and one a blank. Nothing
        // separates a word from what follows it, so words also run into each other and into the
        // pieces.
        std::size_t kind = pick(10);
        if (kind < 6) {
            // A word: small letters mostly, capitals now and then.
            std::size_t length = 1 + pick(pick(4) == 0 ? 24 : 9);
            // 1 makes the first letter a capital, 2 all of them, 3 about one in four; 0, 4 and 5
            // leave the word small.
            int capitals = static_cast<int>(pick(6));
            for (std::size_t i = 0; i < length; ++i) {
                char c = static_cast<char>('a' + pick(26));
                bool capital = (capitals == 1 && i == 0) || capitals == 2 || (capitals == 3 && pick(4) == 0);
                text += capital ? static_cast<char>(c - 'a' + 'A') : c;
            }
        } else if (kind < 9) {
            // A Ctrl-Z that is drawn but turned down goes back to the head of the loop with
            // nothing added. The other pieces all have at least one byte, so the text still grows
            // to its size.
            const std::string& piece = pieces[pick(pieces.size())];
            // The Ctrl-Z ends the text: seldom.
            if (piece == "\x1a" && pick(50) != 0) continue;
            text += piece;
        } else {
            text += " ";
        }
        // Now and then a run of 520 to 619 letters, which joins whatever word the text ends in.
        if (pick(3000) == 0) text += std::string(520 + pick(100), 'w');
    }
    return text;
}

TEST_F(PassWords, RandomTextsAreWhatReadingWordByWordFinds) {
    // Every fourth seed makes a text longer than two buffers of 65536. The small buffer has from 1
    // to 300 bytes and differs from seed to seed: seed 1 gives 38, seed 9 gives 34.
    for (unsigned seed = 1; seed <= 40; ++seed)
        check(random_pieces(seed, seed % 4 == 0 ? 140000 : 3000), {65536, 1 + seed * 37 % 300},
              "seed " + std::to_string(seed));
}

TEST_F(PassWords, RandomBytesAreWhatReadingWordByWordFinds) {
    // Odd seeds take random_document and even ones random_utf8_document, fifteen of each.
    for (unsigned seed = 1; seed <= 30; ++seed)
        check(seed % 2 ? random_document(seed, 5000) : random_utf8_document(seed, 5000), {65536, 61},
              "seed " + std::to_string(seed));
}

} // namespace
