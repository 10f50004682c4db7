// A session's data files changing under it, as an editor's session that
// lasts for days meets them: the answers stay those of the files as they
// were, and the client is told once.
#include "engine/messages.hpp"
#include "pipe/pipe_mode.hpp"

#include "suggest/dictionaries_suggester.hpp"
#include "suggest/shipped_index.hpp"
#include "suggest/suggest_index_file.hpp"
#include "support/flow.hpp"
#include "support/master_files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string_view>

namespace {

class SessionFiles : public TempDirTest {
  protected:
    // A session whose suggester's index is mapped from a file of its own.
    PipeSession mapped_session() {
        write_file("suggest-index.dat", encode_suggest_index(shipped_suggester().master, sources));
        std::optional<MappedFile> file = map_file((dir / "suggest-index.dat").string());
        EXPECT_TRUE(file);
        std::optional<SuggestIndex> index = mapped_suggest_index(std::move(*file), sources);
        EXPECT_TRUE(index);
        PipeSession session;
        session.dictionaries.master = committed_master();
        session.suggester.emplace();
        session.suggester->master = std::move(*index);
        session.suggester->personal = make_personal_index({}, session.suggester->master);
        return session;
    }
    // The same session with its index made at start.
    PipeSession made_session() {
        PipeSession session;
        session.dictionaries.master = committed_master();
        session.suggester = built_suggester(session.dictionaries);
        return session;
    }
    IndexSources sources{1, 2};
};

const std::vector<std::string> lines_before = {"Teh recieve leter", "wich adn"};
const std::vector<std::string> lines_after = {"definately aboutthe", "Teh recieve", "seperate occured TEH"};

struct IndexChangeCase {
    const char* name;
    void (*change)(const std::filesystem::path& path);
    friend void PrintTo(const IndexChangeCase& c, std::ostream* os) { *os << c.name; }
};

class IndexFileChanged : public SessionFiles, public ::testing::WithParamInterface<IndexChangeCase> {};

// Before, a file cut short ended the session by SIGBUS, and one rewritten
// in place gave guesses of whatever its new bytes spelt.
TEST_P(IndexFileChanged, TheAnswersStayTheSameAndTheClientIsToldOnce) {
    PipeSession mapped = mapped_session();
    PipeSession made = made_session();
    for (const std::string& line : lines_before) {
        PipeAnswer answer = answer_line(mapped, line);
        EXPECT_EQ(answer.out, answer_line(made, line).out) << line;
        EXPECT_EQ(answer.err, "");
    }
    std::string changed_line = index_changed_line(*mapped.suggester) + "\n";
    GetParam().change(dir / "suggest-index.dat");
    std::string err;
    for (const std::string& line : lines_after) {
        PipeAnswer answer = answer_line(mapped, line);
        EXPECT_EQ(answer.out, answer_line(made, line).out) << line;
        err += answer.err;
    }
    EXPECT_EQ(err, changed_line);
    EXPECT_NE(changed_line.find("/suggest-index.dat changed while it was in use"), std::string::npos) << changed_line;
    EXPECT_EQ(mapped.suggester->master.mapped.data, nullptr) << "the index is made without the file from then on";
}

void write_over(const std::filesystem::path& path, char (*byte)(std::size_t)) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes(std::filesystem::file_size(path) - suggest_index_header_bytes, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = byte(i);
    file.seekp(static_cast<std::streamoff>(suggest_index_header_bytes));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

const IndexChangeCase index_change_cases[] = {
    {"cut_to_nothing", [](const std::filesystem::path& path) { std::filesystem::resize_file(path, 0); }},
    {"cut_in_half",
     [](const std::filesystem::path& path) {
         std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
     }},
    {"tables_rewritten_with_letters",
     [](const std::filesystem::path& path) {
         write_over(path, [](std::size_t i) { return static_cast<char>('a' + i % 26); });
     }},
    {"tables_rewritten_with_zeros",
     [](const std::filesystem::path& path) { write_over(path, [](std::size_t) { return '\0'; }); }},
};

INSTANTIATE_TEST_SUITE_P(Changes, IndexFileChanged, ::testing::ValuesIn(index_change_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The guesses remembered from before the change were made from the file as
// it was, and are still given.
TEST_F(SessionFiles, GuessesRememberedBeforeAChangeAreTheFilesAsItWas) {
    PipeSession mapped = mapped_session();
    PipeSession made = made_session();
    std::string before = answer_line(mapped, "Teh recieve").out;
    std::filesystem::resize_file(dir / "suggest-index.dat", 0);
    EXPECT_EQ(answer_line(mapped, "Teh recieve").out, before);
    EXPECT_EQ(before, answer_line(made, "Teh recieve").out);
}

} // namespace

namespace {

// A session whose models of pairs and known words are mapped from files of
// its own.
class SessionModels : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        for (std::string_view name : {word_pairs_name, known_words_name})
            std::filesystem::copy_file(std::filesystem::path(LEXTRON_TEST_DATA_DIR) / name, dir / name);
    }

    // The session, its models mapped from the files of the directory.
    static PipeSession session_with_models(const std::string& models) {
        PipeSession session;
        session.dictionaries.master = committed_master();
        session.suggester = make_suggester(shipped_master_words(), shipped_frequencies());
        session.suggester->pairs = load_word_pairs_in({models});
        session.suggester->known = load_known_words_in({models});
        EXPECT_TRUE(session.suggester->pairs && session.suggester->known);
        return session;
    }
};

// The words beside a misspelling on its line rank its guesses.
TEST_F(SessionModels, TheWordsOfTheLineRankTheGuesses) {
    PipeSession session = session_with_models(dir.string());
    std::string letter = answer_line(session, "^I hope this leter finds you").out;
    EXPECT_NE(letter.find("& leter 10 13: letter, later,"), std::string::npos) << letter;
    std::string later = answer_line(session, "^We can meet at a leter time").out;
    EXPECT_NE(later.find("& leter 10 18: later, letter,"), std::string::npos) << later;
    // Punctuation parts the words: the word alone.
    std::string alone = answer_line(session, "^at a, leter. time").out;
    EXPECT_NE(alone.find("& leter 10 7: letter, later,"), std::string::npos) << alone;
}

// A model's file that changes while the session uses it is let go, the
// client is told once, and from then on the answers are those of a session
// without it: the words around no longer rank a word's guesses.
TEST_F(SessionModels, AChangedModelOfPairsIsLetGoAndTheClientIsToldOnce) {
    for (auto change : {+[](const std::filesystem::path& path) { std::filesystem::resize_file(path, 0); },
                        +[](const std::filesystem::path& path) {
                            std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
                            file.seekp(512);
                            file.write("zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz", 32);
                        }}) {
        std::filesystem::copy_file(std::filesystem::path(LEXTRON_TEST_DATA_DIR) / word_pairs_name,
                                   dir / word_pairs_name, std::filesystem::copy_options::overwrite_existing);
        PipeSession session = session_with_models(dir.string());
        PipeSession without = session_with_models(LEXTRON_TEST_DATA_DIR);
        without.suggester->pairs.reset();
        std::string line = "^We can meet at a leter time";
        EXPECT_NE(answer_line(session, line).out, answer_line(without, line).out) << "the words around rank";
        change(dir / word_pairs_name);
        PipeAnswer answer = answer_line(session, line);
        EXPECT_EQ(answer.out, answer_line(without, line).out);
        EXPECT_EQ(answer.err, changed_in_use_line((dir / word_pairs_name).string()) + "\n");
        answer = answer_line(session, "^this leter finds you");
        EXPECT_EQ(answer.out, answer_line(without, "^this leter finds you").out);
        EXPECT_EQ(answer.err, "") << "told once";
        EXPECT_FALSE(session.suggester->pairs);
    }
}

} // namespace
