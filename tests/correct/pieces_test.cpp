/*
 * Checks how next_piece cuts a document into pieces, how split_piece parts a piece into lead, word
 * and trail, and how context_window and shown_cells turn bytes into display cells. For the reading
 * tests, bytes go into a temporary file, are opened with in_open and are read until next_piece
 * returns false. The fixture's rules must be set before that, because the scan state is built from
 * them. Where a case lists no expected pieces, properties are checked instead: the pieces joined
 * give the text back, and their keys match the words from read_word.
 */
#include "correct/pieces.hpp"
#include "interactive/run_state.hpp"
#include "scan/word_scanner.hpp"
#include "support/flow.hpp"
#include "support/random_text.hpp"

#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// The most characters a key may hold in tests that pass no limit of their own. The tests with runs
// of 600 letters rely on it being smaller than 600, so that those runs are cut.
constexpr std::size_t key_limit = 512;

// The part of a Piece that the tables compare; has_word is kept apart in words_held. GoogleTest
// finds PrintTo by argument-dependent lookup, and going through PrintToString shows control bytes
// such as CR and LF as escapes in a failure message.
struct ExpectedPiece {
    std::string piece_text;
    std::string key_word;
    bool operator==(const ExpectedPiece&) const = default;
    friend void PrintTo(const ExpectedPiece& p, std::ostream* os) {
        *os << ::testing::PrintToString(p.piece_text) << " key " << ::testing::PrintToString(p.key_word);
    }
};

// Appends the unit the given number of times; a count of zero or less gives an empty string.
std::string repeated_text(const std::string& unit, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += unit;
    return text;
}

// Fixture shared by the tests that read a document. It keeps the skip rules and the word flags,
// and offers two ways through the same bytes, one with next_piece and one with read_word, so that
// a test can hold them against each other.
class PiecesTest : public TempDirTest {
  protected:
    // Opens the document as the run opens it: its text ends at the first
    // Ctrl-Z. A small buffer makes refills fall inside words and hyphens.
    void open_document(const std::string& bytes, std::size_t capacity) {
        write_file("doc.txt", bytes);
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller
        // still goes on to its own checks.
        ASSERT_TRUE(in_open(run.doc_stream, (dir / "doc.txt").string(), capacity, ctrl_z));
    }

    // Reads the whole document and returns its pieces in order, leaving run.doc_stream open at the
    // end of the text. The has_word flags are appended to words_held, which is not cleared here,
    // so a test that indexes words_held by piece may call this only once.
    std::vector<ExpectedPiece> read_pieces(const std::string& bytes, std::size_t capacity = 7,
                                           std::size_t limit = key_limit) {
        open_document(bytes, capacity);
        std::vector<ExpectedPiece> pieces;
        Piece piece;
        // One state serves the whole document, because a skip begun in one piece may have to go on
        // in the next. It takes the rules as they are now; changing them later does not affect
        // this reading.
        ScanState reading{rules};
        while (next_piece(run.doc_stream, reading, piece, limit)) {
            pieces.push_back({piece.piece_text, piece.key_word});
            words_held.push_back(piece.has_word);
        }
        // When next_piece returns false it must also have emptied the piece, so that nothing of
        // the last one is left to be taken for more text.
        EXPECT_TRUE(piece.piece_text.empty());
        EXPECT_TRUE(piece.key_word.empty());
        return pieces;
    }

    // The words of the reading pass, to which the keys must agree.
    std::vector<std::string> scanned_words(const std::string& bytes) {
        // A file and a stream of its own, so that run.doc_stream and its position are left as they
        // are.
        write_file("scan.txt", bytes);
        InFile in;
        EXPECT_TRUE(in_open(in, (dir / "scan.txt").string(), 7, ctrl_z));
        std::vector<std::string> words;
        // One byte more than the longest word, for the terminating NUL by which emplace_back finds
        // the word's end.
        char buffer[max_word_length + 1];
        ScanState reading{rules};
        while (read_word(in, reading, buffer) == WordScan::word) words.emplace_back(buffer);
        in_close(in);
        return words;
    }

    // The design's rule unless a test says otherwise: every run of letters is a word.
    SkipRules rules = SkipRules::every_word;
    // Entry i belongs to piece i. The document tests pick their keys by this flag and not by
    // whether the key is empty.
    std::vector<bool> words_held; // has_word of each piece read_pieces read
};

// ---------------------------------------------------------------- next_piece

struct PieceCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must be unique within its table.
    const char* name;
    // A std::string and not a char pointer, so that a case can contain NUL bytes. Such a case
    // needs the s suffix on its literal, or the text would end at the first NUL.
    std::string text;
    std::vector<ExpectedPiece> pieces;
    friend void PrintTo(const PieceCase& c, std::ostream* os) { *os << c.name; }
};

class NextPiece : public PiecesTest, public ::testing::WithParamInterface<PieceCase> {};

