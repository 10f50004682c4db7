// The suggester's index as a file: what is mapped guesses as what is made,
// and a file that is not exactly one made from the files in use is passed
// over.
#include "base/fingerprint.hpp"
#include "shipped_index.hpp"
#include "suggest/dictionaries_suggester.hpp"
#include "suggest/suggest_index_file.hpp"
#include "support/master_files.hpp"
#include "support/scratch_directory.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

// Reads in binary so that no byte is translated and the fingerprint is of the file's exact
// content. A file that cannot be opened gives an empty string, not an error.
std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const std::string shipped_frequencies_path = std::string(LEXTRON_TEST_DATA_DIR) + "/word-frequencies.dat";

// What the build's tool makes of the shipped files.
IndexSources shipped_sources() {
    return {fingerprint_of(committed_master_bytes()), fingerprint_of(file_bytes(shipped_frequencies_path))};
}

// Encoded once, at the first call, and shared by the tests from then on. A test that damages the
// bytes must work on its own copy.
const std::string& shipped_index_file() {
    static const std::string bytes = encode_suggest_index(shipped_suggester().master, shipped_sources());
    return bytes;
}

// Misspellings of the shipped words, as people make them: a letter left out,
// doubled, changed or swapped with the next, once or twice.
std::vector<std::string> misspellings(std::size_t count) {
    // The fixed seed gives the same words on each run, and each call starts the sequence afresh,
    // so misspellings(20) is the first 20 words of misspellings(400).
    std::mt19937 random(2024);
    const std::vector<std::string_view>& words = shipped_master_words();
    std::vector<std::string> out;
    while (out.size() < count) {
        std::string w(words[random() % words.size()]);
        // One or two slips. The length is tested before each, so a letter left out never empties
        // the word, and a one-letter word stays as it is. With "the" and at = 1, the cases give
        // "te", "thhe", "t?e" with a random letter, and "teh". A slip may also change nothing or
        // make another real word, which does no harm where two suggesters are only compared.
        for (int slips = 1 + static_cast<int>(random() % 2); slips > 0 && w.size() > 1; --slips) {
            std::size_t at = random() % w.size();
            switch (random() % 4) {
            case 0: w.erase(at, 1); break;
            case 1: w.insert(at, 1, w[at]); break;
            case 2: w[at] = static_cast<char>('a' + random() % 26); break;
            default:
                // The last letter has no next one to swap with; the slip is then spent without a
                // change.
                if (at + 1 < w.size()) std::swap(w[at], w[at + 1]);
            }
        }
        out.push_back(w);
    }
    return out;
}

class IndexFile : public ::testing::Test {
  protected:
    ScratchDirectory scratch{"index-file"};
    // Must stay declared after scratch: members are initialised in the order of their declaration,
    // and this one reads scratch.path.
    std::string path = (scratch.path / std::string(suggest_index_name)).string();

    // Writes bytes under the index's own name, maps that file and checks it against sources. An
    // empty result means that either the mapping or the check refused it. The file stays at path
    // afterwards, so a test can change it in place.
    std::optional<SuggestIndex> mapped(const std::string& bytes, IndexSources sources = shipped_sources()) {
        scratch.write(std::string(suggest_index_name), bytes);
        std::optional<MappedFile> file = map_file(path);
        if (!file) return std::nullopt;
        return mapped_suggest_index(std::move(*file), sources);
    }
};

TEST_F(IndexFile, GuessesAsTheIndexMadeAtStart) {
    std::optional<SuggestIndex> index = mapped(shipped_index_file());
    ASSERT_TRUE(index);
    Suggester from_file;
    from_file.master = std::move(*index);
    // The personal index is made against the master index, so from_file.master has to be filled
    // first; index itself has been moved from by now.
    from_file.personal = make_personal_index({}, from_file.master);
    EXPECT_EQ(suggester_bytes(from_file), suggester_bytes(shipped_suggester()));
    for (const std::string& word : misspellings(400))
        ASSERT_EQ(suggest_words(from_file, word, 5), suggest_words(shipped_suggester(), word, 5)) << word;
    // What the mapping holds is what was written, byte for byte.
    EXPECT_EQ(encode_suggest_index(from_file.master, shipped_sources()), shipped_index_file());
}

