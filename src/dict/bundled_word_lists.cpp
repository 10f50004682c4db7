/*
 * Keeps a fixed table of word lists and turns a list's file into a word set in memory. A caller
 * picks an entry by name or by source language, looks for its file under the data directories in
 * order, then has the path read. The file's bytes are moved into the decoder, which checks them in
 * one pass and makes those same bytes the set's pool. The table is constant, so pointers to its
 * entries stay good for the whole run.
 */
#include "dict/bundled_word_lists.hpp"

#include "files/whole_file.hpp"

#include "base/ascii_case.hpp"
#include "dict/master_words.hpp"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Names = std::span<const std::string_view>;

constexpr std::string_view c_cpp[] = {"c", "cpp", "c++"};
constexpr std::string_view csharp[] = {"csharp", "c#"};
constexpr std::string_view java[] = {"java"};
constexpr std::string_view javascript[] = {"javascript", "typescript"};
constexpr std::string_view go[] = {"go"};
constexpr std::string_view rust[] = {"rust"};
constexpr std::string_view swift[] = {"swift"};
constexpr std::string_view kotlin[] = {"kotlin"};
constexpr std::string_view python[] = {"python"};
constexpr std::string_view shell[] = {"shell", "sh", "bash", "zsh"};
constexpr std::string_view ruby[] = {"ruby"};
constexpr std::string_view perl[] = {"perl"};
constexpr std::string_view lua[] = {"lua"};
constexpr std::string_view sql[] = {"sql"};
constexpr std::string_view cmake[] = {"cmake"};
constexpr std::string_view makefile[] = {"makefile", "make"};
constexpr std::string_view yaml[] = {"yaml"};
constexpr std::string_view toml[] = {"toml"};
constexpr std::string_view html[] = {"html", "xml"};
constexpr std::string_view css[] = {"css"};

// The count must match the entries: with fewer entries than 21, the rest would be filled with
// empty names, and bundled_list_named would then find a list for an empty name. The entries hold
// views of the language arrays above, which is why those are constants of the file and not
// temporaries.
constexpr std::array<BundledWordList, 21> lists = {{
    {"computing", "the words of computing: commands, formats, protocols, acronyms", "computing.txt", true, {}},
    {"c-cpp", "C and C++: keywords and the standard libraries' names", "c-cpp.txt", false, c_cpp},
    {"csharp", "C#: keywords and documentation tags", "csharp.txt", false, csharp},
    {"java", "Java: keywords and the standard library's names", "java.txt", false, java},
    {"javascript", "JavaScript and TypeScript: keywords, the DOM's and Node's names", "javascript.txt", false,
     javascript},
    {"go", "Go: keywords and the standard library's names", "go.txt", false, go},
    {"rust", "Rust: keywords, the standard library's and common crates' names", "rust.txt", false, rust},
    {"swift", "Swift: keywords and the standard library's names", "swift.txt", false, swift},
    {"kotlin", "Kotlin: keywords", "kotlin.txt", false, kotlin},
    {"python", "Python: keywords and the standard library's and common packages' names", "python.txt", false, python},
    {"shell", "shell: the commands, built-ins and variables of sh and bash", "shell.txt", false, shell},
    {"ruby", "Ruby: keywords and the core library's names", "ruby.txt", false, ruby},
    {"perl", "Perl: keywords, built-in functions and special variables", "perl.txt", false, perl},
    {"lua", "Lua: keywords and the standard library's names", "lua.txt", false, lua},
    {"sql", "SQL: keywords and functions", "sql.txt", false, sql},
    {"cmake", "CMake: commands, variables, properties and modules", "cmake.txt", false, cmake},
    {"makefile", "Makefile: make's functions, variables and targets", "makefile.txt", false, makefile},
    {"yaml", "YAML: its names and types", "yaml.txt", false, yaml},
    {"toml", "TOML: its names", "toml.txt", false, toml},
    {"html", "HTML and XML: elements, attributes and entities", "html.txt", false, html},
    {"css", "CSS: properties, values and functions", "css.txt", false, css},
}};

bool is_readable_file(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), R_OK) == 0;
}

bool is_key_char(char c) { return (c >= 'a' && c <= 'z') || c == '\''; }

// The message copies the reason before the next statement moves it into the fault, so these two
// steps cannot change places. The words stay unset.
BundledListReading faulty(std::uint64_t offset, std::string what) {
    BundledListReading reading;
    reading.problem = "is no word list at byte " + std::to_string(offset) + ": " + what;
    reading.fault = WordListFault{offset, std::move(what)};
    return reading;
}

} // namespace

std::span<const BundledWordList> bundled_word_lists() { return lists; }

// A list's own name is tried before its languages, and the first entry that fits wins, so a name
// added to two entries would reach only the earlier one.
const BundledWordList* bundled_list_named(std::string_view name) {
    for (const BundledWordList& list : lists) {
        if (equal_ignoring_case(name, list.name)) return &list;
        for (std::string_view language : list.languages)
            if (equal_ignoring_case(name, language)) return &list;
    }
    return nullptr;
}

