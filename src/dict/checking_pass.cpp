#include "dict/checking_pass.hpp"

#include "base/arena.hpp"
#include "console/screen.hpp"
#include "dict/dict_reader.hpp"
#include "dict/master_dictionary.hpp"

#include <cstring>

namespace {

struct CheckState {
    const char* master_word = nullptr;   // nullptr once the master stream has no further word
    const char* personal_word = nullptr; // nullptr once the personal stream has none, or without one
    bool positioned = false;             // the master stream has been repositioned in this pass
    bool master_done = false;
    bool personal_done = false;
    bool personal_in_use = false;
    UnrecList list;
};

} // namespace

static bool in_master(CheckState& state, const char* w) {
    if (state.master_done) return false;
    if (master_index[index_pos].word && std::strcmp(w, master_index[index_pos].word) >= 0) {
        reposition_master(w);
        state.master_word = master_reader.word;
        state.positioned = true;
    }
    // Only a word that sorts before the first index word gets here unpositioned:
    // one that keeps a leading apostrophe. Such words pass.
    if (!state.positioned) return true;
    while (state.master_word && std::strcmp(w, state.master_word) > 0) state.master_word = next_word(master_reader);
    if (!state.master_word) {
        state.master_done = true;
        return false;
    }
    return std::strcmp(w, state.master_word) == 0;
}

static bool in_personal(CheckState& state, const char* w) {
    if (!state.personal_in_use || state.personal_done) return false;
    while (state.personal_word && std::strcmp(w, state.personal_word) > 0)
        state.personal_word = next_word(personal_reader);
    if (!state.personal_word) {
        state.personal_done = true;
        return false;
    }
    return std::strcmp(w, state.personal_word) == 0;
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

static void check_word(CheckState& state, WordTreeNode* node) {
    const char* w = node->word;
    bool found = in_master(state, w);
    if (!found) found = in_personal(state, w);
    if (!found) append_unrecognized(state.list, w);
}

UnrecList check_words(WordTreeNode* tree_root, bool personal_in_use) {
    CheckState state;
    state.personal_in_use = personal_in_use;
    state.master_word = next_word(master_reader);
    if (personal_in_use) state.personal_word = next_word(personal_reader);
    const ScreenLine working[] = {{20, 0, Role::bright, "Working... "}};
    draw_lines(working);
    walk_tree_ascending(tree_root, [&](WordTreeNode* node) { check_word(state, node); });
    return state.list;
}