// The personal words beside a mapped index rank as they would among
// master.dic's words in one index made at start.
TEST_F(IndexFile, PersonalWordsBesideItRankAsInOneIndex) {
    std::vector<std::string_view> personal = {"lextron", "teh", "the", "zorbly"}; // teh: a guess no more
    Suggester apart;
    std::optional<SuggestIndex> index = mapped(shipped_index_file());
    ASSERT_TRUE(index);
    apart.master = std::move(*index);
    apart.personal = make_personal_index(personal, apart.master);
    std::vector<std::string> all(shipped_master_words().begin(), shipped_master_words().end());
    // "the" is left out here because the shipped words already hold it; adding it would put it in
    // the list twice.
    all.insert(all.end(), {"lextron", "teh", "zorbly"});
    std::sort(all.begin(), all.end());
    // The views are taken only after the insert and the sort, as both move the strings about and
    // would leave earlier views pointing at the wrong characters.
    std::vector<std::string_view> views(all.begin(), all.end());
    Suggester together = make_suggester(views, shipped_frequencies());
    std::vector<std::string> words = misspellings(200);
    // Slips of the personal words, and two of them run together with "the", with the personal word
    // first and then last, so that splits cross from one index to the other.
    words.insert(words.end(), {"lextorn", "tehh", "zorbyl", "zorblythe", "thezorbly", "lextronn"});
    for (const std::string& word : words)
        ASSERT_EQ(suggest_words(apart, word, 5), suggest_words(together, word, 5)) << word;
    // A fixed answer beside the comparison: if neither suggester could split the word, the loop
    // above would still find them equal.
    EXPECT_EQ(suggest_words(apart, "zorblythe", 1), std::vector<std::string>{"zorbly the"});
}

// The change gets both the file's bytes and the fingerprints asked for, so one table covers a
// sound file for other sources and a damaged file for the right ones.
struct RefusedCase {
    const char* name;
    std::function<void(std::string&, IndexSources&)> change;
};

// Flipping one bit of a fingerprint is sure to make it differ. The extra byte shows that the
// length must match exactly, not merely be enough.
const RefusedCase refused_cases[] = {
    {"another_master", [](std::string&, IndexSources& s) { s.master ^= 1; }},
    {"other_frequencies", [](std::string&, IndexSources& s) { s.frequencies ^= 1; }},
    {"no_frequencies", [](std::string&, IndexSources& s) { s.frequencies = 0; }},
    {"a_master_not_read_from_a_file", [](std::string&, IndexSources& s) { s.master = 0; }},
    {"one_byte_short", [](std::string& f, IndexSources&) { f.pop_back(); }},
    {"one_byte_more", [](std::string& f, IndexSources&) { f.push_back('\0'); }},
    {"cut_in_the_middle", [](std::string& f, IndexSources&) { f.resize(f.size() / 2); }},
    {"the_header_alone", [](std::string& f, IndexSources&) { f.resize(suggest_index_header_bytes); }},
    {"less_than_a_header", [](std::string& f, IndexSources&) { f.resize(suggest_index_header_bytes - 1); }},
    {"one_byte", [](std::string& f, IndexSources&) { f.resize(1); }},
};

// Takes WithParamInterface and not TestWithParam, because IndexFile already derives from Test and
// a second Test base would be ambiguous.
class RefusedIndexFile : public IndexFile, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedIndexFile, IsPassedOver) {
    std::string bytes = shipped_index_file();
    IndexSources sources = shipped_sources();
    GetParam().change(bytes, sources);
    EXPECT_FALSE(mapped(bytes, sources));
}

