#include "shipped_index.hpp"
#include "suggest/suggester.hpp"
#include "suggest/word_pairs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string data_dir = LEXTRON_TEST_DATA_DIR;

// The shipped suggester with the shipped models of word pairs and known words.
const Suggester& suggester_with_models() {
    static const Suggester suggester = [] {
        Suggester s = make_suggester(shipped_master_words(), shipped_frequencies());
        s.pairs = load_word_pairs_in({data_dir});
        s.known = load_known_words_in({data_dir});
        if (!s.pairs || !s.known) throw std::runtime_error("data/word-pairs.dat or known-words.dat is not sound");
        return s;
    }();
    return suggester;
}

std::string first_guess(const Suggester& suggester, const char* written, WordContext context) {
    std::vector<RankedGuess> guesses = rank_guesses(suggester, written, 5, context);
    return guesses.empty() ? "" : guesses[0].text;
}

std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

struct ScratchDir {
    fs::path path = fs::temp_directory_path() / ("word-pairs-" + std::to_string(::getpid()));
    ScratchDir() { fs::create_directories(path); }
    ~ScratchDir() { fs::remove_all(path); }
};

// ------------------------------------------------------------ the context

// A misspelling between two words, its first guess with them and without.
struct ContextCase {
    const char* name;
    const char* written;
    const char* before;
    const char* after;
    const char* with_context;
    const char* alone;
    const char* reason;
};

const ContextCase context_cases[] = {
    {"this_letter_finds", "leter", "this", "finds", "letter", "letter",
     "one t of letter left out is the cheapest slip, and 'this letter' is common"},
    {"a_later_time", "leter", "a", "time", "later", "letter",
     "'later time' is written often, 'letter time' never: the pair outweighs the cheaper slip"},
    {"an_hour_or", "hout", "an", "or", "hour", "hot", "'an hour or' is common, 'an hot' is not"},
    {"the_table_of", "tabel", "the", "of", "table", "table", "the pairs agree with the word alone"},
    {"the_command_again", "comand", "the", "again", "command", "command", "the pairs agree with the word alone"},
};

void PrintTo(const ContextCase& c, std::ostream* out) { *out << c.name; }

class Context : public ::testing::TestWithParam<ContextCase> {};

TEST_P(Context, TheWordsAroundRankTheGuesses) {
    const ContextCase& c = GetParam();
    EXPECT_EQ(first_guess(suggester_with_models(), c.written, {c.before, c.after}), c.with_context) << c.reason;
    EXPECT_EQ(first_guess(suggester_with_models(), c.written, {}), c.alone) << "without the words around";
}

// Without the model, or with a damaged one, the words around change nothing:
// the guesses are those of the word alone, in full.
TEST_P(Context, WithoutTheModelTheGuessesAreTheWordsAlone) {
    const ContextCase& c = GetParam();
    const Suggester& plain = shipped_suggester();
    ASSERT_FALSE(plain.pairs);
    std::vector<RankedGuess> with = rank_guesses(plain, c.written, 5, {c.before, c.after});
    std::vector<RankedGuess> alone = rank_guesses(plain, c.written, 5, {});
    ASSERT_EQ(with.size(), alone.size());
    for (std::size_t k = 0; k < with.size(); ++k) {
        EXPECT_EQ(with[k].text, alone[k].text);
        EXPECT_EQ(with[k].score, alone[k].score);
    }
    EXPECT_EQ(with.empty() ? "" : with[0].text, c.alone);
}