TEST_P(NextPiece, CutsTheTextIntoItsPieces) { EXPECT_EQ(read_pieces(GetParam().text), GetParam().pieces); }

// A piece runs from the end of the last one through the word and one ending byte. "Teh cat.\n"
// gives "Teh ", then "cat.", and the "\n" left over is a piece with an empty key. Since only one
// byte is taken, the CR of a CRLF ends one piece and the LF begins the next. Of the apostrophes
// around a word only one pair leaves the key, so ''' has the key '. Some literals are split in two
// because letters such as the "ee" after \x1a would be read as further hex digits.
const PieceCase piece_cases[] = {
    {"word_takes_its_ending_byte", "Teh cat.\n", {{"Teh ", "teh"}, {"cat.", "cat"}, {"\n", ""}}},
    {"non_letters_begin_the_next_piece", "  (one)  two", {{"  (one)", "one"}, {"  two", "two"}}},
    {"hyphen_inside_a_line_ends_the_word", "well-known ", {{"well-", "well"}, {"known ", "known"}}},
    {"hyphen_at_lf_joins", "exam-\nple.", {{"exam-\nple.", "example"}}},
    {"hyphen_at_crlf_joins", "exam-\r\nple.\r\n", {{"exam-\r\nple.", "example"}, {"\r\n", ""}}},
    {"hyphen_then_lone_cr", "exam-\rple", {{"exam-", "exam"}, {"\rple", "ple"}}},
    {"hyphen_then_blank_at_line_start", "exam-\n ple", {{"exam-\n ", "exam"}, {"ple", "ple"}}},
    {"hyphen_at_crlf_then_blank", "exam-\r\n\r\nple", {{"exam-\r\n\r", "exam"}, {"\nple", "ple"}}},
    {"hyphen_at_end_of_text", "exam-", {{"exam-", "exam"}}},
    {"two_hyphens", "a--b", {{"a-", "a"}, {"-b", "b"}}},
    {"crlf_is_kept", "one\r\ntwo\r\n", {{"one\r", "one"}, {"\ntwo\r", "two"}, {"\n", ""}}},
    {"possessive_stays_in_key", "John's, ", {{"John's,", "john's"}, {" ", ""}}},
    {"leading_apostrophe", " 'tis so", {{" 'tis ", "tis"}, {"so", "so"}}},
    {"trailing_apostrophe", "students' work", {{"students' ", "students"}, {"work", "work"}}},
    {"one_pair_of_apostrophes_removed", "''word''.", {{"''word''.", "'word'"}}},
    {"apostrophes_only", " ''' ", {{" ''' ", "'"}}},
    {"ctrl_z_ends_the_text", "one two\x1a three", {{"one ", "one"}, {"two", "two"}}},
    {"ctrl_z_inside_a_word",
     "thr\x1a"
     "ee",
     {{"thr", "thr"}}},
    {"ctrl_z_after_hyphen", "exam-\x1a\nple", {{"exam-", "exam"}}},
    {"ctrl_z_after_hyphen_and_line_end", "exam-\n\x1aple", {{"exam-\n", "exam"}}},
    {"nul_bytes", "a\0b\0"s, {{"a\0"s, "a"}, {"b\0"s, "b"}}},
    {"utf8_letters_and_bytes_that_begin_none", "caf\xc3\xa9 x\xff", {{"caf\xc3\xa9 ", "cafe"}, {"x\xff", "x"}}},
    {"upper_case_lowered",
     "\xc3\x84"
     "BCDEF",
     {{"\xc3\x84"
       "BCDEF",
       "abcdef"}}},
    {"no_letters", "123 -- 456\n", {{"123 -- 456\n", ""}}},
    {"empty", "", {}},
};

