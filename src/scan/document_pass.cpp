#include "scan/document_pass.hpp"

#include "base/text_table.hpp"
#include "scan/word_scanner.hpp"

#include <cstring>
#include <utility>

// Slots 0 to 98 take double words in turn; slot 99 always stays empty.
constexpr int double_word_ring = double_word_slots - 1;

namespace {

// The distinct words met so far, by their text (the tree's own copies): most
// words of a long document are repeats, and finding a repeat here costs one
// comparison instead of a walk down the tree.
using KnownWords = TextTable<const char, text_itself>;

// Adds the word to the tree the first time it is met.
void add_if_new(KnownWords& known, DocumentWords& words, std::string_view word) {
    const char*& slot = known.slot(word);
    if (slot) return;
    const char* stored = nullptr;
    words.tree_root = tree_insert(words.tree_root, word.data(), &stored);
    words.unique_words += 1;
    known.fill(slot, stored);
}

void cut_possessive(char* word, std::size_t& length) {
    if (length >= 2 && word[length - 2] == '\'' && (word[length - 1] == 's' || word[length - 1] == 'S')) {
        length -= 2;
        word[length] = '\0';
    }
}

} // namespace

void read_document(InFile& doc, DocumentWords& words, SkipRules rules) {
    static char buffer_a[max_word_length + 1];
    static char buffer_b[max_word_length + 1];
    char* current = buffer_a;
    char* previous = buffer_b;
    previous[0] = '\0';
    std::size_t current_length = 0, previous_length = 0;

    words = DocumentWords{};
    int ring = 0;
    KnownWords known;
    ScanState state{rules};

    while (read_word(doc, state, current, &current_length) == WordScan::word) {
        cut_possessive(current, current_length);
        if (current_length == 0) continue;
        words.total_words += 1;
        if (current_length != previous_length || std::memcmp(current, previous, current_length) != 0) {
            add_if_new(known, words, std::string_view(current, current_length));
            std::swap(current, previous);
            previous_length = current_length;
        } else {
            words.double_words[ring] = current;
            ring = (ring + 1) % double_word_ring;
        }
    }
}