// List names do not count here: "c-cpp" finds nothing while "c++" finds that list, and
// "computing", which has no languages, is never the answer.
const BundledWordList* word_list_of_language(std::string_view language) {
    for (const BundledWordList& list : lists)
        for (std::string_view name : list.languages)
            if (equal_ignoring_case(language, name)) return &list;
    return nullptr;
}

std::string known_word_list_names() {
    std::string names;
    for (const BundledWordList& list : lists) {
        if (!names.empty()) names += ", ";
        names += list.name;
        // The languages that are not the list's own name.
        std::string others;
        // A language spelled just like its list is left out, so Python gives "python" but the
        // shell list gives "shell (sh, bash, zsh)".
        for (std::string_view language : list.languages)
            if (language != list.name) others += (others.empty() ? "" : ", ") + std::string(language);
        if (!others.empty()) names += " (" + others + ")";
    }
    return names;
}

std::string words_directory(const std::string& data_dir) { return data_dir.empty() ? "words" : data_dir + "/words"; }

std::optional<std::string> find_bundled_list(const BundledWordList& list, const std::vector<std::string>& dirs) {
    for (const std::string& dir : dirs) {
        std::string path = words_directory(dir) + "/" + std::string(list.file);
        if (is_readable_file(path)) return path;
    }
    return std::nullopt;
}

namespace {

// The words of a list whose bytes become the set's pool: a list is read at
// every start, so it is checked and framed in one pass over bytes it owns.
BundledListReading decode_owned(std::string bytes) {
    // A word's start is kept in 32 bits.
    if (bytes.size() > UINT32_MAX) return faulty(UINT32_MAX, "a list of more than 4 GiB");
    WordSet set;
    // The order check below takes an empty starts to mean that no word has been read yet, so
    // whatever a new set holds there must go first.
    set.starts.clear();
    // Room for a guess of six bytes a word, line end included: 600 bytes reserve 102 places. A
    // wrong guess costs only a reallocation or some unused room.
    set.starts.reserve(bytes.size() / 6 + 2);
    const std::size_t size = bytes.size();
    std::string_view previous;
    std::size_t begin = 0;
    while (begin < size) {
        std::size_t end = begin;
        while (end < size && is_key_char(bytes[end])) ++end;
        std::string_view key(bytes.data() + begin, end - begin);
        // Tested before bytes[end] is looked at as a line's end. The fault's offset is then the
        // size of the file, one past its last byte.
        if (end == size) return faulty(end, "the last line has no line end");
        if (bytes[end] != '\n') {
            char c = bytes[end];
            // Where char is signed, bytes from 128 up are negative and fail the first comparison,
            // so they are reported by number, as are blanks and control bytes.
            bool shown = c > ' ' && c < 127;
            return faulty(end, shown ? std::string("'") + c + "' is no letter a-z or apostrophe"
                                     : "byte " + std::to_string(static_cast<unsigned char>(c)) +
                                           " is no letter a-z or apostrophe");
        }
        // Must come before the apostrophe check, since front and back need a key of at least one
        // character.
        if (key.empty()) return faulty(begin, "an empty line");
        if (key.size() > static_cast<std::size_t>(max_dict_word))
            return faulty(begin, "a word of more than " + std::to_string(max_dict_word) + " characters");
        if (key.front() == '\'' || key.back() == '\'')
            return faulty(begin, "a word that begins or ends with an apostrophe");
        // Strictly above, so a repeated word is refused too. An apostrophe sorts below the
        // letters: "can", "can't", "cane" is in order. The first word has nothing to be compared
        // with.
        if (!set.starts.empty() && !(previous < key)) return faulty(begin, "a word not above the one before");
        set.starts.push_back(static_cast<std::uint32_t>(begin));
        // The line end becomes the null that ends the word in the pool. Only that byte changes, so
        // previous, a view into the same bytes, still reads correctly on the next turn.
        bytes[end] = '\0';
        previous = key;
        begin = end + 1;
    }
    // One start more than there are words, marking the end of the pool: "ab", "cd" with their line
    // ends give 0, 3, 6, and each word's length is the distance to the next start less one for its
    // null. An empty file gives the single start 0.
    set.starts.push_back(static_cast<std::uint32_t>(size));
    set.pool = std::move(bytes);
    BundledListReading reading;
    reading.words = std::move(set);
    return reading;
}

} // namespace

// Decoding writes into its bytes, so a caller's view is copied first; read_bundled_list hands over
// its own buffer and needs no copy.
BundledListReading decode_bundled_list(std::string_view bytes) { return decode_owned(std::string(bytes)); }

BundledListReading read_bundled_list(const std::string& path) {
    WholeFile file = read_whole_file(path);
    // Only the problem is filled in for a file that was not read. The fault stays unset, which
    // tells such a failure from a file whose contents are out of form.
    BundledListReading failed;
    switch (file.state) {
    case WholeRead::read: return decode_owned(std::move(file.bytes));
    case WholeRead::unopened: failed.problem = std::string("cannot be opened: ") + std::strerror(file.error); break;
    case WholeRead::not_regular: failed.problem = "is no regular file"; break;
    case WholeRead::failed: failed.problem = std::string("cannot be read: ") + std::strerror(file.error); break;
    }
    return failed;
}