// The table is run through the test above, and the lambda names each run after its case instead of
// its index.
INSTANTIATE_TEST_SUITE_P(Cases, NextPiece, ::testing::ValuesIn(piece_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A UTF-8 letter or apostrophe is one character of the word, all its bytes
// in the piece; a byte that begins none is a non-letter, as before.
const PieceCase utf8_piece_cases[] = {
    {"accents_inside_first_and_last",
     "Caf\u00e9, \u00c9cole na\u00efve.",
     {{"Caf\u00e9,", "cafe"}, {" \u00c9cole ", "ecole"}, {"na\u00efve.", "naive"}}},
    {"two_letter_key", "Stra\u00dfe ", {{"Stra\u00dfe ", "strasse"}}},
    {"curly_contraction", "don\u2019t stop", {{"don\u2019t ", "don't"}, {"stop", "stop"}}},
    {"curly_possessive_stays_in_key", "Zo\u00eb\u2019s hat", {{"Zo\u00eb\u2019s ", "zoe's"}, {"hat", "hat"}}},
    {"curly_apostrophes_at_the_ends", " \u2019tis dogs\u2019 ", {{" \u2019tis ", "tis"}, {"dogs\u2019 ", "dogs"}}},
    {"a_dash_after_a_word_is_cut_between_pieces",
     "well\u2014known",
     {{"well\xe2", "well"}, {"\x80\x94known", "known"}}},
    {"hyphen_at_line_end_joins", "caf-\n\u00e9.", {{"caf-\n\u00e9.", "cafe"}}},
    {"cut_by_the_end_of_the_text", "caf\xc3", {{"caf\xc3", "caf"}}},
    {"cut_by_ctrl_z", "caf\xc3\x1a\xa9", {{"caf\xc3", "caf"}}},
    {"invalid_sequence", "caf\xc3(x na\xe2\x80t", {{"caf\xc3", "caf"}, {"(x ", "x"}, {"na\xe2", "na"}, {"\x80t", "t"}}},
    {"latin1_byte", "na\xefve", {{"na\xef", "na"}, {"ve", "ve"}}},
};

INSTANTIATE_TEST_SUITE_P(Utf8, NextPiece, ::testing::ValuesIn(utf8_piece_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// With the skip rules, text that is no words ends a piece of its own (no
// word in it), so that the word after it has only separators for its lead,
// and the correction copies the skipped text as it is.
struct SkipPieceCase {
    const char* name;
    // Copied into the fixture before the text is read.
    SkipRules rules;
    std::string text;
    std::vector<ExpectedPiece> pieces;
    friend void PrintTo(const SkipPieceCase& c, std::ostream* os) { *os << c.name; }
};

class NextPieceSkipping : public PiecesTest, public ::testing::WithParamInterface<SkipPieceCase> {};

TEST_P(NextPieceSkipping, EndsAPieceAtTheSkippedText) {
    // Must come before read_pieces, which builds its scan state from the fixture's rules.
    rules = GetParam().rules;
    EXPECT_EQ(read_pieces(GetParam().text), GetParam().pieces);
    // Again with a buffer of one byte: a link, a fence or a hyphen at a line end must be
    // recognised in the same way wherever the refills fall.
    EXPECT_EQ(read_pieces(GetParam().text, 1), GetParam().pieces);
}

const SkipPieceCase skip_piece_cases[] = {
    {"url",
     SkipRules::plain,
     "see https://x.org/teh teh.",
     {{"see ", "see"}, {"https://x.org/teh", ""}, {" teh.", "teh"}}},
    {"glued_token_between_words", SkipRules::plain, "a utf8 b", {{"a ", "a"}, {"utf8", ""}, {" b", "b"}}},
    {"tex_quotes_are_separators", SkipRules::plain, "``License'' ok", {{"``License''", "license"}, {" ok", "ok"}}},
    {"unicode_hyphen_joins", SkipRules::plain, "com\u2010\nmand.", {{"com\u2010\nmand.", "command"}}},
    {"soft_hyphen_at_crlf_joins", SkipRules::plain, "progr\u00ad\r\nam ", {{"progr\u00ad\r\nam ", "program"}}},
    {"unicode_hyphen_takes_the_indent",
     SkipRules::plain,
     "informa\u2010\n      tion.",
     {{"informa\u2010\n      tion.", "information"}}},
    {"hyphen_then_blank_leaves_the_blank", SkipRules::plain, "exam-\n ple", {{"exam-\n", "exam"}, {" ple", "ple"}}},
    {"code_span_md", SkipRules::markdown, "a `b c` d", {{"a ", "a"}, {"`b c`", ""}, {" d", "d"}}},
    {"link_target_md",
     SkipRules::markdown,
     "[teh](http://x.org) ok",
     {{"[teh", "teh"}, {"](http://x.org)", ""}, {" ok", "ok"}}},
    {"fence_md",
     SkipRules::markdown,
     "a\n```\nb\n```\nc",
     {{"a\n", "a"}, {"```\n", ""}, {"b\n", ""}, {"```\n", ""}, {"c", "c"}}},
    {"tag_md", SkipRules::markdown, "<b>ok</b>", {{"<b>", ""}, {"ok", "ok"}, {"</b>", ""}}},
};

INSTANTIATE_TEST_SUITE_P(Rules, NextPieceSkipping, ::testing::ValuesIn(skip_piece_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PiecesTest, TheLimitCountsKeyCharactersAndTakesALetterThatDoesNotFitWhole) {
    auto pieces = read_pieces("abc\u00dfe f", 7, 4);
    // ASSERT and not EXPECT, because the lines below index the vector and would read past its end
    // if there were fewer pieces.
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0], (ExpectedPiece{"abc\u00df", "abc"}));
    EXPECT_EQ(pieces[1], (ExpectedPiece{"e ", "e"}));
    EXPECT_EQ(pieces[2], (ExpectedPiece{"f", "f"}));
}

// The key is full after 512 letters, and the 513th is taken as the ending byte. That letter, the
// "s" at index 512, stands in the first piece's text but in no key. The second piece starts at
// index 513 and holds the other 87 letters and the blank.
TEST_F(PiecesTest, ARunLongerThanTheLimitIsSplitOneByteAfterTheFullKey) {
    std::string run_of_600;
    // A cycling alphabet, so that a cut one byte too early or too late gives different strings;
    // with a single repeated letter only the lengths could differ.
    for (int i = 0; i < 600; ++i) run_of_600 += static_cast<char>('a' + i % 26);
    auto pieces = read_pieces(run_of_600 + " end");
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].piece_text, run_of_600.substr(0, 513));
    EXPECT_EQ(pieces[0].key_word, run_of_600.substr(0, 512));
    EXPECT_EQ(pieces[1].piece_text, run_of_600.substr(513) + " ");
    EXPECT_EQ(pieces[1].key_word, run_of_600.substr(513));
    EXPECT_EQ(pieces[2], (ExpectedPiece{"end", "end"}));
}

// The hyphen and the CRLF count in the text but not against the limit. The key "abcd" is full at
// the "d" after the line end, the "e" is taken as the ending byte, and "f" starts a new word.
TEST_F(PiecesTest, TheLimitCutsAKeyJoinedAcrossALine) {
    auto pieces = read_pieces("abc-\r\ndef ", 7, 4);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0], (ExpectedPiece{"abc-\r\nde", "abcd"}));
    EXPECT_EQ(pieces[1], (ExpectedPiece{"f ", "f"}));
}