// The names become part of the test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedIndexFile, ::testing::ValuesIn(refused_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IndexFile, AnyByteOfTheHeaderChangedIsPassedOver) {
    // Shows that the unchanged file fits, and also puts at path the file that the loop edits.
    ASSERT_TRUE(mapped(shipped_index_file()));
    for (std::size_t at = 0; at < suggest_index_header_bytes; ++at) {
        char byte = shipped_index_file()[at];
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(at));
        // The XOR flips one bit, so the byte differs whatever its value was. The close that
        // follows flushes it to the file before the file is mapped again.
        file.put(static_cast<char>(byte ^ 0x10));
        file.close();
        std::optional<MappedFile> changed = map_file(path);
        ASSERT_TRUE(changed);
        EXPECT_FALSE(mapped_suggest_index(std::move(*changed), shipped_sources())) << "byte " << at;
        file.open(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(at));
        // Put back, and flushed as the stream goes out of scope, so that the next round has a
        // single wrong byte again.
        file.put(byte);
    }
}

// The tables are read only where a search goes, so bytes changed there are
// not seen; they may give odd guesses, but never a read outside the file
// (the sanitizers' build checks that).
TEST_F(IndexFile, TablesOfNoiseNeverMakeASearchReadOutsideTheFile) {
    std::mt19937 random(11);
    for (std::size_t changed : {1000, 10000, 30000}) {
        std::string bytes = shipped_index_file();
        // Offsets may repeat and a random byte may equal the old one, so changed is an upper
        // limit. The offsets start after the header, which stays whole.
        for (std::size_t k = 0; k < changed; ++k)
            bytes[suggest_index_header_bytes + random() % (bytes.size() - suggest_index_header_bytes)] =
                static_cast<char>(random());
        std::optional<SuggestIndex> index = mapped(bytes);
        ASSERT_TRUE(index) << "the header and the sizes are sound";
        Suggester noisy;
        noisy.master = std::move(*index);
        noisy.personal = make_personal_index({}, noisy.master);
        // The guesses are dropped, since noise may alter them; what matters is that the searches
        // return.
        for (const std::string& word : misspellings(20)) suggest_words(noisy, word, 5);
        // These reach paths that random slips may miss: a word to be split, one with little near
        // it, a single letter, and one that needs the farther search.
        for (const char* word : {"teh", "aboutthe", "qzxqzxqz", "a", "approproximate"}) suggest_words(noisy, word, 5);
    }
}

// A mapped index whose file changes under the run: every search still ends
// and reads nothing outside the mapping, and the suggester is no longer
// intact, so that what it found is made again without the file.
struct IndexChangeCase {
    const char* name;
    void (*change)(const std::string& path, const std::string& bytes);
    friend void PrintTo(const IndexChangeCase& c, std::ostream* os) { *os << c.name; }
};

class IndexChanged : public IndexFile, public ::testing::WithParamInterface<IndexChangeCase> {};

TEST_P(IndexChanged, LeavesTheSuggesterNoLongerIntact) {
    std::optional<SuggestIndex> index = mapped(shipped_index_file());
    ASSERT_TRUE(index);
    Suggester from_file;
    from_file.master = std::move(*index);
    from_file.personal = make_personal_index({}, from_file.master);
    // Right guesses and an intact suggester before the change show that the change is what makes
    // the last check fail.
    EXPECT_EQ(suggest_words(from_file, "teh", 3), suggest_words(shipped_suggester(), "teh", 3));
    EXPECT_TRUE(suggester_intact(from_file));
    // Changes the very file that from_file still has mapped. Replacing it with a new file of the
    // same name would leave the old mapping untouched.
    GetParam().change(path, shipped_index_file());
    for (const std::string& word : misspellings(50)) suggest_words(from_file, word, 5);
    for (const char* word : {"teh", "aboutthe", "qzxqzxqz", "a", "approproximate"}) suggest_words(from_file, word, 5);
    EXPECT_FALSE(suggester_intact(from_file));
}

