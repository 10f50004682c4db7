// Splits the document's text into words. A word is a run of letters and
// apostrophes (base/latin_letters.hpp says which characters they are: ASCII,
// and in UTF-8 text the Latin letters and the typographic apostrophes); a
// hyphen right before a line end (LF or CR LF) joins the word across the
// line; every other byte separates words.
//
// Unless the rules are every_word, text that is not words is skipped
// (scan/skip_rules.hpp, scan/markdown_rules.hpp; by the code rules,
// scan/code_rules.hpp, everything but a program's comments and strings, where
// a name is split into its words), U+2010 (hyphen) and U+00AD
// (soft hyphen) before a line end join a word as "-" does, and two
// apostrophes in a row at a word's start or end are a TeX quote, no part of
// it. The
// reading pass, the correction's pieces and the report's second reading all
// read through here, so that they meet the same words.
#pragma once

#include "files/byte_file.hpp"
#include "scan/code_rules.hpp"
#include "scan/distinct_words.hpp"
#include "scan/markdown_rules.hpp"
#include "scan/skip_rules.hpp"

#include <cstdint>
#include <string>
#include <string_view>

constexpr int max_word_length = 512; // characters of the key

constexpr bool is_letter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool is_word_char(int c) { return is_letter(c) || c == '\''; }

// A skip that the end of a piece cut short (read_word_taking only), and goes
// on at the next reading.
enum class PendingSkip : unsigned char { none, rest_of_token, rest_of_line };

// What a reading carries from one word to the next. A reading that starts
// at the start of the text starts from ScanState{rules}; one that goes on
// from a word's start in a second stream takes the state that the word
// began with.
struct ScanState {
    explicit ScanState(SkipRules rules = SkipRules::plain)
        : rules(rules), code(code_start(rules.kind == RuleKind::code ? rules.language : Language::none)) {}

    SkipRules rules;
    bool token_start = true; // the last byte taken ended a token (or none was taken): the rules
                             // judge the token that begins at the next one
    bool line_start = true;  // the last byte taken was a line end (or none was taken); kept
                             // for the Markdown rules, which alone look at it
    MarkdownState markdown;  // the Markdown rules' account of the lines so far
    PendingSkip pending = PendingSkip::none;
    CodeState code; // the code rules': where in the program the reading stands
    // Where the code rules put the words of the identifiers of the code they
    // pass by (scan/code_rules.hpp, identifier_words), when anywhere: the
    // reading pass collects them so that a word of a comment that the
    // program uses as a name is left out.
    DistinctWords* identifiers = nullptr;
    // By the code rules: code stands between the word read last and the one
    // before it (no double word, then), and whether code has been passed by
    // since the last one. Neither changes how the reading goes on.
    bool after_code = false;
    bool code_passed = false;

    // Two readings in equal states at the same byte read on alike: where
    // they put the names they pass by, and the double words, are no part of it.
    friend bool operator==(const ScanState& a, const ScanState& b) {
        return a.rules == b.rules && a.token_start == b.token_start && a.line_start == b.line_start &&
               a.markdown == b.markdown && a.pending == b.pending && a.code == b.code;
    }
};

enum class LineEnd { none, lf, cr_lf };

// The bytes of a hyphen that joins a word across a line at the front of text:
// "-", or with unicode also U+2010 (hyphen) or U+00AD (soft hyphen), and the
// line end (LF or CR LF) right after it; 0 when there is none. Only a word
// breaks at a Unicode hyphen, where a manual page indents the line after it:
// the blanks (at most max_join_indent) before the letter that goes on with
// the word are part of the join.
constexpr std::size_t max_join_indent = 80;
std::size_t joining_hyphen_length(std::string_view text, bool unicode);

// Takes a line end when one comes next; none leaves the stream as it was.
LineEnd take_line_end(InFile& in);

// Right after a byte from 128 up was taken: when it begins a UTF-8 letter or
// apostrophe, takes the rest of that character and returns its code point;
// otherwise takes nothing more and returns 0. A character cut short by the
// end of the text is none.
char32_t take_utf8_word_char(InFile& in, int lead);

enum class WordScan {
    word,         // a word was read; it may be empty (apostrophes only)
    end_of_text,  // nothing but non-letters (and skipped text) was left
    skipped_text, // read_word_taking only: text that the rules skip was taken, and the reading
                  // stopped after it
};

// Reads the next word's key into buffer (max_word_length characters and a
// terminator): lower case ASCII, one leading and one trailing apostrophe
// removed. A letter whose key no longer fits ends the word and belongs to none.
// The key's length goes to key_length, the file offset of the word's first
// byte to word_start, and the state the reading had at that byte to
// state_at_start, when they are given.
WordScan read_word(InFile& in, ScanState& state, char* buffer, std::size_t* key_length = nullptr,
                   std::uint64_t* word_start = nullptr, ScanState* state_at_start = nullptr);

// A word that the reading pass takes from the stream's buffer as it stands:
// its bytes, ASCII letters and apostrophes with none at either end (its key
// is each byte with bit 5 set), which hold until the stream is next read.
struct HeldWord {
    const unsigned char* bytes;
    std::size_t length; // 0 for a word of one apostrophe
};

// The words that read_word would give next, as many as come one after the
// other in the buffer in the way of most words (blanks and double quotes,
// then a word all ASCII that its token is, ended by a delimiter or by a
// closing mark and a delimiter), up to `most` of them and none that begins
// at or after the file offset until; how many, taken. None under the
// Markdown rules. The reading pass takes most words of a text this way, a
// few instructions a word; read_word takes the word that ends the run.
std::size_t take_held_words(InFile& in, ScanState& state, HeldWord* words, std::size_t most, std::uint64_t until);

// The same reading, with every byte it takes appended to taken (what lies
// before the word, the word, and the byte that ended it) and a key of at most
// limit characters (1 to max_word_length) in key; but skipped text ends the
// reading (skipped_text), so that what is taken before a word holds no
// letter, and so does a run without words once about 64 KiB are taken (a
// long skip goes on at the next reading).
WordScan read_word_taking(InFile& in, ScanState& state, std::string& key, std::size_t limit, std::string& taken);