INSTANTIATE_TEST_SUITE_P(Pairs, Context, ::testing::ValuesIn(context_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------- the candidates found once

// Words in the words around, as the modes that meet a word in many places
// rank them: once for the word, again for each place.
struct PlaceCase {
    const char* written;
    const char* before;
    const char* after;
};

const PlaceCase place_cases[] = {
    {"leter", "this", "finds"},  {"leter", "a", "time"}, {"leter", "", ""},        {"hout", "an", "or"},
    {"teh", "of", "house"},      {"teh", "", "cat"},     {"adn", "cats", "dogs"},  {"recieve", "to", "the"},
    {"aboutthe", "talk", "war"}, {"wich", "", "is"},     {"definately", "is", ""}, {"qzxv", "the", "end"},
    {"thier", "in", "house"},    {"ot", "one", "two"},   {"form", "the", "of"},    {"durigan", "to", "and"},
};

// The candidates found once give, in each place, what ranking the word there
// gives; and what they give is the best of the word's best twelve alone,
// ranked again by their scores in the words around (the lift that the
// ranking leaves out as never enough to reach the guesses shown changes
// nothing).
TEST(Candidates, RankedInEachPlaceAsTheWordIsThere) {
    const Suggester& suggester = suggester_with_models();
    SuggestModel model;
    for (const PlaceCase& c : place_cases)
        for (std::size_t count : {1, 3, 5}) {
            WordContext around{c.before, c.after};
            WordCandidates candidates = word_candidates(suggester, c.written, count);
            std::vector<RankedGuess> in_place = ranked_in_context(suggester, candidates, count, around);
            std::vector<RankedGuess> ranked = rank_guesses(suggester, c.written, count, around);
            ASSERT_EQ(in_place.size(), ranked.size()) << c.written << " " << count;
            for (std::size_t k = 0; k < ranked.size(); ++k) {
                EXPECT_EQ(in_place[k].text, ranked[k].text) << c.written << " " << k;
                EXPECT_EQ(in_place[k].score, ranked[k].score) << c.written << " " << k;
            }
            // The best twelve alone, in full, ranked again by hand.
            std::vector<RankedGuess> twelve = rank_guesses(suggester, c.written, model.context_pool);
            AroundNumbers numbers = around_numbers(*suggester.pairs, around);
            if (numbers.any())
                for (RankedGuess& guess : twelve)
                    guess.score = score_in_context(*suggester.pairs, static_cast<float>(guess.score),
                                                   candidate_numbers(*suggester.pairs, guess.text), numbers);
            std::stable_sort(twelve.begin(), twelve.end(),
                             [](const RankedGuess& a, const RankedGuess& b) { return a.score < b.score; });
            if (twelve.size() > count) twelve.resize(count);
            ASSERT_EQ(twelve.size(), ranked.size()) << c.written << " " << count;
            for (std::size_t k = 0; k < ranked.size(); ++k) EXPECT_EQ(twelve[k].text, ranked[k].text);
        }
}

// A word's candidates are the same whether they are found for every mode or
// only for one that keeps the likely ones: none when its best is not likely
// for any way of writing it, else all of them, with the same judgment.
TEST(Candidates, TheLikelyOnesAreAllOrNone) {
    const Suggester& suggester = suggester_with_models();
    std::vector<std::string> words = {"leter",   "teh",         "recieve",  "adress",     "kalnischkies",
                                      "tardieu", "durigan",     "amdahl",   "posix",      "gpl",
                                      "systemd", "apis",        "qzxvbn",   "definately", "aboutthe",
                                      "heros",   "caterpiller", "lrssjnss", "bcdfghjk",   "ot"};
    for (const PlaceCase& c : place_cases) words.emplace_back(c.written);
    for (const std::string& word : words)
        for (std::size_t count : {1, 5}) {
            WordCandidates all = word_candidates(suggester, word, count);
            WordCandidates likely = likely_candidates(suggester, word, count);
            WordCandidates read = likely_candidates(suggester, word, count, [&](std::string_view key) {
                return meant_as_written_bits_read(&*suggester.known, key);
            });
            bool kept = !all.guesses.empty() && all.margin > 0;
            ASSERT_EQ(!likely.guesses.empty(), kept) << word << " (margin " << all.margin << ")";
            if (!kept) continue;
            EXPECT_EQ(likely.margin, all.margin) << word;
            EXPECT_EQ(read.margin, all.margin) << word << ": the known words read from the file judge alike";
            ASSERT_EQ(likely.guesses.size(), all.guesses.size()) << word;
            for (std::size_t k = 0; k < all.guesses.size(); ++k) {
                EXPECT_EQ(likely.guesses[k].text, all.guesses[k].text) << word;
                EXPECT_EQ(likely.guesses[k].score, all.guesses[k].score) << word;
            }
        }
}

// The model of known words answers alike from its mapping and from its file.
TEST(KnownWordsFile, ReadFromTheFileAsFromTheMapping) {
    const KnownWords& known = *suggester_with_models().known;
    std::size_t found = 0;
    for (const char* word : {"posix", "tardieu", "amdahl", "systemd", "gpl", "apis", "heros", "qzxvbn", "the", "",
                             "kalnischkies", "irregardless", "todays", "zzzzzz", "iphone", "durigan"}) {
        KnownWord mapped = known_word(known, word), read = known_word_read(known, word);
        EXPECT_EQ(read.known, mapped.known) << word;
        EXPECT_EQ(read.doublings, mapped.doublings) << word;
        found += mapped.known;
    }
    EXPECT_GE(found, 5u);
}

// A word around that the texts never write, or none, leaves the ranking of
// the word alone.
TEST(Context, UnknownWordsAroundChangeNothing) {
    for (WordContext around : {WordContext{"qzxvq", "qzxvw"}, WordContext{"", ""}, WordContext{"", "qzxvw"}})
        EXPECT_EQ(first_guess(suggester_with_models(), "leter", around), "letter");
}

// Each damage of the file leaves it unread; the guesses are then those of
// the word alone.
TEST(WordPairsFile, ADamagedFileIsNotTaken) {
    ScratchDir dir;
    std::string good = read_bytes(data_dir + "/word-pairs.dat");
    ASSERT_GT(good.size(), word_data_header_bytes);
    struct Damage {
        const char* name;
        std::string bytes;
    };
    std::string flipped = good, marked = good, cut = good.substr(0, good.size() - 8), longer = good + "x";
    flipped[40] ^= 1;
    marked[8] = 'l';
    const Damage damages[] = {{"a header byte changed", flipped},
                              {"another mark", marked},
                              {"cut short", cut},
                              {"grown", longer},
                              {"the header alone", good.substr(0, word_data_header_bytes)},
                              {"empty", ""}};
    for (const Damage& d : damages) {
        write_bytes(dir.path / word_pairs_name, d.bytes);
        EXPECT_FALSE(load_word_pairs_in({dir.path.string()})) << d.name;
        Suggester s = make_suggester(shipped_master_words(), shipped_frequencies());
        s.pairs = load_word_pairs_in({dir.path.string()});
        EXPECT_EQ(first_guess(s, "leter", {"a", "time"}), "letter") << d.name;
    }
    write_bytes(dir.path / word_pairs_name, good);
    EXPECT_TRUE(load_word_pairs_in({dir.path.string()}));
    // A known-words file under the name of the pairs is no file of pairs.
    write_bytes(dir.path / word_pairs_name, read_bytes(data_dir + "/known-words.dat"));
    EXPECT_FALSE(load_word_pairs_in({dir.path.string()}));
    EXPECT_FALSE(load_known_words_in({dir.path.string()}));
}

// A model's file that changes while a run uses it is seen to have changed
// (a page it loses reads as zeros, a byte written is the file's no more), so
// that what was read from it is never given: the model is let go, and the
// guesses are those without it.
struct ModelChange {
    const char* name;
    void (*change)(const fs::path& path);
};

const ModelChange model_changes[] = {
    {"cut_to_nothing", [](const fs::path& path) { fs::resize_file(path, 0); }},
    {"cut_in_half", [](const fs::path& path) { fs::resize_file(path, fs::file_size(path) / 2); }},
    {"rewritten_in_place",
     [](const fs::path& path) {
         std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
         file.seekp(static_cast<std::streamoff>(word_data_header_bytes));
         std::string zeros(fs::file_size(path) - word_data_header_bytes, '\0');
         file.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
     }},
};

TEST(ModelFiles, AChangedModelIsSeenAndLetGo) {
    for (const ModelChange& change : model_changes)
        for (std::string_view name : {word_pairs_name, known_words_name}) {
            ScratchDir dir;
            for (std::string_view file : {word_pairs_name, known_words_name})
                fs::copy_file(fs::path(data_dir) / file, dir.path / file);
            Suggester s = make_suggester(shipped_master_words(), shipped_frequencies());
            s.pairs = load_word_pairs_in({dir.path.string()});
            s.known = load_known_words_in({dir.path.string()});
            ASSERT_TRUE(s.pairs && s.known);
            EXPECT_EQ(first_guess(s, "leter", {"a", "time"}), "later");
            EXPECT_TRUE(suggester_intact(s));
            change.change(dir.path / name);
            // What a lookup now reads is read, and then the change is seen.
            first_guess(s, "leter", {"a", "time"});
            known_word(*s.known, "posix");
            EXPECT_FALSE(suggester_intact(s)) << change.name << " " << name;
            ChangedFiles changed = changed_files(s);
            EXPECT_FALSE(changed.index);
            EXPECT_EQ(changed.pairs, name == word_pairs_name) << change.name;
            EXPECT_EQ(changed.known, name == known_words_name) << change.name;
            drop_changed_models(s, changed);
            EXPECT_TRUE(suggester_intact(s));
            EXPECT_EQ(bool(s.pairs), name != word_pairs_name);
            EXPECT_EQ(bool(s.known), name != known_words_name);
            EXPECT_EQ(first_guess(s, "leter", {"a", "time"}), name == word_pairs_name ? "letter" : "later")
                << "without the model of pairs, the word alone";
        }
}

// The tool's counts, as the program reads them from a file made of a text a
// reader can count.
TEST(WordPairsFile, TheProgramReadsTheToolsCounts) {
    ScratchDir dir;
    fs::path script = dir.path / "make.py";
    write_bytes(script, "import sys\n"
                        "sys.path.insert(0, '" LEXTRON_TEST_SOURCE_DIR "/tools')\n"
                        "import make_word_pairs as m\n"
                        "words, pairs = m.count_texts(['The cat sat on the mat. The cat ran, and the cat sat.\\n'\n"
                        "                              'the mat\\n\\nthe dog'])\n"
                        "open(sys.argv[1], 'wb').write(m.pairs_file(words, pairs)[0])\n"
                        "open(sys.argv[2], 'wb').write(m.known_file(['posix', 'tardieu'], words))\n");
    std::string command = "python3 '" + script.string() + "' '" + (dir.path / word_pairs_name).string() + "' '" +
                          (dir.path / known_words_name).string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::optional<WordPairs> model = load_word_pairs_in({dir.path.string()});
    ASSERT_TRUE(model);
    EXPECT_EQ(model->total, 17u);
    std::uint32_t the = pair_word_number(*model, "the"), cat = pair_word_number(*model, "cat"),
                  sat = pair_word_number(*model, "sat"), mat = pair_word_number(*model, "mat");
    ASSERT_NE(the, no_pair_word);
    ASSERT_NE(cat, no_pair_word);
    EXPECT_EQ(word_count_in_texts(*model, the), 6u);
    EXPECT_EQ(word_count_in_texts(*model, cat), 3u);
    EXPECT_EQ(pair_count(*model, the, cat), 3u);
    EXPECT_EQ(pair_count(*model, cat, sat), 2u);
    EXPECT_EQ(pair_count(*model, cat, the), 0u) << "never written in that order";
    // "the mat" after the stop, and "mat the" across the blank line, part:
    // the pair is written twice with only blanks between, once across "."
    EXPECT_EQ(pair_count(*model, the, mat), 2u);
    EXPECT_EQ(pair_count(*model, mat, the), 0u);
    EXPECT_EQ(pair_word_number(*model, "dog"), no_pair_word) << "written once";
    EXPECT_EQ(pair_word_number(*model, "ran"), no_pair_word) << "written once";
    EXPECT_EQ(distinct_followers(*model, cat), 2u) << "sat and ran";
    EXPECT_EQ(distinct_leaders(*model, sat), 1u);
    (void)mat;
    std::optional<KnownWords> known = load_known_words_in({dir.path.string()});
    ASSERT_TRUE(known);
    EXPECT_TRUE(known_word(*known, "posix").known);
    EXPECT_TRUE(known_word(*known, "tardieu").known);
    EXPECT_FALSE(known_word(*known, "qzxv").known);
    EXPECT_FALSE(known_word(*known, "the").known) << "not handed to the known words";
}

TEST(WordPairsFile, CountCodesAreExactBelow128AndWithinAThirtySecondAbove) {
    for (std::uint64_t code = 0; code < 128; ++code) EXPECT_EQ(count_of_code(static_cast<std::uint8_t>(code)), code);
    EXPECT_EQ(count_of_code(128), 128u);
    EXPECT_EQ(count_of_code(144), 256u);
    EXPECT_NEAR(static_cast<double>(count_of_code(255)), 128 * std::exp2(127 / 16.0), 1.0);
}

// The tool makes the committed files again, byte for byte, from the
// packages it names; without them installed there is nothing to compare.
TEST(WordPairsFile, TheToolMakesTheCommittedFilesAgain) {
    for (const char* needed : {"/usr/share/dict/scowl/english-words.10", "/usr/bin/bible",
                               "/usr/lib/R/site-library/janeaustenr/data/Rdata.rdb", "/usr/share/dictd/devil.dict.dz",
                               "/usr/share/dictd/jargon.dict.dz", "/usr/share/wordnet/data.noun",
                               "/usr/share/doc/python3.11/html/_sources/contents.rst.txt",
                               "/usr/share/doc/postgresql-doc-15/html/index.html", "/usr/share/doc/sqlite3/index.html"})
        if (!fs::exists(needed)) GTEST_SKIP() << needed << " is not installed";
    ScratchDir dir;
    std::string command = std::string("python3 '") + LEXTRON_TEST_SOURCE_DIR +
                          "/tools/make_word_pairs.py' /usr/share/dict/scowl '" + data_dir + "/extra-words.txt' '" +
                          (dir.path / "pairs").string() + "' '" + (dir.path / "known").string() + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_TRUE(read_bytes(dir.path / "pairs") == read_bytes(data_dir + "/word-pairs.dat"))
        << "data/word-pairs.dat is stale";
    EXPECT_TRUE(read_bytes(dir.path / "known") == read_bytes(data_dir + "/known-words.dat"))
        << "data/known-words.dat is stale";
}

// ---------------------------------------------------------------- the cut

struct CutCase {
    const char* written;
    bool likely;
    const char* reason;
};

const CutCase cut_cases[] = {
    {"Recieve", true, "ie for ei in receive: 1.5 bits of slips, far below a word nothing knows"},
    {"adress", true, "one d of address left out"},
    {"goverment", true, "the n of government left out"},
    {"enviroment", true, "the n of environment left out"},
    {"teh", true, "two letters swapped in the commonest word"},
    {"Kalnischkies", false, "nothing within three edits: no guess at all"},
    {"Tardieu", false, "a name of the larger lists; tardier is a rare word two slips away"},
    {"Durigan", false, "dragon is two slips away, and a capital marks a name"},
    {"Amdahl", false, "the texts write it (Amdahl's law)"},
    {"POSIX", false, "an abbreviation in capitals, which the texts write"},
    {"GPL", false, "an abbreviation in capitals, which the texts write"},
    {"systemd", false, "the texts write it"},
    {"APIs", false, "a capital after a small letter, and the texts write it"},
};

class Cut : public ::testing::TestWithParam<CutCase> {};

TEST_P(Cut, AGuessIsLikelyOnlyWhenItBeatsTheWordAsWritten) {
    const CutCase& c = GetParam();
    std::string key;
    for (char ch : std::string(c.written)) key += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    JudgedGuesses judged = judge_guesses(suggester_with_models(), key, c.written, 5);
    EXPECT_EQ(judged.likely, c.likely) << c.reason << " (margin " << judged.margin << ")";
    // The judgment never takes the guesses away: only whether they are shown.
    EXPECT_EQ(judged.guesses.size(), rank_guesses(suggester_with_models(), key, 5).size());
}

INSTANTIATE_TEST_SUITE_P(Words, Cut, ::testing::ValuesIn(cut_cases),
                         [](const auto& info) { return std::string(info.param.written); });

// A word's shape counts alike wherever it is judged: once for a key, then
// for each way it is written.
TEST(Cut, TheShapeOfTheWordAsWrittenMovesTheCut) {
    SuggestModel model;
    EXPECT_EQ(written_shape_bits("durigan", model), 0);
    EXPECT_EQ(written_shape_bits("Durigan", model), model.name_capital_bits);
    EXPECT_EQ(written_shape_bits("GPL", model), model.abbreviation_bits);
    EXPECT_EQ(written_shape_bits("APIs", model), model.abbreviation_bits);
    EXPECT_EQ(written_shape_bits("iPhone", model), model.abbreviation_bits);
    EXPECT_EQ(written_shape_bits("URLs", model), model.abbreviation_bits);
    EXPECT_EQ(written_shape_bits("Is", model), model.name_capital_bits) << "one capital and an s";
    // Six letters or more in capitals are a shouted word, judged as a name is.
    EXPECT_EQ(written_shape_bits("INTALL", model), model.name_capital_bits);
    JudgedGuesses durigan = judge_guesses(suggester_with_models(), "durigan", "durigan", 5);
    EXPECT_TRUE(durigan.likely) << "without its capital, dragon is near enough";
    EXPECT_FALSE(likely_as_written(durigan.margin, "Durigan"));
}

} // namespace
