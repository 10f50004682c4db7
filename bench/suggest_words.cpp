// Runs the ranked suggester over documents as the report would, until the
// report itself asks it: every word that master.dic does not hold, in the
// report's form FILE:LINE:COLUMN: word -> guess, guess, ...
//
// Usage: suggest_words [--guesses N] [--threads N] [--data DIR] [--without PART]... FILE...
//        suggest_words [--data DIR] --dump-master
//
// A word is a run of ASCII letters and apostrophes. PART turns one part of
// the model off, to measure what it gains: keyboard, vowels, doubles,
// silent, apostrophes, swaps, spelling, endings, frequencies, sounds,
// splits, farther. The times and the index's size go to standard error.

#include "dict/master_dictionary.hpp"
#include "engine/text_words.hpp"
#include "suggest/suggester.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// One word at one place. Line and column count from 1, the column in bytes. The word stays as
// written, for the output and for guesses that depend on capitals; the key is the same word with A
// to Z made small, for lookup.
struct Occurrence {
    std::string file;
    std::size_t line, column;
    std::string word, key;
};

// Compares ranges instead of asking the locale, so a byte from 128 up ends a word.
bool is_word_char(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\''; }

// Collects every word of the file in order, known or not; main drops the known ones. The line
// "it's Teh" gives "it's" at column 1 and "Teh" at column 6, with the key "teh".
std::vector<Occurrence> read_words(const std::string& path) {
    // In binary mode a carriage return may stay at the end of a line, but it is no word character
    // and so joins no word.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<Occurrence> found;
    std::string text;
    for (std::size_t line = 1; std::getline(in, text); ++line) {
        for (std::size_t i = 0; i < text.size();) {
            if (!is_word_char(text[i])) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < text.size() && is_word_char(text[end])) ++end;
            Occurrence o{path, line, i + 1, text.substr(i, end - i), {}};
            for (char c : o.word) o.key += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            found.push_back(std::move(o));
            // Goes on at the byte that ended the word, so no byte is taken into two words.
            i = end;
        }
    }
    return found;
}

// Most parts are turned off by giving a special slip the price of the general one, so that it
// stays possible but gains nothing. The prices are copied at the time of the call, so the order of
// options counts: "--cost added 9 --without vowels" makes vowel_added 9 as well, while the other
// order leaves it at the earlier price of added. An unknown name throws, and main ends with status
// 2.
void turn_off(SuggestModel& model, const std::string& part) {
    TypingCosts& t = model.typing;
    if (part == "keyboard")
        t.neighbour_key = t.other_letter, t.neighbour_added = t.added;
    else if (part == "vowels")
        t.vowel_for_vowel = t.other_letter, t.vowel_left_out = t.left_out, t.vowel_added = t.added;
    else if (part == "doubles")
        t.double_written_once = t.left_out, t.single_written_twice = t.added;
    else if (part == "silent")
        t.silent_left_out = t.left_out, t.silent_added = t.added;
    else if (part == "apostrophes")
        t.apostrophe_left_out = t.left_out;
    else if (part == "swaps")
        t.swap = 2 * t.other_letter;
    else if (part == "sounds-alike-letters")
        t.sound_alike = t.other_letter;
    else if (part == "spelling")
        t.spelling = 100;
    else if (part == "endings")
        t.ending = 100;
    else if (part == "first-letter")
        t.at_first_letter = 0;
    else if (part == "end")
        t.past_the_end = 0;
    else if (part == "frequencies")
        model.frequency_weight = 0;
    else if (part == "sounds")
        model.sound_alike_words = false;
    else if (part == "splits")
        model.split_words = false;
    else if (part == "farther")
        model.few_candidates = 0;
    else
        throw std::runtime_error("no part " + part);
}

// Sets one cost of the model by its name in TypingCosts.
void set_cost(TypingCosts& t, const std::string& name, double value) {
    // Each name is paired with a pointer into the caller's costs, so the assignment below changes
    // the model itself. A cost added to TypingCosts can be set from the command line only once it
    // has a row here.
    std::pair<const char*, double*> named[] = {
        {"other_letter", &t.other_letter},
        {"neighbour_key", &t.neighbour_key},
        {"vowel_for_vowel", &t.vowel_for_vowel},
        {"sound_alike", &t.sound_alike},
        {"left_out", &t.left_out},
        {"vowel_left_out", &t.vowel_left_out},
        {"double_written_once", &t.double_written_once},
        {"silent_left_out", &t.silent_left_out},
        {"apostrophe_left_out", &t.apostrophe_left_out},
        {"added", &t.added},
        {"vowel_added", &t.vowel_added},
        {"single_written_twice", &t.single_written_twice},
        {"neighbour_added", &t.neighbour_added},
        {"silent_added", &t.silent_added},
        {"swap", &t.swap},
        {"spelling", &t.spelling},
        {"ending", &t.ending},
        {"at_first_letter", &t.at_first_letter},
        {"past_the_end", &t.past_the_end},
    };
    for (auto& [n, field] : named)
        if (name == n) {
            *field = value;
            return;
        }
    // Reached only when no name matched, as a match returns at once.
    throw std::runtime_error("no cost " + name);
}

