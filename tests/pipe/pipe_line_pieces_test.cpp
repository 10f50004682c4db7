// A line too long to hold is answered a piece at a time as it comes: each
// piece is cut after a byte that ends a token, and the pieces' answers are
// those of the whole line.
#include "pipe/pipe_mode.hpp"

#include "suggest/shipped_index.hpp"
#include "support/master_files.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct PieceCase {
    const char* name;
    std::string held;
    std::string piece;
    friend void PrintTo(const PieceCase& c, std::ostream* os) { *os << c.name; }
};

class LinePiece : public ::testing::TestWithParam<PieceCase> {};

TEST_P(LinePiece, EndsAfterTheLastByteThatEndsAToken) { EXPECT_EQ(line_piece(GetParam().held), GetParam().piece); }

const PieceCase piece_cases[] = {
    {"after_the_last_blank", "hello wor", "hello "},
    {"a_blank_last_takes_all", "hello wor ", "hello wor "},
    {"after_a_bracket", "see (http://x", "see ("},
    {"zeros_end_tokens", std::string("ab\0\0cd", 6), std::string("ab\0\0", 4)},
    {"one_token_is_taken_whole", "helloworld", "helloworld"},
    {"less_a_character_cut_short", "helloworld caf\xC3\xA9", "helloworld "},
    {"one_token_less_a_character_cut_short", "cafeteria\xC3", "cafeteria"},
    {"one_token_less_three_bytes_of_four", "cafeteria\xF0\x9F\x98", "cafeteria"},
    {"one_token_ending_in_a_whole_character", "cafeteria\xC3\xA9", "cafeteria\xC3\xA9"},
    {"nothing", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, LinePiece, ::testing::ValuesIn(piece_cases),
                         [](const auto& info) { return std::string(info.param.name); });

PipeSession small_session() {
    PipeSession session;
    session.dictionaries.master.words =
        word_set_of({"hello", "world", "wold", "the", "cat", "cafe", "dog", "see", "and", "sun"});
    return session;
}

// What the session says of the line, given in pieces of at most window
// bytes as the pipe mode gives a line it does not hold, and of the next
// line after it.
PipeAnswer in_pieces(PipeSession& session, std::string_view line, std::size_t window) {
    PipeAnswer all;
    while (line.size() > window) {
        std::string_view piece = line_piece(line.substr(0, window));
        PipeAnswer answer = answer_line_piece(session, piece, false);
        all.out += answer.out;
        all.err += answer.err;
        line.remove_prefix(piece.size());
    }
    PipeAnswer answer = answer_line_piece(session, line, true);
    all.out += answer.out;
    all.err += answer.err;
    return all;
}

std::string many_words() {
    std::string line;
    for (int i = 0; i < 300; ++i) line += i % 7 == 0 ? "wrold " : i % 5 == 0 ? "Teh, " : "hello ";
    return line + "qzxend";
}

class LineInPieces : public ::testing::TestWithParam<std::string> {};

// Before, a line was held whole until its end came, and a line without end
// (lextron -a < /dev/zero) grew until memory ran out.
TEST_P(LineInPieces, IsAnsweredAsTheWholeLine) {
    const std::string& line = GetParam();
    for (std::size_t window : {32, 47, 100, 1000}) {
        PipeSession whole = small_session(), pieces = small_session();
        PipeAnswer expected = answer_line(whole, line);
        PipeAnswer got = in_pieces(pieces, line, window);
        EXPECT_EQ(got.out, expected.out) << "window " << window;
        EXPECT_EQ(got.err, expected.err) << "window " << window;
        EXPECT_EQ(pieces.session_words, whole.session_words) << "window " << window;
        EXPECT_EQ(pieces.unsaved, whole.unsaved) << "window " << window;
        EXPECT_EQ(pieces.terse, whole.terse) << "window " << window;
        // The next line is a line of its own.
        EXPECT_EQ(answer_line(pieces, "wrold qzx").out, answer_line(whole, "wrold qzx").out) << "window " << window;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LineInPieces,
    ::testing::Values("hello wrold teh cat and the dog see the sun hello wrold qzxqzx end",
                      "^hello wrold teh cat and the dog see the sun hello wrold qzxqzx end",
                      "^caf\xC3\xA9 qzxvbn\xC3\xA9 wrold \xE2\x80\x9Cwrold\xE2\x80\x9D caf\xC3\xA9 "
                      "hello wrold \xC3\xA9t\xC3\xA9 the cat end",
                      "see http://example.org/wrold and wrold at x86_64 or ./wrold.txt then wrold",
                      "*qzxone qzxtwo hello qzxthree qzxfour qzxfive qzxsix qzxseven qzxeight",
                      "@qzxone qzxtwo hello qzxthree qzxfour qzxfive qzxsix qzxseven qzxeight",
                      "! and what follows the command is no words at all, wrold wrold wrold", many_words()));

} // namespace

namespace {

// A session of the shipped master.dic whose guesses the model of word pairs
// ranks by the words around.
PipeSession session_with_pairs() {
    PipeSession session;
    session.dictionaries.master = committed_master();
    Suggester suggester = make_suggester(shipped_master_words(), shipped_frequencies());
    suggester.pairs = load_word_pairs_in({LEXTRON_TEST_DATA_DIR});
    EXPECT_TRUE(suggester.pairs);
    session.suggester = std::move(suggester);
    return session;
}

// Cut wherever the pieces fall, a word's guesses are ranked by the words
// beside it as in the whole line: the word before comes from the last
// piece, and a word that ends a piece waits for the word after it.
TEST(LineInPiecesInContext, IsRankedAsTheWholeLine) {
    std::string line;
    for (int i = 0; i < 40; ++i) line += i % 2 ? "at a leter time, " : "this leter finds you   ";
    line += "a leter";
    PipeSession whole = session_with_pairs();
    PipeAnswer expected = answer_line(whole, line);
    EXPECT_NE(expected.out.find(": later"), std::string::npos) << expected.out;
    EXPECT_NE(expected.out.find(": letter"), std::string::npos) << expected.out;
    for (std::size_t window : {9, 16, 23, 40, 61, 100}) {
        PipeSession pieces = session_with_pairs();
        EXPECT_EQ(in_pieces(pieces, line, window).out, expected.out) << "window " << window;
    }
}

} // namespace