// ------------------------------------------ the pieces give back the document

struct DocumentCase {
    const char* name;
    std::string bytes;
    friend void PrintTo(const DocumentCase& c, std::ostream* os) { *os << c.name; }
};

// Puts a "w" before each of the 128 high bytes, so no two of them stand side by side and none can
// form a UTF-8 sequence with its neighbour. Each is thus tried as a stray byte right after a word.
std::string all_high_bytes() {
    std::string text;
    for (int b = 128; b < 256; ++b) text += "w" + std::string(1, static_cast<char>(b));
    return text;
}

// Adds whole units until the text reaches 1 MiB, so it ends slightly above that: the unit of 15
// bytes without letters stops at 1048590. The only line end is the last byte, so nothing can rely
// on a line fitting into a buffer.
std::string megabyte_line(bool with_words) {
    std::string text;
    while (text.size() < (1u << 20)) text += with_words ? "word, hyphen-ated it's " : "12345 -- 67890 ";
    return text + "\n";
}

// These cases list no expected pieces, since the test checks properties that hold for any
// document. A new case needs only a name and its bytes.
const DocumentCase document_cases[] = {
    {"lf_lines", "Dear Sir,\nTeh letter came to-\nday. Thanks.\n\n-- J.\n"},
    {"crlf_lines", "Dear Sir,\r\nTeh letter came to-\r\nday. Thanks.\r\n\r\n-- J.\r\n"},
    {"mixed_line_ends", "one\r\ntwo\nthree\rfour-\r\nfive-\nsix-\rseven\n\r\n"},
    {"ctrl_z_in_the_middle", "before the stop\r\n\x1a after the stop\r\n\x1a"},
    {"ctrl_z_last", "the end\r\n\x1a"},
    {"nul_bytes", "a\0b\0\0c\0"s},
    {"bytes_128_to_255", all_high_bytes()},
    {"megabyte_line_of_words", megabyte_line(true)},
    {"megabyte_line_without_letters", megabyte_line(false)},
    {"runs_of_600_letters", std::string(600, 'x') + " " + std::string(600, 'y') + "'s-\n" + std::string(600, 'z')},
    {"random_1", random_document(1, 5000)},
    {"random_2", random_document(2, 5000)},
    {"random_3", random_document(3, 5000)},
    {"utf8_prose",
     "Un caf\u00e9 na\u00eff, s\u2019il vous pla\u00eet\u2014Stra\u00dfe-\r\n\u00e9t\u00e9 \u201cdon\u2019t\u201d\n"},
    {"utf8_runs_of_600_letters",
     std::string(300, 'x') + "\u00e9\u00df" + std::string(300, 'y') + "\u2019s \u00e9" + std::string(600, 'z')},
    {"urls_paths_and_markdown",
     "# Teh\n\nSee https://x.org/a, bob@x.org, /usr/share/doc and ``utf8''.\r\n\n```\ncode teh\n```\n"
     "    indented\n\n`span` [text](target) <b attr=\"v\">bold</b> <!-- c\n\nd --> com\u2010\nmand &amp; x86_64\n"},
    {"random_utf8_1", random_utf8_document(1, 5000)},
    {"random_utf8_2", random_utf8_document(2, 5000)},
};

// The parameter is a document, a buffer capacity and a set of skip rules, in that order; the test
// and the naming lambda fetch them by position.
class PiecesOfADocument : public PiecesTest,
                          public ::testing::WithParamInterface<std::tuple<DocumentCase, std::size_t, SkipRules>> {};