// The steady clock never goes back, so a change of the system's time can't spoil a measurement.
double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

// Options take effect in the order given, on one model that all modes use. After the loading,
// --dump-master, --context and --scores each print and return on their own, tested in that order;
// without them the files are reported on. The status is 0 when there was nothing to report or one
// of the three modes ran, 1 when unknown words were found, and 2 on an exception caught here.
int main(int argc, char** argv) try {
    std::size_t guesses = 5, threads = 1;
    std::string data = LEXTRON_SOURCE_DATA_DIR;
    SuggestModel model;
    std::vector<std::string> files;
    bool dump_master = false, scores = false, pairs = true;
    std::string context_set;
    for (int a = 1; a < argc; ++a) {
        std::string arg = argv[a];
        if (arg == "--guesses" && a + 1 < argc)
            guesses = std::stoul(argv[++a]);
        else if (arg == "--threads" && a + 1 < argc)
            threads = std::max<std::size_t>(1, std::stoul(argv[++a]));
        else if (arg == "--data" && a + 1 < argc)
            data = argv[++a];
        else if (arg == "--without" && a + 1 < argc)
            turn_off(model, argv[++a]);
        else if (arg == "--frequency-weight" && a + 1 < argc)
            model.frequency_weight = std::stod(argv[++a]);
        else if (arg == "--run-together" && a + 1 < argc)
            model.run_together = std::stod(argv[++a]);
        else if (arg == "--cost" && a + 2 < argc)
            set_cost(model.typing, argv[a + 1], std::stod(argv[a + 2])), a += 2;
        else if (arg == "--dump-master")
            dump_master = true;
        else if (arg == "--scores")
            scores = true;
        else if (arg == "--context" && a + 1 < argc)
            context_set = argv[++a];
        else if (arg == "--no-pairs")
            pairs = false;
        else if (arg == "--context-weight" && a + 1 < argc)
            model.context_weight = std::stod(argv[++a]);
        else if (arg == "--capital-bits" && a + 2 < argc)
            model.name_capital_bits = std::stod(argv[a + 1]), model.abbreviation_bits = std::stod(argv[a + 2]), a += 2;
        else if (arg == "--known-word-bits" && a + 1 < argc)
            model.known_word_bits = std::stod(argv[++a]);
        else if (arg == "--unknown-word-bits" && a + 1 < argc)
            model.unknown_word_bits = std::stod(argv[++a]);
        else
            files.push_back(arg);
    }
    // The build time runs from here to the line that sets built, and so covers reading the files
    // as well as making the index.
    auto start = std::chrono::steady_clock::now();
    std::optional<MasterWords> master = read_master_file(data + "/master.dic");
    if (!master) throw std::runtime_error("cannot read " + data + "/master.dic");
    // The views own no letters, so master is kept until main ends.
    std::vector<std::string_view> views = words_of(master->words);
    // Needs master.dic alone, so it comes before the frequencies are loaded and works without
    // them.
    if (dump_master) {
        // A view need not end in a terminator, so the length is given to printf, which wants it as
        // an int.
        for (std::string_view word : views) std::printf("%.*s\n", static_cast<int>(word.size()), word.data());
        return 0;
    }
    std::optional<WordFrequencies> frequencies = load_word_frequencies(data + "/" + std::string(word_frequencies_name));
    if (!frequencies) throw std::runtime_error("cannot read " + data + "/" + std::string(word_frequencies_name));
    Suggester suggester = make_suggester(views, *frequencies);
    // With --no-pairs both members stay as make_suggester left them, to measure guessing without
    // the pairs and known words.
    if (pairs) {
        suggester.pairs = load_word_pairs_in({data});
        suggester.known = load_known_words_in({data});
    }
    double built = seconds_since(start);

    if (!context_set.empty()) {
        // Each line: a sentence, the offset of a misspelling in it, the
        // misspelling and the right word. Printed: the misspelling, the right
        // word, the first guess with the words around and without them, and
        // whether the first with them is likely.
        std::ifstream in(context_set);
        // All lines are read before any thread starts, so that the threads can share them by
        // index.
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        // One slot for each line, made beforehand: every thread writes only its own slots, so no
        // lock is needed, and the output keeps the order of the input however the threads run.
        std::vector<std::string> out(lines.size());
        std::vector<std::thread> pool;
        for (std::size_t t = 0; t < threads; ++t)
            pool.emplace_back([&, t] {
                // Thread t takes every line whose index leaves t when divided by threads: with 3
                // threads, thread 1 takes 1, 4, 7 and so on. The option's value is raised to at
                // least 1, as a step of 0 would never advance.
                for (std::size_t k = t; k < lines.size(); k += threads) {
                    std::vector<std::string> f;
                    std::size_t from = 0;
                    // Cuts the line at its tabs. The last field has no tab after it and is added
                    // after the loop.
                    for (std::size_t tab; (tab = lines[k].find('\t', from)) != std::string::npos; from = tab + 1)
                        f.push_back(lines[k].substr(from, tab - from));
                    f.push_back(lines[k].substr(from));
                    // A line with fewer than four fields is passed over; its slot stays empty and
                    // prints nothing.
                    if (f.size() < 4) continue;
                    std::size_t at = std::stoul(f[1]);
                    const std::string& wrong = f[2];
                    std::string before = key_of_word_ending(std::string_view(f[0]).substr(0, at));
                    std::string after = key_of_word_starting(std::string_view(f[0]).substr(at + wrong.size()));
                    std::string key;
                    for (char c : wrong) key += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
                    JudgedGuesses with = judge_guesses(suggester, key, wrong, guesses, {before, after}, model);
                    // The same key, number of guesses and model, but with an empty context, for
                    // comparison with the guess above.
                    std::vector<RankedGuess> without = rank_guesses(suggester, key, guesses, {}, model);
                    out[k] = wrong + "\t" + f[3] + "\t" + (with.guesses.empty() ? "" : with.guesses[0].text) + "\t" +
                             (without.empty() ? "" : without[0].text) + "\t" + (with.likely ? "likely" : "unlikely") +
                             "\t" + before + "\t" + after + "\n";
                }
            });
        // The slots may be read only once every thread has ended.
        for (std::thread& t : pool) t.join();
        for (const std::string& line : out) std::fwrite(line.data(), 1, line.size(), stdout);
        return 0;
    }
    if (scores) {
        // Each line of each file is a word as written: the word, then each
        // guess with its score and the bits of its slips.
        for (const std::string& file : files) {
            std::ifstream in(file);
            for (std::string word; std::getline(in, word);) {
                std::string key;
                for (char c : word) key += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
                // A word in a list has no neighbours, so the context is empty and the judgement
                // rests on the word alone.
                JudgedGuesses judged = judge_guesses(suggester, key, word, guesses, {}, model);
                std::printf("%s\t%s %.2f", word.c_str(), judged.likely ? "likely" : "unlikely", judged.margin);
                for (const RankedGuess& g : judged.guesses)
                    std::printf("\t%s %.2f %.2f", g.text.c_str(), g.score, g.typing);
                std::printf("\n");
            }
        }
        return 0;
    }
    // Keeps the unknown words in the order of the files and of the places within them, which is
    // the order of the report.
    std::vector<Occurrence> unknown;
    for (const std::string& file : files)
        for (Occurrence& o : read_words(file))
            if (!is_suggest_word(suggester, o.key)) unknown.push_back(std::move(o));
    // Each distinct word once, shared out among the threads.
    std::map<std::string, std::vector<std::string>> guessed;
    // Makes an empty entry for each distinct word. The map goes by the word as written and not by
    // its key, so "Teh" and "teh" are guessed separately, as suggest_as_written is given the
    // written form too.
    for (const Occurrence& o : unknown) guessed[o.word];
    std::vector<std::pair<const std::string, std::vector<std::string>>*> work;
    // A map's entries do not move, so the pointers stay good. The threads add nothing to the map,
    // and each fills only the entries that fall to it, so no lock is needed.
    for (auto& entry : guessed) work.push_back(&entry);
    auto suggest_start = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    for (std::size_t t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            for (std::size_t k = t; k < work.size(); k += threads) {
                std::string key;
                for (char c : work[k]->first) key += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
                work[k]->second = suggest_as_written(suggester, key, work[k]->first, guesses, model);
            }
        });
    for (std::thread& t : pool) t.join();
    // Taken after the joins, so it is the elapsed time of the whole pool and not the sum of the
    // threads' times.
    double suggested = seconds_since(suggest_start);

    std::string out;
    for (const Occurrence& o : unknown) {
        out += o.file + ":" + std::to_string(o.line) + ":" + std::to_string(o.column) + ": " + o.word;
        // Every word here was given an entry above, so this lookup adds none.
        const std::vector<std::string>& g = guessed[o.word];
        // The first guess follows an arrow and the others a comma, as in "teh -> the, ten"; a word
        // without guesses ends its line with neither.
        for (std::size_t k = 0; k < g.size(); ++k) out += (k == 0 ? " -> " : ", ") + g[k];
        out += '\n';
    }
    // Only the report goes to standard output, so that it can be compared or scored without the
    // times, which differ from run to run.
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fprintf(stderr,
                 "suggest_words: %zu words indexed in %.0f KiB, built in %.3f s; %zu distinct words guessed in %.3f s "
                 "on %zu threads\n",
                 word_count(suggester.master), suggester_bytes(suggester) / 1024.0, built, work.size(), suggested,
                 threads);
    return unknown.empty() ? 0 : 1;
} catch (const std::exception& e) {
    std::fprintf(stderr, "suggest_words: %s\n", e.what());
    return 2;
}
