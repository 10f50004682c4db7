// The pipe protocol line by line, as the "-a" section of ispell(1) documents
// it: every command and every answer that LEXTRON gives, on a small
// dictionary of its own, and the saves of the personal pair with what a
// failed one leaves.
#include "pipe/pipe_mode.hpp"

#include "dict/pair_save.hpp"
#include "dict/personal_words.hpp"
#include "support/flow.hpp"

#include "maint/maint_test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

Dictionaries small_dictionaries() {
    Dictionaries d;
    d.master.words = word_set_of({"hello", "world", "wold", "the", "cat", "cafe", "dog", "dogs", "naive", "sun",
                                  "flower", "tis", "don't", "o'brien", "an"});
    return d;
}

PipeSession small_session() {
    PipeSession session;
    session.dictionaries = small_dictionaries();
    return session;
}

// What a session writes to standard output for these lines, one after the other.
std::string session_output(PipeSession& session, const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += answer_line(session, line).out;
    return out;
}

struct ProtocolCase {
    const char* name;
    std::vector<std::string> lines;
    std::string out;
    bool run_together = false; // started with -C
    friend void PrintTo(const ProtocolCase& c, std::ostream* os) { *os << c.name; }
};

class Protocol : public ::testing::TestWithParam<ProtocolCase> {};

TEST_P(Protocol, AnswersAsTheManualSays) {
    PipeSession session = small_session();
    session.run_together = GetParam().run_together;
    EXPECT_EQ(session_output(session, GetParam().lines), GetParam().out);
}

