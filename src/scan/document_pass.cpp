#include "scan/document_pass.hpp"

#include "scan/word_scanner.hpp"

#include <cstring>
#include <utility>

// Slots 0 to 98 take double words in turn; slot 99 always stays empty.
constexpr int double_word_ring = double_word_slots - 1;

namespace {

void cut_possessive(char* word, std::size_t& length) {
    if (length >= 2 && word[length - 2] == '\'' && (word[length - 1] == 's' || word[length - 1] == 'S')) {
        length -= 2;
        word[length] = '\0';
    }
}

} // namespace

void read_document(InFile& doc, DocumentWords& words, SkipRules rules) {
    char buffer_a[max_word_length + 1 + key_slack];
    char buffer_b[max_word_length + 1 + key_slack];
    char* current = buffer_a;
    char* previous = buffer_b;
    previous[0] = '\0';
    std::size_t current_length = 0, previous_length = 0;

    words = DocumentWords{};
    int ring = 0;
    DistinctWords distinct;
    ScanState state{rules};

    while (read_word(doc, state, current, &current_length) == WordScan::word) {
        cut_possessive(current, current_length);
        if (current_length == 0) continue;
        words.total_words += 1;
        if (current_length != previous_length || std::memcmp(current, previous, current_length) != 0) {
            bool new_word = false;
            add_distinct(distinct, current, current_length, word_hash(current, current_length), new_word);
            std::swap(current, previous);
            previous_length = current_length;
        } else {
            words.double_words[ring] = current;
            ring = (ring + 1) % double_word_ring;
        }
    }
    drop_table(distinct);
    words.unique_words = distinct.count;
    words.stores.push_back(std::move(distinct.store));
    words.ascending = ascending_words({&words.stores.back()}, 1);
}