void write_at(const std::string& path, std::size_t at, const std::string& bytes) {
    // Opened for reading as well as writing, because out alone would cut the file to nothing. The
    // destructor flushes, so the bytes are in the file on return.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(at));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

const IndexChangeCase index_change_cases[] = {
    {"cut_to_nothing", [](const std::string& path, const std::string&) { std::filesystem::resize_file(path, 0); }},
    {"cut_after_its_header",
     [](const std::string& path, const std::string&) {
         std::filesystem::resize_file(path, suggest_index_header_bytes);
     }},
    {"tables_written_over_with_zeros",
     [](const std::string& path, const std::string& bytes) {
         // As many zeros as there are bytes after the header, so the file's length and header stay
         // right and only the tables are wrong.
         write_at(path, suggest_index_header_bytes, std::string(bytes.size() - suggest_index_header_bytes, '\0'));
     }},
    {"tables_written_over_with_letters",
     [](const std::string& path, const std::string& bytes) {
         std::string letters;
         // The letter follows from the offset in the file: offset 260 gets 'a' and 261 gets 'b'.
         for (std::size_t i = suggest_index_header_bytes; i < bytes.size(); ++i)
             letters += static_cast<char>('a' + i % 26);
         write_at(path, suggest_index_header_bytes, letters);
     }},
    {"tables_shifted_by_a_byte",
     [](const std::string& path, const std::string& bytes) {
         // The text is one byte shorter than the tables, so each table byte moves one place down
         // and the file's last byte stays, now there twice. The length does not change.
         write_at(path, suggest_index_header_bytes, bytes.substr(suggest_index_header_bytes + 1));
     }},
};

INSTANTIATE_TEST_SUITE_P(Changes, IndexChanged, ::testing::ValuesIn(index_change_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The build made the file of the shipped master.dic and word frequencies
// where a program of the build tree looks for it.
TEST(MadeIndex, TheBuildsIndexFitsTheShippedFiles) {
    std::optional<SuggestIndex> index = mapped_master_index(committed_master());
    ASSERT_TRUE(index) << "no fitting " << suggest_index_name << " in " << LEXTRON_BUILD_DIR << "/data";
    // Data that is not null tells an index mapped from a file from one made at start.
    EXPECT_NE(index->mapped.data, nullptr);
    EXPECT_EQ(word_count(*index), word_count(shipped_suggester().master));
}

TEST(MadeIndex, IsLookedForBesideMasterDicThenAmongTheProgramsData) {
    MasterWords master;
    // Only the order of directories is worked out here, so the path need not exist.
    master.path = "/somewhere/dicts/master.dic";
    std::vector<std::string> order = suggest_index_search_order(master);
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order[0], "/somewhere/dicts");
    EXPECT_EQ(std::vector<std::string>(order.begin() + 1, order.end()), made_data_dirs);
    master.path = "master.dic";
    EXPECT_EQ(suggest_index_search_order(master)[0], "") << "the current directory";
}

// A check's dictionaries whose master.dic no file fits get the index made
// at start, with the same guesses.
TEST(MadeIndex, WithoutAFittingFileTheIndexIsMadeAtStart) {
    Dictionaries d;
    d.master.words = committed_master().words;
    // The true path is kept, so that the fingerprint alone decides whether the file fits.
    d.master.path = committed_master().path;
    d.master.fingerprint = 0; // as if not read from a file: no file fits it
    d.personal.push_back({"mine.dic", word_set_of({"lextron"})});
    EXPECT_FALSE(mapped_suggester(d));
    Suggester made = make_suggester(d);
    EXPECT_EQ(made.master.mapped.data, nullptr);
    EXPECT_EQ(suggest_words(made, "lextorn", 1), std::vector<std::string>{"lextron"});
    // With the true fingerprint back, the same dictionaries get the mapped index, and made serves
    // as the measure for its guesses, those from the personal dictionary included.
    d.master.fingerprint = committed_master().fingerprint;
    std::optional<Suggester> mapped = mapped_suggester(d);
    ASSERT_TRUE(mapped);
    for (const char* word : {"lextorn", "teh", "recieve", "leter"})
        EXPECT_EQ(suggest_words(*mapped, word, 5), suggest_words(made, word, 5)) << word;
}

} // namespace
