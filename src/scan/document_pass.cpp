#include "scan/document_pass.hpp"

#include "console/screen.hpp"
#include "run/run_state.hpp"
#include "run/stops.hpp"
#include "scan/word_scanner.hpp"

#include <cstring>
#include <utility>
#include <vector>

// Slots 0 to 98 take double words in turn; slot 99 always stays empty.
constexpr int double_word_ring = double_word_slots - 1;

namespace {

// The distinct words met so far, by hash: most words of a long document are
// repeats, and finding a repeat here costs one comparison instead of a walk
// down the tree.
struct KnownWords {
    std::vector<const char*> slots = std::vector<const char*>(1024, nullptr);
    std::size_t used = 0;
};

std::size_t word_hash(const char* word) {
    std::size_t h = 14695981039346656037ull;
    for (; *word; ++word) h = (h ^ static_cast<unsigned char>(*word)) * 1099511628211ull;
    return h;
}

// The slot that holds the word, or the empty slot where it belongs.
const char*& known_slot(KnownWords& known, const char* word) {
    std::size_t mask = known.slots.size() - 1;
    for (std::size_t i = word_hash(word) & mask;; i = (i + 1) & mask) {
        const char*& slot = known.slots[i];
        if (!slot || std::strcmp(slot, word) == 0) return slot;
    }
}

void grow(KnownWords& known) {
    std::vector<const char*> old(known.slots.size() * 2, nullptr);
    old.swap(known.slots);
    for (const char* word : old)
        if (word) known_slot(known, word) = word;
}

// True the first time a word is met; it is then added to the tree.
bool add_if_new(KnownWords& known, const char* word) {
    const char*& slot = known_slot(known, word);
    if (slot) return false;
    run.tree_root = tree_insert(run.tree_root, word, &slot);
    if (++known.used * 2 > known.slots.size()) grow(known);
    return true;
}

} // namespace

static void cut_possessive(char* word) {
    std::size_t length = std::strlen(word);
    if (length >= 2 && word[length - 2] == '\'' && (word[length - 1] == 's' || word[length - 1] == 'S'))
        word[length - 2] = '\0';
}

void read_document() {
    static char buffer_a[max_word_length + 1];
    static char buffer_b[max_word_length + 1];
    char* current = buffer_a;
    char* previous = buffer_b;
    previous[0] = '\0';

    run.total_words = 0;
    run.unique_words = 0;
    for (auto& slot : run.double_words) slot.clear();
    int ring = 0;
    run.tree_root = nullptr;
    KnownWords known;

    print_at(10, 0, attr_normal, "Now reading the input file...  ");
    while (read_word(run.doc_stream, current) != -1) {
        cut_possessive(current);
        if (current[0] == '\0') continue;
        run.total_words += 1;
        if (std::strcmp(current, previous) != 0) {
            add_if_new(known, current);
            std::swap(current, previous);
        } else {
            run.double_words[ring] = current;
            ring = (ring + 1) % double_word_ring;
        }
    }
    if (run.total_words == 0) end_session();
}