TEST_P(PiecesOfADocument, PutEndToEndAreItsTextAndAgreeWithTheReadingPass) {
    const auto& [doc, capacity, word_rules] = GetParam();
    // Set before both passes, as read_pieces and scanned_words must work under the same rules for
    // their words to be comparable.
    rules = std::get<2>(GetParam());
    auto pieces = read_pieces(doc.bytes, capacity);
    std::string joined;
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const ExpectedPiece& piece = pieces[i];
        // An empty piece would mean that next_piece returned true without moving on in the text.
        ASSERT_FALSE(piece.piece_text.empty());
        ASSERT_LE(piece.key_word.size(), key_limit);
        joined += piece.piece_text;
        if (words_held[i]) keys.push_back(piece.key_word);
        // Skipped text before a word ends a piece of its own: a word's lead holds no letter.
        if (words_held[i] && !piece.key_word.empty()) {
            // The lead is what the correction puts back before the word unchanged, so a letter in
            // it would be text that was neither offered as a word nor given a piece of its own.
            std::string lead = split_piece(piece.piece_text, piece.key_word).lead;
            EXPECT_EQ(lead.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"), std::string::npos)
                << piece.piece_text;
        }
    }
    // Without a Ctrl-Z find returns npos, and substr then takes the whole document.
    std::string text = doc.bytes.substr(0, doc.bytes.find('\x1a'));
    // The sizes are compared first, and the texts with EXPECT_TRUE on the next line, because
    // EXPECT_EQ on the strings would print both of them, which for some cases means a megabyte
    // each.
    ASSERT_EQ(joined.size(), text.size());
    EXPECT_TRUE(joined == text);
    // Number, order and spelling must all agree. For the runs of 600 letters this also demands
    // that read_word cuts an overlong word at the same place as next_piece does with key_limit.
    EXPECT_EQ(keys, scanned_words(doc.bytes));
}

// Gives the part of the test name that stands for the rules. Anything equal to none of the first
// three is taken to be code rules, and its language is used for the name.
std::string rules_name(SkipRules rules) {
    return rules == SkipRules::every_word ? "every_word"
           : rules == SkipRules::plain    ? "plain"
           : rules == SkipRules::markdown ? "markdown"
                                          : "code_" + std::string(language_name(rules.language));
}

INSTANTIATE_TEST_SUITE_P(Documents, PiecesOfADocument,
                         ::testing::Combine(::testing::ValuesIn(document_cases),
                                            ::testing::Values(std::size_t{1}, std::size_t{7}, std::size_t{65536}),
                                            ::testing::Values(SkipRules::every_word, SkipRules::plain,
                                                              SkipRules::markdown, SkipRules::code(Language::cpp),
                                                              SkipRules::code(Language::python))),
                         [](const auto& info) {
                             // Builds names such as lf_lines_buffer_7_plain. All three parts are
                             // needed, since each document occurs once for every pair of capacity
                             // and rules and GoogleTest refuses duplicate names.
                             return std::string(std::get<0>(info.param).name) + "_buffer_" +
                                    std::to_string(std::get<1>(info.param)) + "_" + rules_name(std::get<2>(info.param));
                         });

// The keys of the pieces that hold words, each piece held to 128 KiB and
// the pieces put end to end held to the text.
std::vector<std::string> keys_of_bounded_pieces(const std::vector<ExpectedPiece>& pieces, const std::string& text) {
    std::string rebuilt;
    std::vector<std::string> keys;
    for (const ExpectedPiece& p : pieces) {
        // The bound, 131072 bytes, is on the text of the piece and not on its key, which has a
        // limit of its own.
        EXPECT_LE(p.piece_text.size(), std::size_t{1} << 17);
        rebuilt += p.piece_text;
        if (!p.key_word.empty()) keys.push_back(p.key_word);
    }
    EXPECT_TRUE(rebuilt == text) << "the pieces are the text";
    return keys;
}

// A long run without words comes in pieces of its own, each of a bounded
// size, so that the pass never holds much more of the document than a word
// and its surroundings; the pieces are still the text, and the word after the
// run is the reading pass's word.
TEST_F(PiecesTest, ALongRunWithoutWordsComesInBoundedPieces) {
    // Three runs of about 3 MiB: blanks, NUL bytes, and a mixture with dashes, digits and line
    // ends. Held to 128 KiB, 3 MiB must come in at least 24 pieces. The misspelt word behind the
    // run shows that the reading finds the next word again after so many pieces without one.
    for (const std::string& run_bytes :
         {std::string(3 << 20, ' '), std::string(3 << 20, '\0'), repeated_text("-- 12 \xe2\x80\x94 \r\n", 300000)}) {
        const std::string text = "teh" + run_bytes + "leter.\n";
        std::vector<std::string> keys = keys_of_bounded_pieces(read_pieces(text, 65536), text);
        EXPECT_EQ(keys, (std::vector<std::string>{"teh", "leter"}));
        // Closes the stream before the next round writes and opens doc.txt again.
        in_close(run.doc_stream);
    }
}

