// The distinct words of the document in a search tree ordered byte by byte
// (a prefix sorts first). The tree is kept balanced (an AA tree), so its
// height stays logarithmic even when the words first appear in sorted order,
// and neither insertion nor the walk recurses.
#pragma once

#include <cstdint>
#include <vector>

struct WordTreeNode {
    const char* word = nullptr;    // lower case; lives until the run ends
    WordTreeNode* left = nullptr;  // words that sort before word
    WordTreeNode* right = nullptr; // words that sort after word
    std::uint8_t level = 1;        // AA level: 1 for a leaf
};

// Returns the tree with the word added; a word already present changes
// nothing. A new node holds a copy of the word. The tree's own copy of the word is given back through stored when asked
// for.
WordTreeNode* tree_insert(WordTreeNode* root, const char* word, const char** stored = nullptr);

// Calls visit(node) for every node in ascending word order.
template <typename Visit> void walk_tree_ascending(WordTreeNode* root, Visit visit) {
    std::vector<WordTreeNode*> stack;
    stack.reserve(64);
    WordTreeNode* node = root;
    while (node || !stack.empty()) {
        while (node) {
            stack.push_back(node);
            node = node->left;
        }
        node = stack.back();
        stack.pop_back();
        visit(node);
        node = node->right;
    }
}

int tree_height(const WordTreeNode* root);
