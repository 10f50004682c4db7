// The image of master.dic's decoded words: it gives exactly the words that
// decoding gives, and it is taken only when it was made from the very bytes
// of the master.dic in use and is whole; any other image is passed over, and
// no bytes of one can make the words reach outside it.
#include "dict/master_image.hpp"

#include "base/fingerprint.hpp"
#include "dict/master_dictionary.hpp"
#include "support/flow.hpp"

#include "support/master_files.hpp"
#include <chrono>
#include <fcntl.h>
#include <unistd.h>

namespace {

struct Made {
    std::string master;
    MasterDecoding decoding;
    std::string image;
};

const Made& made() {
    static const Made m = [] {
        Made m;
        m.master = committed_master_bytes();
        m.decoding = decode_master(m.master);
        m.image = encode_master_image(m.decoding.words, fingerprint_of(m.master), m.master.size());
        return m;
    }();
    return m;
}

std::optional<WordSet> taken(const std::string& image) {
    return master_image_words(image, fingerprint_of(made().master), made().master.size());
}

TEST(MasterImage, GivesTheWordsDecodingGives) {
    ASSERT_FALSE(made().decoding.problem);
    std::optional<WordSet> words = taken(made().image);
    ASSERT_TRUE(words);
    EXPECT_EQ(words->pool, made().decoding.words.pool);
    EXPECT_EQ(words->starts, made().decoding.words.starts);
    EXPECT_TRUE(holds(*words, "receive"));
    EXPECT_FALSE(holds(*words, "recieve"));
}

TEST(MasterImage, OfAnotherMasterIsPassedOver) {
    std::string other = made().master;
    other[150000] ^= 1;
    EXPECT_FALSE(master_image_words(made().image, fingerprint_of(other), other.size()));
    EXPECT_FALSE(master_image_words(made().image, fingerprint_of(made().master), made().master.size() + 1));
}

// A change anywhere, a cut or a byte more: the header's and the tables'
// fingerprints and the sizes see each of them. Offsets below 0 count from
// the end.
struct Damage {
    const char* name;
    enum { flip, cut, grow } kind;
    long at;
};

std::string damaged(const Damage& d) {
    std::string image = made().image;
    std::size_t at = d.at < 0 ? image.size() - static_cast<std::size_t>(-d.at) : static_cast<std::size_t>(d.at);
    switch (d.kind) {
    case Damage::flip: image.at(at) = static_cast<char>(image.at(at) ^ 0x20); break;
    case Damage::cut: image.resize(at); break;
    case Damage::grow: image.push_back('\0'); break;
    }
    return image;
}

const Damage damages[] = {
    {"magic", Damage::flip, 0},
    {"master_fingerprint", Damage::flip, 9},
    {"word_count", Damage::flip, 24},
    {"pool_size", Damage::flip, 33},
    {"header_fingerprint", Damage::flip, 50},
    {"a_start", Damage::flip, 56 + 4 * 1000},
    {"a_letter", Damage::flip, -5000},
    {"the_last_byte", Damage::flip, -1},
    {"cut_in_the_header", Damage::cut, 40},
    {"cut_in_the_tables", Damage::cut, 600000},
    {"a_byte_more", Damage::grow, 0},
    {"nothing", Damage::cut, 0},
};

class DamagedImage : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedImage, IsPassedOver) { EXPECT_FALSE(taken(damaged(GetParam()))); }

INSTANTIATE_TEST_SUITE_P(Cases, DamagedImage, ::testing::ValuesIn(damages),
                         [](const auto& info) { return std::string(info.param.name); });

// An image whose fingerprints were made to fit starts that lead outside the
// pool is still refused: the fingerprints are no defence against bytes made
// on purpose, the check of the starts is.
TEST(MasterImage, StartsLeadingOutsideThePoolAreRefusedWhateverTheFingerprints) {
    WordSet words;
    add_ascending(words, "cat");
    add_ascending(words, "dog");
    words.starts[1] = 200; // past the pool's end
    std::string image = encode_master_image(words, 7, 9);
    EXPECT_FALSE(master_image_words(image, 7, 9));
    words.starts[1] = 3; // on a letter, not after a word's '\0'
    EXPECT_FALSE(master_image_words(encode_master_image(words, 7, 9), 7, 9));
    words.starts[1] = 4;
    EXPECT_TRUE(master_image_words(encode_master_image(words, 7, 9), 7, 9));
}

// Reading master.dic takes the image beside it when it fits, and decodes
// the file otherwise: the words are the same either way, and a damaged
// master.dic is refused even when an image of the sound one lies beside it.
class MasterBesideImage : public TempDirTest {
  protected:
    void put(const std::string& name, const std::string& bytes) { write_file(name, bytes); }
    std::string path() const { return (dir / "master.dic").string(); }
};

TEST_F(MasterBesideImage, AFittingImageGivesTheSameWords) {
    put("master.dic", made().master);
    put(std::string(master_image_name), made().image);
    std::optional<MasterWords> master = read_master_file(path());
    ASSERT_TRUE(master);
    EXPECT_EQ(master->words.pool, made().decoding.words.pool);
    EXPECT_EQ(master->fingerprint, fingerprint_of(made().master));
}

TEST_F(MasterBesideImage, AnImageOfAnotherMasterIsNotTaken) {
    // A word for every letter, as a master dictionary of English has.
    WordSet few;
    std::string small = "0-";
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        std::string word = std::string(1, letter) + "ye";
        add_ascending(few, word);
        small += "0" + word;
    }
    put("master.dic", small);
    // An image that claims the committed master's words for this file would
    // make "receive" known; it is not taken, and the file's own words count.
    put(std::string(master_image_name), made().image);
    std::optional<MasterWords> master = read_master_file(path());
    ASSERT_TRUE(master);
    EXPECT_EQ(words_of(master->words), words_of(few));
}

TEST_F(MasterBesideImage, AHugeFileUnderTheNameIsPassedOverAtOnce) {
    put("master.dic", made().master);
    int fd = ::open((dir / std::string(master_image_name)).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t{8} << 30), 0); // 8 GiB of nothing, on disk as a hole
    ::close(fd);
    auto started = std::chrono::steady_clock::now();
    std::optional<MasterWords> master = read_master_file(path());
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_TRUE(master);
    EXPECT_EQ(master->words.pool, made().decoding.words.pool);
    EXPECT_LT(seconds, 1.0) << "the file was read, not passed over";
}

TEST_F(MasterBesideImage, ADamagedMasterIsRefusedBesideTheImageOfTheSoundOne) {
    std::string damaged = made().master;
    damaged[150000] = 'Q';
    put("master.dic", damaged);
    put(std::string(master_image_name), made().image);
    EXPECT_EQ(status_of([&] { read_master_file(path()); }), status_fatal);
}

} // namespace