// So does a long token that the rules skip, or a long line of Markdown code:
// the skip goes on in the next piece where one is full.
TEST_F(PiecesTest, ALongSkippedTokenOrCodeLineComesInBoundedPieces) {
    struct LongCase {
        SkipRules rules;
        // The long text of the case; the run in run.doc_stream below is a different object, the
        // fixture's.
        std::string run;
    };
    // A link, a token that begins with letters and a digit, a fenced code line and an HTML
    // comment, each 3 MiB long. The fenced case starts with "\n" because the text puts "teh "
    // before it and a fence has to begin its line. The long stretches are letters, so if the skip
    // were lost between two pieces, the rest would show up as extra keys.
    for (const LongCase& c : {LongCase{SkipRules::plain, "https://x.org/" + std::string(3 << 20, 'a')},
                              LongCase{SkipRules::plain, "utf8" + std::string(3 << 20, 'b')},
                              LongCase{SkipRules::markdown, "\n```\n" + std::string(3 << 20, 'c') + "\n```\n"},
                              LongCase{SkipRules::markdown, "<!--" + std::string(3 << 20, 'd') + "-->"}}) {
        rules = c.rules;
        const std::string text = "teh " + c.run + " leter.\n";
        std::vector<std::string> keys = keys_of_bounded_pieces(read_pieces(text, 65536), text);
        EXPECT_EQ(keys, (std::vector<std::string>{"teh", "leter"}));
        // The reading pass skips the same stretch, so both passes must come out at "leter".
        EXPECT_EQ(keys, scanned_words(text));
        in_close(run.doc_stream);
    }
}

// --------------------------------------------------------------- split_piece

struct SplitCase {
    const char* name;
    std::string piece_text;
    std::string key_word; // as the correction pass passes it: a final 's removed
    std::string lead;
    std::string trail;
    std::string shown_word;
    // Left empty it means "the same as shown_word", so only words joined across a line end need to
    // fill it in.
    std::string written_word = {}; // the word's bytes in the piece, when they are not shown_word
    friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }
};

class SplitPiece : public ::testing::TestWithParam<SplitCase> {};

// Needs no file: split_piece works on the piece's text and key alone.
TEST_P(SplitPiece, GivesLeadTrailAndTheWordAsWritten) {
    const auto& c = GetParam();
    PieceParts parts = split_piece(c.piece_text, c.key_word);
    EXPECT_EQ(parts.lead, c.lead);
    EXPECT_EQ(parts.trail, c.trail);
    EXPECT_EQ(parts.shown_word, c.shown_word);
    EXPECT_EQ(parts.written_word, c.written_word.empty() ? c.shown_word : c.written_word);
    // Whatever is put between lead and trail, the rest of the piece survives.
    ASSERT_LE(parts.lead.size() + parts.trail.size(), c.piece_text.size());
    EXPECT_EQ(c.piece_text.substr(0, parts.lead.size()), parts.lead);
    // The subtraction is unsigned. The assertion above keeps it from wrapping around, which would
    // make substr throw instead of reporting a failed check.
    EXPECT_EQ(c.piece_text.substr(c.piece_text.size() - parts.trail.size()), parts.trail);
}