const ProtocolCase protocol_cases[] = {
    // Answers: each word of a line gets one, and a blank line ends the line's.
    {"a_known_word_is_a_star", {"^hello"}, "*\n\n"},
    {"a_miss_lists_its_guesses_at_its_offset", {"^hello wrold"}, "*\n& wrold 2 7: world, wold\n\n"},
    {"no_guess_gives_a_hash_and_the_offset", {"^qzxbar qzxfoo"}, "# qzxbar 1\n# qzxfoo 8\n\n"},
    {"the_offset_counts_the_line_from_its_first_byte", {"hello wrold"}, "*\n& wrold 2 6: world, wold\n\n"},
    {"an_empty_line_is_answered_by_the_blank_line", {""}, "\n"},
    {"a_caret_alone_is_an_empty_line", {"^"}, "\n"},
    {"a_line_without_words", {"^ 42 -- !?"}, "\n"},
    {"a_caret_protects_a_command_character", {"^*hello #qzxq"}, "*\n# qzxq 9\n\n"},
    {"a_line_that_begins_with_no_command_is_text", {"wrold hello"}, "& wrold 2 0: world, wold\n*\n\n"},
    {"guesses_take_the_case_of_the_word",
     {"^Teh TEH teh"},
     "& Teh 2 1: The, Tis\n& TEH 2 5: THE, TIS\n& teh 2 9: the, tis\n\n"},
    {"keys_have_no_case", {"^HELLO World"}, "*\n*\n\n"},
    // UTF-8: a Latin letter is a letter of its word, and a character is one
    // place of the offset however many bytes it has.
    {"utf8_letters_and_offsets_in_characters",
     {"^caf\xC3\xA9 qzxvbn\xC3\xA9 wrold"},
     "*\n# qzxvbn\xC3\xA9 6\n& wrold 2 14: world, wold\n\n"},
    {"a_typographic_apostrophe_is_the_apostrophe",
     {"^don\xE2\x80\x99t O\xE2\x80\x99"
      "Brien"},
     "*\n*\n\n"},
    {"other_utf8_characters_are_one_place_each", {"^\xE2\x80\x9Cwrold\xE2\x80\x9D"}, "& wrold 2 2: world, wold\n\n"},
    // Apostrophes: quotes around a word are no part of it, nor is a
    // possessive's 's, which the check cuts off.
    {"apostrophes_around_a_word", {"^'tis dogs' 'qzxv'"}, "*\n*\n# qzxv 13\n\n"},
    {"a_possessive_is_its_word", {"^dog's qzxv's"}, "*\n# qzxv 7\n\n"},
    // Commands.
    {"star_keeps_a_word", {"*qzxfoo", "^qzxfoo"}, "*\n\n"},
    {"star_keeps_it_in_every_case", {"*Qzxfoo", "^qzxfoo QZXFOO"}, "*\n*\n\n"},
    {"ampersand_keeps_the_small_letters", {"&QZXFOO", "^Qzxfoo"}, "*\n\n"},
    {"at_accepts_for_the_session", {"@qzxfoo", "^qzxfoo"}, "*\n\n"},
    {"commands_answer_nothing", {"*qzxa", "&qzxb", "@qzxc", "#", "!", "%", "`", "+", "-", "~tex", "+tex"}, ""},
    {"terse_mode_leaves_known_words_out", {"!", "^hello wrold qzxq"}, "& wrold 2 7: world, wold\n# qzxq 13\n\n"},
    {"terse_mode_still_ends_the_line", {"!", "^hello"}, "\n"},
    {"percent_ends_terse_mode", {"!", "%", "^hello"}, "*\n\n"},
    {"verbose_mode_names_the_known_word", {"`", "^Hello dog's wrold"}, "* Hello\n* dog\n& wrold 2 13: world, wold\n\n"},
    {"percent_ends_verbose_mode", {"`", "%", "^hello"}, "*\n\n"},
    {"formatter_and_type_commands_change_no_answer",
     {"+", "~tex", "^hello wrold", "-"},
     "*\n& wrold 2 7: world, wold\n\n"},
    // -C: two known words run together are a compound.
    {"run_together_words_are_a_miss_without_minus_c", {"^sunflower"}, "& sunflower 2 1: sun flower, flower\n\n"},
    {"run_together_words_are_a_compound_with_minus_c", {"^sunflower"}, "-\n\n", true},
    {"a_compound_in_verbose_mode", {"`", "^sunflower"}, "- sunflower\n\n", true},
    {"a_compound_in_terse_mode", {"!", "^sunflower"}, "\n", true},
    {"a_compound_needs_parts_of_three_letters",
     {"^dogan thecat"},
     "& dogan 5 1: dog an, dogs, dog, don't, an\n-\n\n",
     true},
};

