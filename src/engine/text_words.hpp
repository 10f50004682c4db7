// The words of a text with their places, as every mode meets them: the
// correction copies the document piece by piece, the report and the servers
// ask where each word stands and how it is written. A piece is a word with
// the non-letters read since the previous word and the one byte that ended
// the word (the whole character when that is a letter too many for the key).
// Letters and apostrophes are those of base/latin_letters.hpp, UTF-8 ones
// included. The pieces put end to end are the text byte for byte (up to its
// first Ctrl-Z), so only the words a user decides on ever change.
#pragma once

#include "files/byte_file.hpp"
#include "scan/markdown_rules.hpp"
#include "scan/word_scanner.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct Piece {
    std::string piece_text; // every byte read for this piece, in order; no length limit
    std::string key_word;   // the word's key (ASCII, lower case), one leading and one trailing
                            // apostrophe removed; empty when the piece holds no word
    bool has_word = false;  // the piece ends with a word (whose key is empty when it is apostrophes
                            // only); a piece without one is separators and skipped text
};

// A piece cut around its word: lead + the word as written + trail covers the
// whole piece, so a replacement put between lead and trail changes the word
// only.
struct PieceParts {
    std::string lead;         // the bytes before the first letter (apostrophes included)
    std::string trail;        // the bytes after the last letter, with an apostrophe and s before them
                              // when the word ends in one
    std::string shown_word;   // the word as it is asked about and offered: its own letters in the
                              // document, accents and case kept, one whole word where a hyphen
                              // and line end join it across two lines
    std::string written_word; // the word's bytes in the document, such a hyphen and line end included
};

// Reads the next piece from the document; key_word takes at most limit
// characters (1 to max_word_length). False when the text is exhausted (both
// texts are then empty). The piece's word is the word the reading pass reads
// there, by the same rules and through the same scanner, so that key_word
// matches the word in the unrecognized list. A reading from the document's
// start begins with ScanState{rules}; state goes on from piece to piece.
// Text that the rules skip ends a piece of its own, so that the lead of a
// word's piece is separators only; and a long run without words comes in
// pieces of their own of at most about 128 KiB, so that no piece holds much
// more than a word and its surroundings.
bool next_piece(InFile& doc, ScanState& state, Piece& piece, std::size_t limit);

// The parts of a piece whose key_word is not empty; key_word is taken after a
// final apostrophe and s have been removed from it.
PieceParts split_piece(const std::string& piece_text, const std::string& key_word);

// The possessive's apostrophe and s are no part of the word that the check
// looks up, as the reading pass cuts them.
std::string_view without_possessive(std::string_view key);

// The key of the word that ends text, when nothing but blanks stands between
// it and the end (spaces and tabs, with at most one line end among them);
// "" otherwise, or when text ends in no word. The key is the scanner's, less
// a possessive's 's and the apostrophes around it: the words around a word
// in question, which its guesses are ranked by, stand side by side with it
// only so.
std::string key_of_word_ending(std::string_view text);

// The key of the word that begins text, when only such blanks stand before it.
std::string key_of_word_starting(std::string_view text);

// The keys of the words beside a word of a text (its first letter at offset,
// its bytes running length): the word that ends right before it and the one
// that begins right after it, each with at least one blank and only blanks
// between (key_of_word_ending, key_of_word_starting), "" where there is
// none. Words farther than words_around_reach bytes away stand beside
// nothing, so that a long run of blanks costs no more than its reach.
struct WordsAround {
    std::string before;
    std::string after;
};
constexpr std::size_t words_around_reach = 256;
WordsAround words_around(std::string_view text, std::uint64_t offset, std::uint64_t length);

// Whether bytes, which lie between two words, are blanks as key_of_word_ending
// takes them (spaces, tabs, carriage returns, at most one line end), at least
// one of them and at most words_around_reach.
bool blanks_between_words(std::string_view bytes);

// A word of a text and where it stands.
struct TextWord {
    std::string key;          // what the check looks up: the word's key, without a possessive's 's
    std::string written;      // the word as written, case and accents kept, without that 's; a word
                              // joined across a hyphenated line end is one word here
    std::uint64_t offset = 0; // the byte of the text where the word's first letter stands
    std::uint64_t length = 0; // its bytes in the text, from that letter to its last, a joining
                              // hyphen and line end included
    bool placed = true;       // false: only its key was made, the reading told it is not wanted
};

// Gives visit each word of text (a byte span, read as a document is: the
// first Ctrl-Z ends it) in order, read from state on; offsets count from
// text's first byte plus base. state is where the reading stands after it.
void for_each_text_word(std::string_view text, ScanState& state, const std::function<void(TextWord&)>& visit,
                        std::uint64_t base = 0);

// How far past the byte it stands at the reading may look before it
// decides what that byte is (a token's rules, a Markdown span, a Unicode
// hyphen's join), with room to spare: what a reading did before a byte
// depends on no byte this far past it.
constexpr std::size_t reading_lookahead = 2 * markdown_lookahead;

// A place where a reading of a text may begin again: the first byte of a
// piece, and the state in which a reading from the start stands there. A
// reading begun there reads on exactly as the reading from the start does,
// whatever came before.
struct ReadingPoint {
    std::uint64_t offset = 0;
    ScanState state;
};

// Gives visit each word of text from the point on, in order, with the point
// where the word's piece begins; the text is read as a document is, so the
// first Ctrl-Z ends it. visit returns false to stop the reading at that
// point. True when the reading came to the text's end. Only a little of the
// text is copied at a time, so a reading that stops early costs little
// however long the text is. A word whose key placed (when given) turns
// down comes with its key alone (TextWord::placed false): where it stands
// and how it is written cost most of a reading, and a check needs them only
// for the words it does not know.
using WantsPlace = std::function<bool(std::string_view key)>;
bool read_words_from(std::string_view text, ReadingPoint from,
                     const std::function<bool(const ReadingPoint& piece, TextWord& word)>& visit,
                     const WantsPlace* placed = nullptr);

// Where an offset stands in a text: its line (from 0; a line ends at its LF)
// and its column from the line's start, counted three ways. A well-formed
// UTF-8 character is one character (two UTF-16 units above U+FFFF); any
// other byte counts one of each.
struct TextPlace {
    std::uint64_t line = 0;
    std::uint64_t byte_column = 0;
    std::uint64_t character_column = 0;
    std::uint64_t utf16_column = 0;
};

// The offsets where the lines of a text begin, the first 0: made once for a
// text whose places are asked many times.
std::vector<std::uint64_t> line_starts(std::string_view text);

// The place of offset (at most text's size) in text, whose line_starts are
// given.
TextPlace place_of(std::string_view text, const std::vector<std::uint64_t>& starts, std::uint64_t offset);

// The characters and the UTF-16 units of bytes, counted as place_of counts them.
std::uint64_t characters_in(std::string_view bytes);
std::uint64_t utf16_units_in(std::string_view bytes);
