// libFuzzer target: a personal dictionary's .asc word list converted to its
// .dic form and read back as a pair, as the maintenance writes a dictionary
// and the next run checks with it.
//
// Input: byte 0 chooses the line ends of the .asc (LF or CR LF), whether it
// ends with a Ctrl-Z; the rest gives the words: each run of letters,
// apostrophes and hyphens is one word (cut to 79), and the words are sorted
// and made distinct, as the writers hand them over.
//
// Whatever the words: the pair is LEXTRON's and reads back as exactly that
// ascending list, each entry's count byte stays below the letters, the .asc
// is left as it was, and nothing but the two files is left in the directory.
#include "dict/master_words.hpp"
#include "dict/personal_format.hpp"
#include "dict/personal_words.hpp"
#include "files/byte_file.hpp"
#include "fuzz_scratch.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool is_entry_letter(std::uint8_t c) { return (c >= 'a' && c <= 'z') || c == '\'' || c == '-'; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    bool cr_lf = data[0] & 1;
    bool ends_with_ctrl_z = data[0] & 2;

    std::vector<std::string> words;
    std::string word;
    for (std::size_t i = 1; i <= size; ++i) {
        if (i < size && is_entry_letter(data[i])) {
            if (word.size() < static_cast<std::size_t>(max_dict_word)) word += static_cast<char>(data[i]);
            continue;
        }
        if (!word.empty()) words.push_back(word);
        word.clear();
    }
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());

    std::string asc;
    for (const std::string& w : words) asc += w + (cr_lf ? "\r\n" : "\n");
    if (ends_with_ctrl_z) asc += static_cast<char>(ctrl_z);
    std::filesystem::path dir = scratch_dir();
    std::filesystem::path asc_path = dir / "words.asc", dic_path = dir / "words.dic";
    {
        std::ofstream out(asc_path, std::ios::binary | std::ios::trunc);
        out << asc;
    }

    convert_asc_to_dic(asc_path.string(), dic_path.string());

    if (contents(asc_path) != asc) std::abort();
    std::string dic = contents(dic_path);
    for (std::size_t i = 0; i < dic.size(); ++i) {
        auto c = static_cast<unsigned char>(dic[i]);
        // A count byte is followed by its word; a line break stands between entries.
        if (!is_entry_letter(c) && c != '\n' && (c < 48 || c > 96)) std::abort();
    }
    if (std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator{}) != 2)
        std::abort();

    PersonalReading reading = read_personal_pair(dic_path.string());
    if (reading.state != PairState::lextron) std::abort();
    std::vector<std::string_view> read = words_of(reading.words);
    if (read.size() != words.size() || !std::equal(read.begin(), read.end(), words.begin())) std::abort();
    return 0;
}
