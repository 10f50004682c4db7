/*
 * Keeps words in a balanced binary search tree ordered by strcmp, one node for each distinct word.
 * An insertion notes the nodes it passes on the way down, hangs the new node on an empty link,
 * then rebalances back up that path. The root may change, so the caller must go on with the
 * returned pointer.
 */
#include "scan/word_tree.hpp"

#include "base/arena.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {
// An AA tree of n nodes is at most 2 log2(n + 1) high; 32-bit counts of
// words need far fewer levels than this.
constexpr int max_path = 128;

WordTreeNode* new_node(const char* word) {
    auto* node = arena_new<WordTreeNode>();
    node->word = dup_string(word);
    return node;
}

// A left child on the same level turns into its parent.
WordTreeNode* skew(WordTreeNode* node) {
    if (node->left && node->left->level == node->level) {
        WordTreeNode* left = node->left;
        // What hung right of left sorts between the two nodes, so it can move under node without
        // breaking the order.
        node->left = left->right;
        left->right = node;
        return left;
    }
    return node;
}

// Two right children on the same level: the middle one moves up a level.
WordTreeNode* split(WordTreeNode* node) {
    if (node->right && node->right->right && node->right->right->level == node->level) {
        WordTreeNode* right = node->right;
        node->right = right->left;
        right->left = node;
        right->level += 1;
        return right;
    }
    return node;
}
} // namespace

WordTreeNode* tree_insert(WordTreeNode* root, const char* word, const char** stored) {
    if (!root) {
        root = new_node(word);
        if (stored) *stored = root->word;
        return root;
    }
    WordTreeNode* path[max_path];
    int depth = 0;
    WordTreeNode* node = root;
    for (;;) {
        int order = std::strcmp(word, node->word);
        if (order == 0) {
            if (stored) *stored = node->word;
            return root;
        }
        path[depth++] = node;
        // A reference to the link itself, so that assigning to it below attaches the new node.
        WordTreeNode*& child = order < 0 ? node->left : node->right;
        if (!child) {
            child = new_node(word);
            if (stored) *stored = child->word;
            break;
        }
        node = child;
    }
    // Bottom up, since a node that split raises can unbalance its parent. Skew goes first because
    // it can make the right chain that split breaks: a, b, c inserted in turn end with b on top.
    for (int i = depth - 1; i >= 0; --i) {
        WordTreeNode* old_top = path[i];
        WordTreeNode* new_top = split(skew(old_top));
        if (i == 0) {
            root = new_top;
        } else {
            WordTreeNode* parent = path[i - 1];
            (parent->left == old_top ? parent->left : parent->right) = new_top;
        }
    }
    return root;
}

// Counts nodes, not links: 0 for an empty tree, 1 for a lone root.
int tree_height(const WordTreeNode* root) {
    int height = 0;
    std::vector<std::pair<const WordTreeNode*, int>> stack;
    if (root) stack.push_back({root, 1});
    while (!stack.empty()) {
        auto [node, depth] = stack.back();
        stack.pop_back();
        height = std::max(height, depth);
        if (node->left) stack.push_back({node->left, depth + 1});
        if (node->right) stack.push_back({node->right, depth + 1});
    }
    return height;
}
