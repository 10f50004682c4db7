// What the end-to-end fault tests share: a private directory, the real
// program started in a terminal in it (with faults planned through
// tests/e2e/shim when asked), the road from the results menu through a
// correction, and the files it must leave behind.
#pragma once

#include "support/scratch_directory.hpp"

#include "pty_terminal.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;

inline const std::string known_line = "The cat sat on the mat.\n";

// The document of most runs: two unrecognized words, Teh and Zorblax, then
// known lines up to about the size wanted.
inline std::string letter_text(std::size_t size = 0) {
    std::string text = "Teh cat sat on the mat.\nZorblax left.\n";
    text.reserve(size + known_line.size());
    while (text.size() < size) text += known_line;
    return text;
}

// The road's decisions: Teh marked with "*", Zorblax accepted for the file.
inline std::string corrected_text(const std::string& original) { return "*" + original; }

// n distinct words that no dictionary holds, in ascending order: "zqaaaaa",
// "zqaaaab", ...
inline std::vector<std::string> unknown_words(std::size_t n) {
    std::vector<std::string> words;
    for (std::size_t i = 0; i < n; ++i) {
        std::string word = "zqaaaaa";
        for (std::size_t at = 6, rest = i; at > 1; --at, rest /= 26) word[at] = static_cast<char>('a' + rest % 26);
        words.push_back(word);
    }
    return words;
}

// The words as a document: ten to a line.
inline std::string text_of(const std::vector<std::string>& words) {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) text += words[i] + (i % 10 == 9 ? "\n" : " ");
    return text;
}

// The .dic form of ascending words with no shared prefix coding beyond the
// count byte, as the program writes it for words of five letters.
inline std::string dic_of(const std::vector<std::string>& words) {
    std::string dic, previous;
    int line = 0;
    for (const std::string& w : words) {
        std::size_t n = 0;
        while (n < w.size() && n < previous.size() && w[n] == previous[n] && n < 48) ++n;
        dic += static_cast<char>('0' + n);
        dic += w.substr(n);
        line += static_cast<int>(w.size() - n) + 1;
        if (line >= 70) {
            dic += '\n';
            line = 0;
        }
        previous = w;
    }
    return dic;
}

class ProgramRun : public ::testing::Test {
  protected:
    void SetUp() override {
        options.cwd = dir;
        // The user's dictionary directory and locale must not reach the runs.
        options.unset = {"LEXTRON", "LC_ALL", "LC_MESSAGES", "LANG"};
        options.record_stty = true;
    }

    ScratchDirectory scratch{"faults"};
    const fs::path& dir = scratch.path;

    void write(const std::string& name, const std::string& bytes) const { scratch.write(name, bytes); }
    std::string read(const std::string& name) const { return scratch.read(name); }
    bool exists(const std::string& name) const { return scratch.exists(name); }
    unsigned mode_of(const std::string& name) const {
        struct stat st {};
        return ::lstat((dir / name).c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
    // Every name in the directory, hidden ones too.
    std::set<std::string> names() const {
        std::set<std::string> all;
        for (const auto& entry : fs::directory_iterator(dir)) all.insert(entry.path().filename().string());
        return all;
    }

    // Faults planned for the program through the preloaded shim.
    void plan_faults(const std::vector<std::string>& faults) {
        options.env.push_back(std::string("LD_PRELOAD=") + LEXTRON_FAULT_SHIM);
        // A sanitized program wants its runtime first; the shim is plain.
        const char* asan = std::getenv("ASAN_OPTIONS");
        options.env.push_back(std::string("ASAN_OPTIONS=") + (asan && *asan ? std::string(asan) + ":" : "") +
                              "verify_asan_link_order=0");
        for (const std::string& fault : faults) options.env.push_back(fault);
    }

    void start(std::vector<std::string> args) {
        args.insert(args.begin(), LEXTRON_BINARY);
        pty_start(run, args, options);
    }
    // Waits for the text; a failure names what the screen showed.
    void wait_for(const std::string& text, int timeout_ms = 10000) {
        ASSERT_TRUE(pty_wait_for_text(run, text, timeout_ms)) << "waiting for: " << text << "\n"
                                                              << pty_screen_text(run);
    }
    // Waits until the cursor stands at the cell; false at the timeout.
    bool wait_for_cursor(int row, int col, int timeout_ms = 5000) {
        for (int waited = 0; waited < timeout_ms; waited += 20) {
            int r, c;
            bool visible;
            pty_cursor(run, r, c, visible);
            if (r == row && c == col) return true;
            pty_pump(run, 20);
        }
        return false;
    }
    void send(const std::string& bytes) { pty_send(run, bytes); }
    void finish(int timeout_ms = 20000) {
        ASSERT_TRUE(pty_wait_exit(run, timeout_ms)) << "the program did not end:\n" << pty_screen_text(run);
    }
    // The terminal as it was before the program started.
    void expect_terminal_restored() {
        EXPECT_FALSE(run.altscreen);
        EXPECT_EQ(pty_stty(run), run.stty_before);
    }

    // From the start to the maintenance menu: E, Teh marked, Zorblax accepted
    // for the file. Stops early, without failing, when the run ends first.
    void correct_to_maintenance() {
        wait_for("Which action would you prefer?");
        send("e");
        if (!pty_wait_for_text(run, "Word in question  \u00bb  Teh") || run.exited) return;
        send("m");
        if (!pty_wait_for_text(run, "Word in question  \u00bb  Zorblax") || run.exited) return;
        send("af");
    }

    PtyOptions options;
    PtyRun run;
};

} // namespace e2e
