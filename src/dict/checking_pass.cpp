#include "dict/checking_pass.hpp"

#include "base/arena.hpp"

bool passes_check(const Dictionaries& dictionaries, std::string_view key) {
    const WordSet& master = dictionaries.master.words;
    if (word_count(master) > 0 && key < word_at(master, 0)) return true;
    return is_known(dictionaries, key);
}

static void append_unrecognized(UnrecList& list, const char* word) {
    UnrecEntry* entry = arena_new<UnrecEntry>();
    entry->word = word;
    if (list.tail)
        list.tail->next = entry;
    else
        list.head = entry;
    list.tail = entry;
    ++list.count;
}

UnrecList check_words(WordTreeNode* tree_root, const Dictionaries& dictionaries) {
    UnrecList list;
    walk_tree_ascending(tree_root, [&](WordTreeNode* node) {
        if (!passes_check(dictionaries, node->word)) append_unrecognized(list, node->word);
    });
    return list;
}