const SplitCase split_cases[] = {
    {"possessive_goes_to_trail", "John's,", "john", "", "'s,", "John"},
    {"possessive_upper_case", "\nJOHN'S ", "john", "\n", "'S ", "JOHN"},
    // A word joined across a line end is shown whole; its bytes keep the
    // hyphen and the line end, which the replacement takes away with it.
    {"hyphen_at_lf", "exam-\nple.", "example", "", ".", "example", "exam-\nple"},
    {"hyphen_at_crlf", "exam-\r\nple.", "example", "", ".", "example", "exam-\r\nple"},
    {"joined_twice", " a-\nb-\r\nc ", "abc", " ", " ", "abc", "a-\nb-\r\nc"},
    {"joined_possessive", "Jo-\nhn's,", "john", "", "'s,", "John", "Jo-\nhn"},
    {"joined_utf8_letter", "(na-\n\u00efve)", "naive", "(", ")", "na\u00efve", "na-\n\u00efve"},
    {"hyphen_and_line_end_before_no_letter", "re-\n ", "re", "", "-\n ", "re"},
    {"hyphen_and_line_end_before_an_apostrophe", "re-\n' ", "re", "", "-\n' ", "re"},
    {"leading_apostrophe_in_lead", " 'tis ", "tis", " '", " ", "tis"},
    {"trailing_apostrophe_in_trail", "students' ", "students", "", "' ", "students"},
    {"trailing_apostrophes_all_in_trail", "dogs'' ", "dogs'", "", "'' ", "dogs"},
    {"inner_apostrophe_kept", "\r\n(don't)", "don't", "\r\n(", ")", "don't"},
    {"lone_apostrophe_s_not_doubled", " 's ", "s", " '", " ", "s"},
    {"word_ending_the_text", "  last", "last", "  ", "", "last"},
    {"apostrophes_only", " ''' ", "'", " ", " ", "'"},
    {"cut_run_shows_the_key_length", std::string(513, 'q'), std::string(512, 'q'), "", "", std::string(512, 'q')},
    // A UTF-8 letter is part of the word as written, all its bytes.
    {"accent_at_the_end", "caf\u00e9,", "cafe", "", ",", "caf\u00e9"},
    {"accent_first", " \u00c9cole ", "ecole", " ", " ", "\u00c9cole"},
    {"curly_contraction_kept", "(don\u2019t)", "don't", "(", ")", "don\u2019t"},
    {"curly_possessive_goes_to_trail", "Zo\u00eb\u2019s,", "zoe", "", "\u2019s,", "Zo\u00eb"},
    {"modifier_possessive_goes_to_trail", "John\u02bcS ", "john", "", "\u02bcS ", "John"},
    {"curly_leading_apostrophe_in_lead", " \u2019tis ", "tis", " \u2019", " ", "tis"},
    {"curly_trailing_apostrophe_in_trail", "dogs\u2019 ", "dogs", "", "\u2019 ", "dogs"},
    {"two_key_letters_for_one_letter", "Stra\u00dfe's", "strasse", "", "'s", "Stra\u00dfe"},
    {"cut_run_counts_key_letters", std::string(510, 'q') + "\u00df\u00df", std::string(510, 'q') + "ss", "", "",
     std::string(510, 'q') + "\u00df"},
    {"curly_apostrophes_only", " \u2019\u2019\u2019 ", "'", " ", " ", "\u2019"},
    {"a_cut_sequence_after_the_word_is_trail", "caf\xc3", "caf", "", "\xc3", "caf"},
};

