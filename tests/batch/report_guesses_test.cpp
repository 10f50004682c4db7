// The report keeps each word's candidates in a few bytes and ranks them
// again as each occurrence is written: what an occurrence shows is what the
// engine's likely guesses give for the word in its place, whatever the way
// it is written, the words around or the count asked.
#include "batch/report_guesses.hpp"
#include "engine/checker.hpp"
#include "suggest/shipped_index.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const Suggester& suggester_with_models() {
    static const Suggester suggester = [] {
        Suggester s = make_suggester(shipped_master_words(), shipped_frequencies());
        s.pairs = load_word_pairs_in({LEXTRON_TEST_DATA_DIR});
        s.known = load_known_words_in({LEXTRON_TEST_DATA_DIR});
        if (!s.pairs || !s.known) throw std::runtime_error("data/word-pairs.dat or known-words.dat is not sound");
        return s;
    }();
    return suggester;
}

std::string key_of(std::string_view written) {
    std::string key;
    for (char c : written) key += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return key;
}

std::string joined(const std::vector<std::string>& guesses) {
    std::string all;
    for (const std::string& guess : guesses) (all += guess) += '\0';
    return all;
}

struct Place {
    const char* written;
    const char* before;
    const char* after;
};

// Misspellings, names, terms and noise, each in words around that rank it,
// in none, and as a name or an abbreviation is written.
const Place places[] = {
    {"leter", "this", "finds"}, {"leter", "a", "time"},       {"Leter", "", ""},         {"LETER", "a", "time"},
    {"hout", "an", "or"},       {"teh", "of", "house"},       {"Teh", "", "cat"},        {"adn", "cats", "dogs"},
    {"recieve", "to", "the"},   {"Aboutthe", "talk", "war"},  {"wich", "", "is"},        {"definately", "is", ""},
    {"qzxv", "the", "end"},     {"thier", "in", "house"},     {"durigan", "to", "and"},  {"Durigan", "to", "and"},
    {"Tardieu", "", ""},        {"POSIX", "the", "standard"}, {"GPL", "the", "licence"}, {"systemd", "with", ""},
    {"lrssjnss", "", ""},       {"bcdfghjk", "the", "of"},    {"ot", "one", "two"},      {"heros", "the", "of"},
};

TEST(ReportGuesses, AnOccurrenceShowsTheLikelyGuessesOfItsPlace) {
    const Suggester& suggester = suggester_with_models();
    std::vector<std::string> keys;
    for (const Place& place : places) keys.push_back(key_of(place.written));
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::vector<const char*> texts;
    for (const std::string& key : keys) texts.push_back(key.c_str());
    for (std::size_t count : {1, 3, 12}) {
        ReportGuesses guesses = guess_report_words(texts, suggester, count, &*suggester.known);
        number_report_guesses(guesses, *suggester.pairs);
        std::size_t shown = 0;
        for (const Place& place : places) {
            std::string key = key_of(place.written);
            std::uint32_t number =
                static_cast<std::uint32_t>(std::lower_bound(keys.begin(), keys.end(), key) - keys.begin());
            WordContext around{place.before, place.after};
            std::string got;
            occurrence_guesses(guesses, &*suggester.pairs, number, place.written, around, got);
            std::vector<std::string> expected =
                likely_in_context(suggester, key_candidates(suggester, key, count), place.written, count, around);
            EXPECT_EQ(got, joined(expected))
                << place.written << " " << place.before << "/" << place.after << " " << count;
            // Without the model, the word's likely guesses alone.
            occurrence_guesses(guesses, nullptr, number, place.written, around, got);
            EXPECT_EQ(got, joined(likely_in_context(suggester, key_candidates(suggester, key, count), place.written,
                                                    count, {})))
                << place.written << " without the model";
            shown += !expected.empty();
        }
        EXPECT_GE(shown, 10u) << "most misspellings show guesses";
        EXPECT_LE(shown, std::size(places) - 8) << "names, terms and noise show none";
    }
}

// Most words of a long text hold no record; the records of those that do
// are found among them by number.
TEST(ReportGuesses, OnlyLikelyWordsHoldARecord) {
    const Suggester& suggester = suggester_with_models();
    std::vector<std::string> keys;
    for (int i = 0; i < 200; ++i)
        keys.push_back("qzx" + std::string(1, static_cast<char>('a' + i % 26)) +
                       std::string(1, static_cast<char>('a' + i / 26)) + "vbk");
    keys.push_back("recieve");
    keys.push_back("teh");
    std::sort(keys.begin(), keys.end());
    std::vector<const char*> texts;
    for (const std::string& key : keys) texts.push_back(key.c_str());
    ReportGuesses guesses = guess_report_words(texts, suggester, 1, &*suggester.known);
    EXPECT_EQ(guesses.records.size(), 2u);
    for (std::size_t number = 0; number < keys.size(); ++number)
        EXPECT_EQ(record_of(guesses, static_cast<std::uint32_t>(number)) != no_report_guesses,
                  keys[number] == "recieve" || keys[number] == "teh")
            << keys[number];
}

// The lines ranked by the model of pairs are given only once its file is
// found as it was after they were ranked: one changed in between is let go,
// named, and the lines are made again as without it.
TEST(OccurrenceLines, AreGivenOnlyFromTheModelOfPairsAsItWas) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("report-lines-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const Suggester& suggester = suggester_with_models();
    std::vector<const char*> texts = {"leter", "qzxvbnk", "teh"};
    ReportGuesses guesses = guess_report_words(texts, suggester, 2, &*suggester.known);
    MakeLine make_line = [](const Occurrence& found, std::string_view shown, std::string& line) {
        line = found.word + ":";
        for (char c : shown) line += c == '\0' ? ' ' : c;
        line += '\n';
    };
    auto occurrence = [](std::uint32_t number, const char* word, const char* before, const char* after) {
        Occurrence o;
        o.number = number;
        o.word = word;
        o.before = before;
        o.after = after;
        return o;
    };
    const std::vector<Occurrence> found = {occurrence(0, "leter", "a", "time"), occurrence(1, "qzxvbnk", "", ""),
                                           occurrence(2, "teh", "of", "house"),
                                           occurrence(0, "leter", "this", "finds")};
    for (bool change : {false, true}) {
        fs::copy_file(fs::path(LEXTRON_TEST_DATA_DIR) / word_pairs_name, dir / word_pairs_name,
                      fs::copy_options::overwrite_existing);
        std::optional<WordPairs> pairs = load_word_pairs_in({dir.string()});
        ASSERT_TRUE(pairs);
        ReportGuesses numbered = guesses;
        number_report_guesses(numbered, *pairs);
        OccurrenceLines pending;
        for (const Occurrence& o : found) EXPECT_FALSE(add_occurrence_line(pending, numbered, pairs, o, make_line));
        if (change) fs::resize_file(dir / word_pairs_name, 0);
        std::string changed;
        std::string lines(take_lines(pending, numbered, pairs, make_line, changed));
        if (change) {
            EXPECT_EQ(changed, (dir / word_pairs_name).string());
            EXPECT_FALSE(pairs);
            EXPECT_EQ(lines, "leter:letter later \nqzxvbnk:\nteh:the teeth \nleter:letter later \n");
        } else {
            EXPECT_EQ(changed, "");
            EXPECT_EQ(lines, "leter:later letter \nqzxvbnk:\nteh:the teeth \nleter:letter later \n");
        }
        EXPECT_EQ(take_lines(pending, numbered, pairs, make_line, changed), "") << "taken once";
    }
    fs::remove_all(dir);
}

} // namespace