INSTANTIATE_TEST_SUITE_P(Lines, Protocol, ::testing::ValuesIn(protocol_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct WordCase {
    const char* name;
    std::string line;
    std::size_t from;
    std::vector<std::string> keys, written;
    std::vector<std::size_t> offsets;
    SkipRules rules = SkipRules::plain;
    friend void PrintTo(const WordCase& c, std::ostream* os) { *os << c.name; }
};

class LineWords : public ::testing::TestWithParam<WordCase> {};

TEST_P(LineWords, AreTheScannersWordsWithTheirPlaces) {
    const WordCase& c = GetParam();
    std::vector<std::string> keys, written;
    std::vector<std::size_t> offsets;
    for (const LineWord& word : words_of_line(c.line, c.from, c.rules)) {
        keys.push_back(word.key);
        written.push_back(word.written);
        offsets.push_back(word.offset);
    }
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(written, c.written);
    EXPECT_EQ(offsets, c.offsets);
}

const WordCase word_cases[] = {
    {"after_the_caret", "^Hello wrold", 1, {"hello", "wrold"}, {"Hello", "wrold"}, {1, 7}},
    {"from_the_start", "Hello wrold", 0, {"hello", "wrold"}, {"Hello", "wrold"}, {0, 6}},
    {"accents_kept_keys_folded",
     "^Na\xC3\xAFve \xC3\x86sop",
     1,
     {"naive", "aesop"},
     {"Na\xC3\xAFve", "\xC3\x86sop"},
     {1, 7}},
    {"a_byte_that_begins_no_character_is_one_place", "^\xFF\xFEwrold", 1, {"wrold"}, {"wrold"}, {3}},
    {"inner_apostrophes_stay", "^rock'n'roll", 1, {"rock'n'roll"}, {"rock'n'roll"}, {1}},
    {"quotes_and_possessives_go", "^'Dog's' O'Brien's", 1, {"dog", "o'brien"}, {"Dog", "O'Brien"}, {2, 9}},
    {"a_hyphen_separates", "^well-known", 1, {"well", "known"}, {"well", "known"}, {1, 6}},
    {"three_apostrophes_are_a_word_of_one", "^'' - ''' x", 1, {"'", "x"}, {"'", "x"}, {6, 10}, SkipRules::every_word},
    {"tex_quotes_are_no_word", "^'' - ''' x", 1, {"x"}, {"x"}, {10}},
    // What the rules skip in every mode is no word of a line either.
    {"a_url_and_a_glued_token_are_no_words",
     "^see https://x.org/teh utf8 teh",
     1,
     {"see", "teh"},
     {"see", "teh"},
     {1, 28}},
    {"every_word_reads_them",
     "^x.org/teh",
     1,
     {"x", "org", "teh"},
     {"x", "org", "teh"},
     {1, 3, 7},
     SkipRules::every_word},
    {"nothing_after_the_caret", "^", 1, {}, {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Lines, LineWords, ::testing::ValuesIn(word_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The first guess that the session's answer to a line offers for its one word.
std::string first_offer(PipeSession& session, const std::string& line) {
    std::string out = session_output(session, {line});
    std::size_t colon = out.find(": ");
    if (!out.starts_with("& ") || colon == std::string::npos) return {};
    std::size_t end = out.find_first_of(",\n", colon + 2);
    return out.substr(colon + 2, end - colon - 2);
}

// The guesses are the ranked suggester's, over the session's dictionaries,
// in the case of the word as written.
TEST(PipeGuesses, AreTheSuggestersInTheWordsCase) {
    PipeSession session = small_session();
    EXPECT_EQ(first_offer(session, "^wrold"), "world");
    EXPECT_EQ(first_offer(session, "^Wrold"), "World");
    EXPECT_EQ(first_offer(session, "^TEH"), "THE");
    EXPECT_EQ(session_output(session, {"^qzxq"}), "# qzxq 1\n\n");
    // A personal dictionary's words are guesses too.
    session = small_session();
    session.dictionaries.personal.push_back(PersonalWords{"mine.dic", word_set_of({"zorblish"})});
    EXPECT_EQ(first_offer(session, "^zorblihs"), "zorblish");
    // No more than a few, however many words are near.
    session = small_session();
    std::vector<std::string> many;
    for (char c = 'a'; c < 'z'; ++c) many.push_back(std::string(1, c) + "at");
    session.dictionaries.master.words = word_set_of(many);
    std::string out = session_output(session, {"^zat"});
    EXPECT_EQ(static_cast<std::size_t>(std::count(out.begin(), out.end(), ',')) + 1, most_pipe_guesses) << out;
}

// A misspelling is guessed at once a session, and each time it comes it is
// answered in its own case.
TEST(PipeGuesses, ARepeatedMisspellingIsAnsweredInItsCaseEachTime) {
    PipeSession session = small_session();
    EXPECT_EQ(session_output(session, {"^wrold Wrold", "WROLD wrold"}),
              "& wrold 2 1: world, wold\n& Wrold 2 7: World, Wold\n\n"
              "& WROLD 2 0: WORLD, WOLD\n& wrold 2 6: world, wold\n\n");
    EXPECT_EQ(session.guessed.size(), 1u);
    EXPECT_EQ(session_guesses(session, "wrold", "WrOLD"), (std::vector<std::string>{"World", "Wold"}));
}

// The answers of a line of many words are written as they come, in pieces
// of at least answers_written_early bytes, and what they add up to is the
// answer given whole.
TEST(PipeAnswers, ALongLinesAnswersAreWrittenAsTheyCome) {
    std::string line;
    for (int i = 0; i < 60'000; ++i) line += i % 10 == 0 ? "wrold " : "hello ";
    PipeSession whole = small_session();
    std::string expected = answer_line(whole, line).out;
    PipeSession session = small_session();
    std::vector<std::string> pieces;
    PipeAnswer answer = answer_line(session, line, [&](std::string_view piece) {
        pieces.emplace_back(piece);
        return true;
    });
    ASSERT_GE(pieces.size(), 2u);
    for (const std::string& piece : pieces) EXPECT_GE(piece.size(), answers_written_early);
    std::string joined;
    for (const std::string& piece : pieces) joined += piece;
    EXPECT_FALSE(answer.lost);
    EXPECT_EQ(joined + answer.out, expected);
    // A piece that cannot be written ends the line's answers.
    PipeSession failing = small_session();
    int calls = 0;
    PipeAnswer lost = answer_line(failing, line, [&](std::string_view) { return ++calls > 1 ? true : false; });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(lost.lost);
    EXPECT_EQ(lost.out, "");
    // Short lines wait for nothing: their answers come whole.
    EXPECT_EQ(answer_line(session, "^hello", [](std::string_view) { return false; }).out, "*\n\n");
}

// Saving the words kept in the session: "#" merges them into the pair, which
// another process then reads.
class PipeSaves : public TempDirTest {
  protected:
    PipeSession session = small_session();
    void SetUp() override {
        TempDirTest::SetUp();
        session.personal_path = (dir / "mine.dic").string();
    }
    PipeAnswer say(const std::string& line) { return answer_line(session, line); }
};

TEST_F(PipeSaves, HashWritesTheKeptWordsIntoANewPair) {
    EXPECT_EQ(say("*Qzxfoo").out, "");
    say("&qzxbar");
    say("@qzxonly");
    EXPECT_FALSE(exists("mine.dic")) << "nothing is written before the save";
    PipeAnswer saved = say("#");
    EXPECT_EQ(saved.out, "");
    EXPECT_EQ(saved.err, "");
    EXPECT_EQ(dic_words("mine.dic"), (std::vector<std::string>{"qzxbar", "qzxfoo"}));
    EXPECT_EQ(read_file("mine.asc"), "qzxbar\nqzxfoo\n");
    EXPECT_TRUE(session.unsaved.empty());
}

TEST_F(PipeSaves, HashMergesIntoThePairAsItIsNow) {
    write_words_into_pair("mine.dic", {"qzxold"});
    say("*qzxnew");
    // Another process added a word meanwhile: the merge keeps it.
    write_words_into_pair("mine.dic", {"qzxother"});
    say("#");
    EXPECT_EQ(dic_words("mine.dic"), (std::vector<std::string>{"qzxnew", "qzxold", "qzxother"}));
}

TEST_F(PipeSaves, WordsTheDictionariesHoldAreNotWrittenAgain) {
    say("*hello");
    say("#");
    EXPECT_FALSE(exists("mine.dic"));
    EXPECT_EQ(session_output(session, {"^hello"}), "*\n\n");
}

TEST_F(PipeSaves, AWordThatOnlyADictionaryNamedWithDHoldsIsStillKeptInThePair) {
    session.dictionaries.personal.push_back(PersonalWords{(dir / "named.dic").string(), word_set_of({"qzxnamed"})});
    say("*qzxnamed");
    say("#");
    EXPECT_EQ(dic_words("mine.dic"), (std::vector<std::string>{"qzxnamed"}));
}

// Words that share no leading letters, so that their .dic entries are as
// long as their .asc lines and the .dic's line breaks make it the larger file.
std::vector<std::string> unshared_words(char first, char last) {
    std::vector<std::string> words;
    for (char c = first; c <= last; ++c) words.push_back(std::string(1, c) + std::string(19, 'q'));
    return words;
}

struct FailedWrite {
    const char* name;
    std::size_t most_bytes; // no file may grow past this
    friend void PrintTo(const FailedWrite& c, std::ostream* os) { *os << c.name; }
};

class PipeSaveFails : public PipeSaves, public ::testing::WithParamInterface<FailedWrite> {};

// A full disk, whether the .asc or the .dic fills it: the client is told,
// the old pair is as it was and still a pair, the words wait for the next
// save, and the session goes on.
TEST_P(PipeSaveFails, LeavesTheOldPairAndTheWordsForTheNextSave) {
    std::vector<std::string> old = unshared_words('a', 'm'), kept = unshared_words('n', 'z');
    write_words_into_pair("mine.dic", old);
    std::string old_asc = read_file("mine.asc"), old_dic = read_file("mine.dic");
    for (const std::string& word : kept) say("*" + word);
    PipeAnswer failed;
    {
        FileSizeLimit limit(GetParam().most_bytes);
        failed = say("#");
    }
    EXPECT_EQ(failed.out, "");
    EXPECT_NE(failed.err.find("lextron: the personal dictionary was not saved: "), std::string::npos) << failed.err;
    EXPECT_EQ(std::count(failed.err.begin(), failed.err.end(), '\n'), 1) << failed.err;
    EXPECT_EQ(read_file("mine.asc"), old_asc);
    EXPECT_EQ(read_file("mine.dic"), old_dic);
    EXPECT_EQ(dic_words("mine.dic"), old) << "the old files are still a pair";
    EXPECT_EQ(session_output(session, {"^" + kept[0]}), "*\n\n") << "the session goes on";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"mine.asc", "mine.dic"})) << "no temporary file is left";
    EXPECT_EQ(say("#").err, "");
    EXPECT_EQ(dic_words("mine.dic").size(), old.size() + kept.size());
}

const FailedWrite failed_writes[] = {
    {"the_asc_fills_the_disk", 300},
    // The merged .asc (26 lines of 21 bytes) fits, the .dic with its line
    // breaks does not.
    {"the_dic_fills_the_disk", 26 * 21 + 2},
};

INSTANTIATE_TEST_SUITE_P(Cases, PipeSaveFails, ::testing::ValuesIn(failed_writes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PipeSaves, WithoutAPairTheWordsAreKeptForTheSessionAndTheClientIsTold) {
    session.personal_path.clear();
    say("*qzxfoo");
    PipeAnswer answer = say("#");
    EXPECT_NE(answer.err.find("no personal dictionary"), std::string::npos) << answer.err;
    EXPECT_EQ(session_output(session, {"^qzxfoo"}), "*\n\n");
}

TEST_F(PipeSaves, AForeignPairIsNeverWritten) {
    write_file("mine.dic", "2\nhello/S\nworld\n");
    say("*qzxfoo");
    PipeAnswer answer = say("#");
    EXPECT_NE(answer.err.find("not saved"), std::string::npos) << answer.err;
    EXPECT_EQ(read_file("mine.dic"), "2\nhello/S\nworld\n");
    EXPECT_FALSE(exists("mine.asc"));
}

TEST_F(PipeSaves, AWordTooLongForADictionaryIsAcceptedForTheSessionOnly) {
    std::string longest(79, 'q'), longer(80, 'q');
    PipeAnswer kept = say("*" + longer + " " + longest);
    EXPECT_NE(kept.err.find("is longer than a personal dictionary's words"), std::string::npos) << kept.err;
    say("#");
    EXPECT_EQ(dic_words("mine.dic"), (std::vector<std::string>{longest}));
    EXPECT_EQ(session_output(session, {"^" + longer}), "*\n\n");
}

} // namespace