INSTANTIATE_TEST_SUITE_P(Cases, SplitPiece, ::testing::ValuesIn(split_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ context_window

struct WindowCase {
    const char* name;
    std::string text;
    std::string key_word; // the window is taken after the first piece with this key
    // The reading position inside the window, counted in bytes of the document and not in cells of
    // the context.
    int offset;           // the result
    std::string context;
    friend void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }
};

// The literals join into one long line whose only line end is the last byte, so the window taken
// in its middle is bounded by its size and not by the text.
const std::string lorem = "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod "
                          "tempor incididunt ut labore "
                          "et dolore magna aliqua. Ut enim ad minim veniam, quis nostrud "
                          "exercitation ullamco laboris nisi ut "
                          "aliquip ex ea commodo consequat.\n";

class ContextWindow : public PiecesTest, public ::testing::WithParamInterface<WindowCase> {};

// Reads the text twice, first without a window and then with one taken on the way. Equal pieces
// prove that context_window, which looks back up to 60 bytes and ahead past the piece, puts the
// reading position back.
TEST_P(ContextWindow, ShowsTheDocumentAroundThePieceAndKeepsThePosition) {
    const auto& c = GetParam();
    auto expected_pieces = read_pieces(c.text);
    in_close(run.doc_stream);

    open_document(c.text, 7);
    Piece piece;
    std::vector<ExpectedPiece> pieces;
    // Means that no window has been taken yet, so only the first piece with the key counts. If the
    // key never turns up it stays -1, which no case expects, and the test fails.
    int offset = -1;
    std::string context;
    ScanState reading{rules};
    while (next_piece(run.doc_stream, reading, piece, key_limit)) {
        pieces.push_back({piece.piece_text, piece.key_word});
        // Called straight after next_piece, since the window is placed around the position where
        // that piece ended.
        if (offset < 0 && piece.key_word == c.key_word) offset = context_window(run.doc_stream, context);
    }
    EXPECT_EQ(offset, c.offset);
    EXPECT_EQ(context, c.context);
    EXPECT_EQ(pieces, expected_pieces); // the reading went on where the piece ended
}

// The window spans at most 140 bytes, 60 of them before the position: the case without blanks
// shows 59 + 1 + 80. Near the start of the text the offset is simply the bytes read so far, 15 for
// "Dear Sir,\r\nTeh ". In the lorem case the window is cut back to its last blank, and the blank
// after "et" becomes the row break, so the break adds no cell.
const WindowCase window_cases[] = {
    {"first_word_of_the_file", "Teh cat sat on the mat.\n", "teh", 4, "Teh cat sat on the mat. "},
    {"within_the_first_60_bytes", "The cat sat on teh mat.\n", "teh", 19, "The cat sat on teh mat. "},
    {"crlf_counts_two_bytes", "Dear Sir,\r\nTeh letter.\r\n", "teh", 15, "Dear Sir,  Teh letter.  "},
    {"middle_cut_back_and_broken_into_two_rows", lorem, "incididunt", 60,
     "nsectetur adipiscing elit, sed do eiusmod tempor incididunt ut labore et\n"
     "dolore magna aliqua. Ut enim ad minim veniam, quis nostrud "},
    {"control_and_high_bytes_become_spaces", "a\tb\0c\x80\xff Teh\x01x \n"s, "teh", 12, "a b c   Teh x  "},
    {"stops_at_ctrl_z", "Teh cat \x1a sat on the mat\r\n", "teh", 4, "Teh cat "},
    {"no_space_to_cut_at_nor_to_break_at", std::string(200, 'k') + "." + std::string(100, 'k'), std::string(200, 'k'),
     60, std::string(59, 'k') + "." + std::string(80, 'k')},
    {"space_only_at_index_0_gives_no_break",
     std::string(10, 'x') + " " + std::string(58, 'k') + "," + std::string(40, 'm') + " " + std::string(20, 'n') +
         " end",
     std::string(58, 'k'), 60,
     " " + std::string(58, 'k') + "," + std::string(40, 'm') + " " + std::string(20, 'n') + " end"},
    {"the_last_word_of_the_text_is_kept", "The end is teh", "teh", 14, "The end is teh"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ContextWindow, ::testing::ValuesIn(window_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// In UTF-8 text each character is one cell of the context: a PC glyph (é is
// 130, ç 135, è 138, ï 139, Ä 142, ß 225), the ASCII form of a typographic
// quote or dash, the base letter of a Latin letter without a glyph, and the
// small square for anything else.
const WindowCase utf8_window_cases[] = {
    {"letters_with_pc_glyphs", "Un caf\u00e9 tr\u00e8s na\u00efve, \u00c4ra Stra\u00dfe.\n", "naive", 22,
     "Un caf\x82 tr\x8as na\x8bve, \x8era Stra\xe1"
     "e. "},
    {"typographic_quotes_and_dashes", "\u201cDon\u2019t\u201d \u2018no\u2019\u2014so\u2026 teh\n", "teh", 35,
     "\"Don't\" 'no'-so. teh "},
    {"letters_without_a_glyph_show_their_base_letter", "S\u00e3o \u00c0 \u0141\u00f3d\u017a \u00d8 teh\n", "teh", 23,
     "Sao A L\xa2"
     "dz O teh "},
    {"other_characters_show_a_square", "5\u20ac \u4e2d \U0001F600 teh \u00a0\u0085x\n", "teh", 18,
     "5\xfe \xfe \xfe teh \xff x "},
    {"a_byte_that_begins_nothing_is_a_blank", "caf\xe9 \xc3( \xe2\x80 teh\n", "teh", 15, "caf   (    teh "},
    // 60 bytes before the reading position fall inside the ï of naïve.
    {"window_starting_inside_a_character", "I think that na\u00efve" + std::string(52, '.') + " teh sat\n", "teh", 60,
     " ve" + std::string(52, '.') + " teh sat "},
    // The 140th byte begins a two-byte é: the window ends before it, and the
    // cut at the last space drops the rest of that word.
    {"a_character_cut_by_the_window_is_left_out", "teh " + std::string(134, 'k') + " \u00e9t\u00e9 more words\n", "teh",
     4, "teh\n" + std::string(134, 'k') + " "},
};

INSTANTIATE_TEST_SUITE_P(Utf8, ContextWindow, ::testing::ValuesIn(utf8_window_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each cell knows the byte it shows, so that positions in the context still
// lead to the document's bytes.
TEST_F(PiecesTest, TheContextSaysWhichByteEachCellShows) {
    // The literal is split after \xe9 because the following "c" is a hex digit and would be read
    // as part of the escape.
    open_document("a\u00e9\u2019b\xe9"
                  "c teh\n",
                  7);
    Piece piece;
    ScanState reading{rules};
    while (piece.key_word != "teh") ASSERT_TRUE(next_piece(run.doc_stream, reading, piece, key_limit));
    std::string context;
    std::vector<std::size_t> cell_starts;
    // The list of cell starts is an optional last argument, which the window tests above leave
    // out. The 14 is the document's whole length in bytes, while the context has only 11 cells.
    EXPECT_EQ(context_window(run.doc_stream, context, &cell_starts), 14);
    EXPECT_EQ(context, "a\x82'b c teh ");
    EXPECT_EQ(cell_starts, (std::vector<std::size_t>{0, 1, 3, 6, 7, 8, 9, 10, 11, 12, 13}));
}

TEST(ShownCells, AreOneCellForEachCharacterOfAWord) {
    std::vector<std::size_t> starts;
    EXPECT_EQ(shown_cells("Na\u00efve\u2019s", &starts), "Na\x8bve's");
    EXPECT_EQ(starts, (std::vector<std::size_t>{0, 1, 2, 4, 5, 6, 9}));
    EXPECT_EQ(shown_cells("\u00c9\u0141a\u02bc"), "\x90La'");
    EXPECT_EQ(shown_cells("plain"), "plain");
}

} // namespace
